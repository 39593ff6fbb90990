#pragma once
// Keyframed clips, shared by the clip player (Animation.h) and the states of animator
// controllers (AnimatorController.h). Asset kind "clip": anim/<name>.clip.json
//
//   {"length": 1.0,        seconds; default: the time of the last key or event
//    "loop": false,
//    "events": [{"time": 0.4, "method": "FootStepPlay"},
//               {"time": 0.9, "method": "Count", "arg": 2, "target": ".."}],
//    "tracks": [{"path": "Leaf", "property": "rotation",
//                "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]}
//
// An event calls the method registered under that name on the playing object (the
// first component that has it, as event lists do); "arg" is an optional int, number,
// bool or string; "target" an optional path from the playing object ("Hand/Book", ".."
// for the parent). A method that no registered class has is a load error.
// A track drives the local "position", "rotation" (Euler degrees, interpolated per
// axis, so a swing may pass 180) or "scale" of the playing object ("" or ".") or of a
// descendant by its relative path, linearly between keys and held before the first and
// after the last.

#include "platform/anim/JsonPlace.h"
#include "platform/core/Assets.h"
#include "platform/core/EventList.h"
#include "platform/core/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hh {

struct AnimationEvent {
    float time = 0;      // seconds into the clip
    std::string method;  // registered method name
    MethodArg arg;
    std::string target;  // relative path; empty for the playing object
};

enum class TrackProperty { Position, Rotation, Scale };

struct Keyframe {
    float time = 0;
    Vec3 value{0, 0, 0};
};

struct TransformTrack {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys;  // ascending times, at least one

    Vec3 sample(float t) const;
    // The same value; cursor remembers the key after t, so that a clip played forward finds
    // its span without a search (any value works, it is checked).
    Vec3 sample(float t, std::size_t& cursor) const;
};

struct AnimationClip {
    float length = 0;
    bool loop = false;
    std::vector<AnimationEvent> events;  // ascending times
    std::vector<TransformTrack> tracks;
};

// Where a reader reports a fault: a JSON pointer below the value it was given, and a message.
using DataErrorSink = std::function<void(const std::string& pointer, const std::string& message)>;

// Reads a finite number within the range of a float; reports the fault at pointer and
// returns false otherwise, leaving out as it was.
bool readFiniteFloat(const nlohmann::json& v, const std::string& pointer, float& out, const DataErrorSink& error);
bool readFiniteFloat(const nlohmann::json& v, const JsonPlace& pointer, float& out, const DataErrorSink& error);

// Starts reading every clip of anim/ on a few threads (Assets::readAhead).
void readAheadClips(Assets& assets, int threads);

// Reads a clip body (the keys above, or a subset when allowedExtra lists keys the caller
// reads itself). pointer is the place of v in its file.
void readClip(const nlohmann::json& v, const std::string& pointer, AnimationClip& out, const DataErrorSink& error,
              const std::vector<std::string>& allowedExtra = {});
void readClip(const nlohmann::json& v, const JsonPlace& pointer, AnimationClip& out, const DataErrorSink& error,
              const std::vector<std::string>& allowedExtra = {});
nlohmann::json writeClip(const AnimationClip& clip);

// Parses a whole data file (through parseJsonText: bounded depth, never throws): syntax
// errors and reader errors become "file: /pointer: message"
// lines joined into one error text. False when there was any.
bool readDataFile(Assets& assets, const std::string& file, const std::function<void(const nlohmann::json&, const DataErrorSink&)>& read,
                  std::string& error);

// A clip written inline in a scene field (see Animation.h).
struct InlineClip {
    std::shared_ptr<const AnimationClip> clip;
};

}  // namespace hh
