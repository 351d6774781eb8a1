/*
 * Simulates and draws a short-lived shower of pieces around the middle of a rectangle. play adds
 * pieces to a shared list, update ages and moves them and removes the expired ones, and paint
 * turns their positions into window pixels. Positions are kept in canvas units with y up, and a
 * negative age marks a piece still waiting to launch.
 */
#include "platform/ui/UIBurstEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiPainter.h"

namespace bf {

UIBurstEffect::UIBurstEffect() { raycastTarget = false; }

void UIBurstEffect::reflect(TypeBuilder<UIBurstEffect>& t) {
    reflectGraphic(t);
    t.field("sprite", &UIBurstEffect::sprite)
        .field("colors", &UIBurstEffect::colors)
        .field("count", &UIBurstEffect::count)
        .field("lifetime", &UIBurstEffect::lifetime)
        .field("speed", &UIBurstEffect::speed)
        .field("gravity", &UIBurstEffect::gravity)
        .field("pieceSize", &UIBurstEffect::pieceSize)
        .field("playOnEnable", &UIBurstEffect::playOnEnable);
}
BF_REGISTER_COMPONENT(UIBurstEffect)

float UIBurstEffect::random01() {
    // xorshift32: the burst's own numbers, so that showing it draws nothing from the game's.
    seed_ ^= seed_ << 13;
    // The state must not be zero, since xorshift would then return zero for good; a nonzero seed
    // never reaches it.
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void UIBurstEffect::play() {
    ++bursts_;
    // A negative count launches nothing, though the burst is still counted.
    const int n = std::clamp(count, 0, 1000);
    for (int i = 0; i < n; ++i) {
        Piece p;
        // Upwards in a fan of 140 degrees, some faster than others.
        const float a = (90.0f + (random01() - 0.5f) * 140.0f) * Mathf::Deg2Rad;
        // With speed 900 the launch speeds lie between 450 and 900.
        const float v = speed * (0.5f + 0.5f * random01());
        p.velocity = {std::cos(a) * v, std::sin(a) * v};
        p.angle = random01() * 360.0f;
        p.spin = (random01() - 0.5f) * 720.0f;
        p.age = -random01() * 0.15f;  // a ragged start
        // The empty check also keeps the remainder from dividing by zero.
        p.color = colors.empty() ? color : colors[static_cast<size_t>(i) % colors.size()];
        pieces_.push_back(p);
    }
}

int UIBurstEffect::piecesAlive() const { return static_cast<int>(pieces_.size()); }

void UIBurstEffect::onEnable() {
    if (playOnEnable) play();
}

void UIBurstEffect::onDisable() { pieces_.clear(); }

void UIBurstEffect::update() {
    if (pieces_.empty()) return;
    const float dt = Engine::get().unscaledDeltaTime();
    for (Piece& p : pieces_) {
        p.age += dt;
        // Waiting pieces only age; they stay at the middle until their age passes zero.
        if (p.age <= 0.0f) continue;
        p.velocity.y -= gravity * dt;
        // At a step of 0.1 s this keeps 92% of the speed. Without the floor at 0, a step over 1.25
        // s would reverse the motion.
        p.velocity = p.velocity * std::max(0.0f, 1.0f - 0.8f * dt);  // air drag
        p.position = p.position + p.velocity * dt;
        p.angle += p.spin * dt;
    }
    // lifetime is read afresh here, so changing it also affects pieces already in the air.
    std::erase_if(pieces_, [this](const Piece& p) { return p.age >= lifetime; });
}

void UIBurstEffect::paint(UiPainter& painter, const UiPaintArgs& args) const {
    const Vector2 centre = args.rect.center();  // window pixels, y down
    for (const Piece& p : pieces_) {
        if (p.age <= 0.0f) continue;
        Color c = multiply(p.color, args.tint);
        const float t = p.age / std::max(lifetime, 0.001f);
        // Full strength for the first 70% of the life, then a linear fade: at t = 0.85 half the
        // alpha is left.
        c.a *= t < 0.7f ? 1.0f : std::max(0.0f, (1.0f - t) / 0.3f);
        // A spinning piece seen edge-on narrows: its width follows the cosine of its turn.
        const float size = pieceSize * args.unit;
        // The width swings between 35% and 100% of the size, so a piece never vanishes edge-on: 22
        // pixels narrow to 7.7.
        const float w = size * (0.35f + 0.65f * std::fabs(std::cos(p.angle * Mathf::Deg2Rad)));
        // The vertical offset is subtracted because the window's y runs down.
        const Vector2 at{centre.x + p.position.x * args.unit, centre.y - p.position.y * args.unit};
        Image::drawSprite(painter, sprite.asset.get(), {at.x - w * 0.5f, at.y - size * 0.5f, w, size}, c, args.unit);
    }
}

}  // namespace bf
