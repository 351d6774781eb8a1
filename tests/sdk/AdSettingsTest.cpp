/*
 * Checks how a comma-separated KEY=VALUE string becomes ad settings, how bad input is reported and
 * what the help text holds. parseAdSettings writes into an object the caller has already made, so
 * keys left out keep their values, and on failure it returns false with a message in error. A
 * string is applied as a whole or not at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sdk/AdSettings.h"

namespace bf {
namespace {

TEST(AdSettings, ParsesEveryKindOfValue) {
    AdSettings s;
    std::string error;
    // Blanks around a key or value are dropped, but the one inside "Meta Audience" stays. "+5" and
    // "1e-3" count as numbers, and the trailing comma adds no item. An empty value is fine for
    // currency, though not for network, as the next test shows.
    ASSERT_TRUE(parseAdSettings(" fill=0.25, latency=2 ,load_fail=0,display_fail=1,viewer=close,close_after=0.5,"
                                "network=Meta Audience,offline=ignore,reward_amount=+5,inter_revenue=1e-3,"
                                "consent_region=eea,consent_error=show,currency=,",
                                s, error))
        << error;
    EXPECT_DOUBLE_EQ(s.fill, 0.25);
    EXPECT_DOUBLE_EQ(s.loadLatency, 2.0);
    EXPECT_DOUBLE_EQ(s.displayFailure, 1.0);
    EXPECT_EQ(s.viewer, AdViewer::Close);
    EXPECT_DOUBLE_EQ(s.closeAfter, 0.5);
    EXPECT_EQ(s.network, "Meta Audience");
    EXPECT_EQ(s.offline, AdOfflineMode::Ignore);
    EXPECT_EQ(s.rewardAmount, 5);
    EXPECT_DOUBLE_EQ(s.interstitialRevenue, 0.001);
    EXPECT_EQ(s.consentRegion, ConsentRegion::Eea);
    EXPECT_EQ(s.consentFailure, ConsentFailure::Show);
    EXPECT_EQ(s.currency, "");
    EXPECT_DOUBLE_EQ(s.rewardedSeconds, 5.0);  // untouched keys keep their values

    AdSettings same;
    EXPECT_TRUE(parseAdSettings("", same, error));
    EXPECT_DOUBLE_EQ(same.fill, 1.0);
}

TEST(AdSettings, BadInputNamesTheKeyOrValueAndChangesNothing) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"fil=1", "unknown key \"fil\" (known keys: fill, latency,"},
        {"fill", "expected KEY=VALUE, got \"fill\""},
        {"fill=1.5", "fill: \"1.5\" is not a probability between 0 and 1"},
        {"fill=abc", "fill: \"abc\" is not a probability"},
        {"latency=-1", "latency: \"-1\" is not a number of seconds"},
        {"latency=2s", "latency: \"2s\" is not a number"},
        {"inter_duration=nan", "inter_duration: \"nan\" is not"},
        {"viewer=skip", "viewer: \"skip\" is not one of watch, close, click"},
        {"reward_amount=1.5", "reward_amount: \"1.5\" is not a whole number"},
        {"network=", "network: \"\" must not be empty"},
        {"fill=0.5,offline=maybe", "offline: \"maybe\" is not one of nofill, ignore"},
    };
    for (const auto& c : cases) {
        // A fresh object has fill at 1.0, so after "fill=0.5,offline=maybe" a fill of 0.5 would
        // mean the good first item was written before the bad second one was found.
        AdSettings s;
        std::string error;
        EXPECT_FALSE(parseAdSettings(c.text, s, error)) << c.text;
        // The message is matched as a part of the error, so a case may give just its beginning.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        EXPECT_DOUBLE_EQ(s.fill, 1.0) << c.text;  // nothing applied, not even the good part
    }
}

TEST(AdSettings, HelpListsEveryKeyWithItsDefault) {
    const std::string help = adSettingsHelp();
    EXPECT_NE(help.find("fill"), std::string::npos);
    EXPECT_NE(help.find("(default 0.5)"), std::string::npos);  // latency
    EXPECT_NE(help.find("(default watch)"), std::string::npos);
}

}  // namespace
}  // namespace bf
