#pragma once
// Local to the desktop client: draws the scene through its active camera into the
// bound framebuffer. Forward shading: hemisphere ambient, the sun with a shadow map,
// the few point lights that reach each object (past the walls), chosen on the CPU;
// opaque objects first, then transparent ones back to front. Each object draws with a
// shader built for what it needs (its number of lights, shadows only inside the shadow
// map's reach, no sun where still casters hide it wholly, a texture and a highlight only
// when it has them), so a software rasteriser pays for no unused loop.
// Below high quality the lamps (at low all the light) are summed per vertex instead of per
// pixel. The shadow map of what stands still is kept from frame to frame.
// GPU copies of meshes, textures and shader variants are made on first use; meshes and
// textures are dropped once their source is gone.

#include "platform/core/MeshData.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/FaceGroups.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/LampWalls.h"
#include "platform/render/Material.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace hh {

class MeshRenderer;
class ParticleDrawer;
class World;

struct RenderSettings {
    RenderQuality quality = RenderQuality::High;
    // Every object in its plain colour, unlit and without shadows: the floor of what a
    // frame of the scene can cost, for measurements.
    bool constantColour = false;
};

class SceneRenderer {
public:
    static constexpr int kMaxPointLights = 8;
    static constexpr int kShadowSize = 1024;

    explicit SceneRenderer(gl::Dialect dialect);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool ready() const { return lit_ != 0 && depth_ != 0; }
    // Draws into the bound framebuffer of this size.
    void draw(World& world, int width, int height);

    void setSettings(const RenderSettings& s) { settings_ = s; }
    const RenderSettings& settings() const { return settings_; }

    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        bool shadows = false;
        int lightsUsed = 0;      // point lights shaded, summed over the draws
        int shadowedDraws = 0;   // draws that sample the shadow map
        int shadowCasters = 0;   // objects drawn into the shadow map this frame
        int sunHiddenDraws = 0;  // draws wholly in the still casters' shadow: no sun, no taps
        int sunAwayDraws = 0;    // draws of faces turned from the sun where it shines: no sun, no taps
        int lampsWalledOff = 0;  // lamps in reach of an object that a wall hides from it, over the objects
    };
    const Stats& stats() const { return stats_; }

private:
    struct GpuMesh {
        std::weak_ptr<const MeshData> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        Vec3 lo{0}, hi{0};  // the box round its vertices
        bool solidBox = false;  // the mesh fills that box: it can stand as a wall to lamps
        // The same surface cut into small triangles, for lighting per vertex; made on first use.
        GLuint fineVao = 0, fineVbo = 0, fineIbo = 0;
        GLsizei fineCount = 0;  // 0: the mesh itself is fine enough
        bool fineMade = false;
        // The mesh's triangles, and the pieces each was cut into (those of triangle t from
        // fineStart[t] to fineStart[t + 1]), over the cut form's vertices, which begin with
        // the mesh's own; the same for the broad cut, into pieces twice as large.
        std::vector<std::uint32_t> coarseIndices, fineIndices, fineStart, broadIndices, broadStart;
        // Its flat faces by normal (of the mesh, and of its cut form), and the orders of its
        // triangles made so far that put the groups with the same needs (of the sun, of
        // lamps) in runs, by which groups share a class; each on its own index buffer over
        // the same vertices.
        struct FaceSplit {
            GLuint vao = 0, ibo = 0;
            std::vector<FaceGroups::Run> runs;
        };
        FaceGroups faces, fineFaces;
        std::unordered_map<std::uint64_t, FaceSplit> splits, fineSplits;
    };
    struct GpuTexture {
        std::weak_ptr<const TextureImage> source;
        GLuint id = 0;
    };
    GpuMesh* meshFor(const std::shared_ptr<const MeshData>& m);
    void makeFine(GpuMesh& g, const MeshData& m);
    static void uploadVertices(const MeshData& m, std::vector<float>& vertices, std::vector<std::uint32_t>& indices);
    static void bindVertices(GLuint vao, GLuint vbo, GLuint ibo, const std::vector<float>& vertices,
                             const std::vector<std::uint32_t>& indices);
    static void bindTriangles(GLuint vao, GLuint vbo, GLuint ibo, const std::vector<std::uint32_t>& indices);
    // The mesh's (or its cut form's) order for these classes of its groups (key: the
    // classes, four bits each), made on first use.
    const GpuMesh::FaceSplit& faceSplit(GpuMesh& g, bool fine, std::uint64_t key, const std::vector<int>& classOf,
                                        int curvedClass);
    // The cut form with the groups of the mesh's flat faces that no lamp lights (bit g of
    // lit clear) left uncut: lit per vertex, they look the same with their own corners only.
    // The groups of broad are cut broadly. Curved faces are always cut fine.
    const GpuMesh::FaceSplit& partlyCut(GpuMesh& g, std::uint32_t lit, std::uint32_t broad);
    static void releaseMesh(GpuMesh& g);
    static void releaseSplits(GpuMesh& g);
    static void dropSplits(std::unordered_map<std::uint64_t, GpuMesh::FaceSplit>& splits);
    GLuint textureFor(const std::shared_ptr<const TextureImage>& t);
    void collectGarbage();
    bool ensureShadowMap();
    // An object this camera may draw, with its geometry.
    struct Item {
        MeshRenderer* r;
        GpuMesh* mesh;
        const Material* material;  // its look, found once a frame
        Mat4 model;
        Vec3 centre;
        float radius;
        Vec3 boxCentre, boxHalf;  // the mesh's box in the world, axis-aligned
        bool visible;
    };
    // Fills the shadow map for this frame: the casters that stand still are kept in a map of
    // their own, redrawn only when one of them moves, appears or goes, or the map's place
    // changes; the moving ones are drawn each frame over a copy of it.
    void drawShadowMap(const std::vector<const Item*>& casters, const Mat4& shadowMatrix);
    // True when no point of the object's box can see the sun past the still casters: it
    // is then drawn without the sun and its shadow taps, which would add nothing.
    bool sunHidden(const Item& it, const Mat4& toMap);
    static Mat4 toShadowMap(const Mat4& shadowMatrix);
    static std::pair<Vec3, Vec3> mapBox(const Item& it, const Mat4& toMap);  // the box's bounds in the map

    // What a lit shader variant leaves in or out.
    struct Variant {
        int points = 0;      // point lights, 0 to kMaxPointLights
        int shadowTaps = 0;  // 0 (no shadow map), 1 or 4
        bool specular = false;
        bool textured = false;
        bool sun = true;           // false: no point of it sees the sun
        bool vertexLamps = false;  // the lamps' diffuse light per vertex, not per pixel
        bool vertexSun = false;    // the sky and the sun too (then no shadow and no highlight)
        bool gammaSpace = false;   // with vertexSun: shaded in the encoded space, no per-pixel encoding
        int key() const {
            return points * 1000 + shadowTaps * 100 + (gammaSpace ? 30 : vertexSun ? 20 : vertexLamps ? 10 : 0) +
                   (specular ? 2 : 0) + (textured ? 1 : 0) + (sun ? 0 : 10000);
        }
    };
    struct LitUniforms {
        GLint model, normalMatrix, viewProjection, shadowMatrix, color, emission, shininess, specularStrength, tiling, texture,
            shadowMap, shadowTexel, cameraPosition, sunDirection, sunColor, skyColor, groundColor, pointPosition,
            pointColor, pointInvRange2;
    };
    struct DepthUniforms {
        GLint model, viewProjection;
    };

    struct LitProgram {
        GLuint id = 0;
        LitUniforms u{};
        mutable long frame = -1;  // the frame whose shared uniforms it holds
    };
    const LitProgram* litFor(const Variant& v);

    gl::Dialect dialect_;
    RenderSettings settings_;
    GLuint lit_ = 0, depth_ = 0, flat_ = 0;  // lit_: the variant with everything, built first to check the driver
    std::unordered_map<int, LitProgram> variants_;
    GLint flatModel_ = -1, flatViewProjection_ = -1, flatColor_ = -1;
    DepthUniforms du_{};
    GLuint shadowFbo_ = 0, shadowTex_ = 0;      // the map the frame samples when something moves
    GLuint staticFbo_ = 0, staticTex_ = 0;      // the still casters only
    GLuint sampledShadow_ = 0;                  // the one of the two this frame samples
    // Each caster's last pose, to tell the still from the moving.
    struct CasterTrack {
        Mat4 model;
        std::weak_ptr<const MeshData> mesh;
        long movedFrame = -1000;  // frame of its last change of pose or mesh
        long seenFrame = 0;
    };
    std::unordered_map<const MeshRenderer*, CasterTrack> casterTracks_;
    struct StaticCaster {
        const MeshRenderer* r;
        long movedFrame;
        bool operator==(const StaticCaster&) const = default;
    };
    std::vector<StaticCaster> staticCasters_;  // what the static map holds
    Mat4 staticMatrix_{0};
    bool staticValid_ = false;
    // The still casters' map read back each time it is drawn (empty where the driver cannot
    // read depth), and each object's last finding against it.
    std::vector<float> staticDepth_;
    long staticVersion_ = 0;
    struct SunCache {
        long version = -1;
        Vec3 boxCentre{0}, boxHalf{0};
        bool hidden = false;
        long seenFrame = 0;
    };
    std::unordered_map<const MeshRenderer*, SunCache> sunCache_;
    LampWalls lampWalls_;  // this frame's walls and lamps
    GLuint whiteTex_ = 0;
    GLuint encodedSampler_ = 0;  // reads sRGB textures without decoding them; 0 when the driver cannot
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
    std::unordered_map<const TextureImage*, GpuTexture> textures_;
    long frame_ = 0;
    Stats stats_;
    std::unique_ptr<ParticleDrawer> particles_;  // effects, after the surfaces
};

}  // namespace hh
