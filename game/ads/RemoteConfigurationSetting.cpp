/*
 * Runs a start-up sequence that waits for the services platform, subscribes to the fetch result
 * and requests one fetch, whose values then land in the public fields.
 */
#include "game/ads/RemoteConfigurationSetting.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <memory>
#include <optional>

namespace hh::game {

namespace {
constexpr const char* kLog = "remoteconfig";
}

Ref<RemoteConfigurationSetting> RemoteConfigurationSetting::instance;

// A later component does not replace a live instance, but its start still runs a fetch of its own
// into its own fields.
void RemoteConfigurationSetting::awake() {
    if (!instance) instance = this;
}

void RemoteConfigurationSetting::start() { startSequence("fetch", fetchOnStart()); }

// The handler captures this, so the subscription is dropped with the component.
void RemoteConfigurationSetting::onDestroy() { fetched_.reset(); }

Sequence RemoteConfigurationSetting::InitializeServices() {
    // Shared with the service's callback, which may come after this sequence was stopped.
    auto result = std::make_shared<std::optional<std::string>>();
    // The optional separates "no answer yet" from success, which arrives as an empty error text.
    RemoteConfig::of(world()).initializeServices([result](const std::string& error) { *result = error; });
    // The wait holds a plain pointer: g++ 12 destroys a co_await operand's temporaries
    // twice, which a captured shared_ptr does not survive. The local keeps it alive.
    const std::optional<std::string>* done = result.get();
    co_await until([done] { return done->has_value(); });
    if ((*result)->empty()) logInfo(kLog, "services platform initialised");
    else logError(kLog, "services platform initialisation failed: {}", **result);
}

Sequence RemoteConfigurationSetting::fetchOnStart() {
    co_await InitializeServices();
    RemoteConfig& config = RemoteConfig::of(world());
    // Subscribed before the request, so a quick answer is not missed.
    fetched_ = config.fetchCompleted.add([this](const ConfigResponse& r) { OnRemoteConfigFetched(r); });
    config.fetchConfigs(ConfigAttributes{}, ConfigAttributes{});  // empty user and app attributes
}

void RemoteConfigurationSetting::OnRemoteConfigFetched(const ConfigResponse& response) {
    switch (response.requestOrigin) {
        case ConfigOrigin::Remote: logInfo(kLog, "Using remote configuration values."); break;
        case ConfigOrigin::Cached: logInfo(kLog, "Using cached configuration values."); break;
        default: logInfo(kLog, "Using default configuration values."); break;
    }
    const RuntimeConfig& values = RemoteConfig::of(world()).appConfig();
    // The values come from the service's current configuration, not from the response, which
    // serves only to log the origin. A missing key overwrites the field with the default given
    // here.
    InGameAd = values.getBool("InGameAd", false);
    adinterval = values.getFloat("InGameAdInterval", 0);
    first_ad = values.getBool("First_Inter_Ad", false);
}

HH_REGISTER_COMPONENT(RemoteConfigurationSetting) {
    c.field("InGameAd", &RemoteConfigurationSetting::InGameAd)
        .field("adinterval", &RemoteConfigurationSetting::adinterval)
        .field("first_ad", &RemoteConfigurationSetting::first_ad);
}

}  // namespace hh::game
