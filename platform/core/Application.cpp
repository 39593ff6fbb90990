/*
 * Keeps a world's quit flag, logging only the first request, and creates the per-world service on
 * first lookup.
 */
#include "platform/core/Application.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace hh {

void Application::quit() {
    if (!quit_) logInfo("app", "quit requested");
    quit_ = true;
}

Application& Application::of(World& w) {
    if (auto* a = w.service<Application>()) return *a;
    return w.provide<Application>(std::make_unique<Application>());
}

}  // namespace hh
