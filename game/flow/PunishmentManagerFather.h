#pragma once
// Father's scolding in the punishment scene, on Father's figure: see Scolding.h. It starts
// when the figure is activated by PunishmentManager.

#include "game/PlatformTypes.h"

namespace hh::game {

class PunishmentManagerFather : public Component {
public:
    static inline Ref<PunishmentManagerFather> instance;  // the live controller (first one wins)

    Ref<AudioSource> au;  // the voice
    AssetRef<AudioClip> yelling1, yelling2, yelling3, yelling4, yelling5, yelling6, yelling7, yelling8;
    Ref<Animator> animator;  // states "idle", "yelling1" .. "yelling5"

    void awake() override;
    void start() override;  // StartConversion 0.5 s later

    void StartConversion();    // by name: the order to do sit-ups
    void Behaviour();          // by name: a random yell, again 8 s later
    void FinalConversation();  // bound in the scene to the end of the sit-ups
    void finalconversation();  // by name, 2 s after FinalConversation: the closing line
};

}  // namespace hh::game
