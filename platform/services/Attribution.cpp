/*
 * Turns each ad revenue report into one JSON line through a JsonLinesFile. The world's client is
 * made on first request, with an empty path if none was provided, so callers can report without
 * checking for one.
 */
#include "platform/services/Attribution.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/JsonLines_local.h"

namespace hh {

// Any kind but Sandbox is written as "other".
const char* mediationKindName(MediationKind k) { return k == MediationKind::Sandbox ? "sandbox" : "other"; }

Attribution& Attribution::of(World& w) {
    if (auto* a = w.service<Attribution>()) return *a;
    logWarn("attribution", "no data directory was set up: reports are not written");
    return w.provide<Attribution>(std::make_unique<JsonLinesAttribution>(std::filesystem::path()));
}

JsonLinesAttribution::JsonLinesAttribution(std::filesystem::path file)
    : file_(std::make_unique<JsonLinesFile>(std::move(file), "attribution")) {}

JsonLinesAttribution::~JsonLinesAttribution() = default;

const std::filesystem::path& JsonLinesAttribution::path() const { return file_->path(); }

void JsonLinesAttribution::trackAdRevenue(const AdRevenueReport& r) {
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    // Keys keep the order given; if one comes twice, the later value replaces the earlier in its
    // place.
    for (auto& [k, v] : r.extra) extra[k] = v;
    // A list of pairs that each start with a string becomes a JSON object, and ordered_json keeps
    // the fields in this order.
    nlohmann::ordered_json line = {{"report", "ad_revenue"},
                                   {"network", r.network},
                                   {"mediation", mediationKindName(r.mediation)},
                                   {"revenue", r.revenue},
                                   {"currency", r.currency},
                                   {"extra", extra}};
    logDebug("attribution", "ad revenue {}", line.dump());
    file_->append(line);
}

}  // namespace hh
