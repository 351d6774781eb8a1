/*
 * Paints banners, the mediation debugger, the consent form and the full-screen ad over the window
 * through ImGui's foreground draw list, and computes their rectangles. The layout functions depend
 * just on the window size and, for a banner, its own settings, in pixels from the top left corner.
 * The painters take their panels and buttons from those same functions, so code that tests clicks
 * against them agrees with what is drawn. Nothing is kept between frames, so draw() has to be
 * called again for each frame with the current content.
 */
#include "platform/sdk/SdkOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace bf {

namespace {

// With lo above hi the result is lo, because the lower bound is applied last.
float clampf(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }

// A box larger than the window would get a negative origin, so callers cap the size to a fraction
// of the window first.
OverlayRect centred(int width, int height, float w, float h) {
    return {(static_cast<float>(width) - w) * 0.5f, (static_cast<float>(height) - h) * 0.5f, w, h};
}

ImVec2 lo(const OverlayRect& r) { return {r.x, r.y}; }
ImVec2 hi(const OverlayRect& r) { return {r.x + r.w, r.y + r.h}; }

// Text of a given pixel size, centred on a point.
void centredText(ImDrawList* dl, float size, ImVec2 centre, ImU32 col, const std::string& s) {
    ImFont* font = ImGui::GetFont();
    // Measured at the size it is drawn with, on one unwrapped line; half of that extent is then
    // the offset from the centre.
    ImVec2 ext = font->CalcTextSizeA(size, FLT_MAX, 0.0f, s.c_str());
    dl->AddText(font, size, ImVec2(centre.x - ext.x * 0.5f, centre.y - ext.y * 0.5f), col, s.c_str());
}

// Sizes come from the width alone, so the rectangle should be square. A 36 px button gets arms
// reaching 7.2 px from the centre and strokes 2.88 px thick.
void closeCross(ImDrawList* dl, const OverlayRect& r, ImU32 back, ImU32 fore) {
    ImVec2 c(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    dl->AddCircleFilled(c, r.w * 0.5f, back, 24);
    float k = r.w * 0.2f;
    dl->AddLine(ImVec2(c.x - k, c.y - k), ImVec2(c.x + k, c.y + k), fore, std::max(2.0f, r.w * 0.08f));
    dl->AddLine(ImVec2(c.x - k, c.y + k), ImVec2(c.x + k, c.y - k), fore, std::max(2.0f, r.w * 0.08f));
}

void drawBanner(ImDrawList* dl, const OverlayRect& r, const OverlayBanner& b) {
    // Corner colours run clockwise from the top left, so this order gives a left-to-right
    // gradient.
    dl->AddRectFilledMultiColor(lo(r), hi(r), IM_COL32(20, 110, 200, 255), IM_COL32(40, 190, 160, 255),
                                IM_COL32(40, 190, 160, 255), IM_COL32(20, 110, 200, 255));
    dl->AddRect(lo(r), hi(r), IM_COL32(255, 255, 255, 200));
    // Text follows the banner height: 50 px gives 16 px text, while the limits hold it at 11 px
    // for thin banners and 22 px for tall ones. The "Ad" tag scales with it.
    const float size = clampf(r.h * 0.32f, 11.0f, 22.0f);
    dl->AddRectFilled(ImVec2(r.x + 4, r.y + 4), ImVec2(r.x + 4 + size * 1.6f, r.y + 4 + size * 1.1f),
                      IM_COL32(255, 200, 40, 255), 3.0f);
    dl->AddText(ImGui::GetFont(), size * 0.8f, ImVec2(r.x + 4 + size * 0.25f, r.y + 4 + size * 0.1f),
                IM_COL32(30, 30, 30, 255), "Ad");
    centredText(dl, size, ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f), IM_COL32(255, 255, 255, 255),
                "Test ad - " + b.network + " banner");
}

// Fills the whole window with opaque colour, then lays out the card's contents at fractions of its
// height, so they keep their order at any card size.
void drawAd(ImDrawList* dl, const FullscreenAdView& ad, int width, int height) {
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(W, H), IM_COL32(120, 40, 200, 255), IM_COL32(230, 60, 120, 255),
                                IM_COL32(250, 160, 40, 255), IM_COL32(40, 120, 220, 255));
    const OverlayRect card = SdkOverlay::adCard(width, height);
    dl->AddRectFilled(lo(card), hi(card), IM_COL32(255, 255, 255, 235), 18.0f);
    dl->AddRect(lo(card), hi(card), IM_COL32(255, 255, 255, 255), 18.0f, 0, 3.0f);
    const float big = clampf(card.h * 0.14f, 22.0f, 56.0f);
    const float mid = big * 0.5f;
    const float cx = card.x + card.w * 0.5f;
    centredText(dl, big, ImVec2(cx, card.y + card.h * 0.22f), IM_COL32(200, 40, 110, 255), "Test Advertisement");
    centredText(dl, mid, ImVec2(cx, card.y + card.h * 0.40f), IM_COL32(60, 60, 80, 255),
                ad.kind + " ad from " + ad.network);
    std::string countdown;
    // The countdown wording follows the seconds left, whereas the hint at the bottom of the card
    // follows rewardEarned.
    const int left = ad.secondsLeft();
    if (ad.rewarded) countdown = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned!";
    else countdown = left > 0 ? "Ad ends in " + std::to_string(left) + " s" : "Ad finished";
    centredText(dl, big * 0.8f, ImVec2(cx, card.y + card.h * 0.60f), IM_COL32(40, 40, 40, 255), countdown);
    // The check avoids dividing by zero for an ad without a length. Clamping keeps the fill inside
    // its track: 3 s of 15 s fills a fifth, and time past the end leaves it full.
    if (ad.duration > 0) {
        const float t = clampf(static_cast<float>(ad.elapsed / ad.duration), 0.0f, 1.0f);
        const float bx = card.x + card.w * 0.1f, bw = card.w * 0.8f, by = card.y + card.h * 0.74f;
        dl->AddRectFilled(ImVec2(bx, by), ImVec2(bx + bw, by + 10), IM_COL32(220, 220, 230, 255), 5.0f);
        dl->AddRectFilled(ImVec2(bx, by), ImVec2(bx + bw * t, by + 10), IM_COL32(250, 140, 30, 255), 5.0f);
    }
    centredText(dl, mid * 0.8f, ImVec2(cx, card.y + card.h * 0.88f), IM_COL32(120, 120, 140, 255),
                ad.rewarded && !ad.rewardEarned ? "Closing now gives no reward" : "Tap the ad to learn more");
    // Drawn after the card so that it stays on top where a small window makes the two overlap.
    closeCross(dl, SdkOverlay::adClose(width, height), IM_COL32(0, 0, 0, 170), IM_COL32(255, 255, 255, 255));
}

void drawDebugger(ImDrawList* dl, const OverlayContent& c, int width, int height) {
    const OverlayRect p = SdkOverlay::debuggerPanel(width, height);
    dl->AddRectFilled(lo(p), hi(p), IM_COL32(24, 26, 34, 240), 10.0f);
    dl->AddRect(lo(p), hi(p), IM_COL32(120, 200, 255, 255), 10.0f, 0, 2.0f);
    ImFont* font = ImGui::GetFont();
    const float size = 18.0f;
    dl->AddText(font, size * 1.2f, ImVec2(p.x + 16, p.y + 14), IM_COL32(120, 200, 255, 255), "Mediation debugger");
    float y = p.y + 56;
    if (c.debuggerLines.empty()) {
        dl->AddText(font, size, ImVec2(p.x + 16, y), IM_COL32(200, 200, 200, 255), "No ad slots requested yet");
    }
    // Leaves the 16 px left margin on the right side as well.
    const float wrap = p.w - 32;
    for (const auto& line : c.debuggerLines) {
        // The wrapped height is measured so that a line broken over several rows pushes the next
        // one down far enough.
        const ImVec2 ext = font->CalcTextSizeA(size, FLT_MAX, wrap, line.c_str());
        // Stops at the first line that would cross the bottom margin; the ones after it are not
        // drawn, even if shorter. A 480 px panel has room for 16 unwrapped lines, at 25.2 px
        // apart.
        if (y + ext.y > p.y + p.h - 8) break;
        dl->AddText(font, size, ImVec2(p.x + 16, y), IM_COL32(230, 230, 230, 255), line.c_str(), nullptr, wrap);
        y += ext.y + size * 0.4f;
    }
    closeCross(dl, SdkOverlay::debuggerClose(width, height), IM_COL32(80, 80, 100, 255), IM_COL32(255, 255, 255, 255));
}

void drawConsent(ImDrawList* dl, const OverlayConsentForm& f, int width, int height) {
    // The translucent black dims what was drawn before it, banners and debugger included, and
    // leaves it visible.
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(width), static_cast<float>(height)),
                      IM_COL32(0, 0, 0, 150));
    const OverlayRect d = SdkOverlay::consentDialog(width, height);
    dl->AddRectFilled(lo(d), hi(d), IM_COL32(250, 250, 252, 255), 12.0f);
    ImFont* font = ImGui::GetFont();
    dl->AddText(font, 24.0f, ImVec2(d.x + 20, d.y + 18), IM_COL32(30, 30, 40, 255), f.title.c_str());
    dl->AddText(font, 17.0f, ImVec2(d.x + 20, d.y + 60), IM_COL32(60, 60, 70, 255), f.text.c_str(), nullptr,
                d.w - 40);
    const OverlayRect decline = SdkOverlay::consentDecline(width, height);
    const OverlayRect accept = SdkOverlay::consentAccept(width, height);
    dl->AddRectFilled(lo(decline), hi(decline), IM_COL32(225, 228, 235, 255), 8.0f);
    centredText(dl, 18.0f, ImVec2(decline.x + decline.w * 0.5f, decline.y + decline.h * 0.5f),
                IM_COL32(40, 60, 120, 255), "Do not consent");
    dl->AddRectFilled(lo(accept), hi(accept), IM_COL32(30, 90, 220, 255), 8.0f);
    centredText(dl, 18.0f, ImVec2(accept.x + accept.w * 0.5f, accept.y + accept.h * 0.5f),
                IM_COL32(255, 255, 255, 255), "Consent");
    closeCross(dl, SdkOverlay::consentClose(width, height), IM_COL32(210, 212, 220, 255), IM_COL32(60, 60, 70, 255));
}

}  // namespace

// A 1000 by 600 window gives a 720 by 420 card at (140, 90): the width meets its cap, the height
// is 70 percent.
OverlayRect SdkOverlay::adCard(int width, int height) {
    return centred(width, height, std::min(static_cast<float>(width) * 0.8f, 720.0f),
                   std::min(static_cast<float>(height) * 0.7f, 460.0f));
}

// Sits in the window's corner, not the card's. It scales with the shorter side so that rotating
// the window keeps its size: 1920 by 1080 hits the 64 px cap with a 25.6 px margin, and a 360 px
// side is raised to 36 px.
OverlayRect SdkOverlay::adClose(int width, int height) {
    const float s = clampf(static_cast<float>(std::min(width, height)) * 0.08f, 36.0f, 64.0f);
    const float m = s * 0.4f;
    return {static_cast<float>(width) - s - m, m, s, s};
}

OverlayRect SdkOverlay::debuggerPanel(int width, int height) {
    return centred(width, height, std::min(static_cast<float>(width) * 0.8f, 640.0f),
                   std::min(static_cast<float>(height) * 0.8f, 480.0f));
}

// The offset of 40 is the 32 px button plus an 8 px margin, matching the margin above it.
OverlayRect SdkOverlay::debuggerClose(int width, int height) {
    const OverlayRect p = debuggerPanel(width, height);
    return {p.x + p.w - 40, p.y + 8, 32, 32};
}

OverlayRect SdkOverlay::banner(int width, int height, const OverlayBanner& b) {
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    // A width of zero or less means the full window width. Both dimensions are capped to the
    // window, which keeps the offsets below from going negative.
    const float w = b.width <= 0 ? W : std::min(W, static_cast<float>(b.width));
    const float h = std::min(H, static_cast<float>(b.height));
    const float cx = (W - w) * 0.5f, right = W - w, bottom = H - h;
    // 0, 2 and 3 lie along the top, 4 and 5 along the bottom, 6 in the middle; unknown values fall
    // back to bottom centre like 1. A 320 by 50 banner in an 800 by 600 window lands at (240, 550)
    // there. At full width the left, centred and right variants coincide.
    switch (b.position) {
        case 0: return {cx, 0, w, h};
        case 2: return {0, 0, w, h};
        case 3: return {right, 0, w, h};
        case 4: return {0, bottom, w, h};
        case 5: return {right, bottom, w, h};
        case 6: return {cx, (H - h) * 0.5f, w, h};
        case 1:
        default: return {cx, bottom, w, h};
    }
}

OverlayRect SdkOverlay::consentDialog(int width, int height) {
    return centred(width, height, std::min(static_cast<float>(width) * 0.9f, 560.0f),
                   std::min(static_cast<float>(height) * 0.8f, 300.0f));
}

OverlayRect SdkOverlay::consentAccept(int width, int height) {
    const OverlayRect d = consentDialog(width, height);
    // Two equal buttons share the width left by three gaps: a 560 px dialog gives 250 px each,
    // with decline starting at 20 and accept at 290. consentDecline repeats this arithmetic, so
    // change both together or the buttons overlap or drift apart.
    const float pad = 20, bw = (d.w - 3 * pad) * 0.5f, bh = 44;
    return {d.x + 2 * pad + bw, d.y + d.h - pad - bh, bw, bh};
}

OverlayRect SdkOverlay::consentDecline(int width, int height) {
    const OverlayRect d = consentDialog(width, height);
    const float pad = 20, bw = (d.w - 3 * pad) * 0.5f, bh = 44;
    return {d.x + pad, d.y + d.h - pad - bh, bw, bh};
}

OverlayRect SdkOverlay::consentClose(int width, int height) {
    const OverlayRect d = consentDialog(width, height);
    return {d.x + d.w - 40, d.y + 10, 30, 30};
}

void SdkOverlay::draw(const OverlayContent& content, int width, int height) {
    // The foreground draw list belongs to an ImGui context, so without one there is nothing to
    // draw on and the call does nothing.
    if (!ImGui::GetCurrentContext()) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    for (const auto& b : content.banners) drawBanner(dl, banner(width, height, b), b);
    if (content.debugger) drawDebugger(dl, content, width, height);
    if (content.consent) drawConsent(dl, *content.consent, width, height);
    // The order is back to front. The ad comes last because its opaque background must hide the
    // other overlays.
    if (content.ad) drawAd(dl, *content.ad, width, height);
}

}  // namespace bf
