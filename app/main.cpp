// hushhouse: the game in a window, the headless demo, the scenario runner and the
// scene checker. See README.md for the commands.

#include "app/Commands.h"
#include "platform/core/Log.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    using namespace hh::app;
    CLI::App cli{"Hush House: a first-person household stealth game"};
    HostOptions options;
    std::string dataDir, assets, screenshot;
    int frames = 60;
    bool quiet = false;
    cli.add_option("--seed", options.seed, "seed of the random generator")->capture_default_str();
    cli.add_option("--dt", options.dt, "fixed real step of the headless hosts, seconds")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    cli.add_option("--data-dir", dataDir, "data directory (default $XDG_DATA_HOME/hushhouse)");
    cli.add_option("--scene", options.scene, "scene to start the game or the demo in");
    cli.add_option("--assets", assets, "assets directory (default: the project's assets/)");
    cli.add_option("--trace", options.trace, "write the run's trace as JSON lines to this file");
    cli.add_flag("--fresh", options.fresh, "start from an empty store (needs --data-dir)");
    cli.add_flag("--offline", options.offline, "no network: advertisements and remote settings fail");
    cli.add_flag("--quiet", quiet, "print warnings and errors of the engine log only");
    cli.add_option("--screenshot", screenshot, "write a PNG of the window after --frames frames and exit");
    cli.add_option("--frames", frames, "frames before the screenshot")->check(CLI::PositiveNumber)->capture_default_str();

    cli.fallthrough();  // the common options may also follow the command
    auto* demo = cli.add_subcommand("demo", "headless scripted playthrough; prints its timeline");
    bool verbose = false;
    demo->add_flag("--verbose", verbose, "also print the advertisement plumbing and every other engine line");
    std::string simScene, simScript;
    auto* sim = cli.add_subcommand("sim", "run a scenario script against a scene");
    sim->add_option("scene", simScene, "scene name (default: the script's \"scene\")");
    sim->add_option("--script", simScript, "scenario script (JSON)")->required()->check(CLI::ExistingFile);
    std::vector<std::string> checkScenes;
    auto* check = cli.add_subcommand("check", "load every scene of the build list (or the named ones) and report every error");
    check->add_option("scenes", checkScenes, "scenes to check instead of the build list");
    cli.require_subcommand(0, 1);

    CLI11_PARSE(cli, argc, argv);
    if (!dataDir.empty()) options.dataDir = dataDir;
    if (!assets.empty()) options.assetsRoot = assets;
    if (quiet) hh::setConsoleLogLevel(hh::LogLevel::Warn);

    if (*demo) return runDemo(options, verbose);
    if (*sim) return runSim(options, simScene, simScript);
    if (*check) return runCheck(options, checkScenes);
    return runGame(options, screenshot, frames);
}
