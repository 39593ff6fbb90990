#include "platform/core/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

// The straight reader for valid text: builds the same document as the library's
// parser (a non-negative integer unsigned, a negative one signed, anything with a
// fraction or exponent a double; the last of repeated keys wins) in one pass over the
// buffer. It gives up, leaving the text to the library's parser and its messages, at
// anything that is not plainly valid: a syntax error, a \u escape, a number it cannot
// convert exactly as the library would, nesting past the limit, a byte-order mark.
class FastReader {
public:
    FastReader(const std::string& text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    bool read(json& out) {
        if (!value(out, 0)) return false;
        space();
        return p_ == end_;
    }

private:
    void space() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool value(json& out, int depth) {
        space();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                out = json::string_t();
                return string(out.get_ref<json::string_t&>());
            }
            case 't': return literal("true", 4) && (out = true, true);
            case 'f': return literal("false", 5) && (out = false, true);
            case 'n': return literal("null", 4) && (out = nullptr, true);
            default: return number(out);
        }
    }
    bool literal(const char* word, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }
    bool object(json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        std::string key;
        return items('}', [&] {
            space();
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            return value(members[key], depth);
        });
    }
    bool array(json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        out = json::array();
        auto& elements = out.get_ref<json::array_t&>();
        return items(']', [&] {
            elements.emplace_back();
            return value(elements.back(), depth);
        });
    }
    // The comma-separated items of an object or a list, after its opening bracket, up to
    // and past the closing one.
    template <class ReadItem>
    bool items(char close, ReadItem readItem) {
        space();
        if (p_ < end_ && *p_ == close) return ++p_, true;
        for (;;) {
            if (!readItem()) return false;
            space();
            if (p_ == end_) return false;
            if (*p_ == close) return ++p_, true;
            if (*p_ != ',') return false;
            ++p_;
        }
    }
    // A string at the opening quote; plain bytes are taken in runs, UTF-8 checked as the
    // library checks it.
    bool string(std::string& out) {
        ++p_;
        out.clear();
        for (;;) {
            const char* run = p_;
            while (p_ < end_ && static_cast<unsigned char>(*p_) >= 0x20 && *p_ != '"' && *p_ != '\\' &&
                   static_cast<unsigned char>(*p_) < 0x80)
                ++p_;
            out.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') return ++p_, true;
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++p_ == end_) return false;
                char e = *p_++;
                switch (e) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    default: return false;  // \u and anything else: the library's way
                }
                continue;
            }
            const char* start = p_;
            if (!utf8()) return false;
            out.append(start, static_cast<std::size_t>(p_ - start));
        }
    }
    // One well-formed UTF-8 sequence of two to four bytes at p_.
    bool utf8() {
        auto at = [&](std::ptrdiff_t i) { return p_ + i < end_ ? static_cast<unsigned char>(p_[i]) : 0u; };
        auto cont = [](unsigned b, unsigned lo = 0x80, unsigned hi = 0xBF) { return b >= lo && b <= hi; };
        const unsigned c = at(0);
        int n = 0;
        if (c >= 0xC2 && c <= 0xDF) n = cont(at(1)) ? 2 : 0;
        else if (c == 0xE0) n = cont(at(1), 0xA0) && cont(at(2)) ? 3 : 0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) n = cont(at(1)) && cont(at(2)) ? 3 : 0;
        else if (c == 0xED) n = cont(at(1), 0x80, 0x9F) && cont(at(2)) ? 3 : 0;
        else if (c == 0xF0) n = cont(at(1), 0x90) && cont(at(2)) && cont(at(3)) ? 4 : 0;
        else if (c >= 0xF1 && c <= 0xF3) n = cont(at(1)) && cont(at(2)) && cont(at(3)) ? 4 : 0;
        else if (c == 0xF4) n = cont(at(1), 0x80, 0x8F) && cont(at(2)) && cont(at(3)) ? 4 : 0;
        p_ += n;
        return n > 0;
    }
    bool number(json& out) {
        const char* start = p_;
        bool integer = true;
        const char* q = jsonNumberEnd(p_, end_, integer);
        if (!q) return false;
        const bool negative = *start == '-';
        if (integer && negative) {
            long long n = 0;
            if (auto r = std::from_chars(start, q, n); r.ptr == q && r.ec == std::errc()) return p_ = q, out = n, true;
        } else if (integer) {
            unsigned long long n = 0;
            if (auto r = std::from_chars(start, q, n); r.ptr == q && r.ec == std::errc()) return p_ = q, out = n, true;
        }
        // A fraction, an exponent or an integer too long for 64 bits: a double, when it is
        // a finite, normal one or zero (the library's own conversion decides the rest).
        double d = 0;
        auto r = std::from_chars(start, q, d);
        if (r.ptr != q || r.ec != std::errc() || !std::isfinite(d) || (d != 0 && !std::isnormal(d))) return false;
        out = d;
        p_ = q;
        return true;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
};

}  // namespace

const char* jsonNumberEnd(const char* p, const char* end, bool& integer) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* q = p;
    if (q < end && *q == '-') ++q;
    if (q == end || !digit(*q)) return nullptr;
    if (*q == '0') ++q;
    else
        while (q < end && digit(*q)) ++q;
    integer = true;
    if (q < end && *q == '.') {
        integer = false;
        if (++q == end || !digit(*q)) return nullptr;
        while (q < end && digit(*q)) ++q;
    }
    if (q < end && (*q == 'e' || *q == 'E')) {
        integer = false;
        if (++q < end && (*q == '+' || *q == '-')) ++q;
        if (q == end || !digit(*q)) return nullptr;
        while (q < end && digit(*q)) ++q;
    }
    return q;
}

std::string jsonPointerKey(const std::string& key) {
    if (key.find_first_of("~/") == std::string::npos) return key;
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
    if (!text.starts_with("\xEF\xBB\xBF")) {
        json fast;
        if (FastReader(text, maxDepth).read(fast)) {
            out = std::move(fast);
            return true;
        }
    }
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
