#pragma once
// The opening cutscene of a levelled scene, once per installation: four camera shots
// held for t .. t4 seconds, then the closing camera. While it plays the gameplay
// manager and the player are off. The skip costs a rewarded video when there is an ad
// manager. The stored "cutscene" = 1 sends every later visit straight to play.
//
// The shots are a timed sequence: a fixed series of waits on game time that a skip
// stops by its handle, which is all a shot list needs.

#include "game/PlatformTypes.h"

namespace hh::game {

class CutScene : public Component {
public:
    Ref<Object> cam, cam2, cam3, camera;  // the cameras of shots 1 to 4
    Ref<Object> ghostcam;                 // the closing camera, left on after the cutscene
    float t = 0, t2 = 0, t3 = 0, t4 = 0;  // seconds each shot is held
    Ref<Object> levels;                   // carries the level manager, enabled by finishcutscene
    Ref<Object> gamemanager;
    Ref<Object> player;
    Ref<Object> canvas;                   // the interface switched on when the cutscene ends
    Ref<Object> skipbtn;
    SequenceHandle cutsceen;              // the running shots; empty when none runs

    void start() override;

    void skip();            // bound to skipbtn
    void giveskipreward();  // the skip itself (the reward of the skip's video)
    void finishcutscene();  // hands over to play

private:
    Sequence shots();
    void closingCamera();  // ghostcam on, skip off, canvas on, the flag stored
};

}  // namespace hh::game
