/*
 * Records analytics events in memory and, once a data folder is set, as JSON lines in a file. The
 * public overloads all lead to the vector form of logEvent, which stamps the event with the
 * engine's frame and times, logs it, passes it to append and then stores it. append opens the file
 * on first use, so setDataDir must come before the events that should reach disk. File trouble
 * costs at most one warning, and events stay in memory regardless.
 */
#include "platform/sdk/AnalyticsSdk.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {

nlohmann::ordered_json AnalyticsEvent::toJson() const {
    nlohmann::ordered_json j;
    j["time"] = gameTime;
    j["realTime"] = realTime;
    j["frame"] = frame;
    j["name"] = name;
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // A parameter name given twice ends up once in the JSON with its later value, while params
    // itself keeps both.
    for (const auto& param : params)
        std::visit([&](const auto& v) { p[param.name] = v; }, param.value);
    j["params"] = std::move(p);
    return j;
}

void AnalyticsSdk::warnOnce(const std::string& text) {
    if (warned_) return;
    warned_ = true;
    Log::warning(text);
}

// Closing the old stream makes the next append open the new path. The path is set even when the
// folder could not be created, so append still tries it.
void AnalyticsSdk::setDataDir(const std::string& dir) {
    if (file_.is_open()) file_.close();
    path_.clear();
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    path_ = (std::filesystem::path(dir) / kFileName).string();
    if (ec) warnOnce("Analytics: cannot create the data folder \"" + dir + "\": " + ec.message() +
                     "; events are kept in memory only");
}

void AnalyticsSdk::logEvent(const std::string& name) { logEvent(name, std::vector<AnalyticsParameter>{}); }

void AnalyticsSdk::logEvent(const std::string& name, const std::string& param, const std::string& value) {
    logEvent(name, {AnalyticsParameter(param, value)});
}

void AnalyticsSdk::logEvent(const std::string& name, const std::string& param, double value) {
    logEvent(name, {AnalyticsParameter(param, value)});
}

void AnalyticsSdk::logEvent(const std::string& name, const std::string& param, int64_t value) {
    logEvent(name, {AnalyticsParameter(param, value)});
}

void AnalyticsSdk::logAdImpression(const std::string& adPlatform, const std::string& adSource,
                                   const std::string& adUnitName, const std::string& adFormat, double value,
                                   const std::string& currency) {
    logEvent(kEventAdImpression, {{kParamAdPlatform, adPlatform},
                                  {kParamAdSource, adSource},
                                  {kParamAdUnitName, adUnitName},
                                  {kParamAdFormat, adFormat},
                                  {kParamValue, value},
                                  {kParamCurrency, currency}});
}

void AnalyticsSdk::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) {
    AnalyticsEvent e;
    // Without a current engine the frame and both times stay 0.
    if (const Engine* engine = Engine::current()) {
        e.frame = engine->frameCount();
        e.gameTime = engine->time();
        e.realTime = engine->realTime();
    }
    e.name = name;
    e.params = params;
    Log::info("[analytics] logEvent(" + name + (params.empty() ? "" : ", " + e.toJson()["params"].dump()) + ")");
    // Must run before the push_back, which moves the event's contents away.
    append(e);
    events_.push_back(std::move(e));
}

void AnalyticsSdk::append(const AnalyticsEvent& e) {
    if (path_.empty()) return;
    if (!file_.is_open()) {
        file_.clear();
        // Append mode keeps the lines of earlier runs. After a failure path_ stays set, so the
        // next event tries to open the file again.
        file_.open(path_, std::ios::out | std::ios::app);
        if (!file_) {
            file_.close();
            warnOnce("Analytics: cannot write \"" + path_ + "\"; events are kept in memory only");
            return;
        }
    }
    file_ << e.toJson().dump() << '\n';
    // Flushing per event makes a write error show in the check below instead of at some later
    // event.
    file_.flush();
    if (!file_) {
        file_.close();
        warnOnce("Analytics: writing \"" + path_ + "\" failed; events are kept in memory only");
    }
}

nlohmann::json AnalyticsSdk::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    // Converting to plain json sorts the keys by name, so the parameter order survives in the file
    // but not here.
    for (const auto& e : events_) out.push_back(nlohmann::json(e.toJson()));
    return out;
}

}  // namespace bf
