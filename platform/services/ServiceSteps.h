#pragma once
// Scenario-script steps for these services, for the scenario runner to register
// (ScenarioRunner::addAction / addExpectation under the names shown). Each answers a
// failure message or nothing.
//
//   {"do": "sandboxAds", "format": "interstitial" | ... | "all", "fill": false,
//    "loadDelay": 0.5, "loadFailures": 3, "displayFails": true, "user": "closeEarly",
//    "watchSeconds": 5, "revenue": 0.02, "network": "Name"}      the sandbox network
//                                                     (at most 10,000 load failures queued per format)
//   {"do": "sandboxAds", "close": true} or {"do": "sandboxAds", "click": true}
//                                                     the full-screen advertisement on screen
//   {"do": "reachability", "value": "notReachable" | "carrier" | "localNetwork"}
//   {"do": "remoteConfig", "values": {...}, "available": false, "initError": "text"}
//   {"expect": "toast", "equals": "No Internet Connection!"}   the latest toast
//   {"expect": "toast", "contains": "text"} / {"expect": "toast", "count": 2}
//   {"expect": "adImpressions", "format": "interstitial", "equals": 1}

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace hh {

class World;

std::optional<std::string> sandboxAdsStep(World& w, const nlohmann::json& step);
std::optional<std::string> reachabilityStep(World& w, const nlohmann::json& step);
std::optional<std::string> remoteConfigStep(World& w, const nlohmann::json& step);
std::optional<std::string> toastExpectation(World& w, const nlohmann::json& step);
std::optional<std::string> adImpressionsExpectation(World& w, const nlohmann::json& step);

}  // namespace hh
