#pragma once
// The first scene's start-up screen: shows the splash picture, records that the
// consent step has been passed and, 5 s later, loads the next scene in build order.
// The advertisement manager beside it shows the first app-open advertisement itself,
// so nothing here waits for one.

#include "game/PlatformTypes.h"

namespace hh::game {

class Splash_Script : public Component {
public:
    Ref<Object> Consent_Panel;  // the consent panel
    Ref<Object> Splash_Screen;  // the splash picture

    void start() override;

    void Splash();              // splash up, consent down, "Consent_Check" = 1, ShowAppOpen in 5 s
    void ShowAppOpen();         // by name: LoadNextScene
    void LoadNextScene();       // the scene after the active one in build order
    void Consent_Panel_True();  // consent panel up, splash down (a scene button)
    void Privacy_Policy();      // opens the privacy-policy address of the settings
};

}  // namespace hh::game
