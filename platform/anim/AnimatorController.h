#pragma once
// Animator controllers: states, parameters and the transitions between states.
// Asset kind "animator": anim/<name>.animator.json
//
//   {"parameters": [{"name": "Magnitude", "type": "float", "default": 0},
//                   {"name": "HitID", "type": "int"},
//                   {"name": "Patrol", "type": "bool"},
//                   {"name": "HitPlayer", "type": "trigger"}],
//    "defaultState": "Idle",                    optional; the first state otherwise
//    "states": [{"name": "Idle", "length": 2, "loop": true},
//               {"name": "Walk", "clip": "mother_walk", "speed": 0.6,
//                "speedParameter": "Magnitude"},
//               {"name": "Hit", "length": 1.2,
//                "events": [{"time": 0.4, "method": "PlayAnimationSound"}]}],
//    "transitions": [
//      {"from": "any", "to": "Hit", "conditions": [{"parameter": "HitPlayer", "mode": "if"}]},
//      {"from": "Hit", "to": "Idle", "exitTime": 1, "duration": 0.25},
//      {"from": "Idle", "to": "Walk",
//       "conditions": [{"parameter": "Magnitude", "mode": "greater", "value": 0.1}]}]}
//
// A state is a clip body (length, loop, events, tracks; see AnimationClip.h) written in
// place, or "clip": the name of a clip asset; "speed" (≥ 0) scales its time, and
// "speedParameter", a float parameter, scales it again by the parameter's value (0 for
// values below 0): a walk cycle covering 1/speed metres then keeps pace with a mover
// whose speed the parameter carries.
// Condition modes: "greater", "less" (float, int), "equals", "notEquals" (int), "if",
// "ifNot" (bool; "if" also for triggers). A transition fires when all its conditions
// hold and, with "exitTime", once the state's normalised time has reached it; it needs
// one or the other. Transitions from "any" are tried first and do not re-enter the
// state they lead to unless "toSelf" is true; then those of the current state, each
// group in file order; at most one fires per frame. A trigger stays set until a
// transition with an "if" on it fires, which clears it. "duration" (seconds, ≥ 0)
// fades from the pose the transition left to the new state's over that time, so a limb
// does not jump; without it the new pose holds at once.

#include "platform/anim/AnimationClip.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;  // ints, and bools and triggers as 0 or 1
};

enum class ConditionMode { Greater, Less, Equals, NotEquals, If, IfNot };

struct AnimatorCondition {
    int parameter = 0;  // index into parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // state index; -1 for any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;  // normalised time of the source state
    bool toSelf = false;
    float duration = 0;             // seconds of cross-fade into the new state
};

struct AnimatorState {
    std::string name;
    float speed = 1;
    std::shared_ptr<const AnimationClip> clip;  // never null once loaded
    int speedParameter = -1;                     // index into parameters; -1 for none
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;  // at least one
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int findState(std::string_view name) const;      // -1 when absent
    int findParameter(std::string_view name) const;  // -1 when absent
};

// Reads a controller document; states that name a clip load it from assets.
void readAnimatorController(const nlohmann::json& doc, AnimatorController& out, Assets& assets, const DataErrorSink& error);

}  // namespace hh
