#pragma once
#include <chrono>
#include <functional>

#include "platform/math/DateTime.h"
#include "platform/math/TimeSpan.h"

namespace bf {

/// The local wall clock the game reads for stored claim moments (the daily reward). Runs on the
/// machine's clock, or from a chosen start moment (the harness's --now), or fully by hand (tests).
class LocalClock {
public:
    /// Where now() comes from.
    enum class Mode { Real, Override, Manual };

    /// The local date and time now, plus any shift made with advance().
    DateTime now() const;
    /// From now on, now() is start plus the real time elapsed since this call.
    void setClockOverride(DateTime start);
    /// From now on, now() is start plus elapsedSeconds() minus its value at this call; lets a
    /// headless run count its own (fixed-step) real time so that it repeats exactly.
    void setClockOverride(DateTime start, std::function<double()> elapsedSeconds);
    /// Manual mode: now() is exactly t until the next advance() or set call.
    void setManualNow(DateTime t);
    /// Moves now() by span (back when negative), in every mode.
    void advance(TimeSpan span);
    /// Back to the machine's clock, dropping any override and shift.
    void clearOverride();
    /// The current mode.
    Mode mode() const { return mode_; }

    /// The machine's local wall-clock moment (time zone and daylight saving applied).
    static DateTime realNow();

private:
    double elapsedSeconds() const;

    Mode mode_ = Mode::Real;
    DateTime base_;
    TimeSpan shift_;
    std::function<double()> elapsedSource_;
    double elapsedAtStart_ = 0.0;
    std::chrono::steady_clock::time_point realStart_;
};

}  // namespace bf
