#pragma once
#include <string>

namespace bf {

class KeyValueStore;

/// The game's access to the stored progress of the running engine (its KeyValueStore service).
/// Without a store every read gives its default and writes are kept in a private in-memory store.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int def = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    /// Asks for every pending write to be on disk now.
    static void Save();
    /// Number of explicit saves asked for since start (for tests of when the game saves).
    static int saveRequests();

private:
    static KeyValueStore& store();
};

}  // namespace bf
