// Record and replay on a small room: a body that walks and turns from the axes, and a
// die that a press of "Interact" throws to a random place and counts in the store. A
// scripted run is recorded, replayed, and its digests compared; a changed input, store
// value or seed diverges at the frame it first shows in; a bad file names its line.

#include "app/Record.h"
#include "app/Replay.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/store/Store.h"
#include "tests/support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace hh::test {
namespace {

using ::testing::HasSubstr;

// The moving part of the room. It turns before it walks, so the mouse axis of a frame already
// steers that frame's move; replay must therefore feed both axes in the same frame to get the same
// path.
class TapeWalker : public Component {
public:
    float speed = 2;
    void update() override {
        const Input& in = Input::of(world());
        // Scaled by the frame's time: an axis of 0.5 turns by 45 in one second whatever the step.
        transform().rotate(Vec3(0, in.getAxis("Mouse X") * 90 * time().deltaTime(), 0), Space::Self);
        const Vec3 v = transform().forward() * in.getAxis("Vertical") + transform().right() * in.getAxis("Horizontal");
        // Without a controller on the object, the body turns but does not move.
        if (auto* body = getComponent<CharacterController>()) body->simpleMove(v * speed);
    }
};
HH_REGISTER_COMPONENT(TapeWalker) { c.field("speed", &TapeWalker::speed); }

// Starts where the store's "start" says; each press moves it by the random generator.
class TapeDie : public Component {
public:
    // Reads the store and draws a random number while the scene loads, so another start value or
    // another seed shows in the state before the first frame is played.
    void awake() override {
        const float x = static_cast<float>(Store::of(world()).getInt("start", 0));
        transform().setPosition(Vec3(x, 0.5f, world().random().range(-2.0f, 2.0f)));
    }
    void update() override {
        // True only in the frame where the button goes down, so the long hold in the script makes
        // one throw.
        if (!Input::of(world()).getButtonDown("Interact")) return;
        // A throw takes two numbers from the world's generator, so a missing or extra throw also
        // shifts all later ones.
        transform().setPosition(Vec3(world().random().range(-4.0f, 4.0f), 0.5f, world().random().range(-4.0f, 4.0f)));
        Store& s = Store::of(world());
        s.setInt("throws", s.getInt("throws") + 1);
    }
};
HH_REGISTER_COMPONENT(TapeDie) {}

// The floor's top lies at y = -0.1 + 0.1 = 0 and reaches 6 from the centre each way. The die lands
// within 4, and the body walks less than 4 in the two seconds of the script, so both stay over the
// floor.
const char* kScene = R"({"objects": [
  {"name": "Floor", "transform": {"position": [0, -0.1, 0]},
   "components": [{"type": "BoxCollider", "size": [12, 0.2, 12]}]},
  {"name": "Body", "tag": "Player", "transform": {"position": [0, 1, -3]},
   "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}, {"type": "TapeWalker"}]},
  {"name": "Die", "components": [{"type": "TapeDie"}]}
]})";

// Throws the die three times: at 0.8 s, at 1.2 s when the hold begins, and at 1.6 s. The last step
// only keeps the run going to 2.0 s, about 120 frames at 1/60 s.
const char* kScript = R"({"scene": "Room", "steps": [
  {"at": 0.1, "do": "axis", "name": "Vertical", "value": 1},
  {"at": 0.5, "do": "axis", "name": "Mouse X", "value": 0.5},
  {"at": 0.8, "do": "press", "button": "Interact"},
  {"at": 1.2, "do": "hold", "button": "Interact"},
  {"at": 1.4, "do": "release"},
  {"at": 1.6, "do": "press", "button": "Interact"},
  {"at": 2.0, "wait": 0}
]})";

// Recording and replay both build their worlds with this step; different ones would make the runs
// differ for reasons no test means.
constexpr float kStep = 1.0f / 60.0f;

// Has the shape replayInWorld() takes for loading a scene. The name passed in is ignored, as there
// is just one room, and error is filled on failure even when the loader reported nothing.
bool loadRoom(World& w, const std::string&, std::string& error) {
    std::vector<std::string> errors;
    if (w.scenes().loadFromText(kScene, "room.json", LoadMode::Single, &errors, "Room")) return true;
    error = errors.empty() ? "room does not load" : errors.front();
    return false;
}

// Gives each test its own folder and one file path. record() writes the file, read() parses it and
// replay() plays it in a new world, so the tests can alter the recording between the last two.
class RecordReplay : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("record-replay");
        file = (dir / "run.jsonl").string();
    }

    // Records the script in a world with the given seed and a store holding start.
    void record(std::uint64_t seed, int start) {
        World world(WorldConfig{defaultAssetsRoot(), seed, kStep});
        auto inner = std::make_unique<MemoryStore>();
        // Set before the tape store wraps it, so the run finds this value in the store instead of
        // writing it.
        inner->setInt("start", start);
        // Has to be in place before the room loads, because the die reads it as it awakes.
        world.provide<Store>(std::make_unique<app::TapeStore>(std::move(inner)));
        app::HostOptions options;
        options.seed = seed;
        std::string error;
        auto recorder = app::Recorder::open(world, options, "Room", file, error);
        ASSERT_TRUE(recorder) << error;
        // The world takes ownership of the recorder; the reference is kept for finish() below.
        auto& r = world.provide(std::move(recorder));
        ASSERT_TRUE(loadRoom(world, "Room", error)) << error;
        app::ScenarioRunner runner(world, kStep);
        ASSERT_TRUE(runner.parse(kScript, "script", error)) << error;
        ASSERT_EQ(runner.run(), 0);
        // Completes the recording with its end digest. A run that ends without this call reads
        // back with an empty one, as a later test checks.
        ASSERT_TRUE(r.finish(world));
    }

    // A fatal assertion needs a function that returns nothing, so a failure is noted here and the
    // test goes on with an empty recording.
    app::Recording read() {
        std::string error;
        auto r = app::Recording::read(file, error);
        EXPECT_TRUE(r) << error;
        return r ? *r : app::Recording{};
    }

    // Seed and store come from the recording, not from the fixture, so a test that edits either
    // one gets a changed world.
    app::ReplayResult replay(const app::Recording& r) {
        World world(WorldConfig{defaultAssetsRoot(), r.seed, kStep});
        world.provide<Store>(app::recordedStore(r));
        std::string error;
        auto result = app::replayInWorld(world, r, loadRoom, error);
        EXPECT_TRUE(result) << error;
        return result ? *result : app::ReplayResult{};
    }

    std::filesystem::path dir;
    std::string file;
};

TEST_F(RecordReplay, ReplayEndsInTheRecordedStateOnEveryRun) {
    record(7, 3);
    app::Recording r = read();
    // The script's two seconds give about 120 frames, so a run that stopped early fails here.
    ASSERT_GT(r.frames.size(), 100u);
    ASSERT_FALSE(r.endDigest.empty());
    ASSERT_TRUE(r.store.contains("start")) << "the value the run found in the store is kept";
    // Each pass builds its own world, so the second shows that the result does not depend on
    // anything the first left behind.
    for (int run = 0; run < 2; ++run) {
        app::ReplayResult out = replay(r);
        // Frames are counted from 1, which leaves 0 to mean that no frame differed.
        EXPECT_EQ(out.divergedAt, 0) << "recorded " << out.recordedDigest << ", replayed " << out.replayedDigest;
        EXPECT_EQ(out.frames, static_cast<std::int64_t>(r.frames.size()));
        EXPECT_EQ(out.digest, r.endDigest);
    }
}

// The first frame, counted from 1, whose input holds the button down.
std::int64_t firstFrameDown(const app::Recording& r, const std::string& button) {
    // The index starts at 0 and the result at 1, so 0 is free to mean the button was never held.
    for (std::size_t i = 0; i < r.frames.size(); ++i)
        if (r.frames[i].input.down.contains(button)) return static_cast<std::int64_t>(i) + 1;
    return 0;
}

TEST_F(RecordReplay, AChangeDivergesAtTheFrameItFirstShowsIn) {
    record(7, 3);
    const app::Recording recorded = read();
    const std::int64_t press = firstFrameDown(recorded, "Interact");
    // Also rejects 0, the answer when no press was found, before it is used as an index.
    ASSERT_GT(press, 1);
    struct Case {
        const char* what;
        std::function<void(app::Recording&)> change;
        std::int64_t frame;  // a frame's digest is taken as it begins: a change in frame n shows in n + 1
    };
    // The list index is one below the frame number: frames[29] is frame 30, and its lost axis
    // shows in the digest of frame 31. Doubling the step in frames[49] shows in frame 50 itself.
    // The store and seed cases differ from frame 1, because the die uses both as it awakes.
    const std::vector<Case> cases{
        {"no walking in frame 30", [](app::Recording& r) { r.frames[29].input.axes["Vertical"] = 0; }, 31},
        {"the first press left out", [&](app::Recording& r) { r.frames[static_cast<std::size_t>(press - 1)].input.down.clear(); }, press + 1},
        {"a longer step in frame 50 (the clock moves as the frame begins)", [](app::Recording& r) { r.frames[49].dt *= 2; }, 50},
        {"another store value", [](app::Recording& r) { r.store["start"] = nlohmann::json{0, 5}; }, 1},
        {"another seed", [](app::Recording& r) { r.seed = 8; }, 1},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so the changes do not add up.
        app::Recording r = recorded;
        c.change(r);
        app::ReplayResult out = replay(r);
        EXPECT_EQ(out.divergedAt, c.frame) << c.what;
        EXPECT_NE(out.recordedDigest, out.replayedDigest) << c.what;
    }
}

// The window's own settings are kept in the store too, but the game never reads them:
// a run played in the window and headless is the same run.
TEST_F(RecordReplay, TheWindowsOwnSettingsAreNoPartOfTheState) {
    World world(WorldConfig{defaultAssetsRoot(), 1, kStep});
    auto& store = world.provide<Store>(std::make_unique<app::TapeStore>(std::make_unique<MemoryStore>()));
    std::string error;
    ASSERT_TRUE(loadRoom(world, "Room", error)) << error;
    // Taken after loading, so the die's own read of the store is already counted in it.
    const std::uint64_t before = app::stateDigest(world);
    for (const char* key : {"host.fairWarning", "graphicsQuality", "dynamicResolution"}) {
        // Reading and writing are both tried, as either could bring a key into the digest.
        store.getString(key, "high");
        store.setInt(key, 1);
        EXPECT_EQ(app::stateDigest(world), before) << key;
    }
    // The name begins with one of the excluded keys, so this also fails if they are matched by
    // prefix. A read alone must be enough to change the digest.
    store.getInt("graphicsQualityLevel");  // only those keys: a game key read is part of it
    EXPECT_NE(app::stateDigest(world), before);
}

// A run refused before its first frame (its scene does not load) leaves no recording;
// a run cut short after it keeps the frames it played.
TEST_F(RecordReplay, ARefusedRunLeavesNoFile) {
    // Zero frames stands for the refused run and three for the one cut short.
    for (int frames : {0, 3}) {
        {
            // The inner scope ends the world, and the recorder it owns, before the file is looked
            // for below.
            World world(WorldConfig{defaultAssetsRoot(), 1, kStep});
            world.provide<Store>(std::make_unique<app::TapeStore>(std::make_unique<MemoryStore>()));
            std::string error;
            auto recorder = app::Recorder::open(world, app::HostOptions{}, "Room", file, error);
            ASSERT_TRUE(recorder) << error;
            world.provide(std::move(recorder));
            // The file exists as soon as the recorder is open, so the refused run has to remove
            // it, not merely avoid making it.
            ASSERT_TRUE(std::filesystem::exists(file));
            if (frames == 0) {
                // A number where the list of objects belongs makes the load fail.
                EXPECT_FALSE(world.scenes().loadFromText("{\"objects\": 5}", "bad.json", LoadMode::Single, nullptr, "Room"));
            } else {
                ASSERT_TRUE(loadRoom(world, "Room", error)) << error;
                // Steps the world by hand and never calls finish(), which is what cuts the run
                // short.
                for (int i = 0; i < frames; ++i) world.step(kStep);
            }
        }
        EXPECT_EQ(std::filesystem::exists(file), frames > 0) << frames << " frames";
        if (frames > 0) {
            app::Recording r = read();
            EXPECT_EQ(r.frames.size(), static_cast<std::size_t>(frames));
            EXPECT_TRUE(r.endDigest.empty()) << "cut short: no end line";
        }
    }
}

TEST_F(RecordReplay, AFileThatIsNotARecordingNamesTheLine) {
    // This header and the frame below are valid, so in the cases that use them the fault lies in a
    // later line.
    const std::string header = R"({"record":"hushhouse","version":1,"seed":1,"scene":"Room","fixedStep":0.0166,"offline":false,"utcOrigin":0})";
    const std::string frame1 = R"({"f":1,"dt":0.0166,"d":"00"})";
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases{
        {"", "the recording is empty"},
        {"[1]\n", "line 1: expected an object"},
        {R"({"record":"other"})" "\n", "line 1: /record: not a hushhouse recording"},
        {R"({"record":"hushhouse","version":9})" "\n", "line 1: /version: expected version 1"},
        {header + "\n" + R"({"f":2,"dt":0.0166,"d":"00"})" + "\n", "line 2: /f: expected frame 1"},
        {header + "\n" + R"({"f":1,"dt":5,"d":"00"})" + "\n", "line 2: /dt: expected 0 to 1 s"},
        {header + "\n" + frame1 + "\n{not json\n", "line 3: not JSON"},
        {header + "\n" + frame1 + "\n" + R"({"end":4,"d":"00"})" + "\n", "line 3: /end: counts 4 frames, the file holds 1"},
        {header + "\n" + R"({"f":1,"dt":0.01,"ui":[[9,0,0,0,0]],"d":"00"})" + "\n", "line 2: a press's kind is 0 to 5"},
    };
    for (const Case& c : cases) {
        { std::ofstream(file, std::ios::trunc) << c.text; }
        std::string error;
        EXPECT_FALSE(app::Recording::read(file, error)) << c.text;
        // The message must name the file as well as the line.
        EXPECT_THAT(error, HasSubstr(file + ": ")) << c.text;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.text;
    }
}

}  // namespace
}  // namespace hh::test
