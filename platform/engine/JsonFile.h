#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/SettingsContext.h"

namespace bf {

/// Deepest nesting of arrays and objects a data file may have.
constexpr int kMaxJsonDepth = 1000;

/// Parses JSON text; false with a message naming the text (name) and the line and column of a syntax
/// error, a number beyond the range of a double, or nesting deeper than kMaxJsonDepth. Never throws.
bool parseJsonText(const std::string& text, const std::string& name, nlohmann::json& out, std::string& error);

/// Reads and parses a JSON data file; false with a message naming the file (and the byte of a
/// syntax error) when it is missing, unreadable or malformed (see parseJsonText). Never throws.
bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

/// Loads an asset of class T from its JSON file through T::fromJson(json, LoadContext&, name),
/// named after the file when it gives no name; nullptr with the errors appended on failure.
template <typename T>
std::shared_ptr<T> loadJsonAsset(const std::string& path, std::vector<std::string>& errors) {
    nlohmann::json j;
    std::string error;
    if (!readJsonFile(path, j, error)) {
        errors.push_back(error);
        return nullptr;
    }
    LoadContext ctx;
    ctx.file = path;
    auto asset = T::fromJson(j, ctx, std::filesystem::path(path).stem().string());
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    return asset;
}

}  // namespace bf
