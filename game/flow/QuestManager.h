#pragma once
// The quest panel (the current task of the house level) and the quest message: a
// line any part of the game shows for 3 s of game time. The first pending hide ends
// whatever message is showing then and discards the later hides, so a message sent
// 2 s after another stays up for only 1 s.

#include <array>
#include <string>
#include <string_view>

#include "game/PlatformTypes.h"

namespace hh::game {

class QuestManager : public Component {
public:
    static inline Ref<QuestManager> instance;  // the live quest manager (first one wins)

    // Task lines by quest index.
    static constexpr std::array<std::string_view, 4> taskLines = {"Find Storeroom Key", "Find Sleeping Pills",
                                                                  "Find MainGate Key", "Add Pills in Father's Drinks"};
    static constexpr float messageSeconds = 3.0f;

    Ref<Text> questText;     // the task line of the quest panel
    Ref<Text> infoText;      // the message line; its object is active only while a message shows,
                             // and its tween animation plays with each message
    Ref<Object> questPanel;  // its animator has the state "questslide"

    void awake() override;

    void InfoMessage(std::string message);  // shows message for 3 s
    void CurrentQuest(int index);           // slides the panel; 0..3 also set the task line
    void OffInfo();                         // hides the message and cancels every pending call
};

}  // namespace hh::game
