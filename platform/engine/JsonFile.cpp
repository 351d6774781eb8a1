#include "platform/engine/JsonFile.h"

#include <fstream>
#include <sstream>

namespace bf {

bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": file not found or unreadable";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace bf
