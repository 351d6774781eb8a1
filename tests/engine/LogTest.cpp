/*
 * Checks that a log message carries the path of its context object, both in the entries kept in
 * memory and in the lines of the log file. Each case is written once, then entry i and line i are
 * compared with case i, so the three sequences have to stay in step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"
#include "tests/engine/EngineTestSupport.h"

namespace bf::test {

using LogContext = EngineFixture;

TEST_F(LogContext, AMessageNamesItsContextObjectByPathAndKeepsTheGameTextExact) {
    engine->loadEmptyScene();
    GameObject* course = engine->createObject("Course");
    GameObject* spike = engine->createObject("Spike (3)", course->transform());
    auto* behaviour = spike->addComponent<Recorder>();
    GameObject* going = engine->createObject("Going");
    engine->destroy(going);  // still there until the end of the frame

    auto file = std::filesystem::temp_directory_path() / "bf_log_context.txt";
    ASSERT_TRUE(Log::openFile(file.string()));
    Log::setEcho(false);
    // Entries left from earlier would shift the indexes that pair them with the cases.
    Log::clearEntries();
    struct Case {
        const char* what;
        LogLevel level;
        const Object* context;
        std::string wantContext;
    } cases[] = {
        {"an object", LogLevel::Error, spike, "Course/Spike (3)"},
        {"a component stands for its object", LogLevel::Warning, behaviour, "Course/Spike (3)"},
        {"a root object", LogLevel::Info, course, "Course"},
        {"no context", LogLevel::Error, nullptr, ""},
        {"an object destroyed this frame is still named", LogLevel::Error, going, "Going"},
    };
    for (const auto& c : cases) Log::write(c.level, "GameManagerParkour instance not found!", c.context);
    // The same owner and key twice yield one entry, which is why one more than the number of cases
    // is expected below.
    Log::once(behaviour, "missing", LogLevel::Error, "Coin Text not assigned!", behaviour);
    Log::once(behaviour, "missing", LogLevel::Error, "Coin Text not assigned!", behaviour);
    // Closed before reading, so that the lines have reached the file.
    Log::closeFile();
    Log::setEcho(true);

    const auto& entries = Log::entries();
    ASSERT_EQ(entries.size(), std::size(cases) + 1);
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), entries.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entries[i].text, "GameManagerParkour instance not found!");
        EXPECT_EQ(entries[i].context, c.wantContext);
        std::string want = std::string(Log::levelName(c.level)) + " GameManagerParkour instance not found!" +
                           (c.wantContext.empty() ? "" : " (context: " + c.wantContext + ")");
        // Compares only the end of the line, because other text may precede the level name. A line
        // shorter than the wanted text would make substr throw.
        EXPECT_EQ(lines[i].substr(lines[i].size() - want.size()), want) << lines[i];
        // The number before the first space is the frame count; it still matches because no frame
        // runs between writing and checking.
        EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), std::to_string(engine->frameCount()));
    }
    EXPECT_EQ(entries.back().context, "Course/Spike (3)") << "logged once, with its context";
    std::filesystem::remove(file);
}

}  // namespace bf::test
