#pragma once
#include <string>

namespace bf {

/// The game's route to the live UI service.
struct Ui {
    /// Presses the button at an object path as a player would (listeners run at once); false with
    /// a reason when there is no UI service, no such button, or it cannot be pressed now.
    static bool PressButton(const std::string& path, std::string* why = nullptr);
};

}  // namespace bf
