// The punishment scene: the stored parent's figure scolds with the order, random
// yells every 8 s and the closing line.

#include "game/economy/StoreKeys.h"
#include "game/flow/PunishmentManagerFather.h"
#include "game/flow/PunishmentManagerMother.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Text.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/platform/audio/RecordingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hh::game {
namespace {

// Writes the JSON of one parent's figure, switched off, with its eight yelling clips bound as
// "yelling1": "yell1" up to "yelling8": "yell8".
std::string figure(const char* name, const char* controller) {
    std::string s = R"({"name": "NAME", "active": false, "components": [{"type": "AudioSource"},
        {"type": "Animator", "controller": "scolding"}, {"type": "CONTROLLER", "au": "NAME", "animator": "NAME")";
    for (int i = 1; i <= 8; ++i) s += ", \"yelling" + std::to_string(i) + "\": \"yell" + std::to_string(i) + "\"";
    s += "}]}";
    // Each placeholder is replaced until none is left. The loop ends only because the inserted
    // text does not contain the placeholder itself; a name with "NAME" in capitals in it would
    // keep it running for ever.
    for (auto [from, to] : {std::pair<std::string, std::string>{"NAME", name}, {"CONTROLLER", controller}})
        for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
    return s;
}

// Both figures start switched off, so the one found on after a load was chosen by the scene's
// start.
const std::string kScene = R"({"objects": [
    {"name": "Quest", "components": [{"type": "QuestManager", "infoText": "Info"}]},
    {"name": "Info", "active": false, "components": [{"type": "Text"}]},
    {"name": "Punishment", "components": [{"type": "PunishmentManager", "Mother": "Mother", "Father": "Father"}]},
    )" + figure("Mother", "PunishmentManagerMother") + ",\n" + figure("Father", "PunishmentManagerFather") + "]}";

class Punishment : public hh::test::FlowWorld {
protected:
    void SetUp() override {
        FlowWorld::SetUp();
        // Each yelling clip has its own length, so a started voice tells which one it is.
        for (int i = 1; i <= 8; ++i)
            world.assets().add<AudioClip>("yell" + std::to_string(i), silentClip(0.1f * static_cast<float>(i)));
        // The audio system takes ownership. The plain pointer is kept to read the voices and is
        // good for as long as that backend stays set.
        backend = new hh::test::RecordingBackend;
        AudioSystem::of(world).setBackend(std::unique_ptr<AudioBackend>(backend));
    }
    void load() {
        loadText(kScene, "punishment.json");
        world.step(kStep);
    }
    // The yelling clips started so far, by number, in order.
    std::vector<int> lines() {
        // Turns a clip's length back into its number: yell7 lasts 0.7 s, times 10 gives 7.
        // Rounding is needed because tenths are not exact in floating point.
        std::vector<int> out;
        for (const auto& [handle, v] : backend->voices)
            out.push_back(static_cast<int>(std::lround(backend->clips.at(v.clip)->length() * 10)));
        return out;
    }
    std::string state(const char* who) { return find(who).getComponent<Animator>()->currentState(); }
    // Empty while the message line is hidden, whatever text it still holds.
    std::string message() { return active("Info") ? find("Info").getComponent<Text>()->text : ""; }

    hh::test::RecordingBackend* backend = nullptr;
};

struct ParentCase {
    const char* name;
    std::vector<int> stored;  // "parent" written before each visit (empty: never)
    const char* scolding;     // the figure on at the last visit, or none
};

class Parents : public Punishment, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(Parents, TheStoredParentScolds) {
    const ParentCase& c = GetParam();
    // With nothing stored the scene is loaded once on an untouched store, which shows the default
    // parent.
    if (c.stored.empty()) load();
    // Every visit is a fresh load, so in the two-visit cases the last stored value has to win over
    // the figure of the first visit.
    for (int parent : c.stored) {
        store->setInt(keys::parent, parent);
        load();
    }
    const std::string who = c.scolding;
    EXPECT_EQ(active("Mother"), who == "Mother");
    EXPECT_EQ(active("Father"), who == "Father");
    // Long enough for the order at 0.5 s to have been given.
    run(1);
    EXPECT_EQ(message(), who.empty() ? "" : "Faster, Do 20 Situps.");
    if (who.empty()) {
        EXPECT_TRUE(log.contains("neither Mother nor Father"));
    }
}

INSTANTIATE_TEST_SUITE_P(Punishment, Parents,
                         ::testing::Values(ParentCase{"FreshInstallation", {}, "Mother"},
                                           ParentCase{"FathersSlap", {1}, "Father"},
                                           ParentCase{"FathersSlapThenMothersCatch", {1, 0}, "Mother"},
                                           ParentCase{"MothersCatchThenFathersSlap", {0, 1}, "Father"},
                                           ParentCase{"NeitherParent", {2}, ""}),
                         [](const auto& p) { return std::string(p.param.name); });

// The order at 0.5 s, the first random yell at 4.5 s and the next ones every 8 s.
TEST_F(Punishment, TheOrderThenAYellEveryEightSeconds) {
    load();
    run(0.45f);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(state("Mother"), "idle");
    run(0.1f);
    // The clip and the animation are numbered separately: the order plays clip 1 together with the
    // state yelling2.
    EXPECT_EQ(lines(), std::vector<int>{1});
    EXPECT_EQ(state("Mother"), "yelling2");
    EXPECT_EQ(message(), "Faster, Do 20 Situps.");
    struct Yell {
        float at;
        std::size_t lines;
    };
    // 0.45 s and 0.1 s have already run. Each row then runs only the difference, looking just
    // before and just after the yells at 4.5 s and 12.5 s, and once after the one at 20.5 s.
    float now = 0.55f;
    for (Yell y : {Yell{4.45f, 1}, Yell{4.55f, 2}, Yell{12.45f, 2}, Yell{12.55f, 3}, Yell{20.55f, 4}}) {
        run(y.at - now);
        now = y.at;
        EXPECT_EQ(lines().size(), y.lines) << "at " << y.at;
    }
    // Starts at 1 because the first line is the order, whose clip is fixed; the random ones come
    // after it.
    for (std::size_t i = 1; i < lines().size(); ++i) {
        EXPECT_GE(lines()[i], 1);
        EXPECT_LE(lines()[i], 8);
    }
    const std::string s = state("Mother");
    // With a length of exactly 8 the text comparison leaves "yelling" and one digit from 1 to 5,
    // so "yelling12" would not pass.
    EXPECT_TRUE(s >= "yelling1" && s <= "yelling5" && s.size() == 8) << s;
}

// FinalConversation 1 s after a yell stops the yells; the closing line comes 2 s later.
TEST_F(Punishment, FinalConversationEndsTheYellsAndClosesTwoSecondsLater) {
    load();
    // The yell at 4.5 s has been heard and the next would be due at 12.5 s. The closing line is
    // due at 7.5 s, and the checks fall at 7.4 s and 7.6 s.
    run(5.5f);
    const std::size_t before = lines().size();
    PunishmentManagerMother::instance->FinalConversation();
    run(1.9f);
    EXPECT_EQ(lines().size(), before);
    run(0.2f);
    EXPECT_EQ(lines().size(), before + 1);
    EXPECT_EQ(lines().back(), 4);
    EXPECT_EQ(state("Mother"), "yelling5");
    EXPECT_EQ(message(), "Now, go to you room and study.");
    // Runs on past 12.5 s and 20.5 s, when further yells would have come.
    run(20);
    EXPECT_EQ(lines().size(), before + 1);
}

// A second FinalConversation within 2 s: the closing step runs once and cancels the other.
TEST_F(Punishment, FinalConversationTwiceRunsTheClosingStepOnce) {
    load();
    // The first call at 5 s is due at 7 s and the second, made at 6 s, at 8 s. The check at 7.1 s
    // finds one closing line, and the one at 10.1 s, still ahead of the 12.5 s yell, finds no
    // second.
    run(5);
    const std::size_t before = lines().size();
    PunishmentManagerMother::instance->FinalConversation();
    run(1);
    PunishmentManagerMother::instance->FinalConversation();
    run(1.1f);
    EXPECT_EQ(lines().size(), before + 1);
    run(3);
    EXPECT_EQ(lines().size(), before + 1);
}

}  // namespace
}  // namespace hh::game
