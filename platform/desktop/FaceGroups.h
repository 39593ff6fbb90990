#pragma once
// Local to the desktop client: a mesh's flat faces grouped by their normal, so that the
// faces an object turns away from the sun can be drawn without it. Each pixel of such a
// face has n.l <= 0, which the lit shader would only test to add nothing, at the price of
// its shadow taps and the sun's highlight; drawn apart, those faces skip both.

#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace hh {

class FaceGroups {
public:
    // More distinct flat normals than this and the mesh is not split: a faceted figure
    // would cost more draws than it saves.
    static constexpr int kMostGroups = 8;

    FaceGroups() = default;
    // vertices: 8 floats each (position, normal, texture coordinates); indices: triangles.
    // A triangle is flat when its three normals are the same; the others are curved.
    FaceGroups(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices);

    // False when there is nothing to split: no flat face, or too many kinds of them.
    bool splits() const { return !normals_.empty(); }
    // Bit g is set when group g, its normals turned by normalMatrix, faces away from the
    // direction towards the sun. Curved triangles always count as facing it.
    std::uint32_t awayFrom(const glm::mat3& normalMatrix, const Vec3& towardSun) const;
    // Every group away and no curved triangle: the whole mesh can go without the sun.
    bool allAway(std::uint32_t away) const;
    // The triangles facing the sun (curved ones included) first, then those away from it;
    // toward is the count of indices of the first part.
    std::vector<std::uint32_t> ordered(std::uint32_t away, std::size_t& toward) const;

private:
    std::vector<Vec3> normals_;   // one per group
    std::vector<int> groupOf_;    // per triangle: its group, or -1 for a curved one
    std::vector<std::uint32_t> indices_;
    bool curved_ = false;
};

}  // namespace hh
