#pragma once
// Appends JSON lines to a file in the data directory, one flushed line per record, so
// that a record survives a crash right after it. A file that cannot be written is
// logged once; its records are then dropped (analytics never stop the game).

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace hh {

class JsonLinesFile {
public:
    JsonLinesFile(std::filesystem::path file, std::string channel);
    void append(const nlohmann::ordered_json& record);
    const std::filesystem::path& path() const { return file_; }

private:
    std::filesystem::path file_;
    std::string channel_;
    std::ofstream out_;
    bool failed_ = false;
};

}  // namespace hh
