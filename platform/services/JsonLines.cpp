/*
 * Opens its file at the first record, so a run that records nothing creates none.
 */
#include "platform/services/JsonLines_local.h"

#include "platform/core/Log.h"

namespace hh {

JsonLinesFile::JsonLinesFile(std::filesystem::path file, std::string channel)
    : file_(std::move(file)), channel_(std::move(channel)) {}

void JsonLinesFile::append(const nlohmann::ordered_json& record) {
    if (file_.empty() || failed_) return;
    if (!out_.is_open()) {
        std::error_code ec;
        // An error here is not checked, because the open below then fails and is reported there.
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
        out_.open(file_, std::ios::app | std::ios::binary);
    }
    if (out_) out_ << record.dump() << '\n' << std::flush;
    // Catches a failed open as well as a failed write or flush.
    if (!out_) {
        failed_ = true;
        logError(channel_, "cannot write {}; later records are dropped", file_.string());
    }
}

}  // namespace hh
