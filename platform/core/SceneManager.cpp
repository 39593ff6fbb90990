/*
 * Loads, checks and unloads scenes by name or build index. Requests from loadScene() and
 * unloadScene() wait in requests_ until processRequests() carries them out, while loadNow() and
 * loadFromText() act at once; both ways of loading end in loadParsed(), which attaches a scene to
 * the world only after SceneLoader has resolved it without an error. The check functions run the
 * same loader on a scratch scene and keep only its messages. checkAll() spreads reading and
 * parsing over a few threads, but the checks themselves stay on the calling thread.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <numeric>
#include <thread>

namespace hh {

namespace {
// Upper bound on reader threads; checkAll() starts fewer when there are fewer names.
constexpr std::size_t kSceneReaders = 3;
}  // namespace

bool SceneManager::loadBuildList(std::string* error) {
    std::string text, err;
    if (!world_.assets().readText("build.json", text, err)) {
        if (error) *error = "build.json: " + err;
        return false;
    }
    json doc;
    if (std::string why; !parseJsonText(text, doc, why)) {
        if (error) *error = "build.json: /: " + why;
        return false;
    }
    {
        if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
            if (error) *error = "build.json: /scenes: expected a list of scene names";
            return false;
        }
        // Names are collected aside and moved into build_ only when every entry is a string, so a
        // bad file leaves the former list in place.
        std::vector<std::string> names;
        for (size_t i = 0; i < doc["scenes"].size(); ++i) {
            auto& n = doc["scenes"][i];
            if (!n.is_string()) {
                if (error) *error = "build.json: /scenes/" + std::to_string(i) + ": expected a scene name";
                return false;
            }
            names.push_back(n.get<std::string>());
        }
        build_ = std::move(names);
        return true;
    }
}

// The first match wins if a name is listed twice.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return static_cast<int>(i);
    return -1;
}

void SceneManager::loadScene(std::string_view name, LoadMode mode) {
    requests_.push_back(Request{std::string(name), mode});
}

void SceneManager::loadScene(int buildIndex, LoadMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        logError("scene", "no scene at build index {} (the build list has {})", buildIndex, build_.size());
        return;
    }
    // The index is turned into a name right away, so a build list changed before the request is
    // carried out does not alter which scene loads.
    loadScene(build_[static_cast<size_t>(buildIndex)], mode);
}

// The mode is only a filler: processRequests() tests unload first and never looks at it.
void SceneManager::unloadScene(std::string_view name) { requests_.push_back(Request{std::string(name), LoadMode::Single, true}); }

bool SceneManager::loadNow(std::string_view name, LoadMode mode, std::vector<std::string>* errors) {
    std::string label = "scenes/" + std::string(name) + ".json";
    std::string text, err;
    if (!world_.assets().readText(label, text, err)) {
        std::string line = label + ": /: " + err;
        logError("scene", "{}", line);
        if (errors) errors->push_back(line);
        return false;
    }
    // A scene missing from the build list still loads, with index -1.
    return loadParsed(text, label, std::string(name), buildIndexOf(name), mode, errors);
}

bool SceneManager::loadFromText(const std::string& text, const std::string& fileLabel, LoadMode mode,
                                std::vector<std::string>* errors, const std::string& sceneName) {
    std::string name = sceneName;
    // Without a given name, the label supplies it: "scenes/Kitchen.json" loses everything up to
    // the last slash and then the last extension, giving "Kitchen".
    if (name.empty()) {
        name = fileLabel;
        if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
        if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    }
    return loadParsed(text, fileLabel, name, buildIndexOf(name), mode, errors);
}

// The world gets the scene only at attachScene(), so a failure before that leaves the loaded
// scenes as they were, even for a Single load.
bool SceneManager::loadParsed(const std::string& text, const std::string& label, const std::string& name, int index,
                              LoadMode mode, std::vector<std::string>* errors) {
    auto fail = [&](const std::vector<std::string>& lines) {
        for (auto& l : lines) logError("scene", "{}", l);
        logError("scene", "scene '{}' not loaded: {} error(s)", name, lines.size());
        if (errors) errors->insert(errors->end(), lines.begin(), lines.end());
        return false;
    };
    auto scene = std::make_unique<Scene>(name, index);
    SceneLoader loader(world_, *scene, label);
    {
        // The document goes before the objects come alive, so what they make reuses its memory.
        json doc;
        if (std::string why; !parseJsonText(text, doc, why)) return fail({label + ": /: " + why});
        loader.loadDocument(doc);
    }
    if (!loader.resolve()) {
        auto lines = loader.errors();
        loader.discard();
        return fail(lines);
    }
    world_.attachScene(std::move(scene), mode);
    logInfo("scene", "loaded '{}' (build index {})", name, index);
    return true;
}

std::vector<std::string> SceneManager::check(std::string_view name) { return check(readSceneFile(world_.assets(), name)); }

// Leaves either doc or error set, never both. The || stops at the first failure, so why holds the
// message of the step that failed.
SceneManager::SceneFile SceneManager::readSceneFile(const Assets& assets, std::string_view name) {
    SceneFile f{std::string(name), "scenes/" + std::string(name) + ".json", {}, nullptr};
    std::string text, why;
    auto doc = std::make_shared<json>();
    if (!assets.readText(f.label, text, why) || !parseJsonText(text, *doc, why)) f.error = f.label + ": /: " + why;
    else f.doc = std::move(doc);
    return f;
}

// resolve() is called for the errors it adds, such as missing references and failed class checks;
// its result is not needed. Since lookup() also searches the loaded scenes, the outcome can depend
// on what is loaded at the time. The objects are discarded before the scratch scene goes out of
// scope.
std::vector<std::string> SceneManager::check(const SceneFile& file) {
    if (!file.doc) return {file.error};
    Scene scratch{file.name, buildIndexOf(file.name)};
    SceneLoader loader(world_, scratch, file.label);
    loader.loadDocument(*file.doc);
    loader.resolve();
    auto errors = loader.errors();
    loader.discard();
    return errors;
}

std::vector<std::vector<std::string>> SceneManager::checkAll(const std::vector<std::string>& names,
                                                             std::vector<std::shared_ptr<const json>>* documents,
                                                             const std::function<void()>& meanwhile) {
    std::vector<std::promise<SceneFile>> read(names.size());
    std::vector<std::future<SceneFile>> files;
    for (auto& r : read) files.push_back(r.get_future());
    // Each document goes back to the reader once checked (or to the caller, when it asks
    // for them): taking a large one apart is work the checks need not wait for.
    std::vector<std::promise<std::shared_ptr<const json>>> checked(documents ? 0 : names.size());
    const Assets& assets = world_.assets();
    // A few readers take the files in turn, so that a large scene is being parsed while
    // the ones before it are checked. The first reader also takes the documents apart.
    // The largest file is read first and the rest in order: its parse, the longest, then
    // runs while the files before it are checked instead of starting after them.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    long long largestSize = -1;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const long long size = assets.fileSize("scenes/" + names[i] + ".json"); size > largestSize)
            largestSize = size, largest = i;
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(largest);
    // Moves the largest file to the front and keeps the others in order: with four names and the
    // third largest, 0 1 2 3 becomes 2 0 1 3. For no names the range is empty and nothing moves.
    std::rotate(order.begin(), first, first + (names.empty() ? 0 : 1));
    std::atomic<std::size_t> next{0};
    auto readFiles = [&] {
        // next++ hands each position to exactly one reader. The result goes to the promise of the
        // name's original index, so the checks can follow the order of names whatever order the
        // files finish in.
        for (std::size_t n; (n = next++) < names.size();) read[order[n]].set_value(readSceneFile(assets, names[order[n]]));
    };
    std::vector<std::thread> readers;
    const std::size_t count = std::min<std::size_t>(names.size(), kSceneReaders);
    // r is captured by value because it changes while the threads start. Reader 0 stays on after
    // reading and drops each document as its check finishes, so the freeing happens on that
    // thread.
    for (std::size_t r = 0; r < count; ++r)
        readers.emplace_back([&, r] {
            readFiles();
            if (r == 0)
                for (auto& c : checked) c.get_future().get();
        });
    if (meanwhile) meanwhile();
    std::vector<std::vector<std::string>> errors;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Blocks until this particular file has been read, even if later ones are ready.
        SceneFile file = files[i].get();
        errors.push_back(check(file));
        if (documents) documents->push_back(std::move(file.doc));
        else checked[i].set_value(std::move(file.doc));
    }
    // The readers use this function's locals by reference, so they have to end before it returns.
    for (auto& r : readers) r.join();
    return errors;
}

Scene* SceneManager::activeScene() const { return world_.active_; }

int SceneManager::activeBuildIndex() const { return world_.active_ ? world_.active_->buildIndex() : -1; }

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : world_.loaded_) out.push_back(s.get());
    return out;
}

Scene* SceneManager::persistentScene() const { return world_.persistent_.get(); }

void SceneManager::processRequests() {
    // Taken out first, so a request made while these run is kept for the next call instead of
    // changing the list being walked.
    auto requests = std::move(requests_);
    requests_.clear();
    for (auto& r : requests) {
        if (r.unload) {
            // loadedScenes() returns a fresh list, so unloading does not disturb this loop. Only
            // the first scene with the name goes, and a name that matches none is ignored.
            for (auto* s : loadedScenes())
                if (s->name() == r.name) {
                    world_.unloadScene(*s);
                    break;
                }
            continue;
        }
        // The result is dropped: loadNow() has logged any errors, and a failed load does not hold
        // up the requests after it.
        loadNow(r.name, r.mode);
    }
}

}  // namespace hh
