#include "platform/render/MeshLibrary.h"

namespace bf {

MeshLibrary::MeshLibrary() {
    for (const std::string& n : primitiveNames()) meshes_[n] = createPrimitive(n);
}

std::shared_ptr<MeshData> MeshLibrary::get(const std::string& name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : it->second;
}

void MeshLibrary::add(const std::string& name, std::shared_ptr<MeshData> mesh) {
    if (mesh && mesh->name().empty()) mesh->setName(name);
    meshes_[name] = std::move(mesh);
    ++version_;
}

void MeshLibrary::remove(const std::string& name) {
    if (meshes_.erase(name) != 0) ++version_;
}

std::vector<std::string> MeshLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(meshes_.size());
    for (const auto& [n, m] : meshes_) out.push_back(n);
    return out;
}

const std::vector<std::string>& MeshLibrary::primitiveNames() {
    static const std::vector<std::string> names = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    return names;
}

std::shared_ptr<MeshData> MeshLibrary::createPrimitive(const std::string& name) {
    if (name == "Cube") return std::make_shared<MeshData>(MeshData::cube());
    if (name == "Sphere") return std::make_shared<MeshData>(MeshData::sphere());
    if (name == "Capsule") return std::make_shared<MeshData>(MeshData::capsule());
    if (name == "Cylinder") return std::make_shared<MeshData>(MeshData::cylinder());
    if (name == "Plane") return std::make_shared<MeshData>(MeshData::plane());
    if (name == "Quad") return std::make_shared<MeshData>(MeshData::quad());
    return nullptr;
}

}  // namespace bf
