#pragma once
// Temporary folders of one test process: every run of a test (and every test case, when ctest
// runs each in its own process) gets its own, so that cases running side by side never share a file.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace bf::testing {

namespace fs = std::filesystem;

/// A folder of this test process that is removed when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(fs::temp_directory_path() / ("bf_test_" + std::to_string(::getpid())) / name) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& leaf) const { return path_ / leaf; }

private:
    fs::path path_;
};

/// Writes text to a file in the folder and returns its path.
inline fs::path writeFile(const TempDir& dir, const std::string& leaf, const std::string& text) {
    fs::path p = dir / leaf;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p;
}

}  // namespace bf::testing
