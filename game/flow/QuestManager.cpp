/*
 * Shows short messages and the current task on the interface. InfoMessage fills and shows the
 * message line, then queues OffInfo by name to hide it. CurrentQuest works apart from that, on the
 * quest panel and its task line.
 */
#include "game/flow/QuestManager.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Text.h"

namespace hh::game {

void QuestManager::awake() {
    if (!instance) instance = this;
}

void QuestManager::InfoMessage(std::string message) {
    if (!infoText) return logWarn("flow", "QuestManager '{}' has no infoText for \"{}\"", object().path(), message);
    infoText->text = std::move(message);
    // Active again before Play, since OffInfo switches the object off after a message.
    infoText->object().setActive(true);
    if (auto* pop = infoText->getComponent<TweenAnimation>())
        pop->Play();
    else
        logDebug("flow", "QuestManager '{}': the message line has no tween animation", object().path());
    invoke("OffInfo", messageSeconds);
}

void QuestManager::OffInfo() {
    if (infoText) infoText->object().setActive(false);
    // With messages at 0 s and 2 s, the hide at 3 s also drops the one due at 5 s, which would
    // otherwise cut short a message sent at 4 s.
    cancelInvoke();
}

void QuestManager::CurrentQuest(int index) {
    Animator* slide = questPanel ? questPanel->getComponent<Animator>() : nullptr;
    if (slide)
        slide->play("questslide");
    else
        logWarn("flow", "QuestManager '{}' has no quest panel animator", object().path());
    // The panel has already been told to slide, so an index of -1 or 4 still slides it but keeps
    // the old task line.
    if (index < 0 || index >= static_cast<int>(taskLines.size())) return;
    if (!questText) return logWarn("flow", "QuestManager '{}' has no questText", object().path());
    questText->text = std::string(taskLines[static_cast<std::size_t>(index)]);
}

HH_REGISTER_COMPONENT(QuestManager) {
    c.field("questText", &QuestManager::questText)
        .field("infoText", &QuestManager::infoText)
        .field("questPanel", &QuestManager::questPanel)
        .method("InfoMessage", &QuestManager::InfoMessage)
        .method("CurrentQuest", &QuestManager::CurrentQuest)
        .method("OffInfo", &QuestManager::OffInfo);
}

}  // namespace hh::game
