#pragma once
// Rich-text runs: the tags <color=name>, <color=#rrggbb>, <color=#rrggbbaa> and
// <size=n> with their closing tags </color> and </size>, nested. A tag that is not one
// of these, or one with a bad value, is plain text and shown as written; so is a
// closing tag with nothing open. An opening tag without its closing tag lasts to the
// end. Parsing never fails.

#include "platform/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace hh {

struct TextRun {
    std::string text;
    Color color;
    int fontSize = 14;
    bool operator==(const TextRun&) const = default;
};

// Splits text into runs of one colour and size; neighbouring runs always differ. A tag
// colour keeps its own red, green and blue and multiplies its alpha by the base colour's.
std::vector<TextRun> parseRichText(std::string_view text, const Color& baseColor, int baseSize);

// The text with the recognised tags removed.
std::string stripRichText(std::string_view text);

// A colour of a rich-text tag: a name ("red", "purple" ...) or "#rrggbb" / "#rrggbbaa",
// either case, optionally in double quotes. False for anything else.
bool parseTagColor(std::string_view value, Color& out);

}  // namespace hh
