#pragma once
// The punishment scene's choice of parent: the stored "parent" (who caught the player
// last: 0 Mother, 1 Father) activates that parent's figure; any other value neither.

#include "game/PlatformTypes.h"

namespace hh::game {

class PunishmentManager : public Component {
public:
    Ref<Object> Mother;  // inactive in the scene until chosen
    Ref<Object> Father;

    void start() override;
};

}  // namespace hh::game
