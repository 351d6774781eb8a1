/*
 * Runs the consent and attribution SDKs through their start-up sequences and compares the order of
 * their callbacks with an expected trace. ConsentFlow makes the consent calls as a chain, where
 * each callback starts the next step, and the tests step frames until the chain has ended.
 * Settings pick the simulated region, errors and answers, except in interactive mode, where
 * pointer presses on the dialog answer. The attribution test drives its own AttributionSdk by
 * passing it the time directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/SdkOverlay.h"
#include "tests/sdk/SdkTestSupport.h"

namespace bf::test {
namespace {

/// Runs the game's consent flow (update, load the form when available, show it while consent
/// is required, load and show again after each dismissal) and writes each step to a trace.
class ConsentFlow {
public:
    // The callbacks capture this and the SDK is held by reference, so the flow has to stay in
    // scope while frames that may deliver a callback are run.
    explicit ConsentFlow(ConsentSdk& c) : consent_(c) {}
    void start(DebugGeography geo) {
        ConsentRequestParameters p;
        p.consentDebugSettings.debugGeography = geo;
        p.consentDebugSettings.testDeviceHashedIds = {"0123456789ABCDEF0123456789ABCDEF"};
        consent_.requestConsentInfoUpdate(
            p, [this] { consent_.isConsentFormAvailable() ? load() : note("no form"); },
            [this](const ConsentError& e) { note("update error " + std::to_string(e.errorCode)); });
    }
    std::vector<std::string> trace;

private:
    void note(const std::string& s) { trace.push_back(s); }
    // Loads a form and, while consent is still required, shows it. The error is checked first
    // because the form is optional and is dereferenced without another test. After an accepted
    // form the trace reads "show", "dismissed", and the next load then ends in "not required"
    // because the status has become Obtained.
    void load() {
        consent_.loadForm([this](std::optional<ConsentForm> form, std::optional<ConsentError> error) {
            if (error) return note("load error " + std::to_string(error->errorCode));
            if (consent_.consentStatus() != ConsentStatus::Required) return note("not required");
            note("show");
            form->show([this](std::optional<ConsentError> e) {
                if (e) return note("show error " + std::to_string(e->errorCode));
                note("dismissed");
                // Without this limit a viewer who always dismisses would loop for ever, since the
                // status stays Required. The third dismissal makes the count 3 and ends the flow,
                // giving three "show" and "dismissed" pairs.
                if (++dismissals < 3) load();
            });
        });
    }
    ConsentSdk& consent_;
    int dismissals = 0;
};

class ConsentTest : public SdkFixture {};

TEST_F(ConsentTest, TheSettingsDecideTheFlow) {
    struct Case {
        const char* settings;
        DebugGeography geo;
        std::vector<std::string> trace;
        ConsentStatus status;
    };
    // The debug geography counts when the region is "debug": Eea then asks for consent and
    // Disabled does not. A region of "other" or "eea" overrules it, as the third and fourth cases
    // show. A failed update leaves the status Unknown, while a failed load or show comes after the
    // update and leaves it Required.
    const Case cases[] = {
        {"consent_region=debug", DebugGeography::Eea, {"show", "dismissed", "not required"}, ConsentStatus::Obtained},
        {"consent_region=debug", DebugGeography::Disabled, {"not required"}, ConsentStatus::NotRequired},
        {"consent_region=other", DebugGeography::Eea, {"not required"}, ConsentStatus::NotRequired},
        {"consent_region=eea,consent_choice=dismiss",
         DebugGeography::Disabled,
         {"show", "dismissed", "show", "dismissed", "show", "dismissed"},
         ConsentStatus::Required},
        {"consent_region=eea,consent_error=update", DebugGeography::Eea, {"update error 1"}, ConsentStatus::Unknown},
        {"consent_region=eea,consent_error=load", DebugGeography::Eea, {"load error 1"}, ConsentStatus::Required},
        {"consent_region=eea,consent_error=show", DebugGeography::Eea, {"show", "show error 1"}, ConsentStatus::Required},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        sdk->consent().reset();
        // The prefix sets the two keys to plain values so that a case does not depend on the one
        // before it. The case's own text comes later in the string and wins, so accept followed by
        // consent_choice=dismiss ends as dismiss.
        setAds(std::string("consent_choice=accept,consent_error=none,") + c.settings);
        ConsentFlow flow(sdk->consent());
        flow.start(c.geo);
        // Starting the flow must not call back from inside the call; the first result waits for a
        // frame.
        EXPECT_TRUE(flow.trace.empty());
        frames(60);
        EXPECT_EQ(flow.trace, c.trace);
        EXPECT_EQ(sdk->consent().consentStatus(), c.status);
    }
}

TEST_F(ConsentTest, InTheWindowThePlayerAnswersTheDialog) {
    // With interactive mode on, the form stays up until it is pressed, which is why the trace
    // still ends at "show" after 20 frames.
    sdk->setInteractive(true);
    sdk->setScreenSize(800, 600);
    setAds("consent_region=eea");
    ConsentFlow flow(sdk->consent());
    flow.start(DebugGeography::Disabled);
    frames(20);
    ASSERT_EQ(flow.trace, std::vector<std::string>{"show"});
    ASSERT_TRUE(sdk->overlayActive());
    const OverlayRect close = SdkOverlay::consentClose(800, 600);
    // The offset of 5 puts the press just inside the button's top left corner. The call returns
    // true when the overlay has taken the pointer.
    EXPECT_TRUE(sdk->overlayPointer(close.x + 5, close.y + 5, true));  // closed without an answer: shown again
    frames(20);
    EXPECT_EQ(flow.trace, (std::vector<std::string>{"show", "dismissed", "show"}));
    const OverlayRect decline = SdkOverlay::consentDecline(800, 600);
    EXPECT_TRUE(sdk->overlayPointer(decline.x + 5, decline.y + 5, true));
    frames(20);
    EXPECT_EQ(flow.trace.back(), "not required");  // an answer, even a refusal, obtains the status
    EXPECT_EQ(sdk->consent().lastAnswer(), false);
    EXPECT_FALSE(sdk->overlayActive());
}

class AttributionTest : public SdkFixture {};

TEST_F(AttributionTest, InitialisationThenAttributionAndTheDeepLink) {
    struct Case {
        const char* key;
        int code;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"app-key", 0, {"init 0", "deeplink 0 game", "attribution 0 channel_name=organic"}},
        {"app-key", 3, {"init 0", "deeplink 0 game", "attribution 3"}},
        {"", 0, {"init 101"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.code));
        AttributionSdk a;
        AdSettings s;
        // The code for the attribution callback comes from the settings, so the case with 3 still
        // initialises with 0 and delivers its deep link before the attribution reports 3.
        s.attributionCode = c.code;
        a.setSettings(s);
        std::vector<std::string> trace;
        AttributionStartupOptions o;
        o.attAuthorizationWaitingInterval = 120;
        o.initSuccessCallback = [&](int code) { trace.push_back("init " + std::to_string(code)); };
        o.attributionCallback = [&](int code, const AttributionData& d) {
            std::string t = "attribution " + std::to_string(code);
            // The failed case arrives without a channel name, and at() would throw on the missing
            // key, hence the count first.
            if (d.count("channel_name")) t += " channel_name=" + d.at("channel_name");
            trace.push_back(t);
        };
        a.setDeepLinkCallback([&](int code, const nlohmann::json& d) {
            trace.push_back("deeplink " + std::to_string(code) + " " + d["host"].get<std::string>());
        });
        // The link is handed over before initialisation and is kept until that succeeds, so
        // "deeplink" follows "init 0". With the empty key initialisation reports 101, and neither
        // the link nor an attribution follows.
        a.handleSchemeUrl("brinkfall://game/level?id=3&mode=hard");
        a.preInitialize(c.key);
        a.initialize(c.key, o);
        // update takes the running time, not a step: 0.1, 0.2 and so on up to 3.0 s. The results
        // have to arrive within that span although the waiting interval above is 120.
        for (int i = 1; i <= 30; ++i) a.update(i * 0.1);
        EXPECT_EQ(trace, c.trace);
    }
    const auto d = AttributionSdk::parseDeepLink("brinkfall://game/level?id=3&mode=hard");
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)["path"], "/level");
    // Query values stay strings, so id is "3" and not the number 3.
    EXPECT_EQ((*d)["params"], (nlohmann::json{{"id", "3"}, {"mode", "hard"}}));
    EXPECT_FALSE(AttributionSdk::parseDeepLink("not a link"));
}

TEST_F(AttributionTest, AdImpressionsAreRecordedForTheDump) {
    AttributionAdImpression i;
    i.adPlatform = "TestNet";
    i.mediationPlatform = "MAX";
    i.adId = "inter-unit";
    i.adType = 4;
    i.ecpm = 2.5;
    i.currency = "USD";
    sdk->attribution().trackAdImpression(i);
    ASSERT_EQ(sdk->attribution().impressions().size(), 1u);
    const auto dump = engine->dumpState()["sdk"]["attribution"];
    ASSERT_EQ(dump.size(), 1u);
    // The arguments are dumped by position. The third and the last were not set above and appear
    // as null, and the true before the last is a default as well.
    EXPECT_EQ(dump[0]["args"],
              nlohmann::json::parse(R"(["TestNet","MAX",null,"inter-unit",4,2.5,"USD",true,null])"));
}

}  // namespace
}  // namespace bf::test
