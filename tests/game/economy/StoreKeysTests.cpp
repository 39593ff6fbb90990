/*
 * Pins down the names under which progress is stored and the values read when a key is missing.
 * Fixed names are compared with literal strings, composed ones are built from an index, and the
 * defaults are read from an empty in-memory store. The last test writes a few values and checks
 * that they take the place of those defaults.
 */
#include <gtest/gtest.h>

#include "game/economy/StoreKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

namespace hh::game {
namespace {

// Warnings logged on one channel (other subsystems may log on their own).
int warnings(const LogCapture& log, std::string_view channel) { return log.count(LogLevel::Warn, channel); }

// The names are the store's external format: a misspelt key silently loses progress.
TEST(StoreKeys, NamesAreTheStoredOnes) {
    struct Case {
        std::string_view key;
        const char* stored;
    };
    const Case cases[] = {
        {keys::coins, "coins"},
        {keys::repoLevels, "RepoLevels"},
        {keys::parent, "parent"},
        {keys::cutscene, "cutscene"},
        {keys::tutorialLevels, "tutorial_levels"},
        {keys::inGameRating, "ingamerating"},
        {keys::rating, "Rating"},
        {keys::selectedCharacter, "selectedcharacter"},
        {keys::selectedGun, "SelectedGun"},
        {keys::laserLight, "laserlight"},
        {keys::punchingBag, "punchingbag"},
        {keys::vacuumRobotCleaner, "vacuumerobotcleaner"},
        {keys::volume, "Volume"},
        {keys::sensitivity, "Sensitivity"},
        {keys::hasSaveGame, "HasSaveGame"},
        {keys::consentCheck, "Consent_Check"},
        {keys::gameId, "GameId"},
    };
    // Comparing a string_view with a C string compares the characters, so a difference in case, as
    // between "Rating" and "rating", fails too.
    for (const auto& c : cases) EXPECT_EQ(c.key, c.stored);
}

TEST(StoreKeys, ComposedKeysArePrefixAndPlainDecimal) {
    EXPECT_EQ(keys::skinKey(0), "character0");
    EXPECT_EQ(keys::skinKey(2), "character2");
    EXPECT_EQ(keys::gunKey(0), "GunUnlocked_0");
    EXPECT_EQ(keys::gunKey(3), "GunUnlocked_3");
    // Two digits show that the number is written out in full, with no padding.
    EXPECT_EQ(keys::gunKey(12), "GunUnlocked_12");
}

TEST(StoreKeys, SlippedIndexesAreLoggedAndNeverNameIndexZero) {
    LogCapture log;
    // A bad index still gets a key of its own, so a slip cannot read or overwrite the progress of
    // skin or gun 0.
    EXPECT_NE(keys::gunKey(-1), keys::gunKey(0));
    EXPECT_NE(keys::skinKey(-1), keys::skinKey(0));
    EXPECT_EQ(keys::skinKey(3), "character3");
    // The three warnings come from gunKey(-1), skinKey(-1) and skinKey(3), the last being one past
    // the final skin. The two calls with index 0 add none.
    EXPECT_EQ(warnings(log, "store"), 3);
}

// A fresh installation: every key reads as its documented default.
TEST(StoreKeys, AbsentKeysReadTheirDefaults) {
    MemoryStore store;
    const std::pair<std::string_view, int> ints[] = {
        {keys::coins, 0},
        {keys::repoLevels, 0},
        {keys::parent, 0},
        {keys::cutscene, 0},
        {keys::tutorialLevels, 0},
        {keys::rating, 0},
        {keys::selectedCharacter, 0},
        {keys::selectedGun, 0},
        {keys::laserLight, 0},
        {keys::punchingBag, 0},
        {keys::vacuumRobotCleaner, 0},
        {keys::hasSaveGame, 0},
        {keys::consentCheck, 0},
    };
    for (auto [key, def] : ints) EXPECT_EQ(store.getInt(key), def) << key;
    for (int i = 0; i < keys::skinCount; ++i) EXPECT_EQ(store.getInt(keys::skinKey(i)), 0) << i;
    EXPECT_FALSE(store.hasKey(keys::inGameRating));
    // Skin 0 has no default of its own: it reads 0 like the others until something writes its key,
    // unlike gun 0 below.
    EXPECT_FALSE(store.hasKey(keys::skinKey(0)));
    EXPECT_EQ(store.getString(keys::gameId), "");
    EXPECT_FLOAT_EQ(keys::storedVolume(store), 1.0f);
    EXPECT_FLOAT_EQ(keys::storedSensitivity(store), 50.0f);

    EXPECT_TRUE(keys::gunUnlocked(store, 0));
    // Gun 0 counts as unlocked without a key because its default is 1, while other guns default to
    // 0. A reader that leaves out gunKeyDefault() would find gun 0 locked on a fresh store.
    EXPECT_EQ(store.getInt(keys::gunKey(0), keys::gunKeyDefault(0)), 1);
    for (int gun : {1, 3, 7}) {
        EXPECT_FALSE(keys::gunUnlocked(store, gun)) << gun;
        EXPECT_EQ(store.getInt(keys::gunKey(gun), keys::gunKeyDefault(gun)), 0) << gun;
    }
}

// Present values win over the readers' defaults, including a stored 0.
TEST(StoreKeys, StoredValuesOverrideTheDefaults) {
    MemoryStore store;
    // A muted volume is a real choice: treating the stored 0 as missing would bring back the
    // default of 1.
    store.setFloat(keys::volume, 0.0f);
    store.setFloat(keys::sensitivity, 12.5f);
    store.setInt(keys::gunKey(3), 1);
    EXPECT_FLOAT_EQ(keys::storedVolume(store), 0.0f);
    EXPECT_FLOAT_EQ(keys::storedSensitivity(store), 12.5f);
    EXPECT_TRUE(keys::gunUnlocked(store, 3));
    EXPECT_TRUE(keys::gunUnlocked(store, 0));  // buying gun 3 leaves gun 0's key absent
    EXPECT_FALSE(store.hasKey(keys::gunKey(0)));
}

}  // namespace
}  // namespace hh::game
