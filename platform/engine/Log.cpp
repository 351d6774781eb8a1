/*
 * Keeps a log in memory and copies messages to stderr and to a file when one is open. Every
 * message ends up in write(), which stamps it with the clock callbacks, resolves the context
 * object to a path and then serves each destination. once() sits in front of it and drops repeats
 * by owner and feature. All of this shares one process-wide state without locking, so calls must
 * not overlap between threads.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <set>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/FixedPoint.h"

namespace bf {

namespace {
struct LogState {
    std::vector<LogEntry> entries;
    std::set<std::pair<const void*, std::string>> onceKeys;
    std::FILE* file = nullptr;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
    std::function<int64_t()> frame;
    std::function<double()> gameTime;
    size_t maxEntries = 200000;
};
// Built on first use, so logging also works from static initializers in other source files.
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

namespace {
std::string contextPath(const Object* context) {
    if (!context) return {};
    if (auto* go = dynamic_cast<const GameObject*>(context)) return go->path();
    // A component stands for its object; one not attached to an object yields an empty path.
    if (auto* c = dynamic_cast<const Component*>(context))
        if (c->gameObject()) return c->gameObject()->path();
    return {};
}
}  // namespace

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::info(std::string_view text, const Object* context) { write(LogLevel::Info, text, context); }
void Log::warning(std::string_view text, const Object* context) { write(LogLevel::Warning, text, context); }
void Log::error(std::string_view text, const Object* context) { write(LogLevel::Error, text, context); }

void Log::write(LogLevel level, std::string_view text, const Object* context) {
    auto& s = state();
    LogEntry e;
    // Without a clock, messages are stamped with frame 0 and time 0.
    e.frame = s.frame ? s.frame() : 0;
    e.gameTime = s.gameTime ? s.gameTime() : 0.0;
    e.level = level;
    e.text = std::string(text);
    e.context = contextPath(context);
    const std::string suffix = e.context.empty() ? std::string() : " (context: " + e.context + ")";
    if (s.echo && level >= s.echoLevel) {
        std::fprintf(stderr, "[%s] %s%s\n", levelName(level), e.text.c_str(), suffix.c_str());
    }
    if (s.file) {
        // A line reads like "12 0.5000 warning Text (context: A/B)".
        std::fprintf(s.file, "%lld %s %s %s%s\n", static_cast<long long>(e.frame), fixedPoint(e.gameTime, 4).c_str(),
                     levelName(level), e.text.c_str(), suffix.c_str());
        // Flushed per message, so lines already logged survive a crash.
        std::fflush(s.file);
    }
    // At 200000 entries the oldest 100000 go in one step, which spares shifting the whole vector
    // on each later message.
    if (s.entries.size() >= s.maxEntries) s.entries.erase(s.entries.begin(), s.entries.begin() + s.maxEntries / 2);
    s.entries.push_back(std::move(e));
}

void Log::once(const void* owner, std::string_view feature, LogLevel level, std::string_view text,
               const Object* context) {
    auto& s = state();
    // emplace reports false for a key already present. The text isn't part of the key, so a
    // different text under the same owner and feature is also dropped.
    if (s.onceKeys.emplace(owner, std::string(feature)).second) write(level, text, context);
}

void Log::forgetOwner(const void* owner) {
    auto& keys = state().onceKeys;
    // Keys sort by owner, then feature, and the empty string sorts first, so lower_bound lands on
    // the owner's first key. erase returns the next one, which is why the loop has no increment.
    for (auto it = keys.lower_bound({owner, std::string()}); it != keys.end() && it->first == owner;) {
        it = keys.erase(it);
    }
}

bool Log::openFile(const std::string& path) {
    // Closes the earlier file before its handle is overwritten. If opening then fails, the file
    // stays null and write() goes on without it.
    closeFile();
    state().file = std::fopen(path.c_str(), "w");
    return state().file != nullptr;
}

void Log::closeFile() {
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
}

void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setEchoLevel(LogLevel level) { state().echoLevel = level; }

void Log::setClock(std::function<int64_t()> frame, std::function<double()> gameTime) {
    // These run on every later message, so whatever they capture must stay alive until they are
    // replaced.
    state().frame = std::move(frame);
    state().gameTime = std::move(gameTime);
}

// Refers to the live vector: a later message may reallocate or trim it, so don't keep iterators or
// entry pointers across logging.
const std::vector<LogEntry>& Log::entries() { return state().entries; }
void Log::clearEntries() { state().entries.clear(); }

// Looks at message text alone, not at context paths, and can't find entries already trimmed or
// cleared.
bool Log::contains(std::string_view text) {
    for (const auto& e : state().entries)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace bf
