#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace bf {

/// Assets of one kind known by name (clips, controllers): registered in code, or read on first use
/// from <folder>/<name>.json. Hands out shared handles, so every user of a name shares one asset.
template <typename T>
class AssetLibrary {
public:
    /// Reads one file; returns nullptr and adds messages when the file is bad.
    using Loader = std::function<std::shared_ptr<T>(const std::string& path, std::vector<std::string>& errors)>;

    /// A library reading unknown names from <folder>/<name>.json with loader.
    AssetLibrary(std::string folder, Loader loader) : folder_(std::move(folder)), loader_(std::move(loader)) {}

    /// The folder searched for <name>.json (empty: none).
    const std::string& folder() const { return folder_; }
    void setFolder(std::string folder) {
        folder_ = std::move(folder);
        misses_.clear();
    }

    /// Registers an asset under its own name, replacing one of that name.
    void add(std::shared_ptr<T> asset) {
        if (!asset) return;
        std::string name = asset->name();
        add(name, std::move(asset));
    }
    /// Registers an asset under a name, replacing one of that name.
    void add(const std::string& name, std::shared_ptr<T> asset) {
        if (!asset) return;
        assets_[name] = std::move(asset);
        misses_.erase(name);
    }
    /// Forgets a name; handles already given out stay valid.
    void remove(const std::string& name) { assets_.erase(name); }

    /// The asset of that name, read from its file on first use; nullptr when there is none. A bad
    /// file logs its errors once; a missing file logs nothing (the caller names the missing asset).
    std::shared_ptr<T> find(const std::string& name) {
        auto it = assets_.find(name);
        if (it != assets_.end()) return it->second;
        if (misses_.count(name) || folder_.empty() || !safeName(name)) return nullptr;
        std::filesystem::path path = std::filesystem::path(folder_) / (name + ".json");
        std::error_code ec;
        if (!loader_ || !std::filesystem::is_regular_file(path, ec)) {
            misses_.insert(name);
            return nullptr;
        }
        std::vector<std::string> errors;
        std::shared_ptr<T> asset = loader_(path.string(), errors);
        for (const auto& e : errors) Log::error(e);
        if (!asset) {
            misses_.insert(name);
            return nullptr;
        }
        assets_[name] = asset;
        return asset;
    }
    /// Whether an asset of that name is registered or can be read.
    bool has(const std::string& name) { return find(name) != nullptr; }
    /// The name an asset is registered under (empty when it is not).
    std::string nameOf(const T* asset) const {
        for (const auto& [n, a] : assets_)
            if (a.get() == asset) return n;
        return {};
    }
    /// Every registered (or already read) name, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [n, a] : assets_) out.push_back(n);
        return out;
    }

private:
    static bool safeName(const std::string& n) {
        return !n.empty() && n.find("..") == std::string::npos && n.find('/') == std::string::npos &&
               n.find('\\') == std::string::npos;
    }
    std::string folder_;
    Loader loader_;
    std::map<std::string, std::shared_ptr<T>> assets_;
    std::set<std::string> misses_;
};

}  // namespace bf
