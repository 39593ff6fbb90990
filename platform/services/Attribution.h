#pragma once
// The attribution SDK: ad revenue reports (the monetising network, the kind of
// mediation platform, the revenue and its currency, and extra text parameters in the
// order given). The local backend writes one JSON line per report to
// attribution.jsonl in the data directory.

#include "platform/core/Service.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hh {

class World;
class JsonLinesFile;

enum class MediationKind { Sandbox, Other };
const char* mediationKindName(MediationKind k);  // "sandbox", "other"

struct AdRevenueReport {
    std::string network;  // the network that served the impression
    MediationKind mediation = MediationKind::Sandbox;
    double revenue = 0;
    std::string currency = "USD";
    std::vector<std::pair<std::string, std::string>> extra;
};

class Attribution : public Service {
public:
    virtual void trackAdRevenue(const AdRevenueReport& report) = 0;

    // The world's SDK; one that writes nothing (logged once) when none was set up.
    static Attribution& of(World& w);
};

class JsonLinesAttribution final : public Attribution {
public:
    explicit JsonLinesAttribution(std::filesystem::path file);  // empty: reports are only logged at debug level
    ~JsonLinesAttribution() override;
    void trackAdRevenue(const AdRevenueReport& report) override;
    const std::filesystem::path& path() const;

private:
    std::unique_ptr<JsonLinesFile> file_;
};

}  // namespace hh
