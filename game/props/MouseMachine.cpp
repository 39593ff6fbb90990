/*
 * Runs a timed round that begins in PlayGame and ends in StopGame. PlayGame sets isPlaying, which
 * lets update count Playtime down even while the instructions are up. StartGame opens the door and
 * schedules MouseMove, which sends the mice out. StopGame refills the clock, calls them home and
 * schedules DoorClose, which brings the particles back.
 */
#include "game/props/MouseMachine.h"

#include "game/props/Mouse.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <cstdlib>

namespace hh::game {

// The colon only splits off the last two digits and converts nothing to minutes: 44.4 rounds to
// 44, is padded to 0044 and shows 00:44, while 90 shows 00:90.
std::string MouseMachine::timerText(float seconds) {
    const long whole = std::lround(seconds);
    std::string digits = std::to_string(std::labs(whole));
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return (whole < 0 ? "-" : "") + digits.substr(0, digits.size() - 2) + ":" + digits.substr(digits.size() - 2);
}

void MouseMachine::PlayBtnStatus(bool en) {
    // A request to show the button is refused during a round, but hiding it works at any time.
    if (PlayBtn) PlayBtn->setActive(en && !isPlaying);
}

void MouseMachine::PlayGame() {
    if (PlayBtn) PlayBtn->setActive(false);
    if (Particles) Particles->setActive(false);
    isPlaying = true;
    if (TutorialPanel) TutorialPanel->setActive(true);
}

void MouseMachine::StartGame() {
    if (TutorialPanel) TutorialPanel->setActive(false);
    if (InGame) InGame->setActive(true);
    if (anim) anim->setBool("isOpen", true);
    invoke("MouseMove", 0.2f);
}

void MouseMachine::MouseMove() {
    // The field Mouse hides the class of that name here, hence game::Mouse. A bad entry is logged
    // and the others still run.
    for (const Ref<Object>& node : Mouse) {
        if (auto* m = node ? node->getComponent<game::Mouse>() : nullptr)
            m->MouseMoveStart();
        else
            logWarn("game", "{}: a mouse of the machine has no Mouse component", object().path());
    }
}

void MouseMachine::update() {
    if (!isPlaying) return;
    Playtime -= Component::time().deltaTime();
    if (TimerTxt) TimerTxt->text = timerText(Playtime);
    if (Playtime <= 0) {
        // Cleared first, so that the refilled clock does not run down while DoorClose is pending.
        isPlaying = false;
        StopGame();
    }
}

void MouseMachine::StopGame() {
    // Later rounds start from 45 whatever value the scene gave the first one.
    Playtime = 45;
    if (TimerTxt) TimerTxt->text = timerText(Playtime);
    if (InGame) InGame->setActive(false);
    for (const Ref<Object>& node : Mouse)
        if (auto* m = node ? node->getComponent<game::Mouse>() : nullptr) m->ResetMouse();
    // Longer than the 0.5 s tween home, so the mice are in before the door starts to close.
    invoke("DoorClose", 0.7f);
}

void MouseMachine::DoorClose() {
    if (anim) anim->setBool("isOpen", false);
    // StopGame does not clear this itself, so a round ended by calling it directly is closed here.
    isPlaying = false;
    if (Particles) Particles->setActive(true);
}

HH_REGISTER_COMPONENT(MouseMachine) {
    c.field("anim", &MouseMachine::anim)
        .field("isPlaying", &MouseMachine::isPlaying)
        .field("Mouse", &MouseMachine::Mouse)
        .field("PlayBtn", &MouseMachine::PlayBtn)
        .field("TutorialPanel", &MouseMachine::TutorialPanel)
        .field("InGame", &MouseMachine::InGame)
        .field("Success", &MouseMachine::Success)
        .field("Fail", &MouseMachine::Fail)
        .field("TimerTxt", &MouseMachine::TimerTxt)
        .field("Playtime", &MouseMachine::Playtime)
        .field("Particles", &MouseMachine::Particles)
        .method("PlayGame", &MouseMachine::PlayGame)
        .method("StartGame", &MouseMachine::StartGame)
        .method("StopGame", &MouseMachine::StopGame)
        .method("PlayBtnStatus", &MouseMachine::PlayBtnStatus)
        .method("MouseMove", &MouseMachine::MouseMove)
        .method("DoorClose", &MouseMachine::DoorClose);
}

}  // namespace hh::game
