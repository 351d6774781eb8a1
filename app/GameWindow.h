#pragma once
#include <memory>
#include <string>

#include "app/Options.h"

namespace bf {

class Engine;

/// The desktop window: events to the input and UI services, the frame loop on the wall clock, drawing.
class GameWindow {
public:
    GameWindow(Engine& engine, const Options& options);
    ~GameWindow();
    /// Opens the window; false with a reason when there is no display.
    bool open(std::string& error);
    /// Runs frames until the window is closed, the game quits, or the run's length is reached.
    void run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bf
