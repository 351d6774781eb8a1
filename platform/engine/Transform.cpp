/*
 * Keeps a tree of placements and computes world values lazily from local ones. Setters write only
 * local fields, then markDirty flags the transform and its whole subtree. The next world-space
 * read calls updateWorld, which refreshes stale ancestors first and caches the result. World-space
 * setters convert their input into the parent's space and store that. Parent and child links are
 * raw pointers kept in step by setParent.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace bf {

namespace {
// Shared by all transforms, so a version number taken from it is unique to one write on one
// transform. It is a plain integer without locking.
uint64_t g_transformVersion = 1;
}

uint64_t Transform::epoch() { return g_transformVersion; }

// Walks the whole subtree because a child's world values depend on its ancestors. It does not stop
// at a transform that is already dirty, since version_ has to change again for observers comparing
// it.
void Transform::markDirty() {
    dirty_ = true;
    version_ = ++g_transformVersion;
    for (Transform* c : children_) c->markDirty();
}

// A clean transform implies clean ancestors: markDirty reaches all descendants, and a child is
// cleaned only after its parent. That is why the early return needs no look upwards.
void Transform::updateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->updateWorld();
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        worldScale_ = Vector3::scale(parent_->worldScale_, localScale_);
        // The local offset is scaled, then rotated, then moved by the parent. With an unrotated
        // parent at (10, 0, 0) of scale 2, local (1, 0, 0) lands at world (12, 0, 0).
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::scale(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    markDirty();
}
void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    markDirty();
}

Vector3 Transform::position() const {
    updateWorld();
    return worldPosition_;
}
Quaternion Transform::rotation() const {
    updateWorld();
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    updateWorld();
    return worldScale_;
}

// Divides per axis and gives 0 where the divisor is 0, so an axis flattened by zero scale yields 0
// instead of infinity or NaN.
static Vector3 safeDivide(const Vector3& a, const Vector3& b) {
    return {b.x != 0 ? a.x / b.x : 0.0f, b.y != 0 ? a.y / b.y : 0.0f, b.z != 0 ? a.z / b.z : 0.0f};
}

void Transform::setPosition(const Vector3& p) {
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
    } else {
        localPosition_ = p;
    }
    markDirty();
}

void Transform::setRotation(const Quaternion& q) {
    // World rotation is parent times local, so local is the parent's inverse times the wanted
    // world rotation. The inverse must stay on the left because quaternion products do not
    // commute.
    localRotation_ = parent_ ? (Quaternion::inverse(parent_->rotation()) * q).normalized() : q.normalized();
    markDirty();
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
    setPosition(p);
    setRotation(q);
}

void Transform::lookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - position();
    // A target at the transform's own position gives no direction, so the rotation is left as it
    // is.
    if (d.sqrMagnitude() > 0) setRotation(Quaternion::lookRotation(d, up));
}

Vector3 Transform::transformPoint(const Vector3& local) const {
    updateWorld();
    return worldPosition_ + worldRotation_ * Vector3::scale(worldScale_, local);
}

Vector3 Transform::inverseTransformPoint(const Vector3& world) const {
    updateWorld();
    // Undoes transformPoint in reverse order: subtract the position, unrotate, then unscale. On an
    // axis with zero world scale the original coordinate is lost and comes back as 0.
    return safeDivide(Quaternion::inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // Refuse cycles: a transform cannot go below itself.
    if (newParent && newParent->isChildOf(this)) return;
    // The world values must be read before the links change; afterwards updateWorld would compute
    // them from the new parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            // These lines read the new parent's world values, never this transform's own, so the
            // stale cache here does no harm until markDirty runs below.
            localRotation_ = (Quaternion::inverse(parent_->rotation()) * wr).normalized();
            localScale_ = safeDivide(ws, parent_->lossyScale());
            localPosition_ = parent_->inverseTransformPoint(wp);
        } else {
            localRotation_ = wr;
            localScale_ = ws;
            localPosition_ = wp;
        }
    }
    // Needed even when the world placement is kept, because the local values or the parent they
    // refer to have changed. The game object is told last, when links and local values already
    // agree.
    markDirty();
    if (GameObject* go = gameObject()) go->onParentChanged();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        // Takes one path segment per pass: "Arm/Hand" looks for a direct child "Arm", then for
        // "Hand" beneath it. The first sibling with a matching name wins, and there is no
        // backtracking to a later sibling of the same name. A missing segment ends the search with
        // null.
        size_t slash = path.find('/', start);
        std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->gameObject() && c->gameObject()->name() == name) {
                next = c;
                break;
            }
        }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The clamp follows the removal, so the largest valid index is the count of the other
    // siblings. With three siblings, index 10 becomes 2 and puts this one last. Nothing is marked
    // dirty because sibling order does not affect placement.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

}  // namespace bf

#include "platform/engine/Reflect.h"

namespace bf {
void Transform::reflect(TypeBuilder<Transform>& t) { t.notAddable(); }
BF_REGISTER_COMPONENT(Transform)
}  // namespace bf
