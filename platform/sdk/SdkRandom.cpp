#include "platform/sdk/SdkRandom.h"

namespace bf {

void SdkRandom::reseed(uint64_t seed, uint64_t salt) {
    state_ = seed ^ (salt * 0xD1B54A32D192ED03ull) ^ 0x5DEECE66Dull;
    next();
}

uint64_t SdkRandom::next() {
    // SplitMix64: small, fast and the same on every platform.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double SdkRandom::value() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace bf
