#pragma once
// A loaded scene: its objects in file order, its build index and scene-wide settings.

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Object;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }  // -1 when not in the build list
    bool isLoaded() const { return live_; }

    const std::vector<std::shared_ptr<Object>>& objects() const { return objects_; }
    std::vector<Object*> rootObjects() const;
    // "Root/Child/Leaf" from a root object by names, or "#id" for an object given an id.
    Object* find(std::string_view path) const;
    const nlohmann::json& settings() const { return settings_; }  // "settings" of the scene file

private:
    friend class World;
    friend class SceneLoader;
    friend class SceneManager;

    std::string name_;
    int buildIndex_;
    bool live_ = false;
    bool persistent_ = false;
    std::vector<std::shared_ptr<Object>> objects_;
    std::map<std::string, Object*, std::less<>> ids_;
    nlohmann::json settings_ = nlohmann::json::object();
};

}  // namespace hh
