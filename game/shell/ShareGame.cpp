/*
 * The button builds its text once, before asking for a share sheet, so both ways out send exactly
 * the same words.
 */
#include "game/shell/ShareGame.h"

#include "game/shell/ToastUtils.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Clipboard.h"
#include "platform/services/Settings.h"

namespace hh::game {

std::string ShareGame::message() {
    return std::string(kShareMessage) + "\n" + ServiceSettings::of(world()).addresses.storePage;
}

void ShareGame::ShareGameButton() {
    auto& bridge = AndroidBridge::of(world());
    const std::string text = message();
    if (bridge.hasShareSheet())
        return bridge.openShareSheet(bridge.currentActivity(), "text/plain", text, kShareChooserTitle);
    // The toast goes out only when setText reports true, so a failed copy is not announced as
    // done.
    if (Clipboard::of(world()).setText(text)) ToastUtils::send(kShareCopied);
}

HH_REGISTER_COMPONENT(ShareGame) { c.method("ShareGameButton", &ShareGame::ShareGameButton); }

}  // namespace hh::game
