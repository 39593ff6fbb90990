/*
 * Switches the hint button on when the player enters the trigger volume and off when the player
 * leaves. Both handlers filter by tag first, so other objects passing through neither change the
 * button nor log a missing one.
 */
#include "game/flow/HintTrigger.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace hh::game {
namespace {

// Tests other before using it, so a contact without an object counts as not the player.
bool isPlayer(const Contact& contact) { return contact.other && contact.other->compareTag("Player"); }

}  // namespace

void HintTrigger::onTriggerEnter(const Contact& contact) {
    if (!isPlayer(contact)) return;
    if (!hintBtn) return logWarn("flow", "HintTrigger on '{}' has no hintBtn", object().path());
    hintBtn->setActive(true);
}

void HintTrigger::onTriggerExit(const Contact& contact) {
    if (!isPlayer(contact)) return;
    if (!hintBtn) return logWarn("flow", "HintTrigger on '{}' has no hintBtn", object().path());
    hintBtn->setActive(false);
}

HH_REGISTER_COMPONENT(HintTrigger) { c.field("hintBtn", &HintTrigger::hintBtn); }

}  // namespace hh::game
