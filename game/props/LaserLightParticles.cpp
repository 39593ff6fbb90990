/*
 * Switches a beam object on and off, with its use gated by an unlock key. StartLaserLight either
 * shows the beam or opens an offer through the propoffer helpers, and Get_LaserLight and
 * Cross_LaserLight answer that offer. The panel comes from gamemanager each time, so the helpers
 * receive null for it when there is no manager.
 */
#include "game/props/LaserLightParticles.h"

#include "game/ads/Ads_Manager.h"
#include "game/economy/StoreKeys.h"
#include "game/flow/GameManger.h"
#include "game/flow/QuestManager.h"
#include "game/props/PropOffer.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace hh::game {

void LaserLightParticles::awake() {
    if (!instance) instance = Ref<LaserLightParticles>(this);
    propoffer::ensureKey(world(), keys::laserLight);
}

void LaserLightParticles::start() {
    // Left to start because a static instance that is set in awake, as this class sets its own,
    // may not exist yet during this awake. Both lines overwrite whatever the scene stored in these
    // fields.
    mediation = Ref<Ads_Manager>(world().findObjectOfType<Ads_Manager>());
    gamemanager = GameManger::instance;
}

void LaserLightParticles::StartLaserLight() {
    logInfo("game", "this is called");
    if (propoffer::unlocked(world(), keys::laserLight))
        OnLaserLight();
    else
        propoffer::open(*this, gamemanager.get(), gamemanager ? gamemanager->LaserLightPannel.get() : nullptr);
}

void LaserLightParticles::OnLaserLight() {
    if (laserParticle) laserParticle->setActive(true);
}

void LaserLightParticles::OffLaserLight() {
    if (laserParticle) laserParticle->setActive(false);
}

void LaserLightParticles::Get_LaserLight() {
    // The callback captures nothing and looks the quest manager up when it runs, so it holds no
    // pointer that could go stale. It only shows the message; the beam is not switched on in it.
    propoffer::getButton(*this, mediation.get(), gamemanager.get(),
                         gamemanager ? gamemanager->LaserLightPannel.get() : nullptr, keys::laserLight, [] {
                             if (QuestManager* quest = QuestManager::instance.get())
                                 quest->InfoMessage("Congratulation! Hold Laser Light Now.");
                         });
}

void LaserLightParticles::Cross_LaserLight() {
    // Unlike Get_LaserLight, this passes no key, so closing the panel is not tied to this light's
    // unlock.
    propoffer::close(world(), gamemanager.get(), gamemanager ? gamemanager->LaserLightPannel.get() : nullptr);
}

HH_REGISTER_COMPONENT(LaserLightParticles) {
    c.field("mediation", &LaserLightParticles::mediation)
        .field("gamemanager", &LaserLightParticles::gamemanager)
        .field("laserParticle", &LaserLightParticles::laserParticle)
        .field("throwLight", &LaserLightParticles::throwLight)
        .method("StartLaserLight", &LaserLightParticles::StartLaserLight)
        .method("OnLaserLight", &LaserLightParticles::OnLaserLight)
        .method("OffLaserLight", &LaserLightParticles::OffLaserLight)
        .method("Get_LaserLight", &LaserLightParticles::Get_LaserLight)
        .method("Cross_LaserLight", &LaserLightParticles::Cross_LaserLight);
}

}  // namespace hh::game
