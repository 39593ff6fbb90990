#pragma once
// The commands of the hushhouse executable.

#include "app/Host.h"
#include "app/Replay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hh::app {

int runDemo(const HostOptions& options, bool verbose, const std::string& road = "catch");  // headless scripted playthrough
int runSim(const HostOptions& options, const std::string& scene, const std::string& script,
           const std::string& record = {}, int digestEvery = 0);
int runCheck(const HostOptions& options, const std::vector<std::string>& scenes);  // the build list when scenes is empty
int runSounds(const HostOptions& options, const std::string& dir);  // each sound as a WAV, with its levels
int runGame(const HostOptions& options, const std::string& screenshot, int frames,
            const std::string& record = {}, int digestEvery = 0, bool debugAi = false);  // the window, or the demo
// In a window with a screenshot: the picture after `frames` frames of the replay.
int runReplay(const HostOptions& options, const std::string& file, const ReplayOptions& replay,
              const std::string& screenshot = {}, int frames = 0, bool debugAi = false);
// soakMinutes > 0: plays seeds from firstSeed on until that much is played, and checks the memory.
int runBot(const HostOptions& options, std::uint64_t firstSeed, std::uint64_t lastSeed, double minutes, int digestEvery,
           double soakMinutes = 0, const std::string& record = {}, bool stayHidden = false);

}  // namespace hh::app
