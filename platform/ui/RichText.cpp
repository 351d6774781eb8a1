/*
 * Turns label markup into styled runs in one pass from left to right, and reads colours. parse
 * keeps a stack of styles whose top applies to the text being gathered: a start tag pushes a
 * changed copy, an end tag cuts the stack back, and both first flush the gathered text into a run.
 * strip reuses parse and keeps only the text of the runs.
 */
#include "platform/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace bf {

namespace {
// Gives -1 for a character that is no hex digit, which parseColor takes as a malformed colour.
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Style {
    Color color;
    bool bold = false;
    bool italic = false;
    float size = 0.0f;
};
}  // namespace

bool RichText::parseColor(std::string_view s, Color& out) {
    // A lone quote is both first and last character, so the size check keeps substr from getting a
    // wrapped-around length.
    if (!s.empty() && s.front() == '"' && s.back() == '"' && s.size() >= 2) s = s.substr(1, s.size() - 2);
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
        // Alpha starts at 255, so the six-digit form is opaque.
        int ch[4] = {255, 255, 255, 255};
        for (size_t i = 1; i < s.size(); i += 2) {
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            // Positions 1, 3, 5 and 7 map to channels 0 to 3: "#FF8000" gives 255, 128, 0.
            ch[(i - 1) / 2] = hi * 16 + lo;
        }
        out = Color::rgb8(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    struct Named {
        const char* name;
        Color c;
    };
    static const Named names[] = {
        {"white", Color::white()},  {"black", Color::black()},   {"red", Color::red()},
        {"green", Color::green()},  {"blue", Color::blue()},     {"yellow", Color::yellow()},
        {"cyan", {0, 1, 1, 1}},     {"magenta", {1, 0, 1, 1}},   {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}},
    };
    // The match is exact and minds the case: "red" is found, "Red" is not. On failure out stays
    // untouched.
    for (const auto& n : names)
        if (s == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

std::vector<TextRun> RichText::parse(std::string_view text, const Color& color, bool bold, float size, bool markup) {
    std::vector<TextRun> runs;
    // The bottom entry is the label's own style and is never popped; the stack always holds one
    // entry more than openTags.
    std::vector<Style> stack{Style{color, bold, false, size}};
    std::string current;
    // Must run before the stack changes, because it stamps the text with the top style. Neighbours
    // of equal style are joined: "a<b></b>b" gives the single run "ab".
    auto flush = [&] {
        if (current.empty()) return;
        const Style& s = stack.back();
        if (!runs.empty() && runs.back().color == s.color && runs.back().bold == s.bold &&
            runs.back().italic == s.italic && runs.back().size == s.size) {
            runs.back().text += current;
        } else {
            runs.push_back({current, s.color, s.bold, s.italic, s.size});
        }
        current.clear();
    };
    // Closing tags pop the innermost style opened by the same tag name.
    std::vector<std::string> openTags;
    auto close = [&](const std::string& name) {
        for (size_t i = openTags.size(); i-- > 0;)
            if (openTags[i] == name) {
                flush();
                // Everything opened after the matching tag is closed with it: in "<b><i>x</b>y"
                // the y is plain.
                openTags.resize(i);
                stack.resize(i + 1);
                return true;
            }
        return false;
    };
    size_t i = 0;
    while (i < text.size()) {
        if (markup && text[i] == '<') {
            size_t end = text.find('>', i);
            if (end != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, end - i - 1);
                bool handled = false;
                if (!tag.empty() && tag[0] == '/') {
                    std::string name(tag.substr(1));
                    handled = (name == "b" || name == "i" || name == "color" || name == "size") && close(name);
                    // An end tag with nothing to close is swallowed, not shown.
                    if (!handled && (name == "b" || name == "i" || name == "color" || name == "size")) handled = true;
                } else {
                    Style next = stack.back();
                    std::string name;
                    if (tag == "b") {
                        next.bold = true, name = "b";
                    } else if (tag == "i") {
                        next.italic = true, name = "i";
                    } else if (tag.rfind("color=", 0) == 0) {
                        Color c;
                        // A bad colour leaves name empty, and the whole tag then stays in the
                        // text.
                        if (parseColor(tag.substr(6), c)) next.color = c, name = "color";
                    } else if (tag.rfind("size=", 0) == 0) {
                        std::string num(tag.substr(5));
                        char* stop = nullptr;
                        float v = std::strtof(num.c_str(), &stop);
                        // The number must use up the whole value and be positive, so "12px" and
                        // "0" are refused.
                        if (stop && *stop == '\0' && !num.empty() && v > 0) next.size = v, name = "size";
                    }
                    if (!name.empty()) {
                        flush();
                        stack.push_back(next);
                        openTags.push_back(name);
                        handled = true;
                    }
                }
                if (handled) {
                    i = end + 1;
                    continue;
                }
            }
        }
        // Only this one character is copied after a refused tag, so in "a < b <i>c" the later <i>
        // still counts.
        current += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string RichText::strip(std::string_view text) {
    std::string out;
    for (const TextRun& r : parse(text, Color::white(), false, 1.0f)) out += r.text;
    return out;
}

}  // namespace bf
