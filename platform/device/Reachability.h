#pragma once
#include <chrono>
#include <functional>
#include <optional>

namespace bf {

/// Whether the internet can be reached, and how (the game only tells reachable from not).
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

/// The device's network reachability: a real check of the network interfaces, cached for about a
/// second of real time, or a value forced by the harness (--offline / --online) and tests.
class Reachability {
public:
    /// How long a real check is reused.
    static constexpr std::chrono::milliseconds CacheTime{1000};

    /// The forced value when set, else the (cached) real check.
    NetworkReachability current();
    /// Forces the value (nothing: back to the real check).
    void setOverride(std::optional<NetworkReachability> value);
    /// The forced value, if any.
    std::optional<NetworkReachability> override() const { return override_; }
    /// Replaces the real check (tests); an empty function restores it. Drops the cached result.
    void setProbe(std::function<NetworkReachability()> probe);

    /// The real check: ReachableViaLocalAreaNetwork when some interface other than loopback is up
    /// and running and has an IPv4 or IPv6 address that is not link-local, else NotReachable.
    static NetworkReachability probeInterfaces();
    /// "NotReachable", "ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork".
    static const char* name(NetworkReachability value);

private:
    std::optional<NetworkReachability> override_;
    std::function<NetworkReachability()> probe_;
    std::optional<NetworkReachability> cached_;
    std::chrono::steady_clock::time_point checkedAt_;
};

}  // namespace bf
