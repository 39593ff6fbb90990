// The services write in the data directory only files that a fresh start knows to remove.

#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/Attribution.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Services.h"
#include "platform/store/DataDir.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hh::test {
namespace {

// Lets every provided service run for a while, then looks up each file name found in kGameFiles. A
// service that starts writing a new file without listing it there fails this test.
TEST(DataDirFiles, EveryFileTheServicesWriteIsAGameFile) {
    const std::filesystem::path dir = makeTempDir("services-files");
    World world{WorldConfig{HH_TEST_DATA}};
    std::string error;
    ASSERT_TRUE(provideServices(world, {dir, std::filesystem::path(HH_TEST_DATA) / "services/settings.json", false,
                                        false, {}},
                                error))
        << error;
    // These three calls make each service produce its file; empty parameters and a default report
    // are enough for that.
    Analytics::of(world).logEvent("Hint", {});
    Attribution::of(world).trackAdRevenue(AdRevenueReport{});
    RemoteConfig::of(world).fetchConfigs({}, {});
    // A fetch is answered only while the world runs, so the cached configuration needs these two
    // simulated seconds.
    world.runFor(2.0f, 1.0f / 60.0f);

    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        ++files;
        EXPECT_NE(std::find(kGameFiles.begin(), kGameFiles.end(), name), kGameFiles.end())
            << name << " is written by the game but a fresh start would keep it";
    }
    // The exact count keeps the loop honest: an empty directory would pass it without checking a
    // single name.
    EXPECT_EQ(files, 3) << "analytics, attribution and the cached configuration";
}

}  // namespace
}  // namespace hh::test
