// Costs of the physics world: 500 boxes dropped onto a floor and left to settle for 10 simulated
// seconds (500 steps of 0.02 s), stepped by PhysicsWorld (events included) and by a bare Bullet
// world holding the same bodies, in the same run; and 10,000 ray casts into the settled scene.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr int kBoxes = 500;
constexpr int kSteps = 500;
constexpr float kDt = 0.02f;
constexpr float kFriction = 0.6f;
constexpr float kAngularDrag = 0.05f;
constexpr float kSleep = 0.25f;

// Deterministic pseudo-random numbers in [0, 1).
struct Lcg {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    float next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((s >> 40) & 0xFFFFFF) / 16777216.0f;
    }
};

// Where box i starts: a 10 x 10 grid of columns, five boxes high, slightly turned.
struct Start {
    bf::Vector3 position;
    bf::Quaternion rotation;
};

std::vector<Start> startPoses() {
    std::vector<Start> out;
    Lcg rng;
    for (int i = 0; i < kBoxes; ++i) {
        int col = i % 100, layer = i / 100;
        float x = (col % 10 - 4.5f) * 1.3f + (rng.next() - 0.5f) * 0.4f;
        float z = (col / 10 - 4.5f) * 1.3f + (rng.next() - 0.5f) * 0.4f;
        float y = 0.6f + layer * 1.4f;
        bf::Quaternion q = bf::Quaternion::euler((rng.next() - 0.5f) * 30.0f, rng.next() * 360.0f, (rng.next() - 0.5f) * 30.0f);
        out.push_back({{x, y, z}, q.normalized()});
    }
    return out;
}

// The game's drag 0.05 as Bullet damping for the step (velocity times 1 / (1 + dt * drag)).
float dampingFor(float drag) { return 1.0f - std::pow(1.0f / (1.0f + kDt * drag), 1.0f / kDt); }

// A bare Bullet world with the same floor and boxes.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(50.0f, 0.5f, 50.0f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btRigidBody>> boxes;

    BareWorld() {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        floor.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        floor.setFriction(std::sqrt(kFriction));
        world.addCollisionObject(&floor);
        btVector3 inertia;
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (const Start& s : startPoses()) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w),
                                                     btVector3(s.position.x, s.position.y, s.position.z));
            info.m_friction = std::sqrt(kFriction);
            info.m_angularDamping = dampingFor(kAngularDrag);
            info.m_linearSleepingThreshold = kSleep;
            info.m_angularSleepingThreshold = kSleep;
            auto body = std::make_unique<btRigidBody>(info);
            world.addRigidBody(body.get());
            boxes.push_back(std::move(body));
        }
    }
    ~BareWorld() {
        for (auto& b : boxes) world.removeRigidBody(b.get());
        world.removeCollisionObject(&floor);
    }
    void step() { world.stepSimulation(kDt, 0, kDt); }
};

// The same scene in the game's physics world.
struct GameWorld {
    bf::PhysicsWorld world;
    GameWorld() {
        world.setSleepThresholds(kSleep, kSleep);
        world.createCollider({.shape = bf::ColliderShape::Box, .size = {100.0f, 1.0f, 100.0f},
                              .ownerPose = {{0.0f, -0.5f, 0.0f}, {}}, .friction = kFriction});
        uint64_t n = 0;
        for (const Start& s : startPoses()) {
            bf::BodyId b = world.createBody({.angularDrag = kAngularDrag, .pose = {s.position, s.rotation}, .userData = ++n});
            world.createCollider({.shape = bf::ColliderShape::Box, .body = b, .userData = n, .friction = kFriction});
        }
    }
    size_t events = 0;
    void step() {
        world.step(kDt);
        events += world.contactEvents().size();
    }
};

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <class World>
double runSteps(World& w) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) w.step();
    return secondsSince(t0);
}

// Both worlds, one after the other in each iteration: time per step of each and their ratio.
void BM_SettleBoxes_GameVsBare(benchmark::State& state) {
    double bareTotal = 0.0, gameTotal = 0.0;
    size_t events = 0;
    for (auto _ : state) {
        double bare, game;
        {
            auto bw = std::make_unique<BareWorld>();
            bare = runSteps(*bw);
        }
        {
            auto gw = std::make_unique<GameWorld>();
            game = runSteps(*gw);
            events += gw->events;
        }
        bareTotal += bare;
        gameTotal += game;
        state.SetIterationTime(bare + game);
    }
    double n = static_cast<double>(state.iterations()) * kSteps;
    state.counters["bare_us_per_step"] = bareTotal / n * 1e6;
    state.counters["world_us_per_step"] = gameTotal / n * 1e6;
    state.counters["ratio"] = gameTotal / bareTotal;
    state.counters["contact_events_per_step"] = static_cast<double>(events) / n;
}
BENCHMARK(BM_SettleBoxes_GameVsBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// 10,000 rays into the settled scene: half straight down from above (ground tests), half
// level through the piles in every direction.
void BM_Raycasts10k(benchmark::State& state) {
    GameWorld gw;
    runSteps(gw);
    struct Ray {
        bf::Vector3 origin, dir;
        float length;
    };
    std::vector<Ray> rays;
    Lcg rng;
    for (int i = 0; i < 10000; ++i) {
        float x = (rng.next() - 0.5f) * 16.0f, z = (rng.next() - 0.5f) * 16.0f;
        if (i % 2 == 0) {
            rays.push_back({{x, 12.0f, z}, {0.0f, -1.0f, 0.0f}, 20.0f});
        } else {
            float a = rng.next() * 6.2831853f;
            rays.push_back({{x, 0.3f + rng.next() * 3.0f, z}, {std::cos(a), 0.0f, std::sin(a)}, 10.0f});
        }
    }
    size_t hits = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const Ray& r : rays)
            if (gw.world.raycast(r.origin, r.dir, r.length)) ++hits;
        state.SetIterationTime(secondsSince(t0));
    }
    state.counters["hit_fraction"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * rays.size());
}
BENCHMARK(BM_Raycasts10k)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
