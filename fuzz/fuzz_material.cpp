// Material files (materials/<name>.json), loaded and their texture made as a renderer
// would use them.
#include "fuzz/FuzzMain.h"
#include "platform/render/Material.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::fuzz::quiet();
    std::filesystem::create_directories(hh::fuzz::scratchDir() / "materials");
    hh::fuzz::writeScratch("materials/fuzz.json", data, size);
    hh::Assets assets(hh::fuzz::scratchDir());
    std::string error;
    auto m = assets.load<hh::Material>("fuzz", error);
    if (!m) {
        if (error.empty()) std::abort();
        return 0;
    }
    // Written as !(tiling > 0) so that zero, negative and NaN tiling all abort; smoothness may be
    // exactly 0 or 1.
    if (!error.empty() || !(m->tiling > 0) || m->smoothness < 0 || m->smoothness > 1) std::abort();
    if (m->image) {
        // Four entries per pixel, so a 2 by 3 image must hold 24. Both sides are cast before
        // multiplying, which forms the product in size_t.
        if (m->image->rgba.size() != static_cast<std::size_t>(m->image->width) * static_cast<std::size_t>(m->image->height) * 4)
            std::abort();
        (void)m->image->pixel(-1, 1000);
    }
    return 0;
}
