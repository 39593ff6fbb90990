/*
 * Holds the network state as a switch that is set by hand, and maps its values to names and back.
 */
#include "platform/services/Reachability.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace hh {

const char* reachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "notReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "carrier";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "localNetwork";
    }
    return "notReachable";
}

// Compares with reachabilityName, so both directions share one spelling: "carrier" parses,
// "Carrier" gives nullopt.
std::optional<NetworkReachability> parseReachability(std::string_view name) {
    for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                   NetworkReachability::ReachableViaLocalAreaNetwork})
        if (name == reachabilityName(r)) return r;
    return std::nullopt;
}

Network& Network::of(World& w) {
    if (auto* n = w.service<Network>()) return *n;
    return w.provide<Network>(std::make_unique<NetworkSwitch>());
}

void NetworkSwitch::set(NetworkReachability r) {
    // Logs only real changes, so setting the same state repeatedly stays quiet.
    if (r != state_) logInfo("network", "reachability: {}", reachabilityName(r));
    state_ = r;
}

// Null when the world's Network is of another kind, so callers must check before using set.
NetworkSwitch* NetworkSwitch::of(World& w) { return dynamic_cast<NetworkSwitch*>(&Network::of(w)); }

}  // namespace hh
