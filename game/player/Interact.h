#pragma once
// The interaction ray on the player's camera. Every frame it casts straight ahead,
// shows whether the aimed object can be used (a green pointer and the interact button,
// a white pointer otherwise), and on "Interact" hands the object to the first use it
// carries, in this order: a scene event (InteractCallEvent), a collected item (Item),
// a lock the held item opens (Lock), a door face (DoorSiders), a sound object, a carried
// pickable, the laser pointer, then the play props: the robot cleaner, the punching bag
// and the mouse machine.
//
// The ray stops at the first collider on interactLayers, so a usable object behind an
// untagged one is not found. A collider inside a rigid body counts as the body's object.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

class Ads_Manager;
class GameManger;
class Inventory;
class PlayerController;

class Interact : public Component {
public:
    static inline Ref<Interact> instance;  // the first one created; pickables find it here
    Ref<Ads_Manager> mediation;            // found on start
    float rayDistance = 2;
    LayerMask interactLayers = ~0;
    std::string interactTag = "Interact";
    Ref<Inventory> inventory;
    Ref<Object> interactButton;
    Ref<Image> pointerImage;
    Ref<PlayerController> player;          // on the inventory's object, found on creation
    std::vector<Ref<Object>> holdingPositions;
    Ref<Object> ThrowButton;
    Ref<Object> ItemPiked;                 // the object carried in front of the camera
    Ref<Object> ItemPiked_Video;           // the video pickable aimed at with empty hands
    Ref<AudioSource> au;                   // plays the pick sounds
    std::vector<AssetRef<AudioClip>> pickSounds;
    Ref<GameManger> gamemanger;            // found on start

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    Object* RayCastCheck();       // the usable object straight ahead, or null
    void Throw_Objects();         // the throw button
    void Pick_Video_Objects();    // the video pick-up button: an interstitial first
    void pickvideoobject();       // the pick-up after the advertisement
    void DoorBellPlay(Object* bell);  // plays the audio source on bell (for scene events)

private:
    void showAim(bool usable);
    void use(Object& target);
    void useDoor(class DoorSiders& side);
    void playPickSound();
    int aimShown_ = -1;  // the pointer's colour goal: 1 green, 0 white, -1 none yet
    bool pointerHidden_ = false;  // hidden here while the player is held
};

}  // namespace hh::game
