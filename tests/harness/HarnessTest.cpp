// The executable as the harness: options, exit codes, the state dump, overrides, repeatability,
// and one window run under Xvfb checked by its screenshot.
#include <gtest/gtest.h>

#include "tests/support/HarnessRun.h"
#include <stb/stb_image.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A status of -1 means there is no exit code: the shell could not be started, or the process popen
// started was ended by a signal. It can't be confused with the codes 0, 1 and 2 that the tests
// expect.
struct RunResult {
    int status = -1;
    std::string output;
};

// The arguments go through a shell, so the quotes in them are shell quotes: '' reaches the game as
// an empty argument, and '"wide"' arrives with its double quotes kept. Error output is folded into
// the same text because the tests search it for messages.
RunResult run(const std::string& args) {
    std::string cmd = std::string(BF_BINARY_DIR) + "/brinkfall " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // pclose waits for the process and gives back a wait status, not an exit code. On Linux an
    // exit with 2 comes back as 512, so it has to be unpacked before it is compared.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The process id in the path keeps test programs running at the same time apart. Within one
// process the same name gives the same folder with whatever is already in it, so each test picks
// its own name.
fs::path scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("bf_harness_" + std::to_string(::getpid())) / name;
    fs::create_directories(d);
    return d;
}

// Parsing runs with exceptions off, so a missing or malformed file gives a discarded value instead
// of a throw. Callers check is_discarded before they trust the fields.
nlohmann::json readJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

const std::string kSandbox = std::string(BF_SOURCE_DIR) + "/assets/scenes/sandbox.json";

}  // namespace

TEST(Harness, BadOptionsFilesAndValuesExitWithTwoAndAMessage) {
    // The message is only a fragment to be found in the output, so the text around it may change
    // as long as the offending option or name is still quoted.
    struct Case {
        std::string args, message;
    } cases[] = {
        {"--headless --bogus", "unknown option \"--bogus\""},
        {"--headless --frames many", "--frames"},
        {"--headless --dt 0", "--dt"},
        {"--headless --scene-file /nonexistent.json --frames 1", "file not found"},
        {"--headless --set Nothing.x=1 --scene-file " + kSandbox, "unknown component \"Nothing\""},
        {"--headless --set SandboxProbe.nope=1 --scene-file " + kSandbox, "has no setting \"nope\""},
        {"--headless --now yesterday --scene-file " + kSandbox, "--now"},
        {"--headless --input-script /nonexistent.json --scene-file " + kSandbox, "--input-script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // An explicit data folder keeps these runs away from the default one, where a player's own
        // progress would be kept.
        RunResult r = run(c.args + " --data-dir " + scratch("bad").string());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // Asking for help is not an error: it exits with 0, unlike the cases above.
    RunResult help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--dump-state"), std::string::npos);
}

// Values that used to run (or were silently ignored): each stops the run before it starts.
TEST(Harness, BadValuesStopTheRunBeforeItStarts) {
    fs::path dir = scratch("values");
    // The stream is a temporary, so it is flushed and closed at the end of its statement. The file
    // is complete on disk before its path is put into a command.
    auto file = [&](const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    };
    fs::path badAssets = dir / "assets";
    fs::create_directories(badAssets / "scenes");
    // The index is text where a number is needed.
    std::ofstream(badAssets / "scenes" / "build.json") << R"({"scenes": [{"index": "two", "file": "x.json"}]})";
    fs::path dupAssets = dir / "dup";
    fs::create_directories(dupAssets / "scenes");
    // Both entries are well formed on their own; the error is that they share index 1.
    std::ofstream(dupAssets / "scenes" / "build.json")
        << R"({"scenes": [{"index": 1, "file": "a.json"}, {"index": 1, "file": "b.json"}]})";
    fs::create_directories(dir / "folder");
    fs::path badMaterials = dir / "materials";
    fs::create_directories(badMaterials / "scenes");
    // The scene list is empty but well formed, so the error reported has to come from
    // materials.json. Its 1e39 fits a double but is beyond the largest float, about 3.4e38.
    std::ofstream(badMaterials / "scenes" / "build.json") << R"({"scenes": []})";
    std::ofstream(badMaterials / "materials.json") << R"({"Red": {"color": [1e39, 0, 0, 1]}})";
    const std::string sandbox = " --scene-file " + kSandbox;
    // The numbers sit at different limits: 1e-50 is above zero as a double but becomes 0 as a
    // float, 1e39 fits a double but not a float, and 1e999 is too large even for a double. The nan
    // and inf cases matter because a plain "not above zero" or "too small" comparison can let them
    // through.
    struct Case {
        std::string args, message;
    } cases[] = {
        {"--headless --dt nan" + sandbox, "--dt"},
        {"--headless --dt 1e-50" + sandbox, "--dt"},
        {"--headless --dt inf" + sandbox, "--dt"},
        {"--headless --seconds nan" + sandbox, "--seconds"},
        {"--headless --seconds inf" + sandbox, "--seconds"},
        {"--headless --seconds 1e20" + sandbox, "--seconds"},
        {"--headless --screenshot-at nan" + sandbox, "--screenshot-at"},
        {"--headless --now ''" + sandbox, "--now"},
        {"--headless --data-dir ''" + sandbox, "--data-dir: the folder must not be empty"},
        {"--headless --set SandboxProbe.radius='\"wide\"'" + sandbox, "SandboxProbe.radius: expected a number"},
        {"--headless --set SandboxProbe.radius=1e39" + sandbox, "SandboxProbe.radius: number out of range"},
        {"--headless --set SandboxProbe.radius=1e999" + sandbox, "number out of range"},
        {"--headless --set Probe:SandboxProbe.radius=true" + sandbox, "Probe:SandboxProbe.radius: expected a number"},
        {"--headless --input-script " + file("axis.json", R"([{"t": 0, "axis": "Sideways", "value": 1}])") + sandbox,
         "unknown axis \"Sideways\""},
        {"--headless --input-script " + file("button.json", R"([{"t": 0, "press": "Fire"}])") + sandbox,
         "unknown button \"Fire\""},
        {"--headless --input-script " + file("key.json", R"([{"t": 0, "key": "Hyper"}])") + sandbox,
         "unknown key \"Hyper\""},
        {"--headless --assets " + badAssets.string(), "scenes[0]: needs an index"},
        {"--headless --assets " + dupAssets.string(), "build index 1 or name"},
        {"--headless --assets " + badMaterials.string(), "materials.json: Red.color[0]: number out of range"},
        {"--headless --screenshot " + (dir / "x.png").string() + sandbox, "cannot be used with --headless"},
        {"--headless --dump-state /nonexistent/folder/state.json" + sandbox, "--dump-state: cannot write"},
        {"--headless --dump-state " + (dir / "folder").string() + sandbox, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // A case that gives its own --data-dir, such as the empty one, must not get a second,
        // which could hide the value under test.
        RunResult r = run(c.args + (c.args.find("--data-dir") == std::string::npos ? " --data-dir " + (dir / "data").string() : ""));
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Exit code 2 alone would not show when the run stopped. The missing "Loaded scene" line
        // shows that the value was refused before a scene was loaded.
        EXPECT_EQ(r.output.find("Loaded scene"), std::string::npos) << "the run started";
    }
    // The refused --screenshot must not leave a file behind either.
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    // A write that passes the check but fails at the end (a full disk) is not a clean run.
    RunResult full = run("--headless --frames 2 --dump-state /dev/full --data-dir " + (dir / "data").string() + sandbox);
    // /dev/full can be opened for writing, but writes to it fail with "no space left". The code is
    // 1 rather than 2, which tells a run that failed at its end from one that was refused at its
    // start.
    EXPECT_EQ(full.status, 1) << full.output;
    EXPECT_NE(full.output.find("--dump-state: cannot write \"/dev/full\""), std::string::npos) << full.output;
}

// A second copy on a data folder in use is refused at once; the lock goes with its holder, even a
// killed one.
TEST(Harness, OneCopyOfTheGamePerDataFolder) {
    fs::path dir = scratch("lock");
    const std::string data = (dir / "data").string();
    // A million frames keep the first copy busy while the second is tried; it is meant to be
    // killed, not to finish.
    const std::string cmd = std::string(BF_BINARY_DIR) + "/brinkfall --headless --scene-file " + kSandbox +
                            " --frames 1000000 --dt 0.0001 --data-dir " + data;
    // The first copy runs in the background until it is killed.
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        std::freopen("/dev/null", "w", stderr);
        // The inner exec replaces the shell with the game, so the id fork returned is the game's
        // own. Both the process number expected in the message and the SIGKILL below depend on
        // this.
        execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffered output inherited
        // from the test program, which would otherwise run or be written twice.
        _exit(127);
    }
    // Wait until it holds the folder (its store file appears after the lock is taken).
    for (int i = 0; i < 500 && !fs::exists(fs::path(data) / "progress.db"); ++i) usleep(10000);
    // The loop above looks up to 500 times with 10 ms between, so it gives up after about five
    // seconds. This check then fails instead of letting the second copy start against a folder
    // nobody holds.
    ASSERT_TRUE(fs::exists(fs::path(data) / "progress.db"));

    RunResult second = run("--headless --scene-file " + kSandbox + " --frames 1 --data-dir " + data);
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.output.find("is in use by another copy of the game (process " + std::to_string(first) + ")"),
              std::string::npos)
        << second.output;
    EXPECT_EQ(second.output.find("Loaded scene"), std::string::npos);

    // SIGKILL can't be caught, so the first copy gets no chance to clean up after itself.
    kill(first, SIGKILL);
    int status = 0;
    // Waiting makes sure the first copy is really gone. Without it the third run could start while
    // the lock is still held and fail by chance.
    ASSERT_EQ(waitpid(first, &status, 0), first);
    RunResult third = run("--headless --scene-file " + kSandbox + " --frames 1 --data-dir " + data);
    EXPECT_EQ(third.status, 0) << third.output;
    // Another folder is never blocked.
    RunResult other = run("--headless --scene-file " + kSandbox + " --frames 1 --data-dir " + (dir / "other").string());
    EXPECT_EQ(other.status, 0) << other.output;
}

TEST(Harness, AHeadlessRunDumpsItsStateAppliesOverridesAndRepeatsUnderASeed) {
    fs::path dir = scratch("dump");
    // Both runs share these options and the data folder, so the second starts with whatever the
    // first stored there and must still end in the same state.
    std::string common = "--headless --scene-file " + kSandbox + " --frames 90 --seed 5 --set Probe:SandboxProbe.radius=1.5 --data-dir " +
                         (dir / "data").string();
    RunResult a = run(common + " --dump-state " + (dir / "a.json").string() + " --log-file " + (dir / "a.log").string());
    ASSERT_EQ(a.status, 0) << a.output;
    RunResult b = run(common + " --dump-state " + (dir / "b.json").string());
    ASSERT_EQ(b.status, 0) << b.output;
    nlohmann::json da = readJson(dir / "a.json"), db = readJson(dir / "b.json");
    ASSERT_FALSE(da.is_discarded());
    EXPECT_EQ(da["frame"], 90);
    EXPECT_EQ(da["scene"]["name"], "Sandbox");
    // Without this flag a dump that holds no SandboxProbe would pass, since the check inside the
    // loop would never run.
    bool found = false;
    for (const auto& o : da["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "SandboxProbe") {
                found = true;
                // 1.5 has an exact binary form, so it can be compared for equality even after
                // passing through a float.
                EXPECT_EQ(c["settings"]["radius"], 1.5);
            }
    EXPECT_TRUE(found);
    da.erase("realTime");
    db.erase("realTime");
    EXPECT_EQ(da["objects"], db["objects"]) << "a seeded headless run repeats exactly";
    std::ifstream log(dir / "a.log");
    std::string first;
    // One line is enough to check the format; the level is searched for with a space on each side
    // so that it matches as a column.
    std::getline(log, first);
    // Frame, game time, level, text.
    EXPECT_NE(first.find(" info "), std::string::npos) << first;
}

TEST(Harness, AWindowRunUnderXvfbDrawsTheSceneAndItsInterface) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = scratch("window");
    fs::path shot = dir / "shot.png";
    // The virtual screen is 1280x720, the size the screenshot is checked for below. The fixed
    // pixel positions further down hold only at that size.
    std::string cmd = bf::testing::xvfbRun() + " -s \"-screen 0 1280x720x24\" " + std::string(BF_BINARY_DIR) +
                      "/brinkfall --scene-file " + std::string(BF_SOURCE_DIR) +
                      "/tests/data/scenes/window_check.json --frames 8 --screenshot " + shot.string() +
                      " --data-dir " + (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    int st = std::system(cmd.c_str());
    ASSERT_EQ(WEXITSTATUS(st), 0);
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels whatever the file holds, so a pixel is 3 bytes in
    // px. n receives the file's own channel count and must not be used as the step.
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    // Rows run from the top, so a small y is high in the picture. For (900, 40) the offset is (40
    // * 1280 + 900) * 3 = 156300.
    auto at = [&](int x, int y) {
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto sky = at(900, 40);
    EXPECT_GT(sky[2], sky[0]) << "sky is blue at the top";
    auto floor = at(640, 650);
    // The colour checks compare channels by a margin instead of exact values, which leaves room
    // for lighting and driver differences.
    EXPECT_GT(floor[1], floor[0] + 60) << "floor is green at the bottom";
    EXPECT_GT(floor[1], floor[2] + 60);
    auto cube = at(830, 390);
    EXPECT_GT(cube[0], cube[1] + 80) << "the red cube stands right of centre";
    // The area is 400 by 100, or 40000 pixels. Bright means an average above 200 per channel and
    // dark one below about 83; pixels between count as neither, so smoothed text edges don't
    // matter. Text has to fill more than 0.5% of the area and the dark panel more than 12.5%.
    int bright = 0, dark = 0;
    for (int y = 30; y < 130; ++y)
        for (int x = 30; x < 430; ++x) {
            auto c = at(x, y);
            int sum = c[0] + c[1] + c[2];
            if (sum > 600) ++bright;
            if (sum < 250) ++dark;
        }
    EXPECT_GT(bright, 200) << "text pixels in the panel";
    EXPECT_GT(dark, 5000) << "the panel itself";
    stbi_image_free(px);
}
