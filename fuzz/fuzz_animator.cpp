// Animator controller files (anim/<name>.animator.json); a state's "clip": "fuzz" names
// the same bytes read as a clip file. Every index a loaded controller holds must be valid.
#include "fuzz/FuzzMain.h"
#include "platform/anim/AnimatorController.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::fuzz::quiet();
    std::filesystem::create_directories(hh::fuzz::scratchDir() / "anim");
    hh::fuzz::writeScratch("anim/fuzz.animator.json", data, size);
    hh::fuzz::writeScratch("anim/fuzz.clip.json", data, size);
    hh::Assets assets(hh::fuzz::scratchDir());
    std::string error;
    auto c = assets.load<hh::AnimatorController>("fuzz", error);
    if (!c) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto states = static_cast<int>(c->states.size());
    const auto parameters = static_cast<int>(c->parameters.size());
    if (!error.empty() || states == 0 || c->defaultState < 0 || c->defaultState >= states) std::abort();
    for (auto& s : c->states)
        if (!s.clip || !(s.speed >= 0)) std::abort();
    for (auto& t : c->transitions) {
        if (t.from < -1 || t.from >= states || t.to < 0 || t.to >= states) std::abort();
        if (t.conditions.empty() && !t.exitTime) std::abort();
        for (auto& cond : t.conditions)
            if (cond.parameter < 0 || cond.parameter >= parameters) std::abort();
    }
    return 0;
}
