/*
 * Checks the engine's time-driven work: calls scheduled by name, coroutine sequences, fixed steps,
 * and operations found through reflection. Sequencer, Caller and WithOperations do the work and
 * write down what ran, often with the frame number; the tests schedule something, run frames and
 * compare those traces. Scheduled calls run by due time and then by scheduling order, and
 * sequences resume when their wait is over. Frames last 1/60 s unless a test gives another length,
 * and delays are chosen around that, often with a spare frame for rounding.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "tests/engine/EngineTestSupport.h"

namespace bf::test {

/// A behaviour whose sequences write their progress to a shared trace.
class Sequencer : public Behaviour {
    BF_COMPONENT(Sequencer)
public:
    std::vector<std::string> trace;
    // Awaited by AwaitsInner, so a test must assign it before starting that sequence.
    CoroutineHandle inner;
    bool flag = false;
    int calls = 0;
    int repeats = 0;

    // The strings given here are the names that invoke, isInvoking and cancelInvoke work with; a
    // method without an entry could not be scheduled by name.
    static void reflect(TypeBuilder<Sequencer>& t) {
        t.op<&Sequencer::Call>("Call").op<&Sequencer::Repeat>("Repeat");
    }
    void Call() {
        ++calls;
        trace.push_back("call@" + std::to_string(Engine::get().frameCount()));
    }
    void Repeat() {
        ++repeats;
        // Cancelling from inside the running call is the point: the scheduler must not put the
        // call back for a fourth run.
        if (repeats == 3) cancelInvoke("Repeat");  // a repeating call cancels itself
    }

    // Goes through the kinds of wait one after another and leaves a mark after each, so the trace
    // shows which wait is still holding. The frame number is read on resuming, not when the wait
    // begins.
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
        // Awaiting a Routine directly nests it: Child runs at once to its first wait, and Parent
        // goes on only when Child has ended.
        co_await Child();
        trace.push_back("parent-after-child");
    }
    // Takes the name by value because a coroutine keeps its own copy of its parameters; a
    // reference to the caller's temporary string would dangle after the first wait. The wait
    // inside the endless loop is what hands control back to the engine.
    Routine Forever(std::string name) {
        for (;;) {
            trace.push_back(name);
            co_await WaitForNextFrame{};
        }
    }
    // Filled from the result of startCoroutine, that is, after the first stretch up to the wait
    // has run. The condition may use it only because it is evaluated later.
    CoroutineHandle own;
    Routine StopsItselfFromItsCondition() {
        trace.push_back("waiting");
        // The condition stops the sequence it belongs to and still answers true. Being stopped has
        // to win, so "never" must not be reached.
        co_await WaitUntil([this] {
            stopCoroutine(own);
            return true;
        });
        trace.push_back("never");
    }
    Routine StartsOthersFromItsCondition() {
        co_await WaitUntil([this] {
            // Fifty starts in the middle of evaluating a condition, so the engine must cope with
            // its set of sequences growing while it works through them.
            for (int i = 0; i < 50; ++i) startCoroutine(Forever("x"));
            return true;
        });
        trace.push_back("after");
    }
    Routine TwoFrames() {
        trace.push_back("two-begin");
        co_await WaitForNextFrame{};
        co_await WaitForNextFrame{};
        trace.push_back("two-end@" + std::to_string(Engine::get().frameCount()));
    }
    Routine AwaitsInner(std::string name) {
        trace.push_back(name + "-begin");
        // Waits for a sequence that was started separately, through its handle; a handle whose
        // sequence has ended does not hold it up.
        co_await WaitForCoroutine(inner);
        trace.push_back(name + "-after@" + std::to_string(Engine::get().frameCount()));
    }
    Routine StopsOwnObject() {
        trace.push_back("before");
        // A running coroutine cannot be cut off between two waits, so the next line still runs; it
        // is the wait after that from which it never returns.
        gameObject()->setActive(false);  // stops this very sequence
        trace.push_back("runs-on-to-next-wait");
        co_await WaitForNextFrame{};
        trace.push_back("never");
    }
};
BF_REGISTER_COMPONENT(Sequencer)

/// A behaviour whose scheduled calls write "name.Op@frame" to one trace shared by every instance.
class Caller : public Behaviour {
    BF_COMPONENT(Caller)
public:
    static std::vector<std::string>& trace() {
        // One list for the whole program, so that the order across instances can be seen. It
        // outlives each test and has to be cleared before use.
        static std::vector<std::string> t;
        return t;
    }
    /// The frames in the trace count from this one.
    static int64_t& firstFrame() {
        static int64_t f = 0;
        return f;
    }
    // Not owned; it must point to a Caller that is still alive when Stop runs.
    Caller* peer = nullptr;
    /// Scheduled with no delay from the first update.
    std::string invokeInUpdate;

    static void reflect(TypeBuilder<Caller>& t) {
        t.op<&Caller::A>("A").op<&Caller::B>("B").op<&Caller::C>("C").op<&Caller::Spawn>("Spawn").op<&Caller::Stop>("Stop");
    }
    void A() { note("A"); }
    void B() { note("B"); }
    void C() { note("C"); }
    /// Schedules A on itself with no delay.
    void Spawn() {
        note("Spawn");
        // A zero delay from inside a call is already due, which tests that the frame under way
        // does not take it in.
        invoke("A", 0.0f);
    }
    /// Cancels the peer's pending calls of B.
    void Stop() {
        note("Stop");
        // Drops the one-shot and repeating calls of B alike, including those already due in the
        // current frame.
        if (peer) peer->cancelInvoke("B");
    }
    void update() override {
        if (invokeInUpdate.empty()) return;
        invoke(invokeInUpdate, 0.0f);
        // Emptied after scheduling, so that later updates do not schedule the call again.
        invokeInUpdate.clear();
    }

private:
    void note(const char* op) {
        // Subtracting firstFrame makes the first frame run after the reset read as 1, whatever the
        // engine has counted before.
        trace().push_back(gameObject()->name() + "." + op + "@" + std::to_string(Engine::get().frameCount() - firstFrame()));
    }
};
BF_REGISTER_COMPONENT(Caller)

/// A base whose operations a derived class registers: a plain one and one the derived class overrides.
class OperationBase : public Behaviour {
public:
    std::vector<std::string> log;
    void Plain() { log.push_back("base.Plain"); }
    // Virtual, so the trace tells whether an operation registered by member pointer still reaches
    // the override.
    virtual void Hit() { log.push_back("base.Hit"); }
};

/// Registers members of its base (a plain one and a virtual one it overrides) and its own, with
/// and without an argument.
class WithOperations : public OperationBase {
    BF_COMPONENT(WithOperations)
public:
    static void reflect(TypeBuilder<WithOperations>& t) {
        // Plain is inherited, so &WithOperations::Plain has the type of a pointer to a member of
        // OperationBase; op has to accept that and still call it on a WithOperations object.
        t.op<&WithOperations::Plain>("Plain")
            .op<&WithOperations::Hit>("Hit")
            .op<&WithOperations::Add>("Add")
            .op<&WithOperations::Say>("Say");
    }
    void Hit() override { log.push_back("derived.Hit"); }
    void Add(int n) { log.push_back("Add(" + std::to_string(n) + ")"); }
    void Say(const std::string& s) { log.push_back("Say(" + s + ")"); }
};
BF_REGISTER_COMPONENT(WithOperations)

class Timing : public EngineFixture {
protected:
    void SetUp() override {
        // Comes first because the base creates the engine that the next lines use.
        EngineFixture::SetUp();
        engine->loadEmptyScene();
        seq = engine->createObject("Seq")->addComponent<Sequencer>();
    }
    bool has(const std::string& entry) const {
        return std::find(seq->trace.begin(), seq->trace.end(), entry) != seq->trace.end();
    }
    // Points to a component that belongs to its object, so it must not be used once that object
    // has been destroyed.
    Sequencer* seq = nullptr;
};

TEST_F(Timing, ZeroDelayRunsNextFrameAndCallsStack) {
    // The same name scheduled twice makes two pending calls, not one that replaces the other, and
    // zero delay still means the next frame rather than at once.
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
    // 30 frames are 0.5 s, well past both delays, so a call that had survived would have run.
    frames(30);
    EXPECT_EQ(seq->calls, 0);
}

TEST_F(Timing, ScheduledCallsStandStillAtTimeScaleZeroAndKeepRunningWhileDisabled) {
    seq->invoke("Call", 0.5f);
    seq->setEnabled(false);
    engine->setTimeScale(0.0f);
    // 120 frames would be 2 s of game time, but at time scale 0 the delay of 0.5 s does not
    // shrink. The 31 frames afterwards give 0.517 s and let it run, although the component is
    // still disabled.
    frames(120);
    EXPECT_EQ(seq->calls, 0);
    engine->setTimeScale(1.0f);
    frames(31);
    EXPECT_EQ(seq->calls, 1);
}

TEST_F(Timing, ScheduledCallsEndWithTheirComponent) {
    seq->invoke("Call", 0.1f);
    // The object goes at the end of the first frame, long before the call is due at 0.1 s. The
    // pending count shows that the call was removed, not merely skipped.
    engine->destroy(seq->gameObject());
    frames(30);  // nothing left to call; must not crash
    EXPECT_EQ(engine->scheduler().pending(), 0u);
}

TEST_F(Timing, RepeatingCallRunsAfterItsFirstDelayThenEveryPeriodAndMayCancelItself) {
    seq->invokeRepeating("Repeat", 0.0f, 0.1f);
    frames(1);
    EXPECT_EQ(seq->repeats, 1);
    // One second has room for about ten periods of 0.1 s, so stopping at 3 comes from the cancel
    // inside Repeat.
    frames(60);
    EXPECT_EQ(seq->repeats, 3);
    EXPECT_FALSE(seq->isInvoking("Repeat"));
}

TEST_F(Timing, CallsDueInTheSameFrameRunInDueThenSchedulingOrder) {
    seq->invoke("Call", 0.010f);
    auto* other = engine->createObject("Other")->addComponent<Sequencer>();
    // Both delays, 0.005 and 0.010 s, end inside the one frame of about 0.0167 s.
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
    // With time running, the wait of 0.5 s begun in frame 1 would end near frame 31, inside these
    // 60 frames. At time scale 0 it must not.
    frames(60);
    EXPECT_FALSE(has("game@31")) << "game-time waits stand still at time scale 0";
    engine->setTimeScale(1.0f);
    // Gives 0.517 s of game time, enough for the wait of 0.5 s. The check looks for the prefix
    // only, as rounding may move the resuming frame by one.
    frames(31);
    EXPECT_TRUE(std::any_of(seq->trace.begin(), seq->trace.end(), [](const std::string& s) { return s.rfind("game@", 0) == 0; }));
    engine->setTimeScale(0.0f);
    // 16 frames are 0.267 s of real time, just over the 0.25 s wait.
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
    // Stops after 0.167 s, while Child is still inside its wait of 1 s; the 2 s that follow would
    // have let both finish.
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
    // 60 frames make up the 1 s wait and one more covers rounding. Parent has to go on in the
    // frame in which Child ends.
    frames(61);
    EXPECT_EQ(seq->trace,
              (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-after-child"}));
}

TEST_F(Timing, WaitingForAnotherSequenceGoesOnWhenItEndsOrAtOnceWhenItHasEnded) {
    // The awaited sequence is started first, so that its handle is in place when AwaitsInner reads
    // it.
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
    // Two sequences add one entry each per frame, so two frames add 4 even though the component is
    // disabled.
    EXPECT_EQ(seq->trace.size(), before + 4);
    seq->gameObject()->setActive(false);
    before = seq->trace.size();
    frames(3);
    EXPECT_EQ(seq->trace.size(), before);
    EXPECT_EQ(engine->coroutines().count(), 0u);
}

TEST_F(Timing, ASequenceThatDeactivatesItsOwnObjectRunsOnToItsNextWaitAndIsGone) {
    // The object is deactivated during this very call, because a sequence runs at once up to its
    // first wait. The engine must therefore drop a sequence that is still being started.
    seq->startCoroutine(seq->StopsOwnObject());
    frames(3);
    EXPECT_EQ(seq->trace, (std::vector<std::string>{"before", "runs-on-to-next-wait"}));
    EXPECT_EQ(engine->coroutines().count(), 0u);
}

TEST_F(Timing, AConditionMayStopItsOwnSequenceOrStartOthers) {
    seq->own = seq->startCoroutine(seq->StopsItselfFromItsCondition());
    frames(2);
    EXPECT_EQ(seq->trace, (std::vector<std::string>{"waiting"}));
    EXPECT_EQ(engine->coroutines().count(), 0u);

    seq->trace.clear();
    seq->startCoroutine(seq->StartsOthersFromItsCondition());
    frames(1);
    // The started sequences write their entries while the condition is evaluated, before the
    // waiter resumes, which is why "after" comes last.
    std::vector<std::string> expected(50, "x");  // each runs to its first wait as it starts
    expected.push_back("after");
    EXPECT_EQ(seq->trace, expected);
    frames(1);
    // 51 entries from the first frame plus one from each of the 50 loops make 101. The waiter has
    // ended, so 50 sequences remain.
    EXPECT_EQ(seq->trace.size(), 101u) << "the started ones go on from the next frame";
    EXPECT_EQ(engine->coroutines().count(), 50u);
}

TEST_F(Timing, FixedStepsFollowGameTimeAtMostEightPerFrame) {
    // A 1 s frame is capped at eight steps; at time scale 0 none run.
    auto* r = engine->createObject("R")->addComponent<Recorder>();
    r->label = "R";
    frames(1, 0.02f);
    // The first frame only takes the new object past its start; counting begins after it.
    journal().clear();
    frames(1, 0.02f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "R:fixedUpdate"), 1) << "one step per 0.02 s";
    journal().clear();
    // One second would need 50 steps of 0.02 s, but only 8 run.
    frames(1, 1.0f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "R:fixedUpdate"), 8);
    engine->setTimeScale(0);
    journal().clear();
    // The zero count also shows that steps beyond the cap are not made up in these frames.
    frames(5, 0.02f);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "R:fixedUpdate"), 0);
}

// Frames of 0.1 s: frame k ends at game time 0.1 k. Due times keep clear of the frame ends.
TEST_F(Timing, CallsRunInDueOrderThenSchedulingOrderFrameByFrame) {
    struct Case {
        const char* name;
        // Schedules the calls of one case before its first frame; delays count from that moment.
        std::function<void(Caller& x, Caller& y, Caller& z, Engine& e)> setup;
        int frames;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"due order within a frame, then scheduling order",
         [](Caller& x, Caller& y, Caller&, Engine&) {
             // Sorted by due time this gives 0.02, 0.05, 0.05, 0.08. The two at 0.05 keep the
             // order in which they were scheduled, x before y.
             x.invoke("A", 0.08f);
             y.invoke("A", 0.02f);
             x.invoke("B", 0.05f);
             y.invoke("B", 0.05f);
         },
         1, {"y.A@1", "x.B@1", "y.B@1", "x.A@1"}},
        {"repeating calls take their place among later calls as they come due",
         [](Caller& x, Caller& y, Caller& z, Engine&) {
             x.invokeRepeating("A", 0.05f, 0.2f);  // 0.05, 0.25, 0.45
             y.invokeRepeating("B", 0.01f, 0.1f);  // 0.01, 0.11, 0.21, 0.31, 0.41
             // Due at 0.35, it falls into frame 4 behind y.B at 0.31. In frame 5 the order is
             // 0.41, 0.43, 0.45: y.B, z.A, x.A, although x.A was scheduled first.
             z.invoke("C", 0.35f);
             z.invoke("A", 0.43f);
         },
         5,
         {"y.B@1", "x.A@1", "y.B@2", "y.B@3", "x.A@3", "y.B@4", "z.C@4", "y.B@5", "z.A@5", "x.A@5"}},
        {"a call scheduled by a call waits for the next frame",
         [](Caller& x, Caller& y, Caller&, Engine&) {
             x.invoke("Spawn", 0.02f);
             y.invoke("B", 0.05f);
         },
         2, {"x.Spawn@1", "y.B@1", "x.A@2"}},
        {"a call scheduled in an update waits for the next frame",
         [](Caller& x, Caller& y, Caller&, Engine&) {
             x.invokeInUpdate = "A";
             y.invoke("B", 0.15f);
         },
         2, {"x.A@2", "y.B@2"}},  // due at the end of frame 1, so ahead of y.B
        {"a call cancelled by an earlier call of the same frame does not run",
         [](Caller& x, Caller& y, Caller&, Engine&) {
             x.peer = &y;
             // Runs at 0.02 and removes both calls of B, due at 0.05 and 0.08 in the same frame.
             // C, due at 0.03 and 0.13, is untouched.
             x.invoke("Stop", 0.02f);
             y.invoke("B", 0.05f);
             y.invokeRepeating("B", 0.08f, 0.1f);
             y.invokeRepeating("C", 0.03f, 0.1f);
         },
         2, {"x.Stop@1", "y.C@1", "y.C@2"}},
        {"a repeating call that falls behind runs once a frame, a period after the frame",
         [](Caller& x, Caller& y, Caller&, Engine&) {
             x.invokeRepeating("A", 0.0f, 0.03f);  // 0, then 0.13, 0.33
             // Due at 0.12, just ahead of x.A in frame 2: after frame 1 ends at 0.1, the next run
             // of x.A is one period later, at 0.13.
             y.invoke("B", 0.12f);
         },
         3, {"x.A@1", "y.B@2", "x.A@2", "x.A@3"}},
        {"calls of a destroyed component end with the frame that destroys it",
         [](Caller& x, Caller& y, Caller&, Engine& e) {
             y.invoke("A", 0.05f);
             y.invokeRepeating("B", 0.01f, 0.1f);
             x.invoke("B", 0.08f);
             // Asked for before frame 1 but carried out at its end, so the calls of y at 0.01 and
             // 0.05 still run, while the repeat due at 0.11 does not.
             e.destroy(y.gameObject());
         },
         3, {"y.B@1", "y.A@1", "x.B@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with a new scene, so that callers and pending calls of the previous
        // case cannot add to the trace.
        engine->loadEmptyScene();
        auto* x = engine->createObject("x")->addComponent<Caller>();
        auto* y = engine->createObject("y")->addComponent<Caller>();
        auto* z = engine->createObject("z")->addComponent<Caller>();
        Caller::trace().clear();
        // Read just before the calls are scheduled, so frame 1 of the trace is the first frame of
        // this case.
        Caller::firstFrame() = engine->frameCount();
        c.setup(*x, *y, *z, *engine);
        frames(c.frames, 0.1f);
        EXPECT_EQ(Caller::trace(), c.expected);
    }
}

// Many repeating calls of different periods interleave; each call's due times follow from its
// delay and period alone, and a frame runs the due ones in due order, equal ones in scheduling order.
// Frames of 1/8 s and times in 1/1024 s are exact, so a due time on a frame's end belongs to it.
TEST_F(Timing, ManyRepeatingCallsInterleaveInDueOrder) {
    constexpr int kCallers = 40;
    constexpr int kFrames = 40;
    constexpr double kDt = 0.125;
    struct Due {
        double time;
        int caller;
    };
    std::vector<Due> dues;
    for (int i = 0; i < kCallers; ++i) {
        const float delay = static_cast<float>((i * 37) % 300) / 1024.0f;
        // The shortest period is 130/1024 s, about 0.127, against frames of 0.125 s. No call comes
        // due twice in one frame, so the rule for calls that fall behind stays out of this test.
        const float period = static_cast<float>(130 + (i * 53) % 400) / 1024.0f;  // longer than a frame
        engine->createObject("c" + std::to_string(i))->addComponent<Caller>()->invokeRepeating("A", delay, period);
        // Works out the due times independently of the scheduler. Sums of multiples of 1/1024 are
        // exact in a double, so adding the period again and again does not drift.
        for (double t = delay; t <= kFrames * kDt; t += static_cast<double>(period)) dues.push_back({t, i});
    }
    std::vector<std::string> expected;
    for (int f = 1; f <= kFrames; ++f) {
        std::vector<Due> now;
        // A frame takes the due times after the previous frame's end up to and including its own
        // end. The first frame also takes time 0, which caller 0 needs because its delay is 0.
        for (const Due& d : dues)
            if ((f == 1 || d.time > (f - 1) * kDt) && d.time <= f * kDt) now.push_back(d);
        // The list is in caller order, which is the order of scheduling, and a stable sort keeps
        // that order for equal times; a plain sort might swap them.
        std::stable_sort(now.begin(), now.end(), [](const Due& a, const Due& b) { return a.time < b.time; });
        for (const Due& d : now) expected.push_back("c" + std::to_string(d.caller) + ".A@" + std::to_string(f));
    }
    Caller::trace().clear();
    Caller::firstFrame() = engine->frameCount();
    frames(kFrames, static_cast<float>(kDt));
    EXPECT_EQ(Caller::trace(), expected);
}

TEST_F(Timing, OperationsCallTheirMemberCalledDirectlyOrScheduledByName) {
    auto* c = engine->createObject("WithOperations")->addComponent<WithOperations>();
    struct Case {
        const char* op;
        // A text argument carries its own quotes inside the literal, because it is parsed as JSON
        // before the call.
        const char* argument;  // JSON, or nullptr for a call without one
        const char* expected;
    };
    const Case cases[] = {
        {"Plain", nullptr, "base.Plain"},
        {"Hit", nullptr, "derived.Hit"},        // a virtual member calls the override
        {"Add", nullptr, "Add(0)"},             // no argument: the parameter type's default
        {"Add", "7", "Add(7)"},
        {"Add", "\"seven\"", "Add(0)"},        // an argument that does not convert leaves the default
        {"Say", "\"hello\"", "Say(hello)"},
        {"Say", nullptr, "Say()"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.op + (k.argument ? std::string(" ") + k.argument : std::string()));
        const OperationInfo* op = c->typeInfo()->operation(k.op);
        ASSERT_NE(op, nullptr);
        // The names are compared as std::string, since == on two char pointers would compare
        // addresses.
        EXPECT_EQ(op->takesArgument(), k.op == std::string("Add") || k.op == std::string("Say"));
        // The log is cleared before each call, so the comparison sees exactly one entry.
        c->log.clear();
        if (k.argument) op->callWithArgument(c, nlohmann::json::parse(k.argument));
        else op->call(c);
        EXPECT_EQ(c->log, std::vector<std::string>{k.expected});
        // Scheduling passes only a name and a delay, so cases with an argument end here. Add and
        // Say without one are still scheduled and get their defaults.
        if (k.argument) continue;
        // Scheduled by name, the call runs the same member in the next frame.
        c->log.clear();
        c->invoke(k.op, 0.0f);
        frames(1);
        EXPECT_EQ(c->log, std::vector<std::string>{k.expected});
    }
}

}  // namespace bf::test
