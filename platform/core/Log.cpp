/*
 * Sends each line to a spdlog logger made on demand for its channel, all of them sharing one
 * stderr sink, and copies it into the living LogCaptures. One global mutex guards the loggers, the
 * muted channels and the list of captures, while each capture has a mutex of its own for its
 * entries. The console level and muting act on printing alone, so captures still receive those
 * lines.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace hh {

struct LogCapture::Impl {
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::sinks::sink> console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
    // Weak, so a capture's destructor has nothing to unregister: expired ones are swept out when
    // the next line is logged.
    std::vector<std::weak_ptr<LogCapture::Impl>> captures;
    std::vector<std::string> muted;
};

LogState& state() {
    static LogState s;
    return s;
}

spdlog::level::level_enum toSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warn: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void setConsoleLogLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().console->set_level(toSpd(level));
}

void setConsoleMutedChannels(std::vector<std::string> channels) {
    std::lock_guard lock(state().mutex);
    state().muted = std::move(channels);
}

void logLine(LogLevel level, std::string_view channel, std::string_view message) {
    auto& s = state();
    std::shared_ptr<spdlog::logger> logger;
    bool muted = false;
    // Strong references taken under the global lock keep an entry store alive if its LogCapture is
    // destroyed on another thread before the line is appended. Printing and appending then run
    // with that lock released.
    std::vector<std::shared_ptr<LogCapture::Impl>> captures;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.loggers.find(channel);
        if (it == s.loggers.end()) {
            auto l = std::make_shared<spdlog::logger>(std::string(channel), s.console);
            l->set_pattern("%^%L%$ [%n] %v");
            // A new spdlog logger starts at info, which would drop debug lines before the sink's
            // own level is consulted.
            l->set_level(spdlog::level::debug);
            it = s.loggers.emplace(std::string(channel), l).first;
        }
        logger = it->second;
        muted = std::find(s.muted.begin(), s.muted.end(), channel) != s.muted.end();
        std::erase_if(s.captures, [](auto& w) { return w.expired(); });
        for (auto& w : s.captures)
            if (auto c = w.lock()) captures.push_back(c);
    }
    // The message goes in as an argument, so braces in it are printed as they stand.
    if (!muted) logger->log(toSpd(level), "{}", message);
    for (auto& c : captures) {
        std::lock_guard lock(c->mutex);
        c->entries.push_back({level, std::string(channel), std::string(message)});
    }
}

LogCapture::LogCapture() : impl_(std::make_shared<Impl>()) {
    std::lock_guard lock(state().mutex);
    state().captures.push_back(impl_);
}

LogCapture::~LogCapture() = default;

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->entries;
}

std::vector<LogEntry> LogCapture::take() {
    std::vector<LogEntry> out;
    std::lock_guard lock(impl_->mutex);
    // Swapping under one lock leaves no gap between copying and clearing in which a newly logged
    // line could be lost.
    out.swap(impl_->entries);
    return out;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> out;
    for (auto& e : impl_->entries) out.push_back(e.message);
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(impl_->mutex);
    return std::any_of(impl_->entries.begin(), impl_->entries.end(),
                       [&](auto& e) { return e.message.find(text) != std::string::npos; });
}

int LogCapture::count(std::string_view exact) const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(
        std::count_if(impl_->entries.begin(), impl_->entries.end(), [&](auto& e) { return e.message == exact; }));
}

int LogCapture::count(LogLevel level, std::string_view channel) const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(std::count_if(impl_->entries.begin(), impl_->entries.end(),
                                          [&](auto& e) { return e.level == level && e.channel == channel; }));
}

void LogCapture::clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->entries.clear();
}

}  // namespace hh
