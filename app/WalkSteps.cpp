// Steps that play the player as a person would, through the input axes only: walkTo
// follows a path over the navigation mesh, lookAt turns the view onto an object.
//
// How far a unit of "Mouse X" or "Mouse Y" turns is the player's own setting, so each
// step learns it from the turn it saw in the last frame (starting from a guess).

#include "app/ScenarioRunner.h"
#include "app/ScriptInput.h"

#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/nav/Navigation.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace hh::app {

using nlohmann::json;
using Progress = ScenarioRunner::Progress;

namespace {

constexpr double kMaxDistance = 1e6;
constexpr float kMeshSearch = 2.0f;        // how far from the object its navigation point may lie
constexpr float kCornerReached = 0.1f;     // a corner this close is passed
constexpr float kMaxTurnPerFrame = 30.0f;  // degrees asked of the view in one frame
constexpr float kInitialGain = 1.0f;       // degrees per unit of a mouse axis per frame, before one is seen
constexpr float kMinGain = 0.01f;          // the least gain taken from what a frame showed
constexpr float kAimTolerance = 0.5f;      // degrees between the view and the object's centre

constexpr float kDegrees = 57.29577951308232f;

float wrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

float yawOf(const Vec3& d) { return std::atan2(d.x, d.z) * kDegrees; }
float pitchOf(const Vec3& d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return len > 0 ? std::asin(std::clamp(d.y / len, -1.0f, 1.0f)) * kDegrees : 0.0f;
}

// Drives one mouse axis toward an angle, learning the degrees one unit gives per frame.
class AxisTurner {
public:
    explicit AxisTurner(std::string axis) : axis_(std::move(axis)) {}
    // angle is where the view points now, error how far it is from the wanted angle.
    void drive(Input& input, float angle, float error) {
        if (had_ && std::abs(last_) > 1e-6f) {
            const float seen = wrapDegrees(angle - lastAngle_) / last_;
            // A turn of almost nothing says the view is pinned (or held), not that the
            // axis is that weak: it keeps the last gain rather than asking for huge values.
            if (std::abs(seen) >= kMinGain) gain_ = seen;
        }
        const float want = std::clamp(error, -kMaxTurnPerFrame, kMaxTurnPerFrame);
        last_ = want / gain_;
        lastAngle_ = angle;
        had_ = true;
        input.setAxis(axis_, last_);
    }
    void stop(Input& input) {
        last_ = 0;
        input.setAxis(axis_, 0);
    }

private:
    std::string axis_;
    float gain_ = kInitialGain;
    float last_ = 0;
    float lastAngle_ = 0;
    bool had_ = false;
};

std::optional<std::string> checkPath(const json& s, const char* name, bool required) {
    if (!s.contains(name)) {
        if (required) return std::string("the step needs an \"") + name + "\" path";
        return std::nullopt;
    }
    std::string path;
    if (auto e = optText(s, name, path)) return e;
    if (path.empty()) return std::string("\"") + name + "\" must name an object";
    return std::nullopt;
}

// The player: the step's "player" path, else the object tagged "Player".
Object* findPlayer(World& w, const json& s, std::string& error) {
    if (s.contains("player")) {
        Object* o = findObject(w, s["player"].get<std::string>());
        if (!o) error = "no player '" + s["player"].get<std::string>() + "'";
        return o;
    }
    Object* o = w.findWithTag("Player");
    if (!o) error = "no object tagged \"Player\"";
    return o;
}

// Where the interaction ray starts: the nearest object of the player's hierarchy that
// carries an Interact component, else one with a Camera, else the player itself.
Object* viewOf(Object& player) {
    for (const char* cls : {"Interact", "Camera"}) {
        std::vector<Transform*> open{&player.transform()};
        for (size_t i = 0; i < open.size(); ++i) {
            if (findComponent(open[i]->object(), cls)) return &open[i]->object();
            for (Transform* c : open[i]->children()) open.push_back(c);
        }
    }
    return &player;
}

Progress failed(std::string message) { return Progress{false, std::move(message), {}}; }

ScenarioRunner::Stepper walkTo(World& w, const json& s) {
    double within = 0.5;
    optNumber(s, "within", within, 0, kMaxDistance);  // checked when the script was read
    std::string error;
    Object* found = findPlayer(w, s, error);
    Object* goalObject = error.empty() ? findObject(w, s["object"].get<std::string>()) : nullptr;
    if (found && !goalObject) error = "no object '" + s["object"].get<std::string>() + "'";
    struct State {
        Ref<Object> player, target;
        std::string targetPath;
        AxisTurner yaw{"Mouse X"};
        bool started = false;
    };
    auto st = std::make_shared<State>();
    st->player = Ref<Object>(found);
    st->target = Ref<Object>(goalObject);
    st->targetPath = s["object"].get<std::string>();
    return [&w, st, error, within = static_cast<float>(within)](bool timedOut) -> Progress {
        Input& input = Input::of(w);
        auto stop = [&] {
            input.setAxis("Horizontal", 0);
            input.setAxis("Vertical", 0);
            st->yaw.stop(input);
        };
        if (!error.empty()) return failed(error);
        Object* player = st->player.get();
        Object* target = st->target.get();
        if (!player || !target) {
            if (st->started) stop();
            return failed(player ? "'" + st->targetPath + "' is gone" : "the player is gone");
        }
        st->started = true;
        NavMeshWorld& nav = NavMeshWorld::of(w);
        const Vec3 goal = target->transform().position();
        auto end = nav.samplePosition(goal, kMeshSearch);
        if (!end) {
            stop();
            return failed("'" + target->path() + "' is not within " + numberText(kMeshSearch) +
                          " m of the navigation mesh");
        }
        const Vec3 at = player->transform().position();
        const float left = flatDistance(at, *end);
        if (left <= within || timedOut) {
            stop();
            return Progress{left <= within, std::nullopt, numberText(std::round(left * 100) / 100) + " m from '" + target->path() + "'"};
        }
        NavPath path = nav.calculatePath(at, *end);
        if (path.status != NavPathStatus::Complete || path.corners.empty()) {
            stop();
            return failed("no path from '" + player->path() + "' to '" + target->path() + "'");
        }
        Vec3 next = path.corners.back();
        for (size_t i = 1; i < path.corners.size(); ++i)
            if (flatDistance(at, path.corners[i]) > kCornerReached) {
                next = path.corners[i];
                break;
            }
        Vec3 dir = next - at;
        dir.y = 0;
        const float len = std::hypot(dir.x, dir.z);
        if (len > 0) dir = dir / len;
        Transform& body = player->transform();
        // Walk along the path whichever way the body faces, and turn it toward the corner;
        // slow down over the last half metre so a short "within" is not overshot.
        const float speed = std::clamp(left / 0.5f, 0.2f, 1.0f);
        input.setAxis("Vertical", speed * glm::dot(dir, body.forward()));
        input.setAxis("Horizontal", speed * glm::dot(dir, body.right()));
        const float facing = yawOf(body.forward());
        st->yaw.drive(input, facing, wrapDegrees(yawOf(dir) - facing));
        return Progress{false, std::nullopt, numberText(std::round(left * 100) / 100) + " m from '" + target->path() + "'"};
    };
}

ScenarioRunner::Stepper lookAt(World& w, const json& s) {
    std::string error;
    Object* found = findPlayer(w, s, error);
    Object* aimed = error.empty() ? findObject(w, s["object"].get<std::string>()) : nullptr;
    if (found && !aimed) error = "no object '" + s["object"].get<std::string>() + "'";
    struct State {
        Ref<Object> view, target;
        AxisTurner yaw{"Mouse X"}, pitch{"Mouse Y"};
        bool started = false;
    };
    auto st = std::make_shared<State>();
    st->view = Ref<Object>(found ? viewOf(*found) : nullptr);
    st->target = Ref<Object>(aimed);
    return [&w, st, error](bool timedOut) -> Progress {
        Input& input = Input::of(w);
        auto stop = [&] {
            st->yaw.stop(input);
            st->pitch.stop(input);
        };
        if (!error.empty()) return failed(error);
        Object* view = st->view.get();
        Object* target = st->target.get();
        if (!view || !target) {
            if (st->started) stop();
            return failed(view ? "the object is gone" : "the player is gone");
        }
        st->started = true;
        const Vec3 to = target->transform().position() - view->transform().position();
        const Vec3 fwd = view->transform().forward();
        if (glm::length(to) < 1e-3f) {
            stop();
            return failed("the view is at the centre of '" + target->path() + "': no direction to look in");
        }
        const float yawError = wrapDegrees(yawOf(to) - yawOf(fwd));
        const float pitchError = pitchOf(to) - pitchOf(fwd);
        const float off = std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(fwd)), -1.0f, 1.0f)) * kDegrees;
        const std::string where = "the view is " + numberText(std::round(off * 10) / 10) + " degrees off '" + target->path() + "'";
        if (off <= kAimTolerance || timedOut) {
            stop();
            return Progress{off <= kAimTolerance, std::nullopt, where};
        }
        st->yaw.drive(input, yawOf(fwd), yawError);
        st->pitch.drive(input, pitchOf(fwd), pitchError);
        return Progress{false, std::nullopt, where};
    };
}

[[maybe_unused]] const bool kWalkSteps = [] {
    ScenarioRunner::addFrameAction(
        "walkTo",
        [](const json& s) -> std::optional<std::string> {
            if (auto e = checkPath(s, "object", true)) return e;
            if (auto e = checkPath(s, "player", false)) return e;
            double within = 0.5;
            if (auto e = optNumber(s, "within", within, 0, kMaxDistance)) return e;
            return std::nullopt;
        },
        walkTo);
    ScenarioRunner::addFrameAction(
        "lookAt",
        [](const json& s) -> std::optional<std::string> {
            if (auto e = checkPath(s, "object", true)) return e;
            return checkPath(s, "player", false);
        },
        lookAt);
    return true;
}();

}  // namespace

}  // namespace hh::app
