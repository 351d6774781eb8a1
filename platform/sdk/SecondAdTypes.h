#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bf {

/// The kinds of banner size the second ad SDK offers.
enum class BannerSizeKind {
    /// The anchored adaptive size at the full screen width (height chosen by the SDK).
    AnchoredAdaptive,
    /// The standard 320x50 banner.
    Banner,
    /// The 300x250 medium rectangle.
    MediumRectangle,
};

/// A banner size in device pixels.
struct BannerSize {
    BannerSizeKind kind = BannerSizeKind::Banner;
    /// 0 or less: the full screen width.
    int width = 320;
    /// 0 or less: chosen by the SDK from the width.
    int height = 50;

    /// The standard banner, 320x50.
    static BannerSize banner() { return {BannerSizeKind::Banner, 320, 50}; }
    /// The medium rectangle, 300x250.
    static BannerSize mediumRectangle() { return {BannerSizeKind::MediumRectangle, 300, 250}; }
    /// The anchored adaptive size at the full screen width for the current orientation.
    static BannerSize anchoredAdaptiveFullWidth() { return {BannerSizeKind::AnchoredAdaptive, 0, 0}; }
    /// The name used in the record: "adaptive", "banner" or "medium_rectangle".
    const char* name() const {
        return kind == BannerSizeKind::AnchoredAdaptive ? "adaptive"
               : kind == BannerSizeKind::Banner         ? "banner"
                                                        : "medium_rectangle";
    }
};

/// Screen position codes of banners, passed through as integers.
enum class AdPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

/// An ad request; the game always sends an empty one.
struct AdRequest {
    std::vector<std::string> keywords;
};

/// A paid impression's value: millionths of the currency unit and the currency code.
struct AdValue {
    int64_t valueMicros = 0;
    /// Empty when the network reported none.
    std::string currencyCode;
    /// 0 unknown, 1 estimated, 2 publisher provided, 3 precise.
    int precision = 3;
};

/// Why a load or a full-screen show of the second ad SDK failed.
struct AdLoadError {
    int code = 0;
    std::string message;
    std::string domain = "sim.ads";
    /// "Code: 3, Message: No fill, Domain: sim.ads".
    std::string toString() const {
        return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
    }
};

/// Error codes of the second ad SDK stand-in.
struct SecondAdErrorCode {
    static constexpr int Internal = 0;
    static constexpr int InvalidRequest = 1;
    static constexpr int NetworkError = 2;
    static constexpr int NoFill = 3;
    /// Show on an ad that was already shown, or while another full-screen ad is up.
    static constexpr int AdReused = 4;
    static constexpr int DisplayFailed = 5;
};

/// What the second ad SDK reports when its initialisation completes.
struct SecondAdInitStatus {
    /// Whether every simulated adapter is ready.
    bool ready = true;
    /// Names of the adapters it started.
    std::vector<std::string> adapters = {"sim.ads.Default"};
};

}  // namespace bf
