/*
 * Passes text to and from the system clipboard through SDL.
 */
#include "platform/desktop/SdlClipboard.h"

#include "platform/core/Log.h"

#include <SDL2/SDL.h>

namespace hh {

bool SdlClipboard::setText(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) == 0) return true;
    logWarn("clipboard", "the text was not copied: {}", SDL_GetError());
    return false;
}

std::string SdlClipboard::text() {
    char* t = SDL_GetClipboardText();
    // Copied out first, since SDL's string must be freed here.
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

}  // namespace hh
