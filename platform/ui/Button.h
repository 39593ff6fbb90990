#pragma once
// A button: its event list runs when it is clicked while usable.

#include "platform/core/EventList.h"
#include "platform/ui/Selectable.h"

namespace hh {

class Button : public Selectable {
public:
    EventList onClick;

    void Click();  // runs onClick when usable; nothing otherwise
};

}  // namespace hh
