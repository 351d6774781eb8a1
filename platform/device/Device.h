#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/LocalClock.h"
#include "platform/device/Reachability.h"
#include "platform/device/UrlOpener.h"
#include "platform/math/DateTime.h"
#include "platform/math/TimeSpan.h"

namespace bf {

/// The device services the game reaches through the engine context: the local clock, quitting,
/// keeping the screen awake, the address the game was launched with, opening web addresses, and
/// network reachability. Each has a simulated form for tests and headless runs.
class Device {
public:
    // --- Local clock ---
    /// The local date and time now (real, or as overridden below).
    DateTime now() const { return clock_.now(); }
    /// now() becomes start plus the real time elapsed since this call (the harness's --now).
    void setClockOverride(DateTime start) { clock_.setClockOverride(start); }
    /// As above, counting elapsed seconds from the given source (e.g. the headless real-time counter).
    void setClockOverride(DateTime start, std::function<double()> elapsedSeconds) {
        clock_.setClockOverride(start, std::move(elapsedSeconds));
    }
    /// now() is exactly t until advanced (tests).
    void setManualNow(DateTime t) { clock_.setManualNow(t); }
    /// Moves now() forward by span (back when negative), in every clock mode.
    void advance(TimeSpan span) { clock_.advance(span); }
    /// Back to the machine's clock.
    void clearClockOverride() { clock_.clearOverride(); }
    /// The clock itself, for its mode.
    LocalClock& clock() { return clock_; }
    const LocalClock& clock() const { return clock_; }

    // --- Quit ---
    /// Asks the frame loop to end the application after this frame (its quit moments run).
    void requestQuit() { quitRequested_ = true; }
    /// Whether quitting was asked for; read by the frame loop.
    bool quitRequested() const { return quitRequested_; }
    /// Withdraws a quit request (tests, or a harness that keeps running).
    void clearQuitRequest() { quitRequested_ = false; }

    // --- Screen awake ---
    /// Keeps the screen from dimming and sleeping while true; passed on to the installed hook.
    void setScreenAwake(bool awake);
    /// The state last set (false at start).
    bool screenAwake() const { return screenAwake_; }
    /// Installs the window's way of applying the state; it is called at once with the current state
    /// and on every change. An empty function removes it.
    void setScreenAwakeHook(std::function<void(bool)> hook);

    // --- Launch address ---
    /// The address the game was launched with (a deep link), empty when none.
    const std::string& launchAddress() const { return launchAddress_; }
    /// Sets the launch address (from the command line).
    void setLaunchAddress(std::string address) { launchAddress_ = std::move(address); }

    // --- Opening addresses ---
    /// Opens a web or store-page address if the policy allows it (see UrlOpener); refused ones log a
    /// warning and give false. Accepted ones are recorded in openedUrls().
    bool openUrl(const std::string& url) { return urls_.open(url); }
    /// Every accepted address, in order (for tests and the state dump).
    const std::vector<std::string>& openedUrls() const { return urls_.openedUrls(); }
    /// Whether accepted addresses are really opened in the browser (window mode only; off by default).
    void setOpenerEnabled(bool enabled) { urls_.setEnabled(enabled); }
    bool openerEnabled() const { return urls_.enabled(); }
    /// The opener itself, for its program and policy.
    UrlOpener& urlOpener() { return urls_; }

    // --- Reachability ---
    /// The network reachability now: forced, or the real check (cached about a second).
    NetworkReachability reachability() { return network_.current(); }
    /// Forces the reachability (--offline: NotReachable, --online: ReachableViaLocalAreaNetwork);
    /// nothing returns to the real check.
    void setReachabilityOverride(std::optional<NetworkReachability> value) { network_.setOverride(value); }
    /// The reachability service itself.
    Reachability& network() { return network_; }

private:
    LocalClock clock_;
    UrlOpener urls_;
    Reachability network_;
    std::function<void(bool)> screenAwakeHook_;
    std::string launchAddress_;
    bool quitRequested_ = false;
    bool screenAwake_ = false;
};

}  // namespace bf
