// Physics as game components see it: contact and trigger moments, normals per side, colliders
// on children, carrying by re-parenting, queries through the facade with layer masks, bounds and
// closest points, the force modes, and rigid-body settings from a scene file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMaskField.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TempDir.h"

namespace bf::test {

/// Writes every contact and trigger moment it receives, as "Enter:Other", "Stay:Other", ...
class ContactLog : public Behaviour {
    BF_COMPONENT(ContactLog)
public:
    // Contact and trigger moments share this one list in arrival order, so a test can check how
    // the two kinds interleave as well as what was received.
    std::vector<std::string> moments;
    // Each enter record is copied here because the callback only lends a reference; tests read its
    // contacts, collider and body after the steps have run.
    std::vector<Collision> enters;
    void onCollisionEnter(const Collision& c) override {
        moments.push_back("Enter:" + name(c));
        enters.push_back(c);
    }
    void onCollisionStay(const Collision& c) override { moments.push_back("Stay:" + name(c)); }
    void onCollisionExit(const Collision& c) override { moments.push_back("Exit:" + name(c)); }
    void onTriggerEnter(Collider& c) override { moments.push_back("TriggerEnter:" + c.gameObject()->name()); }
    void onTriggerExit(Collider& c) override { moments.push_back("TriggerExit:" + c.gameObject()->name()); }

    /// The moments with the repeated stays folded: "Enter:Floor Stay*:Floor Exit:Floor".
    std::string folded() const {
        // Folding works on neighbours: a stay is dropped when the text just written is the same
        // stay. Stay:A, Stay:A, Stay:B, Stay:A therefore gives "Stay*:A Stay*:B Stay*:A". Repeated
        // enters and exits are kept, so a contact that begins twice shows up in the comparison.
        std::string out;
        std::string last;
        for (const auto& m : moments) {
            std::string shown = m.rfind("Stay:", 0) == 0 ? "Stay*:" + m.substr(5) : m;
            if (shown == last && shown.rfind("Stay*:", 0) == 0) continue;
            last = shown;
            out += (out.empty() ? "" : " ") + shown;
        }
        return out;
    }

private:
    // The other object can be missing by the time a moment is logged, for example after its
    // destruction, so a null is written as "(gone)" instead of being dereferenced.
    static std::string name(const Collision& c) { return c.other() ? c.other()->name() : "(gone)"; }
};
BF_REGISTER_COMPONENT(ContactLog)

namespace {

// Seconds passed to each frame. Step counts in the tests convert through it (50 steps are one
// second), and the expected velocities of the continuous force modes are computed from it.
constexpr float kStep = 0.02f;

class PhysicsComponents : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEchoLevel(LogLevel::Error);
        engine = std::make_unique<Engine>();
        physics = engine->addSystem(std::make_unique<PhysicsSystem>());
        // A scene has to be loaded before the helpers below create objects through the engine.
        engine->loadEmptyScene();
    }
    void TearDown() override {
        // The engine goes first, while the echo level is still Error, so that messages logged
        // during its destruction are filtered like those of the test itself.
        engine.reset();
        Log::setEchoLevel(LogLevel::Info);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(kStep);
    }
    GameObject* object(const std::string& name, const Vector3& at, int layer = 0) {
        GameObject* go = engine->createObject(name);
        // The object is placed before callers add a collider or body to it, so physics components
        // start out at the intended position rather than at the origin.
        go->transform()->setPosition(at);
        go->setLayer(layer);
        return go;
    }
    /// A static floor with its top at y = 0.
    GameObject* floor() {
        // The centre is at -0.5 and the height is 1, which puts the top at 0. Layer 10 is what the
        // mask test expects the name "Ground" to resolve to. Without a Rigidbody the collider
        // stays static.
        GameObject* go = object("Floor", {0, -0.5f, 0}, 10);
        go->addComponent<BoxCollider>()->setSize({20, 1, 20});
        return go;
    }
    /// A dynamic unit box.
    GameObject* box(const std::string& name, const Vector3& at) {
        GameObject* go = object(name, at);
        go->addComponent<Rigidbody>();
        // The collider keeps its default size of one unit, so a box resting on the floor has its
        // centre at y = 0.5. Several tests rely on that height.
        go->addComponent<BoxCollider>();
        return go;
    }

    std::unique_ptr<Engine> engine;
    PhysicsSystem* physics = nullptr;
};

TEST_F(PhysicsComponents, ABoxLandingAndLiftedAwayBeginsContinuesAndEndsOnBothSides) {
    auto* floorLog = floor()->addComponent<ContactLog>();
    GameObject* b = box("Box", {0, 1.5f, 0});
    auto* boxLog = b->addComponent<ContactLog>();
    // The box's underside starts 1 above the floor, and 60 steps are 1.2 s: enough to fall, land
    // and collect repeated stays.
    steps(60);
    EXPECT_EQ(boxLog->folded(), "Enter:Floor Stay*:Floor");
    EXPECT_EQ(floorLog->folded(), "Enter:Box Stay*:Box");
    ASSERT_EQ(boxLog->enters.size(), 1u);
    EXPECT_EQ(boxLog->enters[0].collider.get(), engine->find("Floor")->getComponent<Collider>());
    // The record describes the other side. The floor has no body, so the box sees a null
    // rigidbody, while the floor's record on the next line names the box's body.
    EXPECT_EQ(boxLog->enters[0].rigidbody.get(), nullptr);
    EXPECT_EQ(floorLog->enters[0].rigidbody.get(), b->getComponent<Rigidbody>());

    // Gravity is switched off before the lift; otherwise the box would start falling back towards
    // the floor and could begin a second contact in a longer run.
    b->getComponent<Rigidbody>()->setUseGravity(false);
    b->transform()->setPosition({0, 4, 0});
    steps(3);
    EXPECT_EQ(boxLog->folded(), "Enter:Floor Stay*:Floor Exit:Floor");
    EXPECT_EQ(floorLog->folded(), "Enter:Box Stay*:Box Exit:Box");
}

TEST_F(PhysicsComponents, AnObjectDestroyedWhileTouchingEndsTheContactForTheOther) {
    auto* floorLog = floor()->addComponent<ContactLog>();
    // At y = 0.5 the underside sits exactly on the floor's top, so the contact begins without a
    // fall and ten steps are enough.
    GameObject* b = box("Box", {0, 0.5f, 0});
    steps(10);
    ASSERT_EQ(floorLog->folded(), "Enter:Box Stay*:Box");
    // A trigger volume with a body inside it, destroyed the same way.
    GameObject* zone = object("Zone", {5, 0.5f, 0});
    zone->addComponent<BoxCollider>()->setTrigger(true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* visitor = object("Visitor", {5, 0.5f, 0});
    // The visitor is kinematic so that it stays inside the zone without gravity pulling it out;
    // the trigger moment then depends on the overlap alone.
    visitor->addComponent<Rigidbody>()->setKinematic(true);
    visitor->addComponent<SphereCollider>();
    steps(2);
    ASSERT_EQ(zoneLog->folded(), "TriggerEnter:Visitor");

    engine->destroy(b);
    engine->destroy(visitor);
    steps(3);
    // back() on an empty vector is undefined, hence the fatal check. The zone's log needs none,
    // because the folded comparison above already proved it holds an entry.
    ASSERT_FALSE(floorLog->moments.empty());
    // Just the prefix is compared: the other object is being destroyed, so the name after the
    // colon may be its own or "(gone)".
    EXPECT_EQ(floorLog->moments.back().rfind("Exit:", 0), 0u) << floorLog->folded();
    EXPECT_EQ(zoneLog->moments.back().rfind("TriggerExit:", 0), 0u) << zoneLog->folded();
}

TEST_F(PhysicsComponents, AKinematicBodyMovedByTransformWritesEntersAndLeavesATrigger) {
    GameObject* zone = object("Zone", {0, 0, 0});
    auto* zoneCollider = zone->addComponent<BoxCollider>();
    zoneCollider->setTrigger(true);
    auto* zoneLog = zone->addComponent<ContactLog>();
    GameObject* mover = object("Mover", {-5, 0, 0});
    mover->addComponent<Rigidbody>()->setKinematic(true);
    mover->addComponent<SphereCollider>();
    auto* moverLog = mover->addComponent<ContactLog>();
    // Forty moves of 0.25 carry the mover from x = -5 to x = 5. Box and sphere each reach 0.5 from
    // their centres, so they overlap from about -1 to 1, roughly eight frames, and no single move
    // can jump across the zone.
    for (int i = 0; i < 40; ++i) {
        mover->transform()->translate({0.25f, 0, 0});
        steps(1);
    }
    // The log does not record trigger stays, so a clean pass is exactly one enter and one exit on
    // both sides.
    EXPECT_EQ(zoneLog->folded(), "TriggerEnter:Mover TriggerExit:Mover");
    EXPECT_EQ(moverLog->folded(), "TriggerEnter:Zone TriggerExit:Zone");
}

TEST_F(PhysicsComponents, ADisabledBehaviourStillReceivesContactMoments) {
    floor();
    GameObject* b = box("Box", {0, 1, 0});
    auto* log = b->addComponent<ContactLog>();
    // Disabling the behaviour leaves its object active. Contact delivery depends on the object,
    // which the second half of the test confirms by deactivating it.
    log->setEnabled(false);
    steps(40);
    EXPECT_EQ(log->folded(), "Enter:Floor Stay*:Floor");
    // An inactive object hears nothing.
    b->setActive(false);
    // Clearing comes after the deactivation, so a moment delivered by setActive itself is
    // discarded and the check covers just the five steps that follow.
    log->moments.clear();
    steps(5);
    EXPECT_TRUE(log->moments.empty()) << log->folded();
}

TEST_F(PhysicsComponents, EachSideSeesNormalsPointingAwayFromItself) {
    auto* floorLog = floor()->addComponent<ContactLog>();
    auto* boxLog = box("Box", {0, 1, 0})->addComponent<ContactLog>();
    steps(40);
    ASSERT_EQ(boxLog->enters.size(), 1u);
    ASSERT_EQ(floorLog->enters.size(), 1u);
    // These two checks are needed because the loops below would pass without testing anything if a
    // contact list were empty.
    ASSERT_FALSE(boxLog->enters[0].contacts.empty());
    ASSERT_FALSE(floorLog->enters[0].contacts.empty());
    // The box's normals point down to the floor and the floor's point up to the box: one contact,
    // with its sign turned for each receiver.
    for (const auto& p : boxLog->enters[0].contacts) EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);
    for (const auto& p : floorLog->enters[0].contacts) EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsComponents, AColliderOnAChildMovesWithTheBodyAndReportsToTheBodysObject) {
    floor();
    GameObject* parent = object("Body", {0, 3, 0});
    parent->addComponent<Rigidbody>();
    auto* parentLog = parent->addComponent<ContactLog>();
    GameObject* child = engine->createObject("Foot", parent->transform());
    // The foot starts at world y = 3 - 1 = 2, and its box is the body's only shape. It falls 1.5
    // until its centre is at 0.5, which leaves the parent at 1.5.
    child->transform()->setLocalPosition({0, -1, 0});
    auto* childCollider = child->addComponent<BoxCollider>();
    auto* childLog = child->addComponent<ContactLog>();
    steps(80);
    // The body rests on its child's box: the body's object is 1 above the floor's top plus half a box.
    EXPECT_NEAR(parent->transform()->position().y, 1.5f, 0.02f);
    EXPECT_NEAR(child->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(childCollider->bounds().min().y, 0.0f, 0.02f);
    EXPECT_EQ(childCollider->attachedRigidbody(), parent->getComponent<Rigidbody>());
    ASSERT_EQ(parentLog->enters.size(), 1u);
    // The moment arrives at the body's object, which has no collider of its own; thisCollider
    // tells the receiver which child shape was touched.
    EXPECT_EQ(parentLog->enters[0].thisCollider.get(), childCollider);
    // The child hears the same contact too, so a compound body notifies both the collider's object
    // and the body's object.
    EXPECT_EQ(childLog->folded(), "Enter:Floor Stay*:Floor");
}

// A body added above colliders that already exist takes them on; when it goes, they stay behind as
// static colliders. Colliders elsewhere are not touched.
TEST_F(PhysicsComponents, ABodyAddedOrRemovedAboveCollidersTakesThemOnOrLetsThemGo) {
    floor();
    GameObject* parent = object("Body", {0, 3, 0});
    GameObject* child = engine->createObject("Foot", parent->transform());
    child->transform()->setLocalPosition({0, -1, 0});
    auto* own = parent->addComponent<BoxCollider>();
    auto* below = child->addComponent<BoxCollider>();
    // This object has its own body and collider and acts as the control: its attachment must stay
    // the same through both changes to the first hierarchy.
    GameObject* other = object("Other", {5, 3, 0});
    auto* otherBody = other->addComponent<Rigidbody>();
    auto* elsewhere = other->addComponent<BoxCollider>();
    steps(1);
    // With no body on the object or above it, a collider reports no attached body, even after a
    // step has run.
    EXPECT_EQ(own->attachedRigidbody(), nullptr);
    EXPECT_EQ(below->attachedRigidbody(), nullptr);
    EXPECT_EQ(elsewhere->attachedRigidbody(), otherBody);

    auto* body = parent->addComponent<Rigidbody>();
    steps(80);
    EXPECT_EQ(own->attachedRigidbody(), body);
    EXPECT_EQ(below->attachedRigidbody(), body);
    EXPECT_EQ(elsewhere->attachedRigidbody(), otherBody);
    EXPECT_NEAR(child->transform()->position().y, 0.5f, 0.02f);  // it fell, carried by the body

    // This destroys the Rigidbody component and not the object, so the colliders live on without a
    // body.
    engine->destroy(body);
    steps(2);
    EXPECT_EQ(own->attachedRigidbody(), nullptr);
    EXPECT_EQ(below->attachedRigidbody(), nullptr);
    EXPECT_EQ(elsewhere->attachedRigidbody(), otherBody);
    // The height is sampled after the two steps that let the removal take effect. The next check
    // can then be exact, since a static object must not drift at all over 20 steps.
    const float y = parent->transform()->position().y;
    steps(20);
    EXPECT_FLOAT_EQ(parent->transform()->position().y, y);  // nothing carries it any more
    EXPECT_NEAR(below->bounds().min().y, 0.0f, 0.02f);
}

TEST_F(PhysicsComponents, ReparentingUnderAMovingKinematicPlatformCarriesTheRider) {
    GameObject* platform = object("Platform", {0, -0.5f, 0});
    platform->addComponent<Rigidbody>()->setKinematic(true);
    auto* deck = platform->addComponent<BoxCollider>();
    // The deck's top is at y = 0 (centre -0.5, height 1), so riders placed at y = 0.5 start out
    // standing on it.
    deck->setSize({6, 1, 6});
    auto riderAt = [&](const std::string& name, float x) {
        GameObject* r = box(name, {x, 0.5f, 0});
        auto* rb = r->getComponent<Rigidbody>();
        rb->setConstraints(BodyConstraints::FreezeRotation);
        auto* c = r->getComponent<BoxCollider>();
        c->friction = 0.0f;  // only the parent can carry it
        // Friction is written straight to the field, so the shape has to be refreshed afterwards
        // for the new value to reach the simulation.
        c->refreshShape();
        return r;
    };
    GameObject* rider = riderAt("Rider", -1.0f);
    // The second rider is the control. The boxes span x from -1.5 to -0.5 and from 0.5 to 1.5, so
    // they never touch and one cannot push the other along.
    GameObject* loose = riderAt("Loose", 1.0f);
    steps(10);
    // The rider is parented after settling, and its world position has to survive the change: it
    // is still expected at y = 0.5, not offset by the platform's own -0.5.
    rider->transform()->setParent(platform->transform(), true);
    for (int i = 0; i < 40; ++i) {
        platform->transform()->translate({0, 0, 0.05f});
        steps(1);
    }
    // 40 moves of 0.05 make 2.0. The rider has to match this distance while the loose box, without
    // friction or parent, stays at z = 0.
    EXPECT_NEAR(platform->transform()->position().z, 2.0f, 1e-4f);
    EXPECT_NEAR(rider->transform()->position().z, 2.0f, 0.05f);
    EXPECT_NEAR(rider->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(loose->transform()->position().z, 0.0f, 0.05f);
}

TEST_F(PhysicsComponents, RaysAndOverlapsThroughTheFacadeHonourLayerMasksByName) {
    floor();  // layer Ground
    GameObject* crate = object("Crate", {0, 2, 0}, 9);  // layer Player
    crate->addComponent<BoxCollider>();
    GameObject* zone = object("Zone", {0, 4, 0});
    zone->addComponent<SphereCollider>()->setTrigger(true);
    steps(1);

    LayerMaskField ground, player;
    LoadContext ctx;
    // Masks are read through the same codec that handles scene data, so the layer names are
    // resolved to bits here; the order of names does not matter to the result.
    Codec<LayerMaskField>::read(nlohmann::json::array({"Ground"}), ground, ctx);
    Codec<LayerMaskField>::read(nlohmann::json::array({"Player", "Ground"}), player, ctx);
    EXPECT_EQ(ground.value, 1u << 10);
    EXPECT_EQ(player.value, layerMaskOf({"Player", "Ground"}));

    const Vector3 top{0, 10, 0}, down{0, -1, 0};
    auto any = Physics::Raycast(top, down);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->collider->gameObject()->name(), "Zone");
    // The ray starts at y = 10 and the zone's sphere tops out at 4 + 0.5, so the distance is 5.5.
    // It also shows that triggers are hit unless the query asks to ignore them.
    EXPECT_NEAR(any->distance, 5.5f, 1e-3f);
    auto solid = Physics::Raycast(top, down, 100, LayerMask::Everything, QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->collider->gameObject()->name(), "Crate");
    // With triggers ignored the ray passes through the zone and stops on the crate's top, 2 + 0.5
    // = 2.5.
    EXPECT_NEAR(solid->point.y, 2.5f, 1e-3f);
    EXPECT_NEAR(solid->normal.y, 1.0f, 1e-4f);
    auto groundHit = Physics::Raycast(top, down, 100, ground);
    ASSERT_TRUE(groundHit);
    EXPECT_EQ(groundHit->transform, engine->find("Floor")->transform());
    // The floor's top is 10 below the origin of the ray, so a length of 9 ends 1 short.
    EXPECT_FALSE(Physics::Raycast(top, down, 9.0f, ground));  // too short to reach the floor
    // The mask admits the crate and the floor. The zone lies on the ray as well but is on layer 0,
    // so it is left out of the count.
    EXPECT_EQ(Physics::RaycastAll(top, down, 100, player).size(), 2u);

    // The sphere covers y from 1.2 to 1.6 and so cuts into the crate, whose underside is at 1.5,
    // but stays clear of the floor. The mask alone decides between the two results.
    EXPECT_TRUE(Physics::CheckSphere({0, 1.4f, 0}, 0.2f, player));
    EXPECT_FALSE(Physics::CheckSphere({0, 1.4f, 0}, 0.2f, ground));
    // The second argument acts as half extents: the box spans y from 1 - 1.6 = -0.6 to 2.6 and
    // reaches both floor and crate. Taken as full size it would end at 0.2 and miss the floor.
    auto overlaps = Physics::OverlapBox({0, 1, 0}, {3, 1.6f, 3}, Quaternion::identity(), LayerMask::Everything,
                                        QueryTriggerInteraction::Ignore);
    EXPECT_EQ(overlaps.size(), 2u);
    EXPECT_EQ(Physics::OverlapSphere({0, 4, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 4, 0}, 0.1f, LayerMask::Everything, QueryTriggerInteraction::Ignore).empty());
}

TEST_F(PhysicsComponents, BoundsAndClosestPointsFollowTheObjectsPlacement) {
    GameObject* slab = object("Slab", {1, 2, 3});
    slab->transform()->setLocalScale({2, 1, 1});
    slab->transform()->setEulerAngles({0, 90, 0});
    auto* b = slab->addComponent<BoxCollider>();
    b->setSize({1, 1, 4});
    // Scaled along local x to 2 wide, 4 deep, then turned a quarter: 4 along world x, 2 along z.
    Bounds bb = b->bounds();
    EXPECT_NEAR(bb.size().x, 4.0f, 1e-4f);
    EXPECT_NEAR(bb.size().y, 1.0f, 1e-4f);
    EXPECT_NEAR(bb.size().z, 2.0f, 1e-4f);
    // Scale and rotation act about the object's own position, so the centre stays at the slab's x
    // of 1.
    EXPECT_NEAR(bb.center.x, 1.0f, 1e-4f);

    GameObject* ball = object("Ball", {0, 0, 0});
    auto* s = ball->addComponent<SphereCollider>();
    s->center = {0, 1, 0};
    // The centre is a plain field, so the shape has to be refreshed before queries can see the
    // sphere at y = 1.
    s->refreshShape();
    Vector3 p = s->closestPoint({0, 1, 5});
    EXPECT_NEAR(p.z, 0.5f, 1e-4f);
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_EQ(s->closestPoint({0, 1.1f, 0}), Vector3(0, 1.1f, 0));  // inside: the point itself
    ball->transform()->setPosition({10, 0, 0});
    // No step runs between the move and these checks: bounds and closest points must reflect the
    // new transform at once, not after the next simulation step.
    EXPECT_NEAR(s->bounds().center.x, 10.0f, 1e-4f);
    // The sphere's centre is now (10, 1, 0) and the query point is level with it, so the nearest
    // surface point is 10 - 0.5 = 9.5.
    EXPECT_NEAR(s->closestPoint({0, 1, 0}).x, 9.5f, 1e-4f);
}

TEST_F(PhysicsComponents, EachForceModeChangesTheVelocityAsItsNameSays) {
    struct Case {
        ForceMode mode;
        float expected;  // change of x velocity over one step for a push of 10 on a mass of 2
    };
    // The expected values come to 0.1, 0.2, 5 and 10. Force and Impulse divide by the mass, Force
    // and Acceleration are multiplied by the step, and VelocityChange uses the push as it is.
    const Case cases[] = {{ForceMode::Force, 10.0f / 2.0f * kStep},
                          {ForceMode::Acceleration, 10.0f * kStep},
                          {ForceMode::Impulse, 10.0f / 2.0f},
                          {ForceMode::VelocityChange, 10.0f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(forceModeName(c.mode));
        // Each body starts 5 further along x, at 5, 10, 15 and 20, because earlier ones stay in
        // the scene and keep moving. The spacing keeps them from colliding and disturbing a
        // measured velocity.
        GameObject* go = box(std::string("Body") + forceModeName(c.mode), {x += 5.0f, 10, 0});
        auto* rb = go->getComponent<Rigidbody>();
        rb->setMass(2.0f);
        rb->setUseGravity(false);
        rb->addForce({10, 0, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
        // A continuous force lasts one step only.
        steps(1);
        // The same value is expected again: a force left in the accumulator would double the
        // change, for example from 0.1 to 0.2.
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
    }
}

TEST_F(PhysicsComponents, RigidbodySettingsComeFromASceneFileWithConstraintsByName) {
    const testing::TempDir dir("physics_components");
    const auto path = dir / "bodies.json";
    {
        // The stream lives in its own block so that it is flushed and closed before the engine
        // opens the file.
        std::ofstream out(path);
        out << R"({"name": "Bodies", "objects": [
            {"name": "Crate", "position": [0, 1, 0], "components": [
              {"type": "Rigidbody", "mass": 3, "drag": 0.5, "useGravity": false, "interpolation": "Interpolate",
               "collisionDetectionMode": "ContinuousDynamic", "constraints": ["FreezeRotation", "FreezePositionY"]},
              {"type": "BoxCollider", "size": [2, 1, 1]}]},
            {"name": "Odd", "components": [{"type": "Rigidbody", "isKinematic": true, "constraints": ["FreezeSideways"]}]}
        ]})";
    }
    // Old entries are cleared first, so the warning looked up at the end can only have been logged
    // from here on.
    Log::clearEntries();
    ASSERT_TRUE(engine->loadSceneFileNow(path.string()));
    std::filesystem::remove(path);
    auto* crate = engine->find("Crate")->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(crate->mass, 3.0f);
    EXPECT_FALSE(crate->gravity());
    EXPECT_EQ(crate->interpolation, RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(crate->collisionDetectionMode, CollisionDetection::ContinuousDynamic);
    EXPECT_EQ(crate->constraints(), BodyConstraints::FreezeRotation | BodyConstraints::FreezePositionY);
    EXPECT_NEAR(engine->find("Crate")->getComponent<BoxCollider>()->bounds().size().x, 2.0f, 1e-4f);
    // Frozen in y: a push up does not move it, a push sideways does.
    crate->addForce({1, 5, 0}, ForceMode::VelocityChange);
    steps(10);
    EXPECT_NEAR(crate->position().y, 1.0f, 1e-4f);
    EXPECT_GT(crate->position().x, 0.1f);

    EXPECT_TRUE(engine->find("Odd")->getComponent<Rigidbody>()->kinematic());
    // An unknown constraint name is logged and contributes nothing. The component still loads, as
    // its kinematic flag on the line before shows.
    EXPECT_EQ(engine->find("Odd")->getComponent<Rigidbody>()->constraints(), BodyConstraints::None);
    EXPECT_TRUE(Log::contains("unknown constraint \"FreezeSideways\""));
}

}  // namespace
}  // namespace bf::test

namespace bf::test {
namespace {

TEST_F(PhysicsComponents, AKinematicBodyMovedByMovePositionOrRotationMovesItsTransformAfterEachStep) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody*, int)> move;  // the move of step i (from 1)
        // The targets are absolute, computed from the step number: -0.25 × 10 = -2.5 for the
        // position and 9 × 10 = 90 degrees for the yaw.
        Vector3 position;                           // after 10 steps
        float yaw;
    } cases[] = {
        {"move position", [](Rigidbody* rb, int i) { rb->movePosition({-0.25f * static_cast<float>(i), 0.5f, 0}); },
         {-2.5f, 0.5f, 0}, 0.0f},
        {"move rotation", [](Rigidbody* rb, int i) { rb->moveRotation(Quaternion::euler(0, 9.0f * static_cast<float>(i), 0)); },
         {0, 0.5f, 0}, 90.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading gives each case a scene without the previous mover, which would otherwise
        // occupy the same starting place.
        engine->loadEmptyScene();
        GameObject* mover = object("Mover", {0, 0.5f, 0});
        auto* rb = mover->addComponent<Rigidbody>();
        rb->setKinematic(true);
        mover->addComponent<BoxCollider>();
        steps(1);
        for (int i = 1; i <= 10; ++i) {
            c.move(rb, i);
            steps(1);
            // The transform follows the body after every step.
            EXPECT_TRUE(Vector3::within(mover->transform()->position(), rb->position(), 1e-5f)) << "step " << i;
            EXPECT_NEAR(Quaternion::angle(mover->transform()->rotation(), rb->rotation()), 0.0f, 0.01f) << "step " << i;
        }
        EXPECT_TRUE(Vector3::within(mover->transform()->position(), c.position, 1e-4f)) << mover->transform()->position().toString();
        EXPECT_NEAR(mover->transform()->eulerAngles().y, c.yaw, 0.01f);
        // No further target is set here, so the body has to stay at the last one instead of
        // continuing with the speed of its final move.
        steps(5);
        EXPECT_TRUE(Vector3::within(mover->transform()->position(), c.position, 1e-4f)) << "and stays";
    }
}

TEST_F(PhysicsComponents, AContactNamesTheOtherSidesBodyObjectForACompoundChildCollider) {
    auto* floorLog = floor()->addComponent<ContactLog>();
    GameObject* solo = box("Solo", {-4, 0.6f, 0});
    // The foot ends up at y = 0.6, level with Solo, so both boxes drop 0.1 onto the floor and
    // their contacts can be compared in the same run.
    GameObject* compound = object("Body", {0, 1.6f, 0});
    compound->addComponent<Rigidbody>();
    GameObject* foot = engine->createObject("Foot", compound->transform());
    foot->transform()->setLocalPosition({0, -1, 0});
    auto* footCollider = foot->addComponent<BoxCollider>();
    auto* footLog = foot->addComponent<ContactLog>();
    // The ledge itself has neither collider nor body. Its child's box spans y from 0 to 1, and the
    // faller lands on it from 0.5 above.
    GameObject* ledge = object("Ledge", {4, 0, 0});
    GameObject* lip = engine->createObject("Lip", ledge->transform());
    lip->transform()->setLocalPosition({0, 0.5f, 0});
    lip->addComponent<BoxCollider>();
    GameObject* faller = box("Faller", {4, 2.0f, 0});
    auto* fallerLog = faller->addComponent<ContactLog>();
    steps(40);
    // The search goes by the collider's own object name, leaving other() free to be the thing
    // under test. The returned pointer refers into the log's vector, so it is good only until
    // another enter is recorded.
    auto enterOf = [](const ContactLog* log, const std::string& collider) -> const Collision* {
        for (const auto& e : log->enters)
            if (e.collider && e.collider->gameObject()->name() == collider) return &e;
        return nullptr;
    };
    struct Case {
        const char* what;
        const Collision* seen;
        GameObject* object;
        GameObject* colliderObject;
        Rigidbody* body;
    } cases[] = {
        {"a collider on its body's own object", enterOf(floorLog, "Solo"), solo, solo, solo->getComponent<Rigidbody>()},
        {"a compound body's child collider", enterOf(floorLog, "Foot"), compound, foot, compound->getComponent<Rigidbody>()},
        {"a static collider on a child", enterOf(fallerLog, "Lip"), lip, lip, nullptr},
        {"the floor, seen by the child collider", enterOf(footLog, "Floor"), engine->find("Floor"), engine->find("Floor"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.seen, nullptr);
        // With a body, other() is the object that holds the body; without one it is the collider's
        // own object. That gives "Body" for the foot but "Lip", not "Ledge", for the static child.
        EXPECT_EQ(c.seen->other(), c.object);
        EXPECT_EQ(c.seen->collider->gameObject(), c.colliderObject);
        EXPECT_EQ(c.seen->rigidbody.get(), c.body);
    }
    EXPECT_EQ(enterOf(floorLog, "Foot")->collider.get(), footCollider);
    // Destroying the compound body ends the floor's contact naming the body's object too.
    floorLog->moments.clear();
    engine->destroy(compound);
    steps(1);
    EXPECT_NE(std::find(floorLog->moments.begin(), floorLog->moments.end(), "Exit:Body"), floorLog->moments.end());
}

TEST_F(PhysicsComponents, AChildOfAMovingKinematicParentIsCarriedOnceWithFriction) {
    // The ends follow from 40 moves: 40 × 0.05 = 2 along z, and 40 × 0.02 = 0.8 upwards, which
    // lifts the rider from 0.5 to 1.3. Friction adding to the parent's carry would overshoot these
    // values.
    struct Case {
        const char* what;
        std::function<void(GameObject* platform, int step)> move;
        Vector3 riderEnd;  // where the rider, starting at (2, 0.5, 0) on the deck, should end
    } cases[] = {
        {"sideways through the transform", [](GameObject* p, int) { p->transform()->translate({0, 0, 0.05f}); }, {2, 0.5f, 2}},
        {"sideways by move position",
         [](GameObject* p, int) { auto* rb = p->getComponent<Rigidbody>(); rb->movePosition(rb->position() + Vector3(0, 0, 0.05f)); },
         {2, 0.5f, 2}},
        {"upwards through the transform", [](GameObject* p, int) { p->transform()->translate({0, 0.02f, 0}); }, {2, 1.3f, 0}},
        {"turning by move rotation",
         [](GameObject* p, int i) {
             // The angle is absolute for step i and ends at 40 × 2.25 = 90 degrees.
             p->getComponent<Rigidbody>()->moveRotation(Quaternion::euler(0, 2.25f * static_cast<float>(i), 0));
         },
         {0, 0.5f, -2}},  // +90 about y turns +x into -z
        {"by move position while the rider's own script turns it every frame",
         [](GameObject* p, int i) {
             auto* rb = p->getComponent<Rigidbody>();
             // This target is relative to the body's current position, so it depends on one step
             // running after each move; two calls without a step between them would not add up.
             rb->movePosition(rb->position() + Vector3(0, 0, 0.05f));
             // The rider is found as the first child, which holds because it is the only object
             // parented to the platform.
             GameObject* rider = p->transform()->child(0)->gameObject();
             // Writing the rider's rotation each frame must not count as placing it anew: it still
             // has to be carried the full 2 units, no more and no less.
             rider->transform()->setRotation(Quaternion::euler(0, 3.0f * static_cast<float>(i), 0));
         },
         {2, 0.5f, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine->loadEmptyScene();
        GameObject* platform = object("Platform", {0, -0.5f, 0});
        platform->addComponent<Rigidbody>()->setKinematic(true);
        platform->addComponent<BoxCollider>()->setSize({8, 1, 8});
        // The deck is 8 wide, so at x = 2 the rider stands well inside its edge, and the turning
        // case moves it along a circle of radius 2 that also stays on the deck.
        GameObject* rider = box("Rider", {2, 0.5f, 0});  // default friction: the deck could drag it
        rider->getComponent<Rigidbody>()->setConstraints(BodyConstraints::FreezeRotation);
        // The rider settles before it is parented, so leftover landing motion does not blur the
        // final position.
        steps(20);
        rider->transform()->setParent(platform->transform(), true);
        for (int i = 1; i <= 40; ++i) {
            c.move(platform, i);
            steps(1);
        }
        steps(20);  // standing: a push it had been given would show now
        const Vector3 at = rider->transform()->position();
        EXPECT_NEAR(at.x, c.riderEnd.x, 0.05f) << at.toString();
        EXPECT_NEAR(at.y, c.riderEnd.y, 0.05f) << at.toString();
        EXPECT_NEAR(at.z, c.riderEnd.z, 0.05f) << at.toString();
        EXPECT_LT(rider->getComponent<Rigidbody>()->velocity().magnitude(), 0.05f) << "at rest on the deck";
    }
}

}  // namespace
}  // namespace bf::test
