/*
 * Forwards static reads and writes of player progress to the KeyValueStore of the current engine.
 * The store is looked up again on every call, so nothing here holds on to an engine that has gone.
 * Saving also bumps a counter that lives outside any store.
 */
#include "platform/storage/PlayerPrefs.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace bf {

namespace {
int g_saves = 0;
}

KeyValueStore& PlayerPrefs::store() {
    if (Engine* e = Engine::current())
        if (auto* s = e->system<KeyValueStore>()) return *s;
    // Built on first need and kept until the program ends, so values written without an engine can
    // be read back later. They are not copied into an engine's store that appears afterwards.
    static KeyValueStore fallback;
    Log::once(&fallback, "no-store", LogLevel::Warning, "Stored progress not available; keeping it in memory");
    return fallback;
}

int PlayerPrefs::GetInt(const std::string& key, int def) { return store().getInt(key, def); }
void PlayerPrefs::SetInt(const std::string& key, int value) { store().setInt(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return store().getFloat(key, def); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { store().setFloat(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) { return store().getString(key, def); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { store().setString(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return store().hasKey(key); }

void PlayerPrefs::Save() {
    // Counted before the store is asked, so a save that the store cannot carry out still counts.
    ++g_saves;
    store().save();
}

int PlayerPrefs::saveRequests() { return g_saves; }

}  // namespace bf
