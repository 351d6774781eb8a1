/*
 * Turns JSON documents into trees of game objects, either as the roots of a scene or as one
 * template. buildObject makes an object, fills in its fields and components and calls itself for
 * the children, while a shared LoadContext gathers errors and postponed references. Objects made
 * on the way are also listed flat in built. References are resolved once the trees stand, and then
 * the load is all or nothing: one error discards everything in built, otherwise each component
 * gets onSettingsLoaded.
 */
#include "platform/engine/SceneReader.h"

#include <fstream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/TypeInfo.h"

namespace bf {

using nlohmann::json;

namespace {
// A key handled in buildObject must be listed here too, or its use is reported as an error and
// fails the load. "comment" is accepted and otherwise ignored.
const char* kObjectKeys[] = {"name", "template", "active", "tag", "layer", "static", "position",
                             "rotation", "scale", "components", "children", "comment"};

bool knownObjectKey(const std::string& k) {
    for (const char* key : kObjectKeys)
        if (k == key) return true;
    return false;
}

// Splits the path at its first slash: "Car/Wheel/Hub" looks for a root "Car" and then for
// "Wheel/Hub" below it. Roots may share a name, so when one lacks the rest of the path the search
// goes on to the next.
GameObject* findInRoots(const std::vector<GameObject*>& roots, const std::string& path) {
    std::string first = path.substr(0, path.find('/'));
    std::string rest = path.find('/') == std::string::npos ? std::string() : path.substr(path.find('/') + 1);
    for (GameObject* r : roots) {
        if (r->name() != first) continue;
        if (rest.empty()) return r;
        if (Transform* t = r->transform()->find(rest)) return t->gameObject();
    }
    return nullptr;
}
}  // namespace

// A failure goes straight to errors_, since no LoadContext exists yet at this point.
bool SceneReader::parseFile(const std::string& path, json& out) {
    std::string error;
    if (readJsonFile(path, out, error)) return true;
    errors_.push_back(error);
    return false;
}

// Expects built to hold children as well as roots, because it cuts the links between them and does
// not walk down the trees. The list is empty afterwards, and pointers taken from it must not be
// used again.
void SceneReader::discard(std::vector<GameObject*>& built) {
    // Objects that never came to life are dropped without moments.
    for (GameObject* g : built) {
        g->isTemplate_ = false;
        g->alive_ = false;
        g->destroyQueued_ = true;
        g->transform_->children_.clear();
        g->transform_->parent_ = nullptr;
    }
    engine_.deadObjects_ = true;
    engine_.removeDeadObjects();
    built.clear();
}

void SceneReader::readComponents(const json& list, GameObject* go, bool fromTemplate, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.error("components must be an array");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.push("components[" + std::to_string(i) + "]");
        const json& cj = list[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.error("a component needs a \"type\"");
            ctx.pop();
            continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) {
            ctx.error("unknown component \"" + typeName + "\"");
            ctx.pop();
            continue;
        }
        Component* c = nullptr;
        // A clone already has its template's components, so an entry changes the existing one of
        // that type and adds one only if there is none. On a fresh object each entry of an addable
        // type makes a new component, so repeating a type gives two. Types that are not addable
        // can only be configured where the object already has them.
        if (fromTemplate || !type->addable) c = go->getComponent(typeName);
        if (!c) {
            if (!type->addable) {
                ctx.error("component \"" + typeName + "\" cannot be added by data");
                ctx.pop();
                continue;
            }
            auto made = type->create();
            made->typeInfo_ = type;
            made->gameObject_ = go;
            // The raw pointer stays good after the move below, which hands over ownership but
            // leaves the component where it is.
            c = made.get();
            go->components_.push_back(std::move(made));
        }
        // nlohmann::json keeps object keys sorted, so settings are applied in alphabetical order,
        // not in the order of the file. A setting's reader must not count on another having been
        // read before it.
        for (auto it = cj.begin(); it != cj.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "comment") continue;
            if (key == "enabled") {
                if (!it->is_boolean()) ctx.error("enabled must be true or false");
                else c->enabled_ = it->get<bool>();
                continue;
            }
            const FieldInfo* f = type->field(key);
            if (!f) {
                ctx.error(typeName + " has no setting \"" + key + "\"");
                continue;
            }
            // The key becomes the last part of the place, as in objects[2].components[0].speed,
            // for errors and for references that are resolved later.
            ctx.push(key);
            f->read(c, *it, ctx);
            ctx.pop();
        }
        ctx.pop();
    }
}

// Returns nullptr, with an error recorded, when no object could be made. A bad field is recorded
// too but reading goes on, so that one pass reports as many errors as it can. A non-null result
// therefore does not mean success; callers have to look at ctx.errors.
GameObject* SceneReader::buildObject(const json& j, Transform* parent, LoadContext& ctx, bool asTemplate,
                                     std::vector<GameObject*>& built, int depth) {
    if (!j.is_object()) {
        ctx.error("an object entry must be a JSON object");
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!knownObjectKey(it.key())) ctx.error("unknown field \"" + it.key() + "\"");

    GameObject* go = nullptr;
    bool fromTemplate = false;
    if (j.contains("template")) {
        if (!j["template"].is_string()) {
            ctx.error("template must be a name");
            return nullptr;
        }
        std::string tname = j["template"].get<std::string>();
        GameObject* tpl = engine_.findTemplate(tname);
        if (!tpl) {
            ctx.error("template \"" + tname + "\" does not resolve");
            return nullptr;
        }
        CloneContext cc;
        std::vector<std::pair<Component*, const Component*>> pairs;
        go = engine_.cloneTree(tpl, parent, cc, pairs, asTemplate);
        // Fields are copied only after the whole tree is cloned, when cc can map a template's
        // object to its counterpart in the copy.
        for (auto& [dst, src] : pairs)
            for (const auto& f : src->typeInfo_->fields) f.copy(dst, src, cc);
        // Lists the cloned descendants as well, since discarding and onSettingsLoaded both go by
        // built. Parents come before their children.
        std::vector<GameObject*> stack{go};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            built.push_back(g);
            for (Transform* k : g->transform_->children()) stack.push_back(k->gameObject());
        }
        fromTemplate = true;
    } else {
        if (!j.contains("name") || !j["name"].is_string()) {
            ctx.error("an object needs a \"name\"");
            return nullptr;
        }
        go = engine_.newObject(j["name"].get<std::string>());
        go->isTemplate_ = asTemplate;
        built.push_back(go);
        if (parent) go->transform_->setParent(parent, false);
    }
    // Optional for an object made from a template, where it replaces the name the clone came with.
    if (j.contains("name")) {
        if (j["name"].is_string()) go->name_ = j["name"].get<std::string>();
        else ctx.error("name must be a string");
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean()) go->activeSelf_ = j["active"].get<bool>();
        else ctx.error("active must be true or false");
    }
    if (j.contains("static")) {
        if (j["static"].is_boolean()) go->isStatic_ = j["static"].get<bool>();
        else ctx.error("static must be true or false");
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string()) go->tag_ = j["tag"].get<std::string>();
        else ctx.error("tag must be a string");
    }
    if (j.contains("layer")) {
        const json& l = j["layer"];
        if (l.is_string()) {
            int n = engine_.nameToLayer(l.get<std::string>());
            if (n < 0) ctx.error("unknown layer \"" + l.get<std::string>() + "\"");
            else go->layer_ = n;
        } else if (l.is_number_unsigned() && l.get<uint64_t>() < 32) {
            go->layer_ = static_cast<int>(l.get<uint64_t>());
        } else {
            ctx.error("layer must be a layer name or a number from 0 to 31");
        }
    }
    if (j.contains("position")) {
        // Reading starts from the current value, which for a clone comes from its template.
        Vector3 v = go->transform_->localPosition();
        ctx.push("position");
        Codec<Vector3>::read(j["position"], v, ctx);
        ctx.pop();
        go->transform_->setLocalPosition(v);
    }
    if (j.contains("rotation")) {
        Quaternion q = go->transform_->localRotation();
        ctx.push("rotation");
        Codec<Quaternion>::read(j["rotation"], q, ctx);
        ctx.pop();
        go->transform_->setLocalRotation(q);
    }
    if (j.contains("scale")) {
        Vector3 v = go->transform_->localScale();
        ctx.push("scale");
        // A single number stands for the same factor on all axes, so 2 means the same as 2 on
        // each.
        if (j["scale"].is_number()) {
            float f = v.x;
            Codec<float>::read(j["scale"], f, ctx);
            v = Vector3::one() * f;
        } else {
            Codec<Vector3>::read(j["scale"], v, ctx);
        }
        ctx.pop();
        go->transform_->setLocalScale(v);
    }
    // The children do not exist yet, but components may still refer to them, because references
    // wait in ctx until the whole file is built.
    if (j.contains("components")) readComponents(j["components"], go, fromTemplate, ctx);
    if (j.contains("children")) {
        const json& kids = j["children"];
        if (!kids.is_array()) {
            // Checked before descending, which also bounds the recursion. With a limit of 100,
            // objects may sit at depths 0 to 99; one at depth 99 may have an empty children array
            // but no entries in it.
            ctx.error("children must be an array");
        } else if (!kids.empty() && depth + 1 >= kMaxObjectDepth) {
            ctx.error("children nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        } else {
            for (size_t i = 0; i < kids.size(); ++i) {
                ctx.push("children[" + std::to_string(i) + "]");
                // The result is not needed: a child attaches itself to its parent, and a failure
                // is already in ctx.
                buildObject(kids[i], go->transform_, ctx, asTemplate, built, depth + 1);
                ctx.pop();
            }
        }
    }
    return go;
}

// Pass roots in empty: paths are looked up in all of it, and it is cleared whole when an object or
// reference fails. sceneName may be set even if the read fails.
bool SceneReader::readSceneJson(const json& doc, const std::string& fileName, std::vector<GameObject*>& roots,
                                std::string& sceneName) {
    LoadContext ctx;
    ctx.file = fileName;
    if (!doc.is_object()) {
        errors_.push_back(fileName + ": a scene file must hold a JSON object");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects" && it.key() != "comment")
            ctx.error("unknown field \"" + it.key() + "\"");
    sceneName = "Untitled";
    if (doc.contains("name")) {
        if (doc["name"].is_string()) sceneName = doc["name"].get<std::string>();
        else ctx.error("name: the scene's name must be a string");
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        errors_.push_back(fileName + ": a scene needs an \"objects\" array");
        return false;
    }
    std::vector<GameObject*> built;
    ctx.findTemplate = [this](const std::string& n) { return engine_.findTemplate(n); };
    // Holds roots by reference because the loop below has yet to fill it. The file's own objects
    // win over kept ones with the same path, and a match with any other scene index counts as
    // unresolved.
    ctx.findObject = [&roots, this](const std::string& p) -> GameObject* {
        if (GameObject* g = findInRoots(roots, p)) return g;
        // Objects kept from earlier scenes can be referred to as well.
        GameObject* g = engine_.findByPath(p, true);
        return g && g->sceneIndex() == -2 ? g : nullptr;
    };
    const json& objs = doc["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
        ctx.push("objects[" + std::to_string(i) + "]");
        if (GameObject* go = buildObject(objs[i], nullptr, ctx, false, built, 0)) roots.push_back(go);
        ctx.pop();
    }
    // Has to come after the loop, so that objects[0] can refer to objects[5], and before the error
    // check, because unresolved references add errors.
    ctx.resolvePending();
    if (!ctx.errors.empty()) {
        // errors_ is never cleared here, so a reader used for several files keeps the earlier
        // messages.
        errors_.insert(errors_.end(), ctx.errors.begin(), ctx.errors.end());
        discard(built);
        roots.clear();
        return false;
    }
    // Runs last, so a component finds its settings and references complete.
    for (GameObject* g : built)
        for (auto& c : g->components_) c->onSettingsLoaded();
    return true;
}

bool SceneReader::readScene(const std::string& path, std::vector<GameObject*>& roots, std::string& sceneName) {
    json doc;
    if (!parseFile(path, doc)) return false;
    return readSceneJson(doc, path, roots, sceneName);
}

// The whole document is one object entry, with the same keys as an entry in a scene's objects
// array.
GameObject* SceneReader::readTemplate(const std::string& path) {
    json doc;
    if (!parseFile(path, doc)) return nullptr;
    LoadContext ctx;
    ctx.file = path;
    std::vector<GameObject*> built;
    GameObject* root = nullptr;
    ctx.findTemplate = [this](const std::string& n) { return engine_.findTemplate(n); };
    // root is still null while the tree is being built and is seen through the reference once set.
    // Paths start with the root's own name and reach only this template's tree.
    ctx.findObject = [&root](const std::string& p) -> GameObject* {
        return root ? findInRoots({root}, p) : nullptr;
    };
    root = buildObject(doc, nullptr, ctx, true, built, 0);
    ctx.resolvePending();
    if (!ctx.errors.empty() || !root) {
        errors_.insert(errors_.end(), ctx.errors.begin(), ctx.errors.end());
        discard(built);
        return nullptr;
    }
    for (GameObject* g : built) {
        g->isTemplate_ = true;
        for (auto& c : g->components_) c->onSettingsLoaded();
    }
    return root;
}

}  // namespace bf
