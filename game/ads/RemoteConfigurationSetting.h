#pragma once
// Fetches the three advertisement settings from the remote configuration service once
// per start and keeps them for any reader through `instance`: whether in-game
// advertisements are on, their interval, and whether a first interstitial is wanted.
// Until the fetch completes readers see false, 80 and false; after any completed fetch
// the values are the fetched ones or the key defaults (false, 0, false), whatever the
// origin (remote, cached or default).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Signal.h"

namespace hh::game {

class RemoteConfigurationSetting : public Component {
public:
    static Ref<RemoteConfigurationSetting> instance;  // the first live one

    bool InGameAd = false;    // remote "InGameAd"
    float adinterval = 80;    // remote "InGameAdInterval"
    bool first_ad = false;    // remote "First_Inter_Ad"

    void awake() override;
    void start() override;  // initialise the services platform, then one fetch
    void onDestroy() override;

    void OnRemoteConfigFetched(const ConfigResponse& response);
    // The platform's asynchronous initialisation; a failure is logged and the task still
    // completes, so the fetch is requested either way.
    Sequence InitializeServices();

private:
    Sequence fetchOnStart();
    Subscription fetched_;
};

}  // namespace hh::game
