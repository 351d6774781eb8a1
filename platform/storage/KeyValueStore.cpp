#include "platform/storage/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <variant>

#include "platform/engine/Log.h"

namespace bf {

namespace {

namespace fs = std::filesystem;

// Marks a file as this game's store ("BFKV") and names the layout of its tables.
constexpr int ApplicationId = 0x4246'4B56;
constexpr int LayoutVersion = 1;
// How long a statement waits for another copy of the game to let go of the file.
constexpr int BusyTimeoutMs = 1000;
// The writer thread starts at most one transaction per GatherDelay, so that a burst of writes becomes
// a few transactions; while the file refuses writes it retries after a delay growing up to a second.
constexpr std::chrono::milliseconds GatherDelay{10};
constexpr std::chrono::milliseconds RetryDelayMin{50};
constexpr std::chrono::milliseconds RetryDelayMax{1000};

using Value = std::variant<int32_t, float, std::string>;

StoredType typeOfValue(const Value& v) { return static_cast<StoredType>(v.index()); }

std::string floatText(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { reset(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept : stmt_(o.stmt_), rc_(o.rc_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept {
        if (this != &o) {
            reset();
            stmt_ = o.stmt_;
            rc_ = o.rc_;
            o.stmt_ = nullptr;
        }
        return *this;
    }
    void reset() {
        if (stmt_) sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    bool ok() const { return stmt_ != nullptr && rc_ == SQLITE_OK; }
    int prepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// Flushes a file's data to the disk; a file that does not exist has nothing to flush.
bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Codes another copy of the game causes for a moment while it holds the same file.
bool isBusyCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_PROTOCOL;
}

// Codes the switch to the write-ahead log gives while another copy of the game sets up its files
// (it may see them half made for a moment).
bool isTransientCode(int rc) { return isBusyCode(rc) || (rc & 0xff) == SQLITE_IOERR; }

bool isReadOnlyCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN || primary == SQLITE_AUTH;
}

// What went wrong while opening the file.
struct OpenFailure {
    bool damaged = false;    // the file is unusable as a store: move it aside
    std::string reason;
    bool transient = false;  // worth trying again shortly (the file is being set up by another copy)
    bool readOnly = false;   // the file cannot be written here: read it without writing
};

// How long opening keeps trying while another copy of the game holds or sets up the file.
constexpr std::chrono::milliseconds OpenRetryFor{5000};

}  // namespace

struct KeyValueStore::Impl {
    using Clock = std::chrono::steady_clock;
    using Batch = std::unordered_map<std::string, Value>;

    std::string path;
    // The game thread's copy of every key, which all reads use.
    std::unordered_map<std::string, Value> values;
    // Whether writes go to the file (game thread).
    bool backed = false;
    // The file was read but cannot be written (game thread).
    bool readOnly = false;

    // The connection, used by the writer thread and by save(); lock dbMutex before queueMutex.
    std::mutex dbMutex;
    sqlite3* db = nullptr;
    Statement upsert;

    // Writes not yet in the file, newest value per key, and the writer thread that commits them.
    std::mutex queueMutex;
    std::condition_variable wake;
    std::thread writer;
    bool stopping = false;
    Batch queue;
    size_t inFlight = 0;  // writes taken from the queue and being committed
    Clock::time_point lastCommit;
    Clock::time_point retryAt;
    Clock::duration retryDelay = RetryDelayMin;
    // Trouble seen while writing, logged by the game thread (Log is not for other threads).
    // A warning is noted once per run of failures (troubleNoted is reset by a commit that empties the
    // queue), and troubleWaiting tells the game thread cheaply that there is one to log.
    std::string deferredWarning;
    bool troubleNoted = false;
    std::atomic<bool> troubleWaiting{false};

    ~Impl() { closeDb(); }

    void closeDb() {
        upsert.reset();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string dbError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    OpenFailure fail(int rc, const std::string& what) const {
        OpenFailure f;
        f.damaged = isDamageCode(rc);
        f.transient = isBusyCode(rc);
        f.readOnly = isReadOnlyCode(rc);
        f.reason = what + ": " + (db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc)));
        return f;
    }

    // Runs a statement that returns nothing (or whose rows are not needed).
    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // Opens the file, checks it is a sound store of this game, creates its tables when it is new, and
    // loads every key. Returns nothing on success.
    std::optional<OpenFailure> openFile() {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        // The busy guard comes before any statement, so that every step waits for another copy.
        if (db) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, BusyTimeoutMs);
        }
        if (rc != SQLITE_OK) return fail(rc, "cannot open the file");
        if (sqlite3_db_readonly(db, "main") == 1) {
            OpenFailure f{false, "the file is read-only"};
            f.readOnly = true;
            return f;
        }

        // Check the file before changing anything in it, so that a file that is not ours is moved
        // aside untouched.
        {
            Statement s(db, "PRAGMA quick_check");
            if (!s.ok()) return fail(s.prepareCode(), "cannot read the file");
            rc = sqlite3_step(s.get());
            if (rc != SQLITE_ROW) return fail(rc, "cannot read the file");
            const unsigned char* verdict = sqlite3_column_text(s.get(), 0);
            std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
            if (text.size() > 200) text = text.substr(0, 200) + "...";
            std::replace(text.begin(), text.end(), '\n', ' ');
            if (text != "ok") return OpenFailure{true, "it failed its integrity check (" + text + ")"};
        }
        bool fresh = false;
        if (auto layout = checkLayout(fresh)) return layout;

        // Write-ahead log: each commit is one append to the log file, readable by other copies of
        // the game at once, and the file stays whole whenever the process dies.
        // Switching to it needs the file to itself for a moment; when another copy is doing the same
        // or is reading, SQLite may refuse at once (without waiting) to avoid a deadlock, so this
        // step is tried again for a while.
        bool wal = false;
        {
            const auto giveUp = std::chrono::steady_clock::now() + OpenRetryFor;
            auto pause = std::chrono::milliseconds(1);
            for (;;) {
                Statement s(db, "PRAGMA journal_mode=WAL");
                rc = s.ok() ? sqlite3_step(s.get()) : s.prepareCode();
                if (rc == SQLITE_ROW) {
                    const unsigned char* mode = sqlite3_column_text(s.get(), 0);
                    wal = mode && std::string(reinterpret_cast<const char*>(mode)) == "wal";
                    break;
                }
                if (!isTransientCode(rc) || std::chrono::steady_clock::now() >= giveUp) {
                    OpenFailure f = fail(rc, "cannot set up the file");
                    f.transient = false;  // already tried for long enough
                    return f;
                }
                s.reset();
                std::this_thread::sleep_for(pause);
                pause = std::min(pause * 2, std::chrono::milliseconds(50));
            }
        }
        if (!wal) Log::warning("Stored progress: the write-ahead log is not available here; using a rollback journal.");
        rc = exec(wal ? "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=1048576" : "PRAGMA synchronous=FULL");
        if (rc != SQLITE_OK) return fail(rc, "cannot set up the file");

        if (fresh) {
            // Lay out the new file in one write transaction, checking again under the lock, so that
            // two copies of the game starting together do not both do it.
            rc = exec("BEGIN IMMEDIATE");
            if (rc != SQLITE_OK) return fail(rc, "cannot lock the file");
            auto layout = checkLayout(fresh);
            if (!layout && fresh) layout = createLayout();
            if (!layout && exec("COMMIT") != SQLITE_OK) layout = fail(sqlite3_errcode(db), "cannot lay out the file");
            if (layout) {
                if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
                return layout;
            }
        }

        if (auto loaded = loadAll()) return loaded;

        upsert = Statement(db,
                           "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        if (!upsert.ok()) return fail(upsert.prepareCode(), "cannot prepare writes");
        return std::nullopt;
    }

    // Opens the file for reading only and loads every key (a file this process may not write).
    std::optional<OpenFailure> openReadOnly() {
        closeDb();
        values.clear();
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (db) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, BusyTimeoutMs);
        }
        std::optional<OpenFailure> f;
        if (rc != SQLITE_OK) f = fail(rc, "cannot open the file");
        bool fresh = false;
        if (!f) f = checkLayout(fresh);
        if (!f && !fresh) f = loadAll();
        if (f) {
            // A write-ahead-log file whose companions cannot be made here: read the main file alone.
            closeDb();
            values.clear();
            const std::string uri = "file:" + uriPath(path) + "?immutable=1";
            rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
            if (rc != SQLITE_OK) return fail(rc, "cannot open the file");
            fresh = false;
            if (auto layout = checkLayout(fresh)) return layout;
            if (!fresh) {
                if (auto loaded = loadAll()) return loaded;
            }
        }
        closeDb();
        return std::nullopt;
    }

    // A path written for an SQLite URI: characters that mean something there are escaped.
    static std::string uriPath(const std::string& p) {
        std::string out;
        const char* hex = "0123456789ABCDEF";
        for (unsigned char c : p) {
            if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

    int64_t pragmaInt(const char* sql, int& rc) {
        Statement s(db, sql);
        if (!s.ok()) {
            rc = s.prepareCode();
            return 0;
        }
        rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return 0;
        rc = SQLITE_OK;
        return sqlite3_column_int64(s.get(), 0);
    }

    // Whether the file is a store of this game (or still empty: fresh). Reads only.
    std::optional<OpenFailure> checkLayout(bool& fresh) {
        // One read transaction, so that all the header and table reads see the same moment: another
        // copy of the game may be laying out the new file right now.
        if (!sqlite3_get_autocommit(db)) return checkLayoutNow(fresh);
        int rc = exec("BEGIN");
        if (rc != SQLITE_OK) return fail(rc, "cannot read the file's header");
        auto result = checkLayoutNow(fresh);
        if (!sqlite3_get_autocommit(db)) exec("COMMIT");
        return result;
    }

    std::optional<OpenFailure> checkLayoutNow(bool& fresh) {
        int rc = SQLITE_OK;
        const int64_t appId = pragmaInt("PRAGMA application_id", rc);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the file's header");
        const int64_t version = pragmaInt("PRAGMA user_version", rc);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the file's header");
        const int64_t objects = pragmaInt("SELECT count(*) FROM sqlite_schema", rc);
        if (rc != SQLITE_OK) return fail(rc, "cannot read the file's tables");

        fresh = appId == 0 && version == 0 && objects == 0;
        if (fresh) return std::nullopt;
        if (appId != ApplicationId) return OpenFailure{true, "it is not a store of this game"};
        if (version != LayoutVersion) {
            return OpenFailure{true, "its layout version " + std::to_string(version) + " is not known"};
        }
        Statement s(db, "SELECT key, type, value FROM kv LIMIT 0");
        if (!s.ok()) {
            OpenFailure f = fail(s.prepareCode(), "its tables are not laid out as expected");
            f.damaged = true;
            return f;
        }
        return std::nullopt;
    }

    std::optional<OpenFailure> createLayout() {
        int rc = exec("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
        if (rc == SQLITE_OK) rc = exec(("PRAGMA application_id=" + std::to_string(ApplicationId)).c_str());
        if (rc == SQLITE_OK) rc = exec(("PRAGMA user_version=" + std::to_string(LayoutVersion)).c_str());
        if (rc != SQLITE_OK) return fail(rc, "cannot lay out the file");
        return std::nullopt;
    }

    std::optional<OpenFailure> loadAll() {
        Statement s(db, "SELECT key, type, value FROM kv");
        if (!s.ok()) return fail(s.prepareCode(), "cannot read the keys");
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            sqlite3_stmt* st = s.get();
            const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            const int64_t type = sqlite3_column_int64(st, 1);
            const int column = sqlite3_column_type(st, 2);
            std::optional<Value> v;
            if (type == static_cast<int>(StoredType::Int) && column == SQLITE_INTEGER) {
                const int64_t i = sqlite3_column_int64(st, 2);
                if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
                    v = Value(std::in_place_index<0>, static_cast<int32_t>(i));
                }
            } else if (type == static_cast<int>(StoredType::Float) && (column == SQLITE_FLOAT || column == SQLITE_NULL)) {
                // SQLite keeps no NaN; a NaN was written as NULL.
                const float f = column == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                      : static_cast<float>(sqlite3_column_double(st, 2));
                v = Value(std::in_place_index<1>, f);
            } else if (type == static_cast<int>(StoredType::String) && column == SQLITE_TEXT) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                v = Value(std::in_place_index<2>,
                          std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 2))));
            }
            if (v) {
                values[std::move(key)] = std::move(*v);
            } else {
                Log::warning("Stored progress: ignoring the key \"" + key + "\", whose value is not of a known form.");
            }
        }
        if (rc != SQLITE_DONE) {
            values.clear();
            return fail(rc, "cannot read the keys");
        }
        return std::nullopt;
    }

    // Renames the file and its companions to "<path>.damaged-<n>". Returns the new name, or nothing.
    std::optional<std::string> moveAside() {
        std::error_code ec;
        std::string target;
        for (int n = 1;; ++n) {
            target = path + ".damaged-" + std::to_string(n);
            if (!fs::exists(target, ec) && !fs::exists(target + "-wal", ec)) break;
            if (n > 10000) return std::nullopt;
        }
        fs::rename(path, target, ec);
        if (ec) return std::nullopt;
        for (const char* companion : {"-wal", "-shm", "-journal"}) {
            if (fs::exists(path + companion, ec)) {
                fs::rename(path + companion, target + companion, ec);
                if (ec) fs::remove(path + companion, ec);
            }
        }
        return target;
    }

    // Writes one key into the open transaction. Returns whether the file took it. dbMutex held.
    bool writeRow(const std::string& key, const Value& v) {
        sqlite3_stmt* st = upsert.get();
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        switch (v.index()) {
            case 0: sqlite3_bind_int(st, 3, std::get<0>(v)); break;
            case 1: {
                const float f = std::get<1>(v);
                if (std::isnan(f)) {
                    sqlite3_bind_null(st, 3);
                } else {
                    sqlite3_bind_double(st, 3, static_cast<double>(f));
                }
                break;
            }
            default: {
                const std::string& s = std::get<2>(v);
                sqlite3_bind_text64(st, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
                break;
            }
        }
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE;
    }

    // Commits a batch as one transaction. On failure the batch goes back to the queue (newer values
    // queued meanwhile win) and the reason is noted. dbMutex held.
    bool commit(Batch& batch) {
        if (batch.empty()) return true;
        const char* step = "lock";
        bool ok = exec("BEGIN IMMEDIATE") == SQLITE_OK;
        if (ok) {
            step = "write";
            for (const auto& [key, v] : batch) {
                if (!writeRow(key, v)) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok) {
            step = "commit";
            ok = exec("COMMIT") == SQLITE_OK;
        }
        if (ok) return true;
        const std::string why = std::string("cannot ") + step + " " + path + " (" + dbError() + ")";
        if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
        {
            std::lock_guard lock(queueMutex);
            for (auto& [key, v] : batch) queue.try_emplace(key, std::move(v));
            if (!troubleNoted) {
                troubleNoted = true;
                deferredWarning = why;
                troubleWaiting = true;
            }
        }
        wake.notify_one();  // the writer may be idle when save() put these back
        return false;
    }

    // Commits everything queued so far. Returns whether it all reached the file.
    bool commitQueued() {
        std::lock_guard dbLock(dbMutex);
        if (!db) return false;
        Batch batch;
        {
            std::lock_guard lock(queueMutex);
            batch.swap(queue);
            inFlight = batch.size();
        }
        const bool ok = commit(batch);
        std::lock_guard lock(queueMutex);
        inFlight = 0;
        lastCommit = Clock::now();
        if (ok && queue.empty()) troubleNoted = false;
        return ok;
    }

    // The writer thread: commits a queued write at once, but at most one transaction per GatherDelay,
    // so that a burst of writes is gathered into few transactions; while the file refuses writes it
    // retries with a growing delay.
    void runWriter() {
        std::unique_lock lock(queueMutex);
        while (!stopping) {
            if (queue.empty()) {
                wake.wait(lock);
                continue;
            }
            const auto due = std::max(lastCommit + GatherDelay, retryAt);
            if (Clock::now() < due) {
                wake.wait_until(lock, due);
                continue;
            }
            lock.unlock();
            const bool ok = commitQueued();
            lock.lock();
            if (ok) {
                retryDelay = RetryDelayMin;
            } else {
                retryAt = Clock::now() + retryDelay;
                retryDelay = std::min<Clock::duration>(retryDelay * 2, RetryDelayMax);
            }
        }
    }

    void startWriter() {
        stopping = false;
        retryAt = Clock::time_point();
        lastCommit = Clock::time_point();
        retryDelay = RetryDelayMin;
        writer = std::thread([this] { runWriter(); });
    }

    void stopWriter() {
        if (!writer.joinable()) return;
        {
            std::lock_guard lock(queueMutex);
            stopping = true;
        }
        wake.notify_all();
        writer.join();
    }

    // Logs trouble noted by the writer, once per run of failures. Game thread.
    void reportTrouble() {
        if (!troubleWaiting.exchange(false)) return;
        std::string warning;
        {
            std::lock_guard lock(queueMutex);
            warning.swap(deferredWarning);
        }
        if (!warning.empty()) Log::warning("Stored progress: " + warning + "; the writes are kept and tried again.");
    }

    // The game thread's write of one key (already in values): queued for the writer thread.
    void store(const std::string& key, const Value& v) {
        if (!backed) return;
        bool wasEmpty = false;
        {
            std::lock_guard lock(queueMutex);
            wasEmpty = queue.empty();
            queue[key] = v;
        }
        if (wasEmpty) wake.notify_one();
        reportTrouble();
    }

    // Commits everything and syncs the file to the disk. Game thread.
    bool sync() {
        if (!backed) return false;
        std::lock_guard dbLock(dbMutex);
        Batch batch;
        {
            std::lock_guard lock(queueMutex);
            batch.swap(queue);
        }
        const bool committed = commit(batch);
        {
            std::lock_guard lock(queueMutex);
            lastCommit = Clock::now();
            if (committed && queue.empty()) troubleNoted = false;
        }
        reportTrouble();
        if (!committed) {
            std::lock_guard lock(queueMutex);
            Log::warning("Stored progress: saving left " + std::to_string(queue.size()) +
                         " write(s) that could not be stored yet.");
            return false;
        }
        // Copy the log into the main file and sync both; afterwards the log is empty.
        int logFrames = -1, copied = -1;
        int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
        if (rc == SQLITE_OK && logFrames == copied) return true;
        // Another copy of the game is reading, so the log could not be copied over: sync the log and
        // the main file directly, which puts every commit on the disk.
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
            Log::warning("Stored progress: saving " + path + " failed (" + dbError() + ").");
            return false;
        }
        if (!syncFile(path + "-wal") || !syncFile(path)) {
            Log::warning("Stored progress: saving " + path + " failed (the disk refused to sync).");
            return false;
        }
        return true;
    }

    const Value* find(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}
KeyValueStore::~KeyValueStore() { close(); }

std::string KeyValueStore::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/brinkfall";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/brinkfall";
    return "brinkfall-data";
}

std::string KeyValueStore::pathIn(const std::string& dataDir) { return dataDir + "/" + FileName; }

bool KeyValueStore::open(const std::string& path) {
    close();
    Impl& m = *impl_;
    m.values.clear();
    m.queue.clear();
    m.deferredWarning.clear();
    m.troubleNoted = false;
    m.troubleWaiting = false;
    m.path = path;
    m.readOnly = false;

    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        Log::error("Stored progress: cannot create the folder " + parent.string() + " (" + ec.message() +
                   "); progress is kept in memory only.");
        return false;
    }

    // A folder (or anything but a file) where the store's file belongs is moved aside like a damaged file.
    if (fs::exists(fs::symlink_status(path, ec)) && !fs::is_regular_file(path, ec)) {
        auto moved = m.moveAside();
        if (!moved) {
            Log::error("Stored progress: " + path + " is not a file and cannot be moved aside; progress is kept in memory only.");
            return false;
        }
        Log::warning("Stored progress: " + path + " is not a file; it was moved to " + *moved + " and play starts fresh.");
    }

    // Another copy of the game setting up the same file can refuse it for a moment: try again.
    auto failure = m.openFile();
    const auto giveUp = std::chrono::steady_clock::now() + OpenRetryFor;
    for (auto pause = std::chrono::milliseconds(2); failure && failure->transient && !failure->damaged &&
                                                     std::chrono::steady_clock::now() < giveUp;
         pause = std::min(pause * 2, std::chrono::milliseconds(100))) {
        m.values.clear();
        m.closeDb();
        std::this_thread::sleep_for(pause);
        failure = m.openFile();
    }
    if (failure && failure->readOnly && !failure->damaged && fs::is_regular_file(path, ec)) {
        // Still read the progress the player has, but say that nothing new will be kept.
        m.values.clear();
        m.closeDb();
        if (auto ro = m.openReadOnly()) {
            failure = ro;
        } else {
            m.readOnly = true;
            Log::warning("Stored progress: " + path + " cannot be written here (" + failure->reason +
                         "); it was read, but progress will not be kept.");
            return false;
        }
    }
    if (failure && failure->damaged) {
        m.values.clear();
        m.closeDb();
        auto moved = m.moveAside();
        if (!moved) {
            Log::error("Stored progress: " + path + " is damaged (" + failure->reason +
                       ") and cannot be moved aside; progress is kept in memory only.");
            return false;
        }
        Log::warning("Stored progress: " + path + " is damaged (" + failure->reason + "); it was moved to " +
                     *moved + " and play starts fresh.");
        failure = m.openFile();
    }
    if (failure) {
        m.values.clear();
        m.closeDb();
        Log::error("Stored progress: cannot use " + path + " (" + failure->reason +
                   "); progress is kept in memory only.");
        return false;
    }
    m.backed = true;
    m.startWriter();
    return true;
}

void KeyValueStore::close() {
    Impl& m = *impl_;
    if (!m.backed) return;
    m.stopWriter();
    m.sync();
    m.backed = false;
    std::lock_guard dbLock(m.dbMutex);
    m.closeDb();
    std::lock_guard lock(m.queueMutex);
    m.queue.clear();
}

bool KeyValueStore::isOpen() const { return impl_->backed; }
bool KeyValueStore::isReadOnly() const { return impl_->readOnly; }
const std::string& KeyValueStore::path() const { return impl_->path; }

int KeyValueStore::getInt(const std::string& key, int def) const {
    const Value* v = impl_->find(key);
    return v && v->index() == 0 ? std::get<0>(*v) : def;
}

void KeyValueStore::setInt(const std::string& key, int value) {
    Value& v = impl_->values[key];
    v = Value(std::in_place_index<0>, value);
    impl_->store(key, v);
}

float KeyValueStore::getFloat(const std::string& key, float def) const {
    const Value* v = impl_->find(key);
    return v && v->index() == 1 ? std::get<1>(*v) : def;
}

void KeyValueStore::setFloat(const std::string& key, float value) {
    Value& v = impl_->values[key];
    v = Value(std::in_place_index<1>, value);
    impl_->store(key, v);
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) const {
    const Value* v = impl_->find(key);
    return v && v->index() == 2 ? std::get<2>(*v) : def;
}

void KeyValueStore::setString(const std::string& key, const std::string& value) {
    Value& v = impl_->values[key];
    v = Value(std::in_place_index<2>, value);
    impl_->store(key, v);
}

bool KeyValueStore::hasKey(const std::string& key) const { return impl_->find(key) != nullptr; }

std::optional<StoredType> KeyValueStore::typeOf(const std::string& key) const {
    const Value* v = impl_->find(key);
    if (!v) return std::nullopt;
    return typeOfValue(*v);
}

bool KeyValueStore::save() { return impl_->sync(); }

std::vector<StoredEntry> KeyValueStore::dumpAll() const {
    std::vector<StoredEntry> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, v] : impl_->values) {
        StoredEntry e;
        e.key = key;
        e.type = typeOfValue(v);
        switch (v.index()) {
            case 0: e.value = std::to_string(std::get<0>(v)); break;
            case 1: e.value = floatText(std::get<1>(v)); break;
            default: e.value = std::get<2>(v); break;
        }
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const StoredEntry& a, const StoredEntry& b) { return a.key < b.key; });
    return out;
}

size_t KeyValueStore::size() const { return impl_->values.size(); }
size_t KeyValueStore::pendingWrites() const {
    std::lock_guard lock(impl_->queueMutex);
    return impl_->queue.size() + impl_->inFlight;
}

const char* KeyValueStore::typeName(StoredType type) {
    switch (type) {
        case StoredType::Int: return "int";
        case StoredType::Float: return "float";
        case StoredType::String: return "string";
    }
    return "int";
}

}  // namespace bf
