#pragma once
// Shared by the fuzz targets: quiet logging, and a scratch file per process for loaders
// that read from a path.

#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace hh::fuzz {

inline void quiet() {
    static const bool once = [] {
        setConsoleLogLevel(LogLevel::Error);  // fuzz/run also closes stdout and stderr
        return true;
    }();
    (void)once;
}

inline std::filesystem::path scratchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("hh-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("hh-fuzz-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}

inline std::filesystem::path writeScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
    auto file = scratchDir() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return file;
}

}  // namespace hh::fuzz
