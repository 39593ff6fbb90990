#pragma once
// Builds objects from scene and prefab JSON. Every error is collected as
// "file: /json/pointer: message"; the caller discards what was built when any occurred.
//
// An object: {"name", "id", "tag", "layer", "active", "transform": {"position",
// "rotation" (Euler degrees), "scale"}, "components": [{"type": "Class", "enabled",
// fields...}], "children": [...]}, or a prefab instance: {"prefab": "Name", "name",
// "tag", "layer", "active", "transform", "overrides": {"Child/Path" or "": {"active",
// "tag", "layer", "components": {"Class": {fields...}}}}, "children": [...]}.
// References name an object by its path from a root of the scene ("House/Kitchen/Door")
// or by "#id"; inside a prefab file, by the path below the prefab's root ("." for the
// root itself).
//
// Limits: objects nest at most kMaxObjectDepth levels (children and prefab instances
// together), prefabs at most 16, and the JSON text at most kMaxJsonDepth.

#include "platform/core/JsonText.h"
#include "platform/core/Registry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hh {

class Scene;
class World;

constexpr int kMaxObjectDepth = 64;

// A prefab asset: prefabs/<name>.json, one object description.
struct Prefab {
    json root;
};

class SceneLoader {
public:
    SceneLoader(World& world, Scene& into, std::string fileLabel);
    ~SceneLoader();

    void loadDocument(const json& doc);  // a whole scene file
    Object* instantiatePrefab(const std::string& prefab, Transform* parent);
    bool resolve();  // runs the deferred references; true when there was no error at all

    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<Object*>& created() const { return created_; }
    void discard();  // removes what was built from the scene

    class Context;

private:
    struct Fixup;
    Object* parseObject(const json& v, const std::string& ptr, Context& ctx, Transform* parent);
    Object* parsePrefabInstance(const json& v, const std::string& ptr, Context& outer, Transform* parent);
    void applyOverride(Object& target, const json& v, const std::string& ptr, Context& ctx);
    void readComponentFields(Component& c, const ClassInfo& info, const json& v, const std::string& ptr,
                             Context& ctx, bool skipReserved);
    void readTransform(Object& o, const json& v, const std::string& ptr, Context& ctx);
    Object* lookup(const Context& ctx, const std::string& path) const;
    Context& newContext(std::string file, Object* base);

    // A component field as a place that deferred references fill. Reading a field again
    // (an instance's override of what its prefab set) discards its former contents, so
    // the fix-ups made for them are dropped rather than run into freed memory.
    // A field is known by its registered entry (one per field of a class).
    using Slot = std::pair<const Component*, const FieldInfo*>;
    struct SlotRead {
        Slot slot;
        int generation = 0;
    };

    World& world_;
    Scene& scene_;
    std::string file_;
    std::vector<std::string> errors_;
    std::vector<Object*> created_;
    std::vector<std::unique_ptr<Context>> contexts_;
    std::vector<Fixup> fixups_;
    struct Checked {
        Component* component;
        const ClassInfo* info;
        Context* ctx;
        std::string pointer;
    };
    std::vector<Checked> checked_;  // components whose class has checks, for resolve()
    std::map<Slot, int> generations_;
    std::optional<SlotRead> reading_;  // the field being read (or resolved) now
    int prefabDepth_ = 0;
    int objectDepth_ = 0;
};


}  // namespace hh
