#pragma once
#include "platform/ui/UiPainter.h"

namespace bf {

/// Draws the UI into the Dear ImGui background draw list of the UI frame in progress (the window's
/// UI layer begins and ends that frame), with the layer's regular and bold fonts.
class ImGuiPainter final : public UiPainter {
public:
    ImGuiPainter();
    /// Whether a UI frame is open to draw into (false headless without a UI layer, or between frames).
    static bool available();
    /// The UI library's frame counter (-1 without a UI layer).
    static int frameNumber();
    /// The UI layer's display size in pixels; false without a UI layer.
    static bool displaySize(int& width, int& height);

    void fillConvex(const Vector2* points, int count, const Color& color, bool antiAliased) override;
    void strokePolyline(const Vector2* points, int count, bool closed, const Color& color, float thickness) override;
    void text(const Vector2& topLeft, std::string_view text, float sizePx, bool bold, const Color& color) override;
    Vector2 measureText(std::string_view text, float sizePx, bool bold) const override;

private:
    void* drawList_ = nullptr;
};

}  // namespace bf
