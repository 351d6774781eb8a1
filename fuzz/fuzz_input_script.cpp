// Fuzzes the input-script reader.
#include <cstdint>
#include <string>

#include "platform/input/InputScript.h"

// The parse result is ignored because rejecting malformed input is a normal outcome; a crash is
// what counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bf::InputScript script;
    std::string error;
    script.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    return 0;
}
