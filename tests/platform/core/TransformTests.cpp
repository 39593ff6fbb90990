/*
 * Checks the rotation convention, parenting, and the world poses a transform keeps between reads.
 * Most cases compare against vectors worked out by hand, within a small tolerance. The last test
 * instead recomposes the expected pose from the local values after each change in a hierarchy, so
 * a kept pose that was not refreshed shows up as a difference.
 */
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <functional>

namespace hh {
namespace {

// The tolerance is absolute and applies per component; tests that compare angles in degrees pass a
// wider one.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Angles in degrees and where they take the forward and up axes. Two axes are enough, as they fix
// the third.
struct EulerCase {
    Vec3 euler;
    Vec3 forward;
    Vec3 up;
};

class Euler : public ::testing::TestWithParam<EulerCase> {};

// Y up, +Z forward, +X right; positive pitch looks down; Z, then X, then Y.
TEST_P(Euler, GivesTheAxesOfTheConvention) {
    Quat q = fromEuler(GetParam().euler);
    expectNear(q * vec::forward, GetParam().forward);
    expectNear(q * vec::up, GetParam().up);
    // Compares angles with angles after a round trip, not with the input: at a pitch of 90 several
    // triples describe the same rotation, so the input need not come back.
    expectNear(toEuler(fromEuler(toEuler(q))), toEuler(q), 1e-3f);
}

// In the last case pitch 45 takes forward to (0, -0.707, 0.707), then yaw 90 turns +Z into +X,
// giving (0.707, -0.707, 0). Up goes through (0, 0.707, 0.707) to (0.707, 0.707, 0). Yaw first
// would give another result.
INSTANTIATE_TEST_SUITE_P(Transform, Euler,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                           EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
                                           EulerCase{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
                                           EulerCase{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
                                           // pitch first, then yaw: looking down-right
                                           EulerCase{{45, 90, 0}, {0.70710678f, -0.70710678f, 0}, {0.70710678f, 0.70710678f, 0}}));

TEST(Transform, ToEulerRecoversAnglesInZeroTo360) {
    // Only the pitch is outside the range: -30 comes back as 330, the others unchanged.
    Vec3 e = toEuler(fromEuler({-30, 200, 10}));
    expectNear(e, {330, 200, 10}, 1e-2f);
}

TEST(Transform, LookRotationFacesTheDirectionWithYUp) {
    // The direction is not of unit length, so the expected forward is normalized.
    Quat q = lookRotation({1, 0, 1});
    expectNear(q * vec::forward, glm::normalize(Vec3(1, 0, 1)));
    expectNear(q * vec::up, {0, 1, 0});
    expectNear(lookRotation({0, 0, 0}) * vec::forward, vec::forward);  // no direction: identity
    expectNear(lookRotation({0, 1, 0}) * vec::forward, {0, 1, 0});     // straight up still works
}

TEST(Transform, SlerpGoesHalfway) {
    Quat q = slerp(kIdentity, fromEuler({0, 90, 0}), 0.5f);
    expectNear(toEuler(q), {0, 45, 0}, 1e-3f);
}

TEST(Transform, ParentingKeepsOrDropsTheWorldPose) {
    World world;
    Object& parent = world.createObject("P");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    Object& a = world.createObject("A");
    a.transform().setPosition({1, 2, 3});
    // With true the world pose stays and the local one is recomputed: under a parent scaled by 2
    // the local scale has to become 0.5 for lossyScale to remain 1.
    a.transform().setParent(&parent.transform(), true);
    expectNear(a.transform().position(), {1, 2, 3});
    expectNear(a.transform().lossyScale(), {1, 1, 1});

    Object& b = world.createObject("B");
    b.transform().setPosition({1, 0, 0});
    // With false the local values stay and the world pose changes instead.
    b.transform().setParent(&parent.transform(), false);
    expectNear(b.transform().localPosition(), {1, 0, 0});
    // Scale first: (1, 0, 0) becomes (2, 0, 0). Yaw 90 takes +X to -Z, giving (0, 0, -2), and the
    // parent's position adds 10 on x.
    expectNear(b.transform().position(), {10, 0, -2});  // rotated 90 about Y, scaled by 2
    expectNear(b.transform().forward(), {1, 0, 0});

    expectNear(parent.transform().inverseTransformPoint(b.transform().position()), {1, 0, 0});
    EXPECT_EQ(parent.transform().find("B"), &b.transform());
    // No cycles: a parent cannot become its child's child.
    parent.transform().setParent(&b.transform());
    // The refused call changes nothing: the parent is still a root.
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(Transform, ChangeStampFollowsParents) {
    World world;
    Object& p = world.createObject("P");
    Object& c = world.createObject("C");
    c.transform().setParent(&p.transform(), false);
    // Taken after the parenting, so the only change left to raise the stamp is the parent's move.
    auto before = c.transform().changeStamp();
    p.transform().setPosition({0, 1, 0});
    EXPECT_GT(c.transform().changeStamp(), before);
}

// World poses are kept between reads: after any change above a transform, what it
// reports is exactly what composing the local poses from the root gives.
TEST(Transform, WorldPoseFollowsEveryChangeAbove) {
    World world;
    Object& top = world.createObject("Top");
    Object& mid = world.createObject("Mid");
    Object& leaf = world.createObject("Leaf");
    Object& other = world.createObject("Other");
    mid.transform().setParent(&top.transform(), false);
    leaf.transform().setParent(&mid.transform(), false);
    leaf.transform().setLocalPosition({0, 0, 1});
    other.transform().setPosition({-4, 1, 0});
    // Tilted and away from the origin, so going under it changes both the rotation and the
    // position of the leaf.
    other.transform().setEulerAngles({0, 0, 30});

    // A std::function because the lambda calls itself. Each level is translation * rotation *
    // scale, multiplied onto its parent's result; the matrices are compared exactly below, and
    // float products depend on grouping, so this order matters.
    std::function<Mat4(const Transform&)> composed = [&](const Transform& t) {
        const Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                           glm::scale(Mat4(1.0f), t.localScale());
        return t.parent() ? composed(*t.parent()) * local : local;
    };
    // Walks upwards, putting each parent's rotation on the left; scale plays no part.
    auto rotationOf = [](const Transform& t) {
        Quat q = t.localRotation();
        for (const Transform* at = t.parent(); at; at = at->parent()) q = at->localRotation() * q;
        return q;
    };
    // The changes build on each other and must run in this order: the old parent's move has no
    // effect only because mid has already gone under the other one.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"top moves", [&] { top.transform().setPosition({5, 0, 0}); }},
        {"mid turns", [&] { mid.transform().setLocalEulerAngles({0, 90, 0}); }},
        {"top scales", [&] { top.transform().setLocalScale({2, 1, 2}); }},
        {"leaf moves itself", [&] { leaf.transform().setLocalPosition({1, 0, 1}); }},
        {"mid goes under another parent", [&] { mid.transform().setParent(&other.transform(), false); }},
        {"the new parent turns", [&] { other.transform().rotate({0, 45, 0}); }},
        {"the old parent moves (no effect)", [&] { top.transform().setPosition({0, 9, 0}); }},
        {"mid becomes a root", [&] { mid.transform().setParent(nullptr, true); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        (void)leaf.transform().position();  // the kept pose, read before the change
        (void)leaf.transform().rotation();
        change();
        const Mat4 m = composed(leaf.transform());
        EXPECT_EQ(leaf.transform().localToWorld(), m);
        // Mid stays the leaf's parent throughout, so its matrix times the local position, with w =
        // 1 to include translation, is the world position.
        EXPECT_EQ(leaf.transform().position(), Vec3(composed(mid.transform()) * Vec4(leaf.transform().localPosition(), 1)));
        const Quat q = rotationOf(leaf.transform());
        // q and -q are the same rotation, so the sign of the dot product is dropped; 1 means
        // equal.
        EXPECT_NEAR(std::abs(glm::dot(leaf.transform().rotation(), q)), 1.0f, 1e-6f);
    }
}

}  // namespace
}  // namespace hh
