// settings.json: the SDK key, ad unit ids, addresses and the sandbox block.
#include "fuzz/FuzzMain.h"
#include "platform/services/Settings.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hh::fuzz::quiet();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto s = hh::parseServiceSettings(text, "settings.json", HH_FUZZ_DATA, error);
    if (!s && error.empty()) std::abort();  // a refusal always says why
    return 0;
}
