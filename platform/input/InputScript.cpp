#include "platform/input/InputScript.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bf {

bool InputScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": file not found or unreadable";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

bool InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
    using nlohmann::json;
    events_.clear();
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = name + ": malformed JSON";
        return false;
    }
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
        std::string where = name + ": events[" + std::to_string(i) + "]: ";
        if (!e.is_object()) {
            error = where + "an event must be an object";
            return false;
        }
        Event ev;
        if (e.contains("frame")) {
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
        auto str = [&](const char* key) { return e[key].is_string() ? e[key].get<std::string>() : std::string(); };
        if (e.contains("axis")) {
            ev.kind = Event::Kind::Axis;
            ev.target = str("axis");
            if (!e.contains("value") || !e["value"].is_number()) {
                error = where + "an axis entry needs a numeric \"value\"";
                return false;
            }
            ev.value = std::clamp(e["value"].get<float>(), -1.0f, 1.0f);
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
            if (!e.contains("value") || !e["value"].is_number()) {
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
            events_.push_back(ev);
            ev.time += e["background"].get<double>();
            ev.value = 0.0f;
            ev.duration = hours;
        } else {
            error = where + "needs one of \"axis\", \"press\", \"hold\", \"key\", \"ui\", \"slider\", \"overlay\", "
                            "\"background\", \"network\"";
            return false;
        }
        if (ev.target.empty()) {
            error = where + "the target name must be a non-empty string";
            return false;
        }
        events_.push_back(ev);
    }
    // Frame entries first by frame, time entries by time; stable so equal moments keep file order.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
        if ((a.frame >= 0) != (b.frame >= 0)) return a.frame >= 0;
        if (a.frame >= 0) return a.frame < b.frame;
        return a.time < b.time;
    });
    return true;
}

}  // namespace bf
