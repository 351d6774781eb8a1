/*
 * Turns one pointer's drag into a two-axis stick value and hands it to the input service on each
 * update. Down and drag events go through follow(), which works out the value and the knob's
 * offset; up, cancel and disable go through release(), which zeroes both. Each path then calls
 * placeKnob() to move the image.
 */
#include "platform/packages/TouchJoystick.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace bf {

namespace {
// A centred child image filling share of the joystick's rectangle.
GameObject* makePart(Transform* parent, const std::string& name, float share, const char* sprite, const Color& color,
                     bool catchesPointers) {
    GameObject* go = Engine::get().createObject(name, parent);
    auto* rt = go->addComponent<RectTransform>();
    // The anchors sit evenly about the middle: a share of 0.45 gives 0.275 to 0.725. With a zero
    // sizeDelta the part then scales with the joystick's rectangle.
    rt->setAnchors({0.5f - share * 0.5f, 0.5f - share * 0.5f}, {0.5f + share * 0.5f, 0.5f + share * 0.5f});
    rt->sizeDelta = Vector2::zero();
    auto* img = go->addComponent<Image>();
    img->setSprite(sprite);
    img->color = color;
    img->raycastTarget = catchesPointers;
    return go;
}
}  // namespace

void TouchJoystick::reflect(TypeBuilder<TouchJoystick>& t) {
    t.field("handleRange", &TouchJoystick::handleRange)
        .field("deadZone", &TouchJoystick::deadZone)
        .field("base", &TouchJoystick::base)
        .field("knob", &TouchJoystick::knob);
}
BF_REGISTER_COMPONENT(TouchJoystick)

RectTransform* TouchJoystick::ownRect() const { return gameObject()->getComponent<RectTransform>(); }

void TouchJoystick::awake() {
    // A reference that is already set wins, then a child of that name, and a new part is made only
    // when both are absent.
    if (!base)
        if (Transform* t = transform()->find("Base")) base = Handle<GameObject>(t->gameObject());
    if (!knob)
        if (Transform* t = transform()->find("Knob")) knob = Handle<GameObject>(t->gameObject());
    if (!base) base = Handle<GameObject>(makePart(transform(), "Base", 1.0f, "Ring", {1, 1, 1, 0.45f}, true));
    if (!knob) knob = Handle<GameObject>(makePart(transform(), "Knob", 0.45f, "Circle", {1, 1, 1, 0.8f}, false));
    placeKnob();
}

void TouchJoystick::update() {
    if (InputSystem* in = engine().system<InputSystem>()) in->setTouchAxes(value_);
}

void TouchJoystick::onDisable() {
    release();
    // Overwrites the value given this frame, so the axes read zero from the next frame on.
    if (InputSystem* in = engine().system<InputSystem>()) in->setTouchAxes(Vector2::zero());
}

void TouchJoystick::onUiPointerDown(const UiPointerEvent& e) {
    // The latest press takes over the stick; drags and ups from an earlier pointer no longer match
    // the id and are ignored.
    pointer_ = e.pointerId;
    follow(e);
}

void TouchJoystick::onUiPointerDrag(const UiPointerEvent& e) {
    if (e.pointerId == pointer_) follow(e);
}

void TouchJoystick::onUiPointerUp(const UiPointerEvent& e, bool) {
    if (e.pointerId == pointer_) release();
}

void TouchJoystick::onUiPointerCancel() { release(); }

void TouchJoystick::follow(const UiPointerEvent& e) {
    const UiRect& r = e.handlerRect;
    const float radiusPx = std::min(r.width, r.height) * 0.5f * handleRange;
    // Avoids dividing by zero below; the stick keeps its previous value.
    if (radiusPx <= 0.0f) return;
    // Window pixels run down; the stick's y runs up.
    Vector2 v{(e.position.x - (r.x + r.width * 0.5f)) / radiusPx, -(e.position.y - (r.y + r.height * 0.5f)) / radiusPx};
    // Shortens the vector but keeps its direction, so a pointer beyond the travel still steers:
    // (3, 4) becomes (0.6, 0.8).
    if (v.magnitude() > 1.0f) v = v.normalized();
    // Values past the dead zone are not rescaled: with 0.1, a length of 0.09 reads as zero and 0.1
    // stays 0.1.
    value_ = v.magnitude() < deadZone ? Vector2::zero() : v;
    // The knob shows where the stick is, dead zone or not, in canvas units of the joystick.
    const float unit = e.canvasScale > 0.0f ? e.canvasScale : 1.0f;
    // The radius is in window pixels, so 60 pixels at a canvas scale of 2 move the knob 30 units.
    knobOffset_ = v * (radiusPx / unit);
    placeKnob();
}

void TouchJoystick::release() {
    pointer_ = kNoPointer;
    value_ = Vector2::zero();
    knobOffset_ = Vector2::zero();
    placeKnob();
}

void TouchJoystick::placeKnob() {
    if (GameObject* k = knob.get())
        if (auto* rt = k->getComponent<RectTransform>()) rt->anchoredPosition = knobOffset_;
}

}  // namespace bf
