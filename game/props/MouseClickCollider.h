#pragma once
// A progress image filled by tenths on taps; full, its object goes away.

#include "game/PlatformTypes.h"

namespace hh::game {

class MouseClickCollider : public Component {
public:
    static inline Ref<MouseClickCollider> instanse;  // the first one created
    Ref<Image> img;

    void awake() override;
    void fillvalue();  // an on-screen button
};

}  // namespace hh::game
