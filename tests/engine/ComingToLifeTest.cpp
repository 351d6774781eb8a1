/*
 * Checks what a component can see while its object is being created, and how long a destroyed
 * object stays visible. LifeProbe stores its pose and search results during awake, and the tests
 * read them once the copy or scene load has returned, so a value that only became right afterwards
 * is caught. Recorder components write label and event pairs such as D:awake to a shared journal,
 * which shows which moments ran and how often. Destruction is delayed: an object stays findable
 * until the frame ends, so tests run frames to let it take effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "tests/engine/EngineTestSupport.h"

namespace bf::test {

/// Looks at the world from inside its creation moment: where it stands and what the searches find.
class LifeProbe : public Behaviour {
    BF_COMPONENT(LifeProbe)
public:
    std::string label = "p";
    /// Searches to run at creation: what each found, by label.
    bool search = false;

    // The scene text sets these two fields by the names given here, so renaming one means changing
    // the JSON below as well. The recorded results are not registered.
    static void reflect(TypeBuilder<LifeProbe>& t) { t.field("label", &LifeProbe::label).field("search", &LifeProbe::search); }
    void awake() override {
        // Copied during awake because the transform read later would show the final pose and hide
        // one that was set too late.
        awakePosition = transform()->position();
        awakeLocal = transform()->localPosition();
        if (!search) return;
        Engine& e = Engine::get();
        for (Transform* k : transform()->children()) childrenActive.push_back(k->gameObject()->activeInHierarchy());
        found["in children"] = static_cast<int>(gameObject()->getComponentsInChildren<LifeProbe>().size());
        // The last child is used because it is the one furthest from its own creation moment when
        // a parent wakes first. Results are 1 or 0 so that they fit the same map as the counts.
        found["first in children of the last child"] =
            transform()->childCount() > 0 && transform()->child(transform()->childCount() - 1)->gameObject()->getComponentInChildren<LifeProbe>() ? 1 : 0;
        found["in parent from a child"] =
            transform()->childCount() > 0 && transform()->child(0)->gameObject()->getComponentInParent<LifeProbe>() ? 1 : 0;
        found["of type"] = static_cast<int>(e.findObjectsOfType<LifeProbe>().size());
        found["by tag"] = static_cast<int>(e.findGameObjectsWithTag("Probe").size());
        found["by name (later root)"] = e.find("Later") ? 1 : 0;
        found["by path (grandchild)"] = e.find("Top/Mid/Low") ? 1 : 0;
    }
    void start() override { journal().push_back(label + ":start"); }
    void update() override {
        if (GameObject* t = spawnInUpdate) {
            // Cleared before the copy is made, so one request gives one copy and later updates do
            // nothing.
            spawnInUpdate = nullptr;
            Engine::get().instantiate(t);
        }
    }
    /// Copied once in the next every-frame moment.
    GameObject* spawnInUpdate = nullptr;

    Vector3 awakePosition, awakeLocal;
    std::vector<bool> childrenActive;
    std::map<std::string, int> found;
};
BF_REGISTER_COMPONENT(LifeProbe)

using ComingToLife = EngineFixture;

// The parent stands at x = 10. A copy that keeps its local pose (1, 2, 3) must therefore be seen
// at (11, 2, 3), while a copy given the world pose (5, 5, 5) must be seen there despite the
// parent. Placing or parenting the copy after awake would make the two readings differ.
TEST_F(ComingToLife, ACopyAtAWorldPoseUnderAParentSeesThatPoseInItsCreationMoment) {
    engine->loadEmptyScene();
    GameObject* tpl = engine->createTemplate("Bot");
    tpl->transform()->setLocalPosition({1, 2, 3});
    tpl->addComponent<LifeProbe>();
    GameObject* parent = engine->createObject("Spawner");
    parent->transform()->setPosition({10, 0, 0});
    // Each case holds a function rather than a finished copy, so the creation runs inside its own
    // trace message.
    struct Case {
        const char* what;
        std::function<GameObject*()> make;
        Vector3 world;
    } cases[] = {
        {"world pose under a parent", [&] { return engine->instantiate(tpl, {5, 5, 5}, Quaternion::identity(), parent->transform()); }, {5, 5, 5}},
        {"under a parent keeping the local pose", [&] { return engine->instantiate(tpl, parent->transform()); }, {11, 2, 3}},
        {"world pose without a parent", [&] { return engine->instantiate(tpl, {5, 5, 5}, Quaternion::identity()); }, {5, 5, 5}},
        {"the template's own pose", [&] { return engine->instantiate(tpl); }, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* copy = c.make();
        ASSERT_NE(copy, nullptr);
        auto* probe = copy->getComponent<LifeProbe>();
        EXPECT_EQ(probe->awakePosition, c.world) << "seen at creation";
        EXPECT_EQ(copy->transform()->position(), c.world) << "after the copy returns";
        EXPECT_EQ(probe->awakeLocal, copy->transform()->localPosition());
    }
}

TEST_F(ComingToLife, ObjectsReadAsActiveInTheCreationMomentsOfTheirParentsAndOfEarlierObjects) {
    LifeProbe::staticType();  // the scene below names it
    auto file = std::filesystem::temp_directory_path() / "bf_coming_to_life.json";
    // Top searches for objects that come after it in the file: children, a grandchild and a later
    // root. Off sits between two active children to show that it alone is skipped.
    std::ofstream(file) << R"({"objects": [
        {"name": "Top", "tag": "Probe", "components": [{"type": "LifeProbe", "label": "Top", "search": true}],
         "children": [
           {"name": "Mid", "tag": "Probe", "components": [{"type": "LifeProbe", "label": "Mid"}],
            "children": [{"name": "Low", "tag": "Probe", "components": [{"type": "LifeProbe", "label": "Low"}]}]},
           {"name": "Off", "active": false, "tag": "Probe", "components": [{"type": "LifeProbe", "label": "Off"}]},
           {"name": "Last", "tag": "Probe", "components": [{"type": "LifeProbe", "label": "Last"}]}
         ]},
        {"name": "Later", "tag": "Probe", "components": [{"type": "LifeProbe", "label": "Later"}]}
    ]})";
    struct Case {
        const char* what;
        std::function<LifeProbe*()> make;
        std::map<std::string, int> found;
    } cases[] = {
        {"scene load",
         [&]() -> LifeProbe* {
             if (!engine->loadSceneFileNow(file.string())) return nullptr;
             return engine->find("Top")->getComponent<LifeProbe>();
         },
         // Top, Mid, Low and Last are active (Off is not); Later, a later root, too.
         {{"in children", 4}, {"first in children of the last child", 1}, {"in parent from a child", 1}, {"of type", 5},
          {"by tag", 5}, {"by name (later root)", 1}, {"by path (grandchild)", 1}}},
        {"template copy",
         [&]() -> LifeProbe* {
             // Empties the scene left by the first case, so that its Later object and its probes
             // do not count here.
             engine->loadEmptyScene();
             GameObject* tpl = engine->createTemplate("Nest");
             tpl->setName("Top");
             tpl->setTag("Probe");
             auto* p = tpl->addComponent<LifeProbe>();
             p->label = "Top";
             p->search = true;
             GameObject* mid = engine->createTemplate("NestMid");
             mid->setName("Mid");
             mid->setTag("Probe");
             mid->addComponent<LifeProbe>()->label = "Mid";
             mid->transform()->setParent(tpl->transform(), false);
             GameObject* low = engine->createTemplate("NestLow");
             low->setName("Low");
             low->setTag("Probe");
             low->addComponent<LifeProbe>()->label = "Low";
             low->transform()->setParent(mid->transform(), false);
             GameObject* copy = engine->instantiate(tpl);
             // This rename comes after the copy's awake has run, so it cannot help the search for
             // Top/Mid/Low made there, which is expected to find nothing. The expected count of 3
             // also shows that the template's own three probes are not found.
             copy->setName("Top");
             return copy->getComponent<LifeProbe>();
         },
         {{"in children", 3}, {"first in children of the last child", 1}, {"in parent from a child", 1}, {"of type", 3},
          {"by tag", 3}, {"by name (later root)", 0}, {"by path (grandchild)", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LifeProbe* top = c.make();
        ASSERT_NE(top, nullptr);
        // A search that was never recorded reads as 0 through the map's index operator, so it
        // fails wherever a find is expected.
        for (const auto& [search, want] : c.found) EXPECT_EQ(top->found[search], want) << search;
        // The flags were stored in child order, so index i belongs to child i. In the scene this
        // expects active, inactive, active for Mid, Off and Last.
        for (size_t i = 0; i < top->childrenActive.size(); ++i) {
            const bool off = top->transform()->child(static_cast<int>(i))->gameObject()->name() == "Off";
            EXPECT_EQ(top->childrenActive[i], !off) << "child " << i;
        }
    }
}

// The copied root destroys itself in awake, and its child must go with it. Both ways of copying
// matter, because a copy made during update appears while a frame is already under way.
TEST_F(ComingToLife, ACopyDestroyedAtCreationNeverReachesItsFirstFrameMoment) {
    engine->loadEmptyScene();
    GameObject* tpl = engine->createTemplate("Doomed");
    auto* r = tpl->addComponent<Recorder>();
    r->label = "D";
    r->destroySelfOnAwake = true;
    GameObject* kid = engine->createTemplate("DoomedKid");
    kid->addComponent<Recorder>()->label = "Dk";
    kid->transform()->setParent(tpl->transform(), false);
    auto* spawner = engine->createObject("Spawner")->addComponent<LifeProbe>();
    spawner->label = "S";
    frames(1);
    struct Case {
        const char* what;
        std::function<void()> copy;
    } cases[] = {
        {"between frames", [&] {
             engine->instantiate(tpl);
             // The two are the root and its child, both already doomed but not yet removed.
             EXPECT_EQ(engine->findObjectsOfType<Recorder>().size(), 2u) << "there until the end of the frame";
         }},
        {"in an every-frame moment", [&] {
             spawner->spawnInUpdate = tpl;
             frames(1);
             // Shows that the copy was really made; without it, the zero start counts below would
             // also hold if nothing had been spawned.
             EXPECT_EQ(std::count(journal().begin(), journal().end(), "D:awake"), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        c.copy();
        // Several frames are run so that a start delayed to a later frame would show up too.
        frames(3);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "D:start"), 0);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "Dk:start"), 0);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "D:onDestroy"), 1);
        EXPECT_EQ(engine->findObjectsOfType<Recorder>().size(), 0u);
    }
}

// The searches are stored as functions so that the same list can be run before and after the frame
// ends. Inner has no destroy call of its own, so it tests that children share the fate of their
// parent.
TEST_F(ComingToLife, AnObjectDestroyedThisFrameIsFoundByEverySearchUntilTheEndOfTheFrame) {
    engine->loadEmptyScene();
    GameObject* root = engine->createObject("Root");
    GameObject* doomed = engine->createObject("Doomed", root->transform());
    doomed->setTag("Bot");
    doomed->addComponent<Recorder>()->label = "D";
    GameObject* inner = engine->createObject("Inner", doomed->transform());
    inner->addComponent<LifeProbe>();
    frames(1);
    struct Search {
        const char* what;
        std::function<bool()> finds;
    } searches[] = {
        {"of type", [&] { return engine->findObjectsOfType<Recorder>().size() == 1; }},
        {"first of type", [&] { return engine->findObjectOfType<Recorder>() != nullptr; }},
        {"of type, a child of the destroyed object", [&] { return engine->findObjectOfType<LifeProbe>() != nullptr; }},
        {"by tag", [&] { return engine->findWithTag("Bot") == doomed; }},
        {"all by tag", [&] { return engine->findGameObjectsWithTag("Bot").size() == 1; }},
        {"by name", [&] { return engine->find("Doomed") == doomed; }},
        {"by path", [&] { return engine->find("Root/Doomed/Inner") == inner; }},
        {"by path, inactive included", [&] { return engine->findByPath("Root/Doomed", true) == doomed; }},
        {"in children", [&] { return root->getComponentInChildren<Recorder>() != nullptr; }},
        {"in parents", [&] { return inner->getComponentInParent<Recorder>() != nullptr; }},
        {"every object", [&] {
             // The list is fetched on each call, since one taken before the frame would still
             // contain the object afterwards.
             auto all = engine->allObjects(false);
             return std::find(all.begin(), all.end(), inner) != all.end();
         }},
    };
    // Called between frames, so the removal waits for the end of the next frame that is run, and
    // the first loop sees the time in between.
    engine->destroy(doomed);
    for (const auto& s : searches) {
        SCOPED_TRACE(s.what);
        EXPECT_TRUE(s.finds()) << "found until the end of the frame";
    }
    frames(1);
    for (const auto& s : searches) {
        SCOPED_TRACE(s.what);
        EXPECT_FALSE(s.finds()) << "gone after the frame";
    }
}

}  // namespace bf::test
