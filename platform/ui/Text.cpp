/*
 * Splits a text element's string into drawable runs and keeps them until one of the four inputs of
 * the split differs from the copy taken with it. It also registers the component's fields and the
 * anchor names.
 */
#include "platform/ui/Text.h"

#include "platform/core/Registry.h"

namespace hh {

const std::vector<TextRun>& Text::runs() const {
    // The fields are public and change without notice, so each call compares them by value.
    if (parsedSize_ != fontSize || parsedText_ != text || !(parsedColor_ == color) || parsedRich_ != richText) {
        if (richText) {
            runs_ = parseRichText(text, color, fontSize);
        } else {
            runs_.clear();
            // Empty plain text gives no runs rather than one empty run.
            if (!text.empty()) runs_.push_back(TextRun{text, color, fontSize});
        }
        parsedText_ = text;
        parsedColor_ = color;
        parsedSize_ = fontSize;
        parsedRich_ = richText;
    }
    // This refers to the cached vector, which a later call may rewrite.
    return runs_;
}

std::string Text::plainText() const { return richText ? stripRichText(text) : text; }

HH_REGISTER_ENUM(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                 {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                 {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                 {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                 {"LowerRight", TextAnchor::LowerRight});

HH_REGISTER_COMPONENT(Text) {
    c.field("text", &Text::text)
        .field("color", &Text::color)
        .field("outline", &Text::outline)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("richText", &Text::richText)
        .field("font", &Text::font)
        .field("raycastTarget", &Text::raycastTarget);
}

}  // namespace hh
