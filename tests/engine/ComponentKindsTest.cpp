/*
 * Checks that the kind recorded for each registered component class agrees with its C++ base
 * class, and that lookups by base or concrete class give the right components in the right order.
 * The first test walks the type registry and creates loose instances, without the engine fixture.
 * The others share a fixture that builds a small object tree, then query it downwards, upwards and
 * across the scene. Found components are compared as "Object.Type" strings, so both content and
 * order count.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WorldLabel.h"
#include "tests/engine/EngineTestSupport.h"

namespace bf::test {

namespace {
// Keeps the order of the lookup, so a wrong order fails just like a wrong component, and a failure
// prints readable lists. The components must sit on an object, since its name is read; a loose
// instance from TypeInfo::create() would not do.
template <typename T>
std::vector<std::string> names(const std::vector<T*>& found) {
    std::vector<std::string> out;
    for (T* c : found) out.push_back(c->gameObject()->name() + "." + c->typeName());
    return out;
}
}  // namespace

// The expected kind comes from the table, or for a class missing there, from a cast of a fresh
// instance. A new plain or collider class has to be added to the table: without an entry it is
// expected to be a behaviour and the test fails. A class derived from Renderer needs no entry.
TEST(ComponentKinds, EveryRegisteredClassHasTheKindOfItsBase) {
    Recorder::staticType();  // the engine tests' own behaviour, beside the platform's and the game's
    // Everything not listed here is a behaviour: every game and package script, animators,
    // audio sources, navigation agents and surfaces, cameras, lights, UI elements.
    const std::map<std::string, ComponentKind> notBehaviours = {
        {"Transform", ComponentKind::Plain},          {"RectTransform", ComponentKind::Plain},
        {"Rigidbody", ComponentKind::Plain},          {"BoxCollider", ComponentKind::Collider},
        {"SphereCollider", ComponentKind::Collider},  {"CapsuleCollider", ComponentKind::Collider},
        {"MeshCollider", ComponentKind::Collider},    {"MeshRenderer", ComponentKind::Renderer},
        {"CharacterRenderer", ComponentKind::Renderer}, {"WorldLabel", ComponentKind::Renderer},
    };
    size_t behaviours = 0;
    for (const TypeInfo* t : TypeRegistry::instance().all()) {
        SCOPED_TRACE(t->name);
        // The instance exists only as a target for the casts below and is released at the end of
        // each pass.
        auto made = t->create();
        auto it = notBehaviours.find(t->name);
        // A class not listed is a behaviour, or a renderer when it derives from one (a special
        // mesh renderer, say); either way the flag and the class agree.
        ComponentKind want = it != notBehaviours.end() ? it->second
                             : dynamic_cast<Renderer*>(made.get()) ? ComponentKind::Renderer
                                                                   : ComponentKind::Behaviour;
        // The casts to int make a failure print both kinds as plain numbers.
        EXPECT_EQ(static_cast<int>(t->kind), static_cast<int>(want));
        // These three checks work in both directions. For a Plain class such as Rigidbody all
        // three casts must give null; for a collider only the Collider cast may succeed.
        EXPECT_EQ(dynamic_cast<Behaviour*>(made.get()) != nullptr, want == ComponentKind::Behaviour);
        EXPECT_EQ(dynamic_cast<Renderer*>(made.get()) != nullptr, want == ComponentKind::Renderer);
        EXPECT_EQ(dynamic_cast<Collider*>(made.get()) != nullptr, want == ComponentKind::Collider);
        // The comparison adds 1 for a behaviour and 0 for anything else.
        behaviours += want == ComponentKind::Behaviour;
    }
    // The walk above can't notice a class that never got registered, so some are asked for by
    // name.
    for (const char* must : {"Animator", "AudioSource", "NavMeshAgent", "Camera", "Light", "ThirdPersonController",
                             "ThirdPersonInput", "PlayerMovement", "PlayerCollisionHandler", "Recorder", "Canvas"}) {
        const TypeInfo* t = TypeRegistry::instance().find(must);
        // Has to be an ASSERT, because the next line dereferences t.
        ASSERT_NE(t, nullptr) << must;
        EXPECT_EQ(t->kind, ComponentKind::Behaviour) << must;
    }
    // Keeps the test from passing on a nearly empty registry. A lower bound, not an exact count,
    // lets scripts be added without touching this line.
    EXPECT_GT(behaviours, 20u);
}

// Tree used by the lookups: Player has the children Body and Label, Hidden sits under Body, and
// Other is a second root outside Player's tree.
class ComponentKindLookups : public EngineFixture {
protected:
    void SetUp() override {
        // The base class creates the engine, so this must come before any use of it.
        EngineFixture::SetUp();
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->loadEmptyScene();
        Log::setEcho(false);
        // Player: a body, a collider, then behaviours and a renderer, in this order.
        player = engine->createObject("Player");
        player->addComponent<Rigidbody>();
        player->addComponent<CapsuleCollider>();
        player->addComponent<Animator>();
        player->addComponent<MeshRenderer>();
        player->addComponent<AudioSource>();
        player->addComponent<Recorder>();
        GameObject* body = engine->createObject("Body", player->transform());
        body->addComponent<MeshRenderer>();
        body->addComponent<BoxCollider>();
        GameObject* hidden = engine->createObject("Hidden", body->transform());
        hidden->addComponent<CharacterRenderer>();
        hidden->addComponent<Light>();
        // Hidden is the only object switched off. Its CharacterRenderer and Light are what tell
        // lookups of active objects from lookups that pass true.
        hidden->setActive(false);
        GameObject* label = engine->createObject("Label", player->transform());
        label->addComponent<WorldLabel>();
        label->addComponent<Camera>();
        other = engine->createObject("Other");
        other->addComponent<MeshRenderer>();
        other->addComponent<SphereCollider>();
        Log::setEcho(true);
    }
    // Set anew by SetUp for each test and never freed here.
    GameObject* player = nullptr;
    GameObject* other = nullptr;
};

// The expected order is depth first, parent before children: Player, Body, Hidden, Label, then
// Other. Within one object it is the order in which SetUp added the components. Lookups in parents
// run the other way, from Hidden up to Player, starting with the object itself.
TEST_F(ComponentKindLookups, ByKindOnAnObjectInItsChildrenItsParentsAndTheSceneKeepThePlatformOrder) {
    GameObject* body = engine->find("Player/Body");
    GameObject* hidden = engine->findByPath("Player/Body/Hidden");
    using List = std::vector<std::string>;
    // The got lists are filled while the array is built, so the lookups have all run before the
    // first comparison.
    struct Case {
        const char* what;
        List got, want;
    } cases[] = {
        {"behaviours on the object", names(player->getComponents<Behaviour>()),
         List{"Player.Animator", "Player.AudioSource", "Player.Recorder"}},
        {"renderers on the object", names(player->getComponents<Renderer>()), List{"Player.MeshRenderer"}},
        {"colliders on the object", names(player->getComponents<Collider>()), List{"Player.CapsuleCollider"}},
        {"renderers in children, active only", names(player->getComponentsInChildren<Renderer>()),
         List{"Player.MeshRenderer", "Body.MeshRenderer", "Label.WorldLabel"}},
        {"renderers in children, inactive too", names(player->getComponentsInChildren<Renderer>(true)),
         List{"Player.MeshRenderer", "Body.MeshRenderer", "Hidden.CharacterRenderer", "Label.WorldLabel"}},
        {"behaviours in children, inactive too", names(player->getComponentsInChildren<Behaviour>(true)),
         List{"Player.Animator", "Player.AudioSource", "Player.Recorder", "Hidden.Light", "Label.Camera"}},
        {"colliders in children", names(player->getComponentsInChildren<Collider>()),
         List{"Player.CapsuleCollider", "Body.BoxCollider"}},
        {"behaviours in parents, nearest first", names(hidden->getComponentsInParent<Behaviour>(true)),
         List{"Hidden.Light", "Player.Animator", "Player.AudioSource", "Player.Recorder"}},
        {"renderers in parents, active only", names(hidden->getComponentsInParent<Renderer>()),
         List{"Body.MeshRenderer", "Player.MeshRenderer"}},
        {"renderers in the scene, active only", names(engine->findObjectsOfType<Renderer>()),
         List{"Player.MeshRenderer", "Body.MeshRenderer", "Label.WorldLabel", "Other.MeshRenderer"}},
        {"renderers in the scene, inactive too", names(engine->findObjectsOfType<Renderer>(true)),
         List{"Player.MeshRenderer", "Body.MeshRenderer", "Hidden.CharacterRenderer", "Label.WorldLabel",
              "Other.MeshRenderer"}},
        {"colliders in the scene", names(engine->findObjectsOfType<Collider>()),
         List{"Player.CapsuleCollider", "Body.BoxCollider", "Other.SphereCollider"}},
        // One class of a kind: the search casts only components of that kind.
        {"mesh renderers in the scene", names(engine->findObjectsOfType<MeshRenderer>(true)),
         List{"Player.MeshRenderer", "Body.MeshRenderer", "Other.MeshRenderer"}},
        {"lights in the scene, inactive too", names(engine->findObjectsOfType<Light>(true)), List{"Hidden.Light"}},
        {"cameras in the scene", names(engine->findObjectsOfType<Camera>()), List{"Label.Camera"}},
        {"box colliders in children", names(player->getComponentsInChildren<BoxCollider>()), List{"Body.BoxCollider"}},
        {"character renderers in children, inactive too",
         names(player->getComponentsInChildren<CharacterRenderer>(true)), List{"Hidden.CharacterRenderer"}},
        {"rigid bodies in the scene", names(engine->findObjectsOfType<Rigidbody>()), List{"Player.Rigidbody"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    // Body itself has only a renderer and a collider, so the nearest behaviour below it is
    // Hidden's Light, which counts only when inactive objects are included.
    EXPECT_EQ(body->getComponentInChildren<Behaviour>(), nullptr) << "the light is on an inactive child";
    EXPECT_EQ(body->getComponentInChildren<Behaviour>(true), hidden->getComponent<Light>());
    // Hidden has a renderer of its own, but Hidden is inactive and is passed over, so the search
    // ends at Body.
    EXPECT_EQ(hidden->getComponentInParent<Renderer>(), body->getComponent<MeshRenderer>());
    // The scene search starts at Player too, and skips its Rigidbody and CapsuleCollider to reach
    // the Animator.
    EXPECT_EQ(engine->findObjectOfType<Behaviour>(), player->getComponent<Animator>());
}

// Looking up by the base class must give the first behaviour in the order added, although a body
// and a collider come before it on the same object.
TEST_F(ComponentKindLookups, DisablingThePlayersFirstBehaviourSwitchesThatOneOff) {
    Behaviour* first = player->getComponent<Behaviour>();
    ASSERT_EQ(first, player->getComponent<Animator>()) << "the body and the collider are not behaviours";
    first->setEnabled(false);
    EXPECT_FALSE(player->getComponent<Animator>()->enabled());
    // Recorder is a later behaviour on the same object, so it shows that only the first was
    // switched.
    EXPECT_TRUE(player->getComponent<Recorder>()->enabled());
    // Hiding every renderer of the player and its children.
    for (Renderer* r : player->getComponentsInChildren<Renderer>(true)) r->setEnabled(false);
    // Looks the renderers up afresh, again with true so that the one on inactive Hidden is
    // included.
    for (Renderer* r : player->getComponentsInChildren<Renderer>(true)) EXPECT_FALSE(r->enabled()) << r->typeName();
    // Other lies outside Player's tree, so its renderer must keep its state.
    EXPECT_TRUE(other->getComponent<Renderer>()->enabled());
}

}  // namespace bf::test
