/*
 * Takes Father from sitting through the chase to a single slap, steered by two flags.
 * StartChasingPlayer sets isChasing, after which update sends the agent after the player every
 * frame and calls SlapPlayer within slapDistance. The slapplayer sequence sets hasSlapped, which
 * stops update's work, and then hands the player over through seizedBy and CatchPlayer.
 */
#include "game/characters/Father_AI.h"

#include "game/characters/FatherAudioManageer.h"
#include "game/economy/StoreKeys.h"
#include "game/player/HidePlace.h"
#include "game/player/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/store/Store.h"

namespace hh::game {

void Father_AI::awake() {
    // The first Father to wake keeps the instance. FatherDetectRadius starts the chase through it,
    // so a second Father is not reached that way.
    if (!instance) instance = this;
    agent = getComponent<NavMeshAgent>();
    animator = getComponent<Animator>();
    // The speed is copied to the agent here once; a later change of chaseSpeed does not reach it
    // from this class.
    if (agent)
        agent->speed = chaseSpeed;
    else
        logError("game", "{}: Father has no NavMeshAgent; he will not chase", object().path());
    if (sittingPosition) transform().setPosition(sittingPosition->transform().position());
}

void Father_AI::StartChasingPlayer() {
    isChasing = true;
    if (animator) animator->setBool("isChasing", true);
}

void Father_AI::update() {
    if (!isChasing || hasSlapped) return;
    if (!player) {
        // update comes through here every frame of the chase, so the flag keeps the error to one
        // log line.
        if (!warnedPlayer_) logError("game", "{}: Father has no player", object().path());
        warnedPlayer_ = true;
        return;
    }
    const Vec3 target = player->transform().position();
    if (agent) {
        agent->stoppingDistance = chaseStoppingDistance;
        // Renewed every frame because the player moves; the agent would otherwise walk to where he
        // was.
        agent->setDestination(target);
    }
    // Straight at the player, tilting up or down with him.
    const Vec3 look = target - transform().position();
    // A vector of almost no length has no direction to turn to, so he keeps his rotation when both
    // stand on the same point.
    if (glm::length(look) > 1e-6f) transform().setRotation(lookRotation(look));
    // Height counts too: a player 0.6 away along the ground and 0.9 higher is about 1.08 away,
    // beyond the default reach of 1.
    if (distance(transform().position(), target) <= slapDistance) SlapPlayer();
}

// hasSlapped is not checked here or in the sequence, so a caller must check it first, as update
// does.
void Father_AI::SlapPlayer() { startSequence("slapplayer", slapplayer()); }

// 0.75 s of his voice line, 0.5 s of the slap (silent without slapSound), then the
// player is seized and fails 2 s later.
Sequence Father_AI::slapplayer() {
    // The same key gets 0 when Mother pulls the player out of a hiding place, so its value tells
    // which parent made the catch.
    Store::of(world()).setInt(keys::parent, 1);
    logInfo("game", "Player Is Catched By Father");
    // Set before the first wait, so update does not start a second slap while this sequence is
    // waiting.
    hasSlapped = true;
    if (animator) animator->setBool("slap", true);
    if (Object* sounds = fatherRandomSounds.get()) {
        auto* looper = sounds->getComponent<FatherAudioManageer>();
        // The looper adds its own source at start, so that one is preferred; without it, a source
        // found on the same object is taken.
        AudioSource* source = looper && looper->audioSource ? looper->audioSource.get() : sounds->getComponent<AudioSource>();
        if (looper) looper->setEnabled(false);
        if (source) source->setEnabled(false);
    }
    if (audioSource && marloSound) audioSource->playOneShot(marloSound);
    co_await seconds(0.75f);
    if (audioSource && slapSound) audioSource->playOneShot(slapSound);
    co_await seconds(0.5f);
    // The player is checked again because he may have gone during the 1.25 s of waiting.
    if (!player) co_return;
    player->seizedBy(head ? head.get() : &object());
    // Mother's catch has a step 2 or 3 between these two and sends 4 from PlayAnimationSound;
    // Father goes from 1 to 4 at once.
    player->CatchPlayer(1, "");
    player->CatchPlayer(4, "");
}

HH_REGISTER_COMPONENT(Father_AI) {
    c.field("sittingPosition", &Father_AI::sittingPosition)
        .field("chaseSpeed", &Father_AI::chaseSpeed)
        .field("slapDistance", &Father_AI::slapDistance)
        .field("slapSound", &Father_AI::slapSound)
        .field("catchSound", &Father_AI::catchSound)
        .field("marloSound", &Father_AI::marloSound)
        .field("audioSource", &Father_AI::audioSource)
        .field("head", &Father_AI::head)
        .field("catchDistance", &Father_AI::catchDistance)
        .field("playerLookSpeed", &Father_AI::playerLookSpeed)
        .field("seePlayer", &Father_AI::seePlayer)
        .field("catchPlayerState", &Father_AI::catchPlayerState)
        .field("playerHidePlace", &Father_AI::playerHidePlace)
        .field("player", &Father_AI::player)
        .field("isChasing", &Father_AI::isChasing)
        .field("hasSlapped", &Father_AI::hasSlapped)
        .field("agent", &Father_AI::agent)
        .field("animator", &Father_AI::animator)
        .field("fatherRandomSounds", &Father_AI::fatherRandomSounds)
        .method("StartChasingPlayer", &Father_AI::StartChasingPlayer)
        .method("SlapPlayer", &Father_AI::SlapPlayer);
}

}  // namespace hh::game
