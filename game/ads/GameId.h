#pragma once
// Stores a game identifier set in the scene as the persistent text "GameId".

#include "platform/core/Component.h"

#include <string>

namespace hh::game {

class GameId : public Component {
public:
    std::string gameid;

    void awake() override;  // logs gameid and stores it
};

}  // namespace hh::game
