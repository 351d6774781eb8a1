#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/SettingsContext.h"

namespace bf {

class Engine;
class GameObject;
class Transform;

/// Builds scene objects from scene and template files; never throws, collects errors instead.
class SceneReader {
public:
    /// Deepest nesting of objects (a root is at depth 0) a scene or template may have.
    static constexpr int kMaxObjectDepth = 100;

    explicit SceneReader(Engine& engine) : engine_(engine) {}

    /// Reads a scene file into new, not yet living root objects; false (and nothing built) on errors.
    bool readScene(const std::string& path, std::vector<GameObject*>& roots, std::string& sceneName);
    /// Reads a template file into a template root; nullptr on errors.
    GameObject* readTemplate(const std::string& path);
    /// Builds objects from an already parsed scene document (tests, tools).
    bool readSceneJson(const nlohmann::json& doc, const std::string& fileName, std::vector<GameObject*>& roots,
                       std::string& sceneName);

    /// Errors, each naming the file and the place.
    const std::vector<std::string>& errors() const { return errors_; }

private:
    bool parseFile(const std::string& path, nlohmann::json& out);
    GameObject* buildObject(const nlohmann::json& j, Transform* parent, LoadContext& ctx, bool asTemplate,
                            std::vector<GameObject*>& built, int depth);
    void readComponents(const nlohmann::json& list, GameObject* go, bool fromTemplate, LoadContext& ctx);
    void discard(std::vector<GameObject*>& built);

    Engine& engine_;
    std::vector<std::string> errors_;
};

}  // namespace bf
