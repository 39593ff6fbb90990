/*
 * Reads a recording, a file of one JSON object per line, and plays it back into a world to find
 * the first frame where the run departs from the recorded one. Recording::read turns the lines
 * into frames, store values and end data, and refuses lines that break their order. replay builds
 * a world on these values; replayInWorld loads the scene and hands out each frame's presses and
 * step, while a Replayer inside the world sets the frame's input and compares digests. Both walk
 * the same frame list with counters of their own, so each step handed out must lead to one
 * beginFrame.
 */
#include "app/Replay.h"

#include "app/Record.h"
#include "app/StateDigest.h"
#include "platform/core/DebugState.h"
#include "platform/core/Log.h"
#include "platform/services/SandboxAdNetwork.h"
#include "platform/services/UtcClock.h"
#include "platform/ui/UiSystem.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace hh::app {

namespace {

// Decodes a [type, value] pair, so [1, 0.5] gives the float 0.5; null stands for a key without a
// value. A wrong type number or a missing element throws, which read turns into an error naming
// the line.
std::optional<StoreValue> storeValue(const nlohmann::json& j) {
    if (j.is_null()) return std::nullopt;
    switch (j.at(0).get<int>()) {
        case 0: return StoreValue(j.at(1).get<int>());
        case 1: return StoreValue(j.at(1).get<float>());
        case 2: return StoreValue(j.at(1).get<std::string>());
        default: throw std::invalid_argument("a stored value's type is 0 (int), 1 (float) or 2 (text)");
    }
}

// A press is [kind, x, y, w, h]: a point, then the size of the screen it refers to. A line without
// "ui" gives an empty list, and an array that is too short throws through at().
std::vector<Recording::UiEvent> uiEvents(const nlohmann::json& line) {
    std::vector<Recording::UiEvent> out;
    if (!line.contains("ui")) return out;
    for (auto& e : line.at("ui")) {
        Recording::UiEvent u{e.at(0).get<int>(), e.at(1).get<float>(), e.at(2).get<float>(), e.at(3).get<float>(),
                             e.at(4).get<float>()};
        if (u.kind < 0 || u.kind > 5) throw std::invalid_argument("a press's kind is 0 to 5");
        out.push_back(u);
    }
    return out;
}

void applyUi(World& world, const std::vector<Recording::UiEvent>& events) {
    if (events.empty()) return;
    UiSystem& ui = UiSystem::of(world);
    // Null when the world's ad service is absent or of another class; kinds 4 and 5 then do
    // nothing.
    auto* net = dynamic_cast<SandboxAdNetwork*>(world.service<AdSdk>());
    for (auto& e : events) {
        const Vec2 at{e.x, e.y}, screen{e.w, e.h};
        switch (e.kind) {
            case 4: if (net) net->closeFullscreen(); break;
            case 5: if (net) net->clickFullscreen(); break;
            case 0: ui.pointerDown(at, screen); break;
            case 1: ui.pointerMove(at, screen); break;
            case 2: ui.pointerUp(at, screen); break;
            // uiEvents lets only 0 to 5 through, so for a recording read from a file this is kind
            // 3.
            default: ui.click(at, screen); break;
        }
    }
}

// Puts each recorded frame's input in place once the input has begun the frame, and
// compares the frame's digest with the recorded one.
class Replayer : public Service {
public:
    // The recording and the result are held by reference and must outlive each beginFrame call.
    Replayer(const Recording& r, ReplayResult& result, int digestEvery, bool modes)
        : r_(r), result_(result), digestEvery_(digestEvery), modes_(modes) {}

    void beginFrame(World& w) override {
        // Steps beyond the recorded frames change neither the input nor the result.
        if (next_ >= r_.frames.size()) return;
        const Recording::Frame& f = r_.frames[next_++];
        Input::of(w).setFrameState(f.input);
        // next_ has already moved on, so this is the frame's number counted from 1, like "f" in
        // the file.
        result_.frames = static_cast<std::int64_t>(next_);
        // The digest is taken while the frame is only beginning. What the rest of frame N changes
        // therefore shows first in the digest of frame N + 1, or in the final one after the last
        // frame.
        const std::string d = digestText(stateDigest(w));
        if (digestEvery_ > 0 && result_.frames % digestEvery_ == 0)
            std::cout << "digest: frame " << result_.frames << " " << d << "\n";
        // Only the first difference is kept. 0 can mean "none" because frames count from 1.
        if (result_.divergedAt == 0 && d != f.digest) {
            result_.divergedAt = result_.frames;
            result_.recordedDigest = f.digest;
            result_.replayedDigest = d;
        }
        // A character not met before starts with an empty entry, so its first mode is printed as a
        // change too.
        if (modes_)
            for (auto& c : characterDebugStates(w, false))
                if (auto& last = modeOf_[c.name]; last != c.mode) {
                    last = c.mode;
                    std::cout << "mode: frame " << result_.frames << " " << c.name << " " << c.mode << "\n";
                }
    }

private:
    const Recording& r_;
    ReplayResult& result_;
    std::size_t next_ = 0;
    int digestEvery_;
    bool modes_;
    std::map<std::string, std::string> modeOf_;  // by character, as last printed
};

}  // namespace

std::optional<Recording> Recording::read(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path + ": cannot read the recording (" + ec.message() + ")";
        return std::nullopt;
    }
    if (size > kMaxRecordingBytes) {
        // The shift by 20 turns bytes into MiB: 1u << 30 bytes are shown as 1024 MiB.
        error = path + ": the recording is larger than " + std::to_string(kMaxRecordingBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the recording";
        return std::nullopt;
    }
    Recording r;
    std::string text;
    std::size_t lineNo = 0;
    bool ended = false;
    // lineNo is captured by reference, so the message names the line being read at the time of the
    // call.
    auto fail = [&](const std::string& where, const std::string& what) {
        error = path + ": line " + std::to_string(lineNo) + ": " + where + (where.empty() ? "" : ": ") + what;
        return std::nullopt;
    };
    while (std::getline(in, text)) {
        // Blank lines are counted before they are skipped, so that error messages give the true
        // line of the file.
        ++lineNo;
        if (text.empty()) continue;
        nlohmann::json line;
        try {
            line = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            return fail("", std::string("not JSON: ") + e.what());
        }
        if (!line.is_object()) return fail("", "expected an object");
        if (ended) return fail("", "a line after the end line");
        try {
            // The header must be the very first line. Its seed and the fields after it have no
            // defaults: at() throws when one is absent.
            if (lineNo == 1) {
                if (line.value("record", "") != "hushhouse") return fail("/record", "not a hushhouse recording");
                if (line.value("version", 0) != kRecordVersion)
                    return fail("/version", "expected version " + std::to_string(kRecordVersion));
                r.seed = line.at("seed").get<std::uint64_t>();
                r.scene = line.at("scene").get<std::string>();
                r.fixedStep = line.at("fixedStep").get<float>();
                r.offline = line.at("offline").get<bool>();
                r.utcOrigin = line.at("utcOrigin").get<std::int64_t>();
                // The negated range also refuses a NaN, for which both comparisons are false.
                if (!(r.fixedStep >= 1e-4f && r.fixedStep <= 1.0f)) return fail("/fixedStep", "expected 0.0001 to 1 s");
                continue;
            }
            // try_emplace keeps the first entry of a key, so a later line cannot replace the value
            // from before the run. Calling storeValue here checks the pair while its line number
            // is known; recordedStore can then decode it without a failure.
            if (line.contains("store"))
                for (auto& [key, v] : line.at("store").items()) r.store.try_emplace(key, storeValue(v) ? std::optional(v) : std::nullopt);
            if (line.contains("end")) {
                if (line.at("end").get<std::int64_t>() != static_cast<std::int64_t>(r.frames.size()))
                    return fail("/end", "counts " + line.at("end").dump() + " frames, the file holds " +
                                            std::to_string(r.frames.size()));
                r.endUi = uiEvents(line);
                r.endDigest = line.at("d").get<std::string>();
                ended = true;
                continue;
            }
            Frame f;
            // Frames run from 1 without gaps: with 2 frames read, the next line must say 3.
            if (line.at("f").get<std::int64_t>() != static_cast<std::int64_t>(r.frames.size()) + 1)
                return fail("/f", "expected frame " + std::to_string(r.frames.size() + 1));
            f.dt = line.at("dt").get<float>();
            if (!(f.dt >= 0 && f.dt <= 1)) return fail("/dt", "expected 0 to 1 s");
            // Without "in" a frame repeats the whole input of the frame before it. If frame 4 has
            // "in" and frames 5 and 6 have none, all three hold the same input; a first frame
            // without it gets the default state.
            f.input = line.contains("in") ? inputFromJson(line.at("in"))
                                          : r.frames.empty() ? Input::FrameState{} : r.frames.back().input;
            f.ui = uiEvents(line);
            f.digest = line.at("d").get<std::string>();
            r.frames.push_back(std::move(f));
        } catch (const std::exception& e) {
            return fail("", e.what());
        }
    }
    // Lines are tested, not frames: a recording with a header and no frames is accepted.
    if (lineNo == 0) {
        error = path + ": the recording is empty";
        return std::nullopt;
    }
    return r;
}

std::unique_ptr<Store> recordedStore(const Recording& r) {
    auto mem = std::make_unique<MemoryStore>();
    for (auto& [key, v] : r.store) {
        // The key had no value before the run, so it stays absent here as well.
        if (!v) continue;
        auto value = storeValue(*v);
        // The recorded type picks the setter, so a 1 stored as type 1 goes back as a float and not
        // as an int.
        if (auto* i = std::get_if<int>(&*value)) mem->setInt(key, *i);
        else if (auto* f = std::get_if<float>(&*value)) mem->setFloat(key, *f);
        else mem->setString(key, std::get<std::string>(*value));
    }
    return std::make_unique<TapeStore>(std::move(mem));
}

std::optional<ReplayResult> replayInWorld(World& world, const Recording& r, const SceneLoad& load, std::string& error,
                                          const ReplayOptions& options) {
    world.time().setFixedDeltaTime(r.fixedStep);
    prepareTapedWorld(world, UtcTime(UtcTime::duration(r.utcOrigin)));
    ReplayResult result;
    // Provided before the scene loads and before the first step, so that no recorded frame begins
    // without it.
    world.provide(std::make_unique<Replayer>(r, result, options.digestEvery, options.modes));
    if (!load(world, r.scene, error)) return std::nullopt;
    std::size_t next = 0;
    // Applies the next frame's presses and answers its step. The caller has to step the world once
    // before asking again, or the presses of two frames would fall into one.
    auto nextStep = [&]() -> std::optional<float> {
        if (next >= r.frames.size()) return std::nullopt;
        applyUi(world, r.frames[next].ui);
        return r.frames[next++].dt;
    };
    if (options.window) {
        // With windowFrom 5 this plays frames 1 to 4 and stops at next = 4, as 4 + 1 is not below
        // 5. The break covers a windowFrom beyond the last frame.
        while (static_cast<std::int64_t>(next) + 1 < options.windowFrom)
            if (auto dt = nextStep()) world.step(*dt);
            else break;
        if (!replayWindow || !replayWindow(world, nextStep)) {
            error = "no window can be opened for the replay";
            return std::nullopt;
        }
    } else {
        while (auto dt = nextStep()) world.step(*dt);
    }
    // These presses can change the state, so they must come before the final digest.
    applyUi(world, r.endUi);
    result.digest = digestText(stateDigest(world));
    // A divergence found at a frame takes precedence over one at the end. After 100 frames a
    // difference here is stored as 101, which tells it apart from one at frame 100.
    if (result.divergedAt == 0 && !r.endDigest.empty() && result.digest != r.endDigest) {
        result.divergedAt = result.frames + 1;
        result.recordedDigest = r.endDigest;
        result.replayedDigest = result.digest;
    }
    return result;
}

std::optional<ReplayResult> replay(const Recording& r, HostOptions host, std::string& error, const ReplayOptions& options) {
    host.seed = r.seed;
    host.offline = r.offline;
    host.fresh = false;
    // The store passed in is dropped and the recorded one takes its place.
    host.wrapStore = [&r](std::unique_ptr<Store>) { return recordedStore(r); };
    auto world = makeWorld(host);
    if (!world) {
        error = "the world cannot be set up";
        return std::nullopt;
    }
    auto load = [](World& w, const std::string& scene, std::string& why) {
        std::vector<std::string> errors;
        if (w.scenes().loadNow(scene, LoadMode::Single, &errors)) return true;
        why = "the scene " + scene + " does not load";
        for (auto& e : errors) why += "\n" + e;
        return false;
    };
    return replayInWorld(*world, r, load, error, options);
}

}  // namespace hh::app
