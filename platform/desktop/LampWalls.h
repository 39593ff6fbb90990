#pragma once
// Local to the desktop client: the walls that stand between lamps and what they would
// light. Lamps cast no shadows, so without this a lamp would light the room behind a
// wall as if the wall were not there, and each object there would pay for shading it.
// A wall here is an opaque box (a mesh that fills its own box) at least a metre across
// both ways; it hides an object from a lamp when every line from the lamp to the
// object's box passes through it, which is exact for the box and so never darkens what
// the lamp can reach.
// Each frame gives the walls and the lamps anew; while they stay as they were, the answer
// for an object whose box has not moved is kept from the frames before.

#include "platform/core/Math.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hh {

class LampWalls {
public:
    // A box this wide both ways, or wider, is a wall: smaller ones hide too little to be
    // worth testing.
    static constexpr float kLeastWallSize = 1.0f;

    // Starts a frame's walls and lamps.
    void begin();
    // The mesh's own box (lo, hi) placed in the world by model. Returns false, and keeps
    // nothing, for a box too small to be a wall.
    bool addWall(const Mat4& model, const Vec3& lo, const Vec3& hi, const void* owner);
    // The lamps, in their order (position, range): after this, hides() takes an index
    // into them.
    void setLamps(const std::vector<std::pair<Vec3, float>>& lamps);

    // True when walls hide the whole box (centre and half size, axis-aligned in the world)
    // from lamp i. A wall does not hide its own owner, which also keys the kept answers.
    bool hides(std::size_t lamp, const Vec3& boxCentre, const Vec3& boxHalf, const void* owner);

    std::size_t walls() const { return walls_.size(); }
    // Answers worked out (not kept) since the frame began.
    int tests() const { return tests_; }

    // True when the mesh is a solid box: closed and as big as the box round its vertices.
    static bool fillsItsBox(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices);

private:
    struct Wall {
        Mat4 model;
        Vec3 lo, hi;
        const void* owner;
        Mat4 toWall;  // the world into the mesh's own space
        int across;   // the axis of the wall's thickness, in the mesh's space
        Vec3 boxCentre, boxHalf;  // in the world, axis-aligned
        bool sameAs(const Wall& o) const { return model == o.model && lo == o.lo && hi == o.hi && owner == o.owner; }
    };
    struct Near {
        std::size_t wall;
        Vec3 lamp;  // in the wall's space
    };
    struct Answer {
        Vec3 boxCentre, boxHalf;
        std::uint32_t version = 0;
        std::uint64_t tested = 0, hidden = 0;  // bits over the first 64 lamps
        std::uint32_t seen = 0;
    };
    bool worksOut(std::size_t lamp, const Vec3& boxCentre, const Vec3& boxHalf, const void* owner);

    std::vector<Wall> walls_, lastWalls_;
    std::vector<std::pair<Vec3, float>> lamps_;
    std::vector<std::vector<Near>> near_;  // per lamp: the walls within its range
    std::unordered_map<const void*, Answer> answers_;
    const void* lastOwner_ = nullptr;
    Answer* lastAnswer_ = nullptr;  // answers_[lastOwner_]
    std::uint32_t version_ = 1;  // of the walls and lamps
    std::uint32_t frame_ = 0;
    int tests_ = 0;
};

}  // namespace hh
