#pragma once
// The application around the world: a request to quit, which the desktop host answers
// by closing its window after the frame (headless hosts only record it), and the
// target frame rate the game asks for (recorded; the desktop host paces its frames by
// the display).

#include "platform/core/Service.h"

namespace hh {

class World;

class Application : public Service {
public:
    void quit();                                       // logged; the host stops after this frame
    bool quitRequested() const { return quit_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int targetFrameRate() const { return targetFrameRate_; }  // -1: the platform's default

    static Application& of(World& w);  // the world's application, made on first use

private:
    bool quit_ = false;
    int targetFrameRate_ = -1;
};

}  // namespace hh
