/*
 * Runs the device that draws nothing, together with the UI on top of it and the generator of
 * pattern textures, so that all of it can be tested without a window. Input takes the same path as
 * in a real window: events are queued, pollEvents delivers them, and the next UI frame reacts.
 * Sizes, statistics and pixel buffers are read back directly. A UI frame has to be opened before
 * its widgets and closed before the device's own frame ends.
 */
#include <gtest/gtest.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/NullRenderDevice.h"
#include "platform/render/TextureGenerator.h"

namespace bf {
namespace {

TEST(NullRenderDeviceTest, CountsFramesAndDeliversQueuedEvents) {
    auto dev = RenderDevice::create(RenderBackend::Null);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->backend(), RenderBackend::Null);
    // pushEvent and resize are called through the concrete type; the cast relies on the backend
    // checked just above.
    auto& null = static_cast<NullRenderDevice&>(*dev);
    EXPECT_EQ(dev->width(), 1280);
    EXPECT_EQ(dev->height(), 720);

    RenderScene scene;
    scene.items.resize(3);
    for (int i = 0; i < 4; ++i) {
        dev->beginFrame();
        dev->drawScene(scene);
        dev->endFrame();
    }
    EXPECT_EQ(dev->stats().frames, 4);
    EXPECT_EQ(dev->stats().scenesDrawn, 4);
    // The item count is that of the last frame and not a running total, which would be 12 after
    // four frames of three items.
    EXPECT_EQ(dev->stats().itemsSubmitted, 3);
    // Nothing is drawn, so there is no picture to save and the call has to report failure.
    EXPECT_FALSE(dev->screenshot("/tmp/never.png"));

    WindowEvent key;
    key.type = WindowEventType::KeyDown;
    key.key = "space";
    null.pushEvent(key);
    // A resize queues an event of its own behind the key, which is why two come out below.
    null.resize(640, 360);
    std::vector<WindowEvent> out;
    EXPECT_TRUE(dev->pollEvents(out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].key, "space");
    EXPECT_EQ(out[1].type, WindowEventType::Resized);
    EXPECT_EQ(dev->height(), 360);
    WindowEvent quit;
    quit.type = WindowEventType::Quit;
    null.pushEvent(quit);
    EXPECT_FALSE(dev->pollEvents(out));
    // Quit stays in force: the second poll has no new event and still returns false.
    EXPECT_FALSE(dev->pollEvents(out));
}

// The UI runs headless too: a tap (down and up before the next frame) still presses a button.
TEST(NullRenderDeviceTest, UiRunsHeadlessAndSeesQuickTaps) {
    NullRenderDevice dev;
    UiDrawContext& ui = dev.ui();
    EXPECT_FLOAT_EQ(ui.fontSize(UiFont::Regular), 28.0f);
    EXPECT_FLOAT_EQ(ui.fontSize(UiFont::Title), 56.0f);

    // Runs one full UI frame with a single button. IsItemHovered refers to the item just before
    // it, so it has to follow the button directly.
    auto frame = [&](bool& pressed, bool& hovered) {
        ui.beginFrame(1.0f / 60.0f);
        ImGui::SetNextWindowPos(ImVec2(100, 100));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("Menu", nullptr, ImGuiWindowFlags_NoDecoration);
        pressed = ImGui::Button("Play", ImVec2(200, 80));
        hovered = ImGui::IsItemHovered();
        ImGui::End();
        ui.endFrame();
        dev.endFrame();
    };
    bool pressed = false, hovered = false;
    // Two frames without input give the window its layout before the tap, as ImGui finds the
    // window under the pointer from the frame before.
    frame(pressed, hovered);
    frame(pressed, hovered);
    EXPECT_FALSE(pressed);

    WindowEvent down;
    down.type = WindowEventType::TouchDown;
    down.fingerId = 3;
    down.x = 150;
    down.y = 150;
    // The release copies the press, so finger and position match; a release elsewhere would not
    // count as a click.
    WindowEvent up = down;
    up.type = WindowEventType::TouchUp;
    dev.pushEvent(down);
    dev.pushEvent(up);
    std::vector<WindowEvent> out;
    // One poll delivers both events, so no frame runs while the finger is down. The UI has to keep
    // the press until a frame has seen it.
    dev.pollEvents(out);
    int presses = 0;
    for (int i = 0; i < 3; ++i) {
        frame(pressed, hovered);
        presses += pressed ? 1 : 0;
    }
    // The press and the release may take effect in different frames, so the presses are summed
    // over three: the tap must be neither lost nor counted twice.
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(ui.wantsMouse());  // the pointer rests over the menu

    // Twice the height: fonts grow with it and the atlas is rebuilt.
    int builds = ui.fontAtlasBuilds();
    dev.resize(2560, 1440);
    dev.pollEvents(out);
    frame(pressed, hovered);
    // Font size follows the window's height: 28 at 720 gives 28 * 1440 / 720 = 56.
    EXPECT_FLOAT_EQ(ui.fontSize(UiFont::Regular), 56.0f);
    EXPECT_GT(ui.fontAtlasBuilds(), builds);
    Vector2 small = ui.measureText("Hello", UiFont::Regular, 20.0f), big = ui.measureText("Hello", UiFont::Regular, 40.0f);
    // Widths need not double exactly, so 15 % of the small width is allowed: 50 px may become 92.5
    // to 107.5.
    EXPECT_NEAR(big.x, small.x * 2.0f, small.x * 0.15f);
}

TEST(TextureGeneratorTest, PatternsAreLightAndTile) {
    for (ProceduralTexture t : {ProceduralTexture::Stripes, ProceduralTexture::Checker, ProceduralTexture::Water,
                                ProceduralTexture::Grid}) {
        const int n = 64;
        std::vector<uint8_t> px = TextureGenerator::generate(t, n);
        // Four bytes a pixel: 64 * 64 * 4 = 16384.
        ASSERT_EQ(px.size(), static_cast<size_t>(n * n * 4));
        int lo = 255, hi = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            // The second byte, green, stands in for the brightness of the pixel.
            lo = std::min<int>(lo, px[i + 1]);
            hi = std::max<int>(hi, px[i + 1]);
            EXPECT_EQ(px[i + 3], 255);
        }
        EXPECT_GT(hi - lo, 20) << Material::textureName(t);  // a visible pattern
        EXPECT_GT(lo, 100) << Material::textureName(t);      // light, so a tint shows
        // No seam when repeated: the step from the last column to the first is no bigger than
        // the steps between neighbours inside the tile (rows likewise).
        auto g = [&](int x, int y) { return static_cast<int>(px[(static_cast<size_t>(y) * n + x) * 4 + 1]); };
        int inside = 0, across = 0;
        for (int y = 0; y < n; ++y) {
            // Swapping the two arguments of g lets one loop cover steps along rows and along
            // columns. x stops one short of the edge, so the seam is left out here.
            for (int x = 0; x + 1 < n; ++x) inside = std::max({inside, std::abs(g(x, y) - g(x + 1, y)), std::abs(g(y, x) - g(y, x + 1))});
            across = std::max({across, std::abs(g(n - 1, y) - g(0, y)), std::abs(g(y, n - 1) - g(y, 0))});
        }
        // A pattern with hard edges may have an equally hard step at the seam: if its cells differ
        // by 40, a step of 40 from column 63 to column 0 still passes.
        EXPECT_LE(across, inside) << Material::textureName(t);
    }
    EXPECT_TRUE(TextureGenerator::generate(ProceduralTexture::None).empty());
}

}  // namespace
}  // namespace bf
