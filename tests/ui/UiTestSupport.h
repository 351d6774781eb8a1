#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIBurstEffect.h"
#include "platform/ui/UIParticleEffect.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace bf::test {

/// A game-side component with operations that scenes bind to buttons and sliders.
class UiProbe : public Behaviour {
    BF_COMPONENT(UiProbe)
public:
    static void reflect(TypeBuilder<UiProbe>& t);
    void Ping() { ++pings; }
    void Bump(int by) { bumped += by; }
    void Volume(float v) { volumes.push_back(v); }
    int pings = 0;
    int bumped = 0;
    std::vector<float> volumes;
};

/// Records what the UI draws.
class RecordingPainter : public UiPainter {
public:
    struct Fill {
        std::vector<Vector2> points;
        Color color;
    };
    struct TextCall {
        std::string text;
        Vector2 at;
        float size = 0.0f;
        Color color;
    };
    void fillConvex(const Vector2* p, int n, const Color& c, bool) override { fills.push_back({{p, p + n}, c}); }
    void strokePolyline(const Vector2*, int, bool, const Color&, float) override {}
    void text(const Vector2& at, std::string_view s, float size, bool, const Color& c) override {
        texts.push_back({std::string(s), at, size, c});
    }
    Vector2 measureText(std::string_view s, float size, bool) const override {
        return {static_cast<float>(s.size()) * size * 0.5f, size};
    }
    /// Total area of the recorded fills.
    float area() const;
    std::vector<Fill> fills;
    std::vector<TextCall> texts;
};

/// A fresh engine with the UI service, a 1280 x 720 window and an empty scene.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void frames(int n = 1, float dt = 1.0f / 60.0f);

    /// A screen canvas at the root.
    GameObject* canvas(const std::string& name, int sortingOrder = 0);
    /// A UI object under parent with a rectangle (anchors, pivot, position, size).
    GameObject* rect(GameObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                     Vector2 position, Vector2 size);
    /// An image centred at a canvas point (canvas units, y up) with a size.
    Image* image(GameObject* parent, const std::string& name, Vector2 center, Vector2 size);
    /// A button with an image, centred at a canvas point.
    Button* button(GameObject* parent, const std::string& name, Vector2 center, Vector2 size);
    /// A tap in window pixels: down and up at the point, then one frame.
    void tap(float x, float y);

    std::unique_ptr<Engine> engine;
    UiSystem* ui = nullptr;
};

}  // namespace bf::test
