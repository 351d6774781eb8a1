/*
 * Reads ad simulation settings from one line of comma-separated KEY=VALUE items and prints the
 * matching help. Both work from a single table, in which each entry pairs a key name with a
 * function that checks and stores a value and another that shows the current one. The parser
 * splits and trims the items, finds the entry and lets it write into a working copy, which
 * replaces the caller's settings only once the whole line has been accepted. A new setting
 * therefore needs one new table entry and no change to the parser or the help.
 */
#include "platform/sdk/AdSettings.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace bf {

namespace {

// Returns a view into the same characters, so it is valid only as long as the caller's text. Input
// made up of blanks alone comes back empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The whole text must be a finite number: "0.5x" fails because parsing stops early, and "inf" and
// "nan" fail the isfinite test. On failure out keeps its value.
bool toDouble(std::string_view v, double& out) {
    if (v.empty()) return false;
    // from_chars doesn't accept a leading plus sign, so it is taken off first. A lone "+" is then
    // empty and fails.
    if (v.front() == '+') v.remove_prefix(1);
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

// "3.5" is refused because parsing stops at the point, and a number too big for int is refused
// through the error code. Negative numbers pass.
bool toInt(std::string_view v, int& out) {
    if (v.empty()) return false;
    if (v.front() == '+') v.remove_prefix(1);
    int i = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
    if (ec != std::errc() || p != v.data() + v.size()) return false;
    out = i;
    return true;
}

using Apply = std::function<bool(std::string_view, AdSettings&, std::string&)>;

// One setting as the parser and the help see it. When apply returns false it has left the settings
// alone and put the reason in its last argument, worded to follow the quoted value.
struct Key {
    const char* name;
    const char* help;
    Apply apply;
    std::function<std::string(const AdSettings&)> show;
};

// to_chars writes the shortest text that reads back as the same double, whatever the locale, so
// 0.1 shows as 0.1. The buffer has ample room for that form.
std::string number(double v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    return std::string(buf, p);
}

// The member pointer is captured by value, so one pair of functions serves any double field. The
// range is checked before the field is written.
Key probability(const char* name, const char* help, double AdSettings::*m) {
    return {name, help,
            [m](std::string_view v, AdSettings& s, std::string& why) {
                double d = 0;
                if (!toDouble(v, d) || d < 0 || d > 1) {
                    why = "is not a probability between 0 and 1";
                    return false;
                }
                s.*m = d;
                return true;
            },
            [m](const AdSettings& s) { return number(s.*m); }};
}

Key seconds(const char* name, const char* help, double AdSettings::*m) {
    return {name, help,
            [m](std::string_view v, AdSettings& s, std::string& why) {
                double d = 0;
                if (!toDouble(v, d) || d < 0) {
                    why = "is not a number of seconds (0 or more)";
                    return false;
                }
                s.*m = d;
                return true;
            },
            [m](const AdSettings& s) { return number(s.*m); }};
}

// Has the same limits as seconds and differs in the message, so an error speaks of the right kind
// of quantity.
Key amount(const char* name, const char* help, double AdSettings::*m) {
    return {name, help,
            [m](std::string_view v, AdSettings& s, std::string& why) {
                double d = 0;
                if (!toDouble(v, d) || d < 0) {
                    why = "is not an amount (0 or more)";
                    return false;
                }
                s.*m = d;
                return true;
            },
            [m](const AdSettings& s) { return number(s.*m); }};
}

// Sets no range, so code that reads these fields must be ready for negative values.
Key integer(const char* name, const char* help, int AdSettings::*m) {
    return {name, help,
            [m](std::string_view v, AdSettings& s, std::string& why) {
                int i = 0;
                if (!toInt(v, i)) {
                    why = "is not a whole number";
                    return false;
                }
                s.*m = i;
                return true;
            },
            [m](const AdSettings& s) { return std::to_string(s.*m); }};
}

// The value is copied, because the view points into the caller's text. It can't contain a comma,
// since the parser has already split there.
Key text(const char* name, const char* help, std::string AdSettings::*m, bool allowEmpty) {
    return {name, help,
            [m, allowEmpty](std::string_view v, AdSettings& s, std::string& why) {
                if (v.empty() && !allowEmpty) {
                    why = "must not be empty";
                    return false;
                }
                s.*m = std::string(v);
                return true;
            },
            [m](const AdSettings& s) { return s.*m; }};
}

template <typename E>
Key choice(const char* name, const char* help, E AdSettings::*m, std::vector<std::pair<const char*, E>> names) {
    // The name list is captured by copy, because the functions live on in the table after this
    // call returns. Names must match exactly, including case.
    return {name, help,
            [m, names](std::string_view v, AdSettings& s, std::string& why) {
                for (const auto& [n, e] : names)
                    if (v == n) {
                        s.*m = e;
                        return true;
                    }
                // Lists the choices in table order, giving for instance "is not one of watch,
                // close, click".
                why = "is not one of";
                for (size_t i = 0; i < names.size(); ++i) why += std::string(i ? ", " : " ") + names[i].first;
                return false;
            },
            [m, names](const AdSettings& s) {
                for (const auto& [n, e] : names)
                    if (s.*m == e) return std::string(n);
                // Reached when the field holds a value without a name in the list; the help then
                // prints it as "empty".
                return std::string();
            }};
}

// Built on first use and kept for the rest of the run, so pointers to its entries stay valid. The
// order here is also the order in the help and in the unknown-key message.
const std::vector<Key>& keys() {
    static const std::vector<Key> k = {
        probability("fill", "chance that an interstitial or rewarded load gets an ad", &AdSettings::fill),
        seconds("latency", "seconds from a load request to its result", &AdSettings::loadLatency),
        probability("load_fail", "chance that a load fails with a network error", &AdSettings::loadFailure),
        probability("display_fail", "chance that showing a ready ad fails", &AdSettings::displayFailure),
        seconds("init_latency", "seconds an ad SDK takes to initialise", &AdSettings::initLatency),
        amount("inter_revenue", "revenue of one interstitial impression", &AdSettings::interstitialRevenue),
        amount("rewarded_revenue", "revenue of one rewarded impression", &AdSettings::rewardedRevenue),
        text("network", "ad network name reported with impressions", &AdSettings::network, false),
        choice<AdViewer>("viewer", "what the headless viewer does: watch, close (early) or click",
                         &AdSettings::viewer,
                         {{"watch", AdViewer::Watch}, {"close", AdViewer::Close}, {"click", AdViewer::Click}}),
        seconds("close_after", "seconds after which the close viewer closes an ad", &AdSettings::closeAfter),
        seconds("inter_duration", "seconds an interstitial plays", &AdSettings::interstitialSeconds),
        seconds("rewarded_duration", "seconds a rewarded ad plays before it pays out", &AdSettings::rewardedSeconds),
        choice<AdOfflineMode>("offline", "without network: nofill or ignore", &AdSettings::offline,
                              {{"nofill", AdOfflineMode::NoFill}, {"ignore", AdOfflineMode::Ignore}}),
        text("reward_label", "label of the reward a rewarded ad reports", &AdSettings::rewardLabel, true),
        integer("reward_amount", "amount of the reward a rewarded ad reports", &AdSettings::rewardAmount),
        probability("banner_fill", "chance that a banner load gets an ad", &AdSettings::bannerFill),
        probability("appopen_fill", "chance that an app-open load gets an ad", &AdSettings::appOpenFill),
        probability("appopen_empty", "chance that an app-open load gives neither ad nor error",
                    &AdSettings::appOpenEmpty),
        amount("appopen_revenue", "revenue of one app-open impression", &AdSettings::appOpenRevenue),
        amount("banner_revenue", "revenue of one banner impression", &AdSettings::bannerRevenue),
        text("currency", "currency code of paid values (may be empty)", &AdSettings::currency, true),
        seconds("appopen_duration", "seconds an app-open ad stays up in headless runs", &AdSettings::appOpenSeconds),
        integer("ads2_init_fail", "how many starts of the second ad SDK fail before one succeeds",
                &AdSettings::secondInitFailures),
        choice<ConsentRegion>("consent_region", "player's region: debug (as requested), eea or other",
                              &AdSettings::consentRegion,
                              {{"debug", ConsentRegion::Debug}, {"eea", ConsentRegion::Eea}, {"other", ConsentRegion::Other}}),
        choice<ConsentChoice>("consent_choice", "what the headless player does with the form: accept or dismiss",
                              &AdSettings::consentChoice,
                              {{"accept", ConsentChoice::Accept}, {"dismiss", ConsentChoice::Dismiss}}),
        choice<ConsentFailure>("consent_error", "consent step that fails: none, update, load or show",
                               &AdSettings::consentFailure,
                               {{"none", ConsentFailure::None}, {"update", ConsentFailure::Update},
                                {"load", ConsentFailure::Load}, {"show", ConsentFailure::Show}}),
        seconds("consent_duration", "seconds the headless player takes to answer the form", &AdSettings::consentSeconds),
        integer("attribution_code", "code of the attribution result (0: success)", &AdSettings::attributionCode),
        seconds("attribution_latency", "seconds from initialisation to the attribution result",
                &AdSettings::attributionLatency),
    };
    return k;
}

}  // namespace

bool parseAdSettings(std::string_view text, AdSettings& settings, std::string& error) {
    // Work starts from the caller's values, so keys that aren't mentioned keep them, and an error
    // halfway through changes nothing.
    AdSettings out = settings;
    size_t start = 0;
    // In "fill=0.5,latency=2", 18 characters long, the first item ends at 8 and the next starts at
    // 9. That one ends at 18, which moves start to 19 and stops the loop. Empty text gives one
    // empty item and succeeds.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view item = trim(text.substr(start, comma - start));
        start = comma + 1;
        // Lets trailing and doubled commas pass.
        if (item.empty()) continue;
        // The first equals sign splits the item, so a value may contain further ones.
        size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            error = "expected KEY=VALUE, got \"" + std::string(item) + "\"";
            return false;
        }
        std::string_view key = trim(item.substr(0, eq));
        std::string_view value = trim(item.substr(eq + 1));
        const Key* found = nullptr;
        // The search runs to the end of the table, so names must be unique: with a duplicate, the
        // later entry would win.
        for (const auto& k : keys())
            if (key == k.name) found = &k;
        if (!found) {
            error = "unknown key \"" + std::string(key) + "\" (known keys:";
            for (size_t i = 0; i < keys().size(); ++i) error += std::string(i ? ", " : " ") + keys()[i].name;
            error += ")";
            return false;
        }
        std::string why;
        // Items are applied from left to right, so a key given twice ends up with its last value.
        if (!found->apply(value, out, why)) {
            error = std::string(found->name) + ": \"" + std::string(value) + "\" " + why;
            return false;
        }
    }
    settings = out;
    return true;
}

std::string adSettingsHelp() {
    // Default values are taken from a fresh AdSettings, so the help follows the initial values of
    // the struct.
    const AdSettings defaults;
    std::string out;
    for (const auto& k : keys()) {
        std::string line = "  " + std::string(k.name);
        // Pads the name column to 22 characters including the indent; a longer name is kept whole
        // and just pushes its help text to the right.
        if (line.size() < 22) line.resize(22, ' ');
        out += line + " " + k.help + " (default " + (k.show(defaults).empty() ? "empty" : k.show(defaults)) + ")\n";
    }
    return out;
}

}  // namespace bf
