#pragma once
// Frame time. deltaTime is the frame's real step times timeScale; delayed calls,
// sequences, tweens, physics, agents and animators all run on that scaled time.

#include <cstdint>

namespace hh {

class Time {
public:
    float deltaTime() const { return deltaTime_; }                  // scaled step of this frame
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }  // real step of this frame
    float time() const { return static_cast<float>(time_); }       // scaled seconds since start
    double preciseTime() const { return time_; }                    // same, in double
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s);                                     // negative values become 0
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0 ? s : fixedDeltaTime_; }
    std::int64_t frameCount() const { return frameCount_; }         // frames begun so far

    // Called by the world at the start of each frame.
    void beginFrame(float realStep) {
        unscaledDeltaTime_ = realStep;
        deltaTime_ = realStep * timeScale_;
        time_ += deltaTime_;
        unscaledTime_ += realStep;
        ++frameCount_;
    }

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 1.0f / 60.0f;
    std::int64_t frameCount_ = 0;
};

inline void Time::setTimeScale(float s) { timeScale_ = s > 0 ? s : 0; }

}  // namespace hh
