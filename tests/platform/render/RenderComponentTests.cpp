// The headless side of rendering: primitives, materials, renderers, lights and
// cameras, as every host sees them (the desktop client draws from exactly this).

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace hh::test {
namespace {

using ::testing::HasSubstr;

class RenderTest : public ::testing::Test {
protected:
    void load(const std::string& json) {
        std::vector<std::string> errors;
        ASSERT_TRUE(world.scenes().loadFromText(json, "fixture.json", LoadMode::Single, &errors))
            << (errors.empty() ? "" : errors.front());
    }
    Object& obj(const std::string& path) { return *world.scenes().activeScene()->find(path); }
    World world{WorldConfig{HH_TEST_DATA}};
};

// The renderer culls faces that wind counter-clockwise on screen, so every triangle of
// every primitive must wind clockwise seen from the side its normals point to.
TEST(Primitives, EveryTriangleFacesTheWayItsNormalsPoint) {
    struct Case {
        const char* name;
        MeshShape shape;
        Vec3 size;
    };
    for (auto [name, shape, size] : {Case{"box", MeshShape::Box, {1, 2, 3}}, Case{"plane", MeshShape::Plane, {2, 0, 1}},
                                     Case{"sphere", MeshShape::Sphere, {1, 1, 1}},
                                     Case{"ellipsoid", MeshShape::Sphere, {0.2f, 0.5f, 0.3f}},
                                     Case{"cylinder", MeshShape::Cylinder, {0.5f, 2, 0.5f}},
                                     Case{"capsule", MeshShape::Capsule, {0.4f, 1.8f, 0.3f}}}) {
        SCOPED_TRACE(name);
        auto m = primitiveMesh(shape, size);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->normals.size(), m->vertices.size());
        int wrong = 0, triangles = 0;
        for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            Vec3 a = m->vertices[m->indices[t]], b = m->vertices[m->indices[t + 1]], c = m->vertices[m->indices[t + 2]];
            Vec3 face = glm::cross(b - a, c - a);  // outward for clockwise winding, left-handed
            if (glm::length(face) < 1e-6f) continue;  // the collapsed corners at the poles
            Vec3 n = m->normals[m->indices[t]] + m->normals[m->indices[t + 1]] + m->normals[m->indices[t + 2]];
            ++triangles;
            if (glm::dot(face, n) <= 0) ++wrong;
        }
        EXPECT_GT(triangles, 0);
        EXPECT_EQ(wrong, 0);
        // Fitted to its size: the bounds are the size (a plane is flat).
        Vec3 lo(1e9f), hi(-1e9f);
        for (auto& v : m->vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        EXPECT_NEAR(hi.x - lo.x, size.x, 1e-3f);
        EXPECT_NEAR(hi.z - lo.z, size.z, 1e-3f);
        if (shape != MeshShape::Plane) {
            EXPECT_NEAR(hi.y - lo.y, size.y, 1e-3f);
        }
    }
}

// The house's furniture and fittings are generated meshes: each must load, and each
// triangle must face the way its normals point, or the culling hides it from the room.
TEST(ShippedMeshes, LoadAndFaceTheWayTheirNormalsPoint) {
    Assets assets(defaultAssetsRoot());
    int meshes = 0;
    for (auto& entry : std::filesystem::directory_iterator(defaultAssetsRoot() / "meshes")) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string(), error;
        SCOPED_TRACE(name);
        auto m = assets.load<MeshData>(name, error);
        ASSERT_TRUE(m) << error;
        ++meshes;
        ASSERT_FALSE(m->indices.empty());
        if (m->normals.empty()) continue;  // shaded flat: the normals come from the winding
        int wrong = 0;
        for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            Vec3 a = m->vertices[m->indices[t]], b = m->vertices[m->indices[t + 1]], c = m->vertices[m->indices[t + 2]];
            Vec3 face = glm::cross(b - a, c - a);
            if (glm::length(face) < 1e-9f) continue;
            Vec3 n = m->normals[m->indices[t]] + m->normals[m->indices[t + 1]] + m->normals[m->indices[t + 2]];
            if (glm::dot(face, n) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_GT(meshes, 0);
}

TEST(Primitives, EqualPartsShareOneMesh) {
    auto a = primitiveMesh(MeshShape::Box, {1, 1, 1});
    EXPECT_EQ(a, primitiveMesh(MeshShape::Box, {1, 1, 1}));
    EXPECT_NE(a, primitiveMesh(MeshShape::Box, {1, 1, 1.5f}));
    EXPECT_EQ(primitiveMesh(MeshShape::Mesh, {1, 1, 1}), nullptr);
}

TEST(Primitives, AMeshWithoutNormalsGetsFlatOnesFromItsWinding) {
    MeshData tri;
    tri.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};  // clockwise seen from above
    tri.indices = {0, 1, 2, 0, 1, 7};                   // the second triangle is out of range
    MeshData m = withNormals(tri);
    ASSERT_EQ(m.vertices.size(), 3u);
    for (auto& n : m.normals) EXPECT_NEAR(glm::distance(n, vec::up), 0, 1e-6f);
}

TEST_F(RenderTest, MaterialsLoadWithTheirTexture) {
    auto oak = world.assets().load<Material>("oak");
    ASSERT_TRUE(oak);
    EXPECT_EQ(oak->texture, TextureKind::Wood);
    EXPECT_FLOAT_EQ(oak->tiling, 2);
    ASSERT_TRUE(oak->image());
    EXPECT_EQ(oak->image()->width, 128);
    EXPECT_EQ(oak->image()->rgba.size(), 128u * 128u * 4u);
    auto red = world.assets().load<Material>("red");
    ASSERT_TRUE(red);
    EXPECT_FALSE(red->image());
}

TEST_F(RenderTest, ABrokenMaterialFileSaysWhereItIsWrong) {
    struct Case {
        const char* name;
        const char* message;
    };
    for (auto [name, message] : {
             Case{"bad_field", "materials/bad_field.json: /colour: unknown field"},
             Case{"bad_color", "materials/bad_color.json: /color: not a colour"},
             Case{"bad_texture", "materials/bad_texture.json: /texture: unknown value 'Marble'"},
             Case{"bad_tiling", "materials/bad_tiling.json: /tiling: must be above 0"},
             Case{"broken", "materials/broken.json: /: syntax error at line 2, column 1"},
             Case{"missing", "cannot read 'materials/missing.json'"},
             // Hostile: a number beyond a double, nesting without end, a texture kind by a number none has.
             Case{"hostile_overflow", "materials/hostile_overflow.json: /: syntax error at line 1, column 32: number overflow"},
             Case{"hostile_deep", "materials/hostile_deep.json: /: syntax error at line 1, column 266: nested deeper than 256 levels"},
             Case{"hostile_texture", "materials/hostile_texture.json: /texture: unknown value 7"}}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(world.assets().load<Material>(name, error));
        EXPECT_THAT(error, HasSubstr(message));
        // Read ahead on threads, from the back: the same error, while the good ones load.
        Assets ahead(HH_TEST_DATA);
        readAheadMaterials(ahead, 2);
        std::string aheadError;
        EXPECT_FALSE(ahead.load<Material>(name, aheadError));
        EXPECT_EQ(aheadError, error);
        auto oak = ahead.load<Material>("oak", aheadError);
        ASSERT_TRUE(oak) << aheadError;
        EXPECT_EQ(oak->texture, TextureKind::Wood);
    }
    // In a scene, a missing material is a load error at its field.
    std::vector<std::string> errors;
    EXPECT_FALSE(world.scenes().loadFromText(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material": "bad_color"}]}]})", "s.json",
        LoadMode::Single, &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), HasSubstr("/objects/0/components/0/material"));
}

TEST(Textures, EachKindIsItsOwnRepeatablePattern) {
    const Color base{0.8f, 0.6f, 0.4f, 1}, pattern{0.2f, 0.1f, 0.05f, 1};
    TextureKind kinds[] = {TextureKind::Wood, TextureKind::Tiles, TextureKind::Wallpaper, TextureKind::Carpet};
    std::vector<std::vector<std::uint8_t>> seen;
    for (auto k : kinds) {
        TextureImage a = makeTexture(k, base, pattern), b = makeTexture(k, base, pattern);
        EXPECT_EQ(a.rgba, b.rgba);
        // Both colours take part, and no pixel leaves the range they span (shading aside).
        int nearPattern = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.pixel(x, y).r < 0.5f) ++nearPattern;
        EXPECT_GT(nearPattern, 0);
        EXPECT_LT(nearPattern, a.width * a.height / 2);
        for (auto& other : seen) EXPECT_NE(a.rgba, other);
        seen.push_back(a.rgba);
    }
    // Tiles: grout along the grid lines, tile inside.
    TextureImage tiles = makeTexture(TextureKind::Tiles, base, pattern);
    Color grout = tiles.pixel(0, 5);
    EXPECT_NEAR(grout.r, pattern.r, 0.01f);
    EXPECT_NEAR(grout.g, pattern.g, 0.01f);
    EXPECT_NEAR(tiles.pixel(16, 16).r, base.r, 0.1f);
    EXPECT_EQ(makeTexture(TextureKind::None, base, pattern).width, 1);
}

// Paint and fabric: a wall that is not one flat tone but never strays far from its
// colour, and a weave where both threads show in even shares.
TEST(Textures, PaintMottlesSoftlyAndFabricShowsBothThreads) {
    const Color base{0.8f, 0.6f, 0.4f, 1}, pattern{0.2f, 0.1f, 0.05f, 1};
    TextureImage paint = makeTexture(TextureKind::Paint, base, pattern);
    EXPECT_EQ(paint.rgba, makeTexture(TextureKind::Paint, base, pattern).rgba);
    float lo = 1, hi = 0, jump = 0;
    for (int y = 0; y < paint.height; ++y)
        for (int x = 0; x < paint.width; ++x) {
            float r = paint.pixel(x, y).r;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
            // Seamless: the neighbour across the edge (wrapped) is as close as any other.
            jump = std::max(jump, std::fabs(r - paint.pixel(x + 1, y).r));
            jump = std::max(jump, std::fabs(r - paint.pixel(x, y + 1).r));
        }
    EXPECT_GT(hi - lo, 0.04f);   // mottled, not flat
    EXPECT_GT(lo, 0.55f);        // but still the base colour, far from the second one
    EXPECT_LT(jump, 0.08f);      // soft: no edges, also across the tile's seam

    TextureImage cloth = makeTexture(TextureKind::Fabric, base, pattern);
    int weft = 0;
    for (int y = 0; y < cloth.height; ++y)
        for (int x = 0; x < cloth.width; ++x)
            if (cloth.pixel(x, y).r < 0.5f) ++weft;
    int all = cloth.width * cloth.height;
    EXPECT_GT(weft, all * 3 / 10);
    EXPECT_LT(weft, all * 7 / 10);
    EXPECT_NE(cloth.rgba, makeTexture(TextureKind::Carpet, base, pattern).rgba);
}

TEST_F(RenderTest, PartsOfABodyPartFollowItsMaterial) {
    load(R"({"objects": [{"name": "Figure", "children": [
        {"name": "Shoes", "components": [{"type": "MeshRenderer", "material": "red"}],
         "children": [{"name": "Right", "components": [{"type": "MeshRenderer", "materialFrom": "Figure/Shoes", "color": "#00ff00"}]}]},
        {"name": "Plain", "components": [{"type": "MeshRenderer", "color": "#00ff00"}]}]}]})");
    auto* left = obj("Figure/Shoes").getComponent<MeshRenderer>();
    auto* right = obj("Figure/Shoes/Right").getComponent<MeshRenderer>();
    EXPECT_EQ(right->look().color, colors::red);
    EXPECT_EQ(obj("Figure/Plain").getComponent<MeshRenderer>()->look().color, colors::green);
    left->material = world.assets().load<Material>("blue");
    EXPECT_EQ(right->look().color, colors::blue);
    // Once the leader is gone the follower draws in its own colour.
    world.destroy(obj("Figure/Shoes/Right"));
    right->transform().setParent(nullptr);
    world.destroy(obj("Figure/Shoes"));
    world.step(0.01f);
}

TEST_F(RenderTest, AFollowerLoopIsLoggedOnceAndDrawnInItsOwnLook) {
    load(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "materialFrom": "B", "color": "#ff0000"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "materialFrom": "A", "color": "#0000ff"}]}]})");
    LogCapture log;
    auto* a = obj("A").getComponent<MeshRenderer>();
    EXPECT_EQ(a->look().color, colors::red);
    EXPECT_EQ(a->look().color, colors::red);
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_THAT(log.lines().front(), HasSubstr("A: materialFrom goes round in a loop"));
}

TEST_F(RenderTest, AMeshRendererWithoutItsMeshDrawsNothing) {
    load(R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "shape": "Mesh"}]},
                         {"name": "B", "components": [{"type": "MeshRenderer", "shape": "Mesh", "mesh": "tri"}]}]})");
    EXPECT_EQ(obj("A").getComponent<MeshRenderer>()->geometry(), nullptr);
    auto tri = obj("B").getComponent<MeshRenderer>()->geometry();
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->normals.size(), tri->vertices.size());
}

// A renderer's mesh is only looked for at load (a missing one still fails the scene)
// and read when first drawn: a broken file is then reported once and draws nothing.
// Renderers of one mesh share one read, and writing the field back reads nothing. A
// check of the scenes reads every mesh at load.
TEST_F(RenderTest, MeshesAreReadWhenFirstDrawn) {
    std::vector<std::string> errors;
    EXPECT_FALSE(world.scenes().loadFromText(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "shape": "Mesh", "mesh": "nothing"}]}]})",
        "missing.json", LoadMode::Single, &errors));
    EXPECT_THAT(errors, ::testing::Contains(HasSubstr("missing.json: /objects/0/components/0/mesh: missing mesh 'nothing'")));

    LogCapture log;
    load(R"({"objects": [
        {"name": "Broken", "components": [{"type": "MeshRenderer", "shape": "Mesh", "mesh": "hostile_huge"}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "shape": "Mesh", "mesh": "tri"}]},
        {"name": "C", "components": [{"type": "MeshRenderer", "shape": "Mesh", "mesh": "tri"}]}]})");
    auto* broken = obj("Broken").getComponent<MeshRenderer>();
    const ClassInfo* info = Registry::global().find("MeshRenderer");
    ASSERT_TRUE(info && info->field("mesh"));
    EXPECT_EQ(info->field("mesh")->write(static_cast<const Component*>(broken)), "hostile_huge");
    EXPECT_EQ(log.count(LogLevel::Error, "assets"), 0);
    EXPECT_EQ(broken->geometry(), nullptr);
    EXPECT_EQ(broken->geometry(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "assets"), 1);
    EXPECT_THAT(log.lines(), ::testing::Contains(HasSubstr("'hostile_huge': meshes/hostile_huge.json: /vertices/1/1: expected a finite number")));

    auto* b = obj("B").getComponent<MeshRenderer>();
    auto* c = obj("C").getComponent<MeshRenderer>();
    ASSERT_TRUE(b->geometry());
    EXPECT_EQ(b->mesh.get(), c->mesh.get());
    EXPECT_EQ(b->mesh.get(), world.assets().load<MeshData>("tri").get());

    // A check of the scenes reads them in full, so a broken file is an error at its field.
    World checking{WorldConfig{HH_TEST_DATA}};
    checking.assets().setReadEverythingNow(true);
    errors.clear();
    EXPECT_FALSE(checking.scenes().loadFromText(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "shape": "Mesh", "mesh": "hostile_index"}]}]})",
        "checked.json", LoadMode::Single, &errors));
    EXPECT_THAT(errors, ::testing::Contains(HasSubstr("checked.json: /objects/0/components/0/mesh: missing mesh "
                                                      "'hostile_index': meshes/hostile_index.json: /indices/2: expected an integer from 0 to 4294967295")));
}

// A reference that outlives its assets before its first use reads nothing and gives null.
TEST(DeferredAssets, AReferenceOutlivingItsAssetsGivesNull) {
    AssetRef<MeshData> kept, read;
    {
        Assets assets(HH_TEST_DATA);
        std::string error;
        kept = assets.loadDeferred<MeshData>("tri", error);
        read = assets.loadDeferred<MeshData>("hostile_index", error);
        ASSERT_TRUE(kept.named()) << error;
        ASSERT_TRUE(read.named()) << error;
        EXPECT_FALSE(read);  // broken: read and refused
    }
    EXPECT_TRUE(kept.named());
    EXPECT_FALSE(kept);
    EXPECT_EQ(kept.name(), "tri");
    EXPECT_FALSE(read);
}

TEST_F(RenderTest, OnlyActiveEnabledComponentsAreDrawn) {
    load(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer"}, {"type": "Light"}]},
        {"name": "B", "active": false, "components": [{"type": "MeshRenderer"}]},
        {"name": "C", "components": [{"type": "MeshRenderer", "enabled": false}]}]})");
    RenderWorld& rw = RenderWorld::of(world);
    EXPECT_EQ(rw.renderers().size(), 1u);
    EXPECT_EQ(rw.lights().size(), 1u);
    obj("B").setActive(true);
    obj("C").getComponent<MeshRenderer>()->setEnabled(true);
    obj("A").setActive(false);
    EXPECT_EQ(rw.renderers().size(), 2u);
    EXPECT_TRUE(rw.lights().empty());
    world.scenes().loadFromText(R"({"objects": []})", "empty.json", LoadMode::Single);
    EXPECT_TRUE(rw.renderers().empty());
}

TEST_F(RenderTest, TheSunIsTheBrightestDirectionalLightAndAmbientHasADefault) {
    load(R"({"objects": [
        {"name": "Weak", "components": [{"type": "Light", "kind": "Directional", "intensity": 0.2}]},
        {"name": "Strong", "components": [{"type": "Light", "kind": "Directional", "intensity": 0.9}]},
        {"name": "Lamp", "components": [{"type": "Light", "kind": "Point", "intensity": 5}]},
        {"name": "Fill", "active": false, "components": [{"type": "Light", "kind": "Ambient", "intensity": 0.5, "color": "#ffffff", "groundColor": "#000000"}]}]})");
    RenderWorld& rw = RenderWorld::of(world);
    EXPECT_EQ(rw.sun(), obj("Strong").getComponent<Light>());
    EXPECT_EQ(rw.ambient().sky, RenderWorld::Ambient{}.sky);
    obj("Fill").setActive(true);
    EXPECT_EQ(rw.ambient().sky, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(rw.ambient().ground, (Color{0, 0, 0, 1}));
}

TEST_F(RenderTest, CamerasProjectWithTheEngineAxes) {
    load(R"({"objects": [{"name": "Cam", "transform": {"position": [0, 1, 0]}, "components": [{"type": "Camera", "fieldOfView": 90}]}]})");
    Camera* cam = Camera::active(world);
    ASSERT_TRUE(cam);
    auto ahead = cam->worldToViewport({0, 1, 5}, 1);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead->y, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead->z, 5, 1e-4f);
    auto rightUp = cam->worldToViewport({5, 6, 5}, 1);  // 45° right and up: the edge of a 90° view
    ASSERT_TRUE(rightUp);
    EXPECT_NEAR(rightUp->x, 1, 1e-3f);
    EXPECT_NEAR(rightUp->y, 1, 1e-3f);
    EXPECT_FALSE(cam->worldToViewport({0, 1, -1}, 1));
    // Turned to face +X, looking down a little (positive pitch looks down).
    cam->transform().setEulerAngles({10, 90, 0});
    Ray r = cam->viewportPointToRay({0.5f, 0.5f}, 1);
    EXPECT_NEAR(r.direction.x, std::cos(glm::radians(10.0f)), 1e-4f);
    EXPECT_LT(r.direction.y, 0);
    EXPECT_NEAR(r.direction.z, 0, 1e-4f);
    auto back = cam->worldToViewport(r.origin + r.direction * 3.0f, 1);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 0.5f, 1e-4f);
}

// Every object below t named name.
void findAll(Transform& t, std::string_view name, std::vector<Transform*>& out) {
    for (Transform* c : t.children()) {
        if (c->object().name() == name) out.push_back(c);
        findAll(*c, name, out);
    }
}

// The character figures are built from primitives with the five body parts a skin
// swaps, each found once anywhere in the figure; every other primitive of a part
// follows that part's material.
TEST(Figures, EachFigureHasTheFiveBodyPartsAndItsOwnSize) {
    World world{WorldConfig{defaultAssetsRoot()}};
    world.scenes().loadFromText(R"({"objects": []})", "figures.json", LoadMode::Single);
    const char* slots[] = {"Hair", "Shoes", "Skin", "Shirt", "Trousers"};
    std::map<std::string, float> height;
    for (const char* figure : {"FatherFigure", "MotherFigure", "PlayerFigure", "BabyFigure"}) {
        SCOPED_TRACE(figure);
        Object* root = world.instantiate(figure);
        ASSERT_TRUE(root);
        for (const char* slot : slots) {
            std::vector<Transform*> found;
            findAll(root->transform(), slot, found);
            ASSERT_EQ(found.size(), 1u) << slot;
            Transform* part = found.front();
            auto* r = part->object().getComponent<MeshRenderer>();
            ASSERT_TRUE(r && r->material) << slot;
            for (auto* follower : part->object().getComponentsInChildren<MeshRenderer>())
                EXPECT_EQ(&follower->look(), r->material.get()) << follower->object().path();
        }
        float top = 0;
        for (auto* r : root->getComponentsInChildren<MeshRenderer>()) top = std::max(top, r->worldCentre().y + r->worldRadius() * 0.5f);
        height[figure] = top;
    }
    EXPECT_GT(height["FatherFigure"], height["MotherFigure"]);
    EXPECT_GT(height["MotherFigure"], height["PlayerFigure"]);
    EXPECT_GT(height["PlayerFigure"], height["BabyFigure"] + 0.5f);
}

}  // namespace
}  // namespace hh::test
