/*
 * Opens an SDL2 window with an OpenGL 3.3 core context and runs the frames drawn in it. The
 * constructor works in steps and sets `ok` only at its end, so after a failed step the drawing
 * calls return early. A frame runs from beginFrame through drawScene and the UI to endFrame, which
 * closes the UI frame and swaps the buffers. `clearPending` ties these together: beginFrame sets
 * it, and a drawn scene or the first black clear resets it. Events are translated from SDL by
 * pollEvents, which also passes them to the UI.
 */
#include "platform/render/GlRenderDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <fstream>
#include <set>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/GlSceneRenderer.h"
#include "platform/render/GlUiRenderer.h"

namespace bf {

namespace {

// Keeps the GL driver's shared objects loaded until the process ends. The driver keeps a few
// allocations for the life of the process; unloaded at exit, they show up in leak checks as
// "<unknown module>", which cannot be told apart from our own. Loaded, they are named (and the
// sanitizer script suppresses them by that name). Nothing else changes: the process is ending.
void keepGlDriverLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::set<std::string> seen;
    while (std::getline(maps, line)) {
        // The file path is the last column of a maps line, so it starts at the first slash.
        // Anonymous mappings have no slash and are skipped.
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        if (path.find("_dri.so") == std::string::npos && path.find("libGLX_mesa") == std::string::npos) continue;
        // One library is mapped in several segments and so appears on several lines; the set
        // handles each path once.
        if (!seen.insert(path).second) continue;
        // RTLD_NOLOAD loads nothing new: it finds the library already in memory and adds
        // RTLD_NODELETE to it. The handle is dropped, since the library is meant to stay.
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// Null gives an empty string. The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which a plain char holds for bytes above 127.
std::string lower(const char* s) {
    std::string r = s ? s : "";
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Buttons beyond the first three, such as the side buttons of a mouse, share the one value Other.
MouseButton mouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return MouseButton::Other;
    }
}
}  // namespace

namespace {
// Triangles a software rasterizer is handed at a time (see GlSceneRenderer::setFlushEveryTriangles):
// few enough that its threads start on the nearest solid items early in the frame, many enough
// that the hand-overs (each one a pass over the rasterizer's bins and a wait for its slowest
// thread) stay few. Tuned on the Colored Floor lobby at 1280x720 (about 24,000 triangles).
constexpr int kSoftwareFlushTriangles = 8000;

// The UI renderer as the device hands it out: before the UI's first draw of a frame in which no
// scene was drawn, the frame is cleared.
class ClearingUiRenderer : public UiRenderer {
public:
    // Holds `inner` by reference, so the wrapped renderer must outlive this object.
    ClearingUiRenderer(UiRenderer& inner, std::function<void()> beforeRender)
        : inner_(inner), beforeRender_(std::move(beforeRender)) {}
    uint64_t createTexture(const unsigned char* rgba, int width, int height) override {
        return inner_.createTexture(rgba, width, height);
    }
    void destroyTexture(uint64_t texture) override { inner_.destroyTexture(texture); }
    void render(const void* drawData) override {
        // The clear must come first, or it would wipe what the UI has just drawn. Later draws in
        // the same frame call it too, but find the flag already reset.
        beforeRender_();
        inner_.render(drawData);
    }
    int lastDrawCalls() const override { return inner_.lastDrawCalls(); }

private:
    UiRenderer& inner_;
    std::function<void()> beforeRender_;
};
}  // namespace

struct GlRenderDevice::Impl {
    WindowSettings settings;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* pad = nullptr;
    // Instance id of the open pad. It is -1 with no pad open, which matches no device, so axis and
    // button events are then dropped.
    SDL_JoystickID padId = -1;
    // What SDL_InitSubSystem has started; stays 0 if that failed, so the destructor shuts down
    // only what is running.
    Uint32 subsystems = 0;
    // The order follows who uses whom: `ui` draws through `uiFront`, which draws through
    // `uiRenderer`.
    std::unique_ptr<GlSceneRenderer> scene;
    std::unique_ptr<GlUiRenderer> uiRenderer;
    std::unique_ptr<UiRenderer> uiFront;  // clears a frame nothing else has drawn, then the UI
    std::unique_ptr<UiDrawContext> ui;
    RenderStats stats;
    // Size of the drawable in pixels, which on a high-DPI display can be larger than the window's
    // own size.
    int width = 0, height = 0;
    // The frame has not been cleared yet. A scene clears what it needs itself (its sky or colour
    // covers every pixel), so the frame is cleared to black only when something else draws first.
    bool clearPending = false;
    bool fullscreen = false;
    bool quit = false;
    bool ok = false;

    void clearIfPending() {
        if (!clearPending) return;
        clearPending = false;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // glClear obeys the scissor test and the depth mask. beginFrame resets both, so the clear
        // reaches the whole frame and the depth buffer too.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    void updateSize() {
        SDL_GL_GetDrawableSize(window, &width, &height);
        // There is no UI layer yet while the constructor is running, nor after a failed start.
        if (ui) ui->setDisplaySize(width, height);
    }

    // Opens a controller if none is open: one pad is used at a time, and further ones are ignored.
    // The event goes straight into `out`, so the caller must not emit another for it.
    void openPad(int deviceIndex, std::vector<WindowEvent>& out) {
        if (pad || !SDL_IsGameController(deviceIndex)) return;
        pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad) return;
        // A device index shifts as pads come and go. The instance id stays with the device, and
        // later events carry it.
        padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        WindowEvent e;
        e.type = WindowEventType::GamepadAdded;
        const char* n = SDL_GameControllerName(pad);
        e.text = n ? n : "gamepad";
        out.push_back(e);
    }
};

GlRenderDevice::GlRenderDevice(const WindowSettings& settings) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.settings = settings;
    Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (settings.gamepad ? SDL_INIT_GAMECONTROLLER : 0u);
    if (SDL_InitSubSystem(wanted) != 0) {
        Log::error(std::string("Cannot start the window system: ") + SDL_GetError());
        return;
    }
    s.subsystems = wanted;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, settings.msaaSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, settings.msaaSamples > 0 ? settings.msaaSamples : 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A width or height of 0 or less becomes 1.
    s.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!s.window) {
        Log::error(std::string("Cannot open the game window: ") + SDL_GetError());
        return;
    }
    s.fullscreen = settings.fullscreen;
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) {
        Log::error(std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    keepGlDriverLoaded();
    // epoxy returns ten times the major version plus the minor one: 33 means 3.3, and a driver
    // reporting 21 is logged as 2.1. It asks the current context, so this has to follow
    // SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) {
        Log::error("OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10));
        return;
    }
    // Missing vertical sync is not an error: the game runs on without it, and a line is logged
    // only if it was asked for.
    if (SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0) != 0 && settings.vsync)
        Log::info("Vertical sync is not available");
    s.scene = std::make_unique<GlSceneRenderer>();
    s.uiRenderer = std::make_unique<GlUiRenderer>();
    // Returning here leaves `ui` unset, so ui() later makes a headless layer instead.
    if (!s.scene->ok() || !s.uiRenderer->ok()) return;
    const GLubyte* renderer = glGetString(GL_RENDERER);
    if (renderer && isSoftwareRasterizer(reinterpret_cast<const char*>(renderer)))
        s.scene->setFlushEveryTriangles(kSoftwareFlushTriangles);
    // The lambda keeps a reference to Impl. That holds because Impl lives on the heap for as long
    // as the device does.
    s.uiFront = std::make_unique<ClearingUiRenderer>(*s.uiRenderer, [&s] { s.clearIfPending(); });
    s.ui = std::make_unique<UiDrawContext>(s.uiFront.get(), settings.ui);
    // Comes after the UI layer is made, so that the layer learns the display size before its first
    // frame.
    s.updateSize();
    SDL_StartTextInput();
    s.ok = true;
}

// The renderers free GL objects, so the context is made current first and deleted only after them.
// Within the UI the user goes before the used: `ui`, then `uiFront`, then `uiRenderer`. Each step
// checks its handle, because the constructor may have stopped halfway.
GlRenderDevice::~GlRenderDevice() {
    Impl& s = *impl_;
    if (s.context && s.window) SDL_GL_MakeCurrent(s.window, s.context);
    s.ui.reset();
    s.uiFront.reset();
    s.uiRenderer.reset();
    s.scene.reset();
    if (s.pad) SDL_GameControllerClose(s.pad);
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.subsystems) SDL_QuitSubSystem(s.subsystems);
}

bool GlRenderDevice::ok() const { return impl_->ok; }

// Looks for a known name anywhere in the string, ignoring case, so "llvmpipe (LLVM ...)" matches
// although more text follows. New names in the list must be lower case.
bool isSoftwareRasterizer(const std::string& glRenderer) {
    const std::string r = lower(glRenderer.c_str());
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

void GlRenderDevice::setFlushEveryTriangles(int triangles) {
    if (impl_->scene) impl_->scene->setFlushEveryTriangles(triangles);
}

int GlRenderDevice::flushEveryTriangles() const { return impl_->scene ? impl_->scene->flushEveryTriangles() : 0; }

// Drains SDL's queue, appending to `out` without clearing it. Events with no counterpart here set
// `emit` to false and vanish. Returns false once a quit has been seen.
bool GlRenderDevice::pollEvents(std::vector<WindowEvent>& out) {
    Impl& s = *impl_;
    const size_t first = out.size();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        WindowEvent e;
        bool emit = true;
        switch (ev.type) {
            case SDL_QUIT:
                e.type = WindowEventType::Quit;
                // Never reset, so all later calls return false as well.
                s.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // The size is refreshed before the event is filled in, so the event
                        // carries the new size in drawable pixels.
                        s.updateSize();
                        e.type = WindowEventType::Resized;
                        e.width = s.width;
                        e.height = s.height;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: e.type = WindowEventType::Minimized; break;
                    case SDL_WINDOWEVENT_RESTORED: e.type = WindowEventType::Restored; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: e.type = WindowEventType::FocusLost; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = WindowEventType::FocusGained; break;
                    default: emit = false; break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                e.type = ev.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
                e.key = lower(SDL_GetKeyName(ev.key.keysym.sym));
                e.scancode = static_cast<int>(ev.key.keysym.scancode);
                e.repeat = ev.key.repeat != 0;
                // Key repeat is left out, or holding F11 would flip the mode over and over. The
                // key event is still passed on.
                if (ev.type == SDL_KEYDOWN && !e.repeat && ev.key.keysym.sym == SDLK_F11) toggleFullscreen();
                break;
            case SDL_MOUSEMOTION:
                e.type = WindowEventType::MouseMove;
                e.x = static_cast<float>(ev.motion.x);
                e.y = static_cast<float>(ev.motion.y);
                e.dx = static_cast<float>(ev.motion.xrel);
                e.dy = static_cast<float>(ev.motion.yrel);
                // SDL can also report a touch as mouse input, marked with this id. The flag lets a
                // receiver tell it from a real mouse and not handle one touch twice.
                e.fromTouch = ev.motion.which == SDL_TOUCH_MOUSEID;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown : WindowEventType::MouseUp;
                e.button = mouseButton(ev.button.button);
                e.x = static_cast<float>(ev.button.x);
                e.y = static_cast<float>(ev.button.y);
                e.fromTouch = ev.button.which == SDL_TOUCH_MOUSEID;
                break;
            case SDL_MOUSEWHEEL: {
                e.type = WindowEventType::MouseWheel;
                // With a flipped ("natural") wheel SDL reports the opposite sign; multiplying by
                // -1 gives both settings the same meaning.
                float k = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                e.wheelX = static_cast<float>(ev.wheel.x) * k;
                e.wheelY = static_cast<float>(ev.wheel.y) * k;
                e.fromTouch = ev.wheel.which == SDL_TOUCH_MOUSEID;
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                e.type = ev.type == SDL_FINGERDOWN   ? WindowEventType::TouchDown
                         : ev.type == SDL_FINGERUP   ? WindowEventType::TouchUp
                                                     : WindowEventType::TouchMove;
                e.fingerId = static_cast<int64_t>(ev.tfinger.fingerId);
                e.nx = ev.tfinger.x;
                e.ny = ev.tfinger.y;
                // SDL gives finger positions as fractions of the window. In a drawable 1280 wide,
                // 0.25 becomes x = 320; `nx` and `ny` keep the fractions.
                e.x = ev.tfinger.x * static_cast<float>(s.width);
                e.y = ev.tfinger.y * static_cast<float>(s.height);
                e.dx = ev.tfinger.dx * static_cast<float>(s.width);
                e.dy = ev.tfinger.dy * static_cast<float>(s.height);
                e.value = ev.tfinger.pressure;
                break;
            case SDL_TEXTINPUT:
                e.type = WindowEventType::TextInput;
                e.text = ev.text.text;
                break;
            case SDL_CONTROLLERDEVICEADDED:
                emit = false;
                // Here `which` is a device index, while in the removal event below it is an
                // instance id. SDL also sends this event for pads plugged in before the start, so
                // the constructor does not look for them.
                s.openPad(ev.cdevice.which, out);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (s.pad && ev.cdevice.which == s.padId) {
                    SDL_GameControllerClose(s.pad);
                    s.pad = nullptr;
                    s.padId = -1;
                    e.type = WindowEventType::GamepadRemoved;
                    for (int i = 0; i < SDL_NumJoysticks(); ++i) s.openPad(i, out);
                } else {
                    emit = false;
                }
                break;
            case SDL_CONTROLLERAXISMOTION: {
                if (ev.caxis.which != s.padId) {
                    emit = false;
                    break;
                }
                e.type = WindowEventType::GamepadAxis;
                const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(ev.caxis.axis));
                e.control = n ? n : "";
                // The raw range is -32768 to 32767, so full deflection the negative way gives
                // about -1.00003; the clamp makes it exactly -1.
                e.value = std::clamp(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                if (ev.cbutton.which != s.padId) {
                    emit = false;
                    break;
                }
                e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::GamepadButtonDown
                                                             : WindowEventType::GamepadButtonUp;
                const char* n =
                    SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(ev.cbutton.button));
                e.control = n ? n : "";
                break;
            }
            default: emit = false; break;
        }
        if (emit) out.push_back(std::move(e));
    }
    // Starts at `first`, so events the caller already had in `out` do not reach the UI again. The
    // ones openPad added are included.
    if (s.ui)
        for (size_t i = first; i < out.size(); ++i) s.ui->handleEvent(out[i]);
    return !s.quit;
}

void GlRenderDevice::beginFrame() {
    Impl& s = *impl_;
    if (!s.ok) return;
    SDL_GL_MakeCurrent(s.window, s.context);
    s.updateSize();
    glViewport(0, 0, s.width, s.height);
    // The last frame may have ended with depth writes off or a scissor box on, either of which
    // would limit the coming clears.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    s.clearPending = true;
}

void GlRenderDevice::drawScene(const RenderScene& scene) {
    Impl& s = *impl_;
    ++s.stats.scenesDrawn;
    if (!s.ok) return;
    glDisable(GL_SCISSOR_TEST);
    s.scene->draw(scene, s.width, s.height, s.stats);
    // The scene has covered the frame by now; a black clear after this point would erase it.
    s.clearPending = false;
}

UiDrawContext& GlRenderDevice::ui() {
    // A device that failed to start still has a (headless) UI layer, so callers need no checks.
    if (!impl_->ui) impl_->ui = std::make_unique<UiDrawContext>(nullptr, impl_->settings.ui);
    return *impl_->ui;
}

// Reads the back buffer, so it must run between drawing and the swap in endFrame. A UI frame still
// open is not in the picture yet. On failure `rgba` is left empty, while `width` and `height` are
// set all the same.
bool GlRenderDevice::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& s = *impl_;
    rgba.clear();
    width = s.width;
    height = s.height;
    if (!s.ok || width <= 0 || height <= 0) return false;
    // With nothing drawn yet, the back buffer's content is undefined; this makes it black.
    s.clearIfPending();
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, as the size of `raw` assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL reads bottom row first; images list the top row first.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // With a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
    // Blending leaves arbitrary alpha values in the frame; set to 255, they cannot make the
    // picture see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

// The last number passed to stb is the length of a row in bytes, four for each pixel. The counter
// goes up only when the file was written.
bool GlRenderDevice::screenshot(const std::string& pngPath) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h)) return false;
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, px.data(), w * 4)) {
        Log::error("Cannot write the screenshot " + pngPath);
        return false;
    }
    ++impl_->stats.screenshots;
    return true;
}

// The UI goes first, because ending its frame can draw and so trigger the clear by itself. The
// clear that follows is for a frame in which nothing was drawn; without it the swap would show
// undefined content.
void GlRenderDevice::endFrame() {
    Impl& s = *impl_;
    if (!s.ok) return;
    if (s.ui && s.ui->inFrame()) s.ui->endFrame();
    s.clearIfPending();
    SDL_GL_SwapWindow(s.window);
    ++s.stats.frames;
}

int GlRenderDevice::width() const { return impl_->width; }
int GlRenderDevice::height() const { return impl_->height; }

// Flips the flag first and flips it back if SDL refuses, so fullscreen() keeps telling the real
// mode. The size is read again at once, without waiting for the resize event.
void GlRenderDevice::toggleFullscreen() {
    Impl& s = *impl_;
    if (!s.window) return;
    s.fullscreen = !s.fullscreen;
    if (SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("Cannot switch full screen: ") + SDL_GetError());
        s.fullscreen = !s.fullscreen;
    }
    s.updateSize();
}

bool GlRenderDevice::fullscreen() const { return impl_->fullscreen; }

bool GlRenderDevice::minimized() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0;
}

void GlRenderDevice::setTitle(const std::string& title) {
    if (impl_->window) SDL_SetWindowTitle(impl_->window, title.c_str());
}

const RenderStats& GlRenderDevice::stats() const { return impl_->stats; }

// Sets every counter to its starting value, including the number of frames shown.
void GlRenderDevice::resetStats() { impl_->stats = {}; }

std::string GlRenderDevice::rendererName() const {
    // glGetString needs a working context, so a device that failed to start gives an empty name.
    if (!impl_->ok) return "";
    const GLubyte* r = glGetString(GL_RENDERER);
    const GLubyte* v = glGetString(GL_VERSION);
    return std::string(r ? reinterpret_cast<const char*>(r) : "?") + " / " +
           (v ? reinterpret_cast<const char*>(v) : "?");
}

}  // namespace bf
