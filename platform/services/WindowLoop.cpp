/*
 * Drives the engine from a desktop window. Each turn polls the window's events, passes them to
 * input, UI, the SDK overlay or the engine's pause, works out a time step, asks for a screenshot
 * if one is due, and runs one frame. open() must succeed before run(), because it finds the render
 * system whose device run() polls. The pause flag, close flag and stick position live in Impl and
 * carry over from one turn to the next.
 */
#include "platform/services/WindowLoop.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/engine/WindowEvent.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/ui/UiSystem.h"

namespace bf {

namespace {
// The window's key names ("a", "left", "space", "f11") as the input system names them ("A", "Left"...).
std::string inputKeyName(const std::string& k) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // "a" becomes "A".
    if (k.size() == 1) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(k[0]))));
    // Longer names get only their first letter raised: "left" becomes "Left" and "f11" becomes
    // "F11". "return" is the exception and ends up as "Enter".
    std::string out = k;
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    if (out.size() >= 2 && out[0] == 'F' && std::isdigit(static_cast<unsigned char>(out[1]))) return out;
    if (out == "Return") return "Enter";
    return out;
}
}  // namespace

// The loop's state. The engine is held by reference and must outlive the loop.
struct WindowLoop::Impl {
    Engine& engine;
    WindowRunLimits limits;
    // Null until open() has run.
    RenderSystem* render = nullptr;
    bool paused = false;
    bool closed = false;
    // Axis events bring one axis at a time, so the last value of the other is kept here.
    Vector2 stick;
};

WindowLoop::WindowLoop(Engine& engine, WindowRunLimits limits) : impl_(new Impl{engine, std::move(limits)}) {}
// Defined here, where Impl is complete, because unique_ptr cannot delete the incomplete type the
// header declares.
WindowLoop::~WindowLoop() = default;

bool WindowLoop::open(std::string& error) {
    impl_->render = impl_->engine.system<RenderSystem>();
    if (!impl_->render || impl_->render->headless()) {
        error = "no window is open";
        return false;
    }
    return true;
}

void WindowLoop::run() {
    Impl& w = *impl_;
    Engine& engine = w.engine;
    RenderDevice& device = w.render->device();
    InputSystem* input = engine.system<InputSystem>();
    UiSystem* ui = engine.system<UiSystem>();
    SdkSystem* sdk = engine.system<SdkSystem>();
    NavigationSystem* nav = engine.system<NavigationSystem>();

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int loadsSeen = engine.sceneLoadCount();
    bool firstFrame = true;
    long long frames = 0;
    bool shotTaken = false;
    std::vector<WindowEvent> events;
    while (!w.closed) {
        events.clear();
        // A false result closes the loop, but the events already collected are still handled
        // before it ends.
        if (!device.pollEvents(events)) w.closed = true;
        for (const WindowEvent& e : events) {
            switch (e.type) {
                case WindowEventType::Quit: w.closed = true; break;
                case WindowEventType::Minimized:
                case WindowEventType::FocusLost:
                    // Minimizing can bring a focus loss as well; the flag makes the pair count as
                    // one pause, and likewise one resume.
                    if (!w.paused) {
                        w.paused = true;
                        // A key let go while another window has the focus may never report its
                        // release, so everything held is released now.
                        if (input) input->releaseAll();
                        engine.applicationPause(true);
                    }
                    break;
                case WindowEventType::Restored:
                case WindowEventType::FocusGained:
                    if (w.paused) {
                        w.paused = false;
                        engine.applicationPause(false);
                        // Keeps the time spent away out of the next step.
                        firstFrame = true;
                    }
                    break;
                case WindowEventType::Resized:
                    UiSystem::setScreenSize(e.width, e.height);
                    if (sdk) sdk->setScreenSize(e.width, e.height);
                    break;
                case WindowEventType::KeyDown:
                case WindowEventType::KeyUp:
                    // Auto-repeat is dropped, so a held key counts as one press and holding "n"
                    // flips the navigation lines once.
                    if (e.repeat) break;
                    if (input) input->setKey(inputKeyName(e.key), e.type == WindowEventType::KeyDown);
                    if (e.type == WindowEventType::KeyDown && e.key == "n" && nav) nav->debugDraw = !nav->debugDraw;
                    break;
                case WindowEventType::MouseDown:
                case WindowEventType::MouseUp:
                case WindowEventType::TouchDown:
                case WindowEventType::TouchUp: {
                    bool down = e.type == WindowEventType::MouseDown || e.type == WindowEventType::TouchDown;
                    // A full-screen ad (or a banner under the pointer) takes the press first.
                    if (sdk && sdk->overlayPointer(e.x, e.y, down)) break;
                    if (ui) ui->handleWindowEvent(e);
                    break;
                }
                case WindowEventType::MouseMove:
                case WindowEventType::TouchMove:
                    // Moves are kept from the UI while an overlay is active, as presses are when
                    // the overlay takes them.
                    if (ui && !(sdk && sdk->overlayActive())) ui->handleWindowEvent(e);
                    break;
                case WindowEventType::GamepadAxis:
                    if (e.control == "leftx") w.stick.x = e.value;
                    // The vertical axis is negated on the way in: a reading of -1 is stored as 1.
                    if (e.control == "lefty") w.stick.y = -e.value;
                    if (input) input->setGamepadStick(w.stick);
                    break;
                case WindowEventType::GamepadButtonDown:
                case WindowEventType::GamepadButtonUp:
                    if (input && e.control == "a") input->setGamepadButton("South", e.type == WindowEventType::GamepadButtonDown);
                    break;
                default: break;
            }
        }
        // Leaves before another frame is run for a closed window.
        if (w.closed) break;

        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // The wall clock, capped; the first frame after a load or a resume uses 1/60 s.
        dt = std::min(dt, 0.1f);
        // A load during the previous frame changes the count, so its duration is not passed on as
        // game time. The same holds for the first frame of the run.
        if (firstFrame || engine.sceneLoadCount() != loadsSeen) {
            dt = 1.0f / 60.0f;
            firstFrame = false;
            loadsSeen = engine.sceneLoadCount();
        }
        // The request goes in before the frame that should be captured, so both tests look one
        // frame ahead. With a limit of 10 frames it is made when 9 are done; with screenshotAt
        // 2.0, a real time of 1.99 and a step of 0.02 give 2.01, so this frame is taken. A set
        // screenshotAt replaces the shot at the end.
        if (!shotTaken && !w.limits.screenshot.empty()) {
            bool atTime = w.limits.screenshotAt && engine.realTime() + dt >= *w.limits.screenshotAt;
            bool atEnd = !w.limits.screenshotAt && ((w.limits.frames && frames + 1 >= *w.limits.frames) ||
                                                      (w.limits.seconds && engine.realTime() + dt >= *w.limits.seconds));
            if (atTime || atEnd) {
                w.render->requestScreenshot(w.limits.screenshot);
                shotTaken = true;
            }
        }
        engine.runFrame(dt);
        ++frames;
        if (engine.quitRequested()) break;
        if (w.limits.frames && frames >= *w.limits.frames) break;
        // Compared with the engine's real time, not with the time since run() was entered.
        if (w.limits.seconds && engine.realTime() >= *w.limits.seconds) break;
    }
}

int64_t WindowLoop::screenshotsWritten() const {
    // Gives 0 before open() has found a render system.
    return impl_->render ? static_cast<int64_t>(impl_->render->screenshotsWritten()) : 0;
}

}  // namespace bf
