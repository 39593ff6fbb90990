/*
 * Runs the coin celebration as a batch of delayed tweens, all queued at once when the object is
 * enabled. start records each coin's resting pose in two lists indexed by child position, and
 * onEnable puts the coins back to those poses so that the animation can be repeated. An activation
 * that comes before start uses the lists as set in the scene. The sound does not depend on the
 * pile or the tweens.
 */
#include "game/economy/coinReward.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace hh::game {
namespace {

constexpr float kStagger = 0.1f;  // between the starts of neighbouring coins

}  // namespace

// Unlike the wallet and the selection panel, the newest one takes the slot.
void coinReward::awake() { instance = this; }

void coinReward::start() {
    if (!pileOfCoins) return;
    const int n = pileOfCoins->transform().childCount();
    if (static_cast<int>(initialPos.size()) < n || static_cast<int>(initialRotation.size()) < n) {
        logWarn("economy", "coinReward '{}': {} coins but {} positions and {} rotations; the lists grow to fit",
                object().path(), n, initialPos.size(), initialRotation.size());
        // Each list grows only if it is the short one, and entries it already has are kept; longer
        // lists are not cut.
        if (static_cast<int>(initialPos.size()) < n) initialPos.resize(static_cast<std::size_t>(n), Vec2{0, 0});
        if (static_cast<int>(initialRotation.size()) < n)
            initialRotation.resize(static_cast<std::size_t>(n), kIdentity);
    }
    for (int i = 0; i < n; ++i) {
        Transform* coin = pileOfCoins->transform().child(i);
        // A coin without a RectTransform keeps its listed position; its rotation is recorded
        // either way.
        if (auto* rect = coin->object().getComponent<RectTransform>())
            initialPos[static_cast<std::size_t>(i)] = rect->anchoredPosition;
        initialRotation[static_cast<std::size_t>(i)] = coin->localRotation();
    }
}

void coinReward::onEnable() {
    if (!pileOfCoins) {
        logWarn("economy", "coinReward '{}' has no pileOfCoins", object().path());
    } else {
        pileOfCoins->setActive(true);
        const Vec2 to = targetPosition();
        float d = 0;
        const int n = pileOfCoins->transform().childCount();
        // The delay grows in the loop header, so a coin skipped by continue still takes up its
        // slot.
        for (int i = 0; i < n; ++i, d += kStagger) {
            Transform& coin = *pileOfCoins->transform().child(i);
            auto* rect = coin.object().getComponent<RectTransform>();
            // A restart must not leave the previous run's tweens pulling the coin about.
            tween::killAll(coin.object());
            // Times for the third coin, d = 0.2: it pops up from 0.2 to 0.5 s, flies and turns
            // from 0.7 to 1.2 s, and shrinks from 1.7 to 2.0 s.
            tween::scale(coin, 1.0f, 0.3f).delay(d).ease(Ease::OutBack);
            if (rect) tween::anchoredPosition(*rect, to, 0.5f).delay(d + 0.5f).ease(Ease::InBack);
            tween::rotateLocal(coin, vec::zero, 0.5f).delay(d + 0.5f).ease(Ease::Flash);
            tween::scale(coin, 0.0f, 0.3f).delay(d + 1.5f).ease(Ease::OutBack);

            // The resting place the tweens start from; a coin without one keeps its pose.
            const auto k = static_cast<std::size_t>(i);
            if (k >= initialPos.size() || k >= initialRotation.size()) {
                logWarn("economy", "coinReward '{}': no resting place for coin {}", object().path(), i);
                // Its tweens are already queued, so the coin still takes part.
                continue;
            }
            if (rect) rect->anchoredPosition = initialPos[k];
            coin.setLocalRotation(initialRotation[k]);
        }
    }
    // Outside the branch above, so the jingle plays even without a pile.
    playJingle();
    invoke("CollectionSound", 1.0f);
}

void coinReward::CollectionSound() {
    playJingle();
    // Drops any other call of this name still waiting, such as one queued by a second activation
    // within the same second.
    cancelInvoke("CollectionSound");
}

Vec2 coinReward::targetPosition() const {
    if (!Target) {
        logWarn("economy", "coinReward '{}' has no Target; the coins fly to the centre", object().path());
        return {0, 0};
    }
    // An interface element's place is its anchored position; other objects give their
    // local position.
    if (auto* rect = Target->getComponent<RectTransform>()) return rect->anchoredPosition;
    // Only x and y are used; depth is dropped because the coins move in two dimensions.
    const Vec3 p = Target->transform().localPosition();
    return {p.x, p.y};
}

void coinReward::playJingle() {
    if (!au) return logWarn("economy", "coinReward '{}' has no audio source", object().path());
    au->playOneShot(coinsCollection);
}

// CollectionSound must stay registered under this name, which the delayed call uses.
HH_REGISTER_COMPONENT(coinReward) {
    c.field("pileOfCoins", &coinReward::pileOfCoins)
        .field("initialPos", &coinReward::initialPos)
        .field("initialRotation", &coinReward::initialRotation)
        .field("Target", &coinReward::Target)
        .field("au", &coinReward::au)
        .field("coinsCollection", &coinReward::coinsCollection)
        .method("CollectionSound", &coinReward::CollectionSound);
}

}  // namespace hh::game
