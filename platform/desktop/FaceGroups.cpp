#include "platform/desktop/FaceGroups.h"

#include <algorithm>

namespace hh {

FaceGroups::FaceGroups(const std::vector<float>& vertices, const std::vector<std::uint32_t>& indices) {
    auto normal = [&](std::uint32_t i) {
        const float* v = &vertices[std::size_t{i} * 8 + 3];
        return Vec3(v[0], v[1], v[2]);
    };
    std::vector<Vec3> normals;
    std::vector<int> groupOf;
    groupOf.reserve(indices.size() / 3);
    bool curved = false;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        Vec3 n = normal(indices[t]);
        if (n != normal(indices[t + 1]) || n != normal(indices[t + 2])) {
            groupOf.push_back(-1);
            curved = true;
            continue;
        }
        auto g = std::find(normals.begin(), normals.end(), n);
        if (g == normals.end()) {
            if (normals.size() == kMostGroups) return;  // too many kinds of face: not split
            g = normals.insert(normals.end(), n);
        }
        groupOf.push_back(static_cast<int>(g - normals.begin()));
    }
    normals_ = std::move(normals);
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
    return !curved_ && !normals_.empty() && away == (1u << normals_.size()) - 1;
}

std::vector<std::uint32_t> FaceGroups::ordered(std::uint32_t away, std::size_t& toward) const {
    std::vector<std::uint32_t> out;
    out.reserve(indices_.size());
    auto isAway = [&](std::size_t t) { return groupOf_[t] >= 0 && (away >> groupOf_[t] & 1u); };
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t t = 0; t < groupOf_.size(); ++t)
            if (isAway(t) == (pass == 1)) out.insert(out.end(), &indices_[t * 3], &indices_[t * 3] + 3);
        if (pass == 0) toward = out.size();
    }
    return out;
}

}  // namespace hh
