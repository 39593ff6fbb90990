// Scene files, with prefab instances, overrides of their lists and nested prefabs
// (fuzz/data/prefabs), loaded by the real loader into one world.
#include "fuzz/FuzzMain.h"
#include "platform/core/World.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::fuzz::quiet();
    static hh::World world{hh::WorldConfig{HH_FUZZ_DATA}};
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    world.scenes().loadFromText(text, "scenes/fuzz.json", hh::LoadMode::Single, &errors);
    return 0;
}
