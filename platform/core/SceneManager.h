#pragma once
// Scenes by build index and by name. Loads requested during a frame happen at its end;
// a single load replaces every loaded scene except the objects that survive scene
// loads; an additive load adds a scene. A scene with any error does not load.

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Assets;
class World;
class Scene;

enum class LoadMode { Single, Additive };

class SceneManager {
public:
    explicit SceneManager(World& w) : world_(w) {}

    // The build list (assets/build.json: {"scenes": ["Name", ...]}).
    bool loadBuildList(std::string* error = nullptr);
    void setBuildList(std::vector<std::string> names) { build_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return build_; }
    int buildIndexOf(std::string_view name) const;  // -1 when absent

    // Requests, carried out at the end of the frame.
    void loadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    void loadScene(int buildIndex, LoadMode mode = LoadMode::Single);  // out of range: logged, ignored
    void unloadScene(std::string_view name);

    // Immediate loads for hosts and tests; errors are returned as "file: /pointer: message".
    bool loadNow(std::string_view name, LoadMode mode = LoadMode::Single, std::vector<std::string>* errors = nullptr);
    bool loadFromText(const std::string& text, const std::string& fileLabel, LoadMode mode = LoadMode::Single,
                      std::vector<std::string>* errors = nullptr, const std::string& sceneName = {});
    // Parses and checks a scene of the build list without keeping it.
    std::vector<std::string> check(std::string_view name);
    // A scene file read and parsed, or why it could not be ("file: /: message"). Reading
    // one uses only the assets' files, so a check may have them read on another thread.
    struct SceneFile {
        std::string name, label, error;
        std::shared_ptr<const nlohmann::json> doc;
    };
    static SceneFile readSceneFile(const Assets& assets, std::string_view name);
    std::vector<std::string> check(const SceneFile& file);
    // Checks each of these scenes as check(name) does, in order, their files read and
    // parsed on a few threads ahead of the checks: the errors of each. With documents,
    // the parsed files are handed back there (null for a file that did not parse)
    // instead of being taken apart. meanwhile, if given, runs on this thread once the
    // reading has begun, before the first check.
    std::vector<std::vector<std::string>> checkAll(const std::vector<std::string>& names,
                                                   std::vector<std::shared_ptr<const nlohmann::json>>* documents = nullptr,
                                                   const std::function<void()>& meanwhile = {});

    Scene* activeScene() const;
    int activeBuildIndex() const;  // -1 without an active scene
    std::vector<Scene*> loadedScenes() const;
    Scene* persistentScene() const;

    // Called by the world at the end of each frame.
    void processRequests();

private:
    struct Request {
        std::string name;
        LoadMode mode;
        bool unload = false;
    };
    bool loadParsed(const std::string& text, const std::string& label, const std::string& name, int index,
                    LoadMode mode, std::vector<std::string>* errors);

    World& world_;
    std::vector<std::string> build_;
    std::vector<Request> requests_;
};

}  // namespace hh
