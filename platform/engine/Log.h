#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bf {

class Object;

/// Severity of a log message.
enum class LogLevel { Info, Warning, Error };

/// One message as it was logged.
struct LogEntry {
    int64_t frame = 0;
    double gameTime = 0.0;
    LogLevel level = LogLevel::Info;
    std::string text;
    /// Path of the scene object the message is about ("Course/Spikes/Spike (3)"), or empty.
    std::string context;
};

/// The game's debug log: stderr, optionally a file, and an in-memory record for tests and dumps.
/// A message may name a context object (a scene object, or a component standing for its object);
/// the line then ends with " (context: PATH)" after the game's text, which stays exactly as given.
/// A null context adds nothing.
class Log {
public:
    static void info(std::string_view text, const Object* context = nullptr);
    static void warning(std::string_view text, const Object* context = nullptr);
    static void error(std::string_view text, const Object* context = nullptr);
    static void write(LogLevel level, std::string_view text, const Object* context = nullptr);

    /// Logs text once for the given owner and feature key (a missing reference, say).
    static void once(const void* owner, std::string_view feature, LogLevel level, std::string_view text,
                     const Object* context = nullptr);
    /// Forgets the once-keys of an owner, so a new object at the same address logs again.
    static void forgetOwner(const void* owner);

    /// Opens a log file receiving one line per message: frame, game time, level, text.
    static bool openFile(const std::string& path);
    static void closeFile();
    /// Whether messages are echoed to stderr (on by default).
    static void setEcho(bool echo);
    /// Minimum level echoed to stderr (the file and the record take every level).
    static void setEchoLevel(LogLevel level);
    /// Supplies the frame number and game time stamped on each message.
    static void setClock(std::function<int64_t()> frame, std::function<double()> gameTime);

    /// Every message logged since the last clear.
    static const std::vector<LogEntry>& entries();
    static void clearEntries();
    /// Whether some recorded message contains the text.
    static bool contains(std::string_view text);
    static const char* levelName(LogLevel level);
};

}  // namespace bf
