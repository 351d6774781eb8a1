#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/FullscreenAdView.h"

namespace bf {

/// A rectangle in window pixels from the top-left corner.
struct OverlayRect {
    float x = 0, y = 0, w = 0, h = 0;
    /// Whether the point lies inside (edges included).
    bool contains(float px, float py) const { return px >= x && py >= y && px <= x + w && py <= y + h; }
};

/// A banner as the window draws it: a strip of its size at its position code.
struct OverlayBanner {
    /// Size in pixels (a width of 0 or less: the full screen width).
    int width = 320;
    int height = 50;
    /// 0 top, 1 bottom, 2 top-left, 3 top-right, 4 bottom-left, 5 bottom-right, 6 centre.
    int position = 1;
    std::string adUnit;
    std::string network;
};

/// The consent form as the window draws it.
struct OverlayConsentForm {
    std::string title = "Your privacy";
    std::string text =
        "We and our partners use data to show you ads. You can choose whether they may use it to make the ads "
        "more relevant to you.";
};

/// Everything the SDK stand-ins put on screen this frame.
struct OverlayContent {
    /// The full-screen ad that is up, if any.
    std::optional<FullscreenAdView> ad;
    /// The mediation debugger, when open: one line per ad slot.
    bool debugger = false;
    std::vector<std::string> debuggerLines;
    /// Banners that are shown and loaded.
    std::vector<OverlayBanner> banners;
    /// The consent form, when it is up.
    std::optional<OverlayConsentForm> consent;
};

/// Where the SDK overlay's parts sit on a screen of a given size, and (in the .cpp, with Dear
/// ImGui) how they are drawn. The layout is plain arithmetic so that pointer hits can be tested
/// without a window.
class SdkOverlay {
public:
    /// The full-screen ad card: the panel in the middle and the close button in the top-right corner.
    static OverlayRect adCard(int width, int height);
    static OverlayRect adClose(int width, int height);
    /// The mediation debugger panel and its close button.
    static OverlayRect debuggerPanel(int width, int height);
    static OverlayRect debuggerClose(int width, int height);
    /// A banner strip of that size at its position code.
    static OverlayRect banner(int width, int height, const OverlayBanner& b);
    /// The consent dialog and its two answers ("Consent" and "Do not consent") and its close button.
    static OverlayRect consentDialog(int width, int height);
    static OverlayRect consentAccept(int width, int height);
    static OverlayRect consentDecline(int width, int height);
    static OverlayRect consentClose(int width, int height);

    /// Draws the content over everything else; needs an open Dear ImGui frame.
    static void draw(const OverlayContent& content, int width, int height);
};

}  // namespace bf
