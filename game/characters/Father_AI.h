#pragma once
// Father: seated in his place until the player's body enters his detection volume
// (FatherDetectRadius), then he walks straight after the player on the navigation mesh,
// hiding or not, and slaps once within reach, which fails the attempt with "parent" = 1.

#include "game/PlatformTypes.h"

namespace hh::game {

class PlayerController;
class HidePlace;

class Father_AI : public Component {
public:
    static inline Ref<Father_AI> instance;  // the first Father created

    Ref<Object> sittingPosition;  // where he is placed on creation
    float chaseSpeed = 3.5f;      // his agent's speed
    float slapDistance = 1;       // he slaps at or below this distance
    AssetRef<AudioClip> slapSound;  // optional
    AssetRef<AudioClip> catchSound;
    AssetRef<AudioClip> marloSound;  // his voice line as the slap starts
    Ref<AudioSource> audioSource;
    Ref<Object> head;
    float catchDistance = 0;
    float playerLookSpeed = 0;
    bool seePlayer = false;
    int catchPlayerState = 0;
    Ref<HidePlace> playerHidePlace;
    Ref<PlayerController> player;  // required
    bool isChasing = false;        // set when the chase starts, never cleared
    bool hasSlapped = false;       // set when the slap starts, never cleared
    Ref<NavMeshAgent> agent;       // found on creation
    Ref<Animator> animator;        // found on creation
    Ref<Object> fatherRandomSounds;  // carries his FatherAudioManageer and its audio source

    static constexpr float chaseStoppingDistance = 1.5f;

    void awake() override;
    void update() override;

    void StartChasingPlayer();  // from the detection volume
    void SlapPlayer();          // starts slapplayer
    Sequence slapplayer();

private:
    bool warnedPlayer_ = false;
};

}  // namespace hh::game
