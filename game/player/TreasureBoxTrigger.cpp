/*
 * Runs a short cutscene when the player enters the box's trigger. Entering swaps the player and
 * controls for the scene camera, enables the animator and schedules levelcompletee by name. That
 * call gives the view back, then either shows the completed mission or deactivates the box.
 */
#include "game/player/TreasureBoxTrigger.h"

#include "game/flow/MissionComplete.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

namespace hh::game {

namespace {
void show(const Ref<Object>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void TreasureBoxTrigger::onTriggerEnter(const Contact& c) {
    if (!c.other || !c.other->compareTag("Player")) return;
    show(Player, false);
    show(Controlls, false);
    show(CutsceneCam, true);
    show(hover, false);
    if (Object* a = animator.get()) {
        if (auto* anim = a->getComponent<Animator>())
            anim->setEnabled(true);
        else
            logWarn("game", "{}: {} has no animator to open the box", object().path(), a->path());
    }
    // Otherwise the player, switched back on while still inside the box, could count as a new
    // entry and restart the scene.
    if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
    invoke("levelcompletee", time);
}

void TreasureBoxTrigger::levelcompletee() {
    show(CutsceneCam, false);
    show(Player, true);
    show(Controlls, true);
    if (Final)
        showMissionComplete(*this);
    else
        object().setActive(false);
    // Drops a call still pending under this name, so that an early direct call does not end the
    // scene twice.
    cancelInvoke("levelcompletee");
}

HH_REGISTER_COMPONENT(TreasureBoxTrigger) {
    c.field("Player", &TreasureBoxTrigger::Player)
        .field("Controlls", &TreasureBoxTrigger::Controlls)
        .field("CutsceneCam", &TreasureBoxTrigger::CutsceneCam)
        .field("hover", &TreasureBoxTrigger::hover)
        .field("animator", &TreasureBoxTrigger::animator)
        .field("time", &TreasureBoxTrigger::time)
        .field("Final", &TreasureBoxTrigger::Final)
        .method("levelcompletee", &TreasureBoxTrigger::levelcompletee);
}

}  // namespace hh::game
