/*
 * Checks that analytics events reach a file as JSON lines, stay in memory for the state dump, and
 * survive a folder that cannot be written. The fixture gives each test its own temporary folder,
 * events are logged through AnalyticsSdk, and the file is then read back and compared with what
 * was logged. The file outlives the object that wrote it, while the dump covers one object's
 * events.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "tests/sdk/SdkTestSupport.h"

namespace bf::test {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        // The process id and the test name keep parallel runs and other tests out of this folder.
        // It is removed but not created here, so a test starts without the folder or its "data"
        // child.
        dir = fs::temp_directory_path() / ("bf-analytics-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        SdkFixture::TearDown();
        fs::remove_all(dir);
    }
    // Reads the whole file again on each call. Parsing runs without exceptions, so a broken line
    // fails the test and is still added, which keeps the indexes in step with the file. A missing
    // file gives an empty list.
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "data" / AnalyticsSdk::kFileName);
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << line;
            out.push_back(j);
        }
        return out;
    }
    fs::path dir;
};

TEST_F(AnalyticsTest, EventsAreAppendedAsOneJsonObjectPerLine) {
    // Three frames of 0.1 s put the clock at frame 3 and 0.3 s, the stamps expected on level_start
    // below.
    frames(3);
    {
        AnalyticsSdk earlier;  // a previous run left a line behind
        earlier.setDataDir((dir / "data").string());
        earlier.logEvent("app_open");
    }
    AnalyticsSdk& a = sdk->analytics();
    sdk->setDataDir((dir / "data").string());  // the folder exists now; a missing one is created (above)
    a.logEvent("level_start", "level", int64_t{3});
    a.logEvent("level_fail", {{"mode", "parkour"}, {"time", 12.5}, {"deaths", 3}});
    a.logAdImpression("AppLovin", "TestNet", "inter-unit", "Interstitial", 0.0025, "USD");

    const auto l = lines();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0]["name"], "app_open");
    EXPECT_EQ(l[1]["name"], "level_start");
    EXPECT_EQ(l[1]["params"]["level"], 3);
    EXPECT_EQ(l[1]["frame"], 3);
    EXPECT_NEAR(l[1]["time"].get<double>(), 0.3, 1e-6);
    EXPECT_EQ(l[2]["params"], (nlohmann::json{{"mode", "parkour"}, {"time", 12.5}, {"deaths", 3}}));

    // The ad impression keeps its six parameters in their order.
    std::ifstream in(dir / "data" / AnalyticsSdk::kFileName);
    // nlohmann::json sorts object keys, so the parsed lines cannot show the written order. The raw
    // text is read instead, and four reads leave the fourth line, the impression, in the variable.
    std::string line;
    for (int i = 0; i < 4; ++i) std::getline(in, line);
    EXPECT_NE(line.find(R"("params":{"ad_platform":"AppLovin","ad_source":"TestNet","ad_unit_name":"inter-unit",)"
                        R"("ad_format":"Interstitial","value":0.0025,"currency":"USD"})"),
              std::string::npos)
        << line;

    // The state dump holds this run's events.
    const auto dump = engine->dumpState()["sdk"]["analytics"];
    // The file has four lines but the dump three events, because app_open was logged by the other
    // object. The impression is therefore l[3] in the file and dump[2] here.
    ASSERT_EQ(dump.size(), 3u);
    EXPECT_EQ(dump[2]["name"], AnalyticsSdk::kEventAdImpression);
    EXPECT_EQ(dump[2]["params"]["value"], 0.0025);
}

TEST_F(AnalyticsTest, AnUnwritableFileWarnsOnceAndKeepsEventsInMemory) {
    fs::create_directories(dir);
    // A plain file now holds the name "data", so no folder of that name can be made and both
    // writes below fail. The temporary stream closes at the end of the statement.
    std::ofstream(dir / "data") << "a file where the folder should be";
    AnalyticsSdk& a = sdk->analytics();
    a.setDataDir((dir / "data").string());
    a.logEvent("one");
    a.logEvent("two");
    EXPECT_TRUE(a.writeFailed());
    EXPECT_EQ(a.events().size(), 2u);
    int warnings = 0;
    for (const auto& e : Log::entries())
        if (e.level == LogLevel::Warning && e.text.find("Analytics") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace bf::test
