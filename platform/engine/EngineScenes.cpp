// The engine's scenes: the build-index table, templates, loading a scene and the run's setting
// overrides. The object model and the frame loop are in Engine.cpp.
#include "platform/engine/Engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/TypeInfo.h"

namespace bf {

// Reads scenes/build.json into buildScenes_. Any structural fault goes through fail, which logs
// it, stores it in buildTableError_ and empties the table, so callers never see a half-read list.
// A repeated index or name is milder: that entry is skipped and the loop goes on.
void Engine::loadBuildTable() {
    buildScenes_.clear();
    buildTableError_.clear();
    std::filesystem::path p = std::filesystem::path(config_.assetsDir) / "scenes" / "build.json";
    std::error_code ec;
    // A run without a build table is allowed: the table stays empty and buildTableError_ stays
    // empty too.
    if (!std::filesystem::exists(p, ec)) return;
    nlohmann::json j;
    std::string error;
    auto fail = [this](const std::string& message) {
        buildTableError_ = message;
        Log::error(message);
        buildScenes_.clear();
    };
    if (!readJsonFile(p.string(), j, error)) return fail(error);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return fail(p.string() + ": malformed build table: expected {\"scenes\": [...]}");
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& e = j["scenes"][i];
        std::string where = p.string() + ": scenes[" + std::to_string(i) + "]: ";
        // Each kind is tested before its value is taken, because get on the wrong JSON kind
        // throws. An index of -1 or 2.5 is not an unsigned number and 1001 is over the range, so
        // each of them drops the whole table.
        if (!e.is_object() || !e.contains("index") || !e["index"].is_number_unsigned() ||
            e["index"].get<uint64_t>() > 1000 || !e.contains("file") || !e["file"].is_string() ||
            e["file"].get<std::string>().empty() || (e.contains("name") && !e["name"].is_string()))
            return fail(where + "needs an index from 0 to 1000, a file and an optional name");
        SceneEntry s;
        s.buildIndex = static_cast<int>(e["index"].get<uint64_t>());
        s.file = e["file"].get<std::string>();
        const std::string place = p.string() + ": scenes[" + std::to_string(i) + "]";
        if (e.contains("name") && e["name"].get<std::string>().empty())
            return fail(place + ": name must be a non-empty string");
        // One name for the scene: the table's, which is also the one its file gives itself.
        const std::string own = sceneNameInFile((p.parent_path() / s.file).string());
        // The table's name wins, then the name inside the scene file, then the file name without
        // its extension: "level1.json" with no name anywhere becomes "level1".
        s.name = e.contains("name") ? e["name"].get<std::string>()
                                    : (own.empty() ? std::filesystem::path(s.file).stem().string() : own);
        // A difference is only logged. It does not set buildTableError_, and the entry is kept.
        if (!own.empty() && own != s.name)
            Log::error(place + ": the table names the scene \"" + s.name + "\" but " + s.file + " names it \"" + own +
                       "\"; it is loaded and reloaded as \"" + s.name + "\"");
        bool clash = false;
        for (const auto& other : buildScenes_)
            if (other.buildIndex == s.buildIndex || other.name == s.name) {
                // The engine goes on without the entry; the harness refuses such a table.
                const std::string message = place + ": build index " + std::to_string(s.buildIndex) + " or name \"" +
                                            s.name + "\" is already in the table; the entry is left out";
                Log::error(message);
                // Keeps the message of the first clash; later clashes are only logged.
                if (buildTableError_.empty()) buildTableError_ = message;
                clash = true;
                break;
            }
        if (!clash) buildScenes_.push_back(s);
    }
}

std::string Engine::sceneNameInFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    // The false argument turns off parse exceptions, so bad JSON comes back as a discarded value
    // and is treated like a file without a name.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return {};
    auto it = j.find("name");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const SceneEntry* Engine::buildEntry(int buildIndex) const {
    for (const auto& s : buildScenes_)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

int Engine::lowestBuildIndex() const {
    int best = -1;
    // Entries may stand in any order, and a negative best means nothing has been seen yet. Indices
    // 5, 2, 7 give 5, then 2, and 2 stays.
    for (const auto& s : buildScenes_)
        if (best < 0 || s.buildIndex < best) best = s.buildIndex;
    return best;
}

std::string Engine::sceneFile(int buildIndex) const {
    // Builds the path from the table alone without looking at the disk, so an empty result means
    // the index is unknown, not that the file is absent.
    for (const auto& s : buildScenes_)
        if (s.buildIndex == buildIndex) return (std::filesystem::path(config_.assetsDir) / "scenes" / s.file).string();
    return {};
}

// ---------------------------------------------------------------- templates

GameObject* Engine::findTemplate(const std::string& name) {
    auto it = templates_.find(name);
    // A cached name has three outcomes: a null entry marks a failed or still running load, an
    // entry whose object no longer resolves gives nullptr, and otherwise the cached object is
    // returned. None of them reads the file again.
    if (it != templates_.end()) return it->second ? (Object::resolve(it->second->id()) ? it->second : nullptr) : nullptr;
    // The name becomes part of a file path, so separators and ".." are refused: "props/crate" is
    // logged once, cached as null and answered with nullptr from then on.
    bool safe = !name.empty() && name.find("..") == std::string::npos && name.find('/') == std::string::npos &&
                name.find('\\') == std::string::npos;
    if (!safe) {
        Log::error("Bad template name \"" + name + "\"");
        templates_[name] = nullptr;
        return nullptr;
    }
    std::string path = (std::filesystem::path(config_.assetsDir) / "templates" / (name + ".json")).string();
    templates_[name] = nullptr;  // guards against a template that refers to itself
    SceneReader reader(*this);
    GameObject* root = reader.readTemplate(path);
    // The null entry set above stays after a failure, so a broken template is read and reported
    // once, not on every request.
    if (!root) {
        for (const auto& e : reader.errors()) Log::error(e);
        return nullptr;
    }
    templates_[name] = root;
    return root;
}

GameObject* Engine::createTemplate(const std::string& name) {
    GameObject* go = newObject(name);
    go->isTemplate_ = true;
    // Shares the map with templates read from files, so findTemplate returns this object for the
    // name without looking for a file.
    templates_[name] = go;
    return go;
}

// ---------------------------------------------------------------- scenes

bool Engine::loadScene(int buildIndex) {
    std::string file = sceneFile(buildIndex);
    if (file.empty()) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " is not in the build table");
        return false;
    }
    pendingLoad_ = LoadRequest{buildIndex, file};
    return true;
}

bool Engine::loadScene(const std::string& name) {
    for (const auto& s : buildScenes_)
        if (s.name == name) return loadScene(s.buildIndex);
    Log::error("Scene \"" + name + "\" is not in the build table");
    return false;
}

int Engine::buildIndexOfFile(const std::string& path) const {
    // Paths are compared as written, element by element, without asking the disk: with assetsDir
    // "assets", "assets/scenes/a.json" matches an entry for a.json but "./assets/scenes/a.json"
    // does not.
    for (const auto& s : buildScenes_)
        if (std::filesystem::path(sceneFile(s.buildIndex)) == std::filesystem::path(path)) return s.buildIndex;
    return -1;
}

bool Engine::loadSceneFile(const std::string& path) {
    // The file is not opened here, so true means only that the request was stored. A bad file
    // shows up when the load is carried out.
    pendingLoad_ = LoadRequest{buildIndexOfFile(path), path};
    return true;
}

bool Engine::loadSceneFileNow(const std::string& path, int buildIndex) {
    if (buildIndex < 0) buildIndex = buildIndexOfFile(path);
    // performSceneLoad returns nothing; it raises sceneLoads_ only once the file has been read, so
    // a changed count is the sign of success.
    int loadsBefore = sceneLoads_;
    performSceneLoad(LoadRequest{buildIndex, path});
    return sceneLoads_ != loadsBefore;
}

void Engine::loadEmptyScene(const std::string& name, int buildIndex) {
    // Keeps the order of performSceneLoad: services hear of the unloading while the old objects
    // still exist, and of the new scene once its index and name are set.
    for (auto& s : systems_) s->sceneUnloading();
    destroySceneObjects();
    activeSceneIndex_ = buildIndex;
    activeSceneName_ = name;
    ++sceneLoads_;
    for (auto& s : systems_) s->sceneLoaded();
}

void Engine::destroySceneObjects() {
    std::vector<GameObject*> roots;
    // Roots are collected first, so objects_ is not being walked while objects are destroyed.
    // Roots whose sceneIndex_ is -2 are passed over and stay.
    for (const auto& go : objects_)
        if (go->alive_ && go->sceneIndex_ != -2 && !go->transform_->parent()) roots.push_back(go.get());
    // Destroying one root can take another with it, so each is checked again just before its turn.
    for (GameObject* r : roots)
        if (Object::resolve(r->id()) && r->alive_) destroyNow(r);
    removeDeadObjects();
}

void Engine::performSceneLoad(const LoadRequest& r) {
    SceneReader reader(*this);
    std::vector<GameObject*> roots;
    std::string name;
    // The new file is read in full before anything of the old scene is touched; a failed read can
    // therefore return here and leave the running scene as it was.
    if (!reader.readScene(r.file, roots, name)) {
        for (const auto& e : reader.errors()) Log::error(e);
        Log::error("Scene \"" + r.file + "\" was not loaded; the current scene stays");
        return;
    }
    for (auto& s : systems_) s->sceneUnloading();
    destroySceneObjects();
    activeSceneIndex_ = r.buildIndex;
    // A scene of the build table is known by the table's name, so that reloading it by the
    // active scene's name always finds it.
    const SceneEntry* entry = buildEntry(r.buildIndex);
    activeSceneName_ = entry ? entry->name : name;
    ++sceneLoads_;
    // Walks the new trees with an explicit stack and marks every object live. This comes after
    // destroySceneObjects, which picks its roots by alive_, and before the overrides, which reach
    // only live objects.
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->alive_ = true;
        g->sceneIndex_ = activeSceneIndex_;
        for (Transform* k : g->transform_->children()) stack.push_back(k->gameObject());
    }
    applyOverrides();
    // Every object of the scene that is active reads so from the first creation moment on, then
    // the moments run object by object in file order.
    for (GameObject* root : roots)
        if (root->activeSelf_ && !root->activeInHierarchy_) markActive(root);
    // Moments of an earlier root can destroy a later one or switch it off, so the state is tested
    // again right before each delivery.
    for (GameObject* root : roots)
        if (Object::resolve(root->id()) && root->activationPending_ && root->activeInHierarchy_) deliverActivation(root);
    for (auto& s : systems_) s->sceneLoaded();
    // Objects that were queued for destruction during the creation moments are handled as part of
    // the load, after the services have been told of the scene.
    processDestroyQueue();
    Log::info("Loaded scene \"" + activeSceneName_ + "\" (build index " + std::to_string(activeSceneIndex_) + ")");
}

void Engine::applyOverrides() {
    for (const auto& o : config_.overrides) {
        std::string err;
        // A misfit is a warning and the rest still apply, since the same list is used for every
        // scene and a path may exist in only some of them.
        if (!applyOverride(o, &err) && !err.empty()) Log::warning(err);
    }
}

namespace {
const char* const kTransformSettings[] = {"position", "rotation", "scale", "localPosition", "localRotation", "localScale"};

// Three numbers (or four for a rotation given as a quaternion).
bool readNumbers(const nlohmann::json& j, size_t count, float* out) {
    // The length must match exactly, which lets the caller try four numbers and then three on the
    // same value.
    if (!j.is_array() || j.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

bool Engine::isTransformSetting(const std::string& field) {
    for (const char* f : kTransformSettings)
        if (field == f) return true;
    return false;
}

bool Engine::applyTransformOverride(const SettingOverride& o, const std::string& what, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "--set " + what + ": " + why;
        return false;
    };
    if (!isTransformSetting(o.field)) return fail("Transform has no setting \"" + o.field + "\"");
    // Without a path the override would put every object of the scene in the same place, so one is
    // required here, unlike for other components.
    if (o.objectPath.empty()) return fail("a placement needs an object path (PATH:Transform." + o.field + ")");
    GameObject* go = findByPath(o.objectPath, true);
    if (!go) return fail("no object \"" + o.objectPath + "\" in this scene");
    Transform* t = go->transform_;
    float v[4] = {0, 0, 0, 0};
    const bool isRotation = o.field == "rotation" || o.field == "localRotation";
    Quaternion q;
    // A rotation is tried as a quaternion first and then as Euler degrees: [0, 0, 0, 2] is
    // normalized to [0, 0, 0, 1], while [0, 90, 0] is a quarter turn about y. Other settings
    // accept three numbers only.
    if (isRotation && readNumbers(o.value, 4, v)) {
        q = Quaternion(v[0], v[1], v[2], v[3]).normalized();
    } else if (readNumbers(o.value, 3, v)) {
        q = Quaternion::euler(v[0], v[1], v[2]);
    } else {
        return fail(isRotation ? "expected [x, y, z] in degrees or a quaternion [x, y, z, w]" : "expected [x, y, z]");
    }
    const Vector3 vec(v[0], v[1], v[2]);
    if (o.field == "position") t->setPosition(vec);
    else if (o.field == "localPosition") t->setLocalPosition(vec);
    else if (o.field == "rotation") t->setRotation(q);
    else if (o.field == "localRotation") t->setLocalRotation(q);
    else t->setLocalScale(vec);  // "scale" and "localScale": scale is always set locally
    return true;
}

bool Engine::applyOverride(const SettingOverride& o, std::string* error) {
    // Names the setting in every message as it was typed, for example "Canvas/Panel:Timer.speed",
    // or "Timer.speed" without a path.
    std::string what = (o.objectPath.empty() ? "" : o.objectPath + ":") + o.component + "." + o.field;
    if (o.component == "Transform") return applyTransformOverride(o, what, error);
    const TypeInfo* type = TypeRegistry::instance().find(o.component);
    if (!type) {
        if (error) *error = "--set " + what + ": unknown component";
        return false;
    }
    const FieldInfo* field = type->field(o.field);
    if (!field) {
        if (error) *error = "--set " + what + ": " + o.component + " has no setting \"" + o.field + "\"";
        return false;
    }
    std::vector<Component*> targets;
    if (!o.objectPath.empty()) {
        GameObject* go = findByPath(o.objectPath, true);
        if (!go) {
            if (error) *error = "--set " + what + ": no object \"" + o.objectPath + "\" in this scene";
            return false;
        }
        for (const auto& c : go->components_)
            if (c->typeInfo_ == type) targets.push_back(c.get());
        if (targets.empty()) {
            if (error) *error = "--set " + what + ": \"" + o.objectPath + "\" has no " + o.component;
            return false;
        }
    } else {
        // Without a path, finding no instance is not an error: the loop below has nothing to do
        // and the result is true.
        for (const auto& go : objects_)
            if (go->alive_)
                for (const auto& c : go->components_)
                    if (c->typeInfo_ == type && !c->destroyed_) targets.push_back(c.get());
    }
    for (Component* c : targets) {
        LoadContext ctx;
        ctx.file = "--set";
        // The objects already exist at this point, so references in the value are looked up at
        // once through the two functions below, inactive objects included.
        ctx.deferReferences = false;
        ctx.findObject = [this](const std::string& p) { return findByPath(p, true); };
        ctx.findTemplate = [this](const std::string& n) { return findTemplate(n); };
        ctx.push(what);
        field->read(c, o.value, ctx);
        // The first failure ends the work. Components handled before it keep their new value, and
        // the failing one gets no onSettingsLoaded call.
        if (!ctx.errors.empty()) {
            if (error) *error = ctx.errors.front();
            return false;
        }
        c->onSettingsLoaded();
    }
    return true;
}

}  // namespace bf
