// Keeps SDL's video up for the whole test run. Every window of the tests then shares one
// connection to the X server, which otherwise resets each time its last client leaves
// and briefly refuses the next one. It is never shut down: closing it unloads the GL
// driver, whose own leftovers the leak checker could then no longer tell apart from
// ours (they would come from an unknown module instead of the suppressed driver).

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

class VideoEnvironment : public ::testing::Environment {
public:
    void SetUp() override { SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
};

[[maybe_unused]] ::testing::Environment* const kVideo = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);

}  // namespace
