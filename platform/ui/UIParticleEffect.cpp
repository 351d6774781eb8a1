/*
 * Sends batches of sprites bursting out from a point and flying to a target, or rising and fading
 * when there is none. play and playFrom add a batch whose random values are fixed at the start;
 * update moves one shared clock on, reports the first arrival of each batch and drops finished
 * ones. paint computes positions from the clock alone, so no particle is moved step by step.
 * Batches may overlap.
 */
#include "platform/ui/UIParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiScreen.h"

namespace bf {

// Sets both the name and the asset, so an effect created from code has a picture without any
// settings being read.
UIParticleEffect::UIParticleEffect() {
    SpriteLibrary::install();
    sprite.name = "Coin";
    sprite.asset = SpriteLibrary::find("Coin");
}

void UIParticleEffect::reflect(TypeBuilder<UIParticleEffect>& t) {
    t.field("target", &UIParticleEffect::target)
        .field("particleCount", &UIParticleEffect::particleCount)
        .field("duration", &UIParticleEffect::duration)
        .field("emitInterval", &UIParticleEffect::emitInterval)
        .field("spread", &UIParticleEffect::spread)
        .field("particleSize", &UIParticleEffect::particleSize)
        .field("sprite", &UIParticleEffect::sprite)
        .field("color", &UIParticleEffect::color)
        .field("useUnscaledTime", &UIParticleEffect::useUnscaledTime)
        .field("playOnEnable", &UIParticleEffect::playOnEnable)
        .op<&UIParticleEffect::play>("Play")
        .op<&UIParticleEffect::stop>("Stop");
}
BF_REGISTER_COMPONENT(UIParticleEffect)

float UIParticleEffect::random01() {
    // A private generator, so the effect never moves the game's random sequence.
    seed_ = seed_ * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones in a generator of this kind, and gives a value
    // from 0 to just below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void UIParticleEffect::play() {
    // The middle of the screen serves when the object has no RectTransform or its rectangle cannot
    // be found.
    Vector2 from{UiScreen::width() * 0.5f, UiScreen::height() * 0.5f};
    UiRect r;
    if (RectTransform* rt = gameObject()->getComponent<RectTransform>(); rt && rt->screenRect(r)) from = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    playFrom(from);
}

void UIParticleEffect::playFrom(const Vector2& from) {
    if (!isActiveAndEnabled()) {
        Log::warning("UI particle effect \"" + gameObject()->path() + "\" cannot play while inactive");
        return;
    }
    startBatch(from);
}

void UIParticleEffect::startBatch(const Vector2& from) {
    Batch b;
    b.start = clock_;
    b.from = from;
    // At least one particle is needed: with none, firstEnd would stay at 1e30 and the batch would
    // neither report nor be removed.
    const int n = std::max(particleCount, 1);
    // Keeps the life above zero, as paint divides by it.
    const float life = std::max(duration, 0.01f);
    b.firstEnd = 1e30f;
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.delay = static_cast<float>(i) * std::max(emitInterval, 0.0f);
        // Lives vary from 85% to 115% of the duration, so the first particle launched need not be
        // the first to finish; hence the minimum below.
        p.life = life * (0.85f + 0.3f * random01());
        const float a = random01() * 2.0f * Mathf::PI;
        // With spread 100 the burst points lie 40 to 100 canvas units out.
        const float d = spread * (0.4f + 0.6f * random01());
        p.scatter = {std::cos(a) * d, std::sin(a) * d};
        b.firstEnd = std::min(b.firstEnd, p.delay + p.life);
        b.lastEnd = std::max(b.lastEnd, p.delay + p.life);
        b.particles.push_back(p);
    }
    batches_.push_back(std::move(b));
    ++plays_;
}

void UIParticleEffect::stop() { batches_.clear(); }

// Particles still waiting for their delay count as alive, since only the end time is compared.
int UIParticleEffect::particleCountAlive() const {
    int n = 0;
    for (const Batch& b : batches_)
        for (const Particle& p : b.particles)
            if (clock_ - b.start < p.delay + p.life) ++n;
    return n;
}

void UIParticleEffect::onEnable() {
    if (playOnEnable) play();
}

void UIParticleEffect::onDisable() { stop(); }

void UIParticleEffect::update() {
    if (batches_.empty()) return;
    Engine& e = Engine::get();
    // The clock stands still while there are no batches; that does no harm, as times are measured
    // from each batch's start.
    clock_ += useUnscaledTime ? e.unscaledDeltaTime() : e.deltaTime();
    int due = 0;
    for (Batch& b : batches_)
        if (!b.fired && clock_ - b.start >= b.firstEnd) {
            b.fired = true;
            ++due;
        }
    // lastEnd is not before firstEnd, so even after one very long frame a batch is marked as fired
    // before it is removed.
    std::erase_if(batches_, [this](const Batch& b) { return b.fired && clock_ - b.start >= b.lastEnd; });
    // Listeners run after the bookkeeping, so that they may play again or stop.
    const ObjectId self = id();
    // The loop runs on the local count and not on batches_, which a listener may change by calling
    // play or stop.
    for (int i = 0; i < due; ++i) {
        ++firstEvents_;
        onFirstParticleFinished.invoke();
        // A listener may destroy this component; its members must not be touched after that.
        if (!Object::resolve(self)) return;
    }
}

// Gives the target's middle in window pixels. On false px is left as it was, so callers must check
// the result.
bool UIParticleEffect::targetPoint(Vector2& px) const {
    RectTransform* t = target.get();
    UiRect r;
    if (!t || !t->screenRect(r)) return false;
    px = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    return true;
}

void UIParticleEffect::paint(UiPainter& painter) const {
    if (batches_.empty()) return;
    const Canvas* canvas = UiLayout::rootCanvasOf(gameObject());
    const float unit = UiLayout::pixelsPerUnit(canvas);
    Vector2 to;
    const bool hasTarget = targetPoint(to);
    for (const Batch& b : batches_) {
        const float age = static_cast<float>(clock_ - b.start);
        for (const Particle& p : b.particles) {
            const float t = (age - p.delay) / p.life;
            // Skips particles not yet launched and those already finished, which stay in the batch
            // until the last one ends.
            if (t < 0.0f || t >= 1.0f) continue;
            const Vector2 burst = b.from + Vector2{p.scatter.x, -p.scatter.y} * unit;
            // Without a target the end point is twice the spread above the start; negative y is up
            // here.
            const Vector2 end = hasTarget ? to : b.from + Vector2{0.0f, -spread * 2.0f * unit};
            // Out to the burst point, then curving in to the target, faster towards the end.
            const float e = t * t * (3.0f - 2.0f * t);
            // The burst point is reached at e = 0.5, halfway through the life. By then the second
            // blend has already carried the particle a quarter of the way from there to the end,
            // and at e = 1 it arrives exactly.
            const Vector2 a = Vector2::lerp(b.from, burst, std::min(1.0f, e * 2.0f));
            const Vector2 pos = Vector2::lerp(a, Vector2::lerp(burst, end, e), e);
            // Particles shrink to 65% on the way to a target; without one they keep their size and
            // fade out instead.
            const float size = particleSize * unit * (hasTarget ? 1.0f - 0.35f * e : 1.0f);
            Color c = color;
            if (!hasTarget) c.a *= 1.0f - e;
            Image::drawSprite(painter, sprite.asset.get(), {pos.x - size * 0.5f, pos.y - size * 0.5f, size, size}, c, unit);
        }
    }
}

}  // namespace bf
