/*
 * Provides a window that never opens: open() gives a reason and returns false.
 */
#include "app/GameWindow.h"

#include "platform/engine/Engine.h"

namespace bf {

struct GameWindow::Impl {
    Engine& engine;
    const Options& options;
};

GameWindow::GameWindow(Engine& engine, const Options& options) : impl_(new Impl{engine, options}) {}
// Defaulted here because unique_ptr needs Impl complete to delete it.
GameWindow::~GameWindow() = default;

bool GameWindow::open(std::string& error) {
    error = "the window is not available in this build; run with --headless";
    return false;
}

void GameWindow::run() {}

}  // namespace bf
