/*
 * Gives each UI test its own engine and UI system, with short ways to build objects and drive
 * input. The builders stack: button() adds to what image() makes, and image() places its object
 * through rect(). They need the engine that SetUp() creates, and tap() also needs its ui pointer.
 */
#include "tests/ui/UiTestSupport.h"

#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiScreen.h"

namespace bf::test {

void UiProbe::reflect(TypeBuilder<UiProbe>& t) {
    t.op<&UiProbe::Ping>("Ping").op<&UiProbe::Bump>("Bump").op<&UiProbe::Volume>("Volume");
}
BF_REGISTER_COMPONENT(UiProbe)

float RecordingPainter::area() const {
    float a = 0.0f;
    // The sign of an area depends on winding, so the absolute value stops opposite windings
    // cancelling. Overlapping fills count in full each time.
    for (const auto& f : fills) a += std::fabs(UiGeometry::signedArea(f.points));
    return a;
}

void UiFixture::SetUp() {
    UiProbe::staticType();  // the test scenes name it
    UiScreen::reset();
    engine = std::make_unique<Engine>();
    // The engine takes ownership, so ui is only valid until TearDown() resets the engine.
    ui = engine->addSystem(std::make_unique<UiSystem>());
    engine->loadEmptyScene();
}

void UiFixture::TearDown() {
    engine.reset();
    UiScreen::reset();
}

void UiFixture::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine->runFrame(dt);
}

GameObject* UiFixture::canvas(const std::string& name, int sortingOrder) {
    GameObject* go = engine->createObject(name);
    go->addComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

GameObject* UiFixture::rect(GameObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject* go = engine->createObject(name, parent ? parent->transform() : nullptr);
    auto* rt = go->addComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

Image* UiFixture::image(GameObject* parent, const std::string& name, Vector2 center, Vector2 size) {
    // Equal anchors and a middle pivot make the position the centre: {200, 100} sized {100, 40}
    // spans x 150 to 250.
    GameObject* go = rect(parent, name, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
    return go->addComponent<Image>();
}

Button* UiFixture::button(GameObject* parent, const std::string& name, Vector2 center, Vector2 size) {
    Image* img = image(parent, name, center, size);
    return img->gameObject()->addComponent<Button>();
}

void UiFixture::tap(float x, float y) {
    ui->pointerDown(x, y);
    // No frame runs between press and release.
    ui->pointerUp(x, y);
    frames(1);
}

}  // namespace bf::test
