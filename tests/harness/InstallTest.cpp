// The game as it is shipped: `cmake --install` into a prefix gives a desktop game that runs from
// anywhere with its own assets and keeps progress in the XDG data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/HarnessRun.h"

namespace {

namespace fs = std::filesystem;

// Runs a shell command, returning its exit status and what it printed.
int run(const std::string& cmd, std::string* out = nullptr) {
    // In a chain such as "cd x && env y" the added redirection applies to the last command only,
    // so errors from the first are not captured.
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int st = pclose(p);
    // The text is handed over even when the command failed, so that a test can print it. It
    // replaces the old contents; if the shell could not be started, out is left as it was.
    if (out) *out = text;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A missing file gives an empty string, so the searches made on the result fail as ordinary checks
// instead of throwing.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Single quotes keep spaces and other special characters in a path from being read by the shell.
// The path itself must not contain a single quote.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

const std::string kBinary = std::string(BF_BINARY_DIR) + "/brinkfall";

}  // namespace

TEST(Install, VersionPrintsTheGamesVersion) {
    std::string out;
    ASSERT_EQ(run(kBinary + " --version", &out), 0) << out;
    // regex_match has to cover the whole output, so an extra warning line fails the test too.
    EXPECT_TRUE(std::regex_match(out, std::regex("brinkfall [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out;
    // The AppStream metadata names the same release.
    const std::string version = out.substr(10, out.size() - 11);
    // "brinkfall " takes 10 characters and the line break one more, hence the 10 and 11 above:
    // "brinkfall 1.2.3\n" has 16 characters, which leaves 5 for "1.2.3". The closing quote in the
    // search keeps 1.2.3 from matching 1.2.30.
    EXPECT_NE(readFile(fs::path(BF_SOURCE_DIR) / "packaging/org.brinkfall.Brinkfall.metainfo.xml")
                  .find("<release version=\"" + version + "\""),
              std::string::npos);
}

TEST(Install, AnInstalledGameRunsFromAnotherFolderWithItsOwnAssetsAndKeepsProgressInTheXdgDataFolder) {
    bf::testing::TempDir dir("install");
    // elsewhere and home are created below, but xdg is not: the game has to make its data folder,
    // parents included.
    const fs::path prefix = dir / "prefix", elsewhere = dir / "elsewhere", xdg = dir / "xdg", home = dir / "home";
    fs::create_directories(elsewhere);
    fs::create_directories(home);
    std::string out;
    ASSERT_EQ(run(std::string(BF_CMAKE_COMMAND) + " --install " + quoted(BF_BINARY_DIR) + " --prefix " + quoted(prefix),
                  &out),
              0)
        << out;

    // What a desktop game installs.
    const fs::path bin = prefix / "bin/brinkfall";
    const fs::path desktop = prefix / "share/applications/org.brinkfall.Brinkfall.desktop";
    const fs::path icon = prefix / "share/icons/hicolor/scalable/apps/org.brinkfall.Brinkfall.svg";
    const fs::path metainfo = prefix / "share/metainfo/org.brinkfall.Brinkfall.metainfo.xml";
    for (const fs::path& f : {bin, desktop, icon, metainfo, prefix / "share/brinkfall/assets/scenes/build.json"})
        EXPECT_TRUE(fs::is_regular_file(f)) << f;
    const std::string entry = readFile(desktop);
    // The line breaks around an entry make it match as a whole line. Categories has none at its
    // end, because more categories may follow Game.
    for (const char* line : {"[Desktop Entry]", "\nType=Application\n", "\nName=Brinkfall\n", "\nExec=brinkfall\n",
                             "\nIcon=org.brinkfall.Brinkfall\n", "\nCategories=Game;"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    EXPECT_NE(readFile(icon).find("<svg"), std::string::npos);
    EXPECT_NE(readFile(metainfo).find("<launchable type=\"desktop-id\">org.brinkfall.Brinkfall.desktop</launchable>"),
              std::string::npos);
    // The validator is optional: where it is not installed this step is passed over and the rest
    // of the test still counts.
    if (run("command -v appstreamcli > /dev/null") == 0) {
        EXPECT_EQ(run("appstreamcli validate --no-net " + quoted(metainfo), &out), 0) << out;
    }

    // Run from a folder that has nothing of the game, with only the XDG folders to go by.
    const fs::path dump = elsewhere / "dump.json";
    // The dump path is relative, so it lands in elsewhere only because of the cd before it. HOME
    // is set as well, so that a fallback to it would show up in the test's own folder.
    const std::string cmd = "cd " + quoted(elsewhere) + " && env HOME=" + quoted(home) + " XDG_DATA_HOME=" + quoted(xdg) +
                            " " + quoted(bin) + " --headless --scene 2 --online --seconds 2 --dump-state dump.json";
    ASSERT_EQ(run(cmd, &out), 0) << out;
    std::ifstream in(dump);
    const nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(d.is_object()) << out;
    EXPECT_EQ(d["scene"]["index"], 2);
    // A missing assetsDir reads as empty and fails the comparison. Normalising removes parts such
    // as "bin/..", so that two spellings of one folder compare equal.
    const fs::path assets = fs::path(d.value("assetsDir", "")).lexically_normal();
    EXPECT_EQ(assets, (prefix / "share/brinkfall/assets").lexically_normal()) << "the installed copy, not the source tree";
    EXPECT_TRUE(fs::is_regular_file(xdg / "brinkfall/progress.db")) << "progress in $XDG_DATA_HOME/brinkfall";
    EXPECT_FALSE(fs::exists(home / ".local/share/brinkfall")) << "XDG_DATA_HOME wins over HOME";
}
