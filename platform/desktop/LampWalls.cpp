#include "platform/desktop/LampWalls.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hh {

bool LampWalls::fillsItsBox(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices) {
    if (vertices.empty() || indices.empty() || indices.size() % 3 != 0) return false;
    Vec3 lo = vertices.front(), hi = lo;
    for (const Vec3& p : vertices) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Vec3 size = hi - lo;
    const float boxVolume = size.x * size.y * size.z;
    if (!(boxVolume > 0)) return false;
    // The enclosed volume taken from two origins: a closed mesh gives the same from both,
    // and a mesh inside its box fills it only when that volume is the box's.
    const Vec3 centre = (lo + hi) * 0.5f;
    double fromCentre = 0, fromCorner = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
            return false;
        const Vec3& a = vertices[indices[i]];
        const Vec3& b = vertices[indices[i + 1]];
        const Vec3& c = vertices[indices[i + 2]];
        fromCentre += glm::dot(a - centre, glm::cross(b - centre, c - centre));
        fromCorner += glm::dot(a - lo, glm::cross(b - lo, c - lo));
    }
    fromCentre = std::abs(fromCentre) / 6;
    fromCorner = std::abs(fromCorner) / 6;
    const double tolerance = 1e-3 * boxVolume;
    return std::abs(fromCentre - boxVolume) < tolerance && std::abs(fromCorner - boxVolume) < tolerance;
}

void LampWalls::begin() {
    std::swap(walls_, lastWalls_);
    walls_.clear();
    tests_ = 0;
    lastAnswer_ = nullptr;
    // Answers for objects not asked about for a while (gone, or out of reach) are dropped.
    if (++frame_ % 120 == 0) std::erase_if(answers_, [&](const auto& kv) { return frame_ - kv.second.seen > 120; });
}

bool LampWalls::addWall(const Mat4& model, const Vec3& lo, const Vec3& hi, const void* owner) {
    // The box's extent in the world along each of its own axes; the thinnest is across.
    Vec3 extent;
    for (int k = 0; k < 3; ++k) extent[k] = glm::length(Vec3(model[k])) * (hi[k] - lo[k]);
    int across = 0;
    for (int k = 1; k < 3; ++k)
        if (extent[k] < extent[across]) across = k;
    for (int k = 0; k < 3; ++k)
        if (k != across && !(extent[k] >= kLeastWallSize)) return false;
    if (!(std::abs(glm::determinant(glm::mat3(model))) > 1e-12f)) return false;
    Wall w;
    w.model = model;
    w.lo = lo;
    w.hi = hi;
    w.owner = owner;
    w.toWall = glm::inverse(model);
    w.across = across;
    w.boxCentre = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
    glm::mat3 linear(model);
    for (int k = 0; k < 3; ++k) linear[k] = glm::abs(linear[k]);
    w.boxHalf = linear * ((hi - lo) * 0.5f);
    walls_.push_back(w);
    return true;
}

void LampWalls::setLamps(const std::vector<std::pair<Vec3, float>>& lamps) {
    const bool same = lamps == lamps_ && walls_.size() == lastWalls_.size() &&
                      std::equal(walls_.begin(), walls_.end(), lastWalls_.begin(), [](const Wall& a, const Wall& b) { return a.sameAs(b); });
    if (same) return;
    ++version_;
    lamps_ = lamps;
    near_.assign(lamps.size(), {});
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        const auto& [position, range] = lamps[i];
        for (std::size_t k = 0; k < walls_.size(); ++k) {
            const Wall& w = walls_[k];
            const Vec3 outside = glm::max(glm::abs(position - w.boxCentre) - w.boxHalf, Vec3(0));
            if (glm::dot(outside, outside) >= range * range) continue;
            const Vec3 here = Vec3(w.toWall * Vec4(position, 1));
            // A lamp within the wall's thickness (set into it) is not hidden by it.
            if (here[w.across] >= w.lo[w.across] && here[w.across] <= w.hi[w.across]) continue;
            near_[i].push_back({k, here});
        }
    }
}

bool LampWalls::hides(std::size_t lamp, const Vec3& boxCentre, const Vec3& boxHalf, const void* owner) {
    if (lamp >= near_.size()) return false;
    if (lamp >= 64) return worksOut(lamp, boxCentre, boxHalf, owner);
    // An object asks for each lamp in turn: its answer is found once.
    if (owner != lastOwner_ || !lastAnswer_) {
        lastOwner_ = owner;
        lastAnswer_ = &answers_[owner];
    }
    Answer& a = *lastAnswer_;
    if (a.version != version_ || a.boxCentre != boxCentre || a.boxHalf != boxHalf) a = {boxCentre, boxHalf, version_};
    a.seen = frame_;
    const std::uint64_t bit = std::uint64_t{1} << lamp;
    if (!(a.tested & bit)) {
        a.tested |= bit;
        if (worksOut(lamp, boxCentre, boxHalf, owner)) a.hidden |= bit;
    }
    return a.hidden & bit;
}

bool LampWalls::worksOut(std::size_t lamp, const Vec3& boxCentre, const Vec3& boxHalf, const void* owner) {
    ++tests_;
    const Vec3 hullLo = glm::min(lamps_[lamp].first, boxCentre - boxHalf);
    const Vec3 hullHi = glm::max(lamps_[lamp].first, boxCentre + boxHalf);
    const Vec3 hullCentre = (hullLo + hullHi) * 0.5f, hullHalf = (hullHi - hullLo) * 0.5f;
    for (const Near& n : near_[lamp]) {
        const Wall& w = walls_[n.wall];
        if (w.owner == owner) continue;
        // The lines from the lamp to the box stay within the box round both: a wall outside
        // it hides nothing.
        if (glm::any(glm::greaterThan(glm::abs(w.boxCentre - hullCentre), w.boxHalf + hullHalf))) continue;
        const int a = w.across, u = (a + 1) % 3, v = (a + 2) % 3;
        const float mid = (w.lo[a] + w.hi[a]) * 0.5f;
        const float lampSide = n.lamp[a] - mid;
        // The box's corners in the wall's space: all must lie beyond its middle plane, seen
        // from the lamp, and each line to them must cross that plane inside the wall.
        const Vec3 c = Vec3(w.toWall * Vec4(boxCentre, 1));
        const glm::mat3 turn(w.toWall);
        const Vec3 ex = turn[0] * boxHalf.x, ey = turn[1] * boxHalf.y, ez = turn[2] * boxHalf.z;
        std::array<Vec3, 8> corners;
        bool beyond = true;
        for (int k = 0; k < 8 && beyond; ++k) {
            corners[static_cast<std::size_t>(k)] = c + ((k & 1) ? ex : -ex) + ((k & 2) ? ey : -ey) + ((k & 4) ? ez : -ez);
            beyond = (corners[static_cast<std::size_t>(k)][a] - mid) * lampSide < 0;
        }
        if (!beyond) continue;
        bool through = true;
        for (int k = 0; k < 8 && through; ++k) {
            const Vec3& p = corners[static_cast<std::size_t>(k)];
            const float t = lampSide / (lampSide - (p[a] - mid));
            const Vec3 x = n.lamp + (p - n.lamp) * t;
            through = x[u] >= w.lo[u] && x[u] <= w.hi[u] && x[v] >= w.lo[v] && x[v] <= w.hi[v];
        }
        if (through) return true;
    }
    return false;
}

}  // namespace hh
