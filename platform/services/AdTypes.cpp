/*
 * Turns advertisement formats and screen anchors into their fixed names and back. The switch
 * functions hold the spellings, and the two parsers run through the arrays below and compare each
 * value's name with the text, so the two directions can't disagree.
 */
#include "platform/services/AdTypes.h"

#include "platform/core/Registry.h"

#include <array>

namespace hh {

namespace {
// A format left out of this list would still have a key, but parseAdFormatKey would never find it.
// The same goes for kAnchors and parseAdAnchor.
constexpr std::array kFormats{AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded,
                              AdFormat::AppOpen};
constexpr std::array kAnchors{AdAnchor::TopLeft,     AdAnchor::TopCenter,  AdAnchor::TopRight,
                              AdAnchor::Centered,    AdAnchor::CenterLeft, AdAnchor::CenterRight,
                              AdAnchor::BottomLeft,  AdAnchor::BottomCenter, AdAnchor::BottomRight};
}  // namespace

const char* adFormatLabel(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "BANNER";
        case AdFormat::MRec: return "MREC";
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::AppOpen: return "APPOPEN";
    }
    // Reached only by a value outside the enum, since the switch returns for each enumerator.
    return "";
}

const char* adFormatKey(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner";
        case AdFormat::MRec: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::AppOpen: return "appOpen";
    }
    return "";
}

// The match is exact, including case: "appOpen" gives AppOpen, while the label "APPOPEN" gives
// nullopt.
std::optional<AdFormat> parseAdFormatKey(std::string_view key) {
    for (auto f : kFormats)
        if (key == adFormatKey(f)) return f;
    return std::nullopt;
}

const char* adAnchorName(AdAnchor a) {
    switch (a) {
        case AdAnchor::TopLeft: return "TopLeft";
        case AdAnchor::TopCenter: return "TopCenter";
        case AdAnchor::TopRight: return "TopRight";
        case AdAnchor::Centered: return "Centered";
        case AdAnchor::CenterLeft: return "CenterLeft";
        case AdAnchor::CenterRight: return "CenterRight";
        case AdAnchor::BottomLeft: return "BottomLeft";
        case AdAnchor::BottomCenter: return "BottomCenter";
        case AdAnchor::BottomRight: return "BottomRight";
    }
    return "";
}

// An unknown or empty name gives nullopt, so the caller chooses the fallback.
std::optional<AdAnchor> parseAdAnchor(std::string_view name) {
    for (auto a : kAnchors)
        if (name == adAnchorName(a)) return a;
    return std::nullopt;
}

// Repeats the spellings of adAnchorName by hand; a new or renamed anchor has to be changed in both
// places, and a new one in kAnchors too.
HH_REGISTER_ENUM(AdAnchor, {"TopLeft", AdAnchor::TopLeft}, {"TopCenter", AdAnchor::TopCenter},
                 {"TopRight", AdAnchor::TopRight}, {"Centered", AdAnchor::Centered},
                 {"CenterLeft", AdAnchor::CenterLeft}, {"CenterRight", AdAnchor::CenterRight},
                 {"BottomLeft", AdAnchor::BottomLeft}, {"BottomCenter", AdAnchor::BottomCenter},
                 {"BottomRight", AdAnchor::BottomRight});

}  // namespace hh
