// The baked meshes kept in the data directory: taken again for the same geometry and
// settings, baked afresh (and kept beside the others) for anything else, baked afresh
// and written over for a damaged file.

#include "tests/platform/nav/NavFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace hh::test {
namespace {

namespace fs = std::filesystem;

class NavCache : public NavTest {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hh-navcache-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A fresh world on the cache with the two rooms (and extra objects) loaded; true
    // when its mesh came from the cache.
    bool loadFresh(const std::vector<json>& extra = {}) {
        LogCapture log;
        fresh = std::make_unique<World>(WorldConfig{HH_TEST_DATA});
        NavMeshWorld::of(*fresh).setCacheDir(dir);
        std::string text, error;
        EXPECT_TRUE(fresh->assets().readText("nav/two_rooms.json", text, error)) << error;
        json doc = json::parse(text);
        for (auto& o : extra) doc["objects"].push_back(o);
        std::vector<std::string> errors;
        EXPECT_TRUE(fresh->scenes().loadFromText(doc.dump(), "rooms.json", LoadMode::Single, &errors));
        EXPECT_TRUE(NavMeshWorld::of(*fresh).hasMesh());
        warned = log.count(LogLevel::Warn, "nav") > 0;
        return log.contains("took the cached");
    }
    std::string file() const {
        std::ifstream in(dir / kNavCacheFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& bytes) const { std::ofstream(dir / kNavCacheFile, std::ios::binary) << bytes; }

    fs::path dir;
    std::unique_ptr<World> fresh;
    bool warned = false;
};

TEST_F(NavCache, TheSameRoomsTakeTheCachedMeshWhichAnswersAsTheBakedOne) {
    EXPECT_FALSE(loadFresh());
    ASSERT_FALSE(file().empty());
    NavPath baked = NavMeshWorld::of(*fresh).calculatePath({-4, 0, -2}, {4, 0, 2});
    const int polygons = NavMeshWorld::of(*fresh).polygonCount();

    EXPECT_TRUE(loadFresh());
    EXPECT_FALSE(warned);
    EXPECT_EQ(NavMeshWorld::of(*fresh).polygonCount(), polygons);
    NavPath cached = NavMeshWorld::of(*fresh).calculatePath({-4, 0, -2}, {4, 0, 2});
    ASSERT_EQ(cached.corners.size(), baked.corners.size());
    for (size_t i = 0; i < cached.corners.size(); ++i) EXPECT_EQ(cached.corners[i], baked.corners[i]);
    EXPECT_EQ(cached.status, baked.status);
}

// A scene and the same scene with another added (the house and its basement) are two
// meshes: both stay cached, up to the last eight.
TEST_F(NavCache, OtherGeometryIsBakedAgainAndKeptBesideTheOthers) {
    loadFresh();
    const std::string before = file();
    const std::vector<json> crate = {boxObject("Crate", {-3, 0.5f, 0}, {1, 1, 1}, "Obstacle")};
    EXPECT_FALSE(loadFresh(crate));
    EXPECT_FALSE(warned);  // a stale cache is no fault
    EXPECT_NE(file(), before);
    EXPECT_TRUE(loadFresh(crate));
    EXPECT_TRUE(loadFresh());  // back to the bare rooms: still there
    EXPECT_FALSE(warned);

    for (int i = 1; i <= 8; ++i) EXPECT_FALSE(loadFresh({boxObject("Crate", {-3, 0.5f, 0.1f * i}, {1, 1, 1}, "Obstacle")}));
    EXPECT_TRUE(loadFresh({boxObject("Crate", {-3, 0.5f, 0.1f}, {1, 1, 1}, "Obstacle")}));
    EXPECT_FALSE(loadFresh());  // the least recent ones are gone
    EXPECT_FALSE(warned);
}

// A file of the earlier one-mesh layout is baked over without a warning.
TEST_F(NavCache, AnOldLayoutIsBakedOverQuietly) {
    write(std::string("HHNAV1\0\0", 8) + std::string(40, '\x11'));
    EXPECT_FALSE(loadFresh());
    EXPECT_FALSE(warned);
    EXPECT_TRUE(loadFresh());
}

struct DamageCase {
    const char* name;
    std::string (*damage)(std::string bytes);
};

class NavCacheDamage : public NavCache, public ::testing::WithParamInterface<DamageCase> {};

// A damaged file is never trusted: the mesh is baked, a warning names the file, and
// the next start takes the rewritten cache.
TEST_P(NavCacheDamage, ADamagedCacheIsBakedAgainAndRewritten) {
    loadFresh();
    const std::string good = file();
    ASSERT_GT(good.size(), 100u);
    write(GetParam().damage(good));
    EXPECT_FALSE(loadFresh());
    EXPECT_TRUE(warned);
    EXPECT_EQ(file(), good);
    EXPECT_TRUE(loadFresh());
}

INSTANTIATE_TEST_SUITE_P(
    Nav, NavCacheDamage,
    ::testing::Values(DamageCase{"Empty", [](std::string) { return std::string(); }},
                      DamageCase{"OtherMagic", [](std::string b) { return b.replace(0, 5, "JUNK!"); }},
                      DamageCase{"Truncated", [](std::string b) { return b.substr(0, b.size() / 2); }},
                      DamageCase{"TrailingBytes", [](std::string b) { return b + "xyz"; }},
                      DamageCase{"FlippedDataByte", [](std::string b) { return b[b.size() / 2] ^= 0x5a, b; }},
                      DamageCase{"HugeSize", [](std::string b) { return b.replace(20, 4, "\xff\xff\xff\x7f"); }},
                      DamageCase{"TooManyEntries", [](std::string b) { return b.replace(8, 4, "\x09\0\0\0", 4); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::test
