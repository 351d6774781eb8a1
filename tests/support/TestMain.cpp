#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/RegisterGameTypes.h"
#include "platform/engine/TypeInfo.h"
#include "platform/services/RegisterPlatformTypes.h"
#include "tests/support/RegisteredAtStart.h"

namespace bf::testing {

namespace {
std::vector<std::string>& atStart() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

const std::vector<std::string>& typesRegisteredAtStart() { return atStart(); }

}  // namespace bf::testing

// Every test program starts as the game does: the platform's and the game's component classes
// are registered by name before any scene is read.
int main(int argc, char** argv) {
    bf::registerAllPlatformTypes();
    bf::registerGameTypes();
    for (const bf::TypeInfo* t : bf::TypeRegistry::instance().all()) bf::testing::atStart().push_back(t->name);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
