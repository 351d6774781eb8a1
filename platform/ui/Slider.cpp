/*
 * Keeps a clamped value, shows it through child anchors or a built-in drawing, and reports its
 * changes. Pointer presses and drags become a fraction along the direction, which passes through
 * setNormalizedValue and setValue into set; there the value is clamped, stored, shown and then
 * announced. Both looks start from normalizedValue, so range and direction affect them alike.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiPainter.h"

namespace bf {

void Slider::reflect(TypeBuilder<Slider>& t) {
    // The scene's "onValueChanged" fills persistentCalls, not the run-time event of that name, and
    // "SetValue" notifies like any setValue call.
    t.field("interactable", &Slider::interactable)
        .field("direction", &Slider::direction)
        .field("minValue", &Slider::minValue_)
        .field("maxValue", &Slider::maxValue_)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("backgroundColor", &Slider::backgroundColor)
        .field("fillColor", &Slider::fillColor)
        .field("handleColor", &Slider::handleColor)
        .field("onValueChanged", &Slider::persistentCalls)
        .op<&Slider::setValue>("SetValue");
}
BF_REGISTER_COMPONENT(Slider)

float Slider::clampValue(float v) const {
    // The range may be given backwards, while std::clamp needs its bounds in order.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    // Compares after clamping: asking for 1.5 on a 0 to 1 slider that stands at 1 does nothing and
    // notifies nobody.
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    if (!notify) return;
    // The loop runs over a copy, so a call that edits persistentCalls cannot upset it.
    const std::vector<UiCall> calls = persistentCalls;
    const nlohmann::json arg = v;
    for (size_t i = 0; i < calls.size(); ++i) {
        std::string why;
        // A failed call is logged and the rest still run; the index in the key keeps the bindings
        // apart.
        if (!calls[i].invoke(&why, &arg))
            Log::once(this, "onValueChanged" + std::to_string(i), LogLevel::Error,
                      "Slider \"" + gameObject()->path() + "\": " + why);
    }
    // Listeners come after the scene's calls and get the value set here, even if one of those
    // calls has moved the slider since.
    onValueChanged.invoke(v);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::setRange(float min, float max) {
    minValue_ = min;
    maxValue_ = max;
    set(value_, true);
    // set returns early when the value stays the same, yet its place may shift: a value of 1 is at
    // the end of 0 to 1 but halfway along 0 to 2.
    updateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero; it counts as the start.
    if (minValue_ == maxValue_) return 0.0f;
    // Works for a backwards range too: from 10 to 0, the value 10 gives 0 and the value 0 gives 1.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f)); }

bool Slider::canChange(std::string* why) const {
    auto no = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (!gameObject()->activeInHierarchy()) return no("the slider's object is inactive");
    if (!enabled()) return no("the slider is disabled");
    if (!interactable) return no("the slider is not interactable");
    // The walk starts at the slider itself, so a disabled canvas on it or on any object above
    // blocks it.
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->getComponent<Canvas>(); c && !c->enabled())
            return no("the slider's canvas is disabled");
    return true;
}

// One of the two children is enough to switch the built-in look off.
bool Slider::drawsItself() const { return !fillRect.get() && !handleRect.get(); }

void Slider::onSettingsLoaded() {
    // Written directly instead of through set, so loading a scene notifies nobody.
    value_ = clampValue(value_);
    updateVisuals();
}

void Slider::onEnable() { updateVisuals(); }

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Anchors count from the left or bottom, so reversed directions are mirrored: a fraction of
    // 0.25 from right to left puts the handle at 0.75 and the fill from 0.75 to 1.
    const float at = reversed ? 1.0f - t : t;
    if (RectTransform* f = fillRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float& lo = horizontal ? mn.x : mn.y;
        float& hi = horizontal ? mx.x : mx.y;
        if (reversed) lo = at;
        else hi = at;
        f->setAnchors(mn, mx);
    }
    if (RectTransform* h = handleRect.get()) {
        // The anchors meet along the sliding axis and stretch across the other one.
        if (horizontal) h->setAnchors({at, 0.0f}, {at, 1.0f});
        else h->setAnchors({0.0f, at}, {1.0f, at});
    }
}

void Slider::fromPointer(const UiPointerEvent& e) {
    // Events are dropped silently here; canChange is the one that gives reasons.
    if (!interactable || !isActiveAndEnabled()) return;
    float t = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight: t = e.normalized.x; break;
        case SliderDirection::RightToLeft: t = 1.0f - e.normalized.x; break;
        case SliderDirection::BottomToTop: t = e.normalized.y; break;
        case SliderDirection::TopToBottom: t = 1.0f - e.normalized.y; break;
    }
    setNormalizedValue(t);
}

void Slider::onUiPointerDown(const UiPointerEvent& e) { fromPointer(e); }
void Slider::onUiPointerDrag(const UiPointerEvent& e) { fromPointer(e); }

void Slider::paintDefault(UiPainter& painter, const UiRect& r, float unit) const {
    if (r.width <= 0 || r.height <= 0) return;
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float t = normalizedValue();
    const Color dim = interactable ? Color::white() : Color{0.7f, 0.7f, 0.7f, 0.6f};
    auto fill = [&](const std::vector<Vector2>& pts, const Color& c) {
        Color k{c.r * dim.r, c.g * dim.g, c.b * dim.b, c.a * dim.a};
        // Fully transparent colours and outlines of fewer than three points are not sent to the
        // painter.
        if (k.a > 0.0f && pts.size() >= 3) painter.fillConvex(pts.data(), static_cast<int>(pts.size()), k, true);
    };
    // Pixel rectangles are y down; the rounded-rectangle helper does not mind.
    const float thick = horizontal ? r.height * 0.45f : r.width * 0.45f;
    // The track is centred across the slider: a height of 40 gives a thickness of 18, starting 11
    // below the top edge.
    UiRect track = horizontal ? UiRect{r.x, r.y + (r.height - thick) * 0.5f, r.width, thick}
                              : UiRect{r.x + (r.width - thick) * 0.5f, r.y, thick, r.height};
    const float radius = thick * 0.5f;
    fill(UiGeometry::roundedRect(track.x, track.y, track.width, track.height, radius), backgroundColor);
    // In pixels y grows downwards, so "from the bottom" starts at the rectangle's lower edge.
    const float along = horizontal ? track.width : track.height;
    const float len = along * t;
    UiRect filled = track;
    if (horizontal) {
        filled.width = len;
        // The fill keeps to the right end: on a track 200 wide a fraction of 0.25 is 50 long and
        // starts at 150.
        if (reversed) filled.x = track.x + track.width - len;
    } else {
        filled.height = len;
        if (!reversed) filled.y = track.y + track.height - len;
    }
    if (len > 0.5f) fill(UiGeometry::roundedRect(filled.x, filled.y, filled.width, filled.height, radius), fillColor);
    // The knob's centre sits on the moving end of the fill, so at either end of the range half of
    // it reaches past the track.
    Vector2 knob = horizontal ? Vector2{reversed ? track.x + track.width - len : track.x + len, r.y + r.height * 0.5f}
                              : Vector2{r.x + r.width * 0.5f, reversed ? track.y + len : track.y + track.height - len};
    // The lower limit keeps the knob visible on very thin sliders.
    const float kr = std::max(thick * 0.95f, 6.0f * unit);
    fill(UiGeometry::ellipse(knob, kr, kr, 24), Color{0.06f, 0.08f, 0.22f, 1.0f});
    // The smaller disc on top leaves a dark rim a fifth of the radius wide.
    fill(UiGeometry::ellipse(knob, kr * 0.8f, kr * 0.8f, 24), handleColor);
}

}  // namespace bf
