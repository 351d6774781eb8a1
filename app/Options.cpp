/*
 * Turns the command line into an Options record, reading the arguments once from left to right.
 * Numbers and sizes go through strict helpers that accept a value only when the whole text parses.
 * The first fault fills in the error text and returns false, leaving in the record what earlier
 * arguments stored, so the record is meant for use only after true. Rules that involve two options
 * wait until the loop is over, when their order no longer matters.
 */
#include "app/Options.h"

#include "platform/sdk/AdSettings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/engine/JsonFile.h"
#include "platform/math/DateTime.h"

namespace bf {

namespace {
// from_chars takes no leading space or plus sign, and the pointer test refuses trailing text, so
// "12" passes while "", " 12", "+12" and "12x" fail. A number too large for the type is reported
// in ec. After "12x" the output already holds 12, so callers must go by the result and not by v.
bool toInt(const std::string& s, long long& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// For an unsigned type from_chars does not recognise a minus sign, so "-1" is refused instead of
// wrapping round to a huge number.
bool toUnsigned(const std::string& s, uint64_t& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A finite real number written out in full ("nan", "inf" and overflowing numbers are refused).
bool toReal(const std::string& s, double& v) {
    // With an empty string strtod converts nothing and leaves end at the start, which is also the
    // end of the text, so the test below would take it for a valid 0.
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(v);
}

// The longest run the harness takes: a week of game time.
constexpr double kMaxRunSeconds = 7 * 24 * 3600.0;
// The shortest fixed frame time: a tenth of a millisecond.
constexpr double kMinFrameTime = 1e-4;

// "WIDTHxHEIGHT", within what a window can be.
bool toSize(const std::string& v, int& width, int& height) {
    // The split is at the first 'x', so "1280x720x2" leaves "720x2" as the height, which toInt
    // refuses.
    size_t x = v.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 160 || h < 120 ||
        w > 8192 || h > 8192)
        return false;
    // The limits were tested on the wide type, so the casts lose nothing. The outputs are written
    // only here and keep their old values when the size is refused.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
}  // namespace

// The defaults and ranges in this text are written by hand, so a change to an option in
// parseOptions() has to be repeated here. The keys of --ads come from adSettingsHelp() instead.
std::string usageText() {
    return R"(Usage: brinkfall [options]

Starts the game in a window, or with --headless as the harness for tests, benchmarks and scripted play.

  --headless               no window and no sound device; fixed frame time
  --scene N                start in the scene with build index N (default: the lowest in the table)
  --scene-file PATH        start in any scene file
  --assets DIR             the assets folder (default: the game's own)
  --seed S                 seed of the run's random numbers (default 1)
  --dt SECONDS             fixed frame time (headless default 1/60)
  --frames N               stop after N frames
  --seconds T              stop after T seconds of real (frame) time
  --data-dir DIR           folder of stored progress and analytics (default $XDG_DATA_HOME/brinkfall)
  --offline | --online     force the network reachability either way (default: a real check)
  --now ISO-8601           the local clock starts at this date and time, e.g. 2026-12-23T10:00:00
  --set PATH:Component.field=VALUE
  --set Component.field=VALUE
                           override a setting on one object or on every instance, in every scene
                           the run loads (after loading, before creation moments); VALUE is JSON
                           (number, "string", true, false, null, [array]) or an object path
  --log-file FILE          one line per message: frame, game time, level, text
  --dump-state FILE        write the run's state as JSON at the end
  --input-script FILE      timed input (axes, buttons, UI presses, presses on an ad or dialog, the
                           game to the background and back, the network off and on); see the README
  --autoplay               the player is steered by the autopilot
  --screenshot FILE        write a PNG of the window at the end (or at --screenshot-at)
  --screenshot-at SECONDS  when to take the screenshot
  --hash-at F1,F2,...      after each listed frame, hash every object's transform (headless; in the dump)
  --ads KEY=VALUE,...      ad simulation settings, keys below
  --launch-address URL     the address the application was opened with
  --fullscreen             start in full screen (F11 toggles)
  --size WxH               window size (default 1280x720; headless: the size the UI is laid out for)
  --check-layout WxH,...   after every frame, check the screen layout at each size (headless; the
                           faults are logged as warnings once each and listed in the dump)
  --version                print the version and stop
  --help                   this text

Exit status: 0 after a clean run; 2 for a bad option, file or value, or a data folder already in use
by another copy of the game (nothing runs); 1 when a file asked for (--dump-state, --screenshot)
could not be written at the end.

Keys of --ads (the simulated ad, consent and attribution services):
)" + adSettingsHelp();
}

// Cuts the text at the first '=', so the value may contain more of them, then cuts the left side
// at its last ':', so an object path may contain colons. "World/Door:Mover.speed=2" gives the path
// World/Door, the component Mover, the field speed and the number 2. Without a colon the path
// stays empty, which stands for every instance. On failure, out may be partly filled.
bool parseOverride(const std::string& text, SettingOverride& out, std::string& error) {
    size_t eq = text.find('=');
    if (eq == std::string::npos) {
        error = "--set needs PATH:Component.field=VALUE or Component.field=VALUE, got \"" + text + "\"";
        return false;
    }
    std::string left = text.substr(0, eq);
    std::string value = text.substr(eq + 1);
    size_t colon = left.rfind(':');
    std::string target = colon == std::string::npos ? left : left.substr(colon + 1);
    out.objectPath = colon == std::string::npos ? std::string() : left.substr(0, colon);
    size_t dot = target.find('.');
    // Both names need at least one character, so "Mover", ".speed" and "Mover." are refused. Only
    // the first dot separates: "Mover.a.b" gives the field "a.b".
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
        error = "--set \"" + text + "\": expected Component.field before '='";
        return false;
    }
    out.component = target.substr(0, dot);
    out.field = target.substr(dot + 1);
    // Anything that is not JSON is taken as a string: an object path or a plain word. A value that is
    // JSON but out of range (1e999) or nested too deeply is refused rather than taken as a word.
    nlohmann::json j;
    std::string why;
    // The two refused cases are recognised by phrases in the message from parseJsonText(). If that
    // wording changes, such values would be taken as plain strings.
    if (parseJsonText(value, "--set " + left, j, why)) {
        out.value = std::move(j);
    } else if (why.find("number out of range") != std::string::npos || why.find("nested deeper") != std::string::npos) {
        error = why;
        return false;
    } else {
        out.value = nlohmann::json(value);
    }
    return true;
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    // Fetches the value after an option and moves i onto it, so the loop's own step goes on to the
    // next option. Whatever follows is taken as the value, even if it looks like an option: in
    // "--log-file --headless" the file name becomes "--headless".
    auto need = [&](int& i, const std::string& name, std::string& v) {
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        v = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string v;
        // This and the other plain switches only set a field and parsing goes on, so a bad option
        // after --help still makes the call fail. Of --offline and --online, the later one wins.
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--offline") o.online = false;
        else if (a == "--online") o.online = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--scene") {
            long long n;
            if (!need(i, a, v)) return false;
            // The upper limit also keeps the cast to int below within range. Whether a scene with
            // this index exists is not checked here.
            if (!toInt(v, n) || n < 0 || n > 1000) {
                error = "--scene: not a build index: \"" + v + "\"";
                return false;
            }
            o.scene = static_cast<int>(n);
        } else if (a == "--scene-file") {
            if (!need(i, a, o.sceneFile)) return false;
        } else if (a == "--assets") {
            if (!need(i, a, o.assetsDir)) return false;
        } else if (a == "--seed") {
            if (!need(i, a, v)) return false;
            if (!toUnsigned(v, o.seed)) {
                error = "--seed: not a non-negative integer: \"" + v + "\"";
                return false;
            }
            // Tells an explicit "--seed 1" apart from the default, which is also 1.
            o.seedGiven = true;
        } else if (a == "--dt") {
            double d;
            if (!need(i, a, v)) return false;
            // toReal has to be tested first, because d holds no value until it succeeds. The range
            // is checked in double precision, before the narrowing to float.
            if (!toReal(v, d) || d < kMinFrameTime || d > 1) {
                error = "--dt: expected seconds from 0.0001 to 1, got \"" + v + "\"";
                return false;
            }
            o.dt = static_cast<float>(d);
        } else if (a == "--frames") {
            long long n;
            if (!need(i, a, v)) return false;
            // Zero is accepted here, whereas the frame numbers of --hash-at start at 1.
            if (!toInt(v, n) || n < 0) {
                error = "--frames: not a frame count: \"" + v + "\"";
                return false;
            }
            o.frames = n;
        } else if (a == "--seconds") {
            double d;
            if (!need(i, a, v)) return false;
            // The 604800 in the message is kMaxRunSeconds written out (7 * 24 * 3600), so the two
            // must change together.
            if (!toReal(v, d) || d < 0 || d > kMaxRunSeconds) {
                error = "--seconds: expected seconds from 0 to 604800, got \"" + v + "\"";
                return false;
            }
            o.seconds = d;
        } else if (a == "--data-dir") {
            if (!need(i, a, o.dataDir)) return false;
            // need() accepts an empty argument as a value, so options that cannot work with one
            // test for it themselves.
            if (o.dataDir.empty()) {
                error = "--data-dir: the folder must not be empty";
                return false;
            }
        } else if (a == "--now") {
            if (!need(i, a, o.now)) return false;
            // Parsed only to check its form; the text itself is what the options keep.
            if (!DateTime::parse(o.now)) {
                error = "--now: not an ISO-8601 date and time: \"" + o.now + "\"";
                return false;
            }
        } else if (a == "--set") {
            if (!need(i, a, v)) return false;
            SettingOverride s;
            if (!parseOverride(v, s, error)) return false;
            // Repeated --set options add up in the order given, while repeating a single-value
            // option replaces the earlier value.
            o.overrides.push_back(s);
        } else if (a == "--log-file") {
            if (!need(i, a, o.logFile)) return false;
        } else if (a == "--dump-state") {
            if (!need(i, a, o.dumpState)) return false;
            if (o.dumpState.empty()) {
                error = "--dump-state: the file name must not be empty";
                return false;
            }
        } else if (a == "--input-script") {
            if (!need(i, a, o.inputScript)) return false;
        } else if (a == "--screenshot") {
            if (!need(i, a, o.screenshot)) return false;
            if (o.screenshot.empty()) {
                error = "--screenshot: the file name must not be empty";
                return false;
            }
        } else if (a == "--hash-at") {
            if (!need(i, a, v)) return false;
            // A repeated --hash-at starts a new list instead of adding to the old one.
            o.hashAt.clear();
            size_t start = 0;
            // The bound includes v.size(), so an empty value or the empty item after a trailing
            // comma still reaches toInt and is refused. "10,20" stores 10, then 20 and leaves at
            // the break; "10,20," is an error.
            while (start <= v.size()) {
                size_t comma = v.find(',', start);
                std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                long long n;
                if (!toInt(item, n) || n < 1) {
                    error = "--hash-at: not a list of frame numbers: \"" + v + "\"";
                    return false;
                }
                o.hashAt.push_back(n);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--screenshot-at") {
            double d;
            if (!need(i, a, v)) return false;
            if (!toReal(v, d) || d < 0 || d > kMaxRunSeconds) {
                error = "--screenshot-at: not a time: \"" + v + "\"";
                return false;
            }
            o.screenshotAt = d;
        } else if (a == "--ads") {
            // Kept as raw text; neither keys nor values are examined at this point.
            if (!need(i, a, o.ads)) return false;
        } else if (a == "--launch-address") {
            if (!need(i, a, o.launchAddress)) return false;
        } else if (a == "--size") {
            if (!need(i, a, v)) return false;
            if (!toSize(v, o.width, o.height)) {
                error = "--size: expected WIDTHxHEIGHT, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--check-layout") {
            if (!need(i, a, v)) return false;
            o.checkLayout.clear();
            size_t start = 0;
            while (true) {
                size_t comma = v.find(',', start);
                int w = 0, h = 0;
                // Every item must pass the same limits as --size. "1280x720,800x600" stores two
                // sizes, and an empty item fails because it has no 'x'.
                if (!toSize(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start), w, h)) {
                    error = "--check-layout: expected WIDTHxHEIGHT,...; got \"" + v + "\"";
                    return false;
                }
                o.checkLayout.push_back({w, h});
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    // Tested after the loop because --headless may come before or after the screenshot options.
    if (o.headless && (!o.screenshot.empty() || o.screenshotAt)) {
        error = "--screenshot needs the window; it cannot be used with --headless";
        return false;
    }
    // An empty --scene-file value reads the same as none given, so it does not clash with --scene.
    if (o.scene && !o.sceneFile.empty()) {
        error = "--scene and --scene-file cannot both be given";
        return false;
    }
    return true;
}

}  // namespace bf
