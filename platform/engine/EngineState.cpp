// The engine's layer names and its state dump.
#include "platform/engine/Engine.h"

#include "platform/engine/SettingsContext.h"
#include "platform/engine/TypeInfo.h"

namespace bf {

// ---------------------------------------------------------------- layers

int Engine::nameToLayer(const std::string& name) const {
    // Unnamed layers are skipped, so an empty name gives -1 instead of the first unnamed layer. If
    // two layers share a name, the lower number wins.
    for (int i = 0; i < 32; ++i)
        if (!layerNames_[i].empty() && layerNames_[i] == name) return i;
    return -1;
}

// A number outside 0 to 31 gives the same empty string as a layer without a name.
std::string Engine::layerToName(int layer) const { return layer >= 0 && layer < 32 ? layerNames_[layer] : ""; }

void Engine::setLayerName(int layer, const std::string& name) {
    // Numbers outside 0 to 31 are ignored; an empty name makes the layer unnamed again.
    if (layer >= 0 && layer < 32) layerNames_[layer] = name;
}

// ---------------------------------------------------------------- dump

nlohmann::json Engine::dumpState() {
    using nlohmann::json;
    json out;
    out["scene"] = {{"index", activeSceneIndex_}, {"name", activeSceneName_}};
    out["frame"] = frame_;
    out["time"] = gameTime_;
    out["realTime"] = realTime_;
    out["timeScale"] = timeScale_;
    json objs = json::array();
    DumpContext dctx;
    for (const auto& go : objects_) {
        // Inactive objects are dumped too, which is why both the object's own flag and its state
        // in the hierarchy are written.
        if (!go->alive_) continue;
        json o;
        o["path"] = go->path();
        o["activeSelf"] = go->activeSelf_;
        o["active"] = go->activeInHierarchy_;
        o["tag"] = go->tag_;
        // The value is a string for a named layer and a number for an unnamed one, so readers of
        // the dump must accept both.
        o["layer"] = layerToName(go->layer_).empty() ? json(go->layer_) : json(layerToName(go->layer_));
        Vector3 p = go->transform_->position();
        o["position"] = {p.x, p.y, p.z};
        Vector3 e = go->transform_->eulerAngles();
        o["rotation"] = {e.x, e.y, e.z};
        Vector3 s = go->transform_->lossyScale();
        o["scale"] = {s.x, s.y, s.z};
        Vector3 lp = go->transform_->localPosition();
        o["localPosition"] = {lp.x, lp.y, lp.z};
        Vector3 le = go->transform_->localEulerAngles();
        o["localRotation"] = {le.x, le.y, le.z};
        Vector3 ls = go->transform_->localScale();
        o["localScale"] = {ls.x, ls.y, ls.z};
        json comps = json::array();
        // Starts at 1, so the first component is not listed: an object with three components shows
        // at most two here.
        for (size_t i = 1; i < go->components_.size(); ++i) {
            const Component* c = go->components_[i].get();
            if (c->destroyed_) continue;
            json cj;
            cj["type"] = c->typeName();
            cj["enabled"] = c->enabled_;
            json settings = json::object();
            // A component without type information still appears, with an empty settings object.
            if (c->typeInfo_)
                for (const auto& f : c->typeInfo_->fields) settings[f.name] = f.write(c, dctx);
            cj["settings"] = settings;
            comps.push_back(cj);
        }
        o["components"] = comps;
        objs.push_back(o);
    }
    out["objects"] = objs;
    // Services write last and into the same top-level object, so a key such as "scene" or
    // "objects" used by a service would replace the engine's own.
    for (auto& s : systems_) s->dumpState(out);
    return out;
}

}  // namespace bf
