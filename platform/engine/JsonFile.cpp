/*
 * Parses JSON from a string or a file and reports failure as a false result with a message that
 * names the source. readJsonFile() loads the whole file and passes its text to parseJsonText(),
 * with the path as the name. There a callback watches the nesting depth and the exception handlers
 * turn parser errors into line and column. A failed parse leaves out null, but a file that can't
 * be read leaves it untouched.
 */
#include "platform/engine/JsonFile.h"

#include <fstream>
#include <sstream>

namespace bf {

namespace {

// "line L, column C" of a byte offset (1-based, as editors count).
std::string lineAndColumn(const std::string& text, size_t byte) {
    if (byte > text.size()) byte = text.size();
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The byte at which arrays and objects first nest deeper than limit (outside strings).
size_t tooDeepAt(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" doesn't end the string and brackets after it
            // aren't counted as nesting.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

bool parseJsonText(const std::string& text, const std::string& name, nlohmann::json& out, std::string& error) {
    bool tooDeep = false;
    auto limitDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // The parser passes depth 0 for the outermost container, so depth 1000 is the 1001st
        // level. tooDeepAt() counts from 1 and stops at that same bracket.
        if ((event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth) {
            tooDeep = true;
        }
        // Returning false discards values but doesn't stop the parser, so a syntax error further
        // on is reported in place of the depth.
        return !tooDeep;
    };
    try {
        out = nlohmann::json::parse(text, limitDepth);
    } catch (const nlohmann::json::parse_error& e) {
        // The byte is one past the offending character.
        error = name + ": malformed JSON at " + lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + " (byte " +
                std::to_string(e.byte) + "): " + e.what();
        out = nullptr;
        return false;
    } catch (const nlohmann::json::out_of_range& e) {
        // A number beyond the range of a double: name it and where it stands.
        std::string what = e.what();
        std::string where;
        // The parser quotes the number in its message, as in '1e999', so the text between the
        // outer quotes is the token. Its first occurrence in the input gives the position.
        size_t open = what.find('\''), close = what.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            std::string token = what.substr(open + 1, close - open - 1);
            size_t at = text.find(token);
            if (at != std::string::npos) where = " at " + lineAndColumn(text, at);
            error = name + ": number out of range" + where + ": " + token;
        } else {
            error = name + ": number out of range: " + what;
        }
        out = nullptr;
        return false;
    } catch (const std::exception& e) {
        error = name + ": malformed JSON: " + e.what();
        out = nullptr;
        return false;
    }
    if (tooDeep) {
        // The callback gets no byte offset, so the text is scanned again to find the bracket.
        error = name + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
                lineAndColumn(text, tooDeepAt(text, kMaxJsonDepth));
        out = nullptr;
        return false;
    }
    return true;
}

bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    // Binary mode keeps line endings as stored, so reported byte offsets match the file on Windows
    // too.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": file not found or unreadable";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = path + ": file not found or unreadable";
        return false;
    }
    return parseJsonText(ss.str(), path, out, error);
}

}  // namespace bf
