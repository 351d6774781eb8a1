#pragma once
#include <nlohmann/json.hpp>
#include <memory>
#include <set>
#include <string>

#include "app/Options.h"

namespace bf {

class Engine;
class KeyValueStore;
class Device;
class WindowLoop;
class DataFolderLock;

/// Sets up the engine and its services from the command line, runs the frame loop, and reports.
class Runtime {
public:
    explicit Runtime(Options options);
    ~Runtime();

    /// Runs to the end; returns the process exit status.
    int run();

private:
    bool setUp(std::string& error);
    bool loadStartScene(std::string& error);
    void runHeadless();
    /// Quits and writes what was asked for; false when a file could not be written.
    bool finish();
    std::string resolveAssetsDir() const;

    Options options_;
    std::unique_ptr<DataFolderLock> lock_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<WindowLoop> window_;
    void checkLayout();

    nlohmann::json transformHashes_ = nlohmann::json::object();
    nlohmann::json layoutProblems_ = nlohmann::json::array();
    std::set<std::string> layoutSeen_;
};

}  // namespace bf
