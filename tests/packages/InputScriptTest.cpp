// The input script format: which files are accepted, what each entry becomes, and the message a
// bad file gives; then a script played through the input service.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"

namespace bf::test {
namespace {

using Kind = InputScript::Event::Kind;

// Each row is checked for its entry count and, if it has entries, for the kind and target of the
// first one. The longer script after the table checks the full order and the stored frame, time
// and value.
TEST(InputScriptFormat, GoodScriptsParseIntoOrderedEntries) {
    struct Good {
        const char* text;
        size_t count;
        Kind firstKind;
        std::string firstTarget;
    };
    // The list may stand bare or under "events", an empty list is a valid script, and an extra
    // field such as "comment" is accepted.
    const Good cases[] = {
        {R"([])", 0, Kind::Axis, ""},
        {R"({"events": []})", 0, Kind::Axis, ""},
        {R"([{"t": 0.5, "axis": "Horizontal", "value": 1}])", 1, Kind::Axis, "Horizontal"},
        {R"([{"frame": 3, "press": "Jump"}])", 1, Kind::Press, "Jump"},
        {R"([{"t": 1, "hold": "Jump", "duration": 0.25, "comment": "long jump"}])", 1, Kind::Hold, "Jump"},
        {R"([{"t": 0, "key": "Escape"}])", 1, Kind::Key, "Escape"},
        {R"({"events": [{"t": 2, "ui": "Canvas/Play"}]})", 1, Kind::UiPress, "Canvas/Play"},
        {R"([{"t": 2, "slider": "Canvas/Volume", "value": 0.25}])", 1, Kind::Slider, "Canvas/Volume"},
        // Frame entries come before time entries; equal moments keep the file's order.
        {R"([{"t": 0, "key": "B"}, {"frame": 9, "key": "F9"}, {"frame": 2, "key": "F2"}, {"t": 0, "key": "C"}])",
         4, Kind::Key, "F2"},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript s;
        std::string error;
        ASSERT_TRUE(s.parse(c.text, "good.json", error)) << error;
        ASSERT_EQ(s.events().size(), c.count);
        // An empty script has no events()[0] to read, so the kind and target in those rows are
        // placeholders.
        if (c.count == 0) continue;
        EXPECT_EQ(s.events()[0].kind, c.firstKind);
        EXPECT_EQ(s.events()[0].target, c.firstTarget);
    }

    InputScript s;
    std::string error;
    // Written as B, F9, F2, C, Vertical. The frame entries go first by number, 2 before 9, then
    // the timed ones: B and C tie at 0 and keep their order, Vertical follows at 1.5.
    ASSERT_TRUE(s.parse(R"([{"t": 0, "key": "B"}, {"frame": 9, "key": "F9"}, {"frame": 2, "key": "F2"},
                            {"t": 0, "key": "C"}, {"t": 1.5, "axis": "Vertical", "value": -3}])", "order.json", error));
    std::string order;
    for (const auto& e : s.events()) order += e.target + " ";
    EXPECT_EQ(order, "F2 F9 B C Vertical ");
    EXPECT_EQ(s.events()[0].frame, 2);
    EXPECT_DOUBLE_EQ(s.events()[4].time, 1.5);
    EXPECT_FLOAT_EQ(s.events()[4].value, -1.0f);  // axis values are clamped
}

TEST(InputScriptFormat, BadScriptsNameTheEntryAndTheFault) {
    struct Bad {
        const char* text;
        const char* message;
    };
    // Messages name the entry by its zero-based index: in the row with two presses the second one,
    // with t at -1, is reported as events[1]. Case matters in names, so "horizontal" and "jump"
    // are refused where "Horizontal" and "Jump" pass.
    const Bad cases[] = {
        {R"([{"t": 1, "press": "Jump"})", "bad.json: malformed JSON"},
        {R"({"entries": []})", "bad.json: expected {\"events\": [...]}"},
        {R"("Jump")", "bad.json: expected an array of events"},
        {R"([3])", "bad.json: events[0]: an event must be an object"},
        {R"([{"press": "Jump"}])", "bad.json: events[0]: needs \"t\" (seconds) or \"frame\""},
        {R"([{"t": 0, "press": "Jump"}, {"t": -1, "press": "Jump"}])", "events[1]: t must be a non-negative"},
        {R"([{"frame": 1.5, "press": "Jump"}])", "events[0]: frame must be a non-negative integer"},
        {R"([{"frame": -2, "press": "Jump"}])", "events[0]: frame must be a non-negative integer"},
        {R"([{"t": 0, "axis": "Horizontal"}])", "events[0]: an axis entry needs a numeric \"value\""},
        {R"([{"t": 0, "axis": "Horizontal", "value": "left"}])", "an axis entry needs a numeric \"value\""},
        {R"([{"t": 0, "hold": "Jump"}])", "events[0]: a hold needs a positive \"duration\""},
        {R"([{"t": 0, "hold": "Jump", "duration": 0}])", "a hold needs a positive \"duration\""},
        {R"([{"t": 0, "slider": "Canvas/Volume"}])", "a slider entry needs a numeric \"value\""},
        {R"([{"t": 0, "jump": true}])", "events[0]: needs one of \"axis\", \"press\", \"hold\", \"key\", \"ui\", \"slider\""},
        {R"([{"t": 0, "press": ""}])", "events[0]: the target name must be a non-empty string"},
        {R"([{"t": 0, "ui": 7}])", "events[0]: the target name must be a non-empty string"},
        // Names the game does not have would silently do nothing.
        {R"([{"t": 0, "axis": "Sideways", "value": 1}])", "events[0]: unknown axis \"Sideways\""},
        {R"([{"t": 0, "axis": "horizontal", "value": 1}])", "unknown axis \"horizontal\""},
        {R"([{"t": 0, "press": "Fire"}])", "events[0]: unknown button \"Fire\""},
        {R"([{"t": 0, "hold": "jump", "duration": 1}])", "unknown button \"jump\""},
        {R"([{"t": 0, "key": "F13"}])", "events[0]: unknown key \"F13\""},
        {R"([{"t": 0, "key": "Esc"}])", "unknown key \"Esc\""},
        {R"([{"t": 0, "key": "a"}])", "unknown key \"a\""},
        // A number beyond a double and deep nesting are bad files, not crashes.
        {R"([{"t": 1e999, "press": "Jump"}])", "bad.json: number out of range at line 1, column 8: 1e999"},
        {R"([{"t": 0, "axis": "Vertical", "value": -1e999}])", "number out of range"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript s;
        std::string error;
        EXPECT_FALSE(s.parse(c.text, "bad.json", error));
        // A row may hold just a part of the message, so it is searched for, not compared whole.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    {
        InputScript s;
        std::string error;
        // The brackets balance, so the nesting depth is what gets this text refused. The expected
        // text stops before the limit, which leaves that number free to change.
        EXPECT_FALSE(s.parse(std::string(5000, '[') + std::string(5000, ']'), "deep.json", error));
        EXPECT_NE(error.find("deep.json: nested deeper than"), std::string::npos) << error;
    }
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.load("/nonexistent/walk.json", error));
    EXPECT_EQ(error, "/nonexistent/walk.json: file not found or unreadable");
}

// Plays one script for 20 frames and writes down the jump button as one character per frame: D
// when it goes down, H while held, a dot otherwise. The axis is sampled around the frames where it
// changes.
TEST(InputScriptPlay, EntriesArriveWhenDueThroughTheInputService) {
    Engine engine;
    auto* input = engine.addSystem(std::make_unique<InputSystem>());
    engine.loadEmptyScene();
    InputScript s;
    std::string error;
    ASSERT_TRUE(s.parse(R"([{"frame": 2, "press": "Jump"},
                            {"t": 0.1, "axis": "Horizontal", "value": 0.5},
                            {"t": 0.2, "hold": "Jump", "duration": 0.1},
                            {"t": 0.5, "axis": "Horizontal", "value": 0}])", "play.json", error)) << error;
    input->setScript(s);
    std::string seen;
    for (int i = 0; i < 20; ++i) {
        // Three frames have run, so the script is at 3 / 32 = 0.09375 s, just short of the 0.1 s
        // at which the axis entry is due.
        if (engine.frameCount() == 3) {
            EXPECT_FLOAT_EQ(input->axisRaw("Horizontal"), 0.0f);
        }
        engine.runFrame(1.0f / 32.0f);  // exact in binary: frame k is at k / 32 s
        // buttonDown is asked first, so the starting frame of a press reads D even if button is
        // true as well. Character i belongs to frame i + 1. The hold covers frames 7 to 10; at
        // frame 11, 0.125 s have passed since its start, which is over its 0.1 s.
        seen += input->buttonDown("Jump") ? 'D' : (input->button("Jump") ? 'H' : '.');
        // Frame 15 is at 0.46875 s, the last one before the entry at 0.5 s sets the axis back to
        // 0.
        if (engine.frameCount() == 15) {
            EXPECT_FLOAT_EQ(input->axisRaw("Horizontal"), 0.5f);
        }
    }
    // Frame 2 presses; the hold starts at the first frame at or after 0.2 s (frame 7, 0.21875 s)
    // and lasts while less than 0.1 s has passed; the axis is back to 0 at 0.5 s (frame 16).
    EXPECT_EQ(seen.substr(0, 16), ".D....DHHH......") << seen;
    EXPECT_FLOAT_EQ(input->axisRaw("Horizontal"), 0.0f);
}

}  // namespace
}  // namespace bf::test
