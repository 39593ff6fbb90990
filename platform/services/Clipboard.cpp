/*
 * Gives a world without a clipboard a MemoryClipboard, kept for later calls.
 */
#include "platform/services/Clipboard.h"

#include "platform/core/World.h"

namespace hh {

Clipboard& Clipboard::of(World& w) {
    if (auto* c = w.service<Clipboard>()) return *c;
    return w.provide<Clipboard>(std::make_unique<MemoryClipboard>());
}

}  // namespace hh
