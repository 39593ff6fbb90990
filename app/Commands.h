#pragma once
// The commands of the hushhouse executable.

#include "app/Host.h"

#include <string>
#include <vector>

namespace hh::app {

int runDemo(const HostOptions& options, bool verbose, const std::string& road = "catch");  // headless scripted playthrough
int runSim(const HostOptions& options, const std::string& scene, const std::string& script);
int runCheck(const HostOptions& options, const std::vector<std::string>& scenes);  // the build list when scenes is empty
int runSounds(const HostOptions& options, const std::string& dir);  // each sound as a WAV, with its levels
int runGame(const HostOptions& options, const std::string& screenshot, int frames);  // the window, or the demo

}  // namespace hh::app
