#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

namespace bf {

class UiPainter;

/// A text label at a point in the 3D world (a bot's number, a pad's "1/3"), drawn over the scene
/// at the size it has at that distance. With faceCamera it turns about the vertical axis every
/// frame so that its forward axis points straight away from the camera; it never tilts.
class WorldLabel : public Renderer {
    BF_COMPONENT(WorldLabel)
public:
    /// The settings scenes give (and the state dump shows).
    static void reflect(TypeBuilder<WorldLabel>& t);

    /// What the label shows.
    std::string text;
    /// Text colour.
    Color color = Color::white();
    /// Text height in world units.
    float worldHeight = 0.5f;
    /// Bold face.
    bool bold = true;
    /// Draws a dark outline around the letters.
    bool outline = true;
    /// The outline's colour.
    Color outlineColor = Color::black();
    /// Where the label sits relative to its object, in world units.
    Vector3 offset;
    bool faceCamera = true;

    /// Replaces the text.
    void setText(std::string value) { text = std::move(value); }
    /// Turns the object about the vertical axis so its forward points away from a camera at that position.
    void faceAwayFrom(const Vector3& cameraPosition);
    /// Distance from the camera (far labels are drawn first); false without a camera or behind it.
    bool viewDepth(float& depth) const;
    /// Draws the label.
    void paint(UiPainter& painter) const;

    /// Turns to face away from the camera when faceCamera is set.
    void lateUpdate() override;
};

}  // namespace bf
