/*
 * Parses colours and provides angle, rotation and stepping helpers over glm. Callers pass and
 * receive degrees; kDeg converts around the trigonometric calls. fromEuler composes Y * X * Z and
 * toEuler takes the same product apart, so a change of order in one must be made in the other.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace hh {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// Maps an angle to 0 up to just under 360, so -90 gives 270. Values within 1e-4 of a full turn
// become 0, so that a tiny negative rounding error does not read as almost 360.
float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0;
    return a;
}
}  // namespace

Color Color::lerp(const Color& a, const Color& b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool parseColor(const std::string& text, Color& out) {
    static const std::map<std::string, Color> named = {
        {"white", colors::white}, {"black", colors::black}, {"red", colors::red},
        {"green", colors::green}, {"blue", colors::blue},   {"yellow", colors::yellow},
        {"clear", colors::clear}, {"cyan", {0, 1, 1, 1}},   {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.65f, 0, 1}},
    };
    if (auto it = named.find(text); it != named.end()) {
        out = it->second;
        return true;
    }
    // What is left is # with six or eight hex digits: "#FF0000" gives 1, 0, 0 with alpha 1. On
    // failure out stays untouched.
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    auto byte = [&](size_t at) { return std::strtol(text.substr(at, 2).c_str(), nullptr, 16) / 255.0f; };
    out = {byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : 1.0f};
    return true;
}

Quat angleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg, glm::normalize(axis)); }

Quat fromEuler(const Vec3& d) {
    // The axes are unit already (normalising them changes no bit).
    return glm::angleAxis(d.y * kDeg, vec::up) * glm::angleAxis(d.x * kDeg, vec::right) *
           glm::angleAxis(d.z * kDeg, vec::forward);
}

Vec3 toEuler(const Quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float r12 = m[2][1];
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at about 90 degrees up or down, y and z turn about the same axis and only their
        // combination is known, so z is set to 0 and y takes the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x / kDeg), wrap360(y / kDeg), wrap360(z / kDeg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return kIdentity;
    Vec3 z = glm::normalize(forward);
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along the up axis: pick any right vector.
        x = glm::cross(std::abs(z.z) < 0.9f ? vec::forward : vec::right, z);
    }
    // up need not be unit length or perpendicular to z, so the cross product has to be scaled; y
    // is then unit length without it.
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }

float angleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the absolute value picks the shorter way and the result
    // stays within 0 to 180.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) / kDeg;
}

float angleBetween(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) / kDeg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = angleBetween(from, to);
    if (angle < 1e-4f) return to;
    // With 90 degrees to go and a limit of 30 the factor is 1/3; the cap at 1 prevents
    // overshooting. The early return above avoids dividing by a zero angle.
    return slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    Vec3 d = to - from;
    float len = glm::length(d);
    // Returns the target itself, so repeated steps end exactly on it.
    if (len <= maxStep || len < 1e-9f) return to;
    return from + d / len * maxStep;
}

float moveTowards(float from, float to, float maxStep) {
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

// The result lies above -180 and up to 180 inclusive: 270 gives -90, and -180 gives 180.
float normalizeAngle(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The signed shorter way round: from 350 to 10 the difference is -340, which becomes 20.
float deltaAngle(float from, float to) { return normalizeAngle(to - from); }

bool approximately(float a, float b, float eps) { return std::abs(a - b) <= eps; }

}  // namespace hh
