/*
 * Stores sound samples, either handed over at construction or rendered by a callback on first
 * access. Both routes replace non-finite values with 0 and leave whole frames, so the readers can
 * index without further checks. sample, peak and rms go through samples(), so they can trigger the
 * rendering, while the length is known without it.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <utility>

namespace bf {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate < 1 ? 1 : sampleRate),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
    // Five stereo samples become four, because the last one has no partner.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
    for (float& s : samples_) {
        // A finite value minus itself is 0, while infinity or NaN gives NaN, which compares
        // unequal to 0. Building with finite-only math would defeat this test.
        if (s - s != 0.0f) s = 0.0f;  // infinite or NaN
    }
    frames_ = samples_.size() / static_cast<size_t>(channels_);
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames,
                     std::function<std::vector<float>()> render)
    : name_(std::move(name)),
      sampleRate_(sampleRate < 1 ? 1 : sampleRate),
      channels_(channels == 2 ? 2 : 1),
      frames_(frames),
      render_(std::move(render)),
      rendered_(false) {}

const std::vector<float>& AudioClip::samples() const {
    if (render_) {
        std::call_once(renderOnce_, [this] {
            // If the callback throws, call_once does not count the call as done, and the next
            // access tries again.
            std::vector<float> made = render_();
            // frames_ was promised at construction, so the rendered data is fitted to it and not
            // the other way round.
            made.resize(frames_ * static_cast<size_t>(channels_), 0.0f);
            for (float& s : made) {
                if (s - s != 0.0f) s = 0.0f;  // infinite or NaN
            }
            samples_ = std::move(made);
            render_ = nullptr;
            // Stored after samples_ is filled; the release pairs with the acquire in rendered().
            rendered_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

bool AudioClip::rendered() const { return rendered_.load(std::memory_order_acquire); }

std::shared_ptr<AudioClip> AudioClip::create(std::string name, int sampleRate, int channels,
                                             std::vector<float> samples) {
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::createLazy(std::string name, int sampleRate, int channels, size_t frames,
                                                 std::function<std::vector<float>()> render) {
    return std::make_shared<AudioClip>(std::move(name), sampleRate, channels, frames, std::move(render));
}

std::shared_ptr<AudioClip> AudioClip::createFromInt16(std::string name, int sampleRate, int channels,
                                                      const std::vector<int16_t>& samples) {
    std::vector<float> f(samples.size());
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    for (size_t i = 0; i < samples.size(); ++i) f[i] = static_cast<float>(samples[i]) / 32768.0f;
    return create(std::move(name), sampleRate, channels, std::move(f));
}

float AudioClip::sample(size_t frame, int channel) const {
    // The range check comes before samples(), so a request outside the clip does not render it.
    if (frame >= frames() || channel < 0 || channel >= channels_) return 0.0f;
    return samples()[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
}

float AudioClip::peak() const {
    float p = 0.0f;
    for (float s : samples()) {
        const float a = std::fabs(s);
        p = a > p ? a : p;
    }
    return p;
}

float AudioClip::rms() const {
    const std::vector<float>& all = samples();
    if (all.empty()) return 0.0f;
    // Summed in double so that small squares are not lost in a long clip.
    double sum = 0.0;
    for (float s : all) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(all.size())));
}

}  // namespace bf
