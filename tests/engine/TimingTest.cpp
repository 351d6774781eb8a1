#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "tests/engine/EngineTestSupport.h"

namespace bf::test {

/// A behaviour whose sequences write their progress to a shared trace.
class Sequencer : public Behaviour {
    BF_COMPONENT(Sequencer)
public:
    std::vector<std::string> trace;
    CoroutineHandle inner;
    bool flag = false;
    int calls = 0;
    int repeats = 0;

    static void reflect(TypeBuilder<Sequencer>& t) {
        t.op("Call", &Sequencer::Call).op("Repeat", &Sequencer::Repeat);
    }
    void Call() {
        ++calls;
        trace.push_back("call@" + std::to_string(Engine::get().frameCount()));
    }
    void Repeat() {
        ++repeats;
        if (repeats == 3) cancelInvoke("Repeat");  // a repeating call cancels itself
    }

    Routine Waits() {
        trace.push_back("begin");
        co_await WaitForNextFrame{};
        trace.push_back("frame@" + std::to_string(Engine::get().frameCount()));
        co_await WaitForSeconds(0.5f);
        trace.push_back("game@" + std::to_string(Engine::get().frameCount()));
        co_await WaitForSecondsRealtime(0.25f);
        trace.push_back("real@" + std::to_string(Engine::get().frameCount()));
        co_await WaitUntil([this] { return flag; });
        trace.push_back("cond@" + std::to_string(Engine::get().frameCount()));
        co_await WaitForEndOfFrame{};
        trace.push_back("eof");
    }
    Routine Child() {
        trace.push_back("child-begin");
        co_await WaitForSeconds(1.0f);
        trace.push_back("child-end");
    }
    Routine Parent() {
        trace.push_back("parent-begin");
        co_await Child();
        trace.push_back("parent-after-child");
    }
    Routine Forever(std::string name) {
        for (;;) {
            trace.push_back(name);
            co_await WaitForNextFrame{};
        }
    }
    Routine TwoFrames() {
        trace.push_back("two-begin");
        co_await WaitForNextFrame{};
        co_await WaitForNextFrame{};
        trace.push_back("two-end@" + std::to_string(Engine::get().frameCount()));
    }
    Routine AwaitsInner(std::string name) {
        trace.push_back(name + "-begin");
        co_await WaitForCoroutine(inner);
        trace.push_back(name + "-after@" + std::to_string(Engine::get().frameCount()));
    }
    Routine StopsOwnObject() {
        trace.push_back("before");
        gameObject()->setActive(false);  // stops this very sequence
        trace.push_back("runs-on-to-next-wait");
        co_await WaitForNextFrame{};
        trace.push_back("never");
    }
};
BF_REGISTER_COMPONENT(Sequencer)

class Timing : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->loadEmptyScene();
        seq = engine->createObject("Seq")->addComponent<Sequencer>();
    }
    bool has(const std::string& entry) const {
        return std::find(seq->trace.begin(), seq->trace.end(), entry) != seq->trace.end();
    }
    Sequencer* seq = nullptr;
};

TEST_F(Timing, ZeroDelayRunsNextFrameAndCallsStack) {
    seq->invoke("Call", 0.0f);
    seq->invoke("Call", 0.0f);
    EXPECT_TRUE(seq->isInvoking("Call"));
    EXPECT_EQ(seq->calls, 0);
    frames(1);
    EXPECT_EQ(seq->calls, 2);
    EXPECT_FALSE(seq->isInvoking("Call"));
}

TEST_F(Timing, CancelDropsEveryPendingCallOfThatName) {
    seq->invoke("Call", 0.1f);
    seq->invoke("Call", 0.2f);
    seq->cancelInvoke("Call");
    frames(30);
    EXPECT_EQ(seq->calls, 0);
}

TEST_F(Timing, ScheduledCallsStandStillAtTimeScaleZeroAndKeepRunningWhileDisabled) {
    seq->invoke("Call", 0.5f);
    seq->setEnabled(false);
    engine->setTimeScale(0.0f);
    frames(120);
    EXPECT_EQ(seq->calls, 0);
    engine->setTimeScale(1.0f);
    frames(31);
    EXPECT_EQ(seq->calls, 1);
}

TEST_F(Timing, ScheduledCallsEndWithTheirComponent) {
    seq->invoke("Call", 0.1f);
    engine->destroy(seq->gameObject());
    frames(30);  // nothing left to call; must not crash
    EXPECT_EQ(engine->scheduler().pending(), 0u);
}

TEST_F(Timing, RepeatingCallRunsAfterItsFirstDelayThenEveryPeriodAndMayCancelItself) {
    seq->invokeRepeating("Repeat", 0.0f, 0.1f);
    frames(1);
    EXPECT_EQ(seq->repeats, 1);
    frames(60);
    EXPECT_EQ(seq->repeats, 3);
    EXPECT_FALSE(seq->isInvoking("Repeat"));
}

TEST_F(Timing, CallsDueInTheSameFrameRunInDueThenSchedulingOrder) {
    seq->invoke("Call", 0.010f);
    auto* other = engine->createObject("Other")->addComponent<Sequencer>();
    other->invoke("Call", 0.005f);
    frames(1);
    EXPECT_EQ(other->calls, 1);
    EXPECT_EQ(seq->calls, 1);
}

TEST_F(Timing, EveryKindOfWaitResumesWhenItShould) {
    seq->startCoroutine(seq->Waits());
    EXPECT_EQ(seq->trace, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
    frames(1);
    EXPECT_TRUE(has("frame@1"));
    engine->setTimeScale(0.0f);
    frames(60);
    EXPECT_FALSE(has("game@31")) << "game-time waits stand still at time scale 0";
    engine->setTimeScale(1.0f);
    frames(31);
    EXPECT_TRUE(std::any_of(seq->trace.begin(), seq->trace.end(), [](const std::string& s) { return s.rfind("game@", 0) == 0; }));
    engine->setTimeScale(0.0f);
    frames(16);
    EXPECT_TRUE(std::any_of(seq->trace.begin(), seq->trace.end(), [](const std::string& s) { return s.rfind("real@", 0) == 0; }))
        << "real-time waits go on at time scale 0";
    engine->setTimeScale(1.0f);
    frames(3);
    EXPECT_FALSE(has("eof"));
    seq->flag = true;
    frames(1);
    EXPECT_TRUE(has("eof")) << "the condition and the end of the same frame";
}

TEST_F(Timing, StoppingTheParentStopsTheNestedSequenceToo) {
    CoroutineHandle h = seq->startCoroutine(seq->Parent());
    EXPECT_EQ(seq->trace, (std::vector<std::string>{"parent-begin", "child-begin"}));
    frames(10);
    seq->stopCoroutine(h);
    frames(120);
    EXPECT_FALSE(has("child-end"));
    EXPECT_FALSE(has("parent-after-child"));
    seq->stopCoroutine(h);  // stopping a finished one is harmless
    EXPECT_EQ(engine->coroutines().count(), 0u);
}

TEST_F(Timing, ANestedSequenceFinishesBeforeItsParentGoesOn) {
    seq->startCoroutine(seq->Parent());
    frames(61);
    EXPECT_EQ(seq->trace,
              (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-after-child"}));
}

TEST_F(Timing, WaitingForAnotherSequenceGoesOnWhenItEndsOrAtOnceWhenItHasEnded) {
    seq->inner = seq->startCoroutine(seq->TwoFrames());
    seq->startCoroutine(seq->AwaitsInner("running"));
    frames(1);
    EXPECT_EQ(seq->trace, (std::vector<std::string>{"two-begin", "running-begin"})) << "a running sequence is waited for";
    frames(1);
    EXPECT_EQ(seq->trace, (std::vector<std::string>{"two-begin", "running-begin", "two-end@2", "running-after@2"}))
        << "the waiter goes on in the frame the awaited sequence ends";

    // The handle is stale now: waiting for it does not wait at all.
    seq->startCoroutine(seq->AwaitsInner("ended"));
    EXPECT_EQ(seq->trace.back(), "ended-after@2") << "runs on past the wait before StartCoroutine returns";
    EXPECT_EQ(engine->coroutines().count(), 0u);
}

TEST_F(Timing, SequencesStopOnDeactivationButNotOnDisabling) {
    seq->startCoroutine(seq->Forever("a"));
    seq->startCoroutine(seq->Forever("b"));  // side by side
    frames(2);
    seq->setEnabled(false);
    size_t before = seq->trace.size();
    frames(2);
    EXPECT_EQ(seq->trace.size(), before + 4);
    seq->gameObject()->setActive(false);
    before = seq->trace.size();
    frames(3);
    EXPECT_EQ(seq->trace.size(), before);
    EXPECT_EQ(engine->coroutines().count(), 0u);
}

TEST_F(Timing, ASequenceThatDeactivatesItsOwnObjectRunsOnToItsNextWaitAndIsGone) {
    seq->startCoroutine(seq->StopsOwnObject());
    frames(3);
    EXPECT_EQ(seq->trace, (std::vector<std::string>{"before", "runs-on-to-next-wait"}));
    EXPECT_EQ(engine->coroutines().count(), 0u);
}

TEST_F(Timing, FixedStepsFollowGameTimeAtMostEightPerFrame) {
    // A 1 s frame is capped at eight steps; at time scale 0 none run.
    auto* r = engine->createObject("R")->addComponent<Recorder>();
    r->label = "R";
    frames(1, 0.02f);
    journal().clear();
    frames(1, 0.02f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "R:fixedUpdate"), 1) << "one step per 0.02 s";
    journal().clear();
    frames(1, 1.0f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "R:fixedUpdate"), 8);
    engine->setTimeScale(0);
    journal().clear();
    frames(5, 0.02f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "R:fixedUpdate"), 0);
}

}  // namespace bf::test
