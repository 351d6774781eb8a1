#pragma once
#include <string>
#include <vector>

namespace bf {

/// Timed input for scripted play: axis values, button presses and holds, UI presses and sliders.
class InputScript {
public:
    /// One timed entry.
    struct Event {
        enum class Kind { Axis, Press, Hold, UiPress, Slider, Key };
        Kind kind = Kind::Axis;
        /// When it happens: seconds of real run time since the start (or a frame number).
        double time = 0.0;
        long long frame = -1;
        /// Axis, button, key, or the UI object's path.
        std::string target;
        float value = 0.0f;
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
