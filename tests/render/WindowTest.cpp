// Renders a small scene in a real window (under Xvfb when there is no display) and checks the picture.
#include <gtest/gtest.h>
#include <imgui/imgui.h>
#include <SDL2/SDL.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/render/CharacterModel.h"
#include "platform/render/GlRenderDevice.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderDevice.h"

// POSIX leaves declaring environ to the program. posix_spawn takes it below so that Xvfb inherits
// this process's environment.
extern char** environ;

namespace bf {
namespace {

// stat succeeds for a file of any kind, so the same check serves the server binary, its socket and
// its lock file.
bool exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// A private X server for the window tests, started only when no display is set.
class XvfbDisplay {
public:
    // Ties the server's life to this object, so deleting it in TearDownTestSuite() also ends Xvfb.
    ~XvfbDisplay() { stop(); }

    // True when a display is there to use (already set, or a started Xvfb).
    bool ensure() {
        const char* d = std::getenv("DISPLAY");
        // An empty DISPLAY counts as unset. On this early return pid_ and started_ keep their
        // initial values, so stop() later touches neither the server nor the variable.
        if (d && *d) return true;
        const char* path = nullptr;
        // There is no break, so when both paths exist the later one, under /usr/local, wins.
        for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
            if (exists(p)) path = p;
        if (!path) return false;
        // Server numbers of this process's own (window tests run in parallel processes); see xvfbRun().
        const int first = 102 + (::getpid() % 16000) * 4;
        // Process 1000 starts at 102 + 4000 = 4102 and tries up to 4141, process 1001 starts at
        // 4106. The ranges of neighbouring processes overlap, so each number still has to be
        // checked and may be lost to another server.
        for (int n = first; n < first + 40; ++n) {
            std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            // Either file marks the number as taken: a server that is still starting can have its
            // lock without having its socket yet.
            if (exists(sock) || exists(lock)) continue;
            std::string disp = ":" + std::to_string(n);
            // The list must end with a null pointer. The screen is exactly as large as the
            // 1280x720 window the tests expect.
            const char* argv[] = {path, disp.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", nullptr};
            // posix_spawn returns an error number, with 0 for success. A failed start ends the
            // whole search, while a number lost to another server only moves on to the next one.
            if (posix_spawn(&pid_, path, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
            // Up to 200 polls 50 ms apart, so about 10 seconds at most; the loop ends as soon as
            // the socket appears.
            for (int i = 0; i < 200 && !exists(sock); ++i) {
                int status = 0;
                // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has
                // exited. That second case also reaps it, so pid_ must be cleared or stop() would
                // signal a number the system may have given to another process.
                if (waitpid(pid_, &status, WNOHANG) == pid_) {  // died: display taken meanwhile, try the next
                    pid_ = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // The socket may be another process's server that won the number: ours must still run.
            if (pid_ > 0 && exists(sock)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // The 0 from waitpid means our child is still running. The pause before it gives a
            // server that lost the number time to exit, so that it is not mistaken for the owner
            // of the socket.
            if (pid_ > 0 && exists(sock) && waitpid(pid_, nullptr, WNOHANG) == 0) {
                // The window is created later in this same process, so the variable must be set
                // here. started_ notes that it is ours to remove again.
                setenv("DISPLAY", disp.c_str(), 1);
                started_ = true;
                return true;
            }
            // Ends a server that did not come up in time before the next number is tried. started_
            // is still false here, so DISPLAY is left as it was.
            stop();
        }
        return false;
    }

    // Waits for the child after the signal, so it is gone and reaped on return. Both fields are
    // reset, so a second call, such as the one from the destructor, does nothing.
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        // A display that was set before the tests is kept; only the value written by ensure() is
        // removed.
        if (started_) unsetenv("DISPLAY");
        started_ = false;
    }

private:
    // Stays -1 while there is no child to signal or wait for.
    pid_t pid_ = -1;
    // True from the moment ensure() has set DISPLAY until stop() removes it.
    bool started_ = false;
};

// Channels run from 0 to 255; at() leaves the alpha out.
struct Pixel {
    int r, g, b;
};

// A decoded picture as tightly packed rows of four bytes per pixel, with row 0 at the top. The
// checks read it back from the files that screenshot() wrote.
class Image {
public:
    bool load(const std::string& path) {
        int n = 0;
        // The final 4 asks for RGBA whatever the file holds, which is what makes the four-byte
        // steps in at() right. n only receives the file's own channel count.
        unsigned char* d = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!d) return false;
        // Widening to size_t first keeps the product out of int arithmetic; 1280x720 gives
        // 3,686,400 bytes. The copy lets the decoder's buffer be freed at once.
        px.assign(d, d + static_cast<size_t>(w) * h * 4);
        stbi_image_free(d);
        return true;
    }
    // There is no range check, so x must be in 0..w-1 and y in 0..h-1. In a picture 1280 wide,
    // at(640, 4) starts at byte (4 * 1280 + 640) * 4 = 23040.
    Pixel at(int x, int y) const {
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    int w = 0, h = 0;
    std::vector<unsigned char> px;
};

// One window, and one X server if needed, serve the whole suite. Settings and queued events left
// in the device therefore carry over to the next test, so a test that changes them has to put them
// back or drain them first.
class WindowTest : public ::testing::Test {
protected:
    // The display has to exist before the window is created. Without one, device_ stays null and
    // SetUp() skips each test.
    static void SetUpTestSuite() {
        xvfb_ = new XvfbDisplay();
        if (!xvfb_->ensure()) return;
        // The last argument 0 keeps a value the caller has already set. Mesa reads this variable
        // when the context is made, so it must be in place before create().
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        WindowSettings ws;
        ws.vsync = false;
        ws.gamepad = false;
        // release() hands ownership to the raw static pointer, so TearDownTestSuite() has to
        // delete it. A null result is kept as it is and reported by SetUp().
        device_ = RenderDevice::create(RenderBackend::OpenGL, ws).release();
    }
    // The window goes first, while the X server it is connected to still runs; deleting xvfb_ ends
    // that server.
    static void TearDownTestSuite() {
        delete device_;
        device_ = nullptr;
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        // No display skips the test, but a display on which no window could be made fails it.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display and no Xvfb";
        ASSERT_NE(device_, nullptr) << "no OpenGL 3.3 core window on this display";
    }

    static XvfbDisplay* xvfb_;
    static RenderDevice* device_;
};
XvfbDisplay* WindowTest::xvfb_ = nullptr;
RenderDevice* WindowTest::device_ = nullptr;

// Judges the picture by regions, colour margins and pixel counts instead of an exact reference, so
// small shading differences between drivers pass.
TEST_F(WindowTest, SceneAndUiShowWithGameAxesOnScreen) {
    RenderDevice& dev = *device_;
    EXPECT_EQ(dev.width(), 1280);
    EXPECT_EQ(dev.height(), 720);
    std::vector<WindowEvent> events;
    dev.pollEvents(events);

    MeshLibrary meshes;
    Material floor("Floor", Color(0.2f, 0.75f, 0.2f));
    Material red("Red", Color(1, 0, 0));
    Material blue("Blue", Color(0, 0, 1));
    // The counts below accept a red or blue pixel only if its other two channels stay under 60,
    // which a whitish highlight would spoil.
    red.setFloat("_Glossiness", 0.0f);
    blue.setFloat("_Glossiness", 0.0f);

    RenderScene scene;
    scene.camera.position = {0, 2, -8};
    scene.camera.rotation = Quaternion::euler(10, 0, 0);  // looking along +z, a little down
    scene.camera.sky.top = Color::rgb8(60, 150, 255);
    scene.camera.sky.horizon = Color::rgb8(200, 230, 255);
    scene.light.direction = Vector3(0.2f, -1.0f, 0.5f);
    scene.items.push_back({meshes.get("Plane"), Matrix4x4::scaling({4, 1, 4}), &floor, false});
    // The red cube lies wholly at positive x and the blue one well above the floor, so the counts
    // below can demand no red at all on the left and no blue in the lower half.
    scene.items.push_back({meshes.get("Cube"), Matrix4x4::translation({2.5f, 0.5f, 0}), &red, true});
    scene.items.push_back({meshes.get("Cube"), Matrix4x4::translation({0, 3.5f, 0}), &blue, false});
    // Left half: a soft shadow on the floor, a see-through white box and an upright yellow debug line.
    Material glass("Glass", Color(1, 1, 1, 0.5f));
    // Source alpha over one minus source alpha: with an alpha of 0.5 the result is half white and
    // half what lies behind, which the glass checks rely on.
    glass.setInt("_SrcBlend", static_cast<int>(BlendFactor::SrcAlpha));
    glass.setInt("_DstBlend", static_cast<int>(BlendFactor::OneMinusSrcAlpha));
    glass.setInt("_ZWrite", 0);
    // These points are named because pixelOf() projects them again later to find the pixels to
    // check.
    const Vector3 shadowAt(-2.5f, 0, -3), glassAt(-3, 0.6f, -1), lineBase(-1.2f, 0, -4);
    scene.blobShadows.push_back({shadowAt, 0.8f, 0.6f});
    scene.items.push_back({meshes.get("Cube"), Matrix4x4::translation(glassAt), &glass, false});
    scene.debugLines.push_back({lineBase, lineBase + Vector3(0, 1.2f, 0), Color(1, 1, 0)});

    // Two frames: the UI library sizes a new window on its first frame and shows it from the second.
    const std::string path = std::string(BF_BINARY_DIR) + "/render_window_test.png";
    // Declared outside the loop so that the text's box from the second frame, the one in the
    // screenshot, is still there for the pixel checks.
    ImVec2 textMin, textMax;
    for (int frame = 0; frame < 2; ++frame) {
        dev.beginFrame();
        dev.drawScene(scene);
        // The floor, the two solid cubes and the glass box. The blob shadow and the debug line do
        // not count as items.
        EXPECT_EQ(dev.stats().itemsDrawn, 4);
        UiDrawContext& ui = dev.ui();
        ui.beginFrame(1.0f / 60.0f);
        ImGui::SetNextWindowPos(ImVec2(20, 20));
        ImGui::Begin("Hello", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::Text("Brinkfall 123");
        // ImGui reports the rectangle of the last item submitted, so this must directly follow
        // Text().
        textMin = ImGui::GetItemRectMin();
        textMax = ImGui::GetItemRectMax();
        ImGui::End();
        ui.endFrame();
        // The picture is taken after the UI has ended its frame, so that it holds both layers, and
        // before the device ends its own.
        if (frame == 1) {
            EXPECT_GT(ui.lastDrawCalls(), 0);
            ASSERT_TRUE(dev.screenshot(path));
        }
        dev.endFrame();
    }

    Image img;
    ASSERT_TRUE(img.load(path));
    // The size must be right before going on, because at() does no range check and the positions
    // below are fixed for 1280x720.
    ASSERT_EQ(img.w, 1280);
    ASSERT_EQ(img.h, 720);

    // Sky at the top, bluish between the horizon and zenith colours.
    Pixel top = img.at(640, 4);
    EXPECT_GT(top.b, 200);
    // The margin over red tells blue sky from a white or grey clear.
    EXPECT_GT(top.b, top.r + 20);
    // Floor at the bottom, green.
    Pixel bottom = img.at(640, 715);
    EXPECT_GT(bottom.g, bottom.r + 40);
    EXPECT_GT(bottom.g, bottom.b + 40);

    // The cube at +x is on the right of the picture, the one at +y in its upper half.
    int redLeft = 0, redRight = 0, blueUp = 0, blueDown = 0;
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            Pixel p = img.at(x, y);
            // The conditional picks the counter that ++ raises: column 639 counts as left, column
            // 640 as right.
            if (p.r > 120 && p.g < 60 && p.b < 60) (x < img.w / 2 ? redLeft : redRight)++;
            if (p.b > 120 && p.r < 60 && p.g < 60) (y < img.h / 2 ? blueUp : blueDown)++;
        }
    }
    // The zero counts are what prove the axes: a mirrored x axis would move the red cube into
    // redLeft, and a flipped picture would move the blue one into blueDown.
    EXPECT_GT(redRight, 500);
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(blueUp, 500);
    EXPECT_EQ(blueDown, 0);

    // Where a world point shows in the picture (rows counted from the top).
    auto pixelOf = [&](const Vector3& p) {
        Vector3 sp = scene.camera.worldToScreenPoint(p, 1280, 720);
        // The projected y grows upwards while picture rows grow downwards, so a y of 0 becomes row
        // 719. The point has to be in view, since at() does not check.
        return img.at(static_cast<int>(sp.x), 719 - static_cast<int>(sp.y));
    };
    auto lum = [](const Pixel& p) { return p.r + p.g + p.b; };
    // Both points lie on the same floor at the same z, so the shadow is the main difference
    // between them.
    Pixel shadow = pixelOf(shadowAt), besideShadow = pixelOf(shadowAt + Vector3(1.5f, 0, 0));
    EXPECT_LT(lum(shadow), lum(besideShadow) * 0.8) << "blob shadow darkens the floor";
    EXPECT_GT(shadow.g, shadow.r);  // still the green floor underneath
    // The middle of the box's near face, half a unit from its centre towards the camera.
    Pixel seen = pixelOf(glassAt + Vector3(0, 0, -0.5f));
    // 0.6 down from the box's centre is floor height, and 1.2 towards the camera is clear of its
    // near face, so this is bare floor.
    Pixel floorNear = pixelOf(glassAt + Vector3(0, -0.6f, -1.2f));
    EXPECT_GT(seen.r, floorNear.r + 40) << "white glass over the floor";
    EXPECT_GT(seen.g, seen.r) << "the floor shows through the glass";
    // Only the left half is searched, where the line stands at x = -1.2. The limit on blue keeps
    // the white UI text, also on the left, out of the count.
    int yellow = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w / 2; ++x) {
            Pixel p = img.at(x, y);
            if (p.r > 200 && p.g > 200 && p.b < 80) ++yellow;
        }
    EXPECT_GT(yellow, 20) << "debug line";

    // The UI text: bright glyph pixels and the darker window behind them inside the text's box.
    int bright = 0, dark = 0;
    // An empty box would leave the loops below without a pixel to look at, so its width is checked
    // first.
    ASSERT_GT(textMax.x - textMin.x, 50.0f);
    for (int y = static_cast<int>(textMin.y); y < static_cast<int>(textMax.y); ++y) {
        for (int x = static_cast<int>(textMin.x); x < static_cast<int>(textMax.x); ++x) {
            Pixel p = img.at(x, y);
            // A weighted brightness from 0 to 255 in which green counts most. Pure green gives 255
            // * 6 / 10 = 153, which is neither bright nor dark here.
            int lum = (p.r * 3 + p.g * 6 + p.b) / 10;
            if (lum > 220) ++bright;
            if (lum < 110) ++dark;
        }
    }
    EXPECT_GT(bright, 50);
    EXPECT_GT(dark, 50);
}

// Puts raw SDL events into the queue and checks what pollEvents() makes of them, so no real input
// device is needed.
TEST_F(WindowTest, SystemEventsArriveAsGameEvents) {
    RenderDevice& dev = *device_;
    std::vector<WindowEvent> events;
    // Events already waiting, such as those from opening the window, are taken out first, or
    // find() could return one of them instead of a pushed one.
    dev.pollEvents(events);
    events.clear();

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    e.key.keysym.scancode = SDL_SCANCODE_LEFT;
    // SDL copies the event into its queue, so e can be filled again straight away.
    SDL_PushEvent(&e);
    // SDL_Event is a union, so bytes left from the key event would otherwise show up as fields of
    // the mouse event.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 100;
    e.button.y = 50;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    // The text field is a fixed array inside the event; snprintf keeps within it and ends the text
    // with a null. A letter outside ASCII shows that the text comes through whole.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "é");
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);

    // False reports the quit request. The events queued before it must still be delivered by the
    // same call.
    EXPECT_FALSE(dev.pollEvents(events));
    // Returns the first event of that type as a pointer into the vector, so events must not change
    // while the results are in use.
    auto find = [&](WindowEventType t) -> const WindowEvent* {
        for (const WindowEvent& w : events)
            if (w.type == t) return &w;
        return nullptr;
    };
    const WindowEvent* key = find(WindowEventType::KeyDown);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->key, "left");
    const WindowEvent* mouse = find(WindowEventType::MouseDown);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->button, MouseButton::Right);
    EXPECT_FLOAT_EQ(mouse->x, 100.0f);
    const WindowEvent* touch = find(WindowEventType::TouchDown);
    ASSERT_NE(touch, nullptr);
    EXPECT_EQ(touch->fingerId, 7);
    // SDL gives finger positions as fractions of the window: 0.5 * 1280 = 640 and 0.25 * 720 =
    // 180.
    EXPECT_FLOAT_EQ(touch->x, 640.0f);
    EXPECT_FLOAT_EQ(touch->y, 180.0f);
    const WindowEvent* text = find(WindowEventType::TextInput);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "é");
    EXPECT_NE(find(WindowEventType::Quit), nullptr);
}

}  // namespace
}  // namespace bf

namespace bf {
namespace {

// Draws one model per skin in a row, from the front and from behind. Colours are checked in the
// front picture only; the back one just has to be written.
TEST_F(WindowTest, CharactersShowTheirSkins) {
    RenderDevice& dev = *device_;
    MeshLibrary meshes;
    Material floor("Floor", Color(0.85f, 0.85f, 0.9f));
    floor.setMainTexture(ProceduralTexture::Checker);
    floor.setMainTextureScale({6, 6});
    std::vector<CharacterModel> models;
    // The third argument differs from model to model: 3, 14, 25 and so on.
    for (int s = 0; s < CharacterModel::skinCount(); ++s) models.emplace_back(meshes, s, s * 11 + 3);

    // Builds a fresh scene on each call, so the two views share only the models and the floor.
    // Returns whether the screenshot was written.
    auto render = [&](const Vector3& camPos, float yaw, const std::string& file) {
        RenderScene scene;
        scene.camera.position = camPos;
        scene.camera.rotation = Quaternion::euler(8, yaw, 0);
        scene.camera.fieldOfView = 40;
        scene.items.push_back({meshes.get("Plane"), Matrix4x4::scaling({3, 1, 3}), &floor, false});
        const CharacterPose poses[] = {CharacterPose::Idle,     CharacterPose::Run,      CharacterPose::Jump,
                                       CharacterPose::Fall,     CharacterPose::Display1, CharacterPose::Display2,
                                       CharacterPose::Display3, CharacterPose::Display4};
        for (size_t i = 0; i < models.size(); ++i) {
            // Models stand 1.8 apart from x = -6.3, so eight of them end at 6.3 and the row is
            // centred on the camera.
            Matrix4x4 root = Matrix4x4::translation({-6.3f + 1.8f * static_cast<float>(i), 0, 0});
            models[i].appendItems(root, poses[i % 8], 0.2f, scene.items);
        }
        dev.beginFrame();
        dev.drawScene(scene);
        // The result is kept instead of asserted here, so endFrame() also runs when the screenshot
        // fails.
        bool ok = dev.screenshot(std::string(BF_BINARY_DIR) + "/" + file);
        dev.endFrame();
        return ok;
    };
    // From the front (the faces look along +z, towards this camera) and from behind (numbers).
    ASSERT_TRUE(render({0, 2.2f, 11}, 180, "render_characters_front.png"));
    ASSERT_TRUE(render({0, 2.2f, -11}, 0, "render_characters_back.png"));

    Image img;
    ASSERT_TRUE(img.load(std::string(BF_BINARY_DIR) + "/render_characters_front.png"));
    // Every skin's body colour shows up, lit, somewhere in its own column of the picture.
    for (int s = 0; s < CharacterModel::skinCount(); ++s) {
        const Color& c = models[s].bodyColor();
        // Seen from the front, +x is on the left.
        int column = static_cast<int>(models.size()) - 1 - s;
        // One slice ends where the next begins, so no column is lost to rounding. With eight
        // models in 1280 pixels, skin 0 has slice 7, from 1120 to 1279.
        int x0 = img.w * column / static_cast<int>(models.size()), x1 = img.w * (column + 1) / static_cast<int>(models.size());
        int hits = 0;
        for (int y = 0; y < img.h; ++y) {
            for (int x = x0; x < x1; ++x) {
                Pixel p = img.at(x, y);
                // Hue match: the colour scaled by some light level.
                float k = (p.r + p.g + p.b) / (255.0f * (c.r + c.g + c.b) + 1e-3f);
                // k is the pixel's brightness relative to the body colour. For a colour of (1,
                // 0.5, 0), the pixel (204, 102, 0) gives 306 / 382.5 = 0.8 and then matches
                // exactly. Much darker or brighter pixels are passed over.
                if (k < 0.6f || k > 1.4f) continue;
                float dr = p.r / 255.0f - c.r * k, dg = p.g / 255.0f - c.g * k, db = p.b / 255.0f - c.b * k;
                // A squared distance of 0.004 is a distance of about 0.063, or some 16 of 255
                // levels.
                if (dr * dr + dg * dg + db * db < 0.004f) ++hits;
            }
        }
        EXPECT_GT(hits, 200) << CharacterModel::skinName(s);
    }
}

}  // namespace
}  // namespace bf

namespace bf {
namespace {

// A mesh rewritten between frames is drawn with its new vertices (the upload follows its version).
TEST_F(WindowTest, RewrittenMeshIsUploadedAgain) {
    RenderDevice& dev = *device_;
    // The scene item shares this very mesh, so setVertices() below changes what the next frame
    // draws without touching the scene.
    auto mesh = std::make_shared<MeshData>(MeshData::quad());
    Material white("White", Color::white());
    // Without lighting the quad stays white, well above the limit of 200, and the black background
    // stays well below it.
    white.setUnlit(true);
    RenderScene scene;
    scene.camera.position = {0, 0, -5};
    scene.camera.orthographic = true;
    scene.camera.orthographicSize = 1.0f;
    scene.camera.clear = CameraClear::SolidColor;
    scene.camera.backgroundColor = Color::black();
    scene.items.push_back({mesh, Matrix4x4::identity(), &white, false});

    // ASSERT_TRUE needs a function returning void, so the counts come back through references. A
    // failure leaves only this lambda, not the test.
    auto brightHalves = [&](int& left, int& right) {
        dev.beginFrame();
        dev.drawScene(scene);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(dev.readPixels(px, w, h));
        dev.endFrame();
        left = right = 0;
        // The red channel alone is enough, because the picture is only black and white.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[(static_cast<size_t>(y) * w + x) * 4] > 200) (x < w / 2 ? left : right)++;
    };
    // The quad moved to the left of the view.
    std::vector<Vector3> v = mesh->vertices();
    for (Vector3& p : v) p.x -= 1.0f;
    mesh->setVertices(v);
    int left = 0, right = 0;
    brightHalves(left, right);
    EXPECT_GT(left, 10000);
    EXPECT_EQ(right, 0);
    // Now to the right.
    for (Vector3& p : v) p.x += 2.0f;
    // v already holds the shift of -1, so adding 2 puts the quad 1 to the right of its original
    // place.
    mesh->setVertices(v);
    brightHalves(left, right);
    // Old vertices still in use would leave the quad on the left and fail here.
    EXPECT_EQ(left, 0);
    EXPECT_GT(right, 10000);
}

// A software rasterizer is handed the scene in parts; the picture is the same as when it is handed
// the whole frame at once (depth, blending and the sky across the hand-overs), and the counter
// shows the parts.
TEST_F(WindowTest, SceneHandedOverInPartsDrawsTheSamePicture) {
    // The cast holds because the suite creates its device with the OpenGL backend.
    auto& gl = static_cast<GlRenderDevice&>(*device_);
    if (isSoftwareRasterizer(gl.rendererName())) {
        EXPECT_GT(gl.flushEveryTriangles(), 0) << "on by default here";
    }
    // The device is shared by the suite, so the setting is remembered here and put back after the
    // two draws.
    const int before = gl.flushEveryTriangles();
    MeshLibrary meshes;
    Material red("Red", Color::rgb8(230, 60, 50)), blue("Blue", Color::rgb8(60, 120, 240));
    Material glass("Glass", Color(0.6f, 0.9f, 1.0f, 0.4f));
    glass.setInt("_SrcBlend", 5);
    glass.setInt("_DstBlend", 10);
    glass.setInt("_ZWrite", 0);
    RenderScene scene;
    scene.camera.position = {0, 6, -14};
    scene.camera.rotation = Quaternion::euler(20, 0, 0);
    scene.fog.enabled = true;
    // Overlapping rows of spheres and cubes, nearer ones hiding farther ones, a glass pane in front.
    for (int i = 0; i < 120; ++i) {
        // Twelve to a row, with i / 12 as whole-number division: item 25 is column 1 of row 2, at
        // x = -5 and z = -0.4.
        const Vector3 p(-6.0f + static_cast<float>(i % 12), 0.5f, -2.0f + static_cast<float>(i / 12) * 0.8f);
        // The mesh goes by i % 2 and the colour by i % 3, so both shapes occur in both colours.
        scene.items.push_back({meshes.get(i % 2 ? "Sphere" : "Cube"), Matrix4x4::trs(p, Quaternion::euler(0, i * 13.0f, 0), Vector3::one()),
                               i % 3 ? &red : &blue, i % 10 == 0});
    }
    // A thin pane at z = -4, nearer to the camera than the first row at z = -2, so blending is
    // part of the comparison too.
    scene.items.push_back({meshes.get("Cube"), Matrix4x4::trs({0, 1, -4}, Quaternion::identity(), {6, 3, 0.1f}), &glass, false});
    // Draws one frame with the given setting and copies the counters and pixels out before the
    // frame ends. A failed ASSERT_TRUE leaves only the lambda, so the old setting is still
    // restored below.
    auto draw = [&](int every, std::vector<uint8_t>& px, RenderStats& stats) {
        gl.setFlushEveryTriangles(every);
        gl.beginFrame();
        gl.drawScene(scene);
        stats = gl.stats();
        int w = 0, h = 0;
        ASSERT_TRUE(gl.readPixels(px, w, h));
        gl.endFrame();
    };
    std::vector<uint8_t> whole, parts;
    RenderStats wholeStats, partStats;
    // 0 turns the hand-overs off, which gives the reference picture.
    draw(0, whole, wholeStats);
    draw(200, parts, partStats);
    gl.setFlushEveryTriangles(before);
    EXPECT_EQ(wholeStats.flushes, 0);
    EXPECT_GE(partStats.flushes, 3) << "after each batch and at the end";
    // The loop below indexes parts by the length of whole, so the sizes have to match first.
    ASSERT_EQ(whole.size(), parts.size());
    size_t differing = 0;
    // Each comparison adds 0 or 1. The pictures must agree in every byte, without any tolerance.
    for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != parts[i];
    EXPECT_EQ(differing, 0u);
}

// One of the hardware names contains LLVM as well, so finding that word alone must not count as
// software.
TEST(SoftwareRasterizer, KnownByTheRendererName) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"SwiftShader Device (Subzero) (0x0000C0DE)", true},
        {"Software Rasterizer", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSoftwareRasterizer(c.renderer), c.software) << c.renderer;
}

}  // namespace
}  // namespace bf
