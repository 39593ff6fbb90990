/*
 * Runs the shared scolding templates on this component, which must therefore have the voice,
 * animator and eight clip members they use; the delayed steps come back in through the forwarding
 * methods below, by name.
 */
#include "game/flow/PunishmentManagerMother.h"

#include "game/flow/Scolding.h"

namespace hh::game {

void PunishmentManagerMother::awake() {
    // Only the shared reference depends on this; start queues the order for a later controller
    // too.
    if (!instance) instance = this;
}

void PunishmentManagerMother::start() { invoke("StartConversion", scolding::startDelay); }
void PunishmentManagerMother::StartConversion() { scolding::StartConversion(*this); }
void PunishmentManagerMother::Behaviour() { scolding::Behaviour(*this); }
void PunishmentManagerMother::FinalConversation() { scolding::FinalConversation(*this); }
void PunishmentManagerMother::finalconversation() { scolding::finalconversation(*this); }

HH_REGISTER_COMPONENT(PunishmentManagerMother) { scolding::registerFields(c); }

}  // namespace hh::game
