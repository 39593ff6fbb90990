/*
 * Runs the gun shop against the saved store. start wires the buttons and draws once; after that,
 * each step through the list changes currentGunIndex and redraws the models, labels and buttons
 * from it. Coins, unlock flags and the chosen gun live in the store, so a purchase or reward
 * writes there first and the display methods then read the new values back. The coins field is
 * just a working copy for a purchase.
 */
#include "game/combat/GunSelectionSystem.h"

#include "game/ads/AdRequests.h"
#include "game/ads/Ads_Manager.h"
#include "game/combat/ByName.h"
#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <string>

namespace hh::game {

namespace {
// Each gun has its own flag, keyed by its position in guns: gun 2 uses "GunUnlocked_2". Reordering
// the list would therefore attach saved unlocks to different guns.
std::string unlockKey(int index) { return "GunUnlocked_" + std::to_string(index); }
}  // namespace

void GunSelectionSystem::awake() {
    if (!instance) instance = Ref<GunSelectionSystem>(this);
}

void GunSelectionSystem::start() {
    Ref<GunSelectionSystem> self(this);
    // The listener copies self, since the local Ref is gone when start returns, and tests it on
    // each click, so a click that finds no shop does nothing. Null buttons are skipped, which lets
    // a scene leave some out.
    auto bind = [&self](Button* b, void (GunSelectionSystem::*m)()) {
        if (b)
            b->onClick.addListener([self, m] {
                if (GunSelectionSystem* s = self.get()) (s->*m)();
            });
    };
    bind(nextButton.get(), &GunSelectionSystem::NextGun);
    bind(prevButton.get(), &GunSelectionSystem::PrevGun);
    bind(buyButton.get(), &GunSelectionSystem::BuyGun);
    bind(selectButton.get(), &GunSelectionSystem::SelectGun);
    UpdateCoinsUI();
    UpdateGunDisplay();
}

// The result points into guns, so it must not be kept across a change to that vector. Callers have
// to handle null, because currentGunIndex is a registered public field and may lie outside the
// list.
const GunData* GunSelectionSystem::shown() const {
    if (currentGunIndex >= 0 && currentGunIndex < static_cast<int>(guns.size()))
        return &guns[static_cast<std::size_t>(currentGunIndex)];
    logWarn("game", "{}: the shop has no gun {}", object().path(), currentGunIndex);
    return nullptr;
}

bool GunSelectionSystem::IsGunUnlocked(int index) {
    // The default passed to getInt is what unlocks gun 0: with no flag saved it reads 1, while any
    // other index reads 0. Nothing has to be written for it beforehand.
    return Store::of(world()).getInt(unlockKey(index), index == 0 ? 1 : 0) == 1;
}

void GunSelectionSystem::UpdateCoinsUI() {
    if (coinsText) coinsText->text = "coins: " + std::to_string(Store::of(world()).getInt(keys::coins));
}

void GunSelectionSystem::UpdateGunDisplay() {
    // This runs before the index is checked, so an index outside the list hides every model and
    // leaves the labels as they were.
    for (std::size_t i = 0; i < guns.size(); ++i)
        if (Object* model = guns[i].gunObject.get()) model->setActive(static_cast<int>(i) == currentGunIndex);
    const GunData* gun = shown();
    if (!gun) return;
    const bool unlocked = IsGunUnlocked(currentGunIndex);
    if (gunNameText) gunNameText->text = gun->gunName;
    if (priceText) priceText->text = unlocked ? std::string("Unlocked") : "Price: " + std::to_string(gun->price);
    // The two buttons are switched oppositely: an owned gun offers selection, a locked one
    // purchase.
    if (buyButton) buyButton->object().setActive(!unlocked);
    if (selectButton) selectButton->object().setActive(unlocked);
    if (selectedText) selectedText->text = unlocked ? "Opened!" : "Locked";
}

void GunSelectionSystem::NextGun() {
    if (guns.empty()) return;
    // Wraps at the end: with 3 guns, index 2 becomes 3 % 3 = 0. The empty check above also
    // prevents a modulo by zero.
    currentGunIndex = (currentGunIndex + 1) % static_cast<int>(guns.size());
    UpdateGunDisplay();
}

void GunSelectionSystem::PrevGun() {
    if (guns.empty()) return;
    const int n = static_cast<int>(guns.size());
    // n is added before the step back because % keeps a negative sign in C++. With 3 guns, index 0
    // gives (0 + 3 - 1) % 3 = 2, where -1 % 3 would give -1.
    currentGunIndex = (currentGunIndex + n - 1) % n;
    UpdateGunDisplay();
}

void GunSelectionSystem::BuyGun() {
    const GunData* gun = shown();
    if (!gun) return;
    Store& store = Store::of(world());
    // Read afresh, since rewardcoins raises the stored balance without touching this field.
    coins = store.getInt(keys::coins);
    // An exact balance is enough: 300 coins buy a gun priced 300 and leave 0.
    if (coins < gun->price) {
        logInfo("game", "Not enough coins!");
        return;
    }
    coins -= gun->price;
    // Both writes come before the two refreshes, which read the balance and the flag from the
    // store.
    store.setInt(keys::coins, coins);
    store.setInt(unlockKey(currentGunIndex), 1);
    UpdateCoinsUI();
    UpdateGunDisplay();
}

void GunSelectionSystem::SelectGun() {
    const GunData* gun = shown();
    if (!gun) return;
    // Only the index is saved. The weapon holder and the pickup look it up in their own lists, so
    // all of these must keep the same gun order.
    Store::of(world()).setInt(keys::selectedGun, currentGunIndex);
    logInfo("game", "Selected gun: {}", gun->gunName);
    UpdateGunDisplay();
}

// Pays nothing itself; the coins come from rewardcoins, handed over as the reward callback.
void GunSelectionSystem::freecoins() {
    rewardedVideo(Ads_Manager::instance.get(), RewardUserDelegate(this, &GunSelectionSystem::rewardcoins));
}

void GunSelectionSystem::rewardcoins() {
    Store& store = Store::of(world());
    // Adds to the stored balance, so 200 becomes 700.
    store.setInt(keys::coins, store.getInt(keys::coins) + 500);
    UpdateCoinsUI();
    // The menu is reached through strings, so a rename on its side would not be caught by the
    // compiler.
    byname::callOnFirst(world(), "Mainmenu", "updatecoins");
}

HH_REGISTER_STRUCT(GunData) {
    c.field("gunObject", &GunData::gunObject).field("gunName", &GunData::gunName).field("price", &GunData::price);
}

HH_REGISTER_COMPONENT(GunSelectionSystem) {
    c.field("guns", &GunSelectionSystem::guns)
        .field("nextButton", &GunSelectionSystem::nextButton)
        .field("prevButton", &GunSelectionSystem::prevButton)
        .field("buyButton", &GunSelectionSystem::buyButton)
        .field("selectButton", &GunSelectionSystem::selectButton)
        .field("gunNameText", &GunSelectionSystem::gunNameText)
        .field("priceText", &GunSelectionSystem::priceText)
        .field("coinsText", &GunSelectionSystem::coinsText)
        .field("selectedText", &GunSelectionSystem::selectedText)
        .field("currentGunIndex", &GunSelectionSystem::currentGunIndex)
        .field("coins", &GunSelectionSystem::coins)
        .method("NextGun", &GunSelectionSystem::NextGun)
        .method("PrevGun", &GunSelectionSystem::PrevGun)
        .method("BuyGun", &GunSelectionSystem::BuyGun)
        .method("SelectGun", &GunSelectionSystem::SelectGun)
        .method("UpdateGunDisplay", &GunSelectionSystem::UpdateGunDisplay)
        .method("UpdateCoinsUI", &GunSelectionSystem::UpdateCoinsUI)
        .method("freecoins", &GunSelectionSystem::freecoins)
        .method("rewardcoins", &GunSelectionSystem::rewardcoins);
}

}  // namespace hh::game
