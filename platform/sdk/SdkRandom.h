#pragma once
#include <cstdint>

namespace bf {

/// The private random generator of one SDK stand-in: seeded from the run's seed and a salt per
/// stand-in, so simulated fills and failures repeat with the seed and never touch the game's own
/// random sequence.
class SdkRandom {
public:
    /// Starts the sequence from the run's seed and the stand-in's salt.
    explicit SdkRandom(uint64_t seed = 1, uint64_t salt = 0) { reseed(seed, salt); }
    /// Restarts the sequence.
    void reseed(uint64_t seed, uint64_t salt = 0);
    /// Raw 64 random bits.
    uint64_t next();
    /// A real in [0, 1) (1 excluded, so a probability of 1 always succeeds and 0 never does).
    double value();
    /// True with the given probability.
    bool chance(double probability) { return value() < probability; }

private:
    uint64_t state_ = 0;
};

}  // namespace bf
