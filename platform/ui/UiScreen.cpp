/*
 * Keeps the window size and the camera in one function-local static that these static methods
 * share, and projects world points through it to window pixels. Until setCamera has run, or after
 * clearCamera, project gives false.
 */
#include "platform/ui/UiScreen.h"

namespace bf {

namespace {
struct State {
    int width = 1280;
    int height = 720;
    bool hasCamera = false;
    std::array<float, 16> vp{};
    Vector3 position;
    Quaternion rotation;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

int UiScreen::width() { return state().width; }
int UiScreen::height() { return state().height; }

void UiScreen::setSize(int w, int h) {
    // Sizes below 1 become 1, so the stored window never has a zero or negative side.
    state().width = w > 0 ? w : 1;
    state().height = h > 0 ? h : 1;
}

void UiScreen::setCamera(const std::array<float, 16>& vp, const Vector3& position, const Quaternion& rotation,
                         int screenWidth, int screenHeight) {
    State& s = state();
    s.vp = vp;
    s.position = position;
    s.rotation = rotation;
    s.hasCamera = true;
    // A size of zero or less keeps the earlier window size; the camera is taken either way.
    if (screenWidth > 0 && screenHeight > 0) setSize(screenWidth, screenHeight);
}

void UiScreen::clearCamera() { state().hasCamera = false; }
bool UiScreen::hasCamera() { return state().hasCamera; }
Vector3 UiScreen::cameraPosition() { return state().position; }
Quaternion UiScreen::cameraRotation() { return state().rotation; }

bool UiScreen::project(const Vector3& p, Vector2& pixels, float* depth) {
    const State& s = state();
    if (!s.hasCamera) return false;
    const auto& m = s.vp;
    // Column-major: element (row, col) at m[col * 4 + row].
    float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Written before the test below, so a caller gets the w of a point behind the camera too.
    if (depth) *depth = cw;
    if (!(cw > 1e-5f)) return false;
    float nx = cx / cw, ny = cy / cw;
    // Clip y grows upwards and pixel y downwards, hence the minus: nx = 0, ny = 1 in a 1280 x 720
    // window gives (640, 0).
    pixels = {(nx * 0.5f + 0.5f) * static_cast<float>(s.width), (0.5f - ny * 0.5f) * static_cast<float>(s.height)};
    return true;
}

void UiScreen::reset() { state() = State{}; }

}  // namespace bf
