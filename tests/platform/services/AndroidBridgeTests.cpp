/*
 * Drives LocalAndroidBridge, which is built from four settings: the addresses it may open, whether
 * it really launches a program, that program's path, and a function that receives toasts. Toasts
 * and share sheets are followed through the log and the bridge's own records. Addresses go through
 * openAddress, whose outcome shows in its return value, in opened() and in waitForLaunches(). A
 * LogCapture has to exist before the calls whose messages a test wants to see.
 */
#include "platform/core/Log.h"
#include "platform/services/AndroidBridge.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace hh::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kStore = "https://store.hushhouse.example/app/hush-house";

TEST(Toasts, EveryToastReachesTheSinkAndTheLogInOrder) {
    std::vector<std::string> sunk;
    // The sink writes to sunk by reference, so sunk is declared first and outlives the bridge.
    LocalAndroidBridge bridge({{}, false, "xdg-open", [&](const std::string& t) { sunk.push_back(t); }});
    LogCapture log;
    PlatformObject activity = bridge.currentActivity();
    bridge.showToast(activity, "No Internet Connection!", ToastLength::Short);
    bridge.showToast(activity, "AD Not Loaded!", ToastLength::Short);
    // An empty text still counts as a toast, which is why three entries are expected in the sink,
    // in toasts() and in the log.
    bridge.showToast(activity, "", ToastLength::Short);
    EXPECT_THAT(sunk, ElementsAre("No Internet Connection!", "AD Not Loaded!", ""));
    EXPECT_EQ(bridge.toasts(), sunk);
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].channel, "toast");
    EXPECT_EQ(log.entries()[1].message, "AD Not Loaded!");
}

TEST(ShareSheet, IsLoggedWithItsTitleAndText) {
    LocalAndroidBridge bridge({});
    LogCapture log;
    bridge.openShareSheet(bridge.currentActivity(), "text/plain", "Try it\n" + kStore, "Share Game With Friends...");
    EXPECT_TRUE(log.contains("Share Game With Friends..."));
    EXPECT_TRUE(log.contains(kStore));
}

class OpenAddress : public ::testing::TestWithParam<const char*> {};

TEST_P(OpenAddress, RefusesWhatIsNotAnHttpsAddressFromTheSettings) {
    // Launching is switched on here, so the zero from waitForLaunches() comes from the refusal and
    // not from the headless setting.
    LocalAndroidBridge bridge({{kStore, "http://hushhouse.example/privacy"}, true, "/bin/false", {}});
    LogCapture log;
    EXPECT_FALSE(bridge.openAddress(GetParam()));
    EXPECT_TRUE(log.contains("refused to open"));
    EXPECT_TRUE(bridge.opened().empty());
    EXPECT_EQ(bridge.waitForLaunches(), 0);
}

// The last value begins with an allowed address and adds " x", so it passes only a prefix
// comparison; the whole string has to match.
INSTANTIATE_TEST_SUITE_P(Bridge, OpenAddress,
                         ::testing::Values("http://hushhouse.example/privacy",  // in the list, but not https
                                           "file:///etc/passwd", "javascript:alert(1)", "", "https://",
                                           "https://store.hushhouse.example/app/other",  // not a setting
                                           "https://store.hushhouse.example/app/hush-house x"));

TEST(OpenAddress, AnAllowedAddressIsOpenedWithoutLaunchingWhenHeadless) {
    // With launching on, a missing launcher makes openAddress answer false, so the true below
    // shows that none was tried.
    LocalAndroidBridge bridge({{kStore}, false, "/nonexistent/launcher", {}});
    EXPECT_TRUE(bridge.openAddress(kStore));
    EXPECT_THAT(bridge.opened(), ElementsAre(kStore));
}

TEST(OpenAddress, TheAddressIsOneArgumentAndNoShellReadsIt) {
    auto dir = makeTempDir("launch");
    // A launcher that writes its argument count and its first argument.
    auto launcher = dir / "launcher";
    // The temporary stream closes at the end of this statement. The script is then complete and no
    // longer open for writing, which it must be before it can be executed.
    std::ofstream(launcher) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << (dir / "args").string() << "'\n";
    ::chmod(launcher.c_str(), 0755);
    const std::string pwned = (dir / "pwned").string();
    // Three shell forms are packed in, a semicolon, backticks and $(), and each would create its
    // own file: pwned, pwned2 or pwned3. ${IFS} would separate the command from its path without a
    // space in the address.
    const std::string address = "https://store.hushhouse.example/app;touch${IFS}" + pwned + ";`touch${IFS}" + pwned +
                                "2`$(touch${IFS}" + pwned + "3)";
    LocalAndroidBridge bridge({{address}, true, launcher.string(), {}});
    ASSERT_TRUE(bridge.openAddress(address));
    // The launcher is a separate process, so its output file can be read only after this wait.
    EXPECT_EQ(bridge.waitForLaunches(), 1);
    std::ifstream in(dir / "args");
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), "1\n" + address + "\n");
    for (const char* suffix : {"", "2", "3"}) EXPECT_FALSE(std::filesystem::exists(pwned + suffix)) << suffix;
}

TEST(OpenAddress, AMissingLauncherIsAnErrorNotACrash) {
    LocalAndroidBridge bridge({{kStore}, true, "/nonexistent/launcher", {}});
    LogCapture log;
    EXPECT_FALSE(bridge.openAddress(kStore));
    EXPECT_TRUE(log.contains("cannot start /nonexistent/launcher"));
}

}  // namespace
}  // namespace hh::test
