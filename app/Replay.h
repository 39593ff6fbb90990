#pragma once
// Playing a recording (Record.h) back: the recorded seed, settings, store values and
// clock, then every frame's step, input and interface presses in order. The state
// digest of every frame is compared with the recorded one; the first frame where they
// differ is the divergence.

#include "app/Host.h"
#include "platform/input/Input.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hh::app {

inline constexpr std::size_t kMaxRecordingBytes = 1u << 30;  // larger files are refused unread

struct Recording {
    std::uint64_t seed = 1;
    std::string scene;
    float fixedStep = 1.0f / 60.0f;
    bool offline = false;
    std::int64_t utcOrigin = 0;  // ticks of the system clock
    struct UiEvent {
        int kind = 0;
        float x = 0, y = 0, w = 0, h = 0;
    };
    struct Frame {
        float dt = 0;
        Input::FrameState input;
        std::vector<UiEvent> ui;
        std::string digest;
    };
    std::vector<Frame> frames;
    std::vector<UiEvent> endUi;   // presses after the last frame
    std::string endDigest;        // empty when the recording has no end line (the run was cut short)
    std::map<std::string, std::optional<nlohmann::json>> store;  // [type, value] before the run, or absent

    // Reads a recording; nothing, with "file: line N: /pointer: message", when it is not one.
    static std::optional<Recording> read(const std::string& path, std::string& error);
};

struct ReplayResult {
    std::int64_t frames = 0;
    std::string digest;              // of the state the replay ended in
    std::int64_t divergedAt = 0;     // first frame whose digest differs, 0 for none; frames + 1 for the end
    std::string recordedDigest, replayedDigest;  // at that frame
};

// The store as the recorded run found it, behind a TapeStore.
std::unique_ptr<Store> recordedStore(const Recording& r);

struct ReplayOptions {
    int digestEvery = 0;           // also print the digest every N frames
    bool window = false;           // play the frames in a window (replayWindow)
    // Frames before this one are played headless, then the window opens: a screenshot
    // late in a run is reached quickly. 0 or 1: the window from the first frame.
    std::int64_t windowFrom = 0;
    // Print each character's mode as it changes, with the frame ("mode: frame 812
    // Mother chase"), to find the frame of a screenshot.
    bool modes = false;
};

// Replays into world, which has the recording's seed and recordedStore(r) and no scene
// yet: sets up its clock and input as the recorder did, loads the scene with load and
// plays every frame. Nothing, with the reason in error, when the scene does not load or
// no window opens.
using SceneLoad = std::function<bool(World&, const std::string& scene, std::string& error)>;
std::optional<ReplayResult> replayInWorld(World& world, const Recording& r, const SceneLoad& load, std::string& error,
                                          const ReplayOptions& options = {});

// Replays into a new world made from host (its seed, store and clock replaced by the
// recording's), loading the scene from the build list.
std::optional<ReplayResult> replay(const Recording& r, HostOptions host, std::string& error,
                                   const ReplayOptions& options = {});

// Runs a replay's frames in a window: calls nextStep before each frame (it applies the
// frame's presses and answers its step, nothing after the last) until it answers
// nothing. False when no window can be opened. Set by hosts that have a window.
using ReplayWindow = std::function<bool(World&, const std::function<std::optional<float>()>& nextStep)>;
inline ReplayWindow replayWindow;

}  // namespace hh::app
