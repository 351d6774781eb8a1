/*
 * Draws all random values from one process-wide state, which next() advances. The integer, float
 * and vector draws all end in next(), so one extra draw anywhere shifts every later result.
 * Without a call to initState() the built-in state applies, and a run still repeats.
 */
#include "platform/engine/Random.h"

#include <cmath>

namespace bf {

namespace {
// xoshiro256** seeded by splitmix64: fast, well distributed and identical on every platform.
struct Generator {
    uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};
Generator& gen() {
    static Generator g;
    return g;
}
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::initState(uint64_t seed) {
    uint64_t x = seed;
    for (auto& v : gen().s) v = splitmix(x);
}

uint64_t Random::next() {
    auto& s = gen().s;
    uint64_t result = rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widening before subtracting avoids int overflow: from -2147483648 to 2147483647 the span is
    // 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(next() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(next() >> 40) / 16777215.0f;
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

Vector2 Random::insideUnitCircle() {
    // Redrawing points outside the circle keeps the rest evenly spread; about 79% pass, so the
    // number of draws used varies.
    for (;;) {
        // Braces evaluate left to right, so x takes the first draw.
        Vector2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = p.magnitude();
        // Very short vectors are redrawn, because a zero length has no direction to scale.
        if (m > 0.0001f) return p / m;
    }
}

}  // namespace bf
