/*
 * Tests a key-value store that answers reads from memory and commits writes to an SQLite file in
 * the background. The tests write through one store, then open a second one on the same file to
 * see what really arrived. Other tests use forked processes, a held database lock, a killed writer
 * and damaged or unwritable files to check which writes survive and when the store falls back to
 * memory. Warnings are checked through the shared log, which the fixture clears before a test
 * starts.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace bf {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh data folder under /tmp per test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bf-test-storage-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // string then holds the real folder name.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = KeyValueStore::pathIn(dir);
        // The log is shared by the whole process; entries left by an earlier test would mislead
        // the helpers below that search it.
        Log::clearEntries();
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports failure without throwing, so a cleanup problem does not
        // fail the test.
        fs::remove_all(dir, ec);
    }

    static bool loggedWarningWith(const std::string& text) {
        for (const auto& e : Log::entries()) {
            if (e.level == LogLevel::Warning && e.text.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Looks for a message at a level other than Info that contains the store's wording, so
    // ordinary information about opening a file does not count as trouble.
    static bool loggedAnyStoreTrouble() {
        for (const auto& e : Log::entries()) {
            if (e.level != LogLevel::Info && e.text.find("Stored progress") != std::string::npos) return true;
        }
        return false;
    }
    // Polls without calling save, so it shows that the background commits get there by themselves.
    // After 5 s it gives up and records a failure; the assertion leaves this helper, not the
    // calling test.
    static void waitUntilInFile(const KeyValueStore& s) {
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (s.pendingWrites() != 0 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(s.pendingWrites(), 0u);
    }
    // Reads raw bytes for exact comparison. A file that cannot be opened gives an empty string.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string dir;
    // The names of SQLite's side files and of files moved aside are built by adding a suffix to
    // this path.
    std::string file;
};

struct IntCase { const char* key; int value; };
struct FloatCase { const char* key; float value; };
// Uses std::string because some keys and values contain zero bytes, at which a plain C string
// would end.
struct StringCase { std::string key; std::string value; };

const IntCase Ints[] = {{"Coins", 0}, {"SelectedPlayer", 7}, {"ParkourLevel", -3},
                        {"max", std::numeric_limits<int>::max()}, {"min", std::numeric_limits<int>::min()}};
// Values that a careless conversion would change: a third has no exact decimal form, negative zero
// equals zero in a comparison, and the smallest denormal is easily flushed to zero.
const FloatCase Floats[] = {{"MusicVolume", 0.5f}, {"SoundVolume", 1.0f}, {"third", 1.0f / 3.0f}, {"negzero", -0.0f},
                            {"tiny", std::numeric_limits<float>::denorm_min()}, {"big", std::numeric_limits<float>::max()},
                            {"inf", std::numeric_limits<float>::infinity()}, {"nan", std::numeric_limits<float>::quiet_NaN()}};

std::vector<StringCase> stringCases() {
    // The explicit length of 5 keeps the bytes after the embedded zero; without it the string
    // would end after "a". The key with a zero byte below is given its length of 7 for the same
    // reason.
    std::string binary("a\0b\xff\x01", 5);
    return {{"LastClaimTime", "638447616000000000"},
            {"empty", ""},
            {"Ünïcødé ключ 鍵 🎮", "värde — 値 🪙"},
            {"", "value under the empty key"},
            {"long", std::string(3'000'000, 'x') + "end"},
            {std::string("nul\0key", 7), binary},
            {std::string(2000, 'k'), "long key"}};
}

// NaN differs even from itself, so it is tested by kind. Other values are compared bit by bit,
// which tells -0.0 from 0.0 where == would not.
void expectFloatSame(float expected, float actual, const char* key) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << key;
    } else {
        EXPECT_EQ(std::memcmp(&expected, &actual, sizeof(float)), 0) << key << ": " << expected << " vs " << actual;
    }
}

// The defaults passed here (99, 99.0f and "default") do not occur among the stored values, so a
// missing key cannot pass for a stored one.
void expectAllCases(const KeyValueStore& s) {
    for (const auto& c : Ints) EXPECT_EQ(s.getInt(c.key, 99), c.value) << c.key;
    for (const auto& c : Floats) expectFloatSame(c.value, s.getFloat(c.key, 99.0f), c.key);
    for (const auto& c : stringCases()) {
        // Compares inside EXPECT_TRUE so that a failure prints the key's length, not a value of
        // three million characters.
        EXPECT_TRUE(s.getString(c.key, "default") == c.value) << "key of " << c.key.size() << " bytes";
        EXPECT_TRUE(s.hasKey(c.key));
    }
}

TEST_F(StoreTest, EveryTypeRoundTripsAtOnceAndAfterReopening) {
    {
        // This store goes out of scope without close or save, so its destructor has to bring the
        // pending writes into the file.
        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        EXPECT_TRUE(s.isOpen());
        EXPECT_EQ(s.path(), file);
        for (const auto& c : Ints) s.setInt(c.key, c.value);
        for (const auto& c : Floats) s.setFloat(c.key, c.value);
        for (const auto& c : stringCases()) s.setString(c.key, c.value);
        expectAllCases(s);  // seen at once, before any commit
    }
    KeyValueStore again;
    ASSERT_TRUE(again.open(file));
    expectAllCases(again);
    EXPECT_FALSE(loggedAnyStoreTrouble());
}

TEST_F(StoreTest, DefaultsTypesAndListing) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    // Absent keys give the defaults.
    EXPECT_EQ(s.getInt("Coins"), 0);
    EXPECT_EQ(s.getInt("UserRating", 5), 5);
    EXPECT_EQ(s.getFloat("MusicVolume", 1.0f), 1.0f);
    EXPECT_EQ(s.getString("LastClaimTime"), "");
    EXPECT_EQ(s.getString("LastClaimTime", "none"), "none");
    EXPECT_FALSE(s.hasKey("Coins"));
    EXPECT_FALSE(s.typeOf("Coins").has_value());

    // A key of another type reads as the default but exists.
    s.setString("Coins", "12");
    // The text "12" is not converted to a number: a read of the wrong type gives the caller's
    // default and leaves the entry alone.
    EXPECT_EQ(s.getInt("Coins", -1), -1);
    EXPECT_EQ(s.getFloat("Coins", 2.5f), 2.5f);
    EXPECT_TRUE(s.hasKey("Coins"));
    EXPECT_EQ(s.typeOf("Coins"), StoredType::String);
    // Writing another type replaces the value, also in the file.
    s.setInt("Coins", 12);
    EXPECT_EQ(s.getInt("Coins"), 12);
    EXPECT_EQ(s.getString("Coins", "gone"), "gone");
    s.setFloat("SoundVolume", 0.25f);
    s.setInt("DayIndex", 3);
    s.setString("LastClaimTime", "638447616000000000");
    s.setInt("DayIndex", 4);  // the latest write wins
    s.close();

    KeyValueStore again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("Coins"), 12);
    const auto all = again.dumpAll();
    // An assertion that stops the test, because the loop below indexes the four expected rows by
    // position. They are in key order, not in the order of writing.
    ASSERT_EQ(all.size(), 4u);
    const struct {
        const char* key;
        StoredType type;
        const char* text;
    } expected[] = {{"Coins", StoredType::Int, "12"},
                    {"DayIndex", StoredType::Int, "4"},
                    {"LastClaimTime", StoredType::String, "638447616000000000"},
                    {"SoundVolume", StoredType::Float, "0.25"}};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].key, expected[i].key);
        EXPECT_EQ(all[i].type, expected[i].type);
        EXPECT_EQ(all[i].value, expected[i].text);
    }
    EXPECT_STREQ(KeyValueStore::typeName(StoredType::Float), "float");
}

TEST_F(StoreTest, WritesReachTheFileWithoutSaving) {
    KeyValueStore writer;
    ASSERT_TRUE(writer.open(file));
    writer.setInt("Coins", 41);
    writer.setInt("Coins", 42);
    writer.setString("LastClaimTime", "1");
    // Waits for the background commit; save is not called in this test.
    waitUntilInFile(writer);

    KeyValueStore reader;  // another connection to the same file while the writer stays open
    ASSERT_TRUE(reader.open(file));
    EXPECT_EQ(reader.getInt("Coins"), 42);
    EXPECT_EQ(reader.getString("LastClaimTime"), "1");
}

TEST_F(StoreTest, SaveReturnsWithEverythingCommitted) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    // The 5000 writes go round 700 keys. Seven full rounds end at 4899, which is the last value of
    // key699, and the remaining hundred begin with key0 = 4900.
    for (int i = 0; i < 5000; ++i) s.setInt("key" + std::to_string(i % 700), i);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.pendingWrites(), 0u);
    // After a save the log is folded into the main file: a copy of the main file alone holds it all.
    const std::string copy = dir + "/copy.db";
    fs::copy_file(file, copy);
    KeyValueStore fromCopy;
    ASSERT_TRUE(fromCopy.open(copy));
    EXPECT_EQ(fromCopy.size(), 700u);
    EXPECT_EQ(fromCopy.getInt("key699"), 4899);
    EXPECT_EQ(fromCopy.getInt("key0"), 4900);
}

TEST_F(StoreTest, TwoStoresOnOneFileUsedAlternately) {
    KeyValueStore a, b;
    ASSERT_TRUE(a.open(file));
    ASSERT_TRUE(b.open(file));
    a.setInt("Coins", 1);
    EXPECT_TRUE(a.save());
    b.setInt("SelectedPlayer", 2);  // b has not seen "Coins"; its write must not undo a's
    EXPECT_TRUE(b.save());
    a.setFloat("MusicVolume", 0.5f);
    b.setInt("Coins", 3);
    waitUntilInFile(a);
    waitUntilInFile(b);
    // Opens a store that is already open, which must reload its values from the file.
    ASSERT_TRUE(b.open(file));  // reopening sees a's writes
    EXPECT_EQ(b.getFloat("MusicVolume"), 0.5f);
    EXPECT_EQ(b.getInt("Coins"), 3);
    // a wrote Coins as 1 and b later wrote 3; closing the two must not bring the older value back.
    a.close();
    b.close();

    KeyValueStore c;
    ASSERT_TRUE(c.open(file));
    EXPECT_EQ(c.getInt("Coins"), 3);
    EXPECT_EQ(c.getInt("SelectedPlayer"), 2);
    EXPECT_EQ(c.getFloat("MusicVolume"), 0.5f);
    EXPECT_FALSE(loggedAnyStoreTrouble());
}

// Both copies open the new file at the same moment (one sets it up while the other reads or sets it
// up too), then write at once.
TEST_F(StoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int Keys = 1500;
    // The pipe is a starting gate: the child blocks in read until the parent sends one byte, so
    // both open the store at nearly the same time.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // Forks before either side has opened a store, because an SQLite connection must not be
    // carried across a fork.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // With its own copy of the write end closed, the child's read ends if the parent dies, and
        // it leaves with code 4 instead of waiting for ever.
        close(go[1]);
        char c;
        if (read(go[0], &c, 1) != 1) _exit(4);
        KeyValueStore s;
        if (!s.open(file)) _exit(2);
        for (int i = 0; i < Keys; ++i) {
            s.setInt("child" + std::to_string(i), i);
            // Short pauses spread the writes out, so the two processes overlap instead of one
            // finishing in a single burst.
            if (i % 50 == 0) usleep(500);
        }
        // _exit runs no destructors, so save has to commit everything first. The exit code tells
        // the parent which step failed: 2 for open, 3 for save, 4 for the start signal.
        _exit(s.save() ? 0 : 3);
    }
    close(go[0]);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    close(go[1]);
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    for (int i = 0; i < Keys; ++i) {
        s.setString("parent" + std::to_string(i), std::to_string(i));
        if (i % 50 == 0) usleep(500);
    }
    EXPECT_TRUE(s.save());
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    s.close();

    KeyValueStore all;
    ASSERT_TRUE(all.open(file));
    // The two key sets do not overlap, so 1500 from each process must give 3000 entries.
    EXPECT_EQ(all.size(), 2u * Keys);
    for (int i = 0; i < Keys; ++i) {
        ASSERT_EQ(all.getInt("child" + std::to_string(i), -1), i);
        ASSERT_EQ(all.getString("parent" + std::to_string(i)), std::to_string(i));
    }
    EXPECT_FALSE(loggedAnyStoreTrouble());
}

TEST_F(StoreTest, AFileLockedByAnotherCopyDelaysWritesButLosesNone) {
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    // Another copy of the game holds the write lock for longer than the store waits.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, and holds
    // it until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto before = Clock::now();
    s.setInt("Coins", 1);
    // The game thread never waits for the lock (that would take the store's second of patience).
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(800));
    EXPECT_EQ(s.getInt("Coins"), 1);
    EXPECT_FALSE(s.save());  // waits about a second for the lock, then gives up
    EXPECT_GT(s.pendingWrites(), 0u);
    EXPECT_TRUE(loggedWarningWith("kept and tried again"));
    // Written while the first value is still waiting, so the retry must end with 2 in the file and
    // not with the older 1.
    s.setInt("Coins", 2);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // Nothing calls save between the release of the lock and this wait, so the store has to retry
    // the kept writes by itself.
    waitUntilInFile(s);
    KeyValueStore reader;
    ASSERT_TRUE(reader.open(file));
    EXPECT_EQ(reader.getInt("Coins"), 2);
    EXPECT_TRUE(s.save());
}

// The child of the kill test: writes keys "w<i>" = i and "Counter" = i for ever, in bursts, and
// reports each i through the pipe once its set calls have returned.
[[noreturn]] void writeUntilKilled(const std::string& file, int fd) {
    Log::setEcho(false);
    KeyValueStore s;
    if (!s.open(file)) _exit(2);
    // Goes on from the value the previous round left in the file. If Counter is 500, this run
    // starts with w501, so the numbering has no gaps across rounds.
    for (int i = s.getInt("Counter") + 1;; ++i) {
        // The numbered key goes before Counter. The checks after the kill rely on this order: a
        // stored Counter of i implies that w1 to wi are stored too.
        s.setInt("w" + std::to_string(i), i);
        s.setInt("Counter", i);
        // An int is far below the size up to which pipe writes are atomic, so the reader does not
        // receive half a number.
        if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        if (i % 25 == 0) usleep(2000);
    }
}

TEST_F(StoreTest, KilledWhileWritingKeepsEveryWriteOlderThanASecond) {
    std::mt19937 rng(20261223);
    // Even the shortest delay leaves about 150 ms of writing that is more than a second old at the
    // kill, so there is something that must have survived.
    std::uniform_int_distribution<int> killAfterMs(1150, 1900);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            // Does not return, so the child cannot run on into the parent's half of the test.
            writeUntilKilled(file, fds[1]);
        }
        // Unless the parent closes its own copy of the write end, the read after the kill would
        // wait for ever instead of reaching the end of the pipe.
        close(fds[1]);

        // Record when each report arrived, then kill the child at a random moment.
        struct Report { Clock::time_point at; int last; };
        std::vector<Report> reports;
        const auto start = Clock::now();
        const auto killAt = start + std::chrono::milliseconds(killAfterMs(rng));
        int buf[1024];
        bool childEnded = false;
        while (!childEnded) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{fds[0], POLLIN, 0};
            // A timeout or an interrupted poll goes back to the top, where the remaining time is
            // worked out afresh.
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) {
                childEnded = true;
                break;
            }
            // One read may hold many reports, and only the newest counts. With 4-byte ints, 40
            // bytes are 10 numbers and the last is buf[9].
            reports.push_back({Clock::now(), buf[n / static_cast<ssize_t>(sizeof(int)) - 1]});
        }
        ASSERT_FALSE(childEnded) << "the writer stopped early";
        kill(pid, SIGKILL);
        const auto killedAt = Clock::now();
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status));
        int lastAttempted = reports.empty() ? 0 : reports.back().last;
        // Reports may still be in the pipe when the child dies. Reading to its end finds the
        // highest number the child is known to have finished.
        ssize_t n = 0;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) lastAttempted = buf[n / static_cast<ssize_t>(sizeof(int)) - 1];
        close(fds[0]);
        ++lastAttempted;  // the write in progress at the kill may have landed too

        int mustHave = 0;
        for (const auto& r : reports) {
            // The reports are in order of arrival, so the last one that is at least a second old
            // at the kill sets the lower limit for Counter.
            if (r.at <= killedAt - std::chrono::seconds(1)) mustHave = r.last;
        }
        ASSERT_GT(mustHave, 0) << "the writer made no progress in time";

        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        const int counter = s.getInt("Counter");
        EXPECT_GE(counter, mustHave);
        EXPECT_LE(counter, lastAttempted);
        // Commits land whole and in order: every write up to the counter is there, none far beyond.
        for (int i = 1; i <= counter; ++i) ASSERT_EQ(s.getInt("w" + std::to_string(i), -1), i) << "w" << i;
        // The kill may fall between the two set calls, so w(counter + 1) may exist without its
        // Counter, but w(counter + 2) may not.
        EXPECT_FALSE(s.hasKey("w" + std::to_string(counter + 2)));
        // With Counter at 500 there are 500 numbered keys, Counter itself and perhaps w501, so at
        // most 502 entries.
        EXPECT_LE(s.size(), static_cast<size_t>(counter) + 2);
        EXPECT_FALSE(loggedAnyStoreTrouble());
    }
    EXPECT_FALSE(fs::exists(file + ".damaged-1"));
}

// Writes a database of some other program, or of this store with a broken layout.
void makeForeignDatabase(const std::string& path, const char* sql) {
    // sqlite3_open also opens an existing file, so the same helper builds a new database and
    // alters a store written earlier.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(StoreTest, DamagedFilesAreMovedAsideAndPlayStartsFresh) {
    // A sound store with enough keys to span many pages, to corrupt below.
    std::string sound;
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        for (int i = 0; i < 400; ++i) s.setString("k" + std::to_string(i), std::string(300, 'a' + i % 26));
        s.close();
        // Read after close, when the main file alone holds the data; this copy serves as the
        // starting point for several cases below.
        sound = readFile(file);
        // 400 values of 300 characters make at least 120000 bytes, more than the 81920 asked for
        // here, so the pages overwritten below lie well inside the file.
        ASSERT_GT(sound.size(), 20u * 4096);
    }
    std::mt19937 rng(7);
    auto garbage = [&](size_t n) {
        std::string g(n, '\0');
        for (auto& c : g) c = static_cast<char>(rng());
        return g;
    };

    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"garbage bytes", [&] { writeFile(file, garbage(8192)); }},
        {"a few garbage bytes", [&] { writeFile(file, "not a database"); }},
        {"a store with garbage in its pages",
         [&] {
             std::string broken = sound;
             const std::string g = garbage(3 * 4096);
             // Overwrites bytes 16384 to 28671, three pages of 4096, and leaves the file header
             // intact, so the damage does not show in the first bytes.
             broken.replace(4 * 4096, g.size(), g);
             writeFile(file, broken);
         }},
        {"a truncated store", [&] { writeFile(file, sound.substr(0, sound.size() / 2)); }},
        {"another program's database",
         [&] {
             fs::remove(file);
             makeForeignDatabase(file, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
         }},
        {"a store of an unknown layout version",
         [&] {
             writeFile(file, sound);
             makeForeignDatabase(file, "PRAGMA user_version=7;");
         }},
        {"a store without its table",
         [&] {
             writeFile(file, sound);
             makeForeignDatabase(file, "DROP TABLE kv; CREATE TABLE other(x);");
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Side files left over from the previous case belong to another database, and SQLite could
        // apply them to the file made next.
        fs::remove(file + "-wal");
        fs::remove(file + "-shm");
        c.make();
        const std::string bytes = readFile(file);
        Log::clearEntries();
        ++n;
        // Files moved aside earlier stay in the folder, so the number rises with each case: the
        // first expects .damaged-1 and the seventh .damaged-7.
        const std::string aside = file + ".damaged-" + std::to_string(n);

        KeyValueStore s;
        EXPECT_TRUE(s.open(file));
        EXPECT_TRUE(s.isOpen());
        EXPECT_EQ(s.size(), 0u);
        EXPECT_TRUE(loggedWarningWith("damaged")) << "no warning";
        EXPECT_TRUE(loggedWarningWith(aside));
        ASSERT_TRUE(fs::exists(aside));
        // The bytes were read before the store opened the file, so this shows that the file was
        // moved as it was, without a repair or a partial write.
        EXPECT_TRUE(readFile(aside) == bytes) << "the damaged copy is not the original";
        // The fresh store works and keeps its writes.
        s.setInt("Coins", n);
        s.close();
        KeyValueStore again;
        ASSERT_TRUE(again.open(file));
        EXPECT_EQ(again.getInt("Coins"), n);
        // One entry means that nothing from the damaged file found its way into the fresh store.
        EXPECT_EQ(again.size(), 1u);
    }
}

TEST_F(StoreTest, ARowOfUnknownFormIsSkippedWithAWarning) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        s.setInt("Coins", 5);
        s.setInt("Odd", 1);
        s.setInt("Big", 1);
    }
    // Gives one row an unknown type and the other a number above 2147483647, the largest 32-bit
    // int. Both must be skipped while the sound row still loads and the file stays in place.
    makeForeignDatabase(file, "UPDATE kv SET type = 9 WHERE key = 'Odd'; UPDATE kv SET value = 5000000000 WHERE key = 'Big';");
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    EXPECT_EQ(s.getInt("Coins"), 5);
    EXPECT_FALSE(s.hasKey("Odd"));
    EXPECT_FALSE(s.hasKey("Big"));
    EXPECT_TRUE(loggedWarningWith("\"Odd\""));
    EXPECT_FALSE(fs::exists(file + ".damaged-1"));
}

// A file this process may not write (the test runs as any user, root included, so the file is made
// immutable rather than read-only): its progress is still read, with a warning that nothing new is kept.
TEST_F(StoreTest, AFileThatCannotBeWrittenIsReadWithAWarning) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        s.setInt("Coins", 42);
        s.setString("SelectedPlayer", "3");
        s.close();
    }
    if (std::system(("chattr +i " + file + " 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "chattr +i is not permitted here";
    // Clears the immutable flag on leaving the test, also after a failed assertion; otherwise
    // TearDown could not delete the file. It is declared before the store, so it is destroyed
    // after it.
    struct Unlock {
        std::string f;
        ~Unlock() { [[maybe_unused]] int rc = std::system(("chattr -i " + f + " 2>/dev/null").c_str()); }
    } unlock{file};
    const std::string before = readFile(file);
    KeyValueStore s;
    // open returns false because nothing can be kept, yet the stored values are loaded; isReadOnly
    // tells this state from a store that has no file at all.
    EXPECT_FALSE(s.open(file));
    EXPECT_FALSE(s.isOpen());
    EXPECT_TRUE(s.isReadOnly());
    EXPECT_EQ(s.getInt("Coins"), 42);
    EXPECT_EQ(s.getString("SelectedPlayer"), "3");
    EXPECT_TRUE(loggedWarningWith("progress will not be kept"));
    s.setInt("Coins", 43);  // kept in memory for this run
    EXPECT_EQ(s.getInt("Coins"), 43);
    EXPECT_FALSE(s.save());
    s.close();
    EXPECT_TRUE(readFile(file) == before);
    EXPECT_FALSE(fs::exists(file + ".damaged-1"));
}

TEST_F(StoreTest, AFolderInTheStoresPlaceIsMovedAside) {
    fs::create_directories(file + "/inside");
    writeFile(file + "/inside/note", "someone's folder");
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    EXPECT_TRUE(loggedWarningWith("is not a file"));
    EXPECT_TRUE(loggedWarningWith(file + ".damaged-1"));
    EXPECT_TRUE(fs::is_directory(file + ".damaged-1"));
    // The folder is moved with its contents, so whatever someone kept there can still be found.
    EXPECT_EQ(readFile(file + ".damaged-1/inside/note"), "someone's folder");
    s.setInt("Coins", 5);
    s.close();
    KeyValueStore again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("Coins"), 5);
}

TEST_F(StoreTest, AStoreThatCannotBeCreatedWorksInMemory) {
    writeFile(dir + "/blocker", "a file where a folder should be");
    KeyValueStore s;
    // A folder cannot be created below a regular file, so open fails whatever rights the user has,
    // root included.
    EXPECT_FALSE(s.open(dir + "/blocker/data/" + KeyValueStore::FileName));
    EXPECT_FALSE(s.isOpen());
    bool loggedError = false;
    for (const auto& e : Log::entries()) loggedError |= e.level == LogLevel::Error;
    EXPECT_TRUE(loggedError);
    s.setInt("Coins", 3);
    s.setString("LastClaimTime", "9");
    EXPECT_EQ(s.getInt("Coins"), 3);
    EXPECT_EQ(s.getString("LastClaimTime"), "9");
    EXPECT_FALSE(s.save());
    s.close();
    // Closing a store that works in memory does not discard its values.
    EXPECT_EQ(s.getInt("Coins"), 3);
}

TEST_F(StoreTest, OpenCreatesParentFoldersAndCloseKeepsValuesReadable) {
    const std::string nested = dir + "/a/b/c/" + KeyValueStore::FileName;
    KeyValueStore s;
    ASSERT_TRUE(s.open(nested));
    s.setInt("Coins", 8);
    s.close();
    EXPECT_FALSE(s.isOpen());
    EXPECT_EQ(s.getInt("Coins"), 8);
    s.setInt("Coins", 9);  // after close: memory only
    KeyValueStore again;
    ASSERT_TRUE(again.open(nested));
    // The file keeps the 8 that was committed by close, while the first store goes on with 9 in
    // memory.
    EXPECT_EQ(again.getInt("Coins"), 8);
}

}  // namespace
}  // namespace bf
