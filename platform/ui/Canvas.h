#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Vector2.h"

namespace bf {

/// Where a canvas is shown: over the whole window, or as a flat panel in the 3D world.
enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
/// How a screen canvas follows the window size.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
/// How a canvas that scales with the screen weighs the window's width against its height.
enum class CanvasScreenMatch {
    /// Blends the width and height ratios by matchWidthOrHeight.
    MatchWidthOrHeight,
    /// The layout rule of every game screen: the canvas is at least referenceResolution in both
    /// directions, its sides turned to the window's orientation (a portrait window has the
    /// reference's width and height swapped). A layout that fits the reference size, in landscape
    /// and turned, fits every window: the canvas only grows, so anchored panels only move apart.
    Expand,
};

/// The root of a piece of UI: the objects below it are laid out and drawn on it. A screen canvas
/// is referenceResolution units large, scaled to the window by blending the width and height
/// ratios (matchWidthOrHeight 0: width, 1: height, in log space) or by the Expand rule (see
/// CanvasScreenMatch, the one game screens use); a world canvas is its object's
/// RectTransform size in the object's local x/y plane. Disabling the component hides the canvas.
/// A canvas below another canvas is a group of it, shown or hidden by its own enabled flag.
class Canvas : public Behaviour {
    BF_COMPONENT(Canvas)
public:
    /// The settings scenes give (and the state dump shows).
    static void reflect(TypeBuilder<Canvas>& t);

    /// Over the window or in the world.
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// Canvases with a higher order are drawn over (and hit before) lower ones.
    int sortingOrder = 0;
    /// Whether a screen canvas follows the window size or keeps scaleFactor.
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// The design size of a screen canvas in canvas units.
    Vector2 referenceResolution{1280.0f, 720.0f};
    /// Blend of width and height, or the Expand rule.
    CanvasScreenMatch screenMatchMode = CanvasScreenMatch::MatchWidthOrHeight;
    /// 0: follow the window width, 1: follow the height, between: a blend (MatchWidthOrHeight).
    float matchWidthOrHeight = 0.5f;
    /// Window pixels per canvas unit with a constant pixel size.
    float scaleFactor = 1.0f;

    /// Window pixels per canvas unit for a window of that size (screen canvases).
    float screenScale(float width, float height) const;
    /// The canvas size in canvas units for a window of that size (screen canvases).
    Vector2 canvasSize(float width, float height) const;
    bool isWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
    /// Whether no canvas sits above this one.
    bool isRootCanvas() const;
    /// The top-most canvas above this one (itself when it is a root).
    Canvas* rootCanvas() const;
};

}  // namespace bf

BF_ENUM_NAMES(bf::CanvasRenderMode, "ScreenSpaceOverlay", "WorldSpace")
BF_ENUM_NAMES(bf::CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
BF_ENUM_NAMES(bf::CanvasScreenMatch, "MatchWidthOrHeight", "Expand")
