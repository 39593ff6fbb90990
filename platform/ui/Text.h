#pragma once
// A text element. `text` stays exactly as set; runs() gives it split by its rich-text
// tags (see RichText.h) in the element's colour and size, for drawing.

#include "platform/core/Component.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiTypes.h"

#include <string>
#include <vector>

namespace hh {

class Text : public Component {
public:
    std::string text;
    Color color = colors::black;
    Color outline{0, 0, 0, 0};   // drawn round each letter unless transparent: reads over any wall
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;        // false: tags are shown as written
    std::string font;            // font asset name; empty for the default font
    bool raycastTarget = false;  // true: covers pointer hits on what lies below

    const std::vector<TextRun>& runs() const;  // recomputed when the text or style changed
    std::string plainText() const;             // the text without its tags

private:
    mutable std::vector<TextRun> runs_;
    mutable std::string parsedText_;
    mutable Color parsedColor_;
    mutable int parsedSize_ = -1;
    mutable bool parsedRich_ = true;
};

}  // namespace hh
