// Which faces of a mesh an object turns away from the sun, and the order of triangles
// that draws those apart.

#include "platform/core/MeshData.h"
#include "platform/desktop/FaceGroups.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace hh::test {
namespace {

struct Interleaved {
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
};

// As the renderer uploads a mesh: position, normal and texture coordinates per vertex.
Interleaved interleave(const MeshData& m) {
    Interleaved out;
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        const Vec3& p = m.vertices[i];
        const Vec3& n = m.normals[i];
        const Vec2& t = m.uvs[i];
        out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    out.indices = m.indices;
    return out;
}

Vec3 normalOf(const Interleaved& mesh, std::uint32_t index) {
    const float* v = &mesh.vertices[std::size_t{index} * 8 + 3];
    return {v[0], v[1], v[2]};
}

const Vec3 kSunFromAboveWest = glm::normalize(Vec3(-1, 1, 0));  // towards the sun

// The order that puts the groups away from the sun (class 1) after the others (class 0,
// curved faces too); toward is the count of indices before them.
std::vector<std::uint32_t> awayLast(const FaceGroups& faces, std::uint32_t away, std::size_t& toward) {
    std::vector<int> classOf;
    for (std::size_t g = 0; g < faces.groups(); ++g) classOf.push_back(away >> g & 1u ? 1 : 0);
    std::vector<FaceGroups::Run> runs;
    std::vector<std::uint32_t> order = faces.ordered(classOf, 0, runs);
    toward = !runs.empty() && runs.front().cls == 0 ? runs.front().count : 0;
    return order;
}

TEST(FaceGroups, ABoxDrawsTheFacesTurnedFromTheSunAfterTheOthers) {
    Interleaved box = interleave(MeshData::box({1, 1, 1}));
    FaceGroups faces(box.vertices, box.indices);
    ASSERT_TRUE(faces.splits());
    const std::uint32_t away = faces.awayFrom(glm::mat3(1), kSunFromAboveWest);
    EXPECT_FALSE(faces.allAway(away));

    std::size_t toward = 0;
    std::vector<std::uint32_t> order = awayLast(faces, away, toward);
    ASSERT_EQ(order.size(), box.indices.size());
    // The top and the west face see the sun; the east face, the bottom and the two faces
    // edge-on to it (n.l = 0) do not.
    EXPECT_EQ(toward, 2u * 6);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const float nl = glm::dot(normalOf(box, order[i]), kSunFromAboveWest);
        if (i < toward) EXPECT_GT(nl, 0) << i;
        else EXPECT_LE(nl, 0) << i;
    }
    // Every triangle once, each with its corners in their order (its winding kept).
    std::vector<std::array<std::uint32_t, 3>> before, after;
    for (std::size_t t = 0; t < order.size(); t += 3) {
        before.push_back({box.indices[t], box.indices[t + 1], box.indices[t + 2]});
        after.push_back({order[t], order[t + 1], order[t + 2]});
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
}

TEST(FaceGroups, TheObjectsTurnAndMirrorDecideWhichFacesAreAway) {
    Interleaved box = interleave(MeshData::box({1, 1, 1}));
    FaceGroups faces(box.vertices, box.indices);
    auto towardCount = [&](const glm::mat3& normalMatrix) {
        std::size_t toward = 0;
        awayLast(faces, faces.awayFrom(normalMatrix, Vec3(1, 0, 0)), toward);
        return toward / 6;  // faces of two triangles
    };
    EXPECT_EQ(towardCount(glm::mat3(1)), 1u);
    // Turned an eighth round the vertical, two faces see it.
    glm::mat3 eighth(glm::rotate(Mat4(1), glm::radians(45.0f), Vec3(0, 1, 0)));
    EXPECT_EQ(towardCount(eighth), 2u);
    // The normal matrix of a mirrored object turns the normals with it.
    const glm::mat3 mirrored(Mat4(glm::scale(Mat4(1), Vec3(-1, 1, 1))));
    EXPECT_EQ(faces.awayFrom(mirrored, Vec3(1, 0, 0)), faces.awayFrom(glm::mat3(1), Vec3(-1, 0, 0)));
}

// A lamp lights a face only from in front of its plane: beside a box it reaches the faces
// turned to it and none of the others.
TEST(FaceGroups, ALampBehindAGroupsPlaneLightsNoneOfItsFaces) {
    Interleaved box = interleave(MeshData::box({1, 1, 1}));
    FaceGroups faces(box.vertices, box.indices);
    auto litBy = [&](const Vec3& lamp) {
        int lit = 0;
        for (std::size_t g = 0; g < faces.groups(); ++g) lit += faces.behind(g, lamp) ? 0 : 1;
        // The same count from the faces themselves: those with n.l > 0 somewhere.
        std::vector<Vec3> facing;
        for (std::uint32_t i : box.indices) {
            const Vec3 p(box.vertices[i * 8], box.vertices[i * 8 + 1], box.vertices[i * 8 + 2]);
            const Vec3 n = normalOf(box, i);
            if (glm::dot(n, lamp - p) > 0 && std::find(facing.begin(), facing.end(), n) == facing.end()) facing.push_back(n);
        }
        EXPECT_EQ(static_cast<std::size_t>(lit), facing.size());
        return lit;
    };
    EXPECT_EQ(litBy({2, 0, 0}), 1);
    EXPECT_EQ(litBy({2, 2, 0}), 2);
    EXPECT_EQ(litBy({2, 2, 2}), 3);
    EXPECT_EQ(litBy({0, 0.5f, 0}), 0);  // in the plane of the top: n.l = 0 everywhere on it
    EXPECT_EQ(litBy({0, 0, 0}), 0);     // inside: every face is turned from it
}

// How far a lamp stands off a group's faces: from the plane of its foremost face, in the
// mesh's units however long its normals are written.
TEST(FaceGroups, ALampsHeightIsMeasuredFromTheGroupsForemostFace) {
    // Two unit boxes side by side, the second a metre higher: their tops are one group.
    Interleaved steps = interleave(MeshData::box({1, 1, 1}));
    const std::size_t one = steps.vertices.size();
    steps.vertices.insert(steps.vertices.end(), steps.vertices.begin(), steps.vertices.end());
    for (std::size_t v = one; v < steps.vertices.size(); v += 8) {
        steps.vertices[v] += 1;
        steps.vertices[v + 1] += 1;
    }
    const auto corners = static_cast<std::uint32_t>(one / 8);
    for (std::size_t i = 0, n = steps.indices.size(); i < n; ++i) steps.indices.push_back(steps.indices[i] + corners);
    Interleaved longNormals = steps;
    for (std::size_t v = 0; v < longNormals.vertices.size(); v += 8)
        for (int k = 3; k < 6; ++k) longNormals.vertices[v + static_cast<std::size_t>(k)] *= 3;
    for (const Interleaved* mesh : {&steps, &longNormals}) {
        FaceGroups faces(mesh->vertices, mesh->indices);
        ASSERT_TRUE(faces.splits());
        // The tops: lit from high above, and not from far off to any side.
        std::size_t top = faces.groups();
        for (std::size_t g = 0; g < faces.groups(); ++g)
            if (!faces.behind(g, {0, 10, 0}) && faces.behind(g, {10, 0, 0}) && faces.behind(g, {-10, 0, 0}) &&
                faces.behind(g, {0, 0, 10}) && faces.behind(g, {0, 0, -10}))
                top = g;
        ASSERT_LT(top, faces.groups());
        EXPECT_NEAR(faces.height(top, {0, 3.5f, 0}), 2.0f, 1e-5f);  // above the higher top, at 1.5
        EXPECT_NEAR(faces.height(top, {0, 1, 0}), -0.5f, 1e-5f);    // between the two tops
    }
}

TEST(FaceGroups, CurvedSurfacesAlwaysKeepTheSunAndManyFacetsAreNotSplit) {
    Interleaved sphere = interleave(MeshData::sphere(0.5f));
    EXPECT_FALSE(FaceGroups(sphere.vertices, sphere.indices).splits());

    // A cylinder's caps are flat, its side is not: with both caps away the side still
    // keeps the sun, so the whole never goes without it.
    Interleaved cylinder = interleave(MeshData::cylinder(0.5f, 1));
    FaceGroups caps(cylinder.vertices, cylinder.indices);
    ASSERT_TRUE(caps.splits());
    const std::uint32_t away = caps.awayFrom(glm::mat3(1), Vec3(1, 0, 0));
    EXPECT_NE(away, 0u);
    EXPECT_FALSE(caps.allAway(away));
    std::size_t toward = 0;
    awayLast(caps, away, toward);
    EXPECT_GT(toward, 0u);

    // A floor with the sun below it is all away, with it above not; more kinds of flat
    // face than are worth a draw each leave the mesh whole.
    Interleaved plane = interleave(MeshData::plane({2, 2}));
    FaceGroups floor(plane.vertices, plane.indices);
    EXPECT_TRUE(floor.allAway(floor.awayFrom(glm::mat3(1), Vec3(0, -1, 0))));
    EXPECT_FALSE(floor.allAway(floor.awayFrom(glm::mat3(1), Vec3(0, 1, 0))));
    Interleaved facets;
    for (int i = 0; i <= FaceGroups::kMostGroups; ++i) {
        const float a = static_cast<float>(i);
        const Vec3 n = glm::normalize(Vec3(std::cos(a), 0.2f, std::sin(a)));
        const auto base = static_cast<std::uint32_t>(facets.vertices.size() / 8);
        for (int k = 0; k < 3; ++k) facets.vertices.insert(facets.vertices.end(), {a, float(k), 0, n.x, n.y, n.z, 0, 0});
        facets.indices.insert(facets.indices.end(), {base, base + 1, base + 2});
    }
    EXPECT_FALSE(FaceGroups(facets.vertices, facets.indices).splits());
}

}  // namespace
}  // namespace hh::test
