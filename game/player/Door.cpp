/*
 * Moves a door between closed, open by A and open by B. The player's and the enemy's use both give
 * up while a clip is playing and otherwise share swing, which picks sound and clip from the state
 * and sets the next one; only the player's path looks at the locks first. UnlockDoor and
 * UpdateState leave the state alone.
 */
#include "game/player/Door.h"

#include "game/flow/GameManger.h"
#include "game/flow/QuestManager.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace hh::game {

namespace {
void playAt(const AssetRef<AudioClip>& clip, const Transform& where) {
    if (clip) AudioSource::playClipAtPoint(clip, where.position());
}
}  // namespace

void Door::start() {
    gamemanager = GameManger::instance;
    questmanager = QuestManager::instance;
}

// Opens toward the face used, or closes with the clip matching the way it opened.
static void swing(Door& d, int sideID) {
    // A missing player or clip name skips only the animation; the sound and the state change still
    // happen.
    auto play = [&](const std::string& clip) {
        if (d.animationDoor && !clip.empty()) d.animationDoor->play(clip);
    };
    // From closed, side 0 plays openNameA and sets 1; the next use, from either side, plays
    // closeNameA and returns to 0. A value outside 0 to 2 changes nothing.
    switch (d.state) {
        case 0:
            playAt(d.openSound, d.transform());
            play(sideID == 0 ? d.openNameA : d.openNameB);
            d.state = sideID == 0 ? 1 : 2;
            break;
        case 1:
            playAt(d.closeSound, d.transform());
            play(d.closeNameA);
            d.state = 0;
            break;
        case 2:
            playAt(d.closeSound, d.transform());
            play(d.closeNameB);
            d.state = 0;
            break;
        default: break;
    }
}

void Door::InteractDoor(int sideID) {
    // Without this, a second use during the opening clip would flip the state and start the
    // closing clip mid-swing.
    if (animationDoor && animationDoor->isPlaying()) return;
    // Either lock is enough to refuse, whatever the state, so a locked door that stands open
    // cannot be closed by the player either.
    if (locked || locksCount != 0) {
        if (QuestManager::instance) QuestManager::instance->InfoMessage("Door is Locked.");
        if (auto* gm = GameManger::instance.get(); gm && gm->ingameRandomsounds && gm->findkey)
            gm->ingameRandomsounds->playOneShot(gm->findkey);
        playAt(tryOpenSound, transform());
        if (animationDoor && !tryOpenName.empty()) animationDoor->play(tryOpenName);
        return;
    }
    swing(*this, sideID);
}

void Door::InteractEnemyDoor(int sideID) {
    if (animationDoor && animationDoor->isPlaying()) return;
    swing(*this, sideID);  // Mother ignores the locks; they stay for the player
}

// Leaves locksCount alone, so a door with a count of 1 goes on refusing the player after this.
void Door::UnlockDoor() {
    playAt(unlockSound, transform());
    locked = false;
}

void Door::UpdateState() {
    // Goes by the count alone, not by locked; at 0 the body stops being kinematic and physics can
    // move it.
    if (locksCount > 0) return;
    if (auto* body = getComponent<Rigidbody>()) body->isKinematic = false;
}

HH_REGISTER_COMPONENT(Door) {
    c.field("animationDoor", &Door::animationDoor)
        .field("openNameA", &Door::openNameA)
        .field("openNameB", &Door::openNameB)
        .field("closeNameA", &Door::closeNameA)
        .field("closeNameB", &Door::closeNameB)
        .field("tryOpenName", &Door::tryOpenName)
        .field("locked", &Door::locked)
        .field("openSound", &Door::openSound)
        .field("closeSound", &Door::closeSound)
        .field("tryOpenSound", &Door::tryOpenSound)
        .field("unlockSound", &Door::unlockSound)
        .field("keyID", &Door::keyID)
        .field("state", &Door::state)
        .field("locksCount", &Door::locksCount)
        .method("InteractDoor", &Door::InteractDoor)
        .method("InteractEnemyDoor", &Door::InteractEnemyDoor)
        .method("UnlockDoor", &Door::UnlockDoor)
        .method("UpdateState", &Door::UpdateState);
}

}  // namespace hh::game
