/*
 * Draws polygons, lines and text by converting points and colours to Dear ImGui types and adding
 * them to its background draw list. The list is fetched once, in the constructor, so a painter has
 * to be created inside an open UI frame and used within that frame. Without a list the drawing
 * methods do nothing, while text can still be measured.
 */
#include "platform/ui/ImGuiPainter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/ui/TextLayout.h"

namespace bf {

namespace {
ImU32 toImColor(const Color& c) {
    // Clamps to 0..1 before scaling, so an out-of-range channel cannot spill into its neighbours
    // in the packed colour. For example 0.78 becomes 199 and 1.5 becomes 255.
    auto ch = [](float v) { return static_cast<unsigned>(std::lround((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// The UI layer loads its regular face first and its bold face second.
ImFont* fontFor(bool bold) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (!atlas || atlas->Fonts.Size == 0) return nullptr;
    // Bold text falls back to the first face when only one is loaded.
    return atlas->Fonts[bold && atlas->Fonts.Size > 1 ? 1 : 0];
}

// The header keeps the list as void* so that it needs no Dear ImGui types; this is the one place
// that casts it back.
ImDrawList* list(void* p) { return static_cast<ImDrawList*>(p); }
}  // namespace

ImGuiPainter::ImGuiPainter() {
    if (available()) drawList_ = ImGui::GetBackgroundDrawList();
}

bool ImGuiPainter::available() {
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    // The current context alone is not enough: it also exists between frames, when nothing may be
    // drawn.
    return ctx && ctx->WithinFrameScope;
}

int ImGuiPainter::frameNumber() { return ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : -1; }

bool ImGuiPainter::displaySize(int& width, int& height) {
    if (!ImGui::GetCurrentContext()) return false;
    const ImVec2 s = ImGui::GetIO().DisplaySize;
    // On false, width and height keep the caller's values.
    if (s.x <= 0 || s.y <= 0) return false;
    width = static_cast<int>(s.x);
    height = static_cast<int>(s.y);
    return true;
}

void ImGuiPainter::fillConvex(const Vector2* pts, int n, const Color& color, bool antiAliased) {
    if (!drawList_ || n < 3) return;
    ImDrawList* dl = list(drawList_);
    std::vector<ImVec2> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = ImVec2(pts[i].x, pts[i].y);
    // The draw list is shared with other users of the frame, so its flags are put back after this
    // one polygon.
    const ImDrawListFlags saved = dl->Flags;
    if (antiAliased) dl->Flags |= ImDrawListFlags_AntiAliasedFill;
    else dl->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    dl->AddConvexPolyFilled(v.data(), n, toImColor(color));
    dl->Flags = saved;
}

void ImGuiPainter::strokePolyline(const Vector2* pts, int n, bool closed, const Color& color, float thickness) {
    if (!drawList_ || n < 2) return;
    std::vector<ImVec2> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = ImVec2(pts[i].x, pts[i].y);
    list(drawList_)->AddPolyline(v.data(), n, toImColor(color), closed ? ImDrawFlags_Closed : ImDrawFlags_None, thickness);
}

void ImGuiPainter::text(const Vector2& at, std::string_view s, float sizePx, bool bold, const Color& color) {
    if (!drawList_ || s.empty()) return;
    ImFont* f = fontFor(bold);
    if (!f) return;
    list(drawList_)->AddText(f, sizePx, ImVec2(at.x, at.y), toImColor(color), s.data(), s.data() + s.size());
}

Vector2 ImGuiPainter::measureText(std::string_view s, float sizePx, bool bold) const {
    // Needs only a context, not an open frame, so layout can measure before drawing starts.
    // Without a loaded font the size is an estimate.
    ImFont* f = ImGui::GetCurrentContext() ? fontFor(bold) : nullptr;
    if (!f || !f->IsLoaded()) return TextLayout::estimate(s, sizePx, bold);
    // FLT_MAX sets no width limit and 0 turns wrapping off, so only line breaks in the text itself
    // start new lines.
    ImVec2 v = f->CalcTextSizeA(sizePx, FLT_MAX, 0.0f, s.data(), s.data() + s.size());
    return {v.x, v.y};
}

}  // namespace bf
