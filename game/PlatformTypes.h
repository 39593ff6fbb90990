#pragma once
// The runtime's component and asset types that game headers refer to. Game headers
// declare references to them; game sources include the services' own headers.

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hh {
class AudioSource;
struct AudioClip;
class Animation;
class Animator;
class CharacterController;
class NavMeshAgent;
class Canvas;
class Text;
class Image;
class Slider;
}  // namespace hh

namespace hh::game {

using LayerMask = int;  // one bit per layer

}  // namespace hh::game
