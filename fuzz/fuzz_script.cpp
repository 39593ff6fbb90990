// Scenario scripts, through the runner's own script parser (ScenarioRunner::load).
#include "app/ScenarioRunner.h"
#include "fuzz/FuzzMain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::fuzz::quiet();
    // Static, so one world serves each input in the process.
    static hh::World world{hh::WorldConfig{HH_FUZZ_DATA}};
    auto script = hh::fuzz::writeScratch("script.json", data, size);
    hh::app::ScenarioRunner runner(world, 1.0f / 60);
    std::string error;
    // The result is ignored because a refused script is a normal outcome; only a crash counts.
    runner.load(script.string(), error);
    return 0;
}
