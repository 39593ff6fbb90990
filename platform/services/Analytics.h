#pragma once
// The analytics client: named events with named parameters whose values are text or
// doubles, kept in the order given. The local backend writes one JSON line per event
// to analytics.jsonl in the data directory:
//   {"event": "ad_impression", "parameters": {"ad_platform": "...", "value": 0.01, ...}}

#include "platform/core/Service.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hh {

class World;
class JsonLinesFile;

using AnalyticsValue = std::variant<std::string, double>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

class Analytics : public Service {
public:
    virtual void logEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;

    // The world's client; one that writes nothing (logged once) when none was set up.
    static Analytics& of(World& w);
};

class JsonLinesAnalytics final : public Analytics {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file);  // empty: events are only logged at debug level
    ~JsonLinesAnalytics() override;
    void logEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    const std::filesystem::path& path() const;

private:
    std::unique_ptr<JsonLinesFile> file_;
};

}  // namespace hh
