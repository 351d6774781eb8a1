#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"

namespace bf {

/// The game's own sounds, synthesised at start-up (no sound files): nine effects and a music loop
/// per scene. The same sample rate always gives the same samples.
class ClipSynth {
public:
    /// Rate the game renders its clips at; the device resamples as it needs.
    static constexpr int DefaultSampleRate = 22050;

    /// "ButtonClick", "CoinPick", "Win", "Fail", "pickup", "BreakGlass", "Crushed", "Hit", "Jump".
    static const std::vector<std::string>& effectNames();
    /// "Music_Menu", "Music_Hub", "Music_ColoredFloor", "Music_RainFromBlocks", "Music_GlassBridge",
    /// "Music_FallingPlates", "Music_Parkour".
    static const std::vector<std::string>& musicNames();
    /// Effects then music loops.
    static std::vector<std::string> allNames();
    /// Renders one clip by exact name: effects mono, music stereo; empty for an unknown name.
    static std::shared_ptr<AudioClip> make(std::string_view name, int sampleRate = DefaultSampleRate);
    /// Renders every clip, in the order of allNames(). The clips are made on up to `threads` threads
    /// (0: one per core, at most four); the result does not depend on the number.
    static std::vector<std::shared_ptr<AudioClip>> makeAll(int sampleRate = DefaultSampleRate, int threads = 0);
    /// Renders every clip into a library; returns how many were added (names already there are kept).
    static size_t addAll(ClipLibrary& library, int sampleRate = DefaultSampleRate, int threads = 0);
    /// A clip by exact name whose samples are rendered on first use (the same samples as make());
    /// its length is known at once. Empty for an unknown name.
    static std::shared_ptr<AudioClip> makeLazy(std::string_view name, int sampleRate = DefaultSampleRate);
    /// Adds every clip to a library unrendered (for a run without a sound device); returns how
    /// many were added.
    static size_t addAllLazy(ClipLibrary& library, int sampleRate = DefaultSampleRate);
};

}  // namespace bf
