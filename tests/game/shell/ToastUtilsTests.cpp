/*
 * Checks how toast texts travel from the static instance, a call by name or the static send() to
 * the platform bridge. The fixture provides a local bridge whose sink appends each text to a list,
 * so tests compare what the platform received, in order. The bridge must be provided before a
 * scene with the component is loaded.
 */
#include "game/shell/ToastUtils.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hh::test {
namespace {

using game::ToastUtils;
using ::testing::ElementsAre;

class Toasts : public ::testing::Test {
protected:
    void SetUp() override {
        LocalAndroidBridge::Options options;
        options.toastSink = [this](const std::string& t) { shown.push_back(t); };
        // provide() hands the service back by its interface; the cast is valid because the object
        // was made as a LocalAndroidBridge right here.
        bridge = &static_cast<LocalAndroidBridge&>(
            world.provide<AndroidBridge>(std::make_unique<LocalAndroidBridge>(std::move(options))));
    }
    void load(const char* scene) {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(scene, "fixture.json", LoadMode::Single, &errors)) << errors.front();
    }
    World world{WorldConfig{HH_TEST_DATA}};
    LocalAndroidBridge* bridge = nullptr;
    std::vector<std::string> shown;
};

TEST_F(Toasts, TheLastCreatedComponentSendsEveryToastToThePlatform) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "ToastUtils"}]},
                         {"name": "B", "components": [{"type": "ToastUtils"}]}]})");
    ASSERT_TRUE(ToastUtils::Instance);
    EXPECT_EQ(ToastUtils::Instance->object().name(), "B");
    EXPECT_TRUE(ToastUtils::Instance->currentActivity);
    ToastUtils::Instance->showToast("No Internet Connection!");
    // Repeated and empty texts are passed on as they are, neither merged nor dropped.
    ToastUtils::Instance->showToast("No Internet Connection!");
    ToastUtils::Instance->showToast("");
    EXPECT_THAT(shown, ElementsAre("No Internet Connection!", "No Internet Connection!", ""));
}

TEST_F(Toasts, ShowToastIsCallableByName) {
    load(R"({"objects": [{"name": "T", "components": [{"type": "ToastUtils"}]}]})");
    ASSERT_TRUE(callMethod(*world.find("T"), "", "showToast", MethodArg(std::string("AD Not Loaded!"))));
    EXPECT_THAT(shown, ElementsAre("AD Not Loaded!"));
}

TEST_F(Toasts, SendingWithoutAComponentIsLoggedNotACrash) {
    load(R"({"objects": [{"name": "T", "components": [{"type": "ToastUtils"}]}]})");
    // Loading in Single mode replaces the first scene and its component, which must clear Instance
    // rather than leave it dangling.
    load(R"({"objects": [{"name": "Empty"}]})");
    EXPECT_FALSE(ToastUtils::Instance);
    LogCapture log;
    ToastUtils::send("No AD Loaded!");
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(log.contains("No AD Loaded!"));
}

}  // namespace
}  // namespace hh::test
