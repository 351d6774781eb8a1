#pragma once
#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace bf {

class FallingCube;
class MeshRenderer;
class Rigidbody;

/// The warning a touched plate gives before it drops: while its fall sequence holds, the plate's
/// drawn part shakes harder and harder and flashes towards the warning colour; once it drops,
/// the drawn part shrinks away. Sits next to the plate's FallingCube and only moves the drawn
/// child, never the plate's body, so contestants standing on the plate are not jostled.
class TouchedPlateLook : public Behaviour {
    BF_COMPONENT(TouchedPlateLook)
public:
    /// The drawn part that shakes (a child of the plate); empty: the child holding the plate's renderer.
    Handle<Transform> visual;
    /// The colour a touched plate flashes towards.
    Color warningColor = Color::rgb8(255, 59, 48);
    /// Largest sideways shake, units (reached just before the drop).
    float shakeAmplitude = 0.09f;
    /// Shakes per second.
    float shakeFrequency = 17.0f;

    /// Lists the settings.
    static void reflect(TypeBuilder<TouchedPlateLook>& t);
    void start() override;
    void update() override;

    /// Whether the warning has begun (the plate was touched).
    bool warning() const { return touchedAt_ >= 0.0; }

private:
    void begin(double now);
    Handle<FallingCube> cube_;
    Handle<Rigidbody> body_;
    Handle<MeshRenderer> renderer_;
    Color baseColor_;
    Vector3 restPosition_;
    Vector3 restScale_ = Vector3::one();
    double touchedAt_ = -1.0;
    double droppedAt_ = -1.0;
};

}  // namespace bf
