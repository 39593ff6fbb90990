/*
 * Looks objects up in a loaded scene by scanning its list in file order, or through the id map for
 * "#id" paths.
 */
#include "platform/core/Scene.h"

#include "platform/core/Object.h"

namespace hh {

Scene::~Scene() = default;

std::vector<Object*> Scene::rootObjects() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

Object* Scene::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path[0] == '#') {
        auto it = ids_.find(path.substr(1));
        return it == ids_.end() ? nullptr : it->second;
    }
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent() || o->name() != first) continue;
        if (slash == std::string_view::npos) return o.get();
        // Roots may share a name: when this one lacks the rest of the path, the loop tries the
        // next, so "A/B" can match under a second "A".
        if (auto* t = o->transform().find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

}  // namespace hh
