// The heads-up display reads over anything: outlined text and the edged reticle on a
// white and on a black ground (a small fixture), and the house's own HUD at 1280x720
// and at a phone-sized 800x400, fitting the screen, over a bright wall and a dark
// corner (with HH_SHOT_DIR set the pictures are kept); the house's panels cover the
// tutorial's instructions.

#include "game/player/PlayerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/support/TestSupport.h"

#include <algorithm>

namespace hh::test {
namespace {

bool light(const Color& c) { return brightness(c) > 0.8f; }
bool dark(const Color& c) { return brightness(c) < 0.2f; }

// Left half white, right half black; on each a word in white and a reticle. The word on
// the white half has an outline unless the case leaves it out.
std::string grounds(const char* outline, const char* reticleColour) {
    auto word = [&](const char* name, int x) {
        return std::string(R"({"name": ")") + name + R"(", "components": [
            {"type": "RectTransform", "anchoredPosition": [)" + std::to_string(x) + R"(, 60], "sizeDelta": [140, 50]},
            {"type": "Text", "text": "Hush", "fontSize": 32, "color": "white", "alignment": "MiddleCenter",
             "outline": ")" + outline + R"("}]})";
    };
    auto reticle = [&](const char* name, int x) {
        return std::string(R"({"name": ")") + name + R"(", "components": [
            {"type": "RectTransform", "anchoredPosition": [)" + std::to_string(x) + R"(, -50], "sizeDelta": [48, 48]},
            {"type": "Image", "sprite": "crosshair", "color": ")" + reticleColour + R"("}]})";
    };
    return R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "ConstantPixelSize"}], "children": [
          {"name": "White", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
                                           {"type": "Image", "color": "white"}]},
          {"name": "Black", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                           {"type": "Image", "color": "black"}]},
          )" + word("OnWhite", -80) + "," + word("OnBlack", 80) + "," + reticle("AimWhite", -80) + "," +
           reticle("AimBlack", 80) + "]}]}";
}

class Hud : public DesktopTest {
protected:
    void useGameAssets() {
        client.reset();
        world = std::make_unique<World>(WorldConfig{defaultAssetsRoot()});
    }
    int in(const FrameImage& img, const std::string& path, bool (*test)(const Color&)) {
        UiRect r = screenRectOf(obj(path), client->screenSize());
        return countPixels(img, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                           static_cast<int>(r.y + r.height), [&](const Color& c) { return test(c); });
    }
};

TEST_F(Hud, OutlinedTextAndTheReticleShowOnWhiteAndOnBlack) {
    struct Case {
        const char* name;
        const char* outline;
        const char* reticle;
        bool wordShowsOnWhite;
    };
    const Case cases[] = {
        {"outlined", "#000000d0", "white", true},
        {"without an outline white on white is lost", "#00000000", "white", false},
        {"a green reticle keeps its dark edge", "#000000d0", "#00ff00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useGameAssets();
        open(grounds(c.outline, c.reticle));
        FrameImage img = shot();
        EXPECT_EQ(in(img, "Canvas/OnWhite", dark) > 40, c.wordShowsOnWhite);
        EXPECT_GT(in(img, "Canvas/OnBlack", light), 40);
        EXPECT_GT(in(img, "Canvas/AimWhite", dark), 60);   // its edge
        EXPECT_GT(in(img, "Canvas/AimBlack", [](const Color& p) { return p.g > 0.8f; }), 30);  // its white, tinted
    }
}

struct View {
    const char* name;
    Vec3 position;  // the player's body
    float yaw, pitch;
};

// The house's HUD: the quest line, the coins, a message and the reticle, on screen and
// apart from each other; text no smaller than 14 px; the reticle at least 20 px, edged
// dark and lit white wherever the player looks.
TEST_F(Hud, TheHousesHudFitsAndReadsOnALargeAndAPhoneSizedWindow) {
    const Vec2 sizes[] = {{1280, 720}, {800, 400}};
    const View views[] = {
        {"bright wall", {1.5f, 0.9f, 7.0f}, 180, 0},   // the corridor's south wall, close up
        {"dark corner", {10.5f, 0.9f, 1.3f}, 180, 30}, // down into the television cabinet
    };
    for (const Vec2& size : sizes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
        useGameAssets();
        std::string error;
        ASSERT_TRUE(world->scenes().loadBuildList(&error)) << error;
        std::vector<std::string> errors;
        ASSERT_TRUE(world->scenes().loadNow("DemonRealm", LoadMode::Single, &errors)) << errors.front();
        openWindow(static_cast<int>(size.x), static_cast<int>(size.y));
        frames(40);
        obj("Mother").setActive(false);  // no one walks into the picture
        Object& info = obj("Canvas/Info");
        info.setActive(true);
        info.getComponent<Text>()->text = "The door is locked";
        const Vec2 screen = client->screenSize();
        const float scale = obj("Canvas").getComponent<Canvas>()->scaleFor(screen);

        const char* parts[] = {"Canvas/Quest", "Canvas/Coins", "Canvas/Info", "Canvas/Crosshair"};
        for (const char* part : parts) {
            SCOPED_TRACE(part);
            UiRect r = screenRectOf(obj(part), screen);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, screen.x);
            EXPECT_LE(r.y + r.height, screen.y);
        }
        UiRect quest = screenRectOf(obj("Canvas/Quest"), screen), coins = screenRectOf(obj("Canvas/CoinIcon"), screen);
        EXPECT_LE(quest.x + quest.width, coins.x) << "the quest line runs into the coins";
        for (const char* text : {"Canvas/Quest/Task", "Canvas/Coins", "Canvas/Info"})
            EXPECT_GE(static_cast<float>(obj(text).getComponent<Text>()->fontSize) * scale, 14) << text;
        EXPECT_GE(screenRectOf(obj("Canvas/Crosshair"), screen).width, 20);

        auto& player = *obj("Player").getComponent<game::PlayerController>();
        for (const View& v : views) {
            SCOPED_TRACE(v.name);
            player.transform().setPosition(v.position);
            player.transform().setEulerAngles(Vec3(0, v.yaw, 0));
            player.cameraTransform->transform().setLocalEulerAngles(Vec3(v.pitch, 0, 0));
            frames(2);
            FrameImage img = shot();
            EXPECT_GT(in(img, "Canvas/Crosshair", dark), 30);
            EXPECT_GT(in(img, "Canvas/Crosshair", light), 30);
            EXPECT_GT(in(img, "Canvas/Info", dark), 100);
            EXPECT_GT(in(img, "Canvas/Info", light), 100);
        }
    }
}

// A panel that stops the game (caught, paused) covers the tutorial's instructions: they
// are drawn before it, not over it. The tutorial's own closing button, below the gameplay
// layer, still takes the click.
TEST_F(Hud, TheHousesPanelsCoverTheTutorialsInstructions) {
    useGameAssets();
    std::string error;
    ASSERT_TRUE(world->scenes().loadBuildList(&error)) << error;
    std::vector<std::string> errors;
    ASSERT_TRUE(world->scenes().loadNow("DemonRealm", LoadMode::Single, &errors)) << errors.front();
    openWindow(640, 360);
    frames(2);
    obj("Player/Tutorial").setActive(true);
    ASSERT_TRUE(obj("Player/Tutorial/Walk").activeInHierarchy());
    for (const char* panel : {"Canvas/FailPanel", "Canvas/PausePanel"}) {
        SCOPED_TRACE(panel);
        obj(panel).setActive(true);
        int lastTutorial = -1, firstPanel = -1, at = 0;
        for (const UiDrawItem& item : UiSystem::of(*world).drawList(client->screenSize())) {
            const std::string path = item.object->path();
            if (path.starts_with("Player/Tutorial/")) lastTutorial = at;
            if (path.starts_with(panel) && firstPanel < 0) firstPanel = at;
            ++at;
        }
        ASSERT_GE(lastTutorial, 0);
        ASSERT_GE(firstPanel, 0);
        EXPECT_LT(lastTutorial, firstPanel);
        obj(panel).setActive(false);
    }
    obj("Player/Tutorial/Walk").setActive(false);
    obj("Player/Tutorial/Done").setActive(true);
    const UiRect play = screenRectOf(obj("Player/Tutorial/Done/Play"), client->screenSize());
    const Vec2 middle(play.x + play.width / 2, play.y + play.height / 2);
    EXPECT_EQ(UiSystem::of(*world).hitTest(middle, client->screenSize()), obj("Player/Tutorial/Done/Play").getComponent<Button>());
}

}  // namespace
}  // namespace hh::test
