#pragma once
// Recommends the game: a plain-text send through the platform's share sheet, with this
// game's store page after the message. Where the platform has no share sheet (the
// desktop) the same text goes to the clipboard and a toast says so.

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

inline constexpr const char* kShareMessage =
    "Check out This Remarkable and Interesting Game. I played it and Enjoyed it. You have to try this now...";
inline constexpr const char* kShareChooserTitle = "Share Game With Friends...";
inline constexpr const char* kShareCopied = "Link copied: paste it to share the game";

class ShareGame : public Component {
public:
    void ShareGameButton();

    std::string message();  // the message, a line break and the store page
};

}  // namespace hh::game
