/*
 * Leads the player from one trigger to the next key, then switches itself off after panel_on has
 * updated the message and progress.
 */
#include "game/player/KeysTrigger.h"

#include "platform/core/Registry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hh::game {

namespace {
constexpr float kFillStep = 0.25f;
constexpr float kFillSeconds = 1;
}  // namespace

void KeysTrigger::onTriggerEnter(const Contact& c) {
    // Other objects passing through leave the trigger in place.
    if (!c.other || !c.other->compareTag("Player")) return;
    if (nextkey) nextkey->setActive(true);
    panel_on();
    object().setActive(false);
}

void KeysTrigger::panel_on() {
    if (panel) panel->setActive(true);
    if (msgtext) msgtext->text = msg;
    // From a fill of 0.5 the tween runs to 0.75 over one second; at 1 no tween starts.
    if (Image* box = boximg.get(); box && box->fillAmount() < 1) tween::imageFill(*box, box->fillAmount() + kFillStep, kFillSeconds);
}

HH_REGISTER_COMPONENT(KeysTrigger) {
    c.field("nextkey", &KeysTrigger::nextkey)
        .field("panel", &KeysTrigger::panel)
        .field("msg", &KeysTrigger::msg)
        .field("msgtext", &KeysTrigger::msgtext)
        .field("boximg", &KeysTrigger::boximg)
        .method("panel_on", &KeysTrigger::panel_on);
}

}  // namespace hh::game
