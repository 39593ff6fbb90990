/*
 * Ties a canvas's sorting order to whether this component is enabled, with both callbacks writing
 * a fixed value through setOrder.
 */
#include "game/flow/SetOrderCanvas.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/ui/Canvas.h"

namespace hh::game {

void SetOrderCanvas::onEnable() { setOrder(raisedOrder); }
// The order the canvas had before onEnable is not kept, so it is not restored here.
void SetOrderCanvas::onDisable() { setOrder(loweredOrder); }

void SetOrderCanvas::setOrder(int order) {
    if (!canvas) return logWarn("flow", "SetOrderCanvas '{}' has no canvas", object().path());
    canvas->sortingOrder = order;
}

HH_REGISTER_COMPONENT(SetOrderCanvas) { c.field("canvas", &SetOrderCanvas::canvas); }

}  // namespace hh::game
