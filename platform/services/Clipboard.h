#pragma once
// The system clipboard, for text the player takes elsewhere (the recommendation of the
// game where there is no share sheet). Headless runs use the silent backend, which only
// keeps the text; the desktop host provides one on the window system's clipboard.

#include "platform/core/Service.h"

#include <string>
#include <string_view>

namespace hh {

class World;

class Clipboard : public Service {
public:
    virtual bool setText(std::string_view text) = 0;  // false (and a log line) when the system refused it
    virtual std::string text() = 0;                   // what the clipboard holds now

    static Clipboard& of(World& w);  // the world's clipboard; the silent one when none was set up
};

class MemoryClipboard final : public Clipboard {
public:
    bool setText(std::string_view text) override {
        text_ = text;
        return true;
    }
    std::string text() override { return text_; }

private:
    std::string text_;
};

}  // namespace hh
