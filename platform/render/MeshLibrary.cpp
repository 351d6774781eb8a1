/*
 * Builds and stores named meshes and hands them out as shared handles. A new library is filled in
 * two passes: first a mesh for each name in primitiveNames(), made by createPrimitive(), then the
 * results of the makers that registerBuiltIn() gathered in a table shared by the whole process.
 * After that, add() and remove() change only this library and raise its version, while get() just
 * looks up. Shapes with curves come as a chain of four meshes, each holding the next coarser one.
 */
#include "platform/render/MeshLibrary.h"

#include "platform/math/SymbolShapes.h"

namespace bf {

namespace {
// The map is a function-local static, made on the first call, so registerBuiltIn() can run during
// another source file's static initialisation without meeting an unconstructed map.
std::map<std::string, std::function<std::shared_ptr<MeshData>()>>& builtIns() {
    static std::map<std::string, std::function<std::shared_ptr<MeshData>()>> makers;
    return makers;
}
}  // namespace

MeshLibrary::MeshLibrary() {
    for (const std::string& n : primitiveNames()) meshes_[n] = createPrimitive(n);
    // Runs after the primitives, so a maker registered as "Cube" replaces the standard cube; a
    // maker that returns null leaves an existing entry alone.
    for (const auto& [n, make] : builtIns())
        if (auto m = make()) {
            m->setName(n);
            meshes_[n] = std::move(m);
        }
}

bool MeshLibrary::registerBuiltIn(const std::string& name, std::function<std::shared_ptr<MeshData>()> make) {
    builtIns()[name] = std::move(make);
    return true;
}

std::shared_ptr<MeshData> MeshLibrary::get(const std::string& name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : it->second;
}

void MeshLibrary::add(const std::string& name, std::shared_ptr<MeshData> mesh) {
    // A name the mesh already has is kept, so one mesh added under two names reports only one of
    // them.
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
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
        for (const std::string& s : SymbolShapes::names()) n.push_back("Sym" + s);
        return n;
    }();
    return names;
}

namespace {
// A primitive with coarser versions for when it is small on screen (sizes in pixels of height).
std::shared_ptr<MeshData> withDetailLevels(MeshData fine, MeshData middle, MeshData coarse, MeshData tiny) {
    auto f = std::make_shared<MeshData>(std::move(fine));
    auto m = std::make_shared<MeshData>(std::move(middle));
    auto c = std::make_shared<MeshData>(std::move(coarse));
    auto t = std::make_shared<MeshData>(std::move(tiny));
    // Each limit belongs to the finer mesh of a pair. At 30 pixels high, fine gives way to middle
    // (30 < 140) and middle to coarse (30 < 40), but coarse stays, as 30 is not below 16.
    c->setLowDetail(t, 16.0f);
    m->setLowDetail(c, 40.0f);
    f->setLowDetail(m, 140.0f);
    return f;
}
}  // namespace

std::shared_ptr<MeshData> MeshLibrary::createPrimitive(const std::string& name) {
    if (name == "Cube") return std::make_shared<MeshData>(MeshData::cube());
    if (name == "Sphere")
        return withDetailLevels(MeshData::sphere(), MeshData::sphere(14, 10), MeshData::sphere(8, 6),
                                MeshData::sphere(6, 4));
    if (name == "Capsule")
        return withDetailLevels(MeshData::capsule(), MeshData::capsule(14, 4), MeshData::capsule(8, 2),
                                MeshData::capsule(6, 1));
    if (name == "Cylinder")
        return withDetailLevels(MeshData::cylinder(), MeshData::cylinder(14), MeshData::cylinder(8),
                                MeshData::cylinder(6));
    if (name == "Plane") return std::make_shared<MeshData>(MeshData::plane());
    if (name == "Quad") return std::make_shared<MeshData>(MeshData::quad());
    // The colour symbols as flat slabs, 1 unit across and 1 thick: scale them onto a surface.
    if (name.rfind("Sym", 0) == 0) {
        const std::string symbol = name.substr(3);
        const float hole = symbol == "Ring" ? SymbolShapes::ringInnerRadius : 0.0f;
        const auto fine = SymbolShapes::outline(symbol);
        // An empty outline is treated as an unknown symbol and answered like any other unknown
        // name.
        if (fine.empty()) return nullptr;
        // Without curves there are no points to thin out, so one mesh serves at every size.
        if (!SymbolShapes::curved(symbol)) return std::make_shared<MeshData>(MeshData::slab(name, fine, hole));
        auto slab = [&](int curvePoints) { return MeshData::slab(name, SymbolShapes::outline(symbol, curvePoints), hole); };
        // Curves drawn small take fewer points: at each level's largest size the coarser outline
        // strays from the fine one by under a pixel (the heart's sharp turns need more points).
        const bool heart = symbol == "Heart";
        return withDetailLevels(MeshData::slab(name, fine, hole), slab(heart ? 32 : 24), slab(heart ? 20 : 16),
                                slab(heart ? 12 : 10));
    }
    return nullptr;
}

}  // namespace bf
