#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SynthVoice.h"

namespace bf {

/// How one scene's music loop sounds: tempo, key, chords, instruments, beat.
struct MusicStyle {
    /// The clip's asset name ("Music_Hub").
    std::string name;
    /// Seed of the melody and the noise, so the loop is the same at every start-up.
    uint32_t seed = 1;
    float bpm = 124.0f;
    /// MIDI note of the key's tonic in the melody's register (pads sit an octave, bass two or three below).
    int root = 72;
    bool minor = false;
    /// Scale degrees (0 = tonic) of the four chords, one per bar, repeated over the loop.
    std::array<int, 4> progression{0, 4, 5, 3};
    /// Bars of 4/4 in the loop.
    int bars = 8;
    SynthPatch lead;
    SynthPatch pad;
    SynthPatch bass;
    SynthPatch arp;
    float leadLevel = 0.5f;
    float padLevel = 0.2f;
    float bassLevel = 0.55f;
    /// 0: no arpeggio.
    float arpLevel = 0.0f;
    float drumLevel = 0.6f;
    /// Bass figure over eight eighths: '0' root, '4' fifth, '7' octave, '2' third, '.' held, '-' rest.
    std::string bassFigure = "0..0..4.";
    /// Drum steps over sixteen sixteenths: 'x' hit, anything else silent.
    std::string kick = "x.......x.x.....";
    std::string snare = "....x.......x...";
    std::string hat = "x.x.x.x.x.x.x.x.";
    std::string openHat;
    /// Level of the echo on melody and arpeggio.
    float echo = 0.22f;
};

/// Working memory for rendering loops; one per thread, reused from loop to loop so that the
/// rendering does not ask the system for fresh pages each time.
struct MusicScratch {
    SynthBus beat;
    SynthBus chords;
    SynthBus melody;
    SynthBus mix;
    SynthBus send;
};

/// Renders music loops that join seamlessly: 8 bars of chords, bass, melody, arpeggio and drums.
class MusicSynth {
public:
    /// The seven scene loops ("Music_Menu", "Music_Hub", "Music_ColoredFloor", "Music_RainFromBlocks",
    /// "Music_GlassBridge", "Music_FallingPlates", "Music_Parkour").
    static const std::vector<MusicStyle>& sceneStyles();
    /// The scene style of that name, or nullptr.
    static const MusicStyle* styleNamed(std::string_view name);
    /// Renders a style as a stereo loop (its last sample runs on into its first).
    static std::shared_ptr<AudioClip> render(const MusicStyle& style, int sampleRate, MusicScratch* scratch = nullptr);
    /// Loop length in frames of a style rendered at a sample rate (what render() makes).
    static size_t loopFrames(const MusicStyle& style, int sampleRate);
    /// Loop length in seconds of a style.
    static double loopSeconds(const MusicStyle& style);
};

}  // namespace bf
