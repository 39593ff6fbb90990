/*
 * Turns settings.json into a ServiceSettings value, or into a list of the problems found.
 * loadServiceSettings reads the file, parseServiceSettings parses it and passes blocks to the read
 * functions, and these share one error list through Reader. Reading goes on after an error so that
 * one run shows them together, and the settings are returned only when the list is empty. The SDK
 * key must not show up in messages, so values are quoted selectively and the finished messages are
 * searched for the key once more. ServiceSettings::of gives callers a world's settings, loading
 * them on first use.
 */
#include "platform/services/Settings.h"

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace hh {

using nlohmann::json;

// readSandboxPlacement matches the settings text against these names, so changing one changes what
// files and scripts must say. The last return covers a value outside the enumerators.
const char* sandboxUserName(SandboxUser u) {
    switch (u) {
        case SandboxUser::Watch: return "watch";
        case SandboxUser::CloseEarly: return "closeEarly";
        case SandboxUser::Click: return "click";
        case SandboxUser::Manual: return "manual";
    }
    return "watch";
}

// Follows the same rule as readKey, which repeats it to report where a key fails; a change must go
// into both. The cast matters because std::isalnum is undefined for negative char values.
bool isValidSdkKey(std::string_view key) {
    if (key.size() != 86) return false;
    for (char ch : key)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    return true;
}

bool isValidAdUnitId(std::string_view id) {
    if (id.size() != 16) return false;
    for (char ch : id)
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
    return true;
}

bool isAllowedAddressForm(std::string_view a) {
    constexpr std::string_view scheme = "https://";
    if (a.size() <= scheme.size() || a.substr(0, scheme.size()) != scheme) return false;
    for (char ch : a)
        if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7f) return false;
    return true;
}

std::vector<std::string> ServiceSettings::allowedAddresses() const {
    std::vector<std::string> out{addresses.storePage, addresses.publisherPage, addresses.privacyPolicy};
    out.insert(out.end(), addresses.promotedGames.begin(), addresses.promotedGames.end());
    // Unset addresses are empty strings and must not become entries of the list.
    std::erase(out, std::string());
    return out;
}

namespace {

// Errors quote a value only when it cannot be the SDK key or a piece of it: a key pasted
// into the wrong field must not reach the log. Keys are long runs of letters, digits and
// underscores; ad unit ids (16) and the words of addresses are shorter.
constexpr size_t kKeyLikeRun = 20;

bool mayHoldKey(std::string_view v) {
    size_t run = 0;
    // Any other character resets the run. "com.example" reaches 7 and may be quoted, while an
    // 86-character key is caught at its 20th character.
    for (char ch : v) {
        run = (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') ? run + 1 : 0;
        if (run >= kKeyLikeRun) return true;
    }
    return false;
}

std::string quoteUnlessKeyLike(const std::string& v) {
    if (mayHoldKey(v)) return "a value of " + std::to_string(v.size()) + " characters (not quoted: it may hold the SDK key)";
    return "\"" + v + "\"";
}

// Reads one block, collecting "pointer: message" errors; unknown keys are errors so
// that a misspelt setting does not silently keep its default.
class Reader {
public:
    // Keeps a reference, so the list must outlive the Reader. Several Readers may add to the same
    // list, as readSandbox and readSandboxPlacement do.
    explicit Reader(std::vector<std::string>& errors) : errors_(errors) {}

    void error(const std::string& pointer, const std::string& message) { errors_.push_back(pointer + ": " + message); }

    // known must name every key the caller reads. Unknown keys are reported but the answer is
    // still true, so the caller goes on to read the others; false means v is not an object and
    // must not be read by key.
    bool object(const json& v, const std::string& p, std::initializer_list<const char*> known) {
        if (!v.is_object()) {
            error(p, "expected an object, found " + jsonTypeName(v));
            return false;
        }
        std::set<std::string> names(known.begin(), known.end());
        // The name itself may be a pasted key, so a key-like one is left out of both the pointer
        // and the message, and the error points at the enclosing block.
        for (auto& [k, value] : v.items())
            if (!names.count(k))
                error(mayHoldKey(k) ? p : p + "/" + jsonPointerKey(k),
                      mayHoldKey(k) ? "unknown setting (its name is not quoted: it may hold the SDK key)"
                                    : "unknown setting '" + k + "'");
        return true;
    }
    // The three value readers leave out alone when the key is missing or its value is refused, so
    // defaults and earlier values stay.
    void boolean(const json& o, const char* key, bool& out, const std::string& p) {
        if (!o.contains(key)) return;
        if (o[key].is_boolean()) out = o[key].get<bool>();
        else error(p + "/" + key, "expected a bool, found " + jsonTypeName(o[key]));
    }
    template <class F>
    void number(const json& o, const char* key, F& out, const std::string& p) {
        if (!o.contains(key)) return;
        double d = 0;
        std::string message;
        // The limit is F's largest value because converting a double beyond F's range is
        // undefined. Negative numbers fail the second test, so -0.5 is an error.
        if (jsonToFloat(o[key], static_cast<double>(std::numeric_limits<F>::max()), d, message) && d >= 0)
            out = static_cast<F>(d);
        else
            error(p + "/" + key, "expected a finite number of 0 or more, found " + describe(o[key]));
    }
    void text(const json& o, const char* key, std::string& out, const std::string& p) {
        if (!o.contains(key)) return;
        if (o[key].is_string()) out = o[key].get<std::string>();
        else error(p + "/" + key, "expected a string, found " + jsonTypeName(o[key]));
    }

    // Text is named by its type and not shown, since it may hold the SDK key.
    static std::string describe(const json& v) { return v.is_number() ? v.dump() : jsonTypeName(v); }

private:
    std::vector<std::string>& errors_;
};

void readKey(Reader& r, const json& ads, std::string& out) {
    const std::string p = "/ads/sdkKey";
    if (!ads.contains("sdkKey")) return r.error(p, "missing (the advertising SDK key)");
    const json& v = ads["sdkKey"];
    if (!v.is_string()) return r.error(p, "expected a string, found " + jsonTypeName(v));
    std::string key = v.get<std::string>();
    // The value is never echoed: only its length or the place of a bad character.
    if (key.size() != 86)
        return r.error(p, "expected 86 letters, digits or underscores, found " + std::to_string(key.size()) +
                              " characters");
    // Positions count from 1: a hyphen at index 4 is reported at position 5.
    for (size_t i = 0; i < key.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(key[i])) && key[i] != '_')
            return r.error(p, "expected 86 letters, digits or underscores, found another character at position " +
                                  std::to_string(i + 1));
    out = std::move(key);
}

// optional excuses a missing id; one that is present must still be valid.
void readUnitId(Reader& r, const json& ads, const char* name, std::string& out, bool optional) {
    const std::string p = std::string("/ads/") + name;
    if (!ads.contains(name)) {
        if (!optional) r.error(p, "missing (an ad unit id)");
        return;
    }
    const json& v = ads[name];
    if (!v.is_string()) return r.error(p, "expected a string, found " + jsonTypeName(v));
    std::string id = v.get<std::string>();
    if (!isValidAdUnitId(id))
        return r.error(p, "expected 16 lowercase hexadecimal characters, found " + quoteUnlessKeyLike(id) + " (" +
                              std::to_string(id.size()) + " characters)");
    out = std::move(id);
}

void readAddress(Reader& r, const json& v, const std::string& p, std::string& out) {
    if (!v.is_string()) return r.error(p, "expected an https:// address, found " + jsonTypeName(v));
    std::string a = v.get<std::string>();
    if (!isAllowedAddressForm(a))
        return r.error(p, "expected an https:// address without spaces, found " + quoteUnlessKeyLike(a));
    out = std::move(a);
}

void readAddresses(Reader& r, const json& v, StoreAddresses& out) {
    const std::string p = "/addresses";
    if (!r.object(v, p, {"storePage", "publisherPage", "privacyPolicy", "promotedGames"})) return;
    for (auto [name, field] : {std::pair{"storePage", &out.storePage}, std::pair{"publisherPage", &out.publisherPage},
                               std::pair{"privacyPolicy", &out.privacyPolicy}}) {
        if (v.contains(name)) readAddress(r, v[name], p + "/" + name, *field);
        else r.error(p + "/" + name, "missing (an https:// address)");
    }
    if (!v.contains("promotedGames")) return;
    const json& games = v["promotedGames"];
    if (!games.is_array()) return r.error(p + "/promotedGames", "expected a list, found " + jsonTypeName(games));
    // Sized up front so that entry i keeps its place and matches the index in its error pointer; a
    // refused entry stays empty.
    out.promotedGames.assign(games.size(), {});
    for (size_t i = 0; i < games.size(); ++i)
        readAddress(r, games[i], p + "/promotedGames/" + std::to_string(i), out.promotedGames[i]);
}

void readRemoteConfig(Reader& r, const json& v, const std::string& p, const std::filesystem::path& baseDir,
                      SandboxRemoteConfig& out) {
    if (!r.object(v, p, {"initDelay", "fetchDelay", "initError", "available", "file", "values"})) return;
    r.number(v, "initDelay", out.initDelay, p);
    r.number(v, "fetchDelay", out.fetchDelay, p);
    r.text(v, "initError", out.initError, p);
    r.boolean(v, "available", out.available, p);
    std::string file;
    r.text(v, "file", file, p);
    if (!file.empty()) {
        // Confined like every asset path: below the settings file's directory.
        std::string why;
        if (Assets(baseDir).resolve(file, why).empty()) r.error(p + "/file", why);
        else out.file = baseDir / file;
    }
    if (v.contains("values")) {
        if (v["values"].is_object()) out.values = v["values"];
        else r.error(p + "/values", "expected an object, found " + jsonTypeName(v["values"]));
    }
}

void readSandbox(Reader& r, const json& v, const std::filesystem::path& baseDir, SandboxSettings& out,
                 std::vector<std::string>& errors) {
    const std::string p = "/sandbox";
    if (!r.object(v, p, {"reachability", "sdkInitDelay", "ads", "remoteConfig"})) return;
    if (v.contains("reachability")) {
        auto reach = v["reachability"].is_string() ? parseReachability(v["reachability"].get<std::string>())
                                                   : std::nullopt;
        if (reach) out.reachability = *reach;
        else r.error(p + "/reachability", "expected \"localNetwork\", \"carrier\" or \"notReachable\"");
    }
    r.number(v, "sdkInitDelay", out.sdkInitDelay, p);
    if (v.contains("ads")) {
        const json& ads = v["ads"];
        if (r.object(ads, p + "/ads", {"default", "banner", "mrec", "interstitial", "rewarded", "appOpen"})) {
            // The default block goes into each placement first and the named blocks are read over
            // it. With loadDelay 1 in default and 3 in interstitial, interstitial gets 3 and the
            // rest keep 1. Queued load failures add up instead: 2 and 3 leave 5.
            if (ads.contains("default"))
                for (auto& placement : out.placements)
                    readSandboxPlacement(ads["default"], placement, p + "/ads/default", errors);
            for (auto& [k, block] : ads.items())
                if (auto f = parseAdFormatKey(k))
                    readSandboxPlacement(block, out.placement(*f), p + "/ads/" + k, errors);
        }
    }
    if (v.contains("remoteConfig")) readRemoteConfig(r, v["remoteConfig"], p + "/remoteConfig", baseDir, out.remoteConfig);
}

}  // namespace

// Changes only the fields present in v, so callers can layer blocks. Good fields are written even
// when another one is bad, so a caller must discard out after an error: sandboxAdsStep works on a
// copy and parseServiceSettings returns nothing.
void readSandboxPlacement(const json& v, SandboxPlacement& out, const std::string& p, std::vector<std::string>& errors) {
    Reader r(errors);
    if (!r.object(v, p, {"fill", "loadDelay", "loadFailures", "displayFails", "user", "watchSeconds",
                         "closeEarlySeconds", "revenue", "network"}))
        return;
    r.boolean(v, "fill", out.fill, p);
    r.number(v, "loadDelay", out.loadDelay, p);
    r.boolean(v, "displayFails", out.displayFails, p);
    r.number(v, "watchSeconds", out.watchSeconds, p);
    r.number(v, "closeEarlySeconds", out.closeEarlySeconds, p);
    r.number(v, "revenue", out.revenue, p);
    r.text(v, "network", out.network, p);
    if (v.contains("user")) {
        bool found = false;
        // A value that is not a string matches none and ends in the same error. A new SandboxUser
        // must be added to this list to be accepted.
        for (auto u : {SandboxUser::Watch, SandboxUser::CloseEarly, SandboxUser::Click, SandboxUser::Manual})
            if (v["user"].is_string() && v["user"].get<std::string>() == sandboxUserName(u)) {
                out.user = u;
                found = true;
            }
        if (!found) r.error(p + "/user", "expected \"watch\", \"closeEarly\", \"click\" or \"manual\"");
    }
    if (v.contains("loadFailures")) {
        const json& f = v["loadFailures"];
        const std::string fp = p + "/loadFailures";
        long long count = 0;
        std::string message;
        if (f.is_number_integer()) {
            if (!jsonToInteger(f, 0, kMaxQueuedLoadFailures, count, message))
                r.error(fp, "expected a count from 0 to " + std::to_string(kMaxQueuedLoadFailures) + ", found " +
                                Reader::describe(f));
            for (long long i = 0; i < count; ++i) out.loadFailures.push_back({-1, "sandbox: queued load failure"});
        } else if (f.is_array() && f.size() > static_cast<size_t>(kMaxQueuedLoadFailures)) {
            r.error(fp, "expected at most " + std::to_string(kMaxQueuedLoadFailures) + " failures, found " +
                            std::to_string(f.size()));
        } else if (f.is_array()) {
            // Entries keep their order and may omit either field: [{"code": 5}, {}] queues code 5
            // and then code -1, both with the default message.
            for (size_t i = 0; i < f.size(); ++i) {
                AdError e{-1, "sandbox: queued load failure"};
                const std::string ep = fp + "/" + std::to_string(i);
                if (!r.object(f[i], ep, {"code", "message"})) continue;
                if (f[i].contains("code")) {
                    long long code = 0;
                    std::string why;
                    if (f[i]["code"].is_number_integer() &&
                        jsonToInteger(f[i]["code"], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), code, why))
                        e.code = static_cast<int>(code);
                    else
                        r.error(ep + "/code", "expected an integer within an int's range, found " + Reader::describe(f[i]["code"]));
                }
                r.text(f[i], "message", e.message, ep);
                out.loadFailures.push_back(std::move(e));
            }
        } else {
            r.error(fp, "expected a count or a list of {\"code\", \"message\"}, found " + Reader::describe(f));
        }
    }
}

std::optional<ServiceSettings> parseServiceSettings(const std::string& text, const std::string& label,
                                                    const std::filesystem::path& baseDir, std::string& error) {
    json doc;
    // The file holds the SDK key: the message never quotes what was read.
    if (std::string why; !parseJsonText(text, doc, why, QuoteText::No)) {
        error = label + ": /: " + why;
        return std::nullopt;
    }
    std::vector<std::string> errors;
    Reader r(errors);
    ServiceSettings s;
    if (!doc.is_object()) {
        r.error("", "expected an object, found " + jsonTypeName(doc));
    } else {
        if (!doc.contains("ads")) {
            r.error("/ads", "missing (the advertising SDK key and the ad unit ids)");
        } else if (const json& ads = doc["ads"];
                   r.object(ads, "/ads", {"sdkKey", "bannerUnitId", "banner2UnitId", "mrecUnitId",
                                          "interstitialUnitId", "rewardedUnitId", "appOpenUnitId"})) {
            readKey(r, ads, s.sdkKey);
            readUnitId(r, ads, "bannerUnitId", s.adUnits.banner, false);
            readUnitId(r, ads, "banner2UnitId", s.adUnits.banner2, true);
            readUnitId(r, ads, "mrecUnitId", s.adUnits.mrec, false);
            readUnitId(r, ads, "interstitialUnitId", s.adUnits.interstitial, false);
            readUnitId(r, ads, "rewardedUnitId", s.adUnits.rewarded, false);
            readUnitId(r, ads, "appOpenUnitId", s.adUnits.appOpen, false);
            // Without its own id the second banner uses the first one's, so this runs after both
            // are read.
            if (s.adUnits.banner2.empty()) s.adUnits.banner2 = s.adUnits.banner;
        }
        if (doc.contains("addresses")) readAddresses(r, doc["addresses"], s.addresses);
        else r.error("/addresses", "missing (the store page and privacy-policy addresses)");
        if (doc.contains("sandbox")) readSandbox(r, doc["sandbox"], baseDir, s.sandbox, errors);
    }
    if (errors.empty()) return s;
    // Whatever a message holds, the key's own value never leaves this function.
    std::string key;
    // The key is taken from the document again, because s.sdkKey is set only when the key is
    // valid.
    if (doc.is_object() && doc.contains("ads") && doc["ads"].is_object() && doc["ads"].contains("sdkKey") &&
        doc["ads"]["sdkKey"].is_string())
        key = doc["ads"]["sdkKey"].get<std::string>();
    error.clear();
    for (auto e : errors) {
        // Catches what the run test lets through: a 12-character sdkKey that is also pasted as
        // bannerUnitId is below 20, gets quoted, and is replaced here. A key shorter than 8 could
        // match ordinary words of a message, and an empty one would match everywhere.
        if (key.size() >= 8)
            for (auto at = e.find(key); at != std::string::npos; at = e.find(key, at))
                e.replace(at, key.size(), "(the SDK key)");
        error += (error.empty() ? "" : "\n") + label + ": " + e;
    }
    return std::nullopt;
}

// Content errors carry the bare file name, while a file that cannot be opened is named with its
// path. The parent directory becomes the base for paths in the settings.
std::optional<ServiceSettings> loadServiceSettings(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parseServiceSettings(text.str(), file.filename().string(), file.parent_path(), error);
}

const ServiceSettings& ServiceSettings::of(World& w) {
    // Settings provided earlier, by provideServices or a former call, are returned as they are.
    if (auto* s = w.service<ServiceSettings>()) return *s;
    std::string error;
    std::optional<ServiceSettings> s;
    // The world's own assets come before the default ones. The loop stops at the first
    // settings.json that exists, even a bad one, so its errors are logged and not hidden by the
    // other file.
    for (const auto& root : {w.assets().root(), defaultAssetsRoot()}) {
        if (!std::filesystem::exists(root / "settings.json")) continue;
        s = loadServiceSettings(root / "settings.json", error);
        break;
    }
    if (!s) {
        logError("settings", "{}", error.empty() ? "no settings.json; the services run without ad units" : error);
        s.emplace();
    }
    // Provided even when they are the fallback, so that later calls find them and neither load nor
    // log again.
    return w.provide(std::make_unique<ServiceSettings>(std::move(*s)));
}

}  // namespace hh
