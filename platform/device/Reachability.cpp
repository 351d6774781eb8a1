/*
 * Reports whether the device has a usable network by looking at its interfaces; the built-in probe
 * contacts no host. current() prefers the forced value, then a recent result, then a new probe.
 */
#include "platform/device/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <utility>

namespace bf {

namespace {
// Takes IPv4 or IPv6 addresses only, since whatever is not AF_INET gets read as a sockaddr_in6;
// probeInterfaces() filters the families first.
bool isLinkLocal(const sockaddr* addr) {
    if (addr->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(addr);
        const uint32_t a = ntohl(in->sin_addr.s_addr);
        return (a & 0xFFFF0000u) == 0xA9FE0000u;  // 169.254.0.0/16
    }
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(addr);
    const uint8_t* b = in6->sin6_addr.s6_addr;
    return b[0] == 0xFE && (b[1] & 0xC0) == 0x80;  // fe80::/10
}
}  // namespace

NetworkReachability Reachability::probeInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool found = false;
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
        // An interface can be listed without an address.
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = i->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        if (isLinkLocal(i->ifa_addr)) continue;
        found = true;
    }
    // The loop ends through found instead of returning, so the list is freed on either result.
    freeifaddrs(list);
    return found ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::current() {
    if (override_) return *override_;
    const auto now = std::chrono::steady_clock::now();
    // With a result from 5.0 s, a call at 5.9 s reuses it and one at 6.0 s probes again.
    if (!cached_ || now - checkedAt_ >= CacheTime) {
        cached_ = probe_ ? probe_() : probeInterfaces();
        checkedAt_ = now;
    }
    return *cached_;
}

void Reachability::setOverride(std::optional<NetworkReachability> value) { override_ = value; }

void Reachability::setProbe(std::function<NetworkReachability()> probe) {
    probe_ = std::move(probe);
    cached_.reset();
}

const char* Reachability::name(NetworkReachability value) {
    switch (value) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

}  // namespace bf
