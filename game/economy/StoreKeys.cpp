#include "game/economy/StoreKeys.h"

#include "platform/core/Log.h"
#include "platform/store/Store.h"

namespace hh::game::keys {
namespace {

// A negative index is a caller's slip; the key is still made (it names nothing any
// reader uses) so that the slip cannot write over the key of index 0.
std::string composed(std::string_view prefix, int index) {
    if (index < 0) logWarn("store", "negative index {} for a '{}' key", index, prefix);
    std::string key(prefix);
    key += std::to_string(index);
    return key;
}

}  // namespace

std::string skinKey(int index) {
    if (index >= skinCount) logWarn("store", "skin index {} outside 0..{}", index, skinCount - 1);
    return composed(skinPrefix, index);
}

std::string gunKey(int index) { return composed(gunPrefix, index); }

bool gunUnlocked(Store& store, int index) { return store.getInt(gunKey(index), gunKeyDefault(index)) == 1; }

float storedVolume(Store& store) { return store.hasKey(volume) ? store.getFloat(volume) : volumeDefault; }

float storedSensitivity(Store& store) {
    return store.hasKey(sensitivity) ? store.getFloat(sensitivity) : sensitivityDefault;
}

}  // namespace hh::game::keys
