/*
 * Runs one Dear ImGui context as the interface layer and turns window events into the input it
 * reads. Pointer events are stored first and handed over in beginFrame, which also refits fonts
 * and style to the window height before it opens the frame; endFrame closes the frame and passes
 * the draw data to the renderer, if there is one. ImGui keeps its current context as global state,
 * so public methods select this layer's context before touching it, and the Impl helpers rely on
 * that. The renderer is borrowed and must outlive the layer, whose destructor frees the font
 * texture through it.
 */
#include "platform/render/UiDrawContext.h"

#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/engine/Log.h"
#include "platform/render/UiRenderer.h"

namespace bf {

namespace {
// Latin with its extensions, typographic punctuation, the euro, arrows, stars, ticks and a heart.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC, 0x2190,
                                0x2193, 0x2605, 0x2606, 0x2713, 0x2717, 0x2764, 0x2764, 0};

// Clamping comes before packing because IM_COL32 shifts the channels without masking, so a value
// above 255 would spill into its neighbour. A channel of 0.5 becomes 128.
ImU32 toImColor(const Color& c) {
    auto ch = [](float v) { return static_cast<unsigned>(std::lround((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// The party-game look at scale 1; sizes are scaled afterwards.
void applyLook(ImGuiStyle& s) {
    // Starting from a fresh style matters because ScaleAllSizes multiplies the sizes in place;
    // without the reset, repeated resizes would compound.
    s = ImGuiStyle();
    s.WindowRounding = 20.0f;
    s.ChildRounding = 16.0f;
    s.FrameRounding = 16.0f;
    s.PopupRounding = 16.0f;
    s.GrabRounding = 14.0f;
    s.ScrollbarRounding = 12.0f;
    s.TabRounding = 12.0f;
    s.WindowBorderSize = 3.0f;
    s.FrameBorderSize = 3.0f;
    s.PopupBorderSize = 3.0f;
    s.ChildBorderSize = 2.0f;
    s.WindowPadding = ImVec2(20, 18);
    s.FramePadding = ImVec2(22, 12);
    s.ItemSpacing = ImVec2(14, 12);
    s.ItemInnerSpacing = ImVec2(10, 8);
    s.ScrollbarSize = 22.0f;
    s.GrabMinSize = 28.0f;
    s.WindowTitleAlign = ImVec2(0.5f, 0.5f);
    s.ButtonTextAlign = ImVec2(0.5f, 0.5f);
    s.AntiAliasedLines = true;
    s.AntiAliasedFill = true;
    s.CircleTessellationMaxError = 0.6f;  // rounded corners with fewer points: cheaper, still round
    ImVec4* c = s.Colors;
    const ImVec4 navy(0.06f, 0.08f, 0.22f, 1.0f);
    c[ImGuiCol_Text] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    c[ImGuiCol_TextDisabled] = ImVec4(0.70f, 0.72f, 0.85f, 1.0f);
    c[ImGuiCol_WindowBg] = ImVec4(0.17f, 0.22f, 0.48f, 0.94f);
    c[ImGuiCol_ChildBg] = ImVec4(0.12f, 0.16f, 0.38f, 0.70f);
    c[ImGuiCol_PopupBg] = ImVec4(0.17f, 0.22f, 0.48f, 0.97f);
    c[ImGuiCol_Border] = navy;
    c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0.35f);
    c[ImGuiCol_FrameBg] = ImVec4(0.30f, 0.38f, 0.70f, 1.0f);
    c[ImGuiCol_FrameBgHovered] = ImVec4(0.38f, 0.47f, 0.82f, 1.0f);
    c[ImGuiCol_FrameBgActive] = ImVec4(0.25f, 0.32f, 0.62f, 1.0f);
    c[ImGuiCol_TitleBg] = ImVec4(0.98f, 0.36f, 0.56f, 1.0f);
    c[ImGuiCol_TitleBgActive] = ImVec4(0.98f, 0.36f, 0.56f, 1.0f);
    c[ImGuiCol_TitleBgCollapsed] = ImVec4(0.85f, 0.30f, 0.50f, 1.0f);
    c[ImGuiCol_Button] = ImVec4(1.00f, 0.70f, 0.10f, 1.0f);
    c[ImGuiCol_ButtonHovered] = ImVec4(1.00f, 0.80f, 0.30f, 1.0f);
    c[ImGuiCol_ButtonActive] = ImVec4(0.93f, 0.52f, 0.04f, 1.0f);
    c[ImGuiCol_Header] = ImVec4(0.25f, 0.72f, 1.00f, 1.0f);
    c[ImGuiCol_HeaderHovered] = ImVec4(0.40f, 0.80f, 1.00f, 1.0f);
    c[ImGuiCol_HeaderActive] = ImVec4(0.18f, 0.60f, 0.92f, 1.0f);
    c[ImGuiCol_SliderGrab] = ImVec4(1.00f, 0.82f, 0.22f, 1.0f);
    c[ImGuiCol_SliderGrabActive] = ImVec4(1.00f, 0.65f, 0.10f, 1.0f);
    c[ImGuiCol_CheckMark] = ImVec4(0.45f, 1.00f, 0.45f, 1.0f);
    c[ImGuiCol_ScrollbarBg] = ImVec4(0.10f, 0.13f, 0.32f, 0.8f);
    c[ImGuiCol_ScrollbarGrab] = ImVec4(0.45f, 0.55f, 0.95f, 1.0f);
    c[ImGuiCol_ScrollbarGrabHovered] = ImVec4(0.55f, 0.65f, 1.00f, 1.0f);
    c[ImGuiCol_ScrollbarGrabActive] = ImVec4(0.35f, 0.45f, 0.85f, 1.0f);
    c[ImGuiCol_Separator] = navy;
    c[ImGuiCol_PlotHistogram] = ImVec4(0.45f, 1.00f, 0.45f, 1.0f);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0.0f, 0.0f, 0.08f, 0.55f);
}

// Gives -1 for a name outside the table, and setKey then leaves the key array alone. The letters
// listed are the ones ImGui uses for its editing shortcuts, such as copy, paste and undo; typed
// letters arrive as text input instead.
int imguiKeyOf(const std::string& k) {
    static const std::map<std::string, int> table = {
        {"tab", ImGuiKey_Tab},       {"left", ImGuiKey_LeftArrow},  {"right", ImGuiKey_RightArrow},
        {"up", ImGuiKey_UpArrow},    {"down", ImGuiKey_DownArrow},  {"pageup", ImGuiKey_PageUp},
        {"pagedown", ImGuiKey_PageDown}, {"home", ImGuiKey_Home},   {"end", ImGuiKey_End},
        {"insert", ImGuiKey_Insert}, {"delete", ImGuiKey_Delete},   {"backspace", ImGuiKey_Backspace},
        {"space", ImGuiKey_Space},   {"return", ImGuiKey_Enter},    {"escape", ImGuiKey_Escape},
        {"keypad enter", ImGuiKey_KeyPadEnter}, {"a", ImGuiKey_A},  {"c", ImGuiKey_C},
        {"v", ImGuiKey_V},           {"x", ImGuiKey_X},             {"y", ImGuiKey_Y},
        {"z", ImGuiKey_Z}};
    auto it = table.find(k);
    return it == table.end() ? -1 : it->second;
}
}  // namespace

struct UiDrawContext::Impl {
    Settings settings;
    UiRenderer* renderer = nullptr;
    ImGuiContext* ctx = nullptr;
    ImFont* fonts[3] = {nullptr, nullptr, nullptr};
    // Zero means no texture, which is also the lasting state when headless.
    uint64_t fontTexture = 0;
    // Scale the glyphs were rasterised at; zero until the first build. It is kept apart from
    // styleScale because the style follows much smaller changes than the atlas does.
    float atlasScale = 0.0f;
    float styleScale = 0.0f;
    int atlasBuilds = 0;
    uint64_t fakeTextures = 0x10000;
    int width = 1280;
    int height = 720;
    bool inFrame = false;
    // The button state ImGui will be shown at the next beginFrame. It can lag behind the real
    // button when a click is shorter than a frame.
    bool mouseDown[3] = {false, false, false};
    bool pressedSinceFrame[3] = {false, false, false};
    bool releaseAfterFrame[3] = {false, false, false};
    // ImGui takes -FLT_MAX as "no pointer", so nothing is hovered before the first pointer event.
    float mouseX = -FLT_MAX, mouseY = -FLT_MAX;
    // The finger acting as the pointer, or -1 when there is none.
    int64_t touchFinger = -1;
    // Left and right are tracked separately, so releasing one while the other is held keeps the
    // modifier on.
    bool ctrl[2] = {false, false}, shift[2] = {false, false}, alt[2] = {false, false}, super[2] = {false, false};

    // A height of 1080 with a reference of 720 gives 1.5. The floor of 0.25 keeps text from
    // vanishing in tiny windows, and a reference height of zero or less falls back to 720.
    float scale() const {
        float s = static_cast<float>(height) / (settings.referenceHeight > 0 ? settings.referenceHeight : 720.0f);
        return s < 0.25f ? 0.25f : s;
    }

    // Must run outside a UI frame, because ImGui locks the atlas while one is open. Clearing the
    // atlas frees the old ImFont objects, so font pointers taken from it earlier are invalid
    // afterwards.
    void buildFonts(float s) {
        ImGuiIO& io = ImGui::GetIO();
        if (fontTexture != 0 && renderer) renderer->destroyTexture(fontTexture);
        fontTexture = 0;
        io.Fonts->Clear();
        const float base = settings.baseFontSize * s;
        auto load = [&](const std::string& path, float size) -> ImFont* {
            ImFontConfig cfg;
            cfg.OversampleH = 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            ImFont* f = nullptr;
            // ImGui asserts when a font file can't be opened, so the file is probed first and a
            // missing one leads to the built-in font.
            if (std::FILE* fp = std::fopen(path.c_str(), "rb")) {
                std::fclose(fp);
                f = io.Fonts->AddFontFromFileTTF(path.c_str(), size, &cfg, kGlyphRanges);
            }
            if (!f) {
                Log::once(this, "ui-font:" + path, LogLevel::Warning, "UI font not found, using the built-in one: " + path);
                // Without an explicit size the built-in font would come out at its own small
                // default, and fontSize would no longer match what is drawn.
                cfg.SizePixels = size;
                f = io.Fonts->AddFontDefault(&cfg);
            }
            return f;
        };
        // The order must follow UiFont, whose values index this array. The title face is
        // rasterised at double size rather than stretched, so it stays sharp.
        fonts[0] = load(settings.regularFont, base);
        fonts[1] = load(settings.boldFont, base);
        fonts[2] = load(settings.boldFont, base * 2.0f);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        if (renderer) fontTexture = renderer->createTexture(pixels, w, h);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(fontTexture)));
        // The pixels have been handed to the renderer by now, so the copy in main memory can go.
        io.Fonts->ClearTexData();
        io.FontDefault = fonts[0];
        atlasScale = s;
        ++atlasBuilds;
    }

    // Needs this layer's context current and no open frame. With an atlas built at 1.0, a scale of
    // 1.15 only stretches the glyphs by 1.15, while 1.25 rebuilds the atlas and brings the stretch
    // back to 1.
    void updateScale() {
        float s = scale();
        if (atlasScale <= 0.0f || std::fabs(s / atlasScale - 1.0f) > 0.2f) buildFonts(s);
        ImGui::GetIO().FontGlobalScale = s / atlasScale;
        if (std::fabs(s - styleScale) > 0.01f) {
            applyLook(ImGui::GetStyle());
            ImGui::GetStyle().ScaleAllSizes(s);
            styleScale = s;
        }
    }

    // ImGui's index can be used directly on KeysDown because the constructor maps each ImGui key
    // to itself. Modifiers are recomputed on each call from the left and right states.
    void setKey(const std::string& k, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        int idx = imguiKeyOf(k);
        if (idx >= 0) io.KeysDown[idx] = down;
        if (k == "left ctrl") ctrl[0] = down;
        if (k == "right ctrl") ctrl[1] = down;
        if (k == "left shift") shift[0] = down;
        if (k == "right shift") shift[1] = down;
        if (k == "left alt") alt[0] = down;
        if (k == "right alt") alt[1] = down;
        if (k == "left gui") super[0] = down;
        if (k == "right gui") super[1] = down;
        io.KeyCtrl = ctrl[0] || ctrl[1];
        io.KeyShift = shift[0] || shift[1];
        io.KeyAlt = alt[0] || alt[1];
        io.KeySuper = super[0] || super[1];
    }

    // Buttons outside 0 to 2 are ignored. A release is applied at once only if a frame has begun
    // since the press; otherwise it is put off until beginFrame has shown the button down.
    void press(int b, bool down) {
        if (b < 0 || b > 2) return;
        if (down) {
            mouseDown[b] = true;
            pressedSinceFrame[b] = true;
            // A new press cancels a release still waiting, so press, release, press within one
            // frame leaves the button held.
            releaseAfterFrame[b] = false;
        } else if (pressedSinceFrame[b]) {
            // Pressed and released between two frames: let the UI see it down for one frame.
            releaseAfterFrame[b] = true;
        } else {
            mouseDown[b] = false;
        }
    }
};

UiDrawContext::UiDrawContext(UiRenderer* renderer) : UiDrawContext(renderer, Settings{}) {}

UiDrawContext::UiDrawContext(UiRenderer* renderer, const Settings& settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = settings;
    impl_->renderer = renderer;
    // Remembered and restored at the end, so making a second layer doesn't take the current
    // context away from the first.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    impl_->ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl_->ctx);
    ImGuiIO& io = ImGui::GetIO();
    // A null name stops ImGui from saving window layout to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "brinkfall";
    io.BackendRendererName = renderer ? "brinkfall-gl3" : "brinkfall-headless";
    // Tells ImGui it may emit draw commands with a vertex offset, which lets big draw lists keep
    // 16-bit indices. The renderer has to honour that offset.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
    io.DisplaySize = ImVec2(static_cast<float>(impl_->width), static_cast<float>(impl_->height));
    // Builds the fonts now, so text can be measured before the first frame.
    impl_->updateScale();
    if (previous) ImGui::SetCurrentContext(previous);
}

UiDrawContext::~UiDrawContext() {
    if (impl_->fontTexture != 0 && impl_->renderer) impl_->renderer->destroyTexture(impl_->fontTexture);
    if (ImGui::GetCurrentContext() == impl_->ctx) ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(impl_->ctx);
}

// Sizes below 1 become 1. fontSize and uiScale follow at once, while ImGui's display size, the
// atlas and the style wait for the next beginFrame.
void UiDrawContext::setDisplaySize(int width, int height) {
    impl_->width = width > 0 ? width : 1;
    impl_->height = height > 0 ? height : 1;
}

int UiDrawContext::displayWidth() const { return impl_->width; }
int UiDrawContext::displayHeight() const { return impl_->height; }

// May be called several times between frames. Pointer position and buttons are held back until
// beginFrame, while wheel, key, text and focus events go straight to ImGui.
void UiDrawContext::handleEvent(const WindowEvent& e) {
    ImGui::SetCurrentContext(impl_->ctx);
    ImGuiIO& io = ImGui::GetIO();
    Impl& s = *impl_;
    switch (e.type) {
        case WindowEventType::MouseMove:
            // Mouse events that stem from a touch are dropped, since the touch cases below already
            // move the pointer and would otherwise be counted twice.
            if (e.fromTouch) break;
            s.mouseX = e.x;
            s.mouseY = e.y;
            break;
        case WindowEventType::MouseDown:
        case WindowEventType::MouseUp:
            if (e.fromTouch) break;
            s.mouseX = e.x;
            s.mouseY = e.y;
            s.press(static_cast<int>(e.button), e.type == WindowEventType::MouseDown);
            break;
        case WindowEventType::MouseWheel:
            // Added up rather than assigned, so several wheel steps before one frame all count.
            io.MouseWheel += e.wheelY;
            io.MouseWheelH += e.wheelX;
            break;
        case WindowEventType::TouchDown:
            if (s.touchFinger >= 0) break;  // the first finger drives the pointer
            s.touchFinger = e.fingerId;
            s.mouseX = e.x;
            s.mouseY = e.y;
            s.press(0, true);
            break;
        case WindowEventType::TouchMove:
            if (e.fingerId != s.touchFinger) break;
            s.mouseX = e.x;
            s.mouseY = e.y;
            break;
        case WindowEventType::TouchUp:
            if (e.fingerId != s.touchFinger) break;
            // The pointer is left where the finger lifted, so the release lands on the widget
            // under it.
            s.mouseX = e.x;
            s.mouseY = e.y;
            s.press(0, false);
            s.touchFinger = -1;
            break;
        case WindowEventType::KeyDown: s.setKey(e.key, true); break;
        case WindowEventType::KeyUp: s.setKey(e.key, false); break;
        case WindowEventType::TextInput: io.AddInputCharactersUTF8(e.text.c_str()); break;
        case WindowEventType::FocusLost: io.AddFocusEvent(false); break;
        case WindowEventType::FocusGained: io.AddFocusEvent(true); break;
        case WindowEventType::Resized:
            // A zero size, as a minimised window may report, keeps the last usable one.
            if (e.width > 0 && e.height > 0) setDisplaySize(e.width, e.height);
            break;
        default: break;
    }
}

// The order matters: a leftover frame is closed first, fonts and input are set next, and NewFrame
// then reads them.
void UiDrawContext::beginFrame(float dt) {
    ImGui::SetCurrentContext(impl_->ctx);
    Impl& s = *impl_;
    // A frame that was never ended is closed without being drawn, which also unlocks the atlas for
    // updateScale.
    if (s.inFrame) {
        ImGui::EndFrame();
        s.inFrame = false;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(s.width), static_cast<float>(s.height));
    // ImGui requires a positive time step, so zero or negative time counts as a sixtieth of a
    // second.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    s.updateScale();
    io.MousePos = ImVec2(s.mouseX, s.mouseY);
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = s.mouseDown[b];
    ImGui::NewFrame();
    // Runs after NewFrame has read the buttons. A tap that began and ended between two frames is
    // thus seen down in this frame and up in the next, which ImGui takes as a click.
    for (int b = 0; b < 3; ++b) {
        if (s.releaseAfterFrame[b]) s.mouseDown[b] = false;
        s.releaseAfterFrame[b] = false;
        s.pressedSinceFrame[b] = false;
    }
    s.inFrame = true;
}

// Does nothing without an open frame. Headless, ImGui still finishes the frame, but its draw data
// goes nowhere.
void UiDrawContext::endFrame() {
    if (!impl_->inFrame) return;
    ImGui::SetCurrentContext(impl_->ctx);
    ImGui::Render();
    impl_->inFrame = false;
    if (impl_->renderer) impl_->renderer->render(ImGui::GetDrawData());
}

bool UiDrawContext::inFrame() const { return impl_->inFrame; }

// ImGui refreshes this flag in NewFrame, so the answer reflects the pointer as of the last
// beginFrame, not events that came in since.
bool UiDrawContext::wantsMouse() const {
    ImGui::SetCurrentContext(impl_->ctx);
    return ImGui::GetIO().WantCaptureMouse;
}

bool UiDrawContext::wantsKeyboard() const {
    ImGui::SetCurrentContext(impl_->ctx);
    return ImGui::GetIO().WantCaptureKeyboard || ImGui::GetIO().WantTextInput;
}

void UiDrawContext::pushFont(UiFont font) {
    ImGui::SetCurrentContext(impl_->ctx);
    ImGui::PushFont(impl_->fonts[static_cast<int>(font)]);
}

void UiDrawContext::popFont() {
    ImGui::SetCurrentContext(impl_->ctx);
    ImGui::PopFont();
}

// With the default 28 pixels and a height of 1080 this gives 42, and 84 for the title. It matches
// drawn text because the atlas scale cancels out against FontGlobalScale.
float UiDrawContext::fontSize(UiFont font) const {
    return impl_->settings.baseFontSize * impl_->scale() * (font == UiFont::Title ? 2.0f : 1.0f);
}

float UiDrawContext::uiScale() const { return impl_->scale(); }

void UiDrawContext::drawOutlinedText(float x, float y, const std::string& text, const Color& fill,
                                     const Color& outline, float outlinePx, UiFont font, float sizePx) {
    if (!impl_->inFrame) return;
    ImGui::SetCurrentContext(impl_->ctx);
    ImFont* f = impl_->fonts[static_cast<int>(font)];
    float size = sizePx > 0.0f ? sizePx : fontSize(font);
    // The foreground list is drawn after the windows, so the text covers them whatever the call
    // order.
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const char* b = text.c_str();
    const char* e = b + text.size();
    if (outlinePx > 0.0f && outline.a > 0.0f) {
        ImU32 oc = toImColor(outline);
        // The outline is eight shifted copies of the text. Scaling the diagonals by 0.7071 keeps
        // them as far from the centre as the straight ones, so the thickness looks even.
        const float d = outlinePx, k = outlinePx * 0.7071f;
        const ImVec2 offs[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
        for (const ImVec2& o : offs) dl->AddText(f, size, ImVec2(x + o.x, y + o.y), oc, b, e);
    }
    // The fill comes last so that it covers the middle of the outline copies.
    dl->AddText(f, size, ImVec2(x, y), toImColor(fill), b, e);
}

// Measures without wrapping. The outline of drawOutlinedText isn't included, so leave its
// thickness free on each side.
Vector2 UiDrawContext::measureText(const std::string& text, UiFont font, float sizePx) const {
    ImGui::SetCurrentContext(impl_->ctx);
    ImFont* f = impl_->fonts[static_cast<int>(font)];
    float size = sizePx > 0.0f ? sizePx : fontSize(font);
    ImVec2 v = f->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str(), text.c_str() + text.size());
    return {v.x, v.y};
}

uint64_t UiDrawContext::createTexture(const unsigned char* rgba, int width, int height) {
    if (impl_->renderer) return impl_->renderer->createTexture(rgba, width, height);
    // Counting up from a non-zero start keeps headless handles distinct and clear of 0, which
    // destroyTexture treats as no texture.
    return ++impl_->fakeTextures;
}

void UiDrawContext::destroyTexture(uint64_t texture) {
    if (impl_->renderer && texture != 0) impl_->renderer->destroyTexture(texture);
}

int UiDrawContext::fontAtlasBuilds() const { return impl_->atlasBuilds; }

int UiDrawContext::lastDrawCalls() const { return impl_->renderer ? impl_->renderer->lastDrawCalls() : 0; }

}  // namespace bf
