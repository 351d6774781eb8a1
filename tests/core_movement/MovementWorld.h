#pragma once
// A small walking world built in code: an engine with input, UI and physics, a floor on the
// "Ground" layer, a main camera, and characters with a rigid body, a capsule and a ground-check
// child at their feet. Shared by the movement and package tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiSystem.h"

namespace bf::test {

/// One frame is one physics step, so "the next step" is "the next frame".
constexpr float kFrame = 0.02f;
constexpr int kGroundLayer = 10;

class MovementWorld : public ::testing::Test {
protected:
    void SetUp() override {
        UiScreen::reset();
        Log::setEchoLevel(LogLevel::Error);
        engine = std::make_unique<Engine>();
        input = engine->addSystem(std::make_unique<InputSystem>());
        ui = engine->addSystem(std::make_unique<UiSystem>());
        physics = engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->loadEmptyScene();
    }
    void TearDown() override {
        engine.reset();
        UiScreen::reset();
        Log::setEchoLevel(LogLevel::Info);
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
    }

    /// A static box on the ground layer; its top at top.
    GameObject* box(const std::string& name, const Vector3& centre, const Vector3& size) {
        GameObject* go = engine->createObject(name);
        go->setLayer(kGroundLayer);
        go->transform()->setPosition(centre);
        go->addComponent<BoxCollider>()->setSize(size);
        return go;
    }
    /// A wide floor whose top is at y = 0.
    GameObject* floor() { return box("Floor", {0, -0.5f, 0}, {60, 1, 60}); }

    /// The main camera at a place, turned by Euler degrees.
    GameObject* camera(const Vector3& position, const Vector3& euler) {
        GameObject* go = engine->createObject("Main Camera");
        go->setTag("MainCamera");
        go->transform()->setPosition(position);
        go->transform()->setEulerAngles(euler);
        go->addComponent<Camera>();
        return go;
    }

    /// A character: a 2 m capsule without friction whose feet are at feet, a rigid body, and a
    /// "GroundCheck" child at its feet. Movement components are added by the caller.
    GameObject* character(const std::string& name, const Vector3& feet) {
        GameObject* go = engine->createObject(name);
        go->setTag("Player");
        go->setLayer(9);
        go->transform()->setPosition(feet + Vector3(0, 1, 0));
        go->addComponent<Rigidbody>();
        auto* capsule = go->addComponent<CapsuleCollider>();
        capsule->friction = 0.0f;
        capsule->refreshShape();
        GameObject* check = engine->createObject("GroundCheck", go->transform());
        check->transform()->setLocalPosition({0, -1, 0});
        return go;
    }

    static Vector3 horizontal(const Vector3& v) { return {v.x, 0, v.z}; }

    std::unique_ptr<Engine> engine;
    InputSystem* input = nullptr;
    UiSystem* ui = nullptr;
    PhysicsSystem* physics = nullptr;
};

}  // namespace bf::test
