/*
 * Gathers weighted curve samples into one channel per path and property, then writes each
 * channel's result to the object its path names. A frame runs as clear, add for each clip, then
 * apply. Clearing drops the channels but keeps the path bindings, so later frames can reuse
 * objects already found.
 */
#include "platform/animation/PoseBlender.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace bf {

// The returned reference points into channels_, so it holds only until the next call that appends
// a channel.
PoseBlender::Channel& PoseBlender::channel(const std::string& path, ClipProperty property) {
    for (auto& c : channels_)
        if (c.property == property && c.path == path) return c;
    Channel c;
    c.path = path;
    c.property = property;
    channels_.push_back(c);
    return channels_.back();
}

void PoseBlender::add(const AnimationClip& clip, float clipTime, float weight) {
    // Written as a negation so that a NaN weight is rejected along with zero and negative ones.
    if (!(weight > 0.0f)) return;
    for (const ClipCurve& curve : clip.curves()) {
        if (curve.empty()) continue;
        Channel& ch = channel(curve.path, curve.property);
        if (curve.property == ClipProperty::Active) {
            // Flags cannot be averaged, so the heaviest clip wins. The initial onWeight of -1 lets
            // the first clip in, and on equal weights the clip added earlier stays.
            if (weight > ch.onWeight) {
                ch.onWeight = weight;
                ch.on = curve.sampleOn(clipTime);
            }
            continue;
        }
        Vector3 v = curve.sample(clipTime);
        ++ch.count;
        ch.weight += weight;
        if (curve.property == ClipProperty::LocalRotation) {
            Quaternion q = Quaternion::euler(v);
            // q and -q are the same rotation, but summing opposite signs would cancel them out.
            // Later samples are therefore flipped to the side of the first one before they are
            // added.
            if (ch.count == 1) ch.firstRotation = q;
            else if (Quaternion::dot(ch.firstRotation, q) < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
            ch.rotationSum = {ch.rotationSum.x + q.x * weight, ch.rotationSum.y + q.y * weight,
                              ch.rotationSum.z + q.z * weight, ch.rotationSum.w + q.w * weight};
        } else {
            // A lone sample is kept unweighted because multiplying and dividing by the weight
            // could change its last bits, and apply compares for exact equality.
            if (ch.count == 1) ch.single = v;
            ch.sum += v * weight;
        }
    }
}

Transform* PoseBlender::resolve(Transform* root, const std::string& path, const void* owner) {
    if (path.empty()) return root;
    Binding* b = nullptr;
    for (auto& x : bindings_)
        if (x.path == path) {
            b = &x;
            break;
        }
    // A cached target counts only while it still sits below this root. Otherwise the path is
    // searched again and the binding overwritten; a failed search is also retried on the next
    // call.
    if (b) {
        Transform* t = b->target.get();
        if (t && t != root && t->isChildOf(root)) return t;
    } else {
        bindings_.push_back({path, {}});
        b = &bindings_.back();
    }
    Transform* t = root->find(path);
    b->target = Handle<Transform>(t);
    if (!t)
        Log::once(owner, "animated path:" + path, LogLevel::Warning,
                  "Animation of \"" + root->gameObject()->path() + "\": no object \"" + path + "\" below it");
    return t;
}

void PoseBlender::apply(Transform* root, const void* owner) {
    if (!root) return;
    for (const Channel& ch : channels_) {
        if (ch.property == ClipProperty::Active || ch.count == 0) continue;
        Transform* t = resolve(root, ch.path, owner);
        if (!t) continue;
        switch (ch.property) {
            case ClipProperty::LocalPosition: {
                // Dividing by the summed weight means weights need not add up to 1: 2 at weight 1
                // and 6 at weight 3 give 20 / 4 = 5.
                Vector3 v = ch.count == 1 ? ch.single : ch.sum / ch.weight;
                if (!(t->localPosition() == v)) t->setLocalPosition(v);
                break;
            }
            case ClipProperty::LocalScale: {
                Vector3 v = ch.count == 1 ? ch.single : ch.sum / ch.weight;
                if (!(t->localScale() == v)) t->setLocalScale(v);
                break;
            }
            case ClipProperty::LocalRotation: {
                // Normalising the sum also removes the total weight, so no division is needed
                // here.
                Quaternion q = ch.count == 1 ? ch.firstRotation : ch.rotationSum.normalized();
                if (!(t->localRotation() == q.normalized())) t->setLocalRotation(q);
                break;
            }
            case ClipProperty::Active: break;
        }
    }
    // Active flags last: switching an object off runs its moments, which may touch anything.
    ObjectId rootId = root->id();
    for (const Channel& ch : channels_) {
        if (ch.property != ClipProperty::Active || ch.onWeight < 0.0f) continue;
        // An earlier flag change may have destroyed the root, so its id, taken before the loop, is
        // looked up again before the pointer is used.
        if (!Object::resolve(rootId)) return;
        Transform* t = resolve(root, ch.path, owner);
        if (t && t->gameObject()->activeSelf() != ch.on) t->gameObject()->setActive(ch.on);
    }
}

}  // namespace bf
