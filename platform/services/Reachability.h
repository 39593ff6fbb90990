#pragma once
// Network reachability, as the device reports it. The internet counts as reachable
// whenever the state is anything but NotReachable. The local backend is a switch set
// from settings, the --offline flag or a scenario step.

#include "platform/core/Service.h"

#include <optional>
#include <string_view>

namespace hh {

class World;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

const char* reachabilityName(NetworkReachability r);                       // "notReachable", "carrier", "localNetwork"
std::optional<NetworkReachability> parseReachability(std::string_view name);  // the names above

class Network : public Service {
public:
    virtual NetworkReachability reachability() const = 0;
    bool internetReachable() const { return reachability() != NetworkReachability::NotReachable; }

    static Network& of(World& w);  // the world's network; a switch on the local network when none was set up
};

class NetworkSwitch final : public Network {
public:
    explicit NetworkSwitch(NetworkReachability r = NetworkReachability::ReachableViaLocalAreaNetwork) : state_(r) {}
    NetworkReachability reachability() const override { return state_; }
    void set(NetworkReachability r);  // takes effect at once; logged when it changes

    static NetworkSwitch* of(World& w);  // the switch, when the world's network is one

private:
    NetworkReachability state_;
};

}  // namespace hh
