/*
 * Builds and tears down a scene object and passes changes that concern the rest of the scene to
 * its engine. The transform is created first and stays in component slot 0 for the object's whole
 * life. Attaching or removing components and refreshing the active state go through the engine,
 * while layer changes only bump a counter shared by all objects.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"

namespace bf {

// The transform is wired by hand, so it doesn't pass through the engine's attachComponent() as
// components added later do.
GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->typeInfo_ = Transform::staticType();
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go first (in reverse), the transform last.
    while (components_.size() > 1) components_.pop_back();
    // Only the transform is left by now, so the other components could still reach it while being
    // destroyed.
    components_.clear();
}

namespace {
uint64_t g_layerEpoch = 1;
}

uint64_t GameObject::layerEpoch() { return g_layerEpoch; }

void GameObject::setLayer(int layer) {
    int l = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    // Compared after clamping to 0..31, so asking for 40 on an object already in layer 31 leaves
    // the epoch alone.
    if (l == layer_) return;
    layer_ = l;
    ++g_layerEpoch;
}

void GameObject::setActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    engine_->refreshActive(this);
}

bool GameObject::destroyRequested() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (t->gameObject()->destroyQueued_) return true;
    return false;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
}

Component* GameObject::addComponent(const TypeInfo* type) {
    if (!type || !type->create) return nullptr;
    if (!type->addable) {
        Log::error("Component " + type->name + " cannot be added");
        return nullptr;
    }
    auto c = type->create();
    c->typeInfo_ = type;
    // Taken before the move, which leaves c empty.
    Component* raw = c.get();
    engine_->attachComponent(this, std::move(c));
    return raw;
}

Component* GameObject::addComponent(const std::string& typeName) {
    const TypeInfo* t = TypeRegistry::instance().find(typeName);
    if (!t) {
        Log::error("Unknown component class \"" + typeName + "\"");
        return nullptr;
    }
    return addComponent(t);
}

void GameObject::removeComponent(Component* c) {
    if (!c || c->gameObject_ != this || c == transform_) return;
    engine_->destroy(c);
}

Component* GameObject::getComponent(const std::string& typeName) const {
    // Components already marked destroyed can still be in the list, so they are skipped.
    for (const auto& c : components_)
        if (!c->destroyed_ && c->typeName() == typeName) return c.get();
    return nullptr;
}

// A new parent can change whether this object is active in the hierarchy although its own flag
// stays the same.
void GameObject::onParentChanged() {
    engine_->refreshActive(this);
}

}  // namespace bf
