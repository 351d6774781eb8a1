#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bf {

/// Type of a value held in the key-value store.
enum class StoredType { Int, Float, String };

/// One stored key as listed for the state dump: its type and its value as text (an int in decimal,
/// a float in its shortest form that reads back the same, a string as it is).
struct StoredEntry {
    std::string key;
    StoredType type = StoredType::Int;
    std::string value;
};

/// The player's stored progress: typed values (32-bit int, 32-bit float, string) under string keys,
/// kept in an SQLite file in the data folder.
///
/// Reads come from an in-memory copy, so a write is seen at once by every later read. A write returns
/// at once (the game thread never waits for the disk); a writer thread commits it to the file right
/// away as a write-ahead-log commit (about 0.2 ms later), gathering a burst of writes into one commit
/// at most every 10 ms. So a write that returned is in the file within milliseconds, and from then on
/// it survives the game being killed. While another copy of the game holds the file or the disk refuses
/// writes, they wait in memory and are retried every second or two. save() commits everything
/// still queued and forces the file to the disk itself (it then survives a power cut) before it
/// returns; close() saves. A kill at any moment leaves a file holding every key it held before the
/// last committed write: each commit is atomic, and commits land in the order the writes were made.
///
/// Each key holds one value of one type; writing a key with another type replaces it. Reading a key
/// that is absent, or that holds a value of another type, gives the default passed to the read.
///
/// A damaged file (not a database, failing its integrity check, or not laid out as this store), or a
/// folder or anything else that is not a file in its place, is moved aside as "<file>.damaged-<n>"
/// (with its "-wal" and "-shm" companions) with a warning, and play starts with an empty store. A file
/// that can be read but not written is read, with a warning that progress will not be kept, and the
/// store then works in memory only. When the file cannot be opened or created at all, an error is
/// logged and the store keeps working in memory only. While another copy of the game holds the file
/// or is setting it up, opening waits for it (up to a few seconds). Two copies of the game may use the same file at once: each sees
/// the other's writes the next time it opens the file. One warning is logged per run of refused writes.
///
/// Use a store from one thread (the game thread). A process that forks must not use the parent's open
/// store in the child.
class KeyValueStore {
public:
    /// The store's file name inside the data folder.
    static constexpr const char* FileName = "progress.db";

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The default data folder: $XDG_DATA_HOME/brinkfall, else $HOME/.local/share/brinkfall, else
    /// "./brinkfall-data" when neither is set.
    static std::string defaultDataDir();
    /// The store's file in a data folder: dataDir + "/" + FileName.
    static std::string pathIn(const std::string& dataDir);

    /// Opens (or creates, with its parent folders) the store file at path and loads every key,
    /// replacing whatever the store held before. Returns whether the store is backed by the file; on
    /// false it logs the reason and works in memory only, starting empty.
    bool open(const std::string& path);
    /// Saves and detaches from the file. Values stay readable; later writes stay in memory only.
    void close();
    /// Whether the store is backed by a file.
    bool isOpen() const;
    /// Whether the last open() read a file that it cannot write (the store is then in memory only).
    bool isReadOnly() const;
    /// The path given to the last open() (empty before any).
    const std::string& path() const;

    /// Reads an int; def when the key is absent or holds another type.
    int getInt(const std::string& key, int def = 0) const;
    /// Writes an int.
    void setInt(const std::string& key, int value);
    /// Reads a float; def when the key is absent or holds another type.
    float getFloat(const std::string& key, float def = 0.0f) const;
    /// Writes a float.
    void setFloat(const std::string& key, float value);
    /// Reads a string; def when the key is absent or holds another type.
    std::string getString(const std::string& key, const std::string& def = "") const;
    /// Writes a string (any bytes, any length).
    void setString(const std::string& key, const std::string& value);
    /// Whether the key holds a value of any type.
    bool hasKey(const std::string& key) const;
    /// The type of the key's value, or nothing when absent.
    std::optional<StoredType> typeOf(const std::string& key) const;

    /// Commits every write and puts the file on the disk itself (synced) before returning. Returns false
    /// when the store is in memory only, and false with a warning when some write could not be stored
    /// (file busy for over a second, disk full); those stay queued and are retried.
    bool save();

    /// Every key with its type and value as text, sorted by key (byte order).
    std::vector<StoredEntry> dumpAll() const;
    /// Number of keys held.
    size_t size() const;
    /// Number of written keys not yet committed to the file (queued, being committed, or refused and
    /// waiting for a retry).
    size_t pendingWrites() const;
    /// "int", "float" or "string".
    static const char* typeName(StoredType type);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bf
