#pragma once
// Local to the desktop client: a mesh's flat faces grouped by their normal, so that what
// cannot light a group's faces is left out of drawing them. A group the object turns away
// from the sun has n.l <= 0 at every pixel, so the sun (its shadow taps, its highlight)
// adds nothing there; a lamp behind the plane of a group's rearmost corner lights none of
// its faces. Drawn in runs of their own, such faces skip that work.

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
    std::size_t groups() const { return normals_.size(); }
    bool curved() const { return curved_; }
    // Bit g is set when group g, its normals turned by normalMatrix, faces away from the
    // direction towards the sun. Curved triangles always count as facing it.
    std::uint32_t awayFrom(const glm::mat3& normalMatrix, const Vec3& towardSun) const;
    // Every group away and no curved triangle: the whole mesh can go without the sun.
    bool allAway(std::uint32_t away) const;
    // True when a lamp at this point of the mesh's own space lights no face of group g:
    // it lies on or behind the plane through the group's rearmost corner. (The sign of
    // n.l is the same in the mesh's space as in the world's, however the object is
    // turned, scaled or mirrored.)
    bool behind(std::size_t g, const Vec3& lamp) const { return glm::dot(normals_[g], lamp) <= rear_[g]; }
    // How far a point stands in front of the plane through group g's foremost corner: the
    // least distance of a lamp there from any of the group's faces (negative when it is
    // among them).
    float height(std::size_t g, const Vec3& lamp) const {
        return (glm::dot(normals_[g], lamp) - front_[g]) / glm::length(normals_[g]);
    }
    // The area of group g's faces and their middle (weighted by area), in the mesh's space.
    float area(std::size_t g) const { return area_[g]; }
    // The group of the mesh's triangle t (in the order of its indices), -1 for a curved one.
    int groupOf(std::size_t t) const { return t < groupOf_.size() ? groupOf_[t] : -1; }
    Vec3 middle(std::size_t g) const { return middle_[g]; }

    // The triangles sorted into runs by class: group g's have classOf[g], curved ones
    // curvedClass. Runs come in the order of their class, each triangle as it was wound.
    struct Run {
        int cls;
        std::size_t first, count;  // in indices
    };
    std::vector<std::uint32_t> ordered(const std::vector<int>& classOf, int curvedClass, std::vector<Run>& runs) const;

private:
    std::vector<Vec3> normals_;  // one per group
    std::vector<float> rear_;    // per group: the least n.p over its corners
    std::vector<float> front_;   // and the greatest
    std::vector<float> area_;
    std::vector<Vec3> middle_;
    std::vector<int> groupOf_;   // per triangle: its group, or -1 for a curved one
    std::vector<std::uint32_t> indices_;
    bool curved_ = false;
};

}  // namespace hh
