/*
 * Groups a mesh's flat triangles by exact normal once, in the constructor, and answers later
 * questions from those stored groups. The constructor gathers its results in locals and moves them
 * into the members only at the end. awayFrom packs the groups turned from the sun into a bit mask,
 * which allAway compares with the full set, while ordered rebuilds the index list in runs by the
 * classes its caller gives.
 */
#include "platform/desktop/FaceGroups.h"

#include <algorithm>
#include <limits>

namespace hh {

FaceGroups::FaceGroups(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices) {
    auto at = [&](std::uint32_t i, int offset) {
        const float* v = &vertices[std::size_t{i} * 8 + static_cast<std::size_t>(offset)];
        return Vec3(v[0], v[1], v[2]);
    };
    std::vector<Vec3> normals;
    std::vector<float> rear, front, area;
    std::vector<Vec3> middle;
    std::vector<int> groupOf;
    groupOf.reserve(indices.size() / 3);
    bool curved = false;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        Vec3 n = at(indices[t], 3);
        // The comparison is exact, so normals that differ by a rounding step make a triangle
        // curved, or put two flat ones in separate groups.
        if (n != at(indices[t + 1], 3) || n != at(indices[t + 2], 3)) {
            groupOf.push_back(-1);
            curved = true;
            continue;
        }
        auto g = std::find(normals.begin(), normals.end(), n);
        if (g == normals.end()) {
            // Leaving here keeps every member empty, so splits() is false and ordered() returns no
            // indices.
            if (normals.size() == kMostGroups) return;  // too many kinds of face: not split
            g = normals.insert(normals.end(), n);
            rear.push_back(std::numeric_limits<float>::max());
            front.push_back(-std::numeric_limits<float>::max());
            area.push_back(0);
            middle.push_back(Vec3(0));
        }
        const auto k = static_cast<std::size_t>(g - normals.begin());
        const Vec3 a = at(indices[t], 0), b = at(indices[t + 1], 0), c = at(indices[t + 2], 0);
        for (const Vec3& p : {a, b, c}) {
            rear[k] = std::min(rear[k], glm::dot(n, p));
            front[k] = std::max(front[k], glm::dot(n, p));
        }
        const float triangle = 0.5f * glm::length(glm::cross(b - a, c - a));
        area[k] += triangle;
        // Weighting by area lets a triangle of no area add nothing; the division below then skips
        // a group made only of such triangles.
        middle[k] += triangle * (a + b + c) / 3.0f;
        groupOf.push_back(static_cast<int>(k));
    }
    for (std::size_t k = 0; k < normals.size(); ++k)
        if (area[k] > 0) middle[k] /= area[k];
    normals_ = std::move(normals);
    rear_ = std::move(rear);
    front_ = std::move(front);
    area_ = std::move(area);
    middle_ = std::move(middle);
    groupOf_ = std::move(groupOf);
    indices_ = indices;
    curved_ = curved;
}

std::uint32_t FaceGroups::awayFrom(const glm::mat3& normalMatrix, const Vec3& towardSun) const {
    std::uint32_t away = 0;
    for (std::size_t g = 0; g < normals_.size(); ++g)
        if (glm::dot(normalMatrix * normals_[g], towardSun) <= 0) away |= 1u << g;
    return away;
}

bool FaceGroups::allAway(std::uint32_t away) const {
    // With 3 groups the full mask is (1 << 3) - 1 = 7.
    return !curved_ && !normals_.empty() && away == (1u << normals_.size()) - 1;
}

std::vector<std::uint32_t> FaceGroups::ordered(const std::vector<int>& classOf, int curvedClass, std::vector<Run>& runs) const {
    auto classOfTriangle = [&](std::size_t t) {
        return groupOf_[t] < 0 ? curvedClass : classOf[static_cast<std::size_t>(groupOf_[t])];
    };
    std::vector<int> classes(classOf.begin(), classOf.end());
    if (curved_) classes.push_back(curvedClass);
    std::sort(classes.begin(), classes.end());
    // Groups that share a class share a run: classOf {2, 0, 2} without curved triangles leaves
    // classes 0 and 2, so two runs.
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    std::vector<std::uint32_t> out;
    out.reserve(indices_.size());
    runs.clear();
    for (int cls : classes) {
        const std::size_t first = out.size();
        for (std::size_t t = 0; t < groupOf_.size(); ++t)
            if (classOfTriangle(t) == cls) out.insert(out.end(), &indices_[t * 3], &indices_[t * 3] + 3);
        if (out.size() > first) runs.push_back({cls, first, out.size() - first});
    }
    return out;
}

}  // namespace hh
