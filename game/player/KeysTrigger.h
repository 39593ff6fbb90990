#pragma once
// One link of a key chain on key-hunt levels: walking into it reveals the next key and
// shows the progress box, a quarter fuller each time (four triggers fill it; later ones
// still show the panel and the message). It acts once, then deactivates itself.

#include "game/PlatformTypes.h"

#include <string>

namespace hh::game {

class KeysTrigger : public Component {
public:
    Ref<Object> nextkey;  // the next key of the chain
    Ref<Object> panel;
    std::string msg;      // shown on the panel
    Ref<Text> msgtext;
    Ref<Image> boximg;    // its fill shows the progress

    void onTriggerEnter(const Contact& c) override;
    void panel_on();
};

}  // namespace hh::game
