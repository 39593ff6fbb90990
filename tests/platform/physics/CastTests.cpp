#include "platform/core/MeshData.h"
#include "tests/platform/physics/PhysicsFixture.h"

#include <cstdio>
#include <optional>

namespace hh::test {
namespace {

// A corridor along +Z at the height of a standing eye (y = 1): a door leaf and an item
// behind it, a pane on the "ignore rays" layer, a panel on layer 8, a trigger volume
// with a box behind it.
const std::string kCorridor = "[" + kFloor + ", " +
    object("Door", {0, 1, 5}, box({2, 2, 0.2f})) + ", " +
    object("Item", {0, 1, 8}, box({0.5f, 0.5f, 0.5f}), R"(, "tag": "Interact")") + ", " +
    object("Glass", {3, 1, 5}, box({2, 2, 0.2f}), R"(, "layer": 2)") + ", " +
    object("Back", {3, 1, 9}, box({2, 2, 0.2f})) + ", " +
    object("Panel", {6, 1, 5}, box({2, 2, 0.2f}), R"(, "layer": 8)") + ", " +
    object("Volume", {-3, 1, 0}, box({2, 2, 2}, true)) + ", " +
    object("Far", {-3, 1, 6}, box({2, 2, 0.2f})) + "]";

struct RayCase {
    const char* name;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    int mask;
    const char* hit;  // null: nothing is hit
    float distance;
};

class Rays : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Rays, FirstHitOrNothing) {
    load(kCorridor);
    const RayCase& c = GetParam();
    auto hit = Physics::raycast(c.origin, c.direction, c.maxDistance, c.mask);
    if (!c.hit) {
        EXPECT_FALSE(hit) << "hit " << hit->object->name();
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->point, c.origin + glm::normalize(c.direction) * c.distance), 0.0f, 1e-3f);
    EXPECT_LT(glm::dot(hit->normal, c.direction), 0.0f);
}

constexpr int kLayer0 = 1 << 0;
constexpr int kLayer8 = 1 << 8;

INSTANTIATE_TEST_SUITE_P(
    Corridor, Rays,
    ::testing::Values(
        RayCase{"StopsAtTheFirstCollider", {0, 1, 0}, {0, 0, 1}, 20, kDefaultRaycastLayers, "Door", 4.9f},
        RayCase{"TaggedObjectBehindAnUntaggedOneIsNotFound", {0, 1, 0}, {0, 0, 1}, 20, kAllLayers, "Door", 4.9f},
        RayCase{"BeyondMaxDistanceNothing", {0, 1, 0}, {0, 0, 1}, 4.8f, kDefaultRaycastLayers, nullptr, 0},
        RayCase{"LayerOutsideTheMaskPassed", {6, 1, 0}, {0, 0, 1}, 20, kLayer0, nullptr, 0},
        RayCase{"LayerInTheMaskHit", {6, 1, 0}, {0, 0, 1}, 20, kLayer8, "Panel", 4.9f},
        RayCase{"IgnoreRaysLayerSkippedByDefault", {3, 1, 0}, {0, 0, 1}, 20, kDefaultRaycastLayers, "Back", 8.9f},
        RayCase{"IgnoreRaysLayerHitWithEveryLayer", {3, 1, 0}, {0, 0, 1}, 20, kAllLayers, "Glass", 4.9f},
        RayCase{"FromInsideATriggerPassesThrough", {-3, 1, 0}, {0, 0, 1}, 20, kDefaultRaycastLayers, "Far", 5.9f},
        RayCase{"FromInsideABoxPassesOutOfIt", {0, 1, 5}, {0, 0, 1}, 20, kDefaultRaycastLayers, "Item", 2.75f},
        RayCase{"UnnormalisedDirection", {0, 1, 0}, {0, -3, 0}, 5, kDefaultRaycastLayers, "Floor", 1.0f},
        RayCase{"FromTheFloorSurfaceUpNothing", {0, 0, 0}, {0, 1, 0}, 20, kDefaultRaycastLayers, nullptr, 0},
        RayCase{"AlongTheFloorSurfaceNothing", {10, 0, 0}, {0, 0, 1}, 20, kDefaultRaycastLayers, nullptr, 0},
        RayCase{"ZeroDistanceNothing", {0, 1, 0}, {0, 0, 1}, 0, kDefaultRaycastLayers, nullptr, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, RayPassesADisabledCapsuleAndHitsItAgainOnceEnabled) {
    load(list({object("Door", {0, 1, 5}, box({2, 2, 0.2f})), player({0, 0, 3})}));
    auto name = [&] {
        auto h = Physics::raycast({0, 1, 0}, {0, 0, 1}, 20);
        return h ? h->object->name() : std::string("nothing");
    };
    EXPECT_EQ(name(), "Player");
    get<CharacterController>("Player").setEnabled(false);
    EXPECT_EQ(name(), "Door");
    get<CharacterController>("Player").setEnabled(true);
    EXPECT_EQ(name(), "Player");
    obj("Player").setActive(false);
    EXPECT_EQ(name(), "Door");
}

TEST_F(PhysicsTest, RaysMeetCapsulesOnTheirSidesAndCaps) {
    // Mother's sight ray starts at her feet, inside her own capsule, and looks for the player's.
    load(list({player({0, 0, 3}),
               object("Mother", {0, 0, 0},
                      R"({"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]})")}));
    struct Case {
        Vec3 from, dir;
        float distance;
    };
    for (const Case& c : {Case{{0, 1, 0}, {0, 0, 1}, 2.5f},                   // side, from inside Mother
                          Case{{0, 5, 3}, {0, -1, 0}, 5 - 2.08f},             // top cap
                          Case{{0, -2, 3}, {0, 1, 0}, 2.08f},                 // bottom cap
                          Case{{0.3f, 0.58f, 0}, {0, 0, 1}, 3 - 0.4f}}) {      // low on the bottom cap, off centre
        auto hit = Physics::raycast(c.from, c.dir, 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object->name(), "Player");
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    }
    EXPECT_FALSE(Physics::raycast({0, 1, 3}, {0, 0, 1}, 20));  // from inside the player out
}

TEST_F(PhysicsTest, ChildColliderOfACompoundBodyReportsTheBodysObject) {
    load("[" + kFloor + ", " +
         object("Crate", {0, 3, 5}, R"({"type": "Rigidbody", "useGravity": false}, )" + box({1, 1, 1}),
                R"(, "tag": "Interact", "children": [)" +
                    object("Handle", {0, 0, -1}, box({0.4f, 0.4f, 0.4f}), R"(, "tag": "Untagged")") + "]") +
         ", " + object("Shelf", {3, 3, 5}, box({1, 1, 1})) + "]");
    auto hit = Physics::raycast({0, 3, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Handle");
    EXPECT_EQ(hit->collider, obj("Crate/Handle").getComponent<Collider>());
    EXPECT_EQ(hit->rigidbody, &get<Rigidbody>("Crate"));
    EXPECT_EQ(hit->bodyObject, &obj("Crate"));
    EXPECT_NEAR(hit->distance, 3.8f, 1e-3f);

    auto shelf = Physics::raycast({3, 3, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->bodyObject, &obj("Shelf"));
    EXPECT_EQ(shelf->rigidbody, nullptr);
}

TEST_F(PhysicsTest, ColliderMovedByCodeIsHitWhereItNowIsWithoutAStep) {
    // A door leaf on its hinge, as a clip would swing it.
    const std::string leaf = object("Leaf", {1, 1, 0}, box({2, 2, 0.1f}));
    load(list({object("Hinge", {0, 0, 5}, "", R"(, "children": [)" + leaf + "]"),
               object("Crate", {10, 1, 0}, box({1, 1, 1}))}));
    auto expectHit = [&](Vec3 from, Vec3 dir, const char* name, float distance) {
        auto h = Physics::raycast(from, dir, 20);
        ASSERT_TRUE(h) << "nothing hit, " << name << " expected";
        EXPECT_EQ(h->object->name(), name);
        EXPECT_NEAR(h->distance, distance, 1e-3f);
    };
    expectHit({1, 1, 0}, {0, 0, 1}, "Leaf", 4.95f);
    obj("Hinge").transform().setLocalEulerAngles({0, 90, 0});  // the leaf now runs from z = 5 to z = 3
    EXPECT_FALSE(Physics::raycast({1, 1, 0}, {0, 0, 1}, 20));
    expectHit({-3, 1, 4}, {1, 0, 0}, "Leaf", 2.95f);

    obj("Crate").transform().setPosition({0, 1, 10});
    expectHit({0, 1, 7}, {0, 0, 1}, "Crate", 2.5f);
    EXPECT_FALSE(Physics::raycast({10, 1, -3}, {0, 0, 1}, 20));
}

TEST_F(PhysicsTest, ScaleOfTheObjectAndItsParentsAppliesToShapes) {
    load(R"([{"name": "Stretched", "transform": {"position": [0, 1, 5], "scale": [6, 1, 1]},
              "components": [{"type": "BoxCollider"}]},
             {"name": "Parent", "transform": {"scale": [2, 2, 2]}, "children": [
                {"name": "Ball", "transform": {"position": [0, 2, 10]},
                 "components": [{"type": "SphereCollider", "radius": 0.5}]}]}])");
    auto wide = Physics::raycast({2.9f, 1, 0}, {0, 0, 1}, 20);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->object->name(), "Stretched");
    EXPECT_NEAR(wide->distance, 4.5f, 1e-3f);
    // The ball's centre is at (0, 4, 20) with radius 1.
    auto ball = Physics::raycast({0, 4, 30}, {0, 0, -1}, 20);
    ASSERT_TRUE(ball);
    EXPECT_NEAR(ball->distance, 9.0f, 1e-3f);
    obj("Parent").transform().setLocalScale({1, 1, 1});  // now at (0, 2, 10), radius 0.5
    EXPECT_FALSE(Physics::raycast({0, 4, 30}, {0, 0, -1}, 20));
    EXPECT_NEAR(Physics::raycast({0, 2, 30}, {0, 0, -1}, 30)->distance, 19.5f, 1e-3f);
}

TEST_F(PhysicsTest, StaticMeshColliderIsHitOnEitherSide) {
    Object& o = world.createObject("Tri");
    auto* m = o.addComponent<MeshCollider>();
    std::string error;
    m->mesh = world.assets().load<MeshData>("tri", error);
    ASSERT_TRUE(m->mesh) << error;
    auto down = Physics::raycast({0.2f, 1, 0.2f}, {0, -1, 0}, 5);
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 1.0f, 1e-4f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
    auto up = Physics::raycast({0.2f, -1, 0.2f}, {0, 1, 0}, 5);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->normal.y, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics::raycast({0.8f, 1, 0.8f}, {0, -1, 0}, 5));  // outside the triangle
}

TEST_F(PhysicsTest, SphereCastUnderALowCeilingReturnsTheGap) {
    // The head-room check of a crouched player: a sphere of the capsule's radius from
    // the capsule's bottom, upward. It starts sunk into the floor and inside the
    // player's own capsule; neither counts.
    load("[" + kFloor + ", " + object("Ceiling", {0, 2, 0}, box({10, 1, 10})) + ", " +
         object("Player", {0, 0.58f, 0}, R"({"type": "CharacterController", "height": 1.0})") + "]");
    auto gap = Physics::sphereCast({0, 0.08f, 0}, 0.5f, {0, 1, 0}, 10, kAllLayers);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->object->name(), "Ceiling");
    EXPECT_NEAR(gap->distance, 1.5f - 0.08f - 0.5f, 2e-3f);
    EXPECT_NEAR(gap->point.y, 1.5f, 2e-3f);

    obj("Ceiling").setActive(false);
    EXPECT_FALSE(Physics::sphereCast({0, 0.08f, 0}, 0.5f, {0, 1, 0}, 10, kAllLayers));
}

TEST_F(PhysicsTest, SphereCastTouchesWhereTheSphereFirstMeetsACollider) {
    load(list({object("Wall", {0, 1, 5}, box({4, 2, 0.2f})), object("Post", {1.4f, 1, 2}, box({0.2f, 2, 0.2f}))}));
    // A ray at x = 0.9 misses the post; a sphere of radius 0.5 grazes it.
    EXPECT_EQ(Physics::raycast({0.9f, 1, 0}, {0, 0, 1}, 20)->object->name(), "Wall");
    auto hit = Physics::sphereCast({0.9f, 1, 0}, 0.5f, {0, 0, 1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Post");
    EXPECT_NEAR(hit->distance, 1.6f, 0.03f);  // its edge at x = 1.3 meets the sphere 0.3 before the face
    // A sphere touching the wall at its start still reports it, at distance 0.
    auto touching = Physics::sphereCast({0, 1, 4.4f}, 0.5f, {0, 0, 1}, 5);
    ASSERT_TRUE(touching);
    EXPECT_NEAR(touching->distance, 0.0f, 2e-3f);
}

TEST_F(PhysicsTest, OverlapSphereFindsSolidCollidersOnTheMask) {
    load(list({object("A", {0, 0, 0}, box({1, 1, 1})), object("B", {1.2f, 0, 0}, box({1, 1, 1})),
               object("Far", {5, 0, 0}, box({1, 1, 1})), object("Zone", {0, 0, 0}, box({3, 3, 3}, true)),
               object("Hidden", {0, 0, 0.7f}, box({1, 1, 1}), R"(, "layer": 2)")}));
    auto names = [](const std::vector<Collider*>& cs) {
        std::string s;
        for (auto* c : cs) s += c->object().name() + " ";
        return s;
    };
    EXPECT_EQ(names(Physics::overlapSphere({0.6f, 0, 0}, 0.3f)), "A B ");
    EXPECT_EQ(names(Physics::overlapSphere({0.6f, 0, 0}, 0.3f, kAllLayers)), "A B Hidden ");
    EXPECT_EQ(names(Physics::overlapSphere({3, 3, 3}, 0.5f)), "");
}

TEST_F(PhysicsTest, BadCastsAreLoggedAndFindNothing) {
    load("[" + kFloor + "]");
    LogCapture log;
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 0}, 10));
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, NAN, 0}, 10));
    EXPECT_TRUE(log.contains("zero direction"));
    EXPECT_TRUE(log.contains("non-finite"));
    // An endless ray is cut to kMaxCastDistance and still hits.
    EXPECT_TRUE(Physics::raycast({0, 1, 0}, {0, -1, 0}, INFINITY));
}


// A box two levels down a hierarchy, and another box that stays where it is; each case
// moves it some way between two rays, with no step between them.
struct MoveCase {
    const char* name;
    void (*move)(Transform& root, Transform& arm, Transform& box, Transform& other);
    float x;  // where the box's centre ends up along X
};

class MovedColliders : public PhysicsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovedColliders, TheNextRayFindsTheColliderWhereItsTransformNowPutsIt) {
    load(R"([{"name": "Root", "children": [{"name": "Arm", "children": [)" + object("Box", {0, 0, 0}, box({1, 1, 1})) +
         "]}]}, " + object("Other", {20, 0, 0}, box({1, 1, 1})) + "]");
    auto down = [](float x) { return Physics::raycast({x, 5, 0}, {0, -1, 0}, 10); };
    ASSERT_TRUE(down(0));  // placed, and synced once
    const MoveCase& c = GetParam();
    c.move(obj("Root").transform(), obj("Root/Arm").transform(), obj("Root/Arm/Box").transform(), obj("Other").transform());
    auto hit = down(c.x);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Box");
    if (std::abs(c.x) > 1) {
        EXPECT_FALSE(down(0));
    }
    auto other = down(20);  // the other box is where it was
    ASSERT_TRUE(other);
    EXPECT_EQ(other->object->name(), "Other");
}

INSTANTIATE_TEST_SUITE_P(
    Physics, MovedColliders,
    ::testing::Values(
        MoveCase{"ItsOwnTransform", [](Transform&, Transform&, Transform& b, Transform&) { b.setPosition({3, 0, 0}); }, 3},
        MoveCase{"ItsParent", [](Transform&, Transform& a, Transform&, Transform&) { a.setLocalPosition({4, 0, 0}); }, 4},
        MoveCase{"ItsGrandparent", [](Transform& r, Transform&, Transform&, Transform&) { r.setPosition({-5, 0, 0}); }, -5},
        MoveCase{"ItsGrandparentScaled",
                 [](Transform& r, Transform&, Transform& b, Transform&) {
                     b.setLocalPosition({1, 0, 0});
                     r.setLocalScale({6, 1, 1});  // the box spans 3 to 9
                 },
                 8.5f},
        MoveCase{"MovedUnderAMovingParent",
                 [](Transform&, Transform&, Transform& b, Transform& o) {
                     o.setPosition({0, -30, 0});
                     b.setParent(&o, false);
                     b.setLocalPosition({5, 0, 0});
                     o.setPosition({20, 0, 0});  // carries the box to 25
                 },
                 25},
        MoveCase{"ItsParentAfterLeavingIt",
                 [](Transform&, Transform& a, Transform& b, Transform&) {
                     b.setParent(nullptr);
                     a.setLocalPosition({7, 0, 0});  // no longer carries the box
                 },
                 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::test

namespace hh::test {
namespace {

// The same ray cast again, frame after frame, after a change that moves no transform the
// ray would notice by itself: each change must show in its next answer.
struct RepeatCase {
    const char* name;
    void (*change)(PhysicsTest& t, Object& wall, Object& crate);
    const char* before;  // what the ray meets first, and how far down
    const char* after;   // and once the change took effect (the start of it)
};

class RepeatedRays : public PhysicsTest, public ::testing::WithParamInterface<RepeatCase> {
public:
    using PhysicsTest::frames;
};

TEST_P(RepeatedRays, TheSameCastSeesWhatChangedSinceTheLastOne) {
    // Down from above: a crate resting on a slab beside the ray, a wall under it.
    load(list({object("Wall", {0, 0, 0}, box({1, 1, 1})), object("Slab", {3, 1, 0}, box({2, 0.2f, 2})),
               object("Crate", {3, 1.6f, 0}, R"({"type": "Rigidbody"}, )" + box({1, 1, 1})),
               object("Mover", {-10, 5, 0}, R"({"type": "Rigidbody", "isKinematic": true}, )" + box({1, 1, 1}))}));
    auto down = [] {
        auto hit = Physics::raycast({0, 10, 0}, {0, -1, 0}, 20);
        if (!hit) return std::string("(nothing)");
        char at[16];
        std::snprintf(at, sizeof at, " %.1f", hit->distance);
        return hit->object->name() + at;
    };
    frames(180);  // the crate falls asleep on the slab
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(down(), GetParam().before);
        // Something far from the ray moving does not change its answer.
        obj("Mover").transform().setPosition({-10, 5, static_cast<float>(i)});
        frames(1);
    }
    GetParam().change(*this, obj("Wall"), obj("Crate"));
    frames(1);
    const std::string after = GetParam().after;
    EXPECT_EQ(down().substr(0, after.size()), after);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RepeatedRays,
    ::testing::Values(
        RepeatCase{"LayerLeftOutOfTheMask", [](PhysicsTest&, Object& w, Object&) { w.setLayer(2); }, "Wall 9.5", "(nothing)"},
        RepeatCase{"SizeGrownUnderTheRay",
                   [](PhysicsTest&, Object& w, Object&) { w.getComponent<BoxCollider>()->size = {1, 12, 1}; }, "Wall 9.5",
                   "Wall 4.0"},
        RepeatCase{"CentreMovedAway",
                   [](PhysicsTest&, Object& w, Object&) { w.getComponent<BoxCollider>()->center = {5, 0, 0}; }, "Wall 9.5",
                   "(nothing)"},
        RepeatCase{"ColliderSwitchedOff",
                   [](PhysicsTest&, Object& w, Object&) { w.getComponent<BoxCollider>()->setEnabled(false); }, "Wall 9.5",
                   "(nothing)"},
        RepeatCase{"SleepingBodyPushedOverTheRay",
                   [](PhysicsTest& test, Object&, Object& c) {
                       c.getComponent<Rigidbody>()->setVelocity({-30, 3, 0});
                       static_cast<RepeatedRays&>(test).frames(5);
                   },
                   "Wall 9.5", "Crate"},
        RepeatCase{"KinematicBodyMovedOverTheRay",
                   [](PhysicsTest&, Object&, Object& c) {
                       c.getComponent<Rigidbody>()->isKinematic = true;
                       c.transform().setPosition({0, 4, 0});
                   },
                   "Wall 9.5", "Crate 5.5"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hh::test
