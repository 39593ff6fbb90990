/*
 * Parses a script's text in two passes and reads typed, bounded fields out of its steps. The first
 * pass builds no document; it only follows the current place, so that a fault or too deep a
 * nesting is reported with its JSON pointer. Only text that gets through it is parsed into a
 * document. The field readers work on one step at a time, which must be a JSON object; they answer
 * nothing on success and a message otherwise.
 */
#include "app/ScriptInput.h"

#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace hh::app {

using nlohmann::json;

namespace {

// "[json.exception.out_of_range.406] number overflow ..." without the bracket.
std::string plainMessage(const std::string& what) {
    // Text without the bracketed prefix comes back unchanged.
    if (!what.empty() && what.front() == '[')
        if (auto end = what.find("] "); end != std::string::npos) return what.substr(end + 2);
    return what;
}

// A first pass over the text that builds nothing: it keeps the JSON pointer of the
// value being read, so that a fault is reported where it is, and stops at the depth
// limit before any deep value is built (copying and printing a value recurse).
class Scan final : public nlohmann::json_sax<json> {
public:
    explicit Scan(const std::string& text) : text_(text) {}
    std::string error;  // "/pointer: message"

    // Returning true from a callback lets the parse go on; false stops it. Scalars go through
    // value() so that list positions stay counted.
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    // Each key replaces the one before, so the frame names the member being read.
    bool key(string_t& k) override {
        frames_.back().key = k;
        frames_.back().hasKey = true;
        return true;
    }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) override {
        // The value that failed was never entered: in a list it is the next element.
        std::string msg = plainMessage(e.what());
        // The library's syntax errors already say line and column, but its number overflow message
        // does not, so the place is worked out from the byte offset.
        if (msg.find("line ") == std::string::npos) msg += " (" + textPosition(text_, byte) + ")";
        error = pointer(true) + ": " + msg;
        return false;
    }

private:
    // One per open object or list; index is -1 until the first element is met.
    struct Frame {
        bool array = false;
        long long index = -1;
        bool hasKey = false;
        std::string key;
    };

    bool value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return true;
    }
    bool open(bool array) {
        // A nested object or list is itself an element of its parent, so it is counted before its
        // own frame is pushed; afterwards the count would land in the new frame.
        value();
        // Tested before the push: 64 open levels are accepted and the 65th is refused.
        if (frames_.size() >= static_cast<std::size_t>(kMaxScriptDepth)) {
            error = pointer(false) + ": nested deeper than " + std::to_string(kMaxScriptDepth) + " levels";
            return false;
        }
        frames_.push_back({array, -1, false, {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }
    // With pending, the innermost list points one past the last element counted: a fault after the
    // 1 in {"a": [1, x gives "/a/1". Outer lists need no such step, as open() has already counted
    // them.
    std::string pointer(bool pending) const {
        std::string p;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.array) {
                long long index = f.index + (pending && i + 1 == frames_.size() ? 1 : 0);
                if (index >= 0) (p += '/') += std::to_string(index);
            } else if (f.hasKey) {
                (p += '/') += jsonPointerKey(f.key);
            }
        }
        return p.empty() ? "/" : p;
    }

    // Only a reference, so the text must outlive the scan.
    const std::string& text_;
    std::vector<Frame> frames_;
};

std::string describe(const json& v) { return jsonTypeName(v); }

}  // namespace

std::string numberText(double v) {
    // The stream's default of six significant digits applies: 1234567 comes out as 1.23457e+06.
    std::ostringstream out;
    out << v;
    return out.str();
}

std::optional<json> parseScript(const std::string& text, const std::string& label, std::string& error) {
    if (text.size() > kMaxScriptBytes) {
        error = label + ": /: larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return std::nullopt;
    }
    Scan scan(text);
    // A callback that stops the parse also makes sax_parse answer false, so depth faults and
    // syntax faults both end here.
    if (!json::sax_parse(text, &scan) || !scan.error.empty()) {
        error = label + ": " + (scan.error.empty() ? "/: not a JSON document" : scan.error);
        return std::nullopt;
    }
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        error = label + ": /: " + plainMessage(e.what());
        return std::nullopt;
    }
}

std::optional<std::string> optText(const json& step, const char* name, std::string& out) {
    if (!step.contains(name)) return std::nullopt;
    const json& v = step[name];
    if (!v.is_string()) return std::string("\"") + name + "\" must be a text, found " + describe(v);
    out = v.get<std::string>();
    return std::nullopt;
}

std::optional<std::string> optFlag(const json& step, const char* name, bool& out) {
    if (!step.contains(name)) return std::nullopt;
    const json& v = step[name];
    if (!v.is_boolean()) return std::string("\"") + name + "\" must be true or false, found " + describe(v);
    out = v.get<bool>();
    return std::nullopt;
}

std::optional<std::string> optNumber(const json& step, const char* name, double& out, double lo, double hi) {
    if (!step.contains(name)) return std::nullopt;
    const json& v = step[name];
    if (!v.is_number()) return std::string("\"") + name + "\" must be a number, found " + describe(v);
    double d = v.get<double>();
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // Both ends are allowed.
    if (!(d >= lo && d <= hi))
        return std::string("\"") + name + "\" must be from " + numberText(lo) + " to " + numberText(hi) + ", found " +
               v.dump();
    out = d;
    return std::nullopt;
}

std::optional<std::string> optInt(const json& step, const char* name, long long& out, long long lo, long long hi) {
    if (!step.contains(name)) return std::nullopt;
    const json& v = step[name];
    if (!v.is_number_integer()) return std::string("\"") + name + "\" must be an integer, found " + describe(v);
    // Read as signed, 18446744073709551615 would turn into -1 and could pass. Unsigned values are
    // therefore compared with hi first, which makes the cast for lo harmless; hi must not be
    // negative.
    bool inRange = v.is_number_unsigned() ? v.get<unsigned long long>() <= static_cast<unsigned long long>(hi) &&
                                                static_cast<long long>(v.get<unsigned long long>()) >= lo
                                          : v.get<long long>() >= lo && v.get<long long>() <= hi;
    if (!inRange)
        return std::string("\"") + name + "\" must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", found " + v.dump();
    out = v.get<long long>();
    return std::nullopt;
}

std::optional<std::string> checkVec3(const json& step, const char* name, double limit) {
    if (!step.contains(name)) return "the step needs \"" + std::string(name) + "\"";
    const json& v = step[name];
    if (!v.is_array() || v.size() != 3) return std::string("\"") + name + "\" must be a list [x, y, z]";
    // Here too the negated form refuses NaN, and a component exactly at the limit passes.
    for (auto& c : v)
        if (!c.is_number() || !(std::abs(c.get<double>()) <= limit))
            return std::string("\"") + name + "\" must hold numbers within " + numberText(limit) + ", found " + v.dump();
    return std::nullopt;
}

}  // namespace hh::app
