/*
 * Runs LocalRemoteConfig in a small world with a switchable network and a cache file in a
 * temporary directory. A fetch is answered after its delay as the world runs, and the completion
 * event records whether the values were remote, cached or default. The tests change the network,
 * the remote values or the file between fetches and check both the origin and the values read. The
 * last tests read a RuntimeConfig directly, without a world.
 */
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Reachability.h"
#include "platform/services/RemoteConfig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace hh::test {
namespace {

using nlohmann::json;
constexpr float kStep = 1.0f / 60.0f;

class LocalConfig : public ::testing::Test {
protected:
    void SetUp() override {
        // The network goes in before the configuration, whose answers depend on reachability.
        world.provide<Network>(std::make_unique<NetworkSwitch>());
        SandboxRemoteConfig s;
        // The two delays differ so that tests can look just before and just after each answer.
        s.initDelay = 0.2f;
        s.fetchDelay = 0.5f;
        s.values = {{"InGameAd", true}, {"InGameAdInterval", 45}};
        // The world takes ownership and returns the interface; the cast gives access to the test
        // controls, such as setRemoteValues.
        config = &static_cast<LocalRemoteConfig&>(
            world.provide<RemoteConfig>(std::make_unique<LocalRemoteConfig>(world, s, dir / "cache.json")));
        sub = config->fetchCompleted.add([this](const ConfigResponse& r) { origins.push_back(r.requestOrigin); });
    }
    // Running 0.6 seconds passes the 0.5 second delay, so the answer has arrived when this
    // returns.
    void fetch() {
        config->fetchConfigs({}, {});
        world.runFor(0.6f, kStep);
    }
    void offline() { NetworkSwitch::of(world)->set(NetworkReachability::NotReachable); }

    std::filesystem::path dir = makeTempDir("remoteconfig");
    World world{WorldConfig{HH_TEST_DATA}};
    LocalRemoteConfig* config = nullptr;
    // Declared after world, so it is destroyed earlier, while the event it belongs to still
    // exists.
    Subscription sub;
    std::vector<ConfigOrigin> origins;
};

TEST_F(LocalConfig, RemoteAnswerIsKeptAsTheCachedCopy) {
    world.time().setTimeScale(0);  // the network does not wait for the game
    config->fetchConfigs({}, {});
    world.runFor(0.4f, kStep);
    // At 0.4 seconds the 0.5 second delay has not passed; the next 0.2 seconds bring the total to
    // 0.6 and the answer arrives.
    EXPECT_TRUE(origins.empty());
    world.runFor(0.2f, kStep);
    ASSERT_EQ(origins, std::vector{ConfigOrigin::Remote});
    EXPECT_TRUE(config->appConfig().getBool("InGameAd", false));
    EXPECT_FLOAT_EQ(config->appConfig().getFloat("InGameAdInterval", 0), 45);
    EXPECT_TRUE(std::filesystem::exists(dir / "cache.json"));
}

// Where the answer comes from: remote when it can be reached, else the copy, else nothing.
TEST_F(LocalConfig, OriginFollowsReachabilityAndTheCopy) {
    offline();
    fetch();  // no copy yet
    EXPECT_FALSE(config->appConfig().hasKey("InGameAd"));
    EXPECT_FLOAT_EQ(config->appConfig().getFloat("InGameAdInterval", 0), 0);

    NetworkSwitch::of(world)->set(NetworkReachability::ReachableViaCarrierDataNetwork);
    fetch();
    config->setRemoteValues({{"InGameAdInterval", 99}});
    offline();
    fetch();  // the copy of the last remote answer, not the changed remote side
    EXPECT_FLOAT_EQ(config->appConfig().getFloat("InGameAdInterval", 0), 45);

    NetworkSwitch::of(world)->set(NetworkReachability::ReachableViaLocalAreaNetwork);
    // The network is reachable again but the server gives no answer, which must lead to the copy
    // just as being offline does. Together the four fetches give Default, Remote, Cached, Cached.
    config->setRemoteAvailable(false);  // the server is down
    fetch();
    EXPECT_EQ(origins,
              (std::vector{ConfigOrigin::Default, ConfigOrigin::Remote, ConfigOrigin::Cached, ConfigOrigin::Cached}));
}

TEST_F(LocalConfig, BrokenCopyCountsAsNoCopy) {
    std::ofstream(dir / "cache.json") << "{\"InGameAd\": tr";
    offline();
    LogCapture log;
    fetch();
    EXPECT_EQ(origins, std::vector{ConfigOrigin::Default});
    EXPECT_TRUE(log.contains("cache.json"));
}

// Whatever the copy holds, an offline start runs on defaults and says why.
TEST_F(LocalConfig, MalformedCopyGivesDefaultsWithALogLine) {
    // The texts fail for different reasons: numbers out of range, cut-off or empty input, a root
    // that is not an object, invalid UTF-8, and arrays nested 100,000 deep, which must not exhaust
    // the stack either.
    const std::string cases[] = {
        "{\"InGameAdInterval\": 1e400}",  // past double range
        "1e400",
        "{\"InGameAd\": tr",
        "",
        "[1, 2]",
        "\xff\xfe{}",
        "{\"s\": \"\\ud800\"}",  // a lone surrogate
        std::string(100000, '[') + std::string(100000, ']'),
    };
    offline();
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        // The temporary stream is closed by the end of the statement, so the whole text is on disk
        // before the fetch reads it.
        std::ofstream(dir / "cache.json", std::ios::binary | std::ios::trunc) << text;
        origins.clear();
        // A new capture for each case, so that a message from an earlier text cannot satisfy the
        // check.
        LogCapture log;
        fetch();
        EXPECT_EQ(origins, std::vector{ConfigOrigin::Default});
        EXPECT_FALSE(config->appConfig().hasKey("InGameAdInterval"));
        EXPECT_TRUE(log.contains("cache.json"));
    }
}

// Limits the size of files this process writes (a full disk, as far as write() can tell).
class FileSizeLimit {
public:
    // The limit holds for the whole process, so the object should live only as long as the write
    // that has to fail.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without privileges.
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process, so it has to be ignored for the write to return an
        // error.
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // write() then fails with EFBIG
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    // A copy would restore the old limit and signal handler a second time, possibly while the
    // other object still relies on its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

// Read in binary so that comparisons are byte for byte; a missing file gives an empty text.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(LocalConfig, FailedCopyWriteKeepsThePreviousCopy) {
    struct Case {
        const char* name;
        std::function<void()> fault, undo;
        const char* reason;
    };
    const std::filesystem::path tmp = dir / "cache.json.tmp";
    // Declared outside the cases because fault creates the limit and undo ends it, in two separate
    // calls.
    std::optional<FileSizeLimit> limit;
    const Case cases[] = {
        {"diskFullMidWrite", [&] { limit.emplace(64); }, [&] { limit.reset(); }, "cannot write"},
        {"temporaryPathTaken",
         [&] {
             // A directory with a file inside cannot be opened for writing, nor removed by a plain
             // delete, so the temporary path stays blocked until undo.
             std::filesystem::create_directory(tmp);
             std::ofstream(tmp / "inside") << "x";
         },
         [&] { std::filesystem::remove_all(tmp); }, "cannot create"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config->setRemoteValues({{"InGameAdInterval", 45}});
        fetch();
        const std::string before = fileText(dir / "cache.json");
        // Makes sure that a good copy exists first; otherwise two empty texts would compare as
        // equal below.
        ASSERT_NE(before.find("45"), std::string::npos);

        // The padding makes the new copy over 4096 bytes long, far past the 64 byte limit, so the
        // write fails partway.
        config->setRemoteValues({{"InGameAdInterval", 99}, {"padding", std::string(4096, 'p')}});
        LogCapture log;
        c.fault();
        fetch();
        c.undo();
        EXPECT_EQ(log.count(LogLevel::Error, "remoteconfig"), 1);
        EXPECT_TRUE(log.contains(c.reason));
        EXPECT_TRUE(log.contains("keeping the previous one"));
        EXPECT_EQ(fileText(dir / "cache.json"), before);
        EXPECT_FALSE(std::filesystem::exists(tmp)) << "no half-written copy is left behind";

        offline();
        fetch();
        // The remote side already answered 99, so 45 can only come from the copy that survived the
        // failed write.
        EXPECT_FLOAT_EQ(config->appConfig().getFloat("InGameAdInterval", 0), 45);
        // The next case starts with a remote fetch and needs the network back.
        NetworkSwitch::of(world)->set(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
}

TEST_F(LocalConfig, InitialisationReportsItsErrorAfterItsDelay) {
    // An empty optional means the callback has not run, which differs from a callback with an
    // empty error text.
    std::optional<std::string> result;
    config->failInitialization("no project");
    config->initializeServices([&](const std::string& e) { result = e; });
    // The delay is 0.2 seconds: nothing at 0.1, and the error by 0.25.
    world.runFor(0.1f, kStep);
    EXPECT_FALSE(result);
    world.runFor(0.15f, kStep);
    EXPECT_EQ(result, "no project");
}

TEST(RuntimeConfigReads, AbsentOrMistypedKeysAnswerTheDefault) {
    RuntimeConfig c(json{{"flag", true}, {"n", 2.5}, {"s", "t"}, {"wrong", "yes"}});
    LogCapture log;
    EXPECT_TRUE(c.getBool("flag", false));
    EXPECT_FLOAT_EQ(c.getFloat("n", 0), 2.5f);
    EXPECT_EQ(c.getString("s", "d"), "t");
    EXPECT_FALSE(c.getBool("missing", false));
    EXPECT_FALSE(c.getBool("wrong", false));
    EXPECT_TRUE(log.contains("'wrong' is not a bool"));
    // Nothing is converted between kinds: a text asked for as a number, or a number asked for as a
    // text, gives the default.
    EXPECT_FLOAT_EQ(c.getFloat("s", 7), 7);
    EXPECT_EQ(c.getString("n", "d"), "d");
}

TEST(RuntimeConfigReads, NumberPastFloatRangeAnswersTheDefault) {
    // All three fit a double, but a float ends near 3.403e38. So 1e300 and -1e39 fall outside,
    // while 3.4e38 is just inside and must be kept.
    RuntimeConfig c(json{{"big", 1e300}, {"negative", -1e39}, {"edge", 3.4e38}});
    LogCapture log;
    EXPECT_FLOAT_EQ(c.getFloat("big", 7), 7);
    EXPECT_FLOAT_EQ(c.getFloat("negative", 7), 7);
    EXPECT_FLOAT_EQ(c.getFloat("edge", 7), 3.4e38f);
    EXPECT_TRUE(log.contains("'big' is out of range"));
}

}  // namespace
}  // namespace hh::test
