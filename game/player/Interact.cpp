#include "game/player/Interact.h"

#include "game/ads/AdRequests.h"
#include "game/ads/Ads_Manager.h"
#include "game/flow/GameManger.h"
#include "game/flow/QuestManager.h"
#include "game/player/Door.h"
#include "game/player/DoorSiders.h"
#include "game/player/InteractCallEvent.h"
#include "game/player/Item_Pickable.h"
#include "game/player/Item_Pickables_Video.h"
#include "game/player/Inventory.h"
#include "game/player/Item.h"
#include "game/player/Laser_Pickable.h"
#include "game/player/Lock.h"
#include "game/player/PlayerController.h"
#include "game/props/MouseMachine.h"
#include "game/props/MousePunchingBag.h"
#include "game/props/RobotCleaner.h"
#include "game/props/Sounds_Gameplay_Objects.h"
#include "game/shell/ToastUtils.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace hh::game {

namespace {
constexpr float kToGreenSeconds = 1.5f;
constexpr float kToWhiteSeconds = 0.5f;

// The carry anchor a pickable names, or null (logged with the pickable's path) when its
// index is out of range or the anchor is gone.
Object* carryAnchor(const std::vector<Ref<Object>>& anchors, int index, const Object& pickable) {
    if (index < 0 || static_cast<std::size_t>(index) >= anchors.size()) {
        logWarn("game", "{}: holdingIndex {} is out of range of {} carry anchors", pickable.path(), index, anchors.size());
        return nullptr;
    }
    Object* anchor = anchors[static_cast<std::size_t>(index)].get();
    if (!anchor) logWarn("game", "{}: carry anchor {} is gone", pickable.path(), index);
    return anchor;
}
}  // namespace

void Interact::awake() {
    if (!instance) instance = this;
    if (inventory) player = inventory->getComponent<PlayerController>();
}

// The pointer belongs to the ray: off with it (the player switched off for the opening
// cutscene), back with the first frame it runs again.
void Interact::onDisable() {
    if (Image* dot = pointerImage.get()) {
        dot->object().setActive(false);
        pointerHidden_ = true;
    }
}

void Interact::start() {
    mediation = world().findObjectOfType<Ads_Manager>();
    gamemanger = GameManger::instance;
}

Object* Interact::RayCastCheck() {
    auto hit = Physics::raycast(transform().position(), transform().forward(), rayDistance, interactLayers);
    if (!hit || !hit->bodyObject) return nullptr;
    return hit->bodyObject->compareTag(interactTag) ? hit->bodyObject : nullptr;
}

// The pointer tweens toward its colour whenever that changes: green over 1.5 s, white
// over 0.5 s. (A fresh tween every frame, each from where the last left the colour,
// would only creep toward it; one per change arrives on time and costs one tween.)
void Interact::showAim(bool usable) {
    if (Image* dot = pointerImage.get(); dot && aimShown_ != static_cast<int>(usable)) {
        tween::kill(*dot);
        tween::color(*dot, usable ? colors::green : colors::white, usable ? kToGreenSeconds : kToWhiteSeconds);
    }
    aimShown_ = usable;
    if (interactButton) interactButton->setActive(usable);
}

void Interact::update() {
    // A held player (caught, or before the level's first spawn) uses nothing, and the
    // pointer leaves the view until he is free again.
    const bool held = player && player->locked;
    if (Image* dot = pointerImage.get(); dot && held != pointerHidden_) {
        dot->object().setActive(!held);
        pointerHidden_ = held;
    }
    if (held) {
        if (interactButton) interactButton->setActive(false);
        return;
    }
    // The "Throw" button (a key, the right mouse button) does what the on-screen Throw
    // button does, while that button is up.
    if (ItemPiked && (!ThrowButton || ThrowButton->activeInHierarchy()) &&
        Input::of(world()).getButtonDown("Throw"))
        Throw_Objects();
    Object* target = RayCastCheck();
    if (!target) {
        showAim(false);
        ItemPiked_Video.reset();
        if (gamemanger && gamemanger->getbuttonVideo) gamemanger->getbuttonVideo->setActive(false);
        return;
    }
    if (!ItemPiked) {
        showAim(true);
    } else if (QuestManager* quest = QuestManager::instance.get()) {
        quest->InfoMessage("Throw the object you're holding to grab another.");
    }
    if (!ItemPiked) {
        if (auto* video = target->getComponent<Item_Pickables_Video>()) {
            ItemPiked_Video = target;
            video->Get_Button_ON();
            if (interactButton) interactButton->setActive(false);
        }
    }
    if (!Input::of(world()).getButtonDown("Interact")) return;
    use(*target);
}

// The first use the target carries decides, even when that use then refuses.
void Interact::use(Object& target) {
    if (auto* call = target.getComponent<InteractCallEvent>()) {
        call->InteractCall();
        return;
    }
    if (auto* item = target.getComponent<Item>()) {
        if (item->pickupSound) AudioSource::playClipAtPoint(item->pickupSound, transform().position());
        if (Inventory* inv = inventory.get())
            inv->AddItem(item->itemID, &target);
        else
            logWarn("game", "{}: no inventory to collect {} into", object().path(), target.path());
        return;
    }
    if (auto* lock = target.getComponent<Lock>()) {
        Inventory* inv = inventory.get();
        if (!inv || inv->CurrentItemID != lock->needItem || lock->isOpen) return;
        if (lock->removeAfterOpen) inv->RemoveItem();
        if (lock->playItemAnim) inv->PlayItemAnim(lock->itemAnimation);
        lock->UnlockLock();
        return;
    }
    if (auto* side = target.getComponent<DoorSiders>()) {
        useDoor(*side);
        return;
    }
    if (auto* sound = target.getComponent<Sounds_Gameplay_Objects>()) {
        sound->PlayAudioClip();
        return;
    }
    if (auto* item = target.getComponent<Item_Pickable>()) {
        if (Object* anchor = carryAnchor(holdingPositions, item->holdingIndex, target)) {
            playPickSound();
            item->PikBox(anchor);
        }
        return;
    }
    if (auto* laser = target.getComponent<Laser_Pickable>()) {
        if (Object* anchor = carryAnchor(holdingPositions, laser->holdingIndex, target)) {
            playPickSound();
            laser->PikBox(anchor);
        }
        return;
    }
    if (auto* cleaner = target.getComponent<RobotCleaner>()) {
        cleaner->StartMovingObject();
        return;
    }
    if (auto* bag = target.getComponent<MousePunchingBag>()) {
        bag->StartPunchingBag();
        return;
    }
    if (auto* machine = target.getComponent<MouseMachine>()) machine->PlayGame();
}

void Interact::useDoor(DoorSiders& side) {
    Door* door = side.genDoor.get();
    if (!door) {
        logWarn("game", "{}: door side without a door", side.object().path());
        return;
    }
    // A locked door takes the first collected key for it, not the held item: the key is
    // used up and the door unlocked, still shut until the next press.
    Inventory* inv = inventory.get();
    Object* key = nullptr;
    if (inv && door->locked)
        for (const Ref<Object>& collected : inv->collectedItems)
            if (const Item* item = collected ? collected->getComponent<Item>() : nullptr;
                item && item->itemID == door->keyID) {
                key = collected.get();
                break;
            }
    if (!key) {
        side.InteractWithDoor("Player");
        return;
    }
    inv->UseItem(key);
    inv->RemoveItem();
    if (gamemanger) gamemanger->UnlockDoorImage();
    door->UnlockDoor();
}

void Interact::Throw_Objects() {
    if (Object* carried = ItemPiked.get()) {
        if (auto* item = carried->getComponent<Item_Pickable>())
            item->ThrowBox();
        else if (auto* laser = carried->getComponent<Laser_Pickable>())
            laser->ThrowBox();
        else if (auto* video = carried->getComponent<Item_Pickables_Video>())
            video->ThrowBox();
    } else {
        logInfo("game", "Picked Item Is null");
    }
    if (ThrowButton) ThrowButton->setActive(false);
}

void Interact::Pick_Video_Objects() {
    Ads_Manager* ads = mediation.get();
    if (!isInternetReachable(world()) || !ads || !ads->IsInterstitialReady()) {
        if (ToastUtils::Instance) ToastUtils::Instance->showToast("No Internet Connection!");
        return;
    }
    interstitial(ads);
    pickvideoobject();  // at once: the pick-up does not wait for the advertisement to close
}

void Interact::pickvideoobject() {
    // The ray must still be on a video pickable; its anchor index is the one used.
    Object* aimed = RayCastCheck();
    auto* underRay = aimed ? aimed->getComponent<Item_Pickables_Video>() : nullptr;
    auto* video = ItemPiked_Video ? ItemPiked_Video->getComponent<Item_Pickables_Video>() : nullptr;
    if (!underRay || !video) return;
    Object* anchor = carryAnchor(holdingPositions, underRay->holdingIndex, *aimed);
    if (!anchor) return;
    playPickSound();
    video->PikBox(anchor);
    if (gamemanger && gamemanger->getbuttonVideo) gamemanger->getbuttonVideo->setActive(false);
}

void Interact::DoorBellPlay(Object* bell) {
    if (!bell) return;
    if (auto* source = bell->getComponent<AudioSource>())
        source->play();
    else
        logWarn("game", "{}: the door bell has no audio source", bell->path());
}

// One of the pick sounds, unless the source has a clip of its own.
void Interact::playPickSound() {
    AudioSource* source = au.get();
    if (!source || source->clip || pickSounds.empty()) return;
    const auto& clip = pickSounds[static_cast<std::size_t>(world().random().range(0, static_cast<int>(pickSounds.size())))];
    if (clip) source->playOneShot(clip);
}

HH_REGISTER_COMPONENT(Interact) {
    c.field("mediation", &Interact::mediation)
        .field("rayDistance", &Interact::rayDistance)
        .field("interactLayers", &Interact::interactLayers)
        .field("interactTag", &Interact::interactTag)
        .field("inventory", &Interact::inventory)
        .field("interactButton", &Interact::interactButton)
        .field("pointerImage", &Interact::pointerImage)
        .field("player", &Interact::player)
        .field("holdingPositions", &Interact::holdingPositions)
        .field("ThrowButton", &Interact::ThrowButton)
        .field("ItemPiked", &Interact::ItemPiked)
        .field("ItemPiked_Video", &Interact::ItemPiked_Video)
        .field("au", &Interact::au)
        .field("pickSounds", &Interact::pickSounds)
        .field("gamemanger", &Interact::gamemanger)
        .method("Throw_Objects", &Interact::Throw_Objects)
        .method("Pick_Video_Objects", &Interact::Pick_Video_Objects)
        .method("pickvideoobject", &Interact::pickvideoobject)
        .method("DoorBellPlay", &Interact::DoorBellPlay);
}

}  // namespace hh::game
