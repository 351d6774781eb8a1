#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bf {

/// A sound held in memory: a name, a sample rate and mono or stereo float samples in [-1, 1]
/// (stereo interleaved left, right). Immutable once made; shared by the library, sources and devices.
class AudioClip {
public:
    /// Makes a clip from float samples (interleaved when stereo). A sample rate below 1 becomes 1,
    /// channel counts other than 1 or 2 become 1, a trailing half frame is dropped and any non-finite
    /// sample becomes 0. Values outside [-1, 1] are kept; a device clamps them when it plays them.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    /// A shared clip from float samples.
    static std::shared_ptr<AudioClip> create(std::string name, int sampleRate, int channels,
                                             std::vector<float> samples);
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
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    /// Length in seconds.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    /// Every sample, interleaved when stereo.
    const std::vector<float>& samples() const { return samples_; }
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
    std::vector<float> samples_;
};

}  // namespace bf
