#pragma once
// The toy-mouse machine. Used, it shows its instructions and starts a 45 s countdown
// that covers the instructions and the mouse game together; the start button opens its
// door and lets the mice out to wander; at 0 the mice glide home and the door closes.

#include "game/PlatformTypes.h"

#include <string>
#include <vector>

namespace hh::game {

class MouseMachine : public Component {
public:
    Ref<Animator> anim;             // its bool "isOpen" opens the door
    bool isPlaying = false;         // from the use until the mouse game ends
    std::vector<Ref<Object>> Mouse;  // each carries a Mouse component
    Ref<Object> PlayBtn;
    Ref<Object> TutorialPanel;
    Ref<Object> InGame;
    Ref<Object> Success;
    Ref<Object> Fail;
    Ref<Text> TimerTxt;
    float Playtime = 45;            // seconds left
    Ref<Object> Particles;          // attract effect while idle

    void update() override;

    void PlayGame();   // the interaction ray
    void StartGame();  // the instructions' start button
    void StopGame();
    void PlayBtnStatus(bool en);
    void MouseMove();  // by name, 0.2 s after the start
    void DoorClose();  // by name, 0.7 s after the end

    static std::string timerText(float seconds);  // "00:00": 45 -> 00:45, 123 -> 01:23
};

}  // namespace hh::game
