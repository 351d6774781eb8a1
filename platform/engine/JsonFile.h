#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace bf {

/// Reads and parses a JSON data file; false with a message naming the file (and the byte of a
/// syntax error) when it is missing, unreadable or malformed.
bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

}  // namespace bf
