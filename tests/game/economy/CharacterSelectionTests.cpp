/*
 * Exercises the skin shop and the gameplay figure against scenes built as JSON text. The helpers
 * compose a figure of five parts and a shop panel, and the fixture loads them and reads the result
 * back as short strings: the look worn, the buttons up and the price. Tests press the shop's
 * buttons through CharacterSelection, then compare the store, the labels and the timed notices.
 * Stored values that matter at start are written before the scene is loaded. The last test skips
 * the shop and checks that PlayerTextures dresses its figure from the stored choice.
 */
#include "game/economy/CharacterSelection.h"
#include "game/economy/PlayerTextures.h"
#include "game/shell/Mainmenu.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "tests/game/shell/ShellFixture.h"

#include <gmock/gmock.h>

#include <array>

namespace hh::test {
namespace {

using game::CharacterSelection;
using ::testing::ElementsAre;

// Skin n (0, 1, 2) is dressed in red, blue or oak on all five parts; prices 0, 500, 900.
std::string skinFields() {
    // The fields count from 1 while skins count from 0, so skin 2 is described by "hair_3": "oak"
    // and its fellows. Each field brings its own leading comma, so the text can only be appended
    // after an existing field.
    std::string out;
    const std::array<const char*, 3> looks{"red", "blue", "oak"};
    for (int n = 1; n <= 3; ++n)
        for (const char* part : {"hair", "shoes", "skin", "shirt", "pant"})
            out += std::string(", \"") + part + "_" + std::to_string(n) + "\": \"" + looks[static_cast<size_t>(n - 1)] + "\"";
    return out;
}

// The renderers are given no material, so a figure that nobody has dressed reads as "none" in
// look().
std::string figure(const std::string& name) {
    std::string out = R"({"name": ")" + name + R"(", "children": [)";
    const char* sep = "";
    for (const char* part : {"Hair", "Shoes", "Skin", "Shirt", "Pant"}) {
        out += sep + std::string(R"({"name": ")") + part + R"(", "components": [{"type": "MeshRenderer"}]})";
        sep = ", ";
    }
    return out + "]}";
}

// Returns a run of scene objects without enclosing brackets; loadWith() takes it in that form.
// Both notices start inactive, so finding one up means that the shop raised it.
std::string panel(bool active) {
    return figure("Boy") + R"(,
    {"name": "Menu", "components": [{"type": "Mainmenu", "coinText": ["Coins"]}]},
    {"name": "Coins", "components": [{"type": "Text"}]},
    {"name": "Wallet", "components": [{"type": "CoinsManager"}]},
    {"name": "Panel", "active": )" + (active ? "true" : "false") + R"(, "components": [{"type": "AudioSource"},
        {"type": "CharacterSelection", "mainmenu": "Menu", "boyCharacter": "Boy", "au": "Panel",
         "hair": "Boy/Hair", "shoes": "Boy/Shoes", "skin": "Boy/Skin", "shirt": "Boy/Shirt", "pant": "Boy/Pant",
         "price_1": 0, "price_2": 500, "price_3": 900, "Pricebg": "Panel/PriceBg", "PriceText": "Panel/PriceBg/Price",
         "Lock": "Panel/Lock", "Buy": "Panel/Buy", "Select": "Panel/Select", "Watchvideo": "Panel/Watch",
         "NoMoney": "Panel/NoMoney", "Congratulation": "Panel/Congratulation",
         "congratClip": "beep", "errorClip": "blip", "boyClips": ["beep"])" + skinFields() + R"(}],
     "children": [{"name": "PriceBg", "children": [{"name": "Price", "components": [{"type": "Text"}]}]},
                  {"name": "Lock"}, {"name": "Buy"}, {"name": "Select"}, {"name": "Watch"},
                  {"name": "NoMoney", "active": false}, {"name": "Congratulation", "active": false}]})";
}

class Skins : public ShellWorld {
protected:
    void open(bool active = true) {
        loadWith(panel(active));
        cs = find("Panel").getComponent<CharacterSelection>();
    }
    // The material every part of the preview wears; "mixed" when they differ.
    std::string look(const char* figurePath = "Boy") {
        std::string seen;
        for (const char* part : {"Hair", "Shoes", "Skin", "Shirt", "Pant"}) {
            auto* r = find((std::string(figurePath) + "/" + part).c_str()).getComponent<MeshRenderer>();
            const std::string name = r->material ? r->material.name() : "none";
            // Stops at the first part that differs, so a half-changed outfit can never pass for a
            // whole skin.
            if (!seen.empty() && seen != name) return "mixed";
            seen = name;
        }
        return seen;
    }
    // Which of lock, price, buy, select and watch are up: "L P B S W" letters.
    std::string buttons() {
        std::string out;
        // The letters come out in this fixed order whatever the shop did first, so plain string
        // comparison works: "LPBW" is a locked skin and "S" an owned one.
        for (auto [path, letter] : {std::pair{"Panel/Lock", 'L'}, {"Panel/PriceBg", 'P'}, {"Panel/Buy", 'B'},
                                    {"Panel/Select", 'S'}, {"Panel/Watch", 'W'}})
            if (active(path)) out += letter;
        return out;
    }
    std::string price() { return find("Panel/PriceBg/Price").getComponent<Text>()->text; }
    // The three unlock flags come first and the chosen skin last: {1, 0, 1, 2} means that skins 0
    // and 2 are owned and 2 is chosen.
    std::array<int, 4> stored() {
        return {store->getInt("character0"), store->getInt("character1"), store->getInt("character2"),
                store->getInt("selectedcharacter")};
    }
    CharacterSelection* cs = nullptr;
};

TEST_F(Skins, FirstLaunchUnlocksOnlySkinZeroAndChoosesIt) {
    open();
    EXPECT_EQ(stored(), (std::array<int, 4>{1, 0, 0, 0}));
    EXPECT_EQ(cs->characterIndex, 0);
    EXPECT_EQ(look(), "none") << "the first activation came before the keys: the scene's own look";
    // Closing and reopening activates the panel a second time, now with the keys in the store, and
    // so dresses the preview in skin 0.
    find("Panel").setActive(false);
    EXPECT_FALSE(active("Boy"));
    find("Panel").setActive(true);
    EXPECT_TRUE(active("Boy"));
    EXPECT_EQ(look(), "red");
    EXPECT_EQ(buttons(), "S");
}

// Left and right step through the three skins and wrap at both ends.
TEST_F(Skins, BrowsingWrapsAtBothEnds) {
    open();
    struct Step {
        void (CharacterSelection::*press)();
        int index;
        const char* look;
        const char* price;
        const char* buttons;
    };
    // Each row starts from the index the row before left behind, so the order matters: left from 0
    // wraps to 2, and right from 2 wraps back to 0. Skins 1 and 2 stay locked throughout because
    // browsing buys nothing.
    for (Step s : {Step{&CharacterSelection::Left_Button, 2, "oak", "900", "LPBW"},
                   Step{&CharacterSelection::Left_Button, 1, "blue", "500", "LPBW"},
                   Step{&CharacterSelection::Left_Button, 0, "red", "0", "S"},
                   Step{&CharacterSelection::Right_Button, 1, "blue", "500", "LPBW"},
                   Step{&CharacterSelection::Right_Button, 2, "oak", "900", "LPBW"},
                   Step{&CharacterSelection::Right_Button, 0, "red", "0", "S"}}) {
        (cs->*s.press)();
        EXPECT_EQ(cs->characterIndex, s.index);
        EXPECT_EQ(look(), s.look) << s.index;
        EXPECT_EQ(price(), s.price) << s.index;
        EXPECT_EQ(buttons(), s.buttons) << s.index;
    }
}

TEST_F(Skins, BuyingWithExactlyThePriceLeavesNothingUnlocksChoosesAndCongratulates) {
    store->setInt("coins", 500);
    open();
    cs->Right_Button();
    cs->Buy_Button();
    EXPECT_EQ(store->getInt("coins"), 0);
    EXPECT_EQ(stored(), (std::array<int, 4>{1, 1, 0, 1}));
    EXPECT_EQ(buttons(), "S");
    EXPECT_EQ(find("Coins").getComponent<Text>()->text, "0") << "the menu's labels follow";
    EXPECT_TRUE(active("Panel/Congratulation"));
    // The notice lasts 2.5 s, so it is looked at on both sides of that moment, at 2.4 s and at 2.6
    // s.
    run(2.4f);
    EXPECT_TRUE(active("Panel/Congratulation"));
    run(0.2f);
    EXPECT_FALSE(active("Panel/Congratulation"));
}

TEST_F(Skins, TooFewCoinsShowTheNoticeAndStoreNothing) {
    // One coin short of skin 1's price of 500, the closest balance that must still be refused.
    store->setInt("coins", 499);
    open();
    cs->Right_Button();
    cs->Buy_Button();
    EXPECT_TRUE(active("Panel/NoMoney"));
    EXPECT_EQ(store->getInt("coins"), 499);
    EXPECT_EQ(stored(), (std::array<int, 4>{1, 0, 0, 0}));
}

TEST_F(Skins, ASecondUnlockKeepsTheNoticeUpForAnotherTwoAndAHalfSeconds) {
    open();
    cs->UnlockingofCharacter();
    run(2);
    cs->Right_Button();
    cs->UnlockingofCharacter();
    run(2);
    EXPECT_TRUE(active("Panel/Congratulation")) << "4 s after the first unlock, 2 s after the second";
    // Now 2.6 s after the second unlock. Had the first unlock's timer been left running, the
    // notice would already have gone at 2.5 s, before the check at 4 s.
    run(0.6f);
    EXPECT_FALSE(active("Panel/Congratulation"));
}

TEST_F(Skins, BrowsingWithoutChoosingIsForgottenWhenThePanelCloses) {
    open();
    cs->Right_Button();
    cs->Right_Button();
    find("Panel").setActive(false);
    // Closing takes the index back to the stored choice, 0, although browsing had reached skin 2.
    EXPECT_EQ(cs->characterIndex, 0);
    find("Panel").setActive(true);
    EXPECT_EQ(look(), "red");
}

// Unlocking for an interstitial and 1000 coins for one, under each condition.
struct AdCase {
    const char* name;
    bool online;
    bool loaded;
    std::vector<std::string> toasts;
    bool paid;
};

// Joins the shop fixture with the case table, so each AdCase runs as a test of its own with a
// fresh world and store.
class SkinsForAd : public Skins, public ::testing::WithParamInterface<AdCase> {};

TEST_P(SkinsForAd, UnlockAndCoinsOnlyForAShownInterstitial) {
    const AdCase& c = GetParam();
    sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
    // Refused before the world starts, so that no interstitial can already be waiting when the
    // test asks for one.
    if (!c.loaded) sandbox->setFill(AdFormat::Interstitial, false);
    open();
    // Lets the interstitial load while the network is still up. The offline case therefore has an
    // ad ready and must be turned down for the connection alone.
    run(0.1f);
    network->set(c.online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);
    // Left from skin 0 wraps to skin 2, so a paid unlock gives {1, 0, 1, 2} without touching the
    // coins.
    cs->Left_Button();
    cs->Watch_Ad_Tounlock();
    EXPECT_EQ(stored(), (c.paid ? std::array<int, 4>{1, 0, 1, 2} : std::array<int, 4>{1, 0, 0, 0}));
    untilClosed();
    // Leaves time for another interstitial to load after the first has closed; the coins need an
    // ad of their own.
    run(1);
    cs->Free_Coins_Ad();
    EXPECT_EQ(store->getInt("coins"), c.paid ? 1000 : 0);
    // Both requests fail for the same reason, so the case's message is expected once for the
    // unlock and once for the coins.
    std::vector<std::string> twice = c.toasts;
    twice.insert(twice.end(), c.toasts.begin(), c.toasts.end());
    EXPECT_EQ(toasts(), twice);
}

// The last argument turns each case's name into the test's suffix. GoogleTest needs these to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shell, SkinsForAd,
                         ::testing::Values(AdCase{"Shown", true, true, {}, true},
                                           AdCase{"Offline", false, true, {"No Internet Connection!"}, false},
                                           AdCase{"NothingLoaded", true, false, {"AD Not Loaded!"}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Skins, SelectStoresTheSkinAndStartsTheGame) {
    open();
    // Marks skin 1 as owned directly in the store, so that it can be selected without a purchase.
    store->setInt("character1", 1);
    cs->Right_Button();
    cs->Select_Button();
    EXPECT_EQ(store->getInt("selectedcharacter"), 1);
    EXPECT_GT(stepUntil([&] { return sceneName() == "DemonRealm"; }, 7), 5.9f);
}

// The gameplay figure wears the chosen skin; an unknown one leaves it as it was.
TEST_F(Skins, TheGameplayFigureWearsTheChosenSkin) {
    // Skins 3 and -1 lie just outside the range of 0 to 2. The scene is loaded anew for each
    // value, so the "none" expected there cannot be hidden by the oak or red of an earlier round.
    for (auto [selected, expected] : {std::pair{1, "blue"}, {2, "oak"}, {0, "red"}, {3, "none"}, {-1, "none"}}) {
        store->setInt("selectedcharacter", selected);
        std::string textures = R"(, {"name": "Player", "components": [{"type": "PlayerTextures", "hair": "Figure/Hair",
            "shoes": "Figure/Shoes", "skin": "Figure/Skin", "shirt": "Figure/Shirt", "pant": "Figure/Pant")" +
                               skinFields() + "}]}";
        loadWith(figure("Figure") + textures);
        world.step(kFixtureStep);
        EXPECT_EQ(look("Figure"), expected) << selected;
    }
}

}  // namespace
}  // namespace hh::test
