#pragma once
// What the advertising mediation SDK and its callers exchange: formats, screen
// anchors, the ad information every event carries, errors and rewards.

#include <optional>
#include <string>
#include <string_view>

namespace hh {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };

// The SDK's nine screen positions of a banner or medium rectangle.
enum class AdAnchor { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

const char* adFormatLabel(AdFormat f);                     // the format name ad information carries: "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
const char* adFormatKey(AdFormat f);                       // settings and scenario name: "banner", "mrec", "interstitial", "rewarded", "appOpen"
std::optional<AdFormat> parseAdFormatKey(std::string_view key);
const char* adAnchorName(AdAnchor a);                      // "TopLeft" ... "BottomRight", as scenes write them
std::optional<AdAnchor> parseAdAnchor(std::string_view name);

// Passed with every event about a served advertisement.
struct AdInfo {
    std::string adUnitId;
    std::string format;       // adFormatLabel of its format
    std::string networkName;  // the ad network that served the impression
    double revenue = 0;       // US dollars for this impression
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

}  // namespace hh
