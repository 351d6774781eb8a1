#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/RegisterGameTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"
#include "platform/services/RegisterPlatformTypes.h"
#include "tests/support/RegisteredAtStart.h"

namespace bf::test {

namespace {
namespace fs = std::filesystem;

struct Registered {
    std::string name;
    std::string file;
};

// Every class that a source file under these folders gives BF_REGISTER_COMPONENT.
std::vector<Registered> registeredInSources(const std::vector<std::string>& folders) {
    const std::regex mark(R"(^\s*BF_REGISTER_COMPONENT\((\w+)\))");
    std::vector<Registered> out;
    for (const std::string& folder : folders) {
        for (const auto& e : fs::recursive_directory_iterator(fs::path(BF_SOURCE_DIR) / folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(e.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line))
                if (std::regex_search(line, m, mark))
                    out.push_back({m[1], fs::relative(e.path(), BF_SOURCE_DIR).string()});
        }
    }
    return out;
}
}  // namespace

// A class left out of its folder's RegisterTypes.cpp would be unknown to every scene file that
// names it (nothing registers itself when the program starts), so each one must be on the list.
TEST(Registration, EveryClassMarkedForRegistrationIsKnownAfterTheExplicitCalls) {
    const std::vector<std::string>& known = bf::testing::typesRegisteredAtStart();
    const struct {
        const char* what;
        std::vector<std::string> folders;
        size_t atLeast;  // a scan that finds fewer has lost its way, not proved anything
    } cases[] = {
        {"platform modules", {"platform"}, 30},
        {"game", {"core", "minigames", "menus", "ads", "analytics", "scene_utils"}, 50},
    };
    std::set<std::string> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = registeredInSources(c.folders);
        EXPECT_GE(found.size(), c.atLeast);
        for (const auto& r : found) {
            EXPECT_NE(std::find(known.begin(), known.end(), r.name), known.end())
                << r.name << " (" << r.file << ") is unknown after the registration calls: add " << r.name
                << "::staticType() to " << fs::path(r.file).parent_path().string() << "/RegisterTypes.cpp";
            EXPECT_TRUE(seen.insert(r.name).second) << r.name << " is registered in two places";
        }
    }
    // And nothing else: the start registers exactly the marked classes.
    for (const std::string& name : known) EXPECT_TRUE(seen.count(name)) << name << " has no BF_REGISTER_COMPONENT";
}

// Each folder's list names exactly the classes of that folder, so that a module registers its own
// classes and no other module's (and a class moved to another folder moves on the lists too).
TEST(Registration, EachFolderListsExactlyItsOwnClasses) {
    const std::regex call(R"(^\s*(\w+)::staticType\(\);)");
    std::map<std::string, std::set<std::string>> marked, listed;
    for (const auto& r : registeredInSources({"platform", "core", "minigames", "menus", "ads", "analytics", "scene_utils"}))
        marked[fs::path(r.file).parent_path().string()].insert(r.name);
    ASSERT_GT(marked.size(), 10u);
    for (const auto& [folder, names] : marked) {
        SCOPED_TRACE(folder);
        std::ifstream in(fs::path(BF_SOURCE_DIR) / folder / "RegisterTypes.cpp");
        ASSERT_TRUE(in.good()) << folder << " has component classes but no RegisterTypes.cpp";
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, call)) listed[folder].insert(m[1]);
        EXPECT_EQ(listed[folder], names);
    }
}

TEST(Registration, RepeatingTheCallsRegistersNothingTwice) {
    Log::setEcho(false);
    Log::clearEntries();
    const size_t before = TypeRegistry::instance().all().size();
    registerAllPlatformTypes();
    registerGameTypes();
    registerAllPlatformTypes();
    EXPECT_EQ(TypeRegistry::instance().all().size(), before);
    for (const LogEntry& e : Log::entries()) EXPECT_EQ(e.text.find("registered twice"), std::string::npos) << e.text;
    Log::setEcho(true);
}

}  // namespace bf::test
