/*
 * Turns pointer input into calls on UI handlers, paints the canvases and world labels, and reports
 * layout problems and UI state. Pointer calls update the pointer's record at once, so the caller
 * learns right away whether the UI took the press, and queue an event; frameStart later delivers
 * the queue to the handlers in order. Hit-testing, painting, the layout check and the dump share
 * one traversal, walk, whose visiting order is the drawing order, so what comes later lies on top.
 * Screen size and camera live in UiScreen, which draw refreshes from the rendered view before
 * painting.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ImGuiPainter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIBurstEffect.h"
#include "platform/ui/UIParticleEffect.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/WorldLabel.h"

namespace bf {

namespace {
// The live engine's input service, or nullptr (also once its teardown has begun).
InputSystem* inputService() {
    Engine* e = Engine::current();
    return e ? e->system<InputSystem>() : nullptr;
}

nlohmann::json colorJson(const Color& c) { return nlohmann::json::array({c.r, c.g, c.b, c.a}); }

// Whether a component catches pointers as an element (not as a handler).
bool catchesPointers(const Component* c) {
    if (!c->enabled()) return false;
    if (auto* g = dynamic_cast<const Graphic*>(c)) return g->raycastTarget;
    // A slider blocks pointers as an element just while it paints itself; otherwise the graphics
    // it is built from decide by their own raycastTarget.
    if (auto* s = dynamic_cast<const Slider*>(c)) return s->drawsItself();
    return false;
}
}  // namespace

UiSystem::UiSystem() {
    SpriteLibrary::install();
    // With no input service yet, nothing is connected here, and scripted events reach this object
    // after a later connectInput.
    if (InputSystem* in = inputService()) connectInput(in);
}

UiSystem::~UiSystem() {
    // The stored pointer is compared with the live service before it is used, because the engine
    // may already have torn that service down or put another in its place.
    if (input_ && inputService() == input_) input_->setUiHandler(nullptr);
}

void UiSystem::setScreenSize(int width, int height) { UiScreen::setSize(width, height); }

void UiSystem::setCamera(const std::array<float, 16>& vp, const Vector3& position, const Quaternion& rotation,
                         int screenWidth, int screenHeight) {
    UiScreen::setCamera(vp, position, rotation, screenWidth, screenHeight);
}

void UiSystem::clearCamera() { UiScreen::clearCamera(); }

void UiSystem::connectInput(InputSystem* input) {
    // Moving to another service takes the handler off the old one first, so that scripted events
    // do not keep arriving from both.
    if (input_ && input_ != input && inputService() == input_) input_->setUiHandler(nullptr);
    input_ = input;
    // The handler captures this, so it must not outlive this object; the destructor takes it off
    // while the service is still the live one.
    if (input_)
        input_->setUiHandler([this](const InputScript::Event& e, std::string& why) { return handleScriptEvent(e, why); });
}

// ---------------------------------------------------------------- traversal

void UiSystem::visitTree(GameObject* go, const UiPlacement& placement, const std::function<void(const Node&)>& visit,
                         bool drawing) const {
    // A copy, because the pressed scale below must reach this object and its children but not its
    // siblings.
    UiPlacement place = placement;
    // A pressed button shrinks about its pivot, and its children with it: at pressedScale 0.9 a
    // local span of -50 to 50 covers -45 to 45. This happens just for drawing; hit tests keep the
    // full size, so a press near the edge does not slip off the button as it shrinks.
    if (drawing)
        if (const Button* b = go->getComponent<Button>(); b && b->isPressed()) place.scale = place.scale * b->pressedScale;
    Node n;
    n.go = go;
    n.place = place;
    const UiRect cr = place.canvasRect();
    // An object that cannot be projected is still visited, with onScreen false, and its children
    // are still walked; visitors that need pixels have to test the flag.
    n.onScreen = UiLayout::toScreen(place.canvas, cr, n.screen);
    // Perspective gives a world canvas no fixed scale, so it is measured from the projected
    // height: 200 units shown 50 pixels tall give 0.25. A rectangle without height gives 0.
    if (place.canvas && place.canvas->isWorldSpace()) n.unit = cr.height > 0 ? n.screen.height / cr.height : 0.0f;
    else n.unit = UiLayout::pixelsPerUnit(place.canvas);
    // The parent is visited before its children, which puts children on top of it when drawn and
    // ahead of it when hit-tested from the back of the list.
    visit(n);
    for (Transform* t : go->transform()->children()) {
        GameObject* child = t->gameObject();
        if (!child->activeInHierarchy()) continue;
        // A disabled nested canvas hides its whole subtree. An enabled one is walked here as an
        // ordinary child, since walk starts from root canvases alone.
        if (const Canvas* nested = child->getComponent<Canvas>(); nested && !nested->enabled()) continue;
        visitTree(child, UiLayout::childPlacement(place, child), visit, drawing);
    }
}

void UiSystem::walk(const std::function<void(const Node&)>& visit, bool drawing) const {
    Engine* e = Engine::current();
    if (!e) return;
    std::vector<std::pair<float, Canvas*>> world;
    std::vector<Canvas*> screen;
    for (Canvas* c : e->findObjectsOfType<Canvas>(false)) {
        if (!c->enabled() || !c->isRootCanvas()) continue;
        if (c->isWorldSpace()) {
            // Without a camera a world canvas has no distance to sort by and no projection, so it
            // is left out of the walk.
            if (UiScreen::hasCamera())
                world.push_back({Vector3::distance(c->transform()->position(), UiScreen::cameraPosition()), c});
        } else {
            screen.push_back(c);
        }
    }
    // Far world canvases first; screen canvases by sorting order, ties in creation order.
    std::stable_sort(world.begin(), world.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::stable_sort(screen.begin(), screen.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    auto run = [&](Canvas* c) {
        UiPlacement p;
        if (UiLayout::rootPlacement(c, p)) visitTree(c->gameObject(), p, visit, drawing);
    };
    // World canvases run before screen canvases, so screen UI covers them whatever their sorting
    // order.
    for (auto& [depth, c] : world) run(c);
    for (Canvas* c : screen) run(c);
}

// ---------------------------------------------------------------- hit-testing

UiHit UiSystem::hitTest(float x, float y) const {
    // Targets are gathered in drawing order and then searched from the back, so the first
    // rectangle that contains the point belongs to the top-most element.
    std::vector<std::pair<UiRect, GameObject*>> targets;
    walk([&](const Node& n) {
        if (!n.onScreen) return;
        for (const auto& c : n.go->components())
            if (catchesPointers(c.get())) {
                targets.push_back({n.screen, n.go});
                // One entry per object is enough, as its components share the same rectangle.
                break;
            }
    });
    UiHit hit;
    const Vector2 p{x, y};
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (!it->first.contains(p)) continue;
        // The top-most element takes the hit even if no handler is found for it, so a plain panel
        // still shields what lies behind it.
        hit.object = it->second;
        break;
    }
    if (!hit.object) return hit;
    // The nearest enabled handler on the element or above it, up to its root canvas.
    for (Transform* t = hit.object->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        for (const auto& c : go->components())
            if (c->enabled() && dynamic_cast<UiPointerHandler*>(c.get())) {
                // A disabled handler is passed over and the search goes on upwards, so a handler
                // higher up can take the press instead.
                hit.handler = c.get();
                return hit;
            }
        // Tested after the components of this object, so a handler on the root canvas itself is
        // still found.
        if (const Canvas* canvas = go->getComponent<Canvas>(); canvas && canvas->isRootCanvas()) break;
    }
    return hit;
}

bool UiSystem::pointerOverUi(float x, float y) const { return hitTest(x, y).object != nullptr; }

bool UiSystem::pointerOverUi() const {
    for (const auto& [id, p] : pointers_) {
        // A press that began on the UI counts for as long as it is held, even when the pointer has
        // been dragged off every element.
        if (p.down && p.pressOnUi) return true;
        if (p.known && pointerOverUi(p.position.x, p.position.y)) return true;
    }
    return false;
}

bool UiSystem::consumedPointer(int64_t pointer) const {
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return false;
    const Pointer& p = it->second;
    // The frame of the release still counts as consumed, so game code that polls the pointer in
    // that frame does not take the release for its own. upPending bridges the time from pointerUp
    // to delivery: a release delivered in frame 120 is consumed through frame 120 and no longer in
    // 121.
    const int64_t frame = Engine::current() ? Engine::current()->frameCount() : -1;
    return p.pressOnUi && (p.down || p.upPending || p.releasedFrame == frame);
}

bool UiSystem::consumedPointer() const {
    for (const auto& [id, p] : pointers_)
        if (consumedPointer(id)) return true;
    return false;
}

// ---------------------------------------------------------------- pointers

bool UiSystem::pointerDown(float x, float y, int64_t pointer) {
    // Creates the record on a pointer's first event. The fields are set now because the return
    // value and consumedPointer are needed before the handlers hear of the press in frameStart.
    Pointer& p = pointers_[pointer];
    p.position = {x, y};
    p.known = true;
    p.down = true;
    p.upPending = false;
    // Decided against the layout at the time of the event; deliver runs its own hit test later to
    // choose the handler.
    p.pressOnUi = pointerOverUi(x, y);
    pending_.push_back({PendingEvent::Kind::Down, pointer, {x, y}});
    return p.pressOnUi;
}

void UiSystem::pointerMove(float x, float y, int64_t pointer) {
    Pointer& p = pointers_[pointer];
    p.position = {x, y};
    p.known = true;
    pending_.push_back({PendingEvent::Kind::Move, pointer, {x, y}});
}

bool UiSystem::pointerUp(float x, float y, int64_t pointer) {
    Pointer& p = pointers_[pointer];
    p.position = {x, y};
    p.known = true;
    p.down = false;
    // Stays set until deliver has handled the release, so the pointer remains consumed although
    // down is already false.
    p.upPending = true;
    pending_.push_back({PendingEvent::Kind::Up, pointer, {x, y}});
    // The answer follows where the press began, not where the pointer is now, so the down and the
    // up of one press are claimed alike.
    return p.pressOnUi;
}

void UiSystem::pointerCancel(int64_t pointer) {
    auto it = pointers_.find(pointer);
    // A pointer without a record has no press to take away, and looking it up with find avoids
    // creating one.
    if (it == pointers_.end()) return;
    it->second.down = false;
    pending_.push_back({PendingEvent::Kind::Cancel, pointer, it->second.position});
}

bool UiSystem::handleWindowEvent(const WindowEvent& e) {
    switch (e.type) {
        case WindowEventType::MouseDown:
            // Mouse events marked fromTouch are ignored, as fingers come in through the touch
            // cases under their own ids; taking both would press twice.
            if (e.fromTouch || e.button != MouseButton::Left) return false;
            return pointerDown(e.x, e.y, kMousePointer);
        case WindowEventType::MouseUp:
            if (e.fromTouch || e.button != MouseButton::Left) return false;
            return pointerUp(e.x, e.y, kMousePointer);
        case WindowEventType::MouseMove:
            if (e.fromTouch) return false;
            pointerMove(e.x, e.y, kMousePointer);
            // Merely hovering over the UI does not consume a move; the press must have started
            // there.
            return consumedPointer(kMousePointer);
        case WindowEventType::TouchDown: return pointerDown(e.x, e.y, e.fingerId);
        case WindowEventType::TouchMove:
            pointerMove(e.x, e.y, e.fingerId);
            return consumedPointer(e.fingerId);
        case WindowEventType::TouchUp: return pointerUp(e.x, e.y, e.fingerId);
        case WindowEventType::FocusLost:
            // pointerCancel looks up an existing record and appends to pending_, so it does not
            // disturb this loop over pointers_.
            for (auto& [id, p] : pointers_)
                if (p.down) pointerCancel(id);
            return false;
        default: return false;
    }
}

UiPointerHandler* UiSystem::handlerOf(const Pointer& p, Component** comp) const {
    // The handler is stored as an id and resolved at each use, so one that has gone away comes
    // back as null instead of a dangling pointer.
    auto* c = dynamic_cast<Component*>(Object::resolve(p.handler));
    if (comp) *comp = c;
    return c ? dynamic_cast<UiPointerHandler*>(c) : nullptr;
}

UiPointerEvent UiSystem::eventFor(Component* handler, int64_t pointer, const Pointer& p, const Vector2& at) const {
    UiPointerEvent e;
    e.pointerId = pointer;
    e.position = at;
    e.pressPosition = p.pressPosition;
    UiPlacement place;
    // An object below no canvas keeps the defaults: an empty handlerRect, a canvasScale of 1 and
    // an unset normalized.
    if (UiLayout::placementOf(handler->gameObject(), place)) {
        const UiRect cr = place.canvasRect();
        UiLayout::toScreen(place.canvas, cr, e.handlerRect);
        e.canvasScale = place.canvas && place.canvas->isWorldSpace()
                            ? (cr.height > 0 ? e.handlerRect.height / cr.height : 1.0f)
                            : UiLayout::pixelsPerUnit(place.canvas);
    }
    const UiRect& r = e.handlerRect;
    // Pixel y grows downwards but normalized y upwards: with r.y = 100, a height of 50 and at.y =
    // 110 the result is 1 - 10 / 50 = 0.8. Nothing is clamped, so a drag outside the rectangle
    // gives values below 0 or above 1. An empty rectangle skips the division.
    if (r.width > 0 && r.height > 0) e.normalized = {(at.x - r.x) / r.width, 1.0f - (at.y - r.y) / r.height};
    return e;
}

void UiSystem::deliver(const PendingEvent& ev) {
    Pointer& p = pointers_[ev.pointer];
    Component* comp = nullptr;
    // Resolved before the switch, because Down, Up and Cancel change p.handler and still have to
    // call the handler that held the press until now.
    UiPointerHandler* h = handlerOf(p, &comp);
    switch (ev.kind) {
        case PendingEvent::Kind::Down: {
            // A new press while a handler is still held means the old press did not end, so that
            // handler is cancelled before the new one is chosen.
            if (h) h->onUiPointerCancel();
            UiHit hit = hitTest(ev.position.x, ev.position.y);
            // Must be set before eventFor, which copies it into the event.
            p.pressPosition = ev.position;
            p.handler = hit.handler ? hit.handler->id() : ObjectId{};
            // When nothing was hit, hit.handler is null and so is the result of the cast, and the
            // press goes to no one.
            if (auto* nh = dynamic_cast<UiPointerHandler*>(hit.handler))
                nh->onUiPointerDown(eventFor(hit.handler, ev.pointer, p, ev.position));
            break;
        }
        case PendingEvent::Kind::Move:
            // No hit test here: drags go to the handler that took the press, wherever the pointer
            // is.
            if (h) h->onUiPointerDrag(eventFor(comp, ev.pointer, p, ev.position));
            break;
        case PendingEvent::Kind::Up: {
            p.upPending = false;
            p.releasedFrame = Engine::current() ? Engine::current()->frameCount() : -1;
            // Cleared before the callback, so a sceneUnloading run from inside it finds no press
            // left to cancel.
            p.handler = {};
            if (h) {
                UiHit hit = hitTest(ev.position.x, ev.position.y);
                // The hit test tells whether the same component is still the one that would take a
                // press at this point, which is what over reports.
                h->onUiPointerUp(eventFor(comp, ev.pointer, p, ev.position), hit.handler == comp);
            }
            // The mouse stays known after its release and goes on counting as hovering in
            // pointerOverUi.
            if (ev.pointer != kMousePointer) p.known = false;  // a lifted finger is nowhere
            break;
        }
        case PendingEvent::Kind::Cancel:
            p.handler = {};
            p.upPending = false;
            if (h) h->onUiPointerCancel();
            break;
    }
}

// Lost presses are dropped before the queue is delivered, so a queued move or release does not
// reach a handler that was hidden in the meantime.
void UiSystem::frameStart() {
    // A held handler whose object went away or was hidden loses its press.
    for (auto& [id, p] : pointers_) {
        Component* comp = nullptr;
        UiPointerHandler* h = handlerOf(p, &comp);
        if (p.handler.valid() && (!h || !comp->isActiveAndEnabled())) {
            // A handler that no longer resolves cannot be called; its id is just forgotten.
            if (h) h->onUiPointerCancel();
            p.handler = {};
        }
    }
    std::vector<PendingEvent> events;
    // Swapping empties the queue first: an event queued by a handler during delivery waits for the
    // next frame and cannot invalidate the loop below.
    events.swap(pending_);
    for (const PendingEvent& e : events) deliver(e);
}

// Ends the handlers' presses but leaves down and pressOnUi alone, so a finger held across the
// scene change still belongs to the UI until it is lifted.
void UiSystem::sceneUnloading() {
    for (auto& [id, p] : pointers_) {
        if (UiPointerHandler* h = handlerOf(p)) h->onUiPointerCancel();
        p.handler = {};
    }
}

// ---------------------------------------------------------------- scripted presses

bool UiSystem::pressButton(const std::string& path, std::string* why) {
    Engine* e = Engine::current();
    if (!e) {
        if (why) *why = "no engine";
        return false;
    }
    // Several objects can share a path, so the search goes on until one of them can be pressed;
    // the first match is kept to explain a failure.
    Button* first = nullptr;
    for (Button* b : e->findObjectsOfType<Button>(true)) {
        if (b->gameObject()->path() != path) continue;
        if (!first) first = b;
        if (b->canPress()) {
            b->click();
            return true;
        }
    }
    if (first) {
        // Asked again, now with why, so that the button itself gives the reason for the refusal.
        first->canPress(why);
        return false;
    }
    // Tells a wrong path from a wrong object: an existing "Menu/Ok" reports that it has no Button,
    // a missing one that there is no such object.
    if (why) *why = e->findByPath(path, true) ? "\"" + path + "\" has no Button" : "no object \"" + path + "\"";
    return false;
}

bool UiSystem::setSlider(const std::string& path, float value, std::string* why) {
    Engine* e = Engine::current();
    if (!e) {
        if (why) *why = "no engine";
        return false;
    }
    // Same search as in pressButton: the first slider at this path that can change takes the
    // value, and otherwise the first match gives the reason.
    Slider* first = nullptr;
    for (Slider* s : e->findObjectsOfType<Slider>(true)) {
        if (s->gameObject()->path() != path) continue;
        if (!first) first = s;
        if (s->canChange()) {
            // The value is handed over as it came, without a range check here.
            s->setValue(value);
            return true;
        }
    }
    if (first) {
        first->canChange(why);
        return false;
    }
    if (why) *why = e->findByPath(path, true) ? "\"" + path + "\" has no Slider" : "no object \"" + path + "\"";
    return false;
}

bool UiSystem::handleScriptEvent(const InputScript::Event& e, std::string& why) {
    switch (e.kind) {
        case InputScript::Event::Kind::UiPress: return pressButton(e.target, &why);
        case InputScript::Event::Kind::Slider: return setSlider(e.target, e.value, &why);
        // Entries of other kinds are refused with a reason, so the script's caller can report
        // them.
        default: why = "not a user-interface entry"; return false;
    }
}

// ---------------------------------------------------------------- drawing

void UiSystem::paint(UiPainter& painter) const {
    Engine* e = Engine::current();
    // Reset before the engine test, so a paint without an engine reports nothing drawn rather than
    // the previous count.
    lastDrawn_ = 0;
    if (!e) return;
    if (UiScreen::hasCamera()) {
        // World labels are painted before the canvases and so lie beneath them; among themselves
        // the far ones go first, depth 12 before depth 3.
        std::vector<std::pair<float, WorldLabel*>> labels;
        for (WorldLabel* l : e->findObjectsOfType<WorldLabel>(false)) {
            float depth = 0.0f;
            if (l->enabled() && l->viewDepth(depth)) labels.push_back({depth, l});
        }
        std::stable_sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto& [depth, l] : labels) {
            l->paint(painter);
            ++lastDrawn_;
        }
    }
    // Button state colours, by the graphic they tint.
    std::unordered_map<uint64_t, Color> tints;
    // Gathered before the walk because the graphic a button tints may sit on another object, which
    // the walk can reach before the button. If two buttons tint one graphic, the later in this
    // list wins.
    for (Button* b : e->findObjectsOfType<Button>(false))
        if (Graphic* g = b->tintTarget(); g && b->enabled()) tints[g->id().packed()] = b->currentTint();
    // This walk passes true for drawing, which is what makes pressed buttons shrink on screen.
    walk([&](const Node& n) {
        if (!n.onScreen) return;
        for (const auto& c : n.go->components()) {
            if (!c->enabled()) continue;
            if (auto* g = dynamic_cast<const Graphic*>(c.get())) {
                auto it = tints.find(g->id().packed());
                // A graphic that no enabled button tints gets white.
                g->paint(painter, {n.screen, n.unit, it == tints.end() ? Color::white() : it->second});
                ++lastDrawn_;
            } else if (auto* s = dynamic_cast<const Slider*>(c.get())) {
                if (s->drawsItself()) {
                    s->paintDefault(painter, n.screen, n.unit);
                    ++lastDrawn_;
                }
            } else if (auto* fx = dynamic_cast<const UIParticleEffect*>(c.get())) {
                // The effect is given neither the rectangle nor the unit of the node, just its
                // turn in the drawing order.
                fx->paint(painter);
                ++lastDrawn_;
            }
        }
    }, true);
}

void UiSystem::takeDrawnView() {
    Engine* e = Engine::current();
    RenderSystem* render = e ? e->system<RenderSystem>() : nullptr;
    RenderSystem::DrawnView view;
    // With no view to take, UiScreen keeps its earlier size and camera.
    if (!render || !render->drawnView(view)) return;
    UiScreen::setSize(view.width, view.height);
    UiScreen::setCamera(view.viewProjection, view.position, view.rotation, view.width, view.height);
}

void UiSystem::draw() {
    // Done even when nothing can be painted below, so hit tests and projections still follow the
    // latest rendered view.
    takeDrawnView();
    if (!ImGuiPainter::available()) {
        lastDrawn_ = 0;
        return;
    }
    // Whether the engine's draw step or the window code calls this, each UI frame is painted once.
    const int frame = ImGuiPainter::frameNumber();
    // A second call in the same UI frame leaves before paint, so lastDrawn_ keeps the count of the
    // first.
    if (frame == lastPaintedUiFrame_) return;
    lastPaintedUiFrame_ = frame;
    int w = 0, h = 0;
    // The display size replaces the view's size set above, because the painter works in the
    // display's coordinates.
    if (ImGuiPainter::displaySize(w, h)) UiScreen::setSize(w, h);
    ImGuiPainter painter;
    paint(painter);
}

// ---------------------------------------------------------------- layout checks

std::vector<std::string> UiSystem::layoutProblems(int width, int height, const TextLayout::Measure& measure) const {
    struct Element {
        GameObject* go;
        Canvas* canvas;
        UiRect rect;  // canvas units
        std::string what;
        const GameObject* control = nullptr;  // the touch control or button it is a part of
        bool isText = false;
        int layer = 0;  // opaque full-window backdrops drawn before it on its canvas
    };
    // Counts the opaque backdrops met so far on each canvas; an element stores the count at its
    // turn, so elements separated by such a backdrop can be told apart.
    std::unordered_map<const Canvas*, int> layers;
    // The nearest object at or above go that takes pointers itself (a joystick's base and knob
    // move over each other by design).
    auto controlOf = [](const GameObject* go) -> const GameObject* {
        for (const Transform* t = go->transform(); t; t = t->parent()) {
            for (const auto& c : t->gameObject()->components())
                if (dynamic_cast<const UiPointerHandler*>(c.get())) return t->gameObject();
            // Checked after the components, so a handler on the canvas object still counts before
            // the search stops there.
            if (t->gameObject()->getComponent<Canvas>()) break;
        }
        return nullptr;
    };
    std::vector<std::string> out;
    const int oldW = UiScreen::width(), oldH = UiScreen::height();
    // The layout is worked out at the asked size through the shared UiScreen, so the old size has
    // to be put back before returning.
    UiScreen::setSize(width, height);
    std::vector<Element> elements;
    std::unordered_map<const Canvas*, UiRect> canvasRects;
    walk([&](const Node& n) {
        Canvas* canvas = n.place.canvas;
        if (!canvas || canvas->isWorldSpace()) return;
        // The root canvas is visited before its children, so its rectangle is stored by the time
        // they look it up. It is the frame the others are measured against, not an element itself.
        if (n.go->getComponent<Canvas>() == canvas) {
            canvasRects[canvas] = n.place.canvasRect();
            return;
        }
        const UiRect full = canvasRects[canvas];
        const UiRect r = n.place.canvasRect();
        bool image = false, handler = false;
        float opacity = 0.0f;
        const Text* label = nullptr;
        for (const auto& c : n.go->components()) {
            if (!c->enabled()) continue;
            if (dynamic_cast<const UIBurstEffect*>(c.get())) continue;  // flying pieces, not a panel
            if (auto* t = dynamic_cast<const Text*>(c.get())) {
                // Empty or fully transparent text shows nothing and cannot collide with anything.
                if (!t->text.empty() && t->color.a > 0.0f) label = t;
            } else if (auto* g = dynamic_cast<const Graphic*>(c.get())) {
                if (g->color.a > 0.0f) image = true;
                // The strongest alpha among the object's non-text graphics decides below whether a
                // backdrop hides what is behind it.
                opacity = std::max(opacity, g->color.a);
            }
            if (dynamic_cast<const UiPointerHandler*>(c.get())) handler = true;
        }
        // Objects that show nothing and take no pointers, such as plain grouping nodes, are left
        // out.
        if (!image && !handler && !label) return;
        const std::string path = n.go->path();
        if (label) {
            // The letters, in canvas units: the layout runs from the rectangle's top-left, y down.
            const Vector2 size{r.width / n.place.scale.x, r.height / n.place.scale.y};
            const UiRect ink = TextLayout::inkBounds(label->placedLines(size, measure), measure);
            // Half a unit of tolerance keeps rounding in the text measurement from being reported.
            const float slack = 0.5f;
            if (ink.x < -slack || ink.y < -slack || ink.x + ink.width > size.x + slack ||
                ink.y + ink.height > size.y + slack)
                out.push_back(path + ": \"" + label->plainText() + "\" does not fit its rectangle");
            // An object with nothing but text is compared by its letters rather than its
            // rectangle, so a roomy text box does not count as an overlap. Text on an image or a
            // handler falls through and uses the whole rectangle.
            if (!image && !handler) {
                // Ink is measured down from the top, canvas units go up from the bottom. With r.y
                // = 100, r.height = 40, scale 1, ink.y = 5 and ink.height = 20 the lower edge is
                // 100 + 40 - 25 = 115.
                const UiRect inkRect{r.x + ink.x * n.place.scale.x,
                                     r.y + r.height - (ink.y + ink.height) * n.place.scale.y,
                                     ink.width * n.place.scale.x, ink.height * n.place.scale.y};
                elements.push_back({n.go, canvas, inkRect, path, controlOf(n.go), true, layers[canvas]});
                return;
            }
        }
        // A backdrop over the whole window is a panel's dimming, not a piece of its layout; an
        // opaque one hides everything drawn before it.
        if (r.x <= full.x + 0.5f && r.y <= full.y + 0.5f && r.x + r.width >= full.x + full.width - 0.5f &&
            r.y + r.height >= full.y + full.height - 0.5f) {
            // From an alpha of 0.9 a new layer starts, and later elements are not compared with
            // those underneath. A fainter backdrop is skipped as an element too, but what lies
            // behind it remains comparable.
            if (opacity >= 0.9f) ++layers[canvas];
            return;
        }
        elements.push_back({n.go, canvas, r, path, controlOf(n.go), false, layers[canvas]});
    });
    auto inside = [](const UiRect& a, const UiRect& b, float slack) {
        return a.x >= b.x - slack && a.y >= b.y - slack && a.x + a.width <= b.x + b.width + slack &&
               a.y + a.height <= b.y + b.height + slack;
    };
    auto isAncestor = [](const GameObject* a, const GameObject* b) {
        for (Transform* t = b->transform()->parent(); t; t = t->parent())
            if (t->gameObject() == a) return true;
        return false;
    };
    // Elements are in drawing order and j starts after i, so a pair is looked at once and the
    // message names the one drawn first in front.
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& a = elements[i];
        if (!inside(a.rect, canvasRects[a.canvas], 0.5f)) out.push_back(a.what + " leaves the window");
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const Element& b = elements[j];
            // Different canvases and layers are not compared, and a child is expected to lie on
            // its ancestor.
            if (a.canvas != b.canvas || a.layer != b.layer || isAncestor(a.go, b.go) || isAncestor(b.go, a.go)) continue;
            // Parts of one control may cover each other, but its texts are still checked.
            if (a.control && a.control == b.control && !a.isText && !b.isText) continue;
            // A picture layered from siblings (a globe inside a ring, a label on a bar) is one picture.
            if (a.go->transform()->parent() == b.go->transform()->parent() &&
                (inside(a.rect, b.rect, 0.0f) || inside(b.rect, a.rect, 0.0f)))
                continue;
            // The overlap is the smaller right edge minus the larger left edge: spans 0 to 100 and
            // 90 to 150 give 100 - 90 = 10. Touching spans give 0 and separate ones a negative
            // number, so both sides must exceed the half-unit tolerance to count.
            const float w = std::min(a.rect.x + a.rect.width, b.rect.x + b.rect.width) - std::max(a.rect.x, b.rect.x);
            const float h = std::min(a.rect.y + a.rect.height, b.rect.y + b.rect.height) - std::max(a.rect.y, b.rect.y);
            if (w > 0.5f && h > 0.5f) out.push_back(a.what + " overlaps " + b.what);
        }
    }
    UiScreen::setSize(oldW, oldH);
    return out;
}

// ---------------------------------------------------------------- state dump

void UiSystem::dumpState(nlohmann::json& out) {
    using nlohmann::json;
    Engine* e = Engine::current();
    // Without an engine out is left untouched, with no "ui" entry added.
    if (!e) return;
    // Holds the objects the walk reaches. The walk's onScreen flag is not tested, so "visible"
    // means enabled and in a shown canvas tree, not inside the window.
    std::unordered_set<uint64_t> shown;
    walk([&](const Node& n) { shown.insert(n.go->id().packed()); });
    auto visible = [&](const Component* c) { return c->enabled() && shown.count(c->gameObject()->id().packed()) > 0; };
    // Keys are object paths; a second object with the same path gets "#2", and so on.
    std::map<std::string, int> seen;
    auto key = [&seen](const std::string& section, const GameObject* go) {
        std::string path = go->path();
        // The section is part of the counter's key, so a Text and an Image on one object both keep
        // the plain path, while two Buttons at "Menu/Ok" become "Menu/Ok" and "Menu/Ok#2".
        int n = ++seen[section + "\n" + path];
        return n == 1 ? path : path + "#" + std::to_string(n);
    };
    json ui = json::object();
    json canvases = json::object(), texts = json::object(), images = json::object(), buttons = json::object(),
         sliders = json::object(), effects = json::object(), labels = json::object();
    // The dump asks for inactive objects as well, which is why the entries carry an "active" flag.
    for (Canvas* c : e->findObjectsOfType<Canvas>(true))
        canvases[key("c", c->gameObject())] = {{"enabled", c->enabled()},
                                               {"active", c->gameObject()->activeInHierarchy()},
                                               {"renderMode", c->isWorldSpace() ? "WorldSpace" : "ScreenSpaceOverlay"},
                                               {"sortingOrder", c->sortingOrder}};
    for (Text* t : e->findObjectsOfType<Text>(true))
        texts[key("t", t->gameObject())] = {{"text", t->text},
                                            {"color", colorJson(t->color)},
                                            {"active", t->gameObject()->activeInHierarchy()},
                                            {"visible", visible(t)}};
    // An Image without a sprite asset is written with a null sprite instead of a name.
    for (Image* i : e->findObjectsOfType<Image>(true))
        images[key("i", i->gameObject())] = {{"sprite", i->sprite.asset ? json(i->spriteName()) : json(nullptr)},
                                             {"fillAmount", i->fill()},
                                             {"color", colorJson(i->color)},
                                             {"active", i->gameObject()->activeInHierarchy()},
                                             {"visible", visible(i)}};
    for (Button* b : e->findObjectsOfType<Button>(true))
        buttons[key("b", b->gameObject())] = {{"interactable", b->interactable},
                                              {"active", b->gameObject()->activeInHierarchy()},
                                              {"enabled", b->enabled()},
                                              {"visible", visible(b)}};
    for (Slider* s : e->findObjectsOfType<Slider>(true))
        sliders[key("s", s->gameObject())] = {{"value", s->value()},
                                              {"minValue", s->minValue()},
                                              {"maxValue", s->maxValue()},
                                              {"interactable", s->interactable},
                                              {"active", s->gameObject()->activeInHierarchy()}};
    for (UIParticleEffect* fx : e->findObjectsOfType<UIParticleEffect>(true))
        effects[key("p", fx->gameObject())] = {{"playing", fx->isPlaying()},
                                               {"plays", fx->plays()},
                                               {"firstParticleEvents", fx->firstParticleEvents()},
                                               {"active", fx->gameObject()->activeInHierarchy()}};
    for (WorldLabel* l : e->findObjectsOfType<WorldLabel>(true))
        labels[key("w", l->gameObject())] = {{"text", l->text},
                                             {"color", colorJson(l->color)},
                                             {"active", l->gameObject()->activeInHierarchy()}};
    ui["canvases"] = canvases;
    ui["texts"] = texts;
    ui["images"] = images;
    ui["buttons"] = buttons;
    ui["sliders"] = sliders;
    ui["particleEffects"] = effects;
    ui["worldLabels"] = labels;
    ui["pointerOverUi"] = pointerOverUi();
    // Assigned as a whole, so an earlier "ui" entry in out is replaced rather than merged.
    out["ui"] = ui;
}

}  // namespace bf
