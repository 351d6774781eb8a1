/*
 * Breaks styled runs into placed pieces of text and measures the area they cover. layout works in
 * three passes: it cuts the runs into word, space and newline tokens, gathers the tokens into
 * lines while tracking widths and heights, then aligns the lines and joins neighbouring tokens of
 * one run again. Widths come from the caller's measure, or from estimate when that is empty. No
 * state is kept between calls.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace bf {

namespace {
enum class Kind { Word, Space, Newline };
// A piece of one run; run is its index in the input, where the size, face and colour are looked
// up. A word styled in two ways becomes two adjacent Word tokens.
struct Token {
    std::string text;
    size_t run = 0;
    Kind kind = Kind::Word;
    float width = 0.0f;
};
struct Line {
    std::vector<Token> tokens;
    float width = 0.0f;
    float height = 0.0f;
};
}  // namespace

Vector2 TextLayout::estimate(std::string_view text, float sizePx, bool bold) {
    size_t chars = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes have the top bits 10 and are skipped,
    // so a two-byte letter counts once.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    // Four regular characters at size 20 come to 4 * 20 * 0.55 = 44 wide and 20 high.
    return {static_cast<float>(chars) * sizePx * (bold ? 0.6f : 0.55f), sizePx};
}

Vector2 TextLayout::generous(std::string_view text, float sizePx, bool bold) {
    size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    return {static_cast<float>(chars) * sizePx * (bold ? 0.72f : 0.64f), sizePx};
}

UiRect TextLayout::inkBounds(const std::vector<PlacedRun>& placed, const Measure& measureFn) {
    // Calling an empty std::function throws, so an empty measure is replaced first.
    const Measure measure = measureFn ? measureFn : Measure(&TextLayout::estimate);
    if (placed.empty()) return {};
    Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (const PlacedRun& p : placed) {
        const Vector2 size = measure(p.text, p.size, p.bold);
        mn = {std::min(mn.x, p.position.x), std::min(mn.y, p.position.y)};
        // A run counts as at least its own size in height, even if the measure reports less.
        mx = {std::max(mx.x, p.position.x + size.x), std::max(mx.y, p.position.y + std::max(size.y, p.size))};
    }
    return UiRect::fromMinMax(mn, mx);
}

std::vector<PlacedRun> TextLayout::layout(const std::vector<TextRun>& runs, float width, float height,
                                          TextAnchor anchor, bool wrap, const Measure& measureFn, float lineSpacing) {
    const Measure measure = measureFn ? measureFn : Measure(&TextLayout::estimate);
    std::vector<Token> tokens;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& s = runs[r].text;
        size_t i = 0;
        while (i < s.size()) {
            Token t;
            t.run = r;
            if (s[i] == '\n') {
                t.kind = Kind::Newline;
                ++i;
            } else if (s[i] == ' ' || s[i] == '\t') {
                // A stretch of blanks becomes one token, with each tab turned into a single space.
                t.kind = Kind::Space;
                while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) t.text += ' ', ++i;
            } else {
                while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\n') t.text += s[i++];
            }
            if (t.kind != Kind::Newline) t.width = measure(t.text, runs[r].size, runs[r].bold).x;
            tokens.push_back(std::move(t));
        }
    }

    // There is at least one line from the start, so lines.back() is valid even without tokens.
    std::vector<Line> lines(1);
    auto lineHeight = [&](Line& l, size_t run) { l.height = std::max(l.height, runs[run].size * lineSpacing); };
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind == Kind::Newline) {
            // The newline gives its height to the line it ends, so a blank line still takes up
            // room.
            lineHeight(lines.back(), t.run);
            lines.emplace_back();
            continue;
        }
        Line* line = &lines.back();
        // Only the first token of a word may start a new line; otherwise a colour change in
        // mid-word could split it.
        const bool wordStart = t.kind == Kind::Word && (i == 0 || tokens[i - 1].kind != Kind::Word);
        if (wrap && wordStart && !line->tokens.empty()) {
            float group = 0.0f;
            // Adds up the whole word across its runs. A word wider than the rectangle stays in one
            // piece and overflows.
            for (size_t k = i; k < tokens.size() && tokens[k].kind == Kind::Word; ++k) group += tokens[k].width;
            if (line->width + group > width + 0.01f) {
                // The spaces before the break are taken off the width too, or they would shift
                // centred and right-aligned lines.
                while (!line->tokens.empty() && line->tokens.back().kind == Kind::Space) {
                    line->width -= line->tokens.back().width;
                    line->tokens.pop_back();
                }
                lines.emplace_back();
                // emplace_back may move the lines in memory, so the pointer is fetched again.
                line = &lines.back();
            }
        }
        line->width += t.width;
        lineHeight(*line, t.run);
        line->tokens.push_back(t);
    }
    float total = 0.0f;
    for (Line& l : lines) {
        // An empty line after a final newline has no token to give it a height; it borrows the
        // first run's.
        if (l.height <= 0.0f && !runs.empty()) l.height = runs.front().size * lineSpacing;
        total += l.height;
    }

    // The enum runs row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
    // Reordering TextAnchor would break this.
    const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    // Two lines of 20 in a height of 100 start at 0, 30 or 60. A block taller than the rectangle
    // starts above it when middle or lower.
    float y = row == 0 ? 0.0f : (row == 1 ? (height - total) * 0.5f : height - total);
    std::vector<PlacedRun> out;
    for (const Line& l : lines) {
        float x = col == 0 ? 0.0f : (col == 1 ? (width - l.width) * 0.5f : width - l.width);
        // Reset for each line, so a run that spans several lines gives a separate piece on each.
        size_t lastRun = SIZE_MAX;
        for (const Token& t : l.tokens) {
            const TextRun& r = runs[t.run];
            if (t.run == lastRun && !out.empty()) {
                out.back().text += t.text;
            } else {
                // Smaller runs sit on the line's baseline, roughly: at its bottom.
                out.push_back({t.text, {x, y + (l.height - r.size * lineSpacing)}, r.size, r.bold, r.color});
                lastRun = t.run;
            }
            x += t.width;
        }
        y += l.height;
    }
    // Trailing spaces draw nothing; drop runs that are only spaces.
    std::erase_if(out, [](const PlacedRun& p) { return p.text.find_first_not_of(' ') == std::string::npos; });
    return out;
}

}  // namespace bf
