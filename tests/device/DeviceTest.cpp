/*
 * Checks which addresses may be opened, how they are handed to an outside program, how the network
 * state is cached and overridden, and how the clock can be frozen, replaced or shifted. An address
 * first passes the policy check, is then recorded as opened, and reaches a program only when
 * launching is enabled. The launch tests use a shell script in a temporary folder as that program
 * and learn what it received through a file it writes. Log entries are shared by the whole
 * process, so the tests that read them clear them first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/Device.h"
#include "platform/engine/Log.h"

namespace bf {
namespace {

// Letter case does not matter in the scheme, and a user name, a port, a bracketed IPv6 host and
// percent escapes are allowed. A scheme outside the web and the two stores is refused even when
// the rest is well formed.
TEST(UrlPolicy, AcceptsOnlyWebAndStorePageAddresses) {
    const char* accepted[] = {
        "https://example.com",
        "http://example.com/privacy?lang=en#top",
        "HTTP://example.com",
        "HtTpS://Example.COM/Path",
        "https://play.google.com/store/apps/details?id=com.example.game",
        "https://apps.apple.com/app/id1",
        "market://details?id=x",
        "MARKET://details?id=com.example.game",
        "itms-apps://itunes.apple.com/app/id1",
        "http://user@example.com:8080/",
        "http://[::1]:8080/",
        "https://xn--bcher-kva.example/b%C3%BCcher",
    };
    for (const char* url : accepted) EXPECT_TRUE(UrlOpener::isAllowed(url)) << url;

    // These are std::string because one entry holds a zero byte: 20 characters of address, the
    // zero and an x give the explicit length 22. As a C string it would end at the zero and read
    // as an acceptable address. The entry built from MaxLength is 20 characters over the limit.
    const std::string refused[] = {
        "",
        "javascript:alert(1)",
        "JAVASCRIPT://alert(1)",
        "file:///etc/passwd",
        "FILE://localhost/etc/passwd",
        "data:text/html,<b>x</b>",
        "ftp://example.com/",
        "mailto:someone@example.com",
        "intent://details#Intent;end",
        "about:blank",
        "/etc/passwd",
        "privacy.html",
        "//example.com/path",
        "example.com",
        "-example.com",
        "--help",
        "https:",
        "https:example.com",
        "https:/example.com",
        "https://",
        "https:///path",
        "https://user@/path",
        "https://:443/",
        "market://",
        "itms-apps://",
        "http://x y",
        " https://example.com",
        "https://example.com ",
        "https://example.com/\tpath",
        "https://example.com/\npath",
        std::string("https://example.com/\0x", 22),
        "https://example.com/\x7f",
        "https://example.com\\@evil.com",
        "https://example.com/" + std::string(UrlOpener::MaxLength, 'a'),
        ":",
        "://example.com",
    };
    for (const auto& url : refused) {
        // Declared anew for each address, so a reason left by an earlier refusal cannot pass for
        // this one.
        std::string why;
        EXPECT_FALSE(UrlOpener::isAllowed(url, &why)) << '"' << url << '"';
        EXPECT_FALSE(why.empty()) << '"' << url << '"';
    }
}

// The opener is disabled here, so an accepted address is only recorded and openUrl still returns
// true. Refused addresses stay out of openedUrls, which keeps the accepted ones in call order.
TEST(UrlOpener, RecordsAcceptedAddressesAndWarnsOnRefusedOnes) {
    Log::clearEntries();
    Device device;
    EXPECT_FALSE(device.openerEnabled());
    EXPECT_TRUE(device.openUrl("market://details?id=x"));
    EXPECT_FALSE(device.openUrl("javascript:alert(1)"));
    EXPECT_FALSE(device.openUrl("https://example.com/\nInjected line"));
    EXPECT_TRUE(device.openUrl("https://example.com/privacy"));
    const std::vector<std::string> expected = {"market://details?id=x", "https://example.com/privacy"};
    EXPECT_EQ(device.openedUrls(), expected);
    int warnings = 0;
    for (const auto& e : Log::entries()) {
        // Two refusals must give exactly two warnings. One refused address contains a line break,
        // which may not appear in the entry, or a single warning would read as two log lines.
        if (e.level != LogLevel::Warning) continue;
        ++warnings;
        EXPECT_EQ(e.text.find('\n'), std::string::npos) << "a log message spans lines";
    }
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(Log::contains("javascript:alert(1)"));
}

// A stand-in browser: records its arguments and keeps running for a while.
class FakeBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the
        // finished folder name is then read back from pattern.
        std::string pattern = (std::filesystem::temp_directory_path() / "bf-test-device-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        program = dir + "/fake-browser";
        // The script writes its argument count and first argument to a temporary name and then
        // renames it. The rename is atomic, so a reader that sees the .args file finds it
        // complete. The sleep comes last, so the arguments are available while the program still
        // runs.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.args.tmp\"\n"
                                  "mv \"$0.args.tmp\" \"$0.args\"\nsleep 3\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        Log::clearEntries();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The program runs in parallel, so its file is polled for up to 10 seconds. If it never
    // appears, the stream fails to open and the result is an empty string, which fails the
    // caller's comparison.
    std::string argsSeen() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(program + ".args") && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream in(program + ".args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir;
    std::string program;
};

// An opener that waited for the program would need at least 3 seconds and miss the 2 second limit.
// The expected text starts with the argument count, so 1| followed by the unchanged address shows
// that nothing split or expanded it.
TEST_F(FakeBrowser, GetsTheAddressAsItsOneArgumentAndIsNotWaitedFor) {
    UrlOpener opener;
    opener.setEnabled(true);
    opener.setProgram(program);
    // Characters a shell would act on reach the program untouched.
    const std::string url = "https://example.com/p?a=1&b=$(id);c=`id`|d'e\"f*";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(opener.open(url));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));  // the program runs for 3 s
    EXPECT_EQ(argsSeen(), "1|" + url);
    EXPECT_EQ(opener.openedUrls(), std::vector<std::string>{url});
}

TEST_F(FakeBrowser, AMissingProgramIsReportedAndNothingIsLaunchedWhileDisabled) {
    UrlOpener opener;
    opener.setProgram(program);
    EXPECT_TRUE(opener.open("https://example.com/"));  // disabled: recorded only
    EXPECT_EQ(opener.openedUrls().size(), 1u);
    // A launch made by mistake would happen in the background, so it gets a moment to leave its
    // file before the absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(program + ".args"));

    opener.setEnabled(true);
    opener.setProgram("bf-no-such-opener-program");
    EXPECT_FALSE(opener.open("https://example.com/3"));
    EXPECT_TRUE(Log::contains("bf-no-such-opener-program"));
    EXPECT_EQ(opener.openedUrls().size(), 2u);  // accepted, even though it could not be opened
    EXPECT_FALSE(opener.open("file:///etc/passwd"));  // refused before any launch
    EXPECT_EQ(opener.openedUrls().size(), 2u);
}

TEST(Reachability, OverrideWinsAndTheRealCheckIsCached) {
    Device device;
    int probes = 0;
    device.network().setProbe([&] {
        ++probes;
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    });
    EXPECT_EQ(device.reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(device.reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(probes, 1);  // the second read used the cached check

    device.setReachabilityOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(device.reachability(), NetworkReachability::NotReachable);
    device.setReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(device.reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(probes, 1);
    // Removing the override brings back the cached result without a new check: the count is still
    // 1 before the next probe is installed, which is why it ends at 2 and not 3.
    device.setReachabilityOverride(std::nullopt);
    EXPECT_EQ(device.reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);

    // Installing a probe also drops the cached result; otherwise the next read would still report
    // the local network.
    device.network().setProbe([&] {
        ++probes;
        return NetworkReachability::NotReachable;
    });
    EXPECT_EQ(device.reachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(probes, 2);
    EXPECT_STREQ(Reachability::name(NetworkReachability::ReachableViaLocalAreaNetwork), "ReachableViaLocalAreaNetwork");

    // The real check runs on any machine and gives one of the two values it can give.
    const auto real = Reachability::probeInterfaces();
    EXPECT_TRUE(real == NetworkReachability::NotReachable || real == NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(LocalClock, ManualModeMovesOnlyWhenAdvanced) {
    Device device;
    const DateTime start(2026, 12, 23, 10, 0, 0);
    device.setManualNow(start);
    EXPECT_EQ(device.clock().mode(), LocalClock::Mode::Manual);
    EXPECT_EQ(device.now(), start);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(device.now(), start);
    device.advance(TimeSpan::fromHours(24));
    EXPECT_EQ(device.now().toString(), "2026-12-24T10:00:00");
    device.advance(-TimeSpan::fromMinutes(30));
    EXPECT_EQ(device.now().toString(), "2026-12-24T09:30:00");
    device.setManualNow(start);
    EXPECT_EQ(device.now(), start);
}

TEST(LocalClock, OverrideRunsOnFromItsStart) {
    LocalClock clock;
    const DateTime start(2026, 12, 23, 10, 0, 0);
    double elapsed = 0.0;
    // Only the difference from the value at installation counts. The source reads 100 at first and
    // 190.5 later, so the clock has moved 90.5 seconds, from 10:00:00 to 10:01:30.5. The later
    // advance of one day is added on top.
    clock.setClockOverride(start, [&] { return elapsed + 100.0; });  // any origin
    EXPECT_EQ(clock.now(), start);
    elapsed = 90.5;
    EXPECT_EQ(clock.now().toString(), "2026-12-23T10:01:30.5");
    clock.advance(TimeSpan::fromDays(1));
    EXPECT_EQ(clock.now().toString(), "2026-12-24T10:01:30.5");

    // With the real elapsed time.
    clock.setClockOverride(start);
    // Setting the override again discards the day added before, since the clock must be within 5
    // seconds of start. The 15 ms bound is below the 20 ms sleep to allow for timer rounding.
    EXPECT_EQ(clock.mode(), LocalClock::Mode::Override);
    const DateTime a = clock.now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const DateTime b = clock.now();
    EXPECT_GE(a, start);
    EXPECT_GE((b - a).totalSeconds(), 0.015);
    EXPECT_LT((a - start).totalSeconds(), 5.0);
}

TEST(LocalClock, RealModeFollowsTheLocalWallClock) {
    LocalClock clock;
    EXPECT_EQ(clock.mode(), LocalClock::Mode::Real);
    const time_t t = std::time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    // The C structure counts years from 1900 and months from 0. A leap second can give 60 seconds,
    // which is lowered to 59 to stay a valid time.
    const DateTime expected(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                            local.tm_sec > 59 ? 59 : local.tm_sec);
    EXPECT_LT((clock.now() - expected).duration().totalSeconds(), 5.0);
    // Advancing also works on the real clock, as an offset that keeps running with it, and
    // clearOverride removes that offset.
    clock.advance(TimeSpan::fromHours(3));
    EXPECT_NEAR((clock.now() - expected).totalHours(), 3.0, 0.01);
    clock.clearOverride();
    EXPECT_LT((clock.now() - expected).duration().totalSeconds(), 5.0);
}

TEST(Device, QuitScreenAwakeAndLaunchAddress) {
    Device device;
    EXPECT_FALSE(device.quitRequested());
    device.requestQuit();
    EXPECT_TRUE(device.quitRequested());
    device.clearQuitRequest();
    EXPECT_FALSE(device.quitRequested());

    device.setScreenAwake(true);
    std::vector<bool> applied;
    device.setScreenAwakeHook([&](bool awake) { applied.push_back(awake); });
    device.setScreenAwake(false);
    EXPECT_FALSE(device.screenAwake());
    EXPECT_EQ(applied, (std::vector<bool>{true, false}));  // the current state at install, then the change

    EXPECT_EQ(device.launchAddress(), "");
    device.setLaunchAddress("brinkfall://open?scene=3");
    EXPECT_EQ(device.launchAddress(), "brinkfall://open?scene=3");
}

}  // namespace
}  // namespace bf
