#pragma once
// The on-screen toast line: one short message at a time near the bottom of the screen;
// a new one replaces the one showing. Toasts count real time, so they also go away
// while the game is paused (time scale 0). Each toast is logged as "toast: <text>" on
// the "ui" channel.

#include "platform/core/Service.h"

#include <optional>
#include <string>
#include <vector>

namespace hh {

class ToastLine : public Service {
public:
    static constexpr float kShort = 2.0f;  // seconds a toast shows by default

    static ToastLine& of(World& w);  // the world's toast line, made on first use

    void show(std::string text, float seconds = kShort);
    std::optional<std::string> current() const;  // the text showing (possibly empty), or none
    float remaining() const { return remaining_; }  // real seconds left for it
    const std::vector<std::string>& history() const { return history_; }  // every toast shown, oldest first

    void beginFrame(World& w) override;

private:
    std::string text_;
    float remaining_ = 0;
    bool showing_ = false;
    std::vector<std::string> history_;
};

}  // namespace hh
