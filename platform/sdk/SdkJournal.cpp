/*
 * Turns calls and events into entries that are stamped from the current engine, logged as one line
 * and appended to one in-memory list. Both public recorders funnel into add, so stamping and
 * logging happen in one place, and count, last and toJson read that same list.
 */
#include "platform/sdk/SdkJournal.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {

namespace {
// Strings are taken out unquoted, so "unit" logs as unit; other values print as JSON, e.g. false
// or 3.
std::string text(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
}  // namespace

void SdkJournal::call(const std::string& name, nlohmann::json args, nlohmann::json result) {
    add("call", name, std::move(args), std::move(result));
}

void SdkJournal::event(const std::string& name, nlohmann::json args) {
    add("event", name, std::move(args), nullptr);
}

void SdkJournal::add(std::string kind, const std::string& name, nlohmann::json args, nlohmann::json result) {
    SdkJournalEntry e;
    if (const Engine* engine = Engine::current()) {
        e.frame = engine->frameCount();
        e.gameTime = engine->time();
        e.realTime = engine->realTime();
    }
    e.kind = std::move(kind);
    e.name = name;
    // describe walks args as a list, so a lone value is wrapped: "unit" becomes ["unit"]. An array
    // is taken as the argument list itself.
    e.args = args.is_array() ? std::move(args) : nlohmann::json::array({std::move(args)});
    e.result = std::move(result);
    // Has to come before the push_back, which moves the entry's contents away.
    Log::info("[" + prefix_ + "] " + describe(e));
    entries_.push_back(std::move(e));
}

size_t SdkJournal::count(const std::string& kind, const std::string& name) const {
    size_t n = 0;
    for (const auto& e : entries_)
        if (e.kind == kind && e.name == name) ++n;
    return n;
}

// Searches from the newest entry back. The pointer refers into the vector, so a later record or
// clear() can invalidate it.
const SdkJournalEntry* SdkJournal::last(const std::string& kind, const std::string& name) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->kind == kind && it->name == name) return &*it;
    return nullptr;
}

nlohmann::json SdkJournal::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : entries_) {
        nlohmann::json j;
        j["frame"] = e.frame;
        j["time"] = e.gameTime;
        j["realTime"] = e.realTime;
        j["kind"] = e.kind;
        j["name"] = e.name;
        j["args"] = e.args;
        // An entry without a result gets no "result" key, rather than a null one.
        if (!e.result.is_null()) j["result"] = e.result;
        out.push_back(std::move(j));
    }
    return out;
}

std::string SdkJournal::describe(const SdkJournalEntry& e) {
    std::string s = e.kind == "event" ? "event " + e.name + "(" : e.name + "(";
    for (size_t i = 0; i < e.args.size(); ++i) {
        if (i) s += ", ";
        s += text(e.args[i]);
    }
    s += ")";
    if (!e.result.is_null()) s += " -> " + text(e.result);
    return s;
}

}  // namespace bf
