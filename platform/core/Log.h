#pragma once
// The engine log. Every line has a channel that says where it comes from ("scene",
// "store", "ads", "game" ...). Lines go to spdlog's console sink; tests attach a
// LogCapture to read them back.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

enum class LogLevel { Debug, Info, Warn, Error };

void logLine(LogLevel level, std::string_view channel, std::string_view message);
void setConsoleLogLevel(LogLevel level);  // lines below it are not printed (still captured)
// Lines of these channels are not printed (still captured): for a host that prints them
// itself, so that a terminal shows each line once.
void setConsoleMutedChannels(std::vector<std::string> channels);

template <class... A>
void logInfo(std::string_view channel, fmt::format_string<A...> f, A&&... a) {
    logLine(LogLevel::Info, channel, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void logWarn(std::string_view channel, fmt::format_string<A...> f, A&&... a) {
    logLine(LogLevel::Warn, channel, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void logError(std::string_view channel, fmt::format_string<A...> f, A&&... a) {
    logLine(LogLevel::Error, channel, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void logDebug(std::string_view channel, fmt::format_string<A...> f, A&&... a) {
    logLine(LogLevel::Debug, channel, fmt::format(f, std::forward<A>(a)...));
}

struct LogEntry {
    LogLevel level;
    std::string channel;
    std::string message;
};

// Records every line logged while it lives (several captures may be alive at once).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::vector<LogEntry> take();                        // the lines since the last take or clear, removed
    std::vector<std::string> lines() const;              // messages only, in order
    bool contains(std::string_view text) const;          // some message contains text
    int count(std::string_view exactMessage) const;      // messages equal to it
    int count(LogLevel level, std::string_view channel) const;  // lines of that level on that channel
    void clear();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace hh
