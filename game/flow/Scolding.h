#pragma once
// The scolding that Mother's and Father's punishment controllers share: the order at
// 0.5 s, a random yell 4 s later and then every 8 s, and the closing line 2 s after
// FinalConversation. Each controller keeps its own fields (au, yelling1..8, animator)
// and forwards its by-name methods here, so that both are the same behaviour.

#include "game/flow/QuestManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <array>
#include <string>

namespace hh::game::scolding {

inline constexpr float startDelay = 0.5f;
inline constexpr float firstYellDelay = 4.0f;
inline constexpr float yellInterval = 8.0f;
inline constexpr float closingDelay = 2.0f;
inline constexpr const char* orderLine = "Faster, Do 20 Situps.";
inline constexpr const char* closingLine = "Now, go to you room and study.";

template <class C>
std::array<AssetRef<AudioClip>*, 8> clips(C& c) {
    return {&c.yelling1, &c.yelling2, &c.yelling3, &c.yelling4, &c.yelling5, &c.yelling6, &c.yelling7, &c.yelling8};
}

template <class C>
void playState(C& c, const std::string& state) {
    if (c.animator)
        c.animator->play(state);
    else
        logWarn("flow", "{} '{}' has no animator for \"{}\"", c.typeName(), c.object().path(), state);
}

template <class C>
void say(C& c, const AssetRef<AudioClip>& clip) {
    if (c.au)
        c.au->playOneShot(clip);
    else
        logWarn("flow", "{} '{}' has no voice source", c.typeName(), c.object().path());
}

inline void message(const char* line) {
    if (QuestManager* quest = QuestManager::instance.get()) quest->InfoMessage(line);
}

// Stop the voice, the idle state, a quest message, one line and its yelling state.
template <class C>
void speak(C& c, const char* line, const AssetRef<AudioClip>& clip, const char* state) {
    if (c.au) c.au->stop();
    playState(c, "idle");
    message(line);
    say(c, clip);
    playState(c, state);
}

template <class C>
void StartConversion(C& c) {
    speak(c, orderLine, c.yelling1, "yelling2");
    c.invoke("Behaviour", firstYellDelay);
    c.cancelInvoke("StartConversion");
}

template <class C>
void Behaviour(C& c) {
    Random& random = c.world().random();
    const int clip = random.range(1, 9);   // drawn first
    const int state = random.range(1, 6);  // drawn second
    playState(c, "yelling" + std::to_string(state));
    say(c, *clips(c)[static_cast<std::size_t>(clip - 1)]);
    c.invoke("Behaviour", yellInterval);
}

template <class C>
void FinalConversation(C& c) {
    c.cancelInvoke("Behaviour");
    c.invoke("finalconversation", closingDelay);
}

template <class C>
void finalconversation(C& c) {
    speak(c, closingLine, c.yelling4, "yelling5");
    c.cancelInvoke("finalconversation");
}

template <class C>
void registerFields(Registry::ClassBuilder<C>& b) {
    b.field("au", &C::au)
        .field("yelling1", &C::yelling1)
        .field("yelling2", &C::yelling2)
        .field("yelling3", &C::yelling3)
        .field("yelling4", &C::yelling4)
        .field("yelling5", &C::yelling5)
        .field("yelling6", &C::yelling6)
        .field("yelling7", &C::yelling7)
        .field("yelling8", &C::yelling8)
        .field("animator", &C::animator)
        .method("StartConversion", &C::StartConversion)
        .method("Behaviour", &C::Behaviour)
        .method("FinalConversation", &C::FinalConversation)
        .method("finalconversation", &C::finalconversation);
}

}  // namespace hh::game::scolding
