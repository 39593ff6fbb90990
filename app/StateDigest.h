#pragma once
// A 64-bit digest of the state a run is in: the loaded scenes, game time and time
// scale, every object's active flag, position and rotation, each character's mode,
// search state and last noticed point (DebugState.h), and the store's values the run
// touched. Two runs with the same digest at every frame are the same run; floats are
// hashed by their bits.

#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hh::app {

// The store as a run sees it, in front of the real one: every value the run reads or
// writes is also kept here, with the value each key held before the run first touched it
// (what a replay must start from).
class TapeStore final : public Store {
public:
    explicit TapeStore(std::unique_ptr<Store> inner) : inner_(std::move(inner)) {}

    int getInt(std::string_view key, int def = 0) override;
    float getFloat(std::string_view key, float def = 0) override;
    std::string getString(std::string_view key, std::string_view def = {}) override;
    void setInt(std::string_view key, int v) override;
    void setFloat(std::string_view key, float v) override;
    void setString(std::string_view key, std::string_view v) override;
    bool hasKey(std::string_view key) override;

    using Values = std::map<std::string, std::optional<StoreValue>, std::less<>>;  // nothing: absent
    const Values& values() const { return values_; }
    // The values keys held before the run touched them, since the last call.
    Values takeFirstSeen();

private:
    void touch(std::string_view key);

    std::unique_ptr<Store> inner_;
    Values values_;
    Values firstSeen_;
};

// Keys the host keeps for itself (the window's settings: those under "host.", the
// drawing quality and dynamic resolution); the game never reads them, so they are no
// part of its state, and a run replays the same in the window and headless.
inline constexpr std::string_view kHostKeyPrefix = "host.";
bool isHostKey(std::string_view key);

std::uint64_t stateDigest(World& world);
std::string digestText(std::uint64_t d);  // 16 hex digits

}  // namespace hh::app
