#pragma once
// Vector and rotation types of the runtime, and the conventions game code relies on:
// Y up, +Z forward, +X right; angles in degrees; Euler rotations applied Z, then X,
// then Y; positive pitch (about +X) looks down.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace hh {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color lerp(const Color& a, const Color& b, float t);
};

namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color yellow{1, 0.92f, 0.016f, 1};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace colors

// Parses "#rrggbb", "#rrggbbaa" or a colour name ("red", "white", ...). False on anything else.
bool parseColor(const std::string& text, Color& out);

namespace vec {
inline const Vec3 zero{0, 0, 0};
inline const Vec3 one{1, 1, 1};
inline const Vec3 up{0, 1, 0};
inline const Vec3 down{0, -1, 0};
inline const Vec3 forward{0, 0, 1};
inline const Vec3 back{0, 0, -1};
inline const Vec3 right{1, 0, 0};
inline const Vec3 left{-1, 0, 0};
}  // namespace vec

inline const Quat kIdentity{1, 0, 0, 0};

Quat fromEuler(const Vec3& degrees);            // Z, then X, then Y
Vec3 toEuler(const Quat& q);                    // each angle in [0, 360)
Quat angleAxis(float degrees, const Vec3& axis);
Quat lookRotation(const Vec3& forward, const Vec3& up = vec::up);  // identity for a zero direction
Quat slerp(const Quat& a, const Quat& b, float t);                 // t clamped to 0..1
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angleBetween(const Quat& a, const Quat& b);                  // degrees
float angleBetween(const Vec3& a, const Vec3& b);                  // degrees, 0 for a zero vector
float distance(const Vec3& a, const Vec3& b);
Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep);
float moveTowards(float from, float to, float maxStep);
float lerp(float a, float b, float t);                             // t clamped to 0..1
float clamp01(float v);
float deltaAngle(float from, float to);                            // shortest signed difference, degrees
float normalizeAngle(float degrees);                               // into (-180, 180]
bool approximately(float a, float b, float eps = 1e-5f);

}  // namespace hh
