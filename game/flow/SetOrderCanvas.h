#pragma once
// Raises an interface layer while this object is active: sorting order 5 on, 2 off.

#include "game/PlatformTypes.h"

namespace hh::game {

class SetOrderCanvas : public Component {
public:
    static constexpr int raisedOrder = 5;
    static constexpr int loweredOrder = 2;

    Ref<Canvas> canvas;

    void onEnable() override;
    void onDisable() override;

private:
    void setOrder(int order);
};

}  // namespace hh::game
