/*
 * Runs the shared scolding templates on this component: start queues StartConversion, and the
 * templates queue Behaviour and finalconversation by name, so those names must match here and in
 * Scolding.h.
 */
#include "game/flow/PunishmentManagerFather.h"

#include "game/flow/Scolding.h"

namespace hh::game {

void PunishmentManagerFather::awake() {
    // A later controller leaves the first in place but still runs its own scolding.
    if (!instance) instance = this;
}

void PunishmentManagerFather::start() { invoke("StartConversion", scolding::startDelay); }
void PunishmentManagerFather::StartConversion() { scolding::StartConversion(*this); }
void PunishmentManagerFather::Behaviour() { scolding::Behaviour(*this); }
void PunishmentManagerFather::FinalConversation() { scolding::FinalConversation(*this); }
void PunishmentManagerFather::finalconversation() { scolding::finalconversation(*this); }

HH_REGISTER_COMPONENT(PunishmentManagerFather) { scolding::registerFields(c); }

}  // namespace hh::game
