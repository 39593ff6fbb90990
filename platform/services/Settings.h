#pragma once
// The build settings of the services (assets/settings.json): the advertising SDK key,
// the six ad unit ids, the store page and privacy-policy addresses, and the behaviour of
// the local backends (the "sandbox" block). Validated when read; an error names the
// setting by its JSON pointer. The SDK key is never written to the log or to an error.
//
//   {"ads": {"sdkKey", "bannerUnitId", "banner2UnitId" (optional: the first banner's),
//            "mrecUnitId", "interstitialUnitId", "rewardedUnitId", "appOpenUnitId"},
//    "addresses": {"storePage", "publisherPage", "privacyPolicy", "promotedGames": [...]},
//    "sandbox": {"reachability": "localNetwork" | "carrier" | "notReachable",
//                "sdkInitDelay": S,
//                "ads": {"default" | "banner" | "mrec" | "interstitial" | "rewarded" | "appOpen":
//                        {"fill", "loadDelay", "loadFailures": N | [{"code", "message"}],
//                         "displayFails", "user": "watch" | "closeEarly" | "click" | "manual",
//                         "watchSeconds", "closeEarlySeconds", "revenue", "network"}},
//                "remoteConfig": {"initDelay", "fetchDelay", "initError", "available",
//                                 "file" (relative to the settings file), "values": {...}}}}
// Other top-level blocks belong to other subsystems and are left alone.

#include "platform/services/AdTypes.h"
#include "platform/services/Reachability.h"

#include <nlohmann/json.hpp>

#include <array>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hh {

class World;

// What the sandbox network's pretend user does with a full-screen advertisement.
enum class SandboxUser {
    Watch,       // watches to the end (a rewarded video pays), then closes it
    CloseEarly,  // closes it after closeEarlySeconds, before any reward
    Click,       // clicks it half-way, watches to the end, then closes it
    Manual       // leaves it on screen until the host closes or clicks it (the desktop's close button)
};
const char* sandboxUserName(SandboxUser u);  // "watch", "closeEarly", "click", "manual"

// The most load failures a placement may hold queued, from settings or scripts.
inline constexpr long long kMaxQueuedLoadFailures = 1000;

// How the sandbox network serves one format. Times are unscaled (real) seconds: the
// SDK's network and its advertisements do not stop when the game's time scale does.
struct SandboxPlacement {
    bool fill = true;                  // false: every load answers "no fill"
    float loadDelay = 1.0f;            // from a load request (or a banner's creation) to its answer
    std::deque<AdError> loadFailures;  // the next loads fail with these, in order, before fill counts
    bool displayFails = false;         // showing a ready advertisement answers a display failure
    SandboxUser user = SandboxUser::Watch;
    float watchSeconds = 5.0f;         // time on screen of a watched advertisement
    float closeEarlySeconds = 1.0f;    // time on screen before an early close
    double revenue = 0.0125;           // US dollars per impression
    std::string network = "Sandbox Network";
};

struct SandboxRemoteConfig {
    float initDelay = 0.2f;        // the services platform's initialisation
    float fetchDelay = 0.5f;       // from a fetch request to its answer
    std::string initError;         // non-empty: initialisation fails with this message
    bool available = true;         // false: the remote side does not answer (as if its server were down)
    std::filesystem::path file;    // the remote side's values, a JSON object ...
    nlohmann::json values = nlohmann::json::object();  // ... or these when no file is named
};

struct SandboxSettings {
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    float sdkInitDelay = 0.5f;
    std::array<SandboxPlacement, 5> placements{};  // by AdFormat
    SandboxRemoteConfig remoteConfig;

    SandboxPlacement& placement(AdFormat f) { return placements[static_cast<size_t>(f)]; }
    const SandboxPlacement& placement(AdFormat f) const { return placements[static_cast<size_t>(f)]; }
};

struct AdUnitIds {
    std::string banner, banner2, mrec, interstitial, rewarded, appOpen;
};

struct StoreAddresses {
    std::string storePage;      // this game's store page
    std::string publisherPage;  // the publisher's list of games
    std::string privacyPolicy;
    std::vector<std::string> promotedGames;  // store pages of the publisher's other games
};

struct ServiceSettings {
    std::string sdkKey;  // never logged
    AdUnitIds adUnits;
    StoreAddresses addresses;
    SandboxSettings sandbox;

    std::vector<std::string> allowedAddresses() const;  // every address above: the only ones that may be opened

    // The world's settings as the host provided them; otherwise read once from
    // settings.json of the world's assets root (or the project's assets), and defaults
    // with a logged error when neither reads.
    static const ServiceSettings& of(World& w);
};

bool isValidSdkKey(std::string_view key);        // 86 letters, digits or underscores
bool isValidAdUnitId(std::string_view id);       // 16 lowercase hexadecimal characters
bool isAllowedAddressForm(std::string_view a);   // "https://" and more, without spaces or control characters

// Parses and validates settings. label names the file in errors ("settings.json:
// /ads/mrecUnitId: ..."); baseDir resolves the sandbox's relative file names. On
// failure: nullopt and every error, one per line.
std::optional<ServiceSettings> parseServiceSettings(const std::string& text, const std::string& label,
                                                    const std::filesystem::path& baseDir, std::string& error);
std::optional<ServiceSettings> loadServiceSettings(const std::filesystem::path& file, std::string& error);

// Applies the fields of one sandbox placement block to p (settings and scenario steps
// share it); each problem is added to errors as "pointer: message".
void readSandboxPlacement(const nlohmann::json& v, SandboxPlacement& p, const std::string& pointer,
                          std::vector<std::string>& errors);

}  // namespace hh
