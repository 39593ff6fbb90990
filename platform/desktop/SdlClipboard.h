#pragma once
// The window system's clipboard through SDL; needs SDL's video subsystem (the window).

#include "platform/services/Clipboard.h"

namespace hh {

class SdlClipboard final : public Clipboard {
public:
    bool setText(std::string_view text) override;
    std::string text() override;
};

}  // namespace hh
