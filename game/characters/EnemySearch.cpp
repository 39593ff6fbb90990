// Mother's remembered hiding place (her wait there, the catch when she finds the
// player), the doors in her way, the catch and the reset at respawn, and her dialog
// sequence.

#include "game/characters/Enemy.h"

#include "game/characters/IKControl.h"
#include "game/economy/StoreKeys.h"
#include "game/player/Door.h"
#include "game/player/DoorSiders.h"
#include "game/player/HidePlace.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"

namespace hh::game {

namespace {
// The door side on the object a door ray hit, or null.
DoorSiders* doorSideHit(const std::optional<RaycastHit>& hit) {
    if (!hit || !hit->object) return nullptr;
    return hit->object->getComponent<DoorSiders>();
}

void playVoice(const Ref<AudioSource>& source, const AssetRef<AudioClip>& clip) {
    if (source && clip) source->playOneShot(clip);
}
}  // namespace

void Enemy::SendHidePlace() {
    lastSawPoint = {0, 0, 0};
    playerHidePlace = player ? player->hidePlace : Ref<HidePlace>();
}

void Enemy::CheckHidePlace() {
    if (!playerHidePlace || searchState == 2) return;
    // She forgets the place as soon as the player leaves it or she sees the player.
    if (!player->hidePlace || seePlayer || player->hidePlace != playerHidePlace) {
        playerHidePlace.reset();
        return;
    }
    Object* stand = playerHidePlace->enemyPosition.get();
    if (!stand) {  // nowhere to stand: she cannot check this place
        logWarn("game", "{}: hiding place {} has no enemyPosition", object().path(), playerHidePlace->object().path());
        playerHidePlace.reset();
        return;
    }
    EnemySetDestination(stand->transform().position());
    const float arrival = agent ? agent->stoppingDistance : 0.0f;
    if (distance(transform().position(), stand->transform().position()) <= arrival) {
        startSequence("WaitOnHidePlace", WaitOnHidePlace());
        searchState = 2;
        transform().setRotation(stand->transform().rotation());
        if (agent) agent->setEnabled(false);
    }
}

Sequence Enemy::WaitOnHidePlace() {
    co_await seconds(wayPointWaitTime);
    if (catchPlayerState != 0) {  // caught during the wait: that catch keeps her agent off
        playerHidePlace.reset();
        co_return;
    }
    if (player && player->hidePlace && player->hidePlace == playerHidePlace) {
        catchPlayerState = 3;  // found
        startSequence("PullOutOfHidePlace", PullOutOfHidePlace());
        co_return;
    }
    // Released: the search ends as the end of a look-around ends it, so she goes back
    // to her patrol instead of standing here with searchState 2 for good.
    if (agent) agent->setEnabled(true);
    playerHidePlace.reset();
    lastSawPoint = {0, 0, 0};
    ResetSearchStates();
}

// Found in the hiding place: she pulls the player out and the catch takes the road of
// her other catch (seized, hit, the hit's event, the fail screen), with the hiding
// place's own hit for her animator and clip for the player's camera.
Sequence Enemy::PullOutOfHidePlace() {
    Ref<HidePlace> place = playerHidePlace;
    playerHidePlace.reset();
    if (!player || !place) co_return;
    Store::of(world()).setInt(keys::parent, 0);
    logInfo("game", "Player Is Catched By Mother");
    if (agent) agent->setEnabled(false);
    player->locked = true;
    if (player->characterController) player->characterController->setEnabled(false);
    timetowashroom = 1000;
    place->ExitHidePlace();
    if (Object* out = place->outPlace.get())
        player->transform().setPositionAndRotation(out->transform().position(), out->transform().rotation());
    Vec3 look = player->transform().position() - transform().position();
    look.y = 0;
    if (glm::length(look) > 1e-6f) transform().setRotation(lookRotation(look));

    startSequence("LookAtEnemy", LookAtEnemy());
    player->seizedBy(head ? head.get() : &object());
    player->CatchPlayer(1, "");
    co_await seconds(0.1f);
    playVoice(au, catchSound);
    co_await seconds(0.1f);
    if (animator) {
        animator->setInt("HitID", place ? place->enemyAnimationState : 0);
        animator->setTrigger("HitPlayer");
    }
    if (player) player->CatchPlayer(3, place ? place->cameraAnimationName : std::string());
}

void Enemy::CheckAndOpenDoor() {
    if (!head) return;
    Transform& h = head->transform();
    auto hit = Physics::raycast(h.position() + Vec3(0, -1, 0), h.forward(), 0.5f, doorsLayer);
    DoorSiders* side = doorSideHit(hit);
    if (!side || !side->genDoor || side->genDoor->state != 0) return;
    side->InteractWithDoor("Enemy");
    // Kept even when the door could not move yet (its clip still playing).
    opendoors.push_back(side);
    invoke("closedoor", 2);
}

void Enemy::closedoor() {
    for (auto& side : opendoors)
        if (side) side->InteractWithDoor("Enemy");
    opendoors.clear();
    cancelInvoke("closedoor");
}

void Enemy::DoorCheck() {
    if (!head) return;
    Transform& h = head->transform();
    DoorSiders* side = doorSideHit(Physics::raycast(h.position(), h.forward(), 1.0f, doorsLayer));
    if (!side || !side->genDoor || side->genDoor->state != 0) return;
    if (side->genDoor->locked) side->genDoor->UnlockDoor();
    side->InteractWithDoor("Enemy");
}

Sequence Enemy::CatchSequence() {
    startSequence("LookAtEnemy", LookAtEnemy());
    if (player) player->seizedBy(head ? head.get() : &object());
    if (player) player->CatchPlayer(1, "");
    catchPlayerState = 1;
    if (agent) agent->setEnabled(false);
    co_await seconds(0.1f);
    startSequence("WaitAndCatch", WaitAndCatch());
}

Sequence Enemy::WaitAndCatch() {
    playVoice(au, catchSound);
    if (player && player->cameraTransform && head) {
        Transform& cam = player->cameraTransform->transform();
        cam.setRotation(lookRotation(head->transform().position() - cam.position()));
    }
    co_await seconds(0.1f);
    if (animator) {
        animator->setInt("HitID", 0);
        animator->setTrigger("HitPlayer");
    }
    catchPlayerState = 2;
    if (player) player->CatchPlayer(2, "");
}

// Turns the player's body and camera toward her over 3 s.
Sequence Enemy::LookAtEnemy() {
    if (!player) co_return;
    const float duration = 3;
    float elapsedTime = 0;
    Transform& body = player->transform();
    Vec3 flat = transform().position() - body.position();
    flat.y = 0;
    const Quat bodyTarget = glm::length(flat) > 1e-6f ? lookRotation(flat) : body.rotation();
    const Quat bodyInitial = body.rotation();
    Ref<Object> camera = player->cameraTransform;
    Quat cameraTarget = kIdentity, cameraInitial = kIdentity;
    if (camera && head) {
        Transform& cam = camera->transform();
        cameraTarget = lookRotation(head->transform().position() - Vec3(0, 1.0f, 0) - cam.position());
        cameraInitial = cam.rotation();
    }
    while (elapsedTime < duration) {
        if (!player) co_return;
        float t = elapsedTime / duration;
        player->transform().setRotation(slerp(bodyInitial, bodyTarget, t));
        if (camera && head) camera->transform().setRotation(slerp(cameraInitial, cameraTarget, t));
        elapsedTime += world().time().deltaTime();
        co_await nextFrame();
    }
    if (!player) co_return;
    player->transform().setRotation(bodyTarget);
    if (camera && head) camera->transform().setRotation(cameraTarget);
}

void Enemy::PlayAnimationSound() {
    playVoice(au, hitSound);
    if (player) player->CatchPlayer(4, "");
}

void Enemy::RestartEnemyStats() {
    if (auto* ik = getComponent<IKControl>())
        ik->ikActive = false;
    else
        logWarn("game", "{}: Mother has no IKControl", object().path());
    if (agent) {
        agent->setEnabled(true);
        agent->setStopped(false);
    }
    catchPlayerState = 0;
    // A catch at a hiding place leaves searchState 2, which would keep her from
    // searching and from checking hiding places for the rest of the attempt.
    searchState = 0;
}

Sequence Enemy::EnemyDialogSequence() {
    playVoice(au, marloClip);
    co_await seconds(0.3f);
    if (animator) animator->play("Yelling");
    co_await seconds(2.2f);
    playVoice(au, sneakingClip);
    co_await seconds(3.0f);
    if (animator) animator->play("Idle");
    playVoice(au, airClip);
    co_await seconds(2.2f);
    if (animator) animator->play("Yelling");
    playVoice(au, itoldClip);
    co_await seconds(5.0f);
}

void Enemy::StartDialog() { startSequence("EnemyDialogSequence", EnemyDialogSequence()); }

}  // namespace hh::game
