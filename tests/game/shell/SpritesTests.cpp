// Every sprite the shipped scenes name has its picture in assets/sprites/ (drawn by
// tools/icons.py), so no button falls back to showing its sprite's name.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace hh::test {
namespace {

namespace fs = std::filesystem;

// Image sprites, and the crouch button's two pictures that the player controller swaps.
void collect(const nlohmann::json& v, std::set<std::string>& out) {
    if (v.is_object()) {
        for (auto& [k, x] : v.items()) {
            if ((k == "sprite" || k == "sitImage" || k == "standImage") && x.is_string() && !x.get<std::string>().empty())
                out.insert(x.get<std::string>());
            collect(x, out);
        }
    } else if (v.is_array()) {
        for (auto& x : v) collect(x, out);
    }
}

TEST(Sprites, EverySpriteOfTheShippedScenesHasAPicture) {
    const fs::path assets = fs::path(HH_SOURCE_DIR) / "assets";
    std::set<std::string> named;
    for (auto& file : fs::directory_iterator(assets / "scenes")) {
        std::ifstream in(file.path());
        collect(nlohmann::json::parse(in), named);
    }
    for (const char* expected : {"pause", "hint", "crouch", "stand", "interact", "throw", "unhide", "coins", "key",
                                 "pills", "cup", "lock", "star", "star_filled", "splash"})
        EXPECT_TRUE(named.count(expected)) << expected << " is not used by any scene";
    for (const std::string& name : named) {
        const fs::path png = assets / "sprites" / (name + ".png");
        std::ifstream in(png, std::ios::binary);
        char magic[8] = {};
        in.read(magic, 8);
        EXPECT_TRUE(in && std::string(magic, 8) == "\x89PNG\r\n\x1a\n") << png << " is missing or not a PNG";
    }
}

}  // namespace
}  // namespace hh::test
