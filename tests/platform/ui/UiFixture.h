#pragma once
// Shared pieces of the interface tests: a component that records the calls buttons and
// sliders make, and scene loading that reports the loader's first error.

#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh::test {

class UiProbe : public Component {
public:
    std::vector<std::string> calls;
    void Hit(int n) { calls.push_back("Hit " + std::to_string(n)); }
    void Volume(float v) { calls.push_back("Volume " + std::to_string(static_cast<int>(v))); }
    void Ping() { calls.push_back("Ping"); }
};

inline ::testing::AssertionResult loadScene(World& w, const std::string& text) {
    std::vector<std::string> errors;
    if (w.scenes().loadFromText(text, "fixture.json", LoadMode::Single, &errors)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (errors.empty() ? "scene did not load" : errors.front());
}

}  // namespace hh::test
