#pragma once
#include <string>
#include <vector>

namespace bf {

/// Timed input for scripted play: axis values, button presses and holds, UI presses and sliders,
/// and the device around the game: presses on an ad or dialog over the screen, the game going to
/// the background and back, and the network going away and coming back.
class InputScript {
public:
    /// One timed entry.
    struct Event {
        enum class Kind { Axis, Press, Hold, UiPress, Slider, Key, Overlay, Background, Network };
        Kind kind = Kind::Axis;
        /// When it happens: seconds of real run time since the start (or a frame number).
        double time = 0.0;
        long long frame = -1;
        /// Axis, button, key, the UI object's path, the overlay button ("close", "click",
        /// "accept", "decline", "dismiss"), "online" or "offline".
        std::string target;
        /// Background: 1 going, 0 coming back.
        float value = 0.0f;
        /// Hold: its length. Background coming back: hours the local clock moved on meanwhile.
        double duration = 0.0;
    };

    /// Parses a script file; false with a message naming the entry on a bad file.
    bool load(const std::string& path, std::string& error);
    /// Parses script text (the same format).
    bool parse(const std::string& text, const std::string& name, std::string& error);

    const std::vector<Event>& events() const { return events_; }

    /// Names a script may use: the virtual axes, the virtual buttons, and keyboard keys.
    static bool knownAxis(const std::string& name);
    static bool knownButton(const std::string& name);
    static bool knownKey(const std::string& name);
    bool empty() const { return events_.empty(); }

private:
    std::vector<Event> events_;
};

}  // namespace bf
