/*
 * Turns scene and prefab JSON into live objects in two phases. loadDocument() or
 * instantiatePrefab() builds the objects and components and reads their fields, while references
 * passed to deferObject() are queued, since their targets may not exist yet. resolve() then looks
 * up the queued paths, fills them in and runs the class checks, so it has to come after all
 * building. Errors gather in errors_ without ending the load, and discard() takes the objects
 * listed in created_ out of the scene again. A Context stands for one file's text and carries its
 * label, its ids and the root its paths start from.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace hh {

namespace {

// Counts prefab instances open inside one another. A prefab that contains itself is built at
// depths 0 to 15 and refused at 16, unless the limit on object nesting stops it sooner.
constexpr int kMaxPrefabDepth = 16;

// The bool exists only for its initializer, which registers the reader during static
// initialization; load<Prefab>() in parsePrefabInstance() depends on it. A null result means the
// read or the parse failed.
[[maybe_unused]] const bool kPrefabKind = Assets::registerKind<Prefab>(
    "prefab", [](Assets& assets, std::string_view name, std::string& error) -> std::shared_ptr<const void> {
        std::string text;
        std::string file = "prefabs/" + std::string(name) + ".json";
        if (!assets.readText(file, text, error)) return nullptr;
        auto p = std::make_shared<Prefab>();
        if (!parseJsonText(text, p->root, error)) return nullptr;
        return p;
    });

// In the order SceneLoader::parseObject reads them.
const std::string_view kObjectKeys[] = {"name", "id", "tag", "layer", "active", "transform", "components", "children"};
// "components" is absent on purpose of the format: an instance reaches its prefab's components
// through "overrides", where a path says which object they sit on.
const std::set<std::string> kInstanceKeys = {"prefab", "name", "id", "tag", "layer", "active", "transform", "overrides", "children"};
// An override body takes neither "transform" nor "children"; both are reported as unknown fields.
const std::set<std::string> kOverrideKeys = {"active", "tag", "layer", "name", "components"};

}  // namespace

// A reference waiting for resolve(). The path is kept with the context it was written in, because
// the same text means different objects in a scene and in a prefab file.
struct SceneLoader::Fixup {
    Context* ctx;
    std::string pointer;
    std::string path;
    std::function<void(Object&)> assign;
    std::optional<SlotRead> from;  // the field read that made it, when it came from one
};

class SceneLoader::Context : public LoadContext {
public:
    Context(SceneLoader& l, std::string file, Object* base) : loader(l), file(std::move(file)), base(base) {}
    void error(const std::string& pointer, const std::string& message) override {
        loader.errors_.push_back(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message);
    }
    // Stamps the fix-up with the field being read at this moment, so that resolve() can tell
    // whether a later read replaced that field. Outside a field read the stamp is empty and the
    // fix-up is never taken as stale.
    void deferObject(const std::string& pointer, const std::string& path, std::function<void(Object&)> assign) override {
        loader.fixups_.push_back(Fixup{this, pointer, path, std::move(assign), loader.reading_});
    }
    Assets* assets() override { return &loader.world_.assets(); }

    SceneLoader& loader;
    std::string file;
    Object* base;  // the prefab instance's root inside a prefab file; null for the scene
    // Ids are kept per context, so two instances of one prefab may both hold the same "#id"
    // without a clash.
    std::map<std::string, Object*> ids;
};

SceneLoader::SceneLoader(World& world, Scene& into, std::string fileLabel)
    : world_(world), scene_(into), file_(std::move(fileLabel)) {}

// Defined here because Context and Fixup are incomplete in the header, and destroying the vectors
// that hold them needs the full types.
SceneLoader::~SceneLoader() = default;

SceneLoader::Context& SceneLoader::newContext(std::string file, Object* base) {
    // Held by unique_ptr so that a context keeps its address when the vector grows. Callers keep
    // references across nested newContext() calls, and fix-ups and checks keep pointers until
    // resolve().
    contexts_.push_back(std::make_unique<Context>(*this, std::move(file), base));
    return *contexts_.back();
}

void SceneLoader::loadDocument(const json& doc) {
    Context& ctx = newContext(file_, nullptr);
    if (!doc.is_object()) return ctx.error("", "a scene file holds an object with \"objects\"");
    // An unknown key is reported but reading goes on, so that one load shows as many errors as it
    // can.
    for (auto& [k, v] : doc.items())
        if (k != "objects" && k != "settings") ctx.error("/" + jsonPointerKey(k), "unknown field '" + k + "' of a scene");
    if (doc.contains("settings")) {
        if (doc["settings"].is_object()) scene_.settings_ = doc["settings"];
        else ctx.error("/settings", "expected an object, found " + jsonTypeName(doc["settings"]));
    }
    // A scene without "objects" is valid and simply empty.
    if (!doc.contains("objects")) return;
    const json& objs = doc["objects"];
    if (!objs.is_array()) return ctx.error("/objects", "expected a list, found " + jsonTypeName(objs));
    for (size_t i = 0; i < objs.size(); ++i) parseObject(objs[i], "/objects/" + std::to_string(i), ctx, nullptr);
    // Only the scene file's own ids are published, including those given to prefab instances in
    // it. Ids written inside a prefab file stay in that file's context.
    for (auto& [id, o] : ctx.ids) scene_.ids_[id] = o;
}

// Returns null only when no object could be built: the value is not an object, the nesting is too
// deep, or a prefab instance failed. A bad field is reported and the object stays. It enters
// scene_ and created_ before its remaining fields are read, so discard() also finds a half-read
// one, and a parent precedes its children in both lists.
Object* SceneLoader::parseObject(const json& v, const std::string& ptr, Context& ctx, Transform* parent) {
    if (!v.is_object()) {
        ctx.error(ptr, "expected an object, found " + jsonTypeName(v));
        return nullptr;
    }
    if (objectDepth_ >= kMaxObjectDepth) {
        ctx.error(ptr, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    // Gives the level back on every return path. A prefab instance takes two levels, one for the
    // instance entry and one for the prefab's root, since this guard is still alive while
    // parsePrefabInstance() calls parseObject().
    struct Level {
        int& depth;
        explicit Level(int& d) : depth(++d) {}
        ~Level() { --depth; }
    } level(objectDepth_);
    if (v.find("prefab") != v.end()) return parsePrefabInstance(v, ptr, ctx, parent);
    // One pass over the keys; the fields are then read in their fixed order.
    enum Key { Name, Id, Tag, Layer, Active, TransformKey, Components, Children, KeyCount };
    const json* field[KeyCount] = {};
    for (auto& [k, value] : v.items()) {
        // The position in kObjectKeys doubles as the Key value, so both lists must keep the same
        // order: "layer" is found at index 3, which is Layer. Absent keys leave a null in field.
        const auto known = std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k);
        if (known == std::end(kObjectKeys)) ctx.error(ptr + "/" + jsonPointerKey(k), "unknown field '" + k + "' of an object");
        else if (const auto i = known - std::begin(kObjectKeys); i < KeyCount) field[i] = &value;
    }

    std::string name = "Object";
    if (field[Name]) Codec<std::string>::read(*field[Name], name, ctx, ptr + "/name");
    auto sp = std::make_shared<Object>(world_, &scene_, name);
    Object* o = sp.get();
    scene_.objects_.push_back(std::move(sp));
    created_.push_back(o);
    if (parent) o->transform().setParent(parent, false);
    if (field[Id]) {
        std::string id;
        Codec<std::string>::read(*field[Id], id, ctx, ptr + "/id");
        // On a duplicate the later object takes the id over. The error already makes the load
        // fail, but references still resolve to something and add no misleading messages.
        if (auto [it, fresh] = ctx.ids.try_emplace(id, o); !fresh) {
            ctx.error(ptr + "/id", "id '" + id + "' is used twice");
            it->second = o;
        }
    }
    if (field[Tag]) Codec<std::string>::read(*field[Tag], o->tag_, ctx, ptr + "/tag");
    if (field[Layer]) {
        int layer = 0;
        Codec<int>::read(*field[Layer], layer, ctx, ptr + "/layer");
        if (layer < 0 || layer > 31) ctx.error(ptr + "/layer", "a layer is 0 to 31");
        else o->setLayer(layer);
    }
    if (field[Active]) Codec<bool>::read(*field[Active], o->activeSelf_, ctx, ptr + "/active");
    if (field[TransformKey]) readTransform(*o, *field[TransformKey], ptr + "/transform", ctx);

    if (field[Components]) {
        const json& comps = *field[Components];
        if (!comps.is_array()) {
            ctx.error(ptr + "/components", "expected a list, found " + jsonTypeName(comps));
        } else {
            for (size_t i = 0; i < comps.size(); ++i) {
                std::string cp = ptr + "/components/" + std::to_string(i);
                const json& cv = comps[i];
                // An entry that is not an object gets the end iterator, so it falls into the same
                // error as one without "type".
                const auto typeKey = cv.is_object() ? cv.find("type") : cv.end();
                if (typeKey == cv.end() || !typeKey->is_string()) {
                    ctx.error(cp, "a component needs a \"type\" string");
                    continue;
                }
                const std::string& type = typeKey->get_ref<const std::string&>();
                const ClassInfo* info = Registry::global().find(type);
                if (!info || !info->create) {
                    ctx.error(cp + "/type", "unknown type '" + type + "'");
                    continue;
                }
                auto comp = info->create();
                comp->object_ = o;
                if (const auto enabled = cv.find("enabled"); enabled != cv.end())
                    Codec<bool>::read(*enabled, comp->enabled_, ctx, cp + "/enabled");
                readComponentFields(*comp, *info, cv, cp, ctx, true);
                // Checks wait for resolve(), when references are filled in and overrides applied.
                // The pointer stays that of this entry, so a value broken by an override is still
                // reported at the prefab file's component.
                if (!info->checks.empty()) checked_.push_back(Checked{comp.get(), info, &ctx, cp});
                o->components_.push_back(std::move(comp));
            }
        }
    }
    if (field[Children]) {
        const json& ch = *field[Children];
        if (!ch.is_array()) ctx.error(ptr + "/children", "expected a list, found " + jsonTypeName(ch));
        else
            for (size_t i = 0; i < ch.size(); ++i)
                parseObject(ch[i], ptr + "/children/" + std::to_string(i), ctx, &o->transform());
    }
    return o;
}

// Hands each key to the registered reader of that field. With skipReserved, "type" and "enabled"
// are passed over, as the callers deal with them.
void SceneLoader::readComponentFields(Component& c, const ClassInfo& info, const json& v, const std::string& ptr,
                                      Context& ctx, bool skipReserved) {
    std::string fp;
    for (auto& [k, value] : v.items()) {
        if (skipReserved && (k == "type" || k == "enabled")) continue;
        fp.assign(ptr).append("/").append(jsonPointerKey(k));
        const FieldInfo* f = info.field(k);
        if (!f) {
            ctx.error(fp, "unknown field '" + k + "' of " + info.name);
            continue;
        }
        // Only the reads of fields that left references to resolve are counted: a later
        // read of such a field makes those stale.
        const Slot slot{&c, f};
        // Say a prefab sets a field holding a reference: that read runs as generation 0 and the
        // slot is stored with 0. An instance's override then finds the slot, raises it to 1 and
        // stamps its own fix-ups with 1. In resolve() the prefab's fix-up, still 0, no longer
        // matches and is dropped. The count must go up before the read, or new fix-ups would carry
        // the old number.
        const auto counted = generations_.find(slot);
        const int generation = counted == generations_.end() ? 0 : ++counted->second;
        reading_ = SlotRead{slot, generation};
        const std::size_t fixupsBefore = fixups_.size();
        f->read(static_cast<void*>(&c), value, ctx, fp);
        if (counted == generations_.end() && fixups_.size() != fixupsBefore) generations_.emplace(slot, generation);
        reading_.reset();
    }
}

// Keys left out keep what the object already has, so an instance can move its prefab's root
// without restating rotation or scale.
void SceneLoader::readTransform(Object& o, const json& v, const std::string& ptr, Context& ctx) {
    if (!v.is_object()) return ctx.error(ptr, "expected an object, found " + jsonTypeName(v));
    for (auto& [k, value] : v.items()) {
        std::string fp = ptr + "/" + jsonPointerKey(k);
        if (k == "position") {
            Vec3 p = o.transform().localPosition();
            Codec<Vec3>::read(value, p, ctx, fp);
            o.transform().setLocalPosition(p);
        } else if (k == "rotation") {
            Quat q = o.transform().localRotation();
            Codec<Quat>::read(value, q, ctx, fp);
            o.transform().setLocalRotation(q);
        } else if (k == "scale") {
            Vec3 s = o.transform().localScale();
            Codec<Vec3>::read(value, s, ctx, fp);
            o.transform().setLocalScale(s);
        } else {
            ctx.error(fp, "unknown field '" + k + "' of a transform");
        }
    }
}

// Builds the prefab first and then lays the instance's own values over it: name, id, tag, layer
// and active, the transform, the overrides by path, and last the extra children. Anything written
// in the instance is read with outer, so its errors name the file that holds the instance and its
// references start from there.
Object* SceneLoader::parsePrefabInstance(const json& v, const std::string& ptr, Context& outer, Transform* parent) {
    for (auto& [k, unused] : v.items())
        if (!kInstanceKeys.count(k))
            outer.error(ptr + "/" + jsonPointerKey(k), "unknown field '" + k + "' of a prefab instance");
    if (!v["prefab"].is_string()) {
        outer.error(ptr + "/prefab", "expected a prefab name, found " + jsonTypeName(v["prefab"]));
        return nullptr;
    }
    std::string name = v["prefab"].get<std::string>();
    if (prefabDepth_ >= kMaxPrefabDepth) {
        outer.error(ptr + "/prefab", "prefab '" + name + "' nests too deep (does it contain itself?)");
        return nullptr;
    }
    std::string error;
    auto prefab = world_.assets().load<Prefab>(name, error);
    if (!prefab) {
        outer.error(ptr + "/prefab", "missing prefab '" + name + "': " + error);
        return nullptr;
    }
    Context& inner = newContext("prefabs/" + name + ".json", nullptr);
    ++prefabDepth_;
    Object* root = parseObject(prefab->root, "", inner, parent);
    --prefabDepth_;
    if (!root) return nullptr;
    // The root exists only now. Setting the base this late is enough, because nothing looks at it
    // before resolve().
    inner.base = root;

    if (v.contains("name")) Codec<std::string>::read(v["name"], root->name_, outer, ptr + "/name");
    if (v.contains("id")) {
        std::string id;
        Codec<std::string>::read(v["id"], id, outer, ptr + "/id");
        if (outer.ids.count(id)) outer.error(ptr + "/id", "id '" + id + "' is used twice");
        outer.ids[id] = root;
    }
    applyOverride(*root, v, ptr, outer);
    if (v.contains("transform")) readTransform(*root, v["transform"], ptr + "/transform", outer);
    if (v.contains("overrides")) {
        const json& ov = v["overrides"];
        if (!ov.is_object()) {
            outer.error(ptr + "/overrides", "expected an object of paths, found " + jsonTypeName(ov));
        } else {
            for (auto& [path, body] : ov.items()) {
                std::string op = ptr + "/overrides/" + jsonPointerKey(path);
                // Both "" and "." mean the prefab's root; other paths are searched below it.
                Object* target = (path.empty() || path == ".") ? root : nullptr;
                if (!target)
                    if (auto* t = root->transform().find(path)) target = &t->object();
                if (!target) {
                    outer.error(op, "prefab '" + name + "' has no object '" + path + "'");
                    continue;
                }
                if (!body.is_object()) {
                    outer.error(op, "expected an object, found " + jsonTypeName(body));
                    continue;
                }
                for (auto& [k, unused] : body.items())
                    if (!kOverrideKeys.count(k))
                        outer.error(op + "/" + jsonPointerKey(k), "unknown field '" + k + "' of an override");
                applyOverride(*target, body, op, outer);
                if (body.contains("components")) {
                    const json& comps = body["components"];
                    if (!comps.is_object()) {
                        outer.error(op + "/components", "expected an object of classes, found " + jsonTypeName(comps));
                        continue;
                    }
                    for (auto& [type, fields] : comps.items()) {
                        std::string cp = op + "/components/" + jsonPointerKey(type);
                        const ClassInfo* info = Registry::global().find(type);
                        Component* comp = nullptr;
                        if (info)
                            for (auto& c : target->components_) {
                                // Matches on the registered class of the component's actual type.
                                // There is no break, so with two components of one class the last
                                // gets the override.
                                Component& candidate = *c;
                                if (Registry::global().find(typeid(candidate)) == info) comp = c.get();
                            }
                        if (!comp) {
                            outer.error(cp, "'" + path + "' of prefab '" + name + "' has no component '" + type + "'");
                            continue;
                        }
                        if (!fields.is_object()) {
                            outer.error(cp, "expected an object of fields, found " + jsonTypeName(fields));
                            continue;
                        }
                        if (fields.contains("enabled")) Codec<bool>::read(fields["enabled"], comp->enabled_, outer, cp + "/enabled");
                        // References in these fields are deferred with outer, and rereading a
                        // field makes the prefab's own fix-ups for it stale.
                        readComponentFields(*comp, *info, fields, cp, outer, true);
                    }
                }
            }
        }
    }
    if (v.contains("children")) {
        const json& ch = v["children"];
        if (!ch.is_array()) outer.error(ptr + "/children", "expected a list, found " + jsonTypeName(ch));
        else
            for (size_t i = 0; i < ch.size(); ++i)
                parseObject(ch[i], ptr + "/children/" + std::to_string(i), outer, &root->transform());
    }
    return root;
}

// Serves both an instance entry and a single override body. An instance is recognized by its
// "prefab" key, and its name is left alone because parsePrefabInstance() has already read it.
void SceneLoader::applyOverride(Object& target, const json& v, const std::string& ptr, Context& ctx) {
    if (v.contains("tag")) Codec<std::string>::read(v["tag"], target.tag_, ctx, ptr + "/tag");
    if (v.contains("layer")) {
        int layer = target.layer();
        Codec<int>::read(v["layer"], layer, ctx, ptr + "/layer");
        if (layer < 0 || layer > 31) ctx.error(ptr + "/layer", "a layer is 0 to 31");
        else target.setLayer(layer);
    }
    if (v.contains("active")) Codec<bool>::read(v["active"], target.activeSelf_, ctx, ptr + "/active");
    if (v.contains("name") && !v.contains("prefab")) Codec<std::string>::read(v["name"], target.name_, ctx, ptr + "/name");
}

// Tries the writing file's own ids for "#id" first, then the scene. A plain path inside a prefab
// file is searched below the prefab's root only: "Door" missing there stays missing even if the
// scene has a "Door".
Object* SceneLoader::lookup(const Context& ctx, const std::string& path) const {
    if (!path.empty() && path[0] == '#') {
        auto it = ctx.ids.find(path.substr(1));
        if (it != ctx.ids.end()) return it->second;
        return scene_.find(path);
    }
    if (ctx.base) {
        if (path.empty() || path == ".") return ctx.base;
        auto* t = ctx.base->transform().find(path);
        return t ? &t->object() : nullptr;
    }
    if (auto* o = scene_.find(path)) return o;
    // References may reach objects of the other loaded scenes (an added scene's
    // objects referring to the main one).
    for (auto* s : world_.scenes().loadedScenes())
        if (s != &scene_)
            if (auto* o = s->find(path)) return o;
    return nullptr;
}


// The result covers the building phase too, since errors_ is shared by both.
bool SceneLoader::resolve() {
    // Fixups may add fixups (an event binding's object argument).
    for (size_t i = 0; i < fixups_.size(); ++i) {
        // A copy, because assign may queue another fix-up and reallocate the vector. The loop goes
        // by index and rereads the size for the same reason, so added ones are also resolved.
        Fixup f = fixups_[i];
        // Made for what a later read of the same field replaced: its target is gone.
        if (f.from && generations_[f.from->slot] != f.from->generation) continue;
        Object* o = lookup(*f.ctx, f.path);
        if (!o) {
            f.ctx->error(f.pointer, "missing reference: no object '" + f.path + "'");
            continue;
        }
        // Restored so that a fix-up queued by assign inherits this one's slot and generation.
        reading_ = f.from;
        f.assign(*o);
        reading_.reset();
    }
    fixups_.clear();
    for (auto& c : checked_)
        for (auto& check : c.info->checks)
            if (std::string why = check(*c.component); !why.empty()) c.ctx->error(c.pointer, why);
    checked_.clear();
    return errors_.empty();
}

// Runs the same path as an instance in a scene file, with a one-key object made up for it. The
// caller still has to call resolve() afterwards.
Object* SceneLoader::instantiatePrefab(const std::string& prefab, Transform* parent) {
    json v = {{"prefab", prefab}};
    Context& ctx = newContext(file_, nullptr);
    return parsePrefabInstance(v, "", ctx, parent);
}

void SceneLoader::discard() {
    const std::unordered_set<Object*> made(created_.begin(), created_.end());
    // Objects hung under a parent that this load did not make are detached first, while they are
    // all still alive, so that the surviving parent is not left with a child that is about to go.
    for (auto* o : created_)
        if (o->transform().parent() && !made.count(o->parent())) o->transform().setParent(nullptr, false);
    std::erase_if(scene_.objects_, [&](auto& sp) { return made.count(sp.get()) > 0; });
    created_.clear();
}

}  // namespace hh
