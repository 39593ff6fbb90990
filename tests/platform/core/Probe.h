/*
 * Each lifecycle call or plain ping appends "label:event" in call order, so a test can compare or
 * count strings. The journal is one per process and is shared by every Probe in any world; it
 * keeps growing until a caller clears it.
 */
#pragma once
// A component that writes its lifecycle calls into a shared journal, for the tests of
// the runtime contract.

#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <string>
#include <vector>

namespace hh::test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public Component {
public:
    std::string label = "probe";
    bool deactivateSelfInUpdate = false;
    int calls = 0;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        // Noted before deactivating, so "update" precedes whatever entries setActive(false)
        // causes.
        if (deactivateSelfInUpdate) object().setActive(false);
    }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void Ping() { ++calls; note("Ping"); }
    void Pong() { ++calls; note("Pong"); }
    void Count(int n) { calls += n; }

    void note(const std::string& what) { journal().push_back(label + ":" + what); }
};

}  // namespace hh::test
