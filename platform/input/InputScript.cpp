/*
 * Turns JSON text into a sorted list of timed input events. load reads a file and passes its text
 * to parse, which accepts either a bare array or an object with an "events" array. Each entry is
 * checked for its moment, its kind and its target name, and the first bad one stops parsing with a
 * message that gives its index. The knownAxis, knownButton and knownKey checks used there are also
 * open to other callers.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/JsonFile.h"

namespace bf {

namespace {

const char* const kAxes[] = {"Horizontal", "Vertical"};
const char* const kButtons[] = {"Jump"};
const char* const kNamedKeys[] = {"Space", "Enter", "Escape", "Tab", "Backspace", "Up", "Down", "Left", "Right"};

// The array length is deduced from the argument, so a name added to a table is picked up without a
// count to update. Matching is exact and case-sensitive.
template <size_t N>
bool listed(const char* const (&names)[N], const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

template <size_t N>
std::string quotedList(const char* const (&names)[N]) {
    std::string out;
    // The separator is added only once something is in the string, giving "Horizontal", "Vertical"
    // with quotes and no trailing comma.
    for (const char* n : names) out += (out.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    return out;
}

}  // namespace

bool InputScript::knownAxis(const std::string& name) { return listed(kAxes, name); }
bool InputScript::knownButton(const std::string& name) { return listed(kButtons, name); }

bool InputScript::knownKey(const std::string& name) {
    // Single characters are settled here, so "F" is the letter key and never reaches the function
    // key test. Lower-case letters are refused.
    if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
    // Two or three characters starting with F must be a function key. "F12" gives n = 1, then 1 *
    // 10 + 2 = 12 and passes; "F13" fails the range and "F01" fails the leading zero test.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return false;
            n = n * 10 + (name[i] - '0');
        }
        return name[1] != '0' && n >= 1 && n <= 12;
    }
    return listed(kNamedKeys, name);
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": file not found or unreadable";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The path doubles as the name that prefixes parse errors.
    return parse(ss.str(), path, error);
}

bool InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
    using nlohmann::json;
    // Clearing first makes a second parse replace the earlier events instead of adding to them.
    events_.clear();
    json doc;
    if (!parseJsonText(text, name, doc, error)) return false;
    // Points into doc to avoid copying the array, so doc has to stay alive and unchanged through
    // the loop.
    const json* list = &doc;
    if (doc.is_object()) {
        if (!doc.contains("events") || !doc["events"].is_array()) {
            error = name + ": expected {\"events\": [...]}";
            return false;
        }
        list = &doc["events"];
    }
    if (!list->is_array()) {
        error = name + ": expected an array of events";
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const json& e = (*list)[i];
        // The index counts from zero, so the third entry of play.json is reported as "play.json:
        // events[2]: ".
        std::string where = name + ": events[" + std::to_string(i) + "]: ";
        if (!e.is_object()) {
            error = where + "an event must be an object";
            return false;
        }
        Event ev;
        // "frame" takes precedence when both moments are given. Whichever is not used keeps its
        // default, and a frame of -1 is what marks an entry as timed by seconds.
        if (e.contains("frame")) {
            // A number written as 3.0 is a float in the JSON library and is refused here.
            if (!e["frame"].is_number_integer() || e["frame"].get<long long>() < 0) {
                error = where + "frame must be a non-negative integer";
                return false;
            }
            ev.frame = e["frame"].get<long long>();
        } else if (e.contains("t")) {
            if (!e["t"].is_number() || e["t"].get<double>() < 0) {
                error = where + "t must be a non-negative number of seconds";
                return false;
            }
            ev.time = e["t"].get<double>();
        } else {
            error = where + "needs \"t\" (seconds) or \"frame\"";
            return false;
        }
        // Call this only for a key known to exist, because indexing a const object with a missing
        // key is undefined in this library. A value that is not a string becomes empty and is
        // caught by the shared target check further down.
        auto str = [&](const char* key) { return e[key].is_string() ? e[key].get<std::string>() : std::string(); };
        // The first matching key in this chain decides the kind, so an entry with both "axis" and
        // "press" is an axis entry and its "press" is ignored.
        if (e.contains("axis")) {
            ev.kind = Event::Kind::Axis;
            ev.target = str("axis");
            if (!e.contains("value") || !e["value"].is_number()) {
                error = where + "an axis entry needs a numeric \"value\"";
                return false;
            }
            // Out-of-range axis values are clamped and not refused: 2.5 is stored as 1.
            ev.value = static_cast<float>(std::clamp(e["value"].get<double>(), -1.0, 1.0));
        } else if (e.contains("press")) {
            ev.kind = Event::Kind::Press;
            ev.target = str("press");
        } else if (e.contains("hold")) {
            ev.kind = Event::Kind::Hold;
            ev.target = str("hold");
            if (!e.contains("duration") || !e["duration"].is_number() || e["duration"].get<double>() <= 0) {
                error = where + "a hold needs a positive \"duration\"";
                return false;
            }
            ev.duration = e["duration"].get<double>();
        } else if (e.contains("key")) {
            ev.kind = Event::Kind::Key;
            ev.target = str("key");
        } else if (e.contains("ui")) {
            ev.kind = Event::Kind::UiPress;
            ev.target = str("ui");
        } else if (e.contains("slider")) {
            ev.kind = Event::Kind::Slider;
            ev.target = str("slider");
            // The limit is tested on the double, before narrowing, because a larger number might
            // not fit in a float. The slider's own range is not known here, so nothing is clamped.
            if (!e.contains("value") || !e["value"].is_number() || std::fabs(e["value"].get<double>()) > 1e30) {
                error = where + "a slider entry needs a numeric \"value\"";
                return false;
            }
            ev.value = e["value"].get<float>();
        } else if (e.contains("overlay")) {
            ev.kind = Event::Kind::Overlay;
            ev.target = str("overlay");
            static const char* buttons[] = {"close", "click", "accept", "decline", "dismiss"};
            if (std::find(std::begin(buttons), std::end(buttons), ev.target) == std::end(buttons)) {
                error = where + "overlay must be \"close\", \"click\", \"accept\", \"decline\" or \"dismiss\"";
                return false;
            }
        } else if (e.contains("network")) {
            ev.kind = Event::Kind::Network;
            ev.target = str("network");
            if (ev.target != "online" && ev.target != "offline") {
                error = where + "network must be \"online\" or \"offline\"";
                return false;
            }
        } else if (e.contains("background")) {
            // Frame-timed entries are refused because the return moment is found by adding seconds
            // to the start time.
            if (ev.frame >= 0 || !e["background"].is_number() || e["background"].get<double>() <= 0) {
                error = where + "background needs \"t\" and a positive number of seconds away";
                return false;
            }
            double hours = 0.0;
            if (e.contains("clockHours")) {
                if (!e["clockHours"].is_number() || e["clockHours"].get<double>() < 0) {
                    error = where + "clockHours must be a non-negative number";
                    return false;
                }
                hours = e["clockHours"].get<double>();
            }
            ev.kind = Event::Kind::Background;
            ev.target = "background";
            ev.value = 1.0f;
            // One background entry becomes two events. With t 10, background 5 and clockHours 2,
            // this stores the departure at 10 with value 1; the same object is then changed to the
            // return at 15 with value 0 and duration 2, and stored at the end of the loop body.
            events_.push_back(ev);
            ev.time += e["background"].get<double>();
            ev.value = 0.0f;
            ev.duration = hours;
        } else {
            error = where + "needs one of \"axis\", \"press\", \"hold\", \"key\", \"ui\", \"slider\", \"overlay\", "
                            "\"background\", \"network\"";
            return false;
        }
        // Covers all kinds at once, including targets that were present but not strings. UI and
        // slider targets get no further name check here.
        if (ev.target.empty()) {
            error = where + "the target name must be a non-empty string";
            return false;
        }
        if (ev.kind == Event::Kind::Axis && !knownAxis(ev.target)) {
            error = where + "unknown axis \"" + ev.target + "\" (known: " + quotedList(kAxes) + ")";
            return false;
        }
        if ((ev.kind == Event::Kind::Press || ev.kind == Event::Kind::Hold) && !knownButton(ev.target)) {
            error = where + "unknown button \"" + ev.target + "\" (known: " + quotedList(kButtons) + ")";
            return false;
        }
        if (ev.kind == Event::Kind::Key && !knownKey(ev.target)) {
            error = where + "unknown key \"" + ev.target + "\" (known: A to Z, 0 to 9, F1 to F12, " +
                    quotedList(kNamedKeys) + ")";
            return false;
        }
        events_.push_back(ev);
    }
    // Frame entries first by frame, time entries by time; stable so equal moments keep file order.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
        // Makes the order consistent between the two groups; without it a frame entry would be
        // compared by its unused time of 0.
        if ((a.frame >= 0) != (b.frame >= 0)) return a.frame >= 0;
        if (a.frame >= 0) return a.frame < b.frame;
        return a.time < b.time;
    });
    return true;
}

}  // namespace bf
