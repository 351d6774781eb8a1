/*
 * Draws a line of text at a point in the 3D world, with its pixel size found by projection.
 * lateUpdate turns the object, while viewDepth and paint both project its position plus offset
 * through UiScreen, and a failed projection gives no depth and no drawing. The camera is
 * UiScreen's shared state, so it has to be set before these run.
 */
#include "platform/ui/WorldLabel.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiScreen.h"

namespace bf {

void WorldLabel::reflect(TypeBuilder<WorldLabel>& t) {
    t.field("text", &WorldLabel::text)
        .field("color", &WorldLabel::color)
        .field("worldHeight", &WorldLabel::worldHeight)
        .field("bold", &WorldLabel::bold)
        .field("outline", &WorldLabel::outline)
        .field("outlineColor", &WorldLabel::outlineColor)
        .field("offset", &WorldLabel::offset)
        .field("faceCamera", &WorldLabel::faceCamera);
}
BF_REGISTER_COMPONENT(WorldLabel)

void WorldLabel::faceAwayFrom(const Vector3& cameraPosition) {
    const Vector3 p = transform()->position();
    // The horizontal direction from the label to the camera; the label's forward is its opposite.
    const float dx = cameraPosition.x - p.x, dz = cameraPosition.z - p.z;
    // A camera straight above or below gives no heading, so the old rotation stays.
    if (dx * dx + dz * dz < 1e-10f) return;
    // A camera towards +x gives 90 + 180 = 270 degrees, which points forward along -x.
    const float heading = std::atan2(dx, dz) * Mathf::Rad2Deg + 180.0f;
    transform()->setRotation(Quaternion::euler(0.0f, heading, 0.0f));
}

void WorldLabel::lateUpdate() {
    if (faceCamera && UiScreen::hasCamera()) faceAwayFrom(UiScreen::cameraPosition());
}

bool WorldLabel::viewDepth(float& depth) const {
    Vector2 px;
    const Vector3 at = transform()->position() + offset;
    if (!UiScreen::project(at, px)) return false;
    depth = Vector3::distance(at, UiScreen::cameraPosition());
    return true;
}

void WorldLabel::paint(UiPainter& painter) const {
    if (text.empty() || worldHeight <= 0.0f) return;
    const Vector3 at = transform()->position() + offset;
    Vector2 center, top;
    // The second point lies worldHeight along the camera's up axis, so the object's own rotation
    // doesn't change the text size.
    if (!UiScreen::project(at, center) || !UiScreen::project(at + UiScreen::cameraRotation() * Vector3::up() * worldHeight, top))
        return;
    const float sizePx = (center - top).magnitude();
    if (sizePx < 2.0f || sizePx > 4.0f * static_cast<float>(UiScreen::height())) return;
    const Vector2 size = painter.measureText(text, sizePx, bold);
    const Vector2 corner = center - size * 0.5f;
    if (outline && outlineColor.a > 0.0f) {
        // Text 50 pixels high gives d = 3 and k = 2.12, which puts the diagonal copies as far out
        // as the straight ones.
        const float d = std::max(1.0f, sizePx * 0.06f), k = d * 0.7071f;
        const Vector2 offs[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
        Color c = outlineColor;
        // The outline fades together with the text.
        c.a *= color.a;
        for (const Vector2& o : offs) painter.text(corner + o, text, sizePx, bold, c);
    }
    painter.text(corner, text, sizePx, bold, color);
}

}  // namespace bf
