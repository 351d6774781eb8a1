#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bf {

/// A sound held in memory: a name, a sample rate and mono or stereo float samples in [-1, 1]
/// (stereo interleaved left, right). Immutable once made; shared by the library, sources and devices.
/// A clip may be made from a recipe instead of samples: its name, rate, channels and length are
/// known at once, and the samples are rendered the first time anything asks for them (so a run
/// without a sound device never renders them).
class AudioClip {
public:
    /// Makes a clip from float samples (interleaved when stereo). A sample rate below 1 becomes 1,
    /// channel counts other than 1 or 2 become 1, a trailing half frame is dropped and any non-finite
    /// sample becomes 0. Values outside [-1, 1] are kept; a device clamps them when it plays them.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    /// A clip of `frames` frames whose samples `render` makes on first use; what it renders is
    /// cleaned as above and cut or padded with silence to that length.
    AudioClip(std::string name, int sampleRate, int channels, size_t frames, std::function<std::vector<float>()> render);

    /// A shared clip from float samples.
    static std::shared_ptr<AudioClip> create(std::string name, int sampleRate, int channels,
                                             std::vector<float> samples);
    /// A shared clip rendered on first use (see the constructor).
    static std::shared_ptr<AudioClip> createLazy(std::string name, int sampleRate, int channels, size_t frames,
                                                 std::function<std::vector<float>()> render);
    /// A shared clip from 16-bit samples (-32768..32767 mapped to [-1, 1)).
    static std::shared_ptr<AudioClip> createFromInt16(std::string name, int sampleRate, int channels,
                                                      const std::vector<int16_t>& samples);

    /// The asset name scenes and the sound service know the clip by.
    const std::string& name() const { return name_; }
    /// Samples per second per channel.
    int sampleRate() const { return sampleRate_; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    /// Number of frames (one sample per channel each).
    size_t frames() const { return frames_; }
    /// Length in seconds.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    /// Every sample, interleaved when stereo.
    const std::vector<float>& samples() const;
    /// Whether the samples exist yet (always for a clip made from samples).
    bool rendered() const;
    /// One sample of a frame and channel (0 outside the clip).
    float sample(size_t frame, int channel = 0) const;
    /// Largest absolute sample value.
    float peak() const;
    /// Root mean square of every sample.
    float rms() const;

private:
    std::string name_;
    int sampleRate_ = 22050;
    int channels_ = 1;
    size_t frames_ = 0;
    mutable std::vector<float> samples_;
    mutable std::function<std::vector<float>()> render_;
    mutable std::once_flag renderOnce_;
    mutable std::atomic<bool> rendered_{true};
};

}  // namespace bf
