/*
 * Runs scenario-script steps against a world's services and checks what those services recorded.
 * Each step function first looks up the local or sandbox implementation it needs and answers a
 * message when the world runs another one; then it validates the JSON fields and changes or reads
 * the service. An empty optional means the step passed, a string is the failure text, and the
 * small readers at the top share that convention. Placement fields go through
 * readSandboxPlacement, which the settings file uses too, so both accept the same keys.
 */
#include "platform/services/ServiceSteps.h"

#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SandboxAdNetwork.h"

namespace hh {

using nlohmann::json;

namespace {

// Load failures a placement may hold queued at once.

std::optional<std::string> flag(const json& step, const char* name, bool& out) {
    // A missing key passes and leaves out as the caller set it, so the caller's initial value is
    // the default.
    if (!step.contains(name)) return std::nullopt;
    if (!step[name].is_boolean()) return std::string("\"") + name + "\" must be true or false";
    out = step[name].get<bool>();
    return std::nullopt;
}

std::optional<std::string> text(const json& step, const char* name, std::string& out) {
    if (!step.contains(name)) return std::nullopt;
    if (!step[name].is_string()) return std::string("\"") + name + "\" must be a text";
    out = step[name].get<std::string>();
    return std::nullopt;
}

// An integer of the step within [lo, hi], or a message.
std::optional<std::string> integer(const json& step, const char* name, long long& out, long long lo, long long hi) {
    // The key must exist, because operator[] on a const json does not insert a missing one;
    // callers test contains first.
    const json& v = step[name];
    // The JSON library keeps integers above the signed range as unsigned, so those are compared
    // unsigned: 18446744073709551615 read as a long long would become -1. The unsigned branch
    // tests hi alone, which is enough while lo is 0 or less and hi is not negative.
    bool ok = v.is_number_integer() &&
              (v.is_number_unsigned() ? v.get<unsigned long long>() <= static_cast<unsigned long long>(hi)
                                      : v.get<long long>() >= lo && v.get<long long>() <= hi);
    if (!ok) return std::string("\"") + name + "\" must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
    out = v.get<long long>();
    return std::nullopt;
}

// Two errors come out as "first; second", and an empty list as an empty string.
std::string joined(const std::vector<std::string>& errors) {
    std::string out;
    for (auto& e : errors) out += (out.empty() ? "" : "; ") + e;
    return out;
}

}  // namespace

std::optional<std::string> sandboxAdsStep(World& w, const json& step) {
    auto* sandbox = SandboxAdNetwork::of(w);
    if (!sandbox) return "the advertising SDK is not the sandbox network";
    bool close = false, click = false;
    if (auto e = flag(step, "close", close)) return e;
    if (auto e = flag(step, "click", click)) return e;
    // close wins when both flags are true, and either one ends the step here, so placement fields
    // beside it are not read.
    if (close) {
        if (!sandbox->fullscreen()) return "no full-screen advertisement is on screen";
        sandbox->closeFullscreen();
        return std::nullopt;
    }
    if (click) {
        if (!sandbox->fullscreen()) return "no full-screen advertisement is on screen";
        sandbox->clickFullscreen();
        return std::nullopt;
    }
    std::string format = "all";
    if (auto e = text(step, "format", format)) return e;
    std::vector<AdFormat> formats;
    if (format == "all") formats = {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded,
                                    AdFormat::AppOpen};
    else if (auto f = parseAdFormatKey(format)) formats = {*f};
    else return "unknown advertisement format '" + format + "'";

    // readSandboxPlacement reports unknown keys as errors, so the keys that belong to the script
    // are taken out of a copy first.
    json fields = step;
    for (const char* k : {"do", "format", "at", "after"}) fields.erase(k);
    // The count is checked before anything is queued, and so is the total per placement.
    std::size_t queued = 0;
    if (fields.contains("loadFailures")) {
        const json& lf = fields["loadFailures"];
        long long n = 0;
        if (lf.is_array()) n = static_cast<long long>(lf.size());
        else if (auto e = integer(fields, "loadFailures", n, 0, kMaxQueuedLoadFailures)) return e;
        queued = static_cast<std::size_t>(n);
    }
    std::vector<std::string> errors;
    for (auto f : formats) {
        // Fields are read into a copy, so a bad value leaves this placement as it was.
        SandboxPlacement p = sandbox->placement(f);
        // readSandboxPlacement appends to what is already queued and limits just the new entries,
        // so the sum is checked here. With a limit of 10,000 and 9,998 queued, a step that adds 3
        // is refused.
        if (p.loadFailures.size() + queued > static_cast<std::size_t>(kMaxQueuedLoadFailures))
            return "\"loadFailures\": at most " + std::to_string(kMaxQueuedLoadFailures) + " may be queued for " +
                   adFormatKey(f) + ", " + std::to_string(p.loadFailures.size()) + " already are";
        readSandboxPlacement(fields, p, "", errors);
        if (!errors.empty()) return joined(errors);
        sandbox->placement(f) = std::move(p);
    }
    return std::nullopt;
}

std::optional<std::string> reachabilityStep(World& w, const json& step) {
    auto* sw = NetworkSwitch::of(w);
    if (!sw) return "the network is not a switch";
    // A missing or non-string value gives the same empty optional as an unknown name, so one
    // message covers all three cases.
    auto r = step.contains("value") && step["value"].is_string() ? parseReachability(step["value"].get<std::string>())
                                                                 : std::nullopt;
    if (!r) return "\"value\" must be \"notReachable\", \"carrier\" or \"localNetwork\"";
    sw->set(*r);
    return std::nullopt;
}

std::optional<std::string> remoteConfigStep(World& w, const json& step) {
    auto* local = dynamic_cast<LocalRemoteConfig*>(&RemoteConfig::of(w));
    if (!local) return "the remote configuration is not the local one";
    // The three keys are independent: each is checked for its type just before its own setter
    // runs, and a missing one changes nothing.
    if (step.contains("values")) {
        if (!step["values"].is_object()) return "\"values\" must be an object";
        local->setRemoteValues(step["values"]);
    }
    if (step.contains("available")) {
        if (!step["available"].is_boolean()) return "\"available\" must be a bool";
        local->setRemoteAvailable(step["available"].get<bool>());
    }
    if (step.contains("initError")) {
        if (!step["initError"].is_string()) return "\"initError\" must be a text";
        local->failInitialization(step["initError"].get<std::string>());
    }
    return std::nullopt;
}

std::optional<std::string> toastExpectation(World& w, const json& step) {
    auto* bridge = LocalAndroidBridge::of(w);
    if (!bridge) return "the Android bridge is not the local one";
    const auto& toasts = bridge->toasts();
    // The checks that are present must all hold; a step with none of them passes.
    if (step.contains("count")) {
        long long want = 0;
        if (auto e = integer(step, "count", want, 0, 1'000'000'000)) return e;
        if (static_cast<long long>(toasts.size()) != want)
            return "toasts: expected " + std::to_string(want) + ", found " +
                   std::to_string(toasts.size());
    }
    if (step.contains("equals")) {
        if (!step["equals"].is_string()) return "\"equals\" must be a text";
        const std::string want = step["equals"].get<std::string>();
        // back() on an empty list is undefined, so the empty case answers first.
        if (toasts.empty()) return "latest toast: expected \"" + want + "\", found none";
        if (toasts.back() != want) return "latest toast: expected \"" + want + "\", found \"" + toasts.back() + "\"";
    }
    if (step.contains("contains")) {
        if (!step["contains"].is_string()) return "\"contains\" must be a text";
        const std::string want = step["contains"].get<std::string>();
        bool found = false;
        for (auto& t : toasts) found = found || t.find(want) != std::string::npos;
        if (!found) return "no toast contains \"" + want + "\"";
    }
    return std::nullopt;
}

std::optional<std::string> adImpressionsExpectation(World& w, const json& step) {
    auto* sandbox = SandboxAdNetwork::of(w);
    if (!sandbox) return "the advertising SDK is not the sandbox network";
    auto f = step.contains("format") && step["format"].is_string() ? parseAdFormatKey(step["format"].get<std::string>())
                                                                   : std::nullopt;
    if (!f) return "\"format\" must name an advertisement format";
    long long want = 0;
    // integer needs the key to exist, so a missing equals is answered before the call.
    if (!step.contains("equals")) return "\"equals\" must be an integer";
    if (auto e = integer(step, "equals", want, 0, 1'000'000'000)) return e;
    int found = sandbox->impressions(*f);
    if (found != want)
        return std::string(adFormatKey(*f)) + " impressions: expected " + std::to_string(want) +
               ", found " + std::to_string(found);
    return std::nullopt;
}

}  // namespace hh
