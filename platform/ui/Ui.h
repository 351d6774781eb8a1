#pragma once
#include <string>
#include <vector>

namespace bf {

/// The game's route to the live UI service.
struct Ui {
    /// Presses the button at an object path as a player would (listeners run at once); false with
    /// a reason when there is no UI service, no such button, or it cannot be pressed now.
    static bool PressButton(const std::string& path, std::string* why = nullptr);
    /// What would overlap, be clipped or leave the screen if the UI were laid out for a window of
    /// that size (nothing without a UI service).
    static std::vector<std::string> LayoutProblems(int width, int height);
};

}  // namespace bf
