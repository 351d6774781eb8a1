#pragma once
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace bf {

/// One parameter of an analytics event: a name and a text or number value.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double, int64_t> value;

    /// A text, real or whole-number parameter.
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(int64_t(v)) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
};

/// One event as the analytics stand-in recorded it.
struct AnalyticsEvent {
    int64_t frame = 0;
    double gameTime = 0.0;
    double realTime = 0.0;
    std::string name;
    std::vector<AnalyticsParameter> params;

    /// {"time", "realTime", "frame", "name", "params": {...}} with the parameters in their order.
    nlohmann::ordered_json toJson() const;
};

/// Stand-in for the analytics SDK: records events with their parameters, in memory (for the
/// state dump) and as one JSON object per line appended to analytics.jsonl in the data folder.
/// It records whatever it is given: dropping events while offline is the caller's decision.
/// A file that cannot be written logs one warning and never stops the game.
class AnalyticsSdk {
public:
    /// The file the events are appended to, inside the data folder.
    static constexpr const char* kFileName = "analytics.jsonl";
    /// The predefined ad-impression event and its parameters.
    static constexpr const char* kEventAdImpression = "ad_impression";
    static constexpr const char* kParamAdPlatform = "ad_platform";
    static constexpr const char* kParamAdSource = "ad_source";
    static constexpr const char* kParamAdUnitName = "ad_unit_name";
    static constexpr const char* kParamAdFormat = "ad_format";
    static constexpr const char* kParamValue = "value";
    static constexpr const char* kParamCurrency = "currency";

    /// Memory only until setDataDir.
    AnalyticsSdk() = default;
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    /// The data folder (created when missing); events are appended to kFileName inside it. Empty:
    /// memory only.
    void setDataDir(const std::string& dir);
    /// The file events go to, empty when none.
    const std::string& filePath() const { return path_; }

    /// Logs an event without parameters.
    void logEvent(const std::string& name);
    /// Logs an event with parameters, kept in the given order.
    void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& params);
    /// Logs an event with one parameter.
    void logEvent(const std::string& name, const std::string& param, const std::string& value);
    void logEvent(const std::string& name, const std::string& param, double value);
    void logEvent(const std::string& name, const std::string& param, int64_t value);
    /// Logs the predefined ad-impression event with its six parameters, in this order.
    void logAdImpression(const std::string& adPlatform, const std::string& adSource, const std::string& adUnitName,
                         const std::string& adFormat, double value, const std::string& currency);

    /// Every event logged in this run, oldest first.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    /// The events as a JSON array (the state dump's "analytics").
    nlohmann::json toJson() const;
    /// Whether writing to the file failed (a warning was logged).
    bool writeFailed() const { return warned_; }
    /// Nothing is pending in analytics; present so the SDK system treats every stand-in alike.
    void update(double /*realTime*/) {}

private:
    void append(const AnalyticsEvent& e);
    void warnOnce(const std::string& text);

    std::vector<AnalyticsEvent> events_;
    std::string path_;
    std::ofstream file_;
    bool warned_ = false;
};

}  // namespace bf
