#pragma once
// The mission-complete panel of a levelled scene: every opening pays a level reward of
// 50 to 99 coins through the wallet and shows it. The Parts that end a level (the final
// key, the final treasure box) open the panel through showMissionComplete.

#include "game/PlatformTypes.h"

namespace hh::game {

class MissionComplete : public Component {
public:
    static constexpr int rewardMin = 50;
    static constexpr int rewardMax = 99;  // inclusive

    Ref<Text> Level_Reward;  // "Your Reward: " and the amount in red

    void onEnable() override;  // pays and shows a new reward
};

// Shows LevelsManager.instance.MissionCompletePanel; without a level manager, or
// without its panel, this is logged with from's path.
void showMissionComplete(const Component& from);

}  // namespace hh::game
