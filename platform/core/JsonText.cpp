#include "platform/core/JsonText.h"

namespace hh {

namespace {

using json = nlohmann::json;

// The library's message without its "[json.exception...] " tag and, when asked, without
// the text it quotes.
std::string cleanMessage(int id, std::string m, QuoteText quote) {
    if (m.rfind("[json.exception.", 0) == 0)
        if (auto close = m.find("] "); close != std::string::npos) m.erase(0, close + 2);
    if (m.rfind("parse error at line ", 0) == 0)
        if (auto colon = m.find(": "); colon != std::string::npos) m.erase(0, colon + 2);
    if (id == 406) return quote == QuoteText::Yes ? m : "a number beyond the range of a double";
    if (quote == QuoteText::No)
        if (auto last = m.find("; last read"); last != std::string::npos) m.erase(last);
    return m;
}

// Builds the document like the library's own parser, but stops at the depth limit and
// keeps the place of an error instead of throwing.
class Builder : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    Builder(json& root, int maxDepth) : json_sax_dom_parser(root, false), maxDepth_(maxDepth) {}

    bool start_object(std::size_t n) { return enter() && json_sax_dom_parser::start_object(n); }
    bool start_array(std::size_t n) { return enter() && json_sax_dom_parser::start_array(n); }
    bool end_object() {
        --depth_;
        return json_sax_dom_parser::end_object();
    }
    bool end_array() {
        --depth_;
        return json_sax_dom_parser::end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        failed = true;
        // A number too large is found once it has been read whole: point at its start.
        byte = ex.id == 406 && token.size() < position ? position - token.size() + 1 : position;
        exceptionId = ex.id;
        message = ex.what();
        return json_sax_dom_parser::parse_error(position, token, ex);
    }

    bool tooDeep = false;
    bool failed = false;
    std::size_t byte = 0;
    int exceptionId = 0;
    std::string message;

private:
    bool enter() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep = true;
        return false;
    }
    int depth_ = 0;
    int maxDepth_;
};

// The byte at which the nesting first passes the limit (for the message's place).
std::size_t firstTooDeep(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > maxDepth) return i + 1;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return text.size();
}

}  // namespace

std::string jsonPointerKey(const std::string& key) {
    std::string out;
    for (char ch : key) {
        if (ch == '~') out += "~0";
        else if (ch == '/') out += "~1";
        else out += ch;
    }
    return out;
}

std::string textPosition(const std::string& text, std::size_t byte) {
    int line = 1, col = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

bool parseJsonText(const std::string& text, json& out, std::string& error, QuoteText quote, int maxDepth) {
    json doc;
    Builder builder(doc, maxDepth);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder) && !builder.failed && !builder.tooDeep;
    } catch (const std::exception& e) {
        // Not expected with exceptions turned off in the builder; kept so that no input
        // can end the process.
        error = std::string("unreadable JSON: ") + (quote == QuoteText::Yes ? e.what() : "rejected by the parser");
        return false;
    }
    if (ok) {
        out = std::move(doc);
        return true;
    }
    if (builder.tooDeep) {
        error = "syntax error at " + textPosition(text, firstTooDeep(text, maxDepth)) + ": nested deeper than " +
                std::to_string(maxDepth) + " levels";
        return false;
    }
    error = "syntax error at " + textPosition(text, builder.byte) + ": " +
            cleanMessage(builder.exceptionId, builder.message, quote);
    return false;
}

}  // namespace hh
