/*
 * Counts kills toward a goal and shows the progress on a label. Enabling the counter resets it and
 * makes it the Instance; increase adds a kill, but the goal is tested only in completepanel, which
 * has to be called separately.
 */
#include "game/combat/EnemyKilledCount.h"

#include "game/flow/MissionComplete.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

#include <string>

namespace hh::game {

void EnemyKilledCount::showCount() {
    if (KilledText) KilledText->text = std::to_string(Kill) + "/" + std::to_string(TotalKilled);
}

void EnemyKilledCount::onEnable() {
    Kill = 0;
    killed = true;
    // The newly enabled counter replaces an earlier one. The comparison with this keeps a counter
    // that is enabled again from destroying itself.
    if (EnemyKilledCount* old = Instance.get(); old && old != this) world().destroy(*old);
    Instance = Ref<EnemyKilledCount>(this);
    showCount();
    for (const Ref<Object>& p : pointer)
        if (p) p->setActive(true);
}

// Kill and Instance stay as they are; the count returns to 0 at the next enable.
void EnemyKilledCount::onDisable() {
    killed = false;
    for (const Ref<Object>& p : pointer)
        if (p) p->setActive(false);
}

void EnemyKilledCount::increase() {
    logInfo("game", "Kill -{}", Kill);
    Kill += 1;
    showCount();
    logInfo("game", "Kill +{}", Kill);
}

void EnemyKilledCount::completepanel() {
    // With a goal of 5, a count of 4 returns here, while 5 or 6 goes on to the panel.
    if (Kill < TotalKilled) return;
    // Reset before the panel is shown, so with a goal above 0 another call returns early until
    // enough new kills are counted. The label is not redrawn here.
    Kill = 0;
    showMissionComplete(*this);
}

HH_REGISTER_COMPONENT(EnemyKilledCount) {
    c.field("killed", &EnemyKilledCount::killed)
        .field("Kill", &EnemyKilledCount::Kill)
        .field("TotalKilled", &EnemyKilledCount::TotalKilled)
        .field("KilledText", &EnemyKilledCount::KilledText)
        .field("pointer", &EnemyKilledCount::pointer)
        .method("increase", &EnemyKilledCount::increase)
        .method("completepanel", &EnemyKilledCount::completepanel);
}

}  // namespace hh::game
