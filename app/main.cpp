// hushhouse: the game in a window, the headless demo, the scenario runner and the
// scene checker. See README.md for the commands.

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "platform/core/Log.h"

#include <iostream>

// Parsing yields either a command to run or nothing, in which case status already holds the exit
// code. Otherwise the chosen command's return value becomes the exit code.
int main(int argc, char** argv) {
    using namespace hh::app;
    int status = 0;
    auto c = parseCommandLine(argc, argv, status, std::cout, std::cerr);
    if (!c) return status;
    // Set before the command starts, so that its setup is quiet too.
    if (c->quiet) hh::setConsoleLogLevel(hh::LogLevel::Warn);

    // Game alone breaks out and reaches runGame below. A new command needs its own returning case,
    // or it would start the game as well.
    switch (c->command) {
        case CommandLine::Command::Demo: return runDemo(c->options, c->verbose, c->road);
        case CommandLine::Command::Sim: return runSim(c->options, c->simScene, c->simScript, c->record, c->digestEvery);
        case CommandLine::Command::Check: return runCheck(c->options, c->checkScenes);
        case CommandLine::Command::Replay: {
            // Values are matched by position, so their order must follow ReplayOptions.
            ReplayOptions replay{c->digestEvery, c->replayWindow, c->replayWindowFrom, c->replayModes};
            return runReplay(c->options, c->replayFile, replay, c->screenshot, c->frames, c->debugAi);
        }
        case CommandLine::Command::Bot: return runBot(c->options, c->botFirst, c->botLast, c->botMinutes, c->digestEvery, c->soakMinutes, c->record, c->botStayHidden);
        case CommandLine::Command::Sounds: return runSounds(c->options, c->soundsDir);
        case CommandLine::Command::Game: break;
    }
    return runGame(c->options, c->screenshot, c->frames, c->record, c->digestEvery, c->debugAi);
}
