#pragma once
// A component that notes the by-name calls animation events make on its object.

#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hh::test {

class Receiver : public Component {
public:
    std::vector<std::string> calls;
    int total = 0;

    void PlayAnimationSound() { calls.push_back("PlayAnimationSound"); }
    void FootStepPlay() { calls.push_back("FootStepPlay"); }
    void Count(int n) { total += n; }

    int times(const std::string& method) const { return static_cast<int>(std::count(calls.begin(), calls.end(), method)); }
};

}  // namespace hh::test
