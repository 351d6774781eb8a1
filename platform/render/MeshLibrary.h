#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/MeshData.h"

namespace bf {

/// The meshes a scene can name: the primitives ("Cube", "Sphere", "Capsule", "Cylinder", "Plane",
/// "Quad") and any registered ones. Hands out shared handles, so a mesh rewritten through its handle
/// changes for every renderer that uses it.
class MeshLibrary {
public:
    /// A library holding the six primitives.
    MeshLibrary();

    /// The mesh of that name, or an empty handle when there is none.
    std::shared_ptr<MeshData> get(const std::string& name) const;
    /// Whether a mesh of that name exists.
    bool has(const std::string& name) const { return meshes_.count(name) != 0; }
    /// Adds or replaces a mesh under a name (replacing bumps version()).
    void add(const std::string& name, std::shared_ptr<MeshData> mesh);
    /// Removes a registered mesh; handles already given out stay valid.
    void remove(const std::string& name);
    /// Every mesh name, sorted.
    std::vector<std::string> names() const;
    /// Counts additions, replacements and removals, so users holding names know to look again.
    uint64_t version() const { return version_; }

    /// The names of the built-in primitives.
    static const std::vector<std::string>& primitiveNames();
    /// Makes a mesh built by code known under a name to every library created from then on, so
    /// that scene files can name it (a game registers its meshes from its registration call at
    /// start-up, before any scene loads). A later registration of the same name replaces the
    /// earlier one. Returns true.
    static bool registerBuiltIn(const std::string& name, std::function<std::shared_ptr<MeshData>()> make);
    /// A new mesh of a primitive by name; an empty handle for an unknown name. The round ones come
    /// with coarser versions for when they are small on screen (see MeshData::lowDetail).
    static std::shared_ptr<MeshData> createPrimitive(const std::string& name);

private:
    std::map<std::string, std::shared_ptr<MeshData>> meshes_;
    uint64_t version_ = 1;
};

}  // namespace bf
