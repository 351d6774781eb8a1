/*
 * Animates the shards by hand, without physics bodies: start() gives each child a random velocity
 * and spin, and update() integrates them every frame until the whole object is destroyed.
 */
#include "minigames/glass_bridge/GlassShatter.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace bf {

void GlassShatter::reflect(TypeBuilder<GlassShatter>& t) {
    t.field("lifetime", &GlassShatter::lifetime)
        .field("burstSpeed", &GlassShatter::burstSpeed)
        .field("gravity", &GlassShatter::gravity)
        .field("spinSpeed", &GlassShatter::spinSpeed)
        .field("shrinkTime", &GlassShatter::shrinkTime);
}
BF_REGISTER_COMPONENT(GlassShatter)

void GlassShatter::start() {
    const Vector3 centre = transform()->position();
    for (Transform* child : transform()->children()) {
        Shard s;
        s.object = Handle<GameObject>(child->gameObject());
        Vector3 out = child->position() - centre;
        // Flattened so the burst spreads sideways only; the vertical speed is drawn separately
        // below.
        out.y = 0.0f;
        out = out.normalized();
        const float speed = Random::range(0.3f, 1.0f) * burstSpeed;
        s.velocity = Vector3(out.x * speed, Random::range(-1.0f, 1.5f), out.z * speed);
        s.spinAxis = Random::onUnitSphere();
        s.spin = Random::range(0.3f, 1.0f) * spinSpeed;
        // Kept as the base for shrinking, since scaling the current value each frame would
        // compound.
        s.scale = child->localScale();
        shards_.push_back(s);
    }
}

void GlassShatter::update() {
    const float dt = Engine::get().deltaTime();
    age_ += dt;
    if (age_ >= lifetime) {
        Engine::get().destroy(gameObject());
        return;
    }
    const float left = lifetime - age_;
    // With lifetime 2.5 and shrinkTime 0.6, age 2.2 leaves 0.3 s and gives size 0.5. A shrinkTime
    // of 0 keeps full size and avoids dividing by zero.
    const float size = shrinkTime > 0.0f ? std::clamp(left / shrinkTime, 0.0f, 1.0f) : 1.0f;
    for (Shard& s : shards_) {
        GameObject* go = s.object.get();
        if (!go) continue;
        s.velocity.y -= gravity * dt;
        Transform* t = go->transform();
        t->setPosition(t->position() + s.velocity * dt);
        t->rotateWorld(s.spinAxis, s.spin * dt);
        t->setLocalScale(s.scale * size);
    }
}

}  // namespace bf
