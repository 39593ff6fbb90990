#include "app/Bot.h"

#include "app/Commands.h"
#include "app/Record.h"
#include "app/ScenarioRunner.h"
#include "app/ScriptInput.h"
#include "game/player/HidePlace.h"
#include "game/player/PlayerController.h"
#include "platform/core/DebugState.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/nav/Navigation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>

namespace hh::app {

using nlohmann::json;

namespace {

constexpr float kNear = 5.0f;              // Mother this close is a danger whatever she does
constexpr float kNearCrouched = 3.0f;      // the same while crouched (she hears half as far)
constexpr float kSearchNear = 8.0f;        // searching this close is too
constexpr float kSafe = 9.0f;              // out of the hiding place once she patrols this far off
constexpr double kSafeFor = 3.0;           // seconds she must stay safe before the bot comes out
constexpr double kHideAtMost = 45.0;       // seconds in a hiding place before it tries its luck
constexpr double kHideWalkAtMost = 15.0;   // seconds to reach a hiding place
constexpr double kRestartAfter = 1.0;      // seconds after the fail panel comes up
constexpr double kDefaultStepTimeout = 10.0;
constexpr float kClearance = 3.0f;         // the way out keeps this far from Mother
constexpr float kClearanceCrouched = 2.4f; // and the way on, crouched behind her back
constexpr float kWaitNear = 12.0f;         // nearer than this, the bot waits while she is in its way
constexpr double kWaitAtMost = 20.0;       // seconds it waits for her to move on before it goes anyway
constexpr float kCrouchNear = 9.0f;        // she is this near (walking): it crouches, so she hears half as far
constexpr float kSeenSoon = 12.0f;         // she faces it with a clear view this near (as far as she sees): it hides at once
constexpr float kTurnMargin = 25.0f;       // degrees beyond her sight band she may turn through any moment
constexpr double kCrouchEvery = 0.4;       // seconds between presses of Crouch
constexpr double kSeenGettingIn = 0.6;     // she saw it this recently as it got into a hiding place: she knows
constexpr double kShunFor = 20.0;          // seconds it keeps away from a place she saw it get into

Object* byPath(World& w, const std::string& path) { return findObject(w, path); }

bool activeObject(World& w, const char* path) {
    Object* o = byPath(w, path);
    return o && o->activeInHierarchy();
}

// Taps the middle of an interface element, as a finger would.
bool tap(World& w, const std::string& path) {
    Object* o = byPath(w, path);
    if (!o || !o->activeInHierarchy()) return false;
    UiSystem& ui = UiSystem::of(w);
    const Vec2 screen = ui.screenSize();
    return ui.click(screenRectOf(*o, screen).center(), screen) != nullptr;
}

class Bot {
public:
    Bot(World& w, const std::vector<json>& route, float dt) : w_(w), route_(route), dt_(dt) {}

    BotFigures figures;
    bool stayHidden = false;  // stays in a place she saw it get into, until she pulls it out

    // Sets this frame's input; false once the quest is done.
    void beforeFrame() {
        now_ += dt_;
        Input& input = Input::of(w_);
        auto* player = w_.findObjectOfType<game::PlayerController>();
        auto states = characterDebugStates(w_, true);
        const CharacterDebugState* mother = nullptr;
        for (const auto& c : states)
            if (c.name == "Mother") mother = &c;
        if (!mother && !states.empty()) mother = &states.front();
        watch(mother);

        if (activeObject(w_, "Canvas/FailPanel") || (mother && mother->catchState != 0)) {
            if (phase_ != Phase::Failed) {
                stopStep(true);
                input.clear();
                phase_ = Phase::Failed;
                failedAt_ = now_;
            }
            if (activeObject(w_, "Canvas/FailPanel") && now_ - failedAt_ >= kRestartAfter && tap(w_, "Canvas/FailPanel/Restart"))
                failedAt_ = now_ + 1e9;  // once
            return;
        }
        if (phase_ == Phase::Failed) {  // the level started again
            phase_ = Phase::Route;
            step_ = 0;
        }
        if (!player) return;
        const Vec3 me = player->transform().position();
        // Walls stop her eyes and ears alike, so what counts is the walk between her and
        // the player, and whether her view of him is open.
        const float dist = mother ? walkingDistance(mother->position, me) : 1e9f;
        const bool chasing = mother && (mother->mode == "chase" || mother->mode == "lost sight");
        const bool facing = mother && mother->sightReaches && glm::distance(me, mother->position) < kSeenSoon &&
                            angleFrom(*mother, me) <= mother->fov.y + kTurnMargin;
        // Near her back, crouched and out of earshot, it goes on.
        const bool near = mother && dist < (player->crouch ? kNearCrouched : kNear);
        const bool danger = mother && (chasing || near || facing || (mother->mode == "search" && dist < kSearchNear));
        if (phase_ == Phase::Route || phase_ == Phase::Walking) crouchFor(input, *player, mother && !chasing && dist < kCrouchNear);

        switch (phase_) {
            case Phase::Route:
                if (danger && startHiding(me, mother->position)) return;
                // She patrols across the way ahead: wait where she has not come, crouched.
                // A wait that lasts too long means she has stopped in the way: it goes on.
                if (!(mother && dist < kWaitNear && !wayClear(me, mother->position, player->crouch))) {
                    waiting_ = false;
                } else if (!waiting_) {
                    stopStep(true);
                    input.setAxis("Horizontal", 0);
                    input.setAxis("Vertical", 0);
                    started_ = false;
                    waiting_ = true;
                    waitingSince_ = now_;
                    return;
                } else if (now_ - waitingSince_ < kWaitAtMost) {
                    return;
                }
                unstick(input, me);
                route();
                return;
            case Phase::Walking:
                if (player->hidePlace) {
                    stopStep(true);
                    input.clear();
                    ++figures.hid;
                    phase_ = Phase::Hidden;
                    hiddenAt_ = now_;
                    safeSince_ = -1;
                    // She saw it get in: she will come and pull it out.
                    seenGettingIn_ = now_ - lastSeenAt_ < kSeenGettingIn;
                    hidePlace_ = &player->hidePlace->object();
                    return;
                }
                unstick(input, me);
                if (now_ - hideStarted_ > kHideWalkAtMost || !runStep(false)) {
                    stopStep(true);
                    phase_ = Phase::Route;
                    cooldownUntil_ = now_ + 1.0;
                    restartStep();
                }
                return;
            case Phase::Hidden: {
                // Out of her view and her hearing, she may be nearer than kSafe.
                const bool apart = dist > kSafe || (mother && !mother->sightReaches && dist > kNear);
                const bool safe = !mother || (mother->mode == "patrol" && apart && !facing && wayClear(me, mother->position, player->crouch));
                // Found out: it gets out while she is still on her way and runs for
                // another place, rather than wait to be pulled out.
                const bool foundOut = seenGettingIn_ || (mother && mother->mode == "waiting at a hiding place");
                if (stayHidden && foundOut) return;
                if (player->hidePlace && foundOut) {
                    input.pressButton("Unhide");
                    phase_ = Phase::Route;
                    cooldownUntil_ = now_;
                    shunned_ = hidePlace_;
                    shunnedUntil_ = now_ + kShunFor;
                    restartStep();
                    return;
                }
                if (!safe) safeSince_ = -1;
                else if (safeSince_ < 0) safeSince_ = now_;
                if (!player->hidePlace || (safeSince_ >= 0 && now_ - safeSince_ >= kSafeFor) ||
                    now_ - hiddenAt_ > kHideAtMost) {
                    if (player->hidePlace) input.pressButton("Unhide");
                    phase_ = Phase::Route;
                    cooldownUntil_ = now_ + 3.0;
                    restartStep();
                }
                return;
            }
            case Phase::Failed: return;
        }
    }

    bool done() { return activeObject(w_, "Canvas/MissionComplete"); }

    std::string where() const {
        if (step_ >= route_.size()) return "the end of the route";
        return "step " + std::to_string(step_ + 1) + " " + route_[step_].dump();
    }

private:
    enum class Phase { Route, Walking, Hidden, Failed };

    // The length of the walk from a to b over the navigation mesh (the straight line
    // where there is no path).
    float walkingDistance(const Vec3& a, const Vec3& b) {
        NavPath p = NavMeshWorld::of(w_).calculatePath(a, b);
        if (p.status == NavPathStatus::Complete && !p.corners.empty()) return p.length();
        return glm::distance(a, b);
    }

    // Degrees between her facing and the player, seen from her eyes, across the floor.
    static float angleFrom(const CharacterDebugState& m, const Vec3& me) {
        const float a = std::atan2(me.x - m.eye.x, me.z - m.eye.z);
        const float f = std::atan2(m.forward.x, m.forward.z);
        float d = std::fabs(a - f) * 57.29578f;
        if (d > 180.0f) d = 360.0f - d;
        return d;
    }

    // Crouches while she is near and not chasing (she hears half as far, and sees less
    // over furniture); stands to walk at full speed otherwise.
    void crouchFor(Input& input, const game::PlayerController& player, bool want) {
        if (player.crouch == want || now_ - crouchPressedAt_ < kCrouchEvery) return;
        input.pressButton("Crouch");
        crouchPressedAt_ = now_;
    }

    void watch(const CharacterDebugState* m) {
        const bool sees = m && m->seesPlayer;
        const bool chase = m && m->mode == "chase";
        const bool caught = m && m->catchState != 0;
        if (sees && !sawBefore_) ++figures.seen;
        if (chase && !chaseBefore_) ++figures.chased;
        if (caught && !caughtBefore_) ++figures.caught;
        sawBefore_ = sees;
        if (sees) lastSeenAt_ = now_;
        chaseBefore_ = chase;
        caughtBefore_ = caught;
    }

    // The nearest point of the walk to Mother.
    static float closestApproach(const NavPath& p, const Vec3& mother) {
        float best = 1e9f;
        for (std::size_t i = 0; i + 1 < p.corners.size(); ++i)
            for (int k = 0; k <= 8; ++k) {
                const Vec3 q = glm::mix(p.corners[i], p.corners[i + 1], static_cast<float>(k) / 8.0f);
                best = std::min(best, std::hypot(q.x - mother.x, q.z - mother.z));
            }
        return best;
    }

    // Gets away from Mother: into the nearest hiding place whose way does not pass her,
    // else to the place of the route farthest from her that it can reach without
    // passing her.
    bool startHiding(const Vec3& me, const Vec3& mother) {
        if (now_ < cooldownUntil_) return false;
        NavMeshWorld& nav = NavMeshWorld::of(w_);
        const float clearance = std::min(kClearance, std::hypot(me.x - mother.x, me.z - mother.z) * 0.8f);
        Object* best = nullptr;
        float bestLength = kHideWalkAtMost * 3.0f;  // metres the player walks in that time
        for (auto* h : w_.findObjectsOfType<game::HidePlace>()) {
            if (&h->object() == shunned_ && now_ < shunnedUntil_) continue;
            auto end = nav.samplePosition(h->transform().position(), 2.0f);
            if (!end) continue;
            NavPath p = nav.calculatePath(me, *end);
            if (p.status != NavPathStatus::Complete || closestApproach(p, mother) < clearance) continue;
            if (float l = p.length(); l < bestLength) {
                bestLength = l;
                best = &h->object();
            }
        }
        bool hide = best != nullptr;
        if (!best) {
            float farthest = 0;
            for (const json& s : route_) {
                if (s.value("do", "") != "walkTo") continue;
                Object* o = byPath(w_, s["object"].get<std::string>());
                if (!o) continue;
                auto end = nav.samplePosition(o->transform().position(), 2.0f);
                if (!end) continue;
                const float away = glm::distance(*end, mother);
                if (away <= farthest) continue;
                NavPath p = nav.calculatePath(me, *end);
                if (p.status != NavPathStatus::Complete || closestApproach(p, mother) < clearance) continue;
                farthest = away;
                best = o;
            }
        }
        if (!best) return false;
        stopStep(true);
        const json walk = {{"do", "walkTo"}, {"object", best->path()}, {"within", hide ? 0.2 : 0.8}};
        if (!beginStep(walk)) return false;
        phase_ = Phase::Walking;
        hideStarted_ = now_;
        return true;
    }

    // The way to the route's current walking goal keeps clear of Mother, less far while
    // crouched (true when the route is not walking).
    bool wayClear(const Vec3& me, const Vec3& mother, bool crouched) {
        for (std::size_t i = step_; i < route_.size(); ++i) {
            const json& s = route_[i];
            if (s.value("do", "") != "walkTo") continue;
            Object* o = byPath(w_, s["object"].get<std::string>());
            if (!o) return true;
            NavMeshWorld& nav = NavMeshWorld::of(w_);
            auto end = nav.samplePosition(o->transform().position(), 2.0f);
            if (!end) return true;
            NavPath p = nav.calculatePath(me, *end);
            return p.status != NavPathStatus::Complete || closestApproach(p, mother) >= (crouched ? kClearanceCrouched : kClearance);
        }
        return true;
    }

    // A walk that has not moved for a second presses Interact: a closed door in the way.
    void unstick(Input& input, const Vec3& me) {
        if (now_ - stuckCheckAt_ < 1.0) return;
        if (stepper_ && std::hypot(me.x - stuckFrom_.x, me.z - stuckFrom_.z) < 0.25f) input.pressButton("Interact");
        stuckFrom_ = me;
        stuckCheckAt_ = now_;
    }

    bool beginStep(const json& s) {
        const auto* start = ScenarioRunner::frameAction(s.at("do").get<std::string>());
        if (!start) return false;
        stepper_ = (*start)(w_, s);
        double timeout = kDefaultStepTimeout;
        optNumber(s, "timeout", timeout, 0, 3600);
        stepEnds_ = now_ + timeout;
        return static_cast<bool>(stepper_);
    }

    // One frame of the running frame step; false when it ended (done or failed).
    bool runStep(bool timedOut) {
        if (!stepper_) return false;
        auto p = stepper_(timedOut);
        if (p.done || p.error || timedOut) {
            stepper_ = nullptr;
            return false;
        }
        return true;
    }

    void stopStep(bool letGo) {
        if (stepper_ && letGo) stepper_(true);
        stepper_ = nullptr;
    }

    void restartStep() {
        stopStep(true);
        waitLeft_ = 0;
        started_ = false;
    }

    void route() {
        // At the end with the quest not done, something was missed on the way (a press
        // cut short by Mother): it goes round again; what it has taken is not there.
        if (step_ >= route_.size()) {
            step_ = 0;
            started_ = false;
            return;
        }
        const json& s = route_[step_];
        if (s.contains("wait")) {
            if (!started_) {
                waitLeft_ = s["wait"].get<double>();
                started_ = true;
            }
            waitLeft_ -= dt_;
            if (waitLeft_ <= 0) next();
            return;
        }
        const std::string what = s.at("do").get<std::string>();
        // Nothing lies at this place (or it was taken): a player sees that and goes on to
        // the next place, skipping the aiming and pressing that belong to this one.
        if (what == "walkTo" && !started_) {
            Object* o = byPath(w_, s.at("object").get<std::string>());
            if (o && !o->activeInHierarchy()) {
                const json target = s["object"];
                do next();
                while (step_ < route_.size() && route_[step_].value("do", "") != "walkTo" &&
                       (route_[step_].value("object", json()) == target || !route_[step_].contains("object")));
                return;
            }
        }
        // A room's door is only worth opening for what may still lie in the room.
        if (what == "walkTo" && !started_ && isRoomDoor(s)) {
            std::size_t after = step_ + 1;
            bool wanted = false;
            for (; after < route_.size(); ++after) {
                const json& t = route_[after];
                if (t.value("do", "") != "walkTo") continue;
                if (isRoomDoor(t)) break;
                Object* o = byPath(w_, t.at("object").get<std::string>());
                if (!o || o->activeInHierarchy()) wanted = true;
            }
            if (!wanted) {
                while (step_ < after) next();
                return;
            }
        }
        if (what == "tap") {
            tap(w_, s.at("object").get<std::string>());
            next();
            return;
        }
        if (ScenarioRunner::frameAction(what)) {
            if (!started_) {
                started_ = true;
                if (!beginStep(s)) {
                    next();
                    return;
                }
            }
            if (!runStep(now_ >= stepEnds_)) next();
            return;
        }
        if (const auto* act = ScenarioRunner::action(what)) (*act)(w_, s);
        next();
    }

    static bool isRoomDoor(const json& step) {
        return step.value("object", "").find("/Doors/") != std::string::npos;
    }

    void next() {
        ++step_;
        started_ = false;
        stepper_ = nullptr;
    }

    World& w_;
    const std::vector<json>& route_;
    float dt_;
    double now_ = 0;
    Phase phase_ = Phase::Route;
    std::size_t step_ = 0;
    bool started_ = false;
    double waitLeft_ = 0;
    double stepEnds_ = 0;
    ScenarioRunner::Stepper stepper_;
    Vec3 stuckFrom_{0, 0, 0};
    double stuckCheckAt_ = 0;
    double hideStarted_ = 0, hiddenAt_ = 0, safeSince_ = -1, failedAt_ = 0, cooldownUntil_ = 0;
    bool waiting_ = false;
    double waitingSince_ = 0, crouchPressedAt_ = -1;
    bool seenGettingIn_ = false;
    double lastSeenAt_ = -1e9, shunnedUntil_ = 0;
    Object* hidePlace_ = nullptr;  // the place it is in
    Object* shunned_ = nullptr;    // a place she saw it get into, for a while
    bool sawBefore_ = false, chaseBefore_ = false, caughtBefore_ = false;
};

}  // namespace

std::vector<json> botRoute(World& world, std::string& error) {
    auto file = world.assets().resolve("demo/quest_road.json", error);
    if (file.empty()) return {};
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto road = parseScript(text, file.string(), error);
    if (!road) return {};
    std::vector<json> route;
    for (const json& s : road->at("steps")) {
        if (s.contains("wait")) {
            route.push_back({{"wait", s["wait"]}});
            continue;
        }
        // A door that swings open or a lock that turns takes a moment to watch.
        if (s.contains("waitUntil")) {
            route.push_back({{"wait", 1.0}});
            continue;
        }
        if (!s.contains("do")) continue;
        const std::string what = s["do"].get<std::string>();
        if (what == "walkTo" || what == "lookAt" || what == "press") {
            json step = s;
            step.erase("note");
            step.erase("at");
            step.erase("after");
            if (s.contains("after")) route.push_back({{"wait", s["after"]}});
            route.push_back(step);
        } else if (what == "call" && s.value("component", "") == "Button" && s.value("method", "") == "Click") {
            route.push_back({{"do", "tap"}, {"object", s["object"]}});  // a finger on the icon
        }
        // Stage directions (moving or changing Mother, the network) are not a player's to give.
    }
    if (route.empty()) error = file.string() + ": /steps: no walking, aiming or pressing to follow";
    return route;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

BotFigures playHouse(World& world, const std::vector<json>& route, double maxSeconds, float dt,
                     const std::function<void(double)>& everySecond, bool stayHidden) {
    Bot bot(world, route, dt);
    bot.stayHidden = stayHidden;
    const auto frames = static_cast<std::int64_t>(maxSeconds / dt);
    const auto perSecond = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::lround(1.0 / dt)));
    std::int64_t i = 0;
    for (; i < frames; ++i) {
        bot.beforeFrame();
        world.step(dt);
        if (everySecond && (i + 1) % perSecond == 0) everySecond(static_cast<double>(i + 1) * dt);
        if (bot.done()) {
            bot.figures.finished = true;
            ++i;
            break;
        }
    }
    bot.figures.played = static_cast<double>(i) * dt;
    bot.figures.seconds = world.time().preciseTime();
    bot.figures.where = bot.where();
    return bot.figures;
}

int runBot(const HostOptions& options, std::uint64_t firstSeed, std::uint64_t lastSeed, double minutes, int digestEvery,
           double soakMinutes, const std::string& record, bool stayHidden) {
    // A soak plays seed after seed until soakMinutes of frames are played, and compares
    // the resident memory after the first minute with the memory at the end.
    const bool soak = soakMinutes > 0;
    double played = 0;
    long firstMinuteKb = 0, lastKb = 0;  // while playing: after the first minute, at the latest minute
    setConsoleLogLevel(LogLevel::Warn);
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    int finished = 0, seeds = 0;
    for (std::uint64_t seed = firstSeed;; ++seed) {
        HostOptions o = options;
        o.seed = seed;
        if (!record.empty()) prepareRecording(o);
        std::filesystem::path own;
        if (o.dataDir.empty()) {
            // Each seed starts from an empty store of its own.
            std::random_device rd;
            own = base / ("hushhouse-bot-" + std::to_string(rd()));
            std::filesystem::create_directory(own, ec);
            o.dataDir = own;
        }
        int status = 0;
        {
            auto world = makeWorld(o);
            std::string error;
            std::vector<json> route;
            if (world) route = botRoute(*world, error);
            const std::string scene = o.scene.empty() ? "DemonRealm" : o.scene;
            Recorder* recorder = nullptr;
            if (world && !record.empty()) {
                auto r = Recorder::open(*world, o, scene, record, error);
                if (r) {
                    r->setDigestEvery(digestEvery);
                    recorder = &world->provide(std::move(r));
                } else {
                    route.clear();
                }
            }
            if (!world || route.empty() || !world->scenes().loadNow(scene)) {
                std::cerr << "hushhouse bot: " << (error.empty() ? "the scene " + scene + " does not load" : error) << "\n";
                status = 2;
            } else {
                const double budget = soak ? std::min(minutes * 60.0, soakMinutes * 60.0 - played) : minutes * 60.0;
                const double before = played;
                BotFigures f = playHouse(*world, route, budget, o.dt, [&](double s) {
                    played = before + s;
                    if (!soak) return;
                    if (!firstMinuteKb && played >= 60.0) firstMinuteKb = residentKilobytes();
                    if (std::fmod(played, 60.0) < 0.5 || played >= soakMinutes * 60.0 - 1.0) lastKb = residentKilobytes();
                }, stayHidden);
                played = before + std::max(f.played, static_cast<double>(o.dt));  // a budget under one frame still ends
                f.seed = seed;
                ++seeds;
                if (f.finished) ++finished;
                std::printf("seed %llu: %s in %.1f s; seen %d, chased %d, caught %d, hid %d%s%s\n",
                            static_cast<unsigned long long>(seed), f.finished ? "finished" : "not finished", f.seconds,
                            f.seen, f.chased, f.caught, f.hid, f.finished ? "" : "; stopped at ", f.finished ? "" : f.where.c_str());
                std::fflush(stdout);
                if (recorder && !recorder->finish(*world)) status = 2;
            }
        }
        if (!own.empty()) std::filesystem::remove_all(own, ec);
        if (status) return status;
        if (soak ? played >= soakMinutes * 60.0 - o.dt : seed == lastSeed) break;
    }
    if (soak) {
        const long endKb = lastKb;
        const double growth = firstMinuteKb > 0 ? 100.0 * static_cast<double>(endKb - firstMinuteKb) / static_cast<double>(firstMinuteKb) : 0;
        std::printf("soak: %.1f minutes played; resident memory %ld kB after the first minute, %ld kB in the last (%+.1f %%)\n",
                    played / 60.0, firstMinuteKb, endKb, growth);
        if (growth >= 5.0) {
            std::printf("soak: the memory grew by 5 %% or more\n");
            return 1;
        }
        return 0;
    }
    std::printf("bot: %d of %d seeds finished\n", finished, seeds);
    return finished > 0 ? 0 : 1;
}

}  // namespace hh::app
