#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Vector2.h"

namespace bf {

/// Where a canvas is shown: over the whole window, or as a flat panel in the 3D world.
enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
/// How a screen canvas follows the window size.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// The root of a piece of UI: the objects below it are laid out and drawn on it. A screen canvas
/// is referenceResolution units large, scaled to the window by blending the width and height
/// ratios (matchWidthOrHeight 0: width, 1: height, in log space); a world canvas is its object's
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
    /// 0: follow the window width, 1: follow the height, between: a blend.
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
