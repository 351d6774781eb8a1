#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiEvent.h"

namespace bf {

class RectTransform;
class UiPainter;

/// The coin-flight effect: each play sends particleCount sprites (coins by default) from the
/// effect's own rectangle (or a given window point) in a burst to the target rectangle (the coin
/// counter). Each play fires onFirstParticleFinished exactly once, when its first particle
/// arrives. Particles move on game time (or real time with useUnscaledTime) and keep moving
/// headless; deactivating the effect drops them without an event.
class UIParticleEffect : public Behaviour {
    BF_COMPONENT(UIParticleEffect)
public:
    /// An effect of eight coins.
    UIParticleEffect();
    /// The settings scenes give; the operations "Play" and "Stop".
    static void reflect(TypeBuilder<UIParticleEffect>& t);

    /// Where the particles fly to; empty: they rise and fade where they started.
    Handle<RectTransform> target;
    /// Particles per play.
    int particleCount = 8;
    /// Seconds of one particle's flight.
    float duration = 0.8f;
    /// Seconds between the starts of two particles of a play.
    float emitInterval = 0.05f;
    /// How far the burst scatters the particles before they turn to the target, in canvas units.
    float spread = 90.0f;
    /// Particle size in canvas units.
    float particleSize = 44.0f;
    /// The particle picture ("Coin").
    AssetRef<Sprite> sprite;
    /// Tint of the particles.
    Color color = Color::white();
    /// Moves on real time (while the game is paused too).
    bool useUnscaledTime = false;
    /// Plays whenever the effect becomes enabled.
    bool playOnEnable = false;

    /// Fires once per play, when that play's first particle reaches the target.
    UiEvent<> onFirstParticleFinished;

    /// Starts a play from the effect's own rectangle; ignored (with a warning) while inactive.
    void play();
    /// Starts a play from a point in window pixels (top-left origin).
    void playFrom(const Vector2& windowPixels);
    /// Drops every particle in flight without events.
    void stop();
    /// Whether particles are in flight.
    bool isPlaying() const { return !batches_.empty(); }
    /// Particles in flight or waiting to start.
    int particleCountAlive() const;
    /// Plays started and first-particle events fired since creation.
    int plays() const { return plays_; }
    int firstParticleEvents() const { return firstEvents_; }

    /// Draws the particles in flight.
    void paint(UiPainter& painter) const;

    /// Plays when playOnEnable is set.
    void onEnable() override;
    /// Drops the particles in flight.
    void onDisable() override;
    /// Moves the particles and fires the first-arrival events that are due.
    void update() override;

private:
    struct Particle {
        float delay = 0.0f;
        float life = 1.0f;
        Vector2 scatter;  // canvas units
    };
    struct Batch {
        double start = 0.0;
        Vector2 from;  // window pixels
        bool fired = false;
        float firstEnd = 0.0f;
        float lastEnd = 0.0f;
        std::vector<Particle> particles;
    };
    void startBatch(const Vector2& from);
    float random01();
    bool targetPoint(Vector2& pixels) const;

    std::vector<Batch> batches_;
    double clock_ = 0.0;
    uint32_t seed_ = 0x9E3779B9u;
    int plays_ = 0;
    int firstEvents_ = 0;
};

}  // namespace bf
