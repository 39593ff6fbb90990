// Mother's remembered hiding place, the doors in her way, the catch and the reset at
// respawn, and her dialog sequence.

#include "game/characters/Enemy.h"

#include "game/characters/IKControl.h"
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
#include "platform/physics/Physics.h"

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
    if (player && player->hidePlace && player->hidePlace == playerHidePlace) {
        catchPlayerState = 3;  // found; what follows is left to the scene (she stays)
    } else {
        // A catch that began during the wait keeps her agent off.
        if (agent && catchPlayerState == 0) agent->setEnabled(true);
        playerHidePlace.reset();
    }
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
