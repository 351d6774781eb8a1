/*
 * Builds the local time from a base moment plus a shift; the base is the machine's clock, a start
 * moment with elapsed seconds added, or a fixed moment. Choosing a mode resets the shift, so
 * advance() has to follow that choice.
 */
#include "platform/device/LocalClock.h"

#include <time.h>

#include <utility>

namespace bf {

DateTime LocalClock::realNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const time_t seconds = ts.tv_sec;
    tm local{};
    if (!localtime_r(&seconds, &local)) gmtime_r(&seconds, &local);
    // A leap second (tm_sec 60) is folded into the last ordinary second.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // tm counts years from 1900 and months from 0.
    const auto moment = DateTime::tryMake(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                          local.tm_min, second);
    if (!moment) return DateTime::minValue();
    // A tick is 100 ns: 250,000,000 ns adds 2,500,000 ticks.
    return moment->addTicks(ts.tv_nsec / 100);
}

double LocalClock::elapsedSeconds() const {
    // A source reading 12.0 at the start and 15.5 now gives 3.5 seconds.
    if (elapsedSource_) return elapsedSource_() - elapsedAtStart_;
    // The steady clock keeps changes to the system time out of an override.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count();
}

DateTime LocalClock::now() const {
    switch (mode_) {
        case Mode::Real: return realNow() + shift_;
        case Mode::Override: return base_.addSeconds(elapsedSeconds()) + shift_;
        case Mode::Manual: return base_ + shift_;
    }
    return base_;
}

void LocalClock::setClockOverride(DateTime start) { setClockOverride(start, {}); }

void LocalClock::setClockOverride(DateTime start, std::function<double()> elapsedSeconds) {
    mode_ = Mode::Override;
    base_ = start;
    shift_ = TimeSpan();
    elapsedSource_ = std::move(elapsedSeconds);
    elapsedAtStart_ = elapsedSource_ ? elapsedSource_() : 0.0;
    realStart_ = std::chrono::steady_clock::now();
}

void LocalClock::setManualNow(DateTime t) {
    mode_ = Mode::Manual;
    base_ = t;
    shift_ = TimeSpan();
    elapsedSource_ = {};
}

void LocalClock::advance(TimeSpan span) { shift_ += span; }

void LocalClock::clearOverride() {
    mode_ = Mode::Real;
    base_ = DateTime();
    shift_ = TimeSpan();
    elapsedSource_ = {};
}

}  // namespace bf
