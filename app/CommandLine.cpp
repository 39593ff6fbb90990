/*
 * Turns the process arguments into a CommandLine value, or into an exit status when there is
 * nothing to run. Options are declared on a CLI11 parser bound to fields of the result or to local
 * strings. Validators check single values during the parse; afterwards the local strings are
 * converted and the chosen subcommand becomes the command. Rules that span several options are
 * tested last, because they need the command and the converted seed range.
 */
#include "app/CommandLine.h"

#include "app/ScenarioRunner.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace hh::app {

namespace {

// A seed is a plain decimal number that fits in 64 bits: no sign, no wrap-around.
CLI::Validator seedValidator() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            // An unsigned from_chars takes no sign and no leading space, and reports a value
            // beyond 64 bits through ec. Comparing end with the end of the text rejects trailing
            // characters, so "12x" fails although 12 was read.
            std::uint64_t v = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (s.empty() || ec != std::errc() || end != s.data() + s.size())
                return "expected a whole number from 0 to 18446744073709551615, found '" + s + "'";
            return {};
        },
        "0..2^64-1");
}

// Accepts a number within kMinStep and kMaxStep, both included. A non-empty return is CLI11's sign
// of failure and becomes the error message; an empty one accepts the text.
CLI::Validator stepValidator() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            char* end = nullptr;
            double v = std::strtod(s.c_str(), &end);
            // The range test is written as a negation so that "nan", which strtod accepts, is
            // refused: both comparisons are false for it. The check on *end refuses trailing text
            // such as "0.02s".
            if (s.empty() || *end != '\0' || !(v >= kMinStep && v <= kMaxStep))
                return "expected seconds from " + CLI::detail::to_string(kMinStep) + " to " +
                       CLI::detail::to_string(kMaxStep) + ", found '" + s + "'";
            return {};
        },
        "SECONDS");
}

// The trace or recording must be writable before the run begins, not found out at its
// end. The probe leaves no file behind: a refused run writes nothing.
CLI::Validator outputValidator(const char* what) {
    return CLI::Validator(
        [what](std::string& s) -> std::string {
            if (s.empty()) return "expected a file name";
            std::error_code ec;
            // Must be asked before the probe, which creates a missing file; afterwards a new file
            // could not be told from one the user already had.
            const bool existed = std::filesystem::exists(s, ec);
            {
                // Append mode leaves the contents of an existing file untouched. The inner block
                // closes the stream before the file is removed.
                std::ofstream probe(s, std::ios::app);
                if (!probe) return s + ": cannot write the " + what + " (" + std::strerror(errno) + ")";
            }
            if (!existed) std::filesystem::remove(s, ec);
            return {};
        },
        "FILE");
}

}  // namespace

// Reads "A..B" or a single number, which gives a range of one seed. The outputs are assigned on
// success alone, so a refused text leaves the caller's values as they were.
bool parseSeedRange(const std::string& text, std::uint64_t& first, std::uint64_t& last) {
    auto number = [](std::string_view s, std::uint64_t& v) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return !s.empty() && ec == std::errc() && end == s.data() + s.size();
    };
    const auto dots = text.find("..");
    // Without dots the length is npos and a covers the whole text. For "3..7" dots is 1, so a is
    // "3" and b starts at index 3, "7". For "3.." b is empty, which number() refuses.
    std::string_view a = std::string_view(text).substr(0, dots);
    std::string_view b = dots == std::string::npos ? a : std::string_view(text).substr(dots + 2);
    std::uint64_t lo = 0, hi = 0;
    // lo > hi is tested first, so the unsigned subtraction cannot wrap. The range includes both
    // ends: 1..10000 differs by 9999 and passes as 10000 seeds, while 0..10000 is refused.
    if (!number(a, lo) || !number(b, hi) || lo > hi || hi - lo >= 10000) return false;
    first = lo;
    last = hi;
    return true;
}

// An empty result means the caller should end with status, which is not always a failure: a
// request for help also arrives here as a ParseError and gives 0. With a result, status is 0.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, int& status, std::ostream& out,
                                            std::ostream& err) {
    CommandLine c;
    CLI::App cli{"Hush House: a first-person household stealth game"};
    // The seed is held as text so that its validator judges exactly what was typed; it starts as
    // the default's digits, so the conversion after the parse also works when --seed is absent.
    std::string dataDir, assets, seed = std::to_string(c.options.seed);
    double dt = c.options.dt;
    cli.add_option("--seed", seed, "seed of the random generator")->check(seedValidator())->capture_default_str();
    cli.add_option("--dt", dt, "fixed real step of the headless hosts, seconds")
        ->check(stepValidator())
        ->capture_default_str();
    cli.add_option("--data-dir", dataDir, "data directory (default $XDG_DATA_HOME/hushhouse)");
    cli.add_option("--scene", c.options.scene, "scene to start the game or the demo in");
    cli.add_option("--assets", assets, "assets directory (default: the project's assets/)");
    cli.add_option("--trace", c.options.trace, "write the run's trace as JSON lines to this file")->check(outputValidator("trace"));
    cli.add_flag("--fresh", c.options.fresh, "start from an empty store (needs --data-dir)");
    cli.add_flag("--offline", c.options.offline, "no network: advertisements and remote settings fail");
    cli.add_flag("--quiet", c.quiet, "print warnings and errors of the engine log only");
    cli.add_option("--screenshot", c.screenshot, "write a PNG of the window after --frames frames and exit");
    cli.add_option("--frames", c.frames, "frames before the screenshot")
        ->check(CLI::Range(1, kMaxScreenshotFrames))
        ->capture_default_str();

    cli.add_option("--record", c.record, "record the run (seed, settings, every frame's input) into this file")
        ->check(outputValidator("recording"));
    cli.add_flag("--debug-ai", c.debugAi, "draw the AI overlay from the start (F3 in the window toggles it)");
    cli.add_option("--digest-every", c.digestEvery, "print the state digest every N frames")->check(CLI::Range(1, 1'000'000));

    // Has to come before the subcommands are added, since a subcommand copies this setting from
    // its parent when it is created.
    cli.fallthrough();  // the common options may also follow the command
    auto* demo = cli.add_subcommand("demo", "headless scripted playthrough; prints its timeline");
    demo->add_option("road", c.road, "the road to play: catch or quest")
        ->check(CLI::IsMember({"catch", "quest"}))
        ->capture_default_str();
    demo->add_flag("--verbose", c.verbose, "also print the advertisement plumbing and every other engine line");
    auto* sim = cli.add_subcommand("sim", "run a scenario script against a scene");
    sim->add_option("scene", c.simScene, "scene name (default: the script's \"scene\")");
    sim->add_option("--script", c.simScript, "scenario script (JSON)")->required()->check(CLI::ExistingFile);
    auto* check = cli.add_subcommand("check", "load every scene of the build list (or the named ones) and report every error");
    check->add_option("scenes", c.checkScenes, "scenes to check instead of the build list");
    auto* replay = cli.add_subcommand("replay", "play a recording back and compare its state digests");
    replay->add_option("file", c.replayFile, "the recording")->required()->check(CLI::ExistingFile);
    replay->add_flag("--window", c.replayWindow, "in a window");
    replay->add_flag("--modes", c.replayModes, "print each character's mode as it changes, with the frame (to find a screenshot's --frames)");
    // The range starts at 1, which leaves 0 to mean that the option was not given; the test after
    // the parse relies on that.
    replay->add_option("--window-from", c.replayWindowFrom, "with --window: play the frames before this one headless, then open the window")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{kMaxScreenshotFrames}));
    // The default must itself be a valid range, because the validator sees typed values and the
    // later conversion ignores the result of parseSeedRange.
    std::string seeds = "1..1";
    auto* bot = cli.add_subcommand("bot", "play the house headless through the player's inputs, seed by seed; print the figures");
    bot->add_option("--seeds", seeds, "seeds to play, A..B or one number")
        ->check(CLI::Validator(
            [](std::string& v) -> std::string {
                std::uint64_t a = 0, b = 0;
                if (!parseSeedRange(v, a, b))
                    return "expected A..B or one number, with A <= B and at most 10000 seeds, found '" + v + "'";
                return {};
            },
            "A..B"))
        ->capture_default_str();
    bot->add_option("--minutes", c.botMinutes, "game minutes per seed before the bot gives up")
        ->check(CLI::Range(0.1, 600.0))
        ->capture_default_str();
    bot->add_option("--soak", c.soakMinutes, "play seed after seed for this many minutes; fails when the resident memory grows 5 % or more after the first minute")
        ->check(CLI::Range(1.0, 600.0));
    bot->add_flag("--stay-hidden", c.botStayHidden, "stay in a hiding place she saw the bot get into, until she pulls it out (to stage her wait there)");
    auto* sounds = cli.add_subcommand("sounds", "render every sound definition to a WAV file and print its peak and RMS");
    sounds->add_option("dir", c.soundsDir, "folder for the WAV files")->required();
    // At most one subcommand can be chosen, so the tests below cannot overwrite one another; with
    // none, c.command keeps its initial value.
    cli.require_subcommand(0, 1);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        status = cli.exit(e, out, err);
        return std::nullopt;
    }
    // The result needs no test: the text is either the default's digits or has passed the
    // validator.
    std::from_chars(seed.data(), seed.data() + seed.size(), c.options.seed);
    c.options.dt = static_cast<float>(dt);
    if (!dataDir.empty()) c.options.dataDir = dataDir;
    if (!assets.empty()) c.options.assetsRoot = assets;
    if (*demo) c.command = CommandLine::Command::Demo;
    if (*sim) c.command = CommandLine::Command::Sim;
    if (*check) c.command = CommandLine::Command::Check;
    if (*replay) c.command = CommandLine::Command::Replay;
    if (*bot) {
        c.command = CommandLine::Command::Bot;
        parseSeedRange(seeds, c.botFirst, c.botLast);
    }
    // A soak does not count as one seed even when the range holds one, because runBot then ignores
    // the last seed and goes on until the minutes are played. "5" and "5..5" both count as one.
    const bool oneBotSeed = c.command == CommandLine::Command::Bot && c.botFirst == c.botLast && c.soakMinutes == 0;
    if (!c.record.empty() && c.command != CommandLine::Command::Game && c.command != CommandLine::Command::Sim && !oneBotSeed) {
        err << "--record: records the game, a sim run or the bot on one seed only\n";
        status = static_cast<int>(CLI::ExitCodes::ValidationError);
        return std::nullopt;
    }
    // The window must be open by the frame to be captured: with --screenshot and --frames 200, a
    // start at 200 passes and 201 is refused. Without a screenshot, --frames plays no part.
    if (c.replayWindowFrom > 0 && (!c.replayWindow || (!c.screenshot.empty() && c.replayWindowFrom > c.frames))) {
        err << "--window-from: needs --window, and with --screenshot a frame no later than --frames\n";
        status = static_cast<int>(CLI::ExitCodes::ValidationError);
        return std::nullopt;
    }
    if (*sounds) c.command = CommandLine::Command::Sounds;
    status = 0;
    return c;
}

}  // namespace hh::app
