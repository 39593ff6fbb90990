/*
 * Plays four timed camera shots the first time and goes straight to play once the stored flag is
 * 1. The flag is written when the shots run out or when a skip is granted, so a cutscene left
 * halfway plays again. Both endings leave the closing camera and the canvas on; handing over to
 * play is the separate step finishcutscene, registered to be called by name.
 */
#include "game/flow/CutScene.h"

#include "game/ads/AdRequests.h"
#include "game/ads/Ads_Manager.h"
#include "game/economy/StoreKeys.h"
#include "game/flow/LevelsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/store/Store.h"

namespace hh::game {
namespace {

void setActive(const Ref<Object>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void CutScene::start() {
    if (Store::of(world()).getInt(keys::cutscene) == 1) {
        setActive(skipbtn, false);
        finishcutscene();
        return;
    }
    // Play stays off until finishcutscene switches both back on.
    setActive(gamemanager, false);
    setActive(player, false);
    cutsceen = startSequence(shots());
}

// Each wait holds one camera, so the shots take t + t2 + t3 + t4 in all: 3, 2, 2 and 4 seconds
// bring the closing camera after 11.
Sequence CutScene::shots() {
    setActive(cam, true);
    co_await seconds(t);
    setActive(cam, false);
    setActive(cam2, true);
    co_await seconds(t2);
    setActive(cam2, false);
    setActive(cam3, true);
    co_await seconds(t3);
    setActive(cam3, false);
    setActive(camera, true);
    co_await seconds(t4);
    setActive(camera, false);
    closingCamera();
    // Marks the shots as over, so a later giveskipreward finds nothing to stop.
    cutsceen = SequenceHandle();
}

void CutScene::closingCamera() {
    setActive(ghostcam, true);
    setActive(skipbtn, false);
    setActive(canvas, true);
    Store::of(world()).setInt(keys::cutscene, 1);
}

void CutScene::finishcutscene() {
    setActive(gamemanager, true);
    // Covers both an unset levels object and one that carries no LevelsManager.
    if (LevelsManager* manager = levels ? levels->getComponent<LevelsManager>() : nullptr)
        manager->setEnabled(true);
    else
        logWarn("flow", "CutScene '{}': no level manager to start", object().path());
    setActive(player, true);
    // Comes last because it switches off the object this component sits on.
    object().setActive(false);
}

void CutScene::skip() {
    // Asking for the video does not stop the shots; that happens in giveskipreward.
    if (Ads_Manager* ads = Ads_Manager::instance.get())
        ads->ShowRewardedVideo(RewardUserDelegate(this, &CutScene::giveskipreward));
    else
        giveskipreward();
}

void CutScene::giveskipreward() {
    // The shots may have ended by themselves before the reward arrives; the lines below then only
    // repeat the closing state.
    if (isRunning(cutsceen)) {
        // Stopped before the cameras are changed, so that no later shot switches one back on.
        stopSequence(cutsceen);
        cutsceen = SequenceHandle();
        logInfo("flow", "Cutscene skipped.");
    }
    setActive(cam, false);
    setActive(ghostcam, true);
    setActive(skipbtn, false);
    setActive(canvas, true);
    Store::of(world()).setInt(keys::cutscene, 1);
    setEnabled(false);
}

HH_REGISTER_COMPONENT(CutScene) {
    c.field("cam", &CutScene::cam)
        .field("cam2", &CutScene::cam2)
        .field("cam3", &CutScene::cam3)
        .field("camera", &CutScene::camera)
        .field("ghostcam", &CutScene::ghostcam)
        .field("t", &CutScene::t)
        .field("t2", &CutScene::t2)
        .field("t3", &CutScene::t3)
        .field("t4", &CutScene::t4)
        .field("levels", &CutScene::levels)
        .field("gamemanager", &CutScene::gamemanager)
        .field("player", &CutScene::player)
        .field("canvas", &CutScene::canvas)
        .field("skipbtn", &CutScene::skipbtn)
        .method("skip", &CutScene::skip)
        .method("giveskipreward", &CutScene::giveskipreward)
        .method("finishcutscene", &CutScene::finishcutscene);
}

}  // namespace hh::game
