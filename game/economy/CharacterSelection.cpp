/*
 * Keeps a cursor, characterIndex, that the arrow buttons move and that the preview, price label
 * and lock state follow through Apply_Materials and Lock_Check. The store holds what lasts: one
 * unlock flag per skin and the chosen skin; the cursor is read back from it whenever the panel
 * starts or is disabled. Buying with coins and watching an ad meet in UnlockingofCharacter, which
 * also makes the new skin the chosen one. Coin changes go through the scene's wallet when there is
 * one, otherwise straight to the stored balance.
 */
#include "game/economy/CharacterSelection.h"

#include "game/ads/Ads_Manager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/StoreKeys.h"
#include "game/shell/Mainmenu.h"
#include "game/shell/ToastUtils.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"

#include <string>

namespace hh::game {
namespace {

constexpr float kCongratulationSeconds = 2.5f;

// Lets every panel element stay optional: a reference not set in the scene is skipped.
void setActive(const Ref<Object>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void CharacterSelection::awake() {
    // The first panel keeps the slot; a second one does not replace it while the first is still
    // referenced.
    if (!instance) instance = this;
}

int CharacterSelection::selected() { return Store::of(world()).getInt(keys::selectedCharacter); }

// Shows the figure dressed in the chosen skin and plays a random greeting clip.
void CharacterSelection::onEnable() {
    setActive(boyCharacter, true);
    if (boyAnimator) boyAnimator->setBool("Angry", true);
    // Skin key 0 exists only after start has written the defaults. Until then there is no stored
    // choice to show, so the figure and labels are left as they are.
    if (Store::of(world()).hasKey(keys::skinKey(0))) {
        characterIndex = selected();
        Apply_Materials(characterIndex);
    }
    const int clip = RandomSounds();
    if (au && clip >= 0) au->playOneShot(boyClips[static_cast<size_t>(clip)]);
}

void CharacterSelection::start() {
    mediation = world().findObjectOfType<Ads_Manager>();
    // Filled by CoinsManager::awake, so that must have run by now; a null result is allowed and
    // handled wherever coins change.
    coinsmanager = CoinsManager::instance;
    Store& store = Store::of(world());
    // Tests presence, not value, so the defaults are written once and later starts leave bought
    // skins alone.
    if (!store.hasKey(keys::skinKey(0))) {
        for (int i = 0; i < keys::skinCount; ++i) store.setInt(keys::skinKey(i), 0);
        // Has to follow the loop, which also writes 0 to this key. The flags end as 1, 0, 0: skin
        // 0 is free, the others locked.
        store.setInt(keys::skinKey(0), 1);
        store.setInt(keys::selectedCharacter, 0);
    }
    // Replaces any index set in the scene.
    characterIndex = selected();
}

void CharacterSelection::onDisable() {
    setActive(boyCharacter, false);
    if (boyAnimator) boyAnimator->setBool("Angry", false);
    // Drops a skin that was only browsed: with skin 0 stored and the cursor on 2, the cursor goes
    // back to 0.
    characterIndex = selected();
}

void CharacterSelection::Left_Button() {
    if (au) au->stop();
    if (boyAnimator) boyAnimator->play("Angry", 0);
    // Wraps below the first skin: from 0 the decrement gives -1, which becomes 2. The literal 2,
    // and the 3 in Right_Button, must stay in step with keys::skinCount.
    if (--characterIndex < 0) characterIndex = 2;
    Apply_Materials(characterIndex);
}

void CharacterSelection::Right_Button() {
    if (au) au->stop();
    if (boyAnimator) boyAnimator->play("Angry", 0);
    // Wraps past the last skin: from 2 the increment gives 3, which becomes 0.
    if (++characterIndex >= 3) characterIndex = 0;
    Apply_Materials(characterIndex);
}

int CharacterSelection::price(int index) const {
    // Any index other than 1 or 2 gets price_1.
    return index == 2 ? price_3 : index == 1 ? price_2 : price_1;
}

void CharacterSelection::Apply_Materials(int index) {
    SkinMaterials m;
    // An index outside 0 to 2 stops here, before price and lock state change, so the labels keep
    // describing the skin still worn.
    if (!skinMaterials(*this, index, m)) return;
    wearSkin(hair, shoes, skin, shirt, pant, m);
    if (PriceText) PriceText->text = std::to_string(price(index));
    Lock_Check(index);
}

void CharacterSelection::Lock_Check(int index) {
    // Only the value 1 counts as unlocked; an absent key reads 0 and shows the skin as locked.
    const bool unlocked = Store::of(world()).getInt(keys::skinKey(index)) == 1;
    setActive(Lock, !unlocked);
    setActive(Pricebg, !unlocked);
    setActive(Watchvideo, !unlocked);
    // Buy and Select exclude each other, so a locked skin offers no way to start the game with it.
    if (unlocked) {
        setActive(Buy, false);
        setActive(Select, true);
    } else {
        setActive(Select, false);
        setActive(Buy, true);
    }
}

void CharacterSelection::Buy_Button() {
    const int cost = price(characterIndex);
    Store& store = Store::of(world());
    CoinsManager* wallet = coinsmanager.get();
    // Both routes read the same stored balance; the wallet is only a component in front of it.
    const int balance = wallet ? wallet->Get_Coins() : store.getInt(keys::coins);
    // A balance equal to the price is enough: 500 coins against a price of 500 passes and leaves
    // 0. This test is what keeps the withdrawal from being cut off at zero.
    if (balance < cost) {
        setActive(NoMoney, true);
        if (au) au->playOneShot(errorClip);
    } else {
        if (wallet)
            wallet->Remove_Coins(cost);
        else
            CoinsManager::withdraw(store, cost);
        UnlockingofCharacter();
    }
    if (mainmenu) mainmenu->showcoin();
}

void CharacterSelection::UnlockingofCharacter() {
    if (au) au->playOneShot(congratClip);
    Store& store = Store::of(world());
    // Uses the cursor as it stands when this runs, for a purchase and an ad reward alike.
    store.setInt(keys::skinKey(characterIndex), 1);
    store.setInt(keys::selectedCharacter, characterIndex);
    // Run after the flag is stored, because Lock_Check reads it back to swap Buy for Select.
    Apply_Materials(characterIndex);
    setActive(Congratulation, true);
    // Restarts the countdown: unlocks at 0 s and 2 s hide the message at 4.5 s, not at 2.5 s.
    cancelInvoke("Off_Congratulation");
    invoke("Off_Congratulation", kCongratulationSeconds);
}

void CharacterSelection::Off_Congratulation() {
    setActive(Congratulation, false);
    // Clears a countdown still waiting when this is called early.
    cancelInvoke("Off_Congratulation");
}

void CharacterSelection::Watch_Ad_Tounlock() {
    if (!mediation) return;
    // The unlock is passed on as the reward, so this path takes no coins.
    interstitialForReward(world(), mediation.get(), [this] { UnlockingofCharacter(); }, kAdNotLoaded);
}

void CharacterSelection::Free_Coins_Ad() {
    if (!mediation) return;
    interstitialForReward(world(), mediation.get(), [this] { adcoins(); }, kAdNotLoaded);
}

void CharacterSelection::adcoins() {
    if (CoinsManager* wallet = coinsmanager.get())
        wallet->Add_Coins(1000);
    else
        CoinsManager::deposit(Store::of(world()), 1000);
    // Refreshes the menu after the stored balance has changed, whichever route changed it.
    if (mainmenu) mainmenu->showcoin();
}

void CharacterSelection::Select_Button() {
    // Stored before Play, since PlayerTextures reads the choice when its scene starts. There is no
    // lock test here; Lock_Check hides Select for a locked skin.
    Store::of(world()).setInt(keys::selectedCharacter, characterIndex);
    if (mainmenu)
        mainmenu->Play();
    else
        logWarn("economy", "CharacterSelection '{}' has no mainmenu to start the game", object().path());
}

int CharacterSelection::RandomSounds() {
    if (boyClips.empty()) {
        logWarn("economy", "CharacterSelection '{}' has no boyClips", object().path());
        // Tells onEnable to play nothing.
        return -1;
    }
    return world().random().range(0, static_cast<int>(boyClips.size()));
}

// Off_Congratulation is invoked by its name as a string, so renaming it here means changing invoke
// and cancelInvoke too.
HH_REGISTER_COMPONENT(CharacterSelection) {
    c.field("mainmenu", &CharacterSelection::mainmenu)
        .field("boyCharacter", &CharacterSelection::boyCharacter)
        .field("boyAnimator", &CharacterSelection::boyAnimator)
        .field("characterIndex", &CharacterSelection::characterIndex)
        .field("hair", &CharacterSelection::hair)
        .field("shoes", &CharacterSelection::shoes)
        .field("skin", &CharacterSelection::skin)
        .field("shirt", &CharacterSelection::shirt)
        .field("pant", &CharacterSelection::pant)
        .field("price_1", &CharacterSelection::price_1)
        .field("price_2", &CharacterSelection::price_2)
        .field("price_3", &CharacterSelection::price_3);
    // A free function that takes the builder, hence the break in the chain.
    registerSkinMaterials<CharacterSelection>(c);
    c.field("Pricebg", &CharacterSelection::Pricebg)
        .field("PriceText", &CharacterSelection::PriceText)
        .field("Lock", &CharacterSelection::Lock)
        .field("Buy", &CharacterSelection::Buy)
        .field("Select", &CharacterSelection::Select)
        .field("Watchvideo", &CharacterSelection::Watchvideo)
        .field("NoMoney", &CharacterSelection::NoMoney)
        .field("Congratulation", &CharacterSelection::Congratulation)
        .field("au", &CharacterSelection::au)
        .field("congratClip", &CharacterSelection::congratClip)
        .field("errorClip", &CharacterSelection::errorClip)
        .field("boyClips", &CharacterSelection::boyClips)
        .method("Left_Button", &CharacterSelection::Left_Button)
        .method("Right_Button", &CharacterSelection::Right_Button)
        .method("Buy_Button", &CharacterSelection::Buy_Button)
        .method("Watch_Ad_Tounlock", &CharacterSelection::Watch_Ad_Tounlock)
        .method("Free_Coins_Ad", &CharacterSelection::Free_Coins_Ad)
        .method("Select_Button", &CharacterSelection::Select_Button)
        .method("UnlockingofCharacter", &CharacterSelection::UnlockingofCharacter)
        .method("Off_Congratulation", &CharacterSelection::Off_Congratulation)
        .method("Apply_Materials", &CharacterSelection::Apply_Materials)
        .method("Lock_Check", &CharacterSelection::Lock_Check)
        .method("RandomSounds", &CharacterSelection::RandomSounds)
        .method("adcoins", &CharacterSelection::adcoins);
}

}  // namespace hh::game
