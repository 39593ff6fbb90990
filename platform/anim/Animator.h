#pragma once
// The animator component: plays the states of its controller (AnimatorController.h)
// directly or through its parameters. It advances in the world's animation phase, on
// scaled time times `speed` times the state's speed (and speed parameter), so it stands still at time scale 0
// and while disabled; events fire there, on its own object. Parameter values and the
// current state are kept while it is disabled. When it first runs with a controller it
// enters the controller's default state.
//
// A transition with a duration fades the objects the old state's tracks drove from
// where it left them to the new state's pose over that many seconds of animator time;
// playing a state directly, or another transition, ends a fade.
//
// Look-at: in the inverse-kinematics pass each active animator calls onAnimatorIK(0) on
// the enabled components of its object (game code sets the look-at there), then turns
// `headBone`, when set, toward the look-at position by weight × headWeight, at most
// `headMaxAngle` degrees away from the head's own pose (the clamp weight is kept for
// readers and not applied). The overall weight holds for one pass and falls back to 0
// after it, so a look-at nobody renews lets go of the head.

#include "platform/anim/AnimatorController.h"
#include "platform/anim/Playhead.h"
#include "platform/core/Component.h"

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

struct LookAt {
    Vec3 position{0, 0, 0};
    float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
};

class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;
    float speed = 1;           // negative values count as 0
    Ref<Object> headBone;      // turned by the look-at; optional
    float headMaxAngle = 70;   // degrees the look-at may turn the head from its own pose

    // Parameters. Unknown names and wrong types are logged (once per name) and ignored;
    // getters then answer 0 / false.
    void setFloat(std::string_view name, float v);
    void setInt(std::string_view name, int v);
    void setBool(std::string_view name, bool v);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const;
    bool getBool(std::string_view name) const;  // also a trigger's state

    // Enters a state at once, from normalizedTime (0..1) of its length; even the state it
    // is in starts over, and its events from that time fire again in the next animation
    // phase. An unknown state is logged and ignored.
    void play(std::string_view state, float normalizedTime = 0);
    const std::string& currentState() const;     // empty without a controller
    bool isInState(std::string_view state) const;
    float normalizedTime() const;                // time in the state / its length; grows past 1 (loops count)
    float currentStateLength() const;            // seconds

    void setLookAtPosition(const Vec3& p) { lookAt_.position = p; }
    void setLookAtWeight(float weight, float body = 0, float head = 1, float eyes = 0, float clamp = 0.5f);
    const LookAt& lookAt() const { return lookAt_; }           // as set for the coming pass
    const LookAt& appliedLookAt() const { return applied_; }   // what the last pass applied

    // For scene event lists: "Play" (state name) and "SetTrigger" (parameter name).
    void Play(std::string state) { play(state); }
    void SetTrigger(std::string name) { setTrigger(name); }

    // Called by the animation system.
    void advance(float dt);
    void inverseKinematicsPass();

    void onEnable() override;
    void onDisable() override;

private:
    struct Value {
        float f = 0;
        int i = 0;  // ints; bools and triggers as 0 or 1
    };
    bool bind();  // takes up a new or changed controller (defaults, default state); false without one
    int parameter(std::string_view name, std::initializer_list<ParameterType> accepted) const;  // -1, logged
    Value valueOf(int parameter) const;
    void enter(int state, float normalizedTime);
    void step(float delta);  // advances the current state and fires its events
    bool conditionsHold(const AnimatorTransition& t) const;
    bool tryTransitions();
    void turnHead();
    void startFade(float duration);  // from the pose the current tracks left
    void blendFade(float dt);

    struct HeldPose {
        Ref<Object> object;
        Vec3 position, scale;
        Quat rotation;
    };
    std::vector<HeldPose> fadeFrom_;
    float fadeTime_ = 0, fadeLength_ = 0;
    bool fadeFresh_ = false;  // the fade began in this frame: it shows the pose it starts from

    const AnimatorController* bound_ = nullptr;
    std::vector<Value> values_;
    int state_ = -1;
    float startTime_ = 0;
    Playhead head_;
    TrackBinding tracks_;
    unsigned generation_ = 0;  // bumped by every state entry, so events can tell they were overtaken
    mutable std::set<std::string, std::less<>> warned_;
    LookAt lookAt_, applied_;
    Quat headRest_{1, 0, 0, 0};
    Quat headWritten_{0, 0, 0, 0};
    Object* headSeen_ = nullptr;
};

}  // namespace hh
