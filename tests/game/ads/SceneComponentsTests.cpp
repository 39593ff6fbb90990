/*
 * Drives the scene components that show ads by switching their objects on and off, then reads the
 * outcome from the ad sandbox. SceneAds starts the manager with those objects inactive, so each
 * test chooses the moment of activation. The last two tests use the plain AdsWorld fixture and
 * load scenes that have no manager.
 */
#include "game/ads/BannerAdz.h"
#include "game/ads/GameId.h"
#include "game/ads/ShowMediumRectangle.h"
#include "game/ads/Show_InterstitialAd.h"
#include "tests/game/ads/AdsFixture.h"

namespace hh::test {
namespace {

// The manager, then three switched-off objects each holding one of the scene components.
constexpr const char* kScene = R"({"objects": [
    {"name": "Ads", "components": [{"type": "Ads_Manager", "hideBannerPanel": "Panel"}]},
    {"name": "Panel", "active": false},
    {"name": "Banners", "active": false, "components": [{"type": "BannerAdz"}]},
    {"name": "Rect", "active": false, "components": [{"type": "ShowMediumRectangle"}]},
    {"name": "Inter", "active": false, "components": [{"type": "Show_InterstitialAd"}]}
]})";

class SceneAds : public AdsWorld {
protected:
    void SetUp() override {
        AdsWorld::SetUp();
        // Holds app-open ads back so that they do not mix with the formats under test.
        sandbox->setLoadDelay(AdFormat::AppOpen, 100000);
        start(kScene);
        for (const char* name : {"Banners", "Rect", "Inter"})
            objects[name] = world.scenes().activeScene()->find(name);
    }
    std::map<std::string, Object*> objects;
};

TEST_F(SceneAds, BannerAdzShowsBothBannersOnEveryActivation) {
    objects["Banners"]->setActive(true);
    run(0.1f);
    EXPECT_TRUE(sandbox->bannerOnScreen(units.banner));
    EXPECT_TRUE(sandbox->bannerOnScreen(units.banner2));
    objects["Banners"]->setActive(false);  // deactivation leaves them
    EXPECT_TRUE(sandbox->bannerOnScreen(units.banner));
    // Both banners are hidden by hand first; otherwise they would still be visible from the first
    // activation and the offline check below would prove nothing.
    manager->HideSmallBanner();
    manager->HideBanner2();
    network->set(NetworkReachability::NotReachable);
    objects["Banners"]->setActive(true);
    EXPECT_FALSE(sandbox->bannerView(units.banner)->visible);
}

TEST_F(SceneAds, ShowMediumRectangleFollowsItsObject) {
    objects["Rect"]->setActive(true);
    run(0.1f);
    EXPECT_TRUE(sandbox->bannerOnScreen(units.mrec));
    objects["Rect"]->setActive(false);
    // Checked without running the world: the rectangle is hidden within setActive itself, unlike
    // the banners, which outlast their object.
    EXPECT_FALSE(sandbox->bannerView(units.mrec)->visible);
}

TEST_F(SceneAds, ShowInterstitialAdAsksOnActivation) {
    objects["Inter"]->setActive(true);
    run(0.1f);
    EXPECT_EQ(sandbox->impressions(AdFormat::Interstitial), 1);
    // The first ad must be gone, so that only the lost network can explain why the count stays at
    // 1.
    untilClosed();
    network->set(NetworkReachability::NotReachable);
    objects["Inter"]->setActive(false);
    objects["Inter"]->setActive(true);
    run(0.1f);
    EXPECT_EQ(sandbox->impressions(AdFormat::Interstitial), 1);
}

TEST_F(AdsWorld, SceneComponentsWithoutAManagerDoNothing) {
    load(R"({"objects": [
        {"name": "Banners", "components": [{"type": "BannerAdz"}]},
        {"name": "Rect", "components": [{"type": "ShowMediumRectangle"}]},
        {"name": "Inter", "components": [{"type": "Show_InterstitialAd"}]}]})");
    run(0.1f);
    // These objects are active from the load, so activation is already covered; switching Rect off
    // also covers the hide path.
    Object* rect = world.scenes().activeScene()->find("Rect");
    rect->setActive(false);
    EXPECT_TRUE(sandbox->calls().empty());
}

TEST_F(AdsWorld, GameIdIsLoggedAndStored) {
    // Capturing starts before the load because the component logs and stores its id during it,
    // with no frame run.
    LogCapture log;
    load(R"({"objects": [{"name": "Id", "components": [{"type": "GameId", "gameid": "hush-42"}]}]})");
    EXPECT_EQ(Store::of(world).getString("GameId"), "hush-42");
    EXPECT_TRUE(log.contains("hush-42"));
}

}  // namespace
}  // namespace hh::test
