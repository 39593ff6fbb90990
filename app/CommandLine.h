#pragma once
// The hushhouse command line: commands and options, each value checked before any
// world is made.

#include "app/Host.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace hh::app {

inline constexpr int kMaxScreenshotFrames = 100'000;

struct CommandLine {
    enum class Command { Game, Demo, Sim, Check, Replay, Bot, Sounds };
    Command command = Command::Game;
    HostOptions options;
    std::string simScene, simScript;       // sim: the scene (default: the script's) and the script
    std::vector<std::string> checkScenes;  // check: the scenes instead of the build list
    std::string soundsDir;                 // sounds: where the WAV files go
    std::string screenshot;
    int frames = 60;
    bool quiet = false;
    bool verbose = false;                  // demo: also the advertisement plumbing and every engine line
    std::string road = "catch";            // demo: plays assets/demo/ROAD_road.json
    bool debugAi = false;                  // the game: the AI overlay from the start
    std::string record;                    // the game or sim: record the run into this file
    int digestEvery = 0;                   // record, replay, bot: print the state digest every N frames
    std::string replayFile;                // replay: the recording
    bool replayWindow = false;             // replay: in a window
    bool botStayHidden = false;            // bot: stays in a hiding place she saw it get into
    bool replayModes = false;              // replay: print each character's mode as it changes, with the frame
    std::int64_t replayWindowFrom = 0;     // replay --window: frames before this one are played headless
    std::uint64_t botFirst = 1, botLast = 1;  // bot: the seeds to play
    double botMinutes = 20;                // bot: game minutes per seed before it gives up
    double soakMinutes = 0;                // bot: play seed after seed this long and check the memory
};

// "A..B" or "A": the seeds A to B, at most 10000 of them. False when it is neither.
bool parseSeedRange(const std::string& text, std::uint64_t& first, std::uint64_t& last);

// Parses argv. Nothing when the program is to end at once, with its exit status in
// status: 0 after --help, non-zero for a bad option, whose message names it.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, int& status, std::ostream& out,
                                            std::ostream& err);

}  // namespace hh::app
