#pragma once
// Recording a run: the seed, the settings that matter, the steps and every input of
// every frame, as JSON lines, so that `hushhouse replay` can play it again and end in
// the same state. The file:
//   {"record":"hushhouse","version":1,"seed":..,"scene":..,"fixedStep":..,"offline":..,"utcOrigin":..}
//   {"f":1,"dt":..,"in":{"axes":{..},"held":[..],"down":[..],"up":[..]},"ui":[[kind,x,y,w,h],..],
//    "store":{"key":[type,value] or null},"d":"digest"}     one line per frame
//   {"end":frames,"d":"digest"}
// A frame's "d" is the state digest as the frame begins (its input taken, nothing else
// run); "in" is left out while the input stays as it was, "ui" and "store" when empty.
// A "ui" kind is 0 press, 1 move, 2 release, 3 click of the interface, 4 the test
// advertisement's close button, 5 its learn-more button.

#include "app/Host.h"
#include "app/StateDigest.h"
#include "platform/core/Service.h"
#include "platform/input/Input.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

namespace hh::app {

inline constexpr int kRecordVersion = 1;

// Makes the world's store and clock what a recording needs: the store behind a
// TapeStore, the wall clock on the world's time from now. Call with the options before
// makeWorld.
void prepareRecording(HostOptions& options);

// The services a taped run sets up before its scene, in the same order for the recorder
// and the replay: the input, the wall clock on the world's time from origin, the interface.
void prepareTapedWorld(World& world, std::chrono::system_clock::time_point origin);

nlohmann::json inputJson(const Input::FrameState& s);
Input::FrameState inputFromJson(const nlohmann::json& j);  // throws nlohmann::json errors on bad input

class Recorder : public Service {
public:
    // Starts recording into path (made or replaced) for a run starting in scene. Null,
    // with a message naming the file, when it cannot be written. Provide it to the world
    // after makeWorld and before the scene loads. Destroyed before its first frame (the
    // run refused), it removes the file.
    static std::unique_ptr<Recorder> open(World& world, const HostOptions& options, const std::string& scene,
                                          const std::string& path, std::string& error);
    ~Recorder() override;

    void beginFrame(World& w) override;
    // Writes the end line and prints the final digest; false when the file could not be
    // written completely.
    bool finish(World& w);

    void setDigestEvery(int frames) { digestEvery_ = frames; }  // also print the digest every N frames

private:
    Recorder(World& w, std::string path) : world_(w), path_(std::move(path)) {}
    void writeStore(nlohmann::json& line);

    World& world_;
    std::string path_;
    std::ofstream out_;
    nlohmann::json pendingUi_ = nlohmann::json::array();
    Input::FrameState last_;
    std::int64_t frames_ = 0;
    int digestEvery_ = 0;
    bool finished_ = false;
};

}  // namespace hh::app
