// The README tells the truth: it lists every option the game knows and only folders that exist.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

std::string output(const std::string& cmd, int& status) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    std::string text;
    if (!p) {
        status = -1;
        return text;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    const int st = pclose(p);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return text;
}

}  // namespace

// Every option --help prints is in the README's option table, and every folder of its layout table
// is there; helpers adding options or folders keep both true.
TEST(Readme, ListsEveryOptionOfHelpAndOnlyFoldersThatExist) {
    int status = -1;
    const std::string help = output(std::string(BF_BINARY_DIR) + "/brinkfall --help", status);
    ASSERT_EQ(status, 0) << help;
    std::ifstream in(fs::path(BF_SOURCE_DIR) / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    ASSERT_FALSE(readme.empty());
    std::set<std::string> options;
    const std::regex option("(^|\\n)  (--[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        options.insert((*it)[2]);
    EXPECT_GE(options.size(), 20u) << help;
    for (const std::string& o : options) {
        // In a table cell, as `--option` or `--option VALUE`.
        const bool listed = readme.find("`" + o + "`") != std::string::npos || readme.find("`" + o + " ") != std::string::npos;
        EXPECT_TRUE(listed) << o << " is printed by --help but missing from the README";
    }

    const size_t start = readme.find("## Layout");
    ASSERT_NE(start, std::string::npos);
    const size_t end = readme.find("\n## ", start + 1);
    const std::string table = readme.substr(start, end - start);
    const std::regex folder("`([a-z_]+)/`");
    int folders = 0;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), folder); it != std::sregex_iterator(); ++it) {
        ++folders;
        EXPECT_TRUE(fs::is_directory(fs::path(BF_SOURCE_DIR) / (*it)[1].str())) << (*it)[1] << "/ is in the layout table";
    }
    EXPECT_GE(folders, 8);
}
