#pragma once
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bf {

/// One recorded call into an SDK stand-in, or one event it raised.
struct SdkJournalEntry {
    /// Engine frame, game time and real time when it happened (0 without an engine).
    int64_t frame = 0;
    double gameTime = 0.0;
    double realTime = 0.0;
    /// "call" or "event".
    std::string kind;
    /// The operation or event name, e.g. "isInterstitialReady" or "interstitialLoaded".
    std::string name;
    /// The arguments, in order (a JSON array).
    nlohmann::json args = nlohmann::json::array();
    /// A call's answer or outcome (null when it has none).
    nlohmann::json result;
};

/// The record of one SDK stand-in: every call and every event, stamped with the engine's frame,
/// game time and real time, each also written to the log as e.g.
/// "[ads] isInterstitialReady(unit) -> false". It feeds the harness's state dump.
class SdkJournal {
public:
    /// prefix is the log tag without brackets ("ads", "analytics", ...).
    explicit SdkJournal(std::string prefix) : prefix_(std::move(prefix)) {}

    /// Records a call with its arguments and, when it has one, its result.
    void call(const std::string& name, nlohmann::json args = nlohmann::json::array(),
              nlohmann::json result = nullptr);
    /// Records an event being raised.
    void event(const std::string& name, nlohmann::json args = nlohmann::json::array());

    /// Everything recorded, oldest first.
    const std::vector<SdkJournalEntry>& entries() const { return entries_; }
    /// How many entries have that kind ("call", "event") and name.
    size_t count(const std::string& kind, const std::string& name) const;
    /// The last entry of that kind and name, or nullptr.
    const SdkJournalEntry* last(const std::string& kind, const std::string& name) const;
    /// The entries as a JSON array of objects (frame, time, realTime, kind, name, args, result).
    nlohmann::json toJson() const;
    /// The log text of an entry without the prefix: "name(a, b) -> result" or "event name(a, b)".
    static std::string describe(const SdkJournalEntry& e);
    /// The log tag.
    const std::string& prefix() const { return prefix_; }
    /// Forgets everything (tests).
    void clear() { entries_.clear(); }

private:
    void add(std::string kind, const std::string& name, nlohmann::json args, nlohmann::json result);

    std::string prefix_;
    std::vector<SdkJournalEntry> entries_;
};

}  // namespace bf
