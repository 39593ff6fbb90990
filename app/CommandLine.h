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
    enum class Command { Game, Demo, Sim, Check, Sounds };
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
};

// Parses argv. Nothing when the program is to end at once, with its exit status in
// status: 0 after --help, non-zero for a bad option, whose message names it.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, int& status, std::ostream& out,
                                            std::ostream& err);

}  // namespace hh::app
