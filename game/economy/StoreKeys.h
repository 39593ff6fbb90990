#pragma once
// Every key of the persistent store, with the value a read gives when the key was
// never written. Components read and write these keys directly, at the moment they
// need them (a counter is read, changed and written back at once); nothing here
// caches a value. Keys are case-sensitive and are never deleted.

#include <string>
#include <string_view>

namespace hh {
class Store;
}

namespace hh::game::keys {

// int, 0: the coin balance; changed only by read-then-write (the wallet, rewards, purchases).
inline constexpr std::string_view coins = "coins";
// int, 0: index of the current level; the ad manager writes 0 on every app start.
inline constexpr std::string_view repoLevels = "RepoLevels";
// int, 0: who caught the player last, 0 Mother, 1 Father.
inline constexpr std::string_view parent = "parent";
// int, 0: 1 once the opening cutscene has played to the end or was skipped.
inline constexpr std::string_view cutscene = "cutscene";
// int, 0: 1 once the tutorial is finished.
inline constexpr std::string_view tutorialLevels = "tutorial_levels";
// int, presence only: the in-game rating prompt has been offered.
inline constexpr std::string_view inGameRating = "ingamerating";
// int, 0: stars the player gave; 0 = none yet.
inline constexpr std::string_view rating = "Rating";
// int, 0: the chosen skin, 0 to 2.
inline constexpr std::string_view selectedCharacter = "selectedcharacter";
// int, 0: index of the gun the player carries.
inline constexpr std::string_view selectedGun = "SelectedGun";
// int, 0: 1 once the play prop is unlocked; its component writes 0 when created and absent.
inline constexpr std::string_view laserLight = "laserlight";
inline constexpr std::string_view punchingBag = "punchingbag";
inline constexpr std::string_view vacuumRobotCleaner = "vacuumerobotcleaner";
// float, read only when present: master volume and look sensitivity.
inline constexpr std::string_view volume = "Volume";
inline constexpr std::string_view sensitivity = "Sensitivity";
inline constexpr float volumeDefault = 1.0f;
inline constexpr float sensitivityDefault = 50.0f;
// int, 0: no saved game to continue (written on game over, read by nothing).
inline constexpr std::string_view hasSaveGame = "HasSaveGame";
// int, 0: the start-up consent step has been passed (written on every launch).
inline constexpr std::string_view consentCheck = "Consent_Check";
// text, empty: the scene-set game identifier for outside services.
inline constexpr std::string_view gameId = "GameId";

// Composed keys: prefix followed by the zero-based index in plain decimal.
inline constexpr std::string_view skinPrefix = "character";
inline constexpr std::string_view gunPrefix = "GunUnlocked_";
inline constexpr int skinCount = 3;

// "character0" .. "character2": 1 when that skin is unlocked; absent reads 0. The
// presence of skin key 0 tells that the skins' first initialisation has run.
std::string skinKey(int index);
// "GunUnlocked_<index>": 1 when that gun is bought.
std::string gunKey(int index);
// What a gun key reads as when absent: gun 0 counts as unlocked from the start.
constexpr int gunKeyDefault(int index) { return index == 0 ? 1 : 0; }

// The readers whose defaults are not the type's own.
bool gunUnlocked(Store& store, int index);  // gun key read with its default, == 1
float storedVolume(Store& store);           // "Volume" when present, else 1
float storedSensitivity(Store& store);      // "Sensitivity" when present, else 50

}  // namespace hh::game::keys
