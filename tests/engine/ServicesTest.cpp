#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "tests/engine/EngineTestSupport.h"

namespace bf::test {

namespace {

std::vector<std::string>& teardown() {
    static std::vector<std::string> lines;
    return lines;
}

/// A service the engine does not tick (as storage and the device are).
struct Ledger {
    int entries = 0;
};

/// A ticked service that, when torn down, writes down which services it can still reach.
template <int Order>
class Probe : public EngineSystem {
public:
    int order() const override { return Order; }
    ~Probe() override;
};

using EarlyProbe = Probe<-10>;
using LateProbe = Probe<10>;

std::string reachable(const char* who) {
    Engine& e = *Engine::current();
    std::string line = who;
    line += e.system<EarlyProbe>() ? " early" : " -";
    line += e.system<LateProbe>() ? " late" : " -";
    line += e.system<Ledger>() ? " ledger" : " -";
    return line;
}

template <int Order>
Probe<Order>::~Probe() {
    teardown().push_back(reachable(Order < 0 ? "~early:" : "~late:"));
}

}  // namespace

/// Writes down, when its object goes with the engine, which services it reached through it.
class ServiceUser : public Behaviour {
    BF_COMPONENT(ServiceUser)
public:
    static void reflect(TypeBuilder<ServiceUser>&) {}
    void onDestroy() override {
        Engine& e = engine();
        teardown().push_back(std::string("onDestroy:") + (e.system<EarlyProbe>() ? " early" : " -") +
                             (e.system<LateProbe>() ? " late" : " -") + (e.system<Ledger>() ? " ledger" : " -"));
    }
};
BF_REGISTER_COMPONENT(ServiceUser)

class Services : public EngineFixture {};

TEST_F(Services, EachServiceIsFoundAsItsOwnClassUntilItIsTakenAway) {
    EXPECT_EQ(engine->system<EarlyProbe>(), nullptr) << "nothing is found before it is added";
    EXPECT_EQ(engine->system<Ledger>(), nullptr);
    auto* early = engine->addSystem(std::make_unique<EarlyProbe>());
    Ledger ledger;
    engine->setService(&ledger);
    EXPECT_EQ(engine->system<EarlyProbe>(), early);
    EXPECT_EQ(engine->system<Ledger>(), &ledger);
    EXPECT_EQ(engine->system<LateProbe>(), nullptr) << "a class of the same template is another service";
    engine->setService<Ledger>(nullptr);
    EXPECT_EQ(engine->system<Ledger>(), nullptr);
    EXPECT_EQ(engine->system<EarlyProbe>(), early) << "taking one away leaves the others";
    teardown().clear();
}

TEST_F(Services, AComponentReachesTheEngineOfItsObjectWhereverTheObjectCameFrom) {
    engine->loadEmptyScene();
    GameObject* made = engine->createObject("Made");
    GameObject* tmpl = engine->createTemplate("Kit");
    tmpl->addComponent<ServiceUser>();
    GameObject* copy = engine->instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    const struct {
        const char* name;
        GameObject* object;
    } cases[] = {{"created", made}, {"template", tmpl}, {"copy", copy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&c.object->engine(), engine.get());
        for (const auto& comp : c.object->components()) EXPECT_EQ(&comp->engine(), engine.get());
    }
    teardown().clear();
    engine.reset();
    teardown().clear();
}

TEST_F(Services, TeardownTakesEachServiceAwayAsItGoesAfterTheWorldHasUsedThemAll) {
    engine->loadEmptyScene();
    // Added late first: the frame order, not the order of adding, decides the teardown order.
    engine->addSystem(std::make_unique<LateProbe>());
    engine->addSystem(std::make_unique<EarlyProbe>());
    Ledger ledger;
    engine->setService(&ledger);
    engine->createObject("User")->addComponent<ServiceUser>();
    teardown().clear();
    engine.reset();
    EXPECT_EQ(teardown(), (std::vector<std::string>{
                              "onDestroy: early late ledger",  // the objects go while every service is there
                              "~early: - late ledger",         // a service reads as gone once its teardown begins
                              "~late: - - ledger",             // the ones torn down before it are gone too
                          }));
    teardown().clear();
}

}  // namespace bf::test
