// Clip files (anim/<name>.clip.json), loaded as a scene's Animation loads them, then
// sampled and played forwards and backwards.
#include "fuzz/FuzzMain.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Playhead.h"

#include <cstdlib>
#include <string>

// Aborts when the loader breaks its contract: a null clip must come with a message, a loaded one
// with none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::fuzz::quiet();
    std::filesystem::create_directories(hh::fuzz::scratchDir() / "anim");
    hh::fuzz::writeScratch("anim/fuzz.clip.json", data, size);
    hh::Assets assets(hh::fuzz::scratchDir());
    std::string error;
    auto clip = assets.load<hh::AnimationClip>("fuzz", error);
    if (!clip) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    // The negated comparison also catches a NaN length, which length < 0 would let through.
    if (!error.empty() || !(clip->length >= 0)) std::abort();
    // Events must be in time order; two at the same time are accepted.
    for (std::size_t i = 1; i < clip->events.size(); ++i)
        if (clip->events[i].time < clip->events[i - 1].time) std::abort();
    for (auto& track : clip->tracks) {
        if (track.keys.empty()) std::abort();
        // For a clip of length 2 this samples at -1, 0, 1, 2 and 3, so both ends are overstepped.
        for (float t : {-1.0f, 0.0f, clip->length * 0.5f, clip->length, clip->length + 1}) (void)track.sample(t);
    }
    hh::Playhead head;
    head.start(0);
    int fired = 0;
    // Answers false from the 100000th event on; the count carries over from one delta to the next.
    auto fire = [&](const hh::AnimationEvent&) { return ++fired < 100000; };
    for (float delta : {0.016f, 0.5f, -0.25f, 1e30f, -1e30f, 3.0f}) head.advance(delta, *clip, fire);
    return 0;
}
