#include "platform/services/ServiceSteps.h"

#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SandboxAdNetwork.h"

namespace hh {

using nlohmann::json;

namespace {

std::string joined(const std::vector<std::string>& errors) {
    std::string out;
    for (auto& e : errors) out += (out.empty() ? "" : "; ") + e;
    return out;
}

}  // namespace

std::optional<std::string> sandboxAdsStep(World& w, const json& step) {
    auto* sandbox = SandboxAdNetwork::of(w);
    if (!sandbox) return "the advertising SDK is not the sandbox network";
    if (step.value("close", false)) {
        if (!sandbox->fullscreen()) return "no full-screen advertisement is on screen";
        sandbox->closeFullscreen();
        return std::nullopt;
    }
    if (step.value("click", false)) {
        if (!sandbox->fullscreen()) return "no full-screen advertisement is on screen";
        sandbox->clickFullscreen();
        return std::nullopt;
    }
    const std::string format = step.value("format", "all");
    std::vector<AdFormat> formats;
    if (format == "all") formats = {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded,
                                    AdFormat::AppOpen};
    else if (auto f = parseAdFormatKey(format)) formats = {*f};
    else return "unknown advertisement format '" + format + "'";

    json fields = step;
    for (const char* k : {"do", "format", "at", "after"}) fields.erase(k);
    std::vector<std::string> errors;
    for (auto f : formats) {
        SandboxPlacement p = sandbox->placement(f);
        readSandboxPlacement(fields, p, "", errors);
        if (!errors.empty()) return joined(errors);
        sandbox->placement(f) = std::move(p);
    }
    return std::nullopt;
}

std::optional<std::string> reachabilityStep(World& w, const json& step) {
    auto* sw = NetworkSwitch::of(w);
    if (!sw) return "the network is not a switch";
    auto r = step.contains("value") && step["value"].is_string() ? parseReachability(step["value"].get<std::string>())
                                                                 : std::nullopt;
    if (!r) return "\"value\" must be \"notReachable\", \"carrier\" or \"localNetwork\"";
    sw->set(*r);
    return std::nullopt;
}

std::optional<std::string> remoteConfigStep(World& w, const json& step) {
    auto* local = dynamic_cast<LocalRemoteConfig*>(&RemoteConfig::of(w));
    if (!local) return "the remote configuration is not the local one";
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
    if (step.contains("count")) {
        if (!step["count"].is_number_integer()) return "\"count\" must be an integer";
        if (static_cast<int>(toasts.size()) != step["count"].get<int>())
            return "toasts: expected " + std::to_string(step["count"].get<int>()) + ", found " +
                   std::to_string(toasts.size());
    }
    if (step.contains("equals")) {
        if (!step["equals"].is_string()) return "\"equals\" must be a text";
        const std::string want = step["equals"].get<std::string>();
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
    auto f = parseAdFormatKey(step.value("format", ""));
    if (!f) return "\"format\" must name an advertisement format";
    if (!step.contains("equals") || !step["equals"].is_number_integer()) return "\"equals\" must be an integer";
    int found = sandbox->impressions(*f);
    if (found != step["equals"].get<int>())
        return std::string(adFormatKey(*f)) + " impressions: expected " + std::to_string(step["equals"].get<int>()) +
               ", found " + std::to_string(found);
    return std::nullopt;
}

}  // namespace hh
