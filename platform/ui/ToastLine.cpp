/*
 * Keeps one message with a countdown that show() starts and beginFrame() runs down in unscaled
 * time, plus a bounded history.
 */
#include "platform/ui/ToastLine.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace hh {

namespace {
constexpr size_t kHistoryLimit = 256;  // a long session keeps only the latest toasts
}

ToastLine& ToastLine::of(World& w) {
    if (auto* t = w.service<ToastLine>()) return *t;
    return w.provide(std::make_unique<ToastLine>());
}

void ToastLine::show(std::string text, float seconds) {
    logInfo("ui", "toast: {}", text);
    // Written as a negation so that NaN is caught along with zero and negative times.
    if (!(seconds > 0)) {
        logWarn("ui", "toast shown for {} s, using {} s", seconds, kShort);
        seconds = kShort;
    }
    if (history_.size() == kHistoryLimit) history_.erase(history_.begin());
    // Copied here because the next line moves the argument away.
    history_.push_back(text);
    text_ = std::move(text);
    remaining_ = seconds;
    showing_ = true;
}

std::optional<std::string> ToastLine::current() const {
    if (!showing_) return std::nullopt;
    return text_;
}

void ToastLine::beginFrame(World& w) {
    if (!showing_) return;
    remaining_ -= w.time().unscaledDeltaTime();
    // The tolerance absorbs the rounding left by many small subtractions.
    if (remaining_ <= 1e-6f) {
        showing_ = false;
        remaining_ = 0;
        text_.clear();
    }
}

}  // namespace hh
