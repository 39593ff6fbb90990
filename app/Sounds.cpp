/*
 * Turns the sound definitions into files to listen to and a table to compare. The output folder is
 * made and the names are collected first, then each sound is loaded, written and measured in turn.
 * A definition that does not load is counted and passed over, while a folder or file error ends
 * the command at once.
 */
#include "app/Commands.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/Wav.h"
#include "platform/core/Assets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <vector>

namespace hh::app {
namespace {

// Level against 16-bit full scale: 16384 gives 20 * log10(0.5), about -6.0. Silence gets -200,
// since the logarithm of 0 has no finite value.
double dbfs(double level) { return level > 0 ? 20 * std::log10(level / 32768.0) : -200.0; }

}  // namespace

// Renders every definition under sounds/ to DIR/<name>.wav and prints its length, peak
// and RMS, so levels can be judged side by side. Fails when one does not render.
int runSounds(const HostOptions& options, const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::cerr << "sounds: cannot make '" << dir << "': " << ec.message() << "\n";
        return 2;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(options.assetsRoot / "sounds", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // An iterator that failed to open equals the end, so the loop ran zero times and the error
    // shows only here.
    if (ec) {
        std::cerr << "sounds: cannot list '" << (options.assetsRoot / "sounds").string() << "': " << ec.message() << "\n";
        return 2;
    }
    // Directory order is unspecified; sorting keeps the tables of two runs comparable.
    std::sort(names.begin(), names.end());
    Assets assets(options.assetsRoot);
    int failed = 0;
    for (const std::string& name : names) {
        std::string error;
        auto clip = assets.load<AudioClip>(name, error);
        if (!clip) {
            std::cout << error << "\n";
            ++failed;
            continue;
        }
        const fs::path file = fs::path(dir) / (name + ".wav");
        std::ofstream out(file, std::ios::binary);
        out << encodeWav(*clip);
        if (!out) {
            std::cerr << "sounds: cannot write '" << file.string() << "'\n";
            return 2;
        }
        double sum = 0;
        const std::vector<std::int16_t>& samples = clip->samples();
        // Summed as double because two full-scale samples squared (2 * 32768 * 32768) already
        // exceed a 32-bit int.
        for (auto s : samples) sum += static_cast<double>(s) * s;
        const double rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
        std::cout << std::left << std::setw(18) << name << std::right << std::fixed << std::setprecision(2)
                  << std::setw(7) << clip->length() << " s  peak " << std::setprecision(1) << std::setw(6)
                  << dbfs(clip->peak()) << " dBFS  rms " << std::setw(6) << dbfs(rms) << " dBFS\n";
    }
    // 1 means some definition did not load; 2, returned above, means a folder or file failed.
    return failed == 0 ? 0 : 1;
}

}  // namespace hh::app
