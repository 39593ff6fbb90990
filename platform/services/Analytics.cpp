/*
 * Turns each event into one JSON object and hands it to a JsonLinesFile, which does the writing.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/JsonLines_local.h"

namespace hh {

Analytics& Analytics::of(World& w) {
    if (auto* a = w.service<Analytics>()) return *a;
    logWarn("analytics", "no data directory was set up: events are not written");
    // The empty path makes append return at once. Providing this client also keeps the warning
    // above from repeating.
    return w.provide<Analytics>(std::make_unique<JsonLinesAnalytics>(std::filesystem::path()));
}

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file)
    : file_(std::make_unique<JsonLinesFile>(std::move(file), "analytics")) {}

// Defined here because the header only forward-declares JsonLinesFile, which unique_ptr must see
// whole to delete.
JsonLinesAnalytics::~JsonLinesAnalytics() = default;

const std::filesystem::path& JsonLinesAnalytics::path() const { return file_->path(); }

void JsonLinesAnalytics::logEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // A repeated name keeps its first position but takes the last value.
    for (auto& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    logDebug("analytics", "event {} {}", name, params.dump());
    file_->append({{"event", std::string(name)}, {"parameters", params}});
}

}  // namespace hh
