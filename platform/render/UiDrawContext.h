#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/engine/WindowEvent.h"

namespace bf {

class UiRenderer;

/// Fonts of the UI: the regular and bold faces at the base size, and a bold face twice as large.
enum class UiFont { Regular, Bold, Title };

/// The immediate-mode UI layer on top of the 3D scene (Dear ImGui inside). The UI module issues its
/// ImGui calls between beginFrame() and endFrame(); everything else sees only this plain interface.
///
/// Sizes follow the window height: fonts are baseFontSize pixels at referenceHeight and scale with
/// it (the atlas is rebuilt when the scale moves by more than a fifth; in between the glyphs are
/// scaled). The look is a mobile party game's: big rounded buttons, thick outlines, bright colours.
/// Mouse and touch (as the mouse) come from handleEvent, which the window back end calls for every
/// event it delivers. Headless, the layer runs the same way and its drawing is dropped.
/// The font atlas holds the fonts in UiFont order (index 0 regular, 1 bold, 2 title), so UI code
/// may also take them from the atlas by index.
class UiDrawContext {
public:
    /// Fonts and sizes.
    struct Settings {
        std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  ///< TrueType file
        std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";  ///< TrueType file
        /// Font size in pixels at referenceHeight.
        float baseFontSize = 28.0f;
        /// Window height at which sizes are as given.
        float referenceHeight = 720.0f;
    };

    /// A layer drawing through renderer (null: headless, nothing is drawn).
    UiDrawContext(UiRenderer* renderer, const Settings& settings);
    /// A layer with the default fonts.
    explicit UiDrawContext(UiRenderer* renderer);
    /// Ends the UI library's context.
    ~UiDrawContext();
    UiDrawContext(const UiDrawContext&) = delete;
    UiDrawContext& operator=(const UiDrawContext&) = delete;

    /// The size of the area the UI covers, in pixels (the window's drawable size).
    void setDisplaySize(int width, int height);
    /// Width of the UI area in pixels.
    int displayWidth() const;
    /// Height of the UI area in pixels.
    int displayHeight() const;

    /// Feeds mouse, touch (as the mouse), wheel, keys, text and focus to the UI.
    void handleEvent(const WindowEvent& e);

    /// Starts a UI frame; dt is the real time since the last one in seconds.
    void beginFrame(float dt);
    /// Finishes the UI frame and draws it over the scene.
    void endFrame();
    /// Whether beginFrame was called without endFrame yet.
    bool inFrame() const;

    /// Whether the pointer is over the UI (or dragging in it), so the game should ignore it.
    bool wantsMouse() const;
    /// Whether a UI text field or widget has the keyboard.
    bool wantsKeyboard() const;

    /// Makes a font current for the UI calls that follow (pair with popFont).
    void pushFont(UiFont font);
    /// Goes back to the font before the last pushFont.
    void popFont();
    /// The pixel size text of that font has now, after scaling to the window.
    float fontSize(UiFont font) const;
    /// Window height / reference height: multiply design sizes by it.
    float uiScale() const;

    /// Draws text with an outline over everything else in this UI frame: the top-left of the text
    /// at (x, y) pixels, sizePx tall (0: the font's size), outline thickness in pixels.
    void drawOutlinedText(float x, float y, const std::string& text, const Color& fill, const Color& outline,
                          float outlinePx = 2.0f, UiFont font = UiFont::Bold, float sizePx = 0.0f);
    /// The width and height text of a font and size would take.
    Vector2 measureText(const std::string& text, UiFont font = UiFont::Regular, float sizePx = 0.0f) const;

    /// Makes a texture for UI images from RGBA8 pixels (rows top first); pass the handle to the UI
    /// library as its texture id. Headless it only hands out distinct numbers.
    uint64_t createTexture(const unsigned char* rgba, int width, int height);
    /// Frees a texture made by createTexture.
    void destroyTexture(uint64_t texture);

    /// Number of times the font atlas was built (it rebuilds on big window resizes).
    int fontAtlasBuilds() const;
    /// UI draw calls in the last drawn frame.
    int lastDrawCalls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bf
