/*
 * Splits marked-up text into styled runs, or strips the markup. Both public functions drive the
 * same scan(), which cuts the text into plain pieces and usable tags and reports them in order
 * through callbacks, so they agree on what counts as a tag. parseRichText keeps one stack of open
 * colours and one of open sizes and styles each piece from their tops.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace hh {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII bytes, hence the cast to unsigned char.
    for (auto& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

struct NamedColor {
    const char* name;
    Color color;
};

// The names writers of interface text expect.
constexpr NamedColor kNames[] = {
    {"aqua", {0, 1, 1, 1}},           {"black", {0, 0, 0, 1}},          {"blue", {0, 0, 1, 1}},
    {"brown", {0.65f, 0.16f, 0.16f, 1}}, {"cyan", {0, 1, 1, 1}},       {"darkblue", {0, 0, 0.65f, 1}},
    {"fuchsia", {1, 0, 1, 1}},        {"green", {0, 0.5f, 0, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},  {"lightblue", {0.68f, 0.85f, 0.9f, 1}}, {"lime", {0, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},        {"maroon", {0.5f, 0, 0, 1}},      {"navy", {0, 0, 0.5f, 1}},
    {"olive", {0.5f, 0.5f, 0, 1}},    {"orange", {1, 0.65f, 0, 1}},     {"purple", {0.5f, 0, 0.5f, 1}},
    {"red", {1, 0, 0, 1}},            {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"teal", {0, 0.5f, 0.5f, 1}},
    {"white", {1, 1, 1, 1}},          {"yellow", {1, 1, 0, 1}},
};

// Four characters at most keeps sizes to 9999. The whole value must be digits giving a positive
// number, so "12px", "0" and "-5" fail, and out is then left alone.
bool parseSize(std::string_view v, int& out) {
    if (v.empty() || v.size() > 4) return false;
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size() || n <= 0) return false;
    out = n;
    return true;
}

enum class TagKind { None, OpenColor, CloseColor, OpenSize, CloseSize };

// The color counts only for OpenColor and the size only for OpenSize.
struct Tag {
    TagKind kind = TagKind::None;
    Color color;
    int size = 0;
};

// The tag written between '<' and '>', or None when it is not a usable one.
Tag readTag(std::string_view body) {
    Tag t;
    // Without a '=' find returns npos, and substr then takes the whole body as the name.
    std::string name = lower(body.substr(0, body.find('=')));
    if (body.find('=') == std::string_view::npos) {
        if (name == "/color") t.kind = TagKind::CloseColor;
        else if (name == "/size") t.kind = TagKind::CloseSize;
        return t;
    }
    std::string_view value = body.substr(body.find('=') + 1);
    // A bad value leaves kind at None, which makes scan() show the tag as written.
    if (name == "color" && parseTagColor(value, t.color)) t.kind = TagKind::OpenColor;
    else if (name == "size" && parseSize(value, t.size)) t.kind = TagKind::OpenSize;
    return t;
}

// Walks the text and reports plain pieces and tags; closing tags that close nothing are
// reported as plain text.
template <class Plain, class Open, class Close>
void scan(std::string_view text, Plain plain, Open open, Close close) {
    // Counting colours and sizes apart lets tags close in crossed order: in
    // "<color=red>a<size=20>b</color>c</size>" the c loses the red but keeps size 20. A close is
    // reported only while its count is above zero, so the callbacks never pop an empty stack.
    int colors = 0, sizes = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t end = text.find('>', i + 1);
            if (end != std::string_view::npos) {
                Tag t = readTag(text.substr(i + 1, end - i - 1));
                bool used = true;
                switch (t.kind) {
                    case TagKind::OpenColor: ++colors; open(t); break;
                    case TagKind::OpenSize: ++sizes; open(t); break;
                    case TagKind::CloseColor: used = colors > 0; if (used) { --colors; close(t); } break;
                    case TagKind::CloseSize: used = sizes > 0; if (used) { --sizes; close(t); } break;
                    case TagKind::None: used = false; break;
                }
                // An unusable '<' does not swallow a later tag. In "a < b <size=20>" the first '<'
                // pairs with the final '>' and is rejected; "< b " then goes out as plain text and
                // the size tag is read on the next round.
                if (used) {
                    i = end + 1;
                    continue;
                }
            }
        }
        // Plain text up to the next '<' (a '<' that starts no tag is itself plain).
        size_t next = text.find('<', i + 1);
        // The search began at i + 1, so every piece holds at least one character and the loop
        // moves forward.
        if (next == std::string_view::npos) next = text.size();
        plain(text.substr(i, next - i));
        i = next;
    }
}

}  // namespace

bool parseTagColor(std::string_view value, Color& out) {
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    std::string v = lower(value);
    if (!v.empty() && v[0] == '#') return parseColor(v, out);
    for (auto& n : kNames)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

std::vector<TextRun> parseRichText(std::string_view text, const Color& baseColor, int baseSize) {
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    std::vector<int> sizes;
    auto style = [&] {
        TextRun r;
        r.color = baseColor;
        if (!colors.empty()) {
            r.color = colors.back();
            // Only the innermost colour counts, with the base alpha applied once: tag alpha 0.5
            // over base alpha 0.5 gives 0.25, whatever the outer tags hold.
            r.color.a *= baseColor.a;
        }
        r.fontSize = sizes.empty() ? baseSize : sizes.back();
        return r;
    };
    scan(
        text,
        [&](std::string_view piece) {
            TextRun r = style();
            // Pieces can follow each other in the same style, as when a stray '<' splits plain
            // text or a tag repeats the current size; joining them keeps neighbouring runs
            // different.
            if (!runs.empty() && runs.back().color == r.color && runs.back().fontSize == r.fontSize) {
                runs.back().text.append(piece);
                return;
            }
            r.text = std::string(piece);
            runs.push_back(std::move(r));
        },
        [&](const Tag& t) {
            if (t.kind == TagKind::OpenColor) colors.push_back(t.color);
            else sizes.push_back(t.size);
        },
        [&](const Tag& t) {
            if (t.kind == TagKind::CloseColor) colors.pop_back();
            else sizes.pop_back();
        });
    return runs;
}

std::string stripRichText(std::string_view text) {
    std::string out;
    scan(text, [&](std::string_view piece) { out.append(piece); }, [](const Tag&) {}, [](const Tag&) {});
    return out;
}

}  // namespace hh
