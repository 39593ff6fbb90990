/*
 * Writes a run as JSON lines: a header from open, one line per frame from beginFrame, and an end
 * line from finish. Pointer and advertisement events arrive through callbacks between those lines
 * and wait in pendingUi_ until the next line is written. prepareRecording must run before
 * makeWorld, and open before the scene loads. The input and store conversions here fix the format
 * that a replay has to read back.
 */
#include "app/Record.h"

#include "platform/core/Log.h"
#include "platform/services/SandboxAdNetwork.h"
#include "platform/services/UtcClock.h"
#include "platform/ui/UiSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace hh::app {

namespace {

// The set iterates in sorted order, so equal sets always give the same text.
nlohmann::json names(const std::set<std::string, std::less<>>& s) { return nlohmann::json(std::vector<std::string>(s.begin(), s.end())); }

// The leading number tells the types apart, since JSON alone would not keep int and float
// distinct: int 5 becomes [0,5], a string "a" becomes [2,"a"], and a missing value becomes null.
nlohmann::json storeValueJson(const std::optional<StoreValue>& v) {
    if (!v) return nullptr;
    if (auto* i = std::get_if<int>(&*v)) return {0, *i};
    if (auto* f = std::get_if<float>(&*v)) return {1, *f};
    return {2, std::get<std::string>(*v)};
}

}  // namespace

void prepareRecording(HostOptions& options) {
    options.wrapStore = [](std::unique_ptr<Store> inner) -> std::unique_ptr<Store> {
        return std::make_unique<TapeStore>(std::move(inner));
    };
}

void prepareTapedWorld(World& world, std::chrono::system_clock::time_point origin) {
    Input::of(world);  // the input takes the frame's values before the recorder reads them
    world.provide<UtcClock>(std::make_unique<WorldUtcClock>(world, origin));
    UiSystem::of(world);
}

// Axes at zero are dropped: x 0 and y -1 give {"axes":{"y":-1}}. Input with nothing active gives
// an empty object, which still differs from a line without "in".
nlohmann::json inputJson(const Input::FrameState& s) {
    nlohmann::json j = nlohmann::json::object();
    nlohmann::json axes = nlohmann::json::object();
    for (auto& [name, v] : s.axes)
        if (v != 0) axes[name] = v;
    if (!axes.empty()) j["axes"] = axes;
    if (!s.held.empty()) j["held"] = names(s.held);
    if (!s.down.empty()) j["down"] = names(s.down);
    if (!s.up.empty()) j["up"] = names(s.up);
    return j;
}

Input::FrameState inputFromJson(const nlohmann::json& j) {
    Input::FrameState s;
    if (j.contains("axes"))
        for (auto& [name, v] : j.at("axes").items()) s.axes[name] = v.get<float>();
    for (auto* field : {"held", "down", "up"}) {
        if (!j.contains(field)) continue;
        // The first letter picks the set, and anything but h or d falls to up, so a further field
        // name needs its own case here.
        auto& set = field[0] == 'h' ? s.held : field[0] == 'd' ? s.down : s.up;
        for (auto& b : j.at(field)) set.insert(b.get<std::string>());
    }
    return s;
}

std::unique_ptr<Recorder> Recorder::open(World& world, const HostOptions& options, const std::string& scene,
                                         const std::string& path, std::string& error) {
    std::unique_ptr<Recorder> r(new Recorder(world, path));
    r->out_.open(path, std::ios::trunc);
    if (!r->out_) {
        error = path + ": cannot write the recording (" + std::strerror(errno) + ")";
        return nullptr;
    }
    if (!dynamic_cast<TapeStore*>(world.service<Store>()))
        logWarn("record", "the store is not taped; a replay starts from an empty store");
    // The wall clock follows the world's time from now, so that a replay reads the same.
    const auto origin = std::chrono::system_clock::now();
    prepareTapedWorld(world, origin);
    Recorder* raw = r.get();
    // The callbacks hold the recorder's address, which stays the same when the unique_ptr is moved
    // into the world. The destructor clears them so that neither outlives it.
    UiSystem::of(world).pointerWatch = [raw](int kind, const Vec2& at, const Vec2& screen) {
        raw->pendingUi_.push_back({kind, at.x, at.y, screen.x, screen.y});
    };
    // The zeros fill the row to the same five numbers as a pointer event.
    if (auto* net = dynamic_cast<SandboxAdNetwork*>(world.service<AdSdk>()))
        net->userWatch = [raw](bool clicked) { raw->pendingUi_.push_back({clicked ? 5 : 4, 0, 0, 0, 0}); };
    nlohmann::json header = {{"record", "hushhouse"},
                             {"version", kRecordVersion},
                             {"seed", options.seed},
                             {"scene", scene},
                             {"fixedStep", world.time().fixedDeltaTime()},
                             {"offline", options.offline},
                             {"utcOrigin", origin.time_since_epoch().count()}};
    r->out_ << header.dump() << '\n';
    logInfo("record", "recording into {}", path);
    return r;
}

Recorder::~Recorder() {
    if (auto* ui = world_.service<UiSystem>()) ui->pointerWatch = nullptr;
    if (auto* net = dynamic_cast<SandboxAdNetwork*>(world_.service<AdSdk>())) net->userWatch = nullptr;
    // A run that was finished keeps its file even with no frames, and one broken off after its
    // first frame keeps its lines without an end line.
    if (!finished_ && frames_ == 0) {
        // The run was refused before its first frame (its scene did not load): there is
        // nothing to replay, so no file is left.
        out_.close();
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}

void Recorder::writeStore(nlohmann::json& line) {
    auto* tape = dynamic_cast<TapeStore*>(world_.service<Store>());
    if (!tape) return;
    auto seen = tape->takeFirstSeen();
    if (seen.empty()) return;
    nlohmann::json store = nlohmann::json::object();
    for (auto& [key, v] : seen) store[key] = storeValueJson(v);
    line["store"] = store;
}

void Recorder::beginFrame(World& w) {
    if (finished_) return;
    ++frames_;
    nlohmann::json line = {{"f", frames_}, {"dt", w.time().unscaledDeltaTime()}};
    Input::FrameState in = Input::of(w).frameState();
    if (frames_ == 1 || !(in == last_)) line["in"] = inputJson(in);
    last_ = std::move(in);
    // exchange leaves a fresh array behind, so each event is written on one line only.
    if (!pendingUi_.empty()) line["ui"] = std::exchange(pendingUi_, nlohmann::json::array());
    writeStore(line);
    const std::uint64_t d = stateDigest(w);
    line["d"] = digestText(d);
    out_ << line.dump() << '\n';
    // The first test also keeps a zero interval out of the remainder. With 60, frames 60, 120 and
    // so on are printed.
    if (digestEvery_ > 0 && frames_ % digestEvery_ == 0)
        std::cout << "digest: frame " << frames_ << " " << digestText(d) << "\n";
}

bool Recorder::finish(World& w) {
    // A second call writes nothing and only reports the state of the stream.
    if (finished_) return static_cast<bool>(out_);
    // From here on beginFrame returns at once, so no frame line can follow the end line.
    finished_ = true;
    nlohmann::json line = {{"end", frames_}};
    // Events that came after the last frame line have no later frame to go on, so the end line
    // takes them.
    if (!pendingUi_.empty()) line["ui"] = std::exchange(pendingUi_, nlohmann::json::array());
    writeStore(line);
    const std::string d = digestText(stateDigest(w));
    line["d"] = d;
    out_ << line.dump() << '\n';
    // Buffered output may fail only when it is flushed, so the stream is tested after this.
    out_.flush();
    std::cout << "digest: " << d << " after " << frames_ << " frames\n";
    if (!out_) {
        std::cerr << "hushhouse: " << path_ << ": the recording could not be written completely\n";
        return false;
    }
    logInfo("record", "recorded {} frames into {}", frames_, path_);
    return true;
}

}  // namespace hh::app
