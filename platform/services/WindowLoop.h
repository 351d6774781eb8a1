#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace bf {

class Engine;

/// When a window run ends and when it takes its screenshot.
struct WindowRunLimits {
    std::optional<long long> frames;
    std::optional<double> seconds;
    /// A PNG of the window at the end, or at screenshotAt seconds of real time.
    std::string screenshot;
    std::optional<double> screenshotAt;
};

/// The desktop window's loop: window events to the input, UI and SDK services, the frame loop on
/// the wall clock, drawing.
class WindowLoop {
public:
    WindowLoop(Engine& engine, WindowRunLimits limits);
    ~WindowLoop();
    /// Takes the engine's window; false with a reason when the services run without one.
    bool open(std::string& error);
    /// Runs frames until the window is closed, the game quits, or the run's length is reached.
    void run();
    /// Screenshots written so far.
    int64_t screenshotsWritten() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bf
