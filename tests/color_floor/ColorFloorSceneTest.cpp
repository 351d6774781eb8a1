// Scene 2 as it is shipped: its navigation mesh joins the start, the field and the finish, and
// the barrier keeps every path on the start platform until it goes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "minigames/color_floor/ColorFloorGameManager.h"
#include "minigames/color_floor/ColorSymbol.h"
#include "minigames/color_floor/CubeColor.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/audio/ClipSynth.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/packages/FollowCamera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

class ColorFloorScene : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine({.assetsDir = testing::gameAssetsDir()});
        engine->addSystem(
            std::make_unique<RenderSystem>(RenderDevice::create(RenderBackend::Null), engine->config().assetsDir));
        engine->addSystem(std::make_unique<UiSystem>());
        engine->addSystem(std::make_unique<PhysicsSystem>());
        nav = engine->addSystem(std::make_unique<NavigationSystem>());
        engine->addSystem(std::make_unique<AnimationSystem>());
        auto* audio = engine->addSystem(std::make_unique<AudioMixerService>(AudioDevice::create(AudioBackend::Null)));
        ClipSynth::addAll(audio->clips());
        ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(2), 2));
    }

    bool path(const Vector3& from, const Vector3& to) const {
        return nav->world().calculatePath(from, to).status == NavPathStatus::Complete;
    }

    NavigationSystem* nav = nullptr;
};

TEST_F(ColorFloorScene, TheBarrierHoldsEveryPathAtTheStartUntilItGoesAndThenTheFinishIsReachable) {
    ColorFloorGameManager* m = ColorFloorGameManager::Instance.get();
    ASSERT_NE(m, nullptr);
    GameObject* player = m->player.get();
    GameObject* barrier = m->Barrier.get();
    ASSERT_TRUE(player && barrier && m->endPoint.get());
    const Vector3 start = player->transform()->position() - Vector3(0, 1, 0);
    const Vector3 finish = m->GetEndPointPosition();
    ASSERT_TRUE(nav->world().samplePosition(start, 1.0f).has_value()) << "the start is on the mesh";
    ASSERT_TRUE(nav->world().samplePosition(finish, 1.0f).has_value()) << "the finish point is on the mesh";

    // The tiles of the first row (nearest the start) and of the last row.
    float firstZ = 1e9f, lastZ = -1e9f;
    std::vector<GameObject*> tiles;
    for (CubeColor* c : engine->findObjectsOfType<CubeColor>(false)) {
        tiles.push_back(c->gameObject());
        firstZ = std::min(firstZ, c->transform()->position().z);
        lastZ = std::max(lastZ, c->transform()->position().z);
    }
    ASSERT_FALSE(tiles.empty());
    int firstRow = 0;
    for (GameObject* t : tiles) {
        const Vector3 p = t->transform()->position();
        if (p.z != firstZ) continue;
        ++firstRow;
        SCOPED_TRACE(t->name());
        EXPECT_FALSE(path(start, p)) << "no path from the start onto the field while the barrier stands";
    }
    EXPECT_GE(firstRow, 3);
    EXPECT_FALSE(path(start, finish));
    // The field itself runs on into the finish platform: no gap between the last row and it.
    for (GameObject* t : tiles)
        if (t->transform()->position().z == lastZ) {
            SCOPED_TRACE(t->name());
            EXPECT_TRUE(path(t->transform()->position(), finish)) << "from the last row to the finish";
        }
    EXPECT_TRUE(path({0, 0, firstZ}, finish)) << "from the first row across the field to the finish";

    // The round opens: the barrier goes, the mesh is built again at the end of the frame.
    barrier->setActive(false);
    engine->runFrame(1.0f / 60.0f);
    EXPECT_TRUE(path(start, finish)) << "from the start to the finish once the barrier is gone";
    for (GameObject* t : tiles)
        if (t->transform()->position().z == firstZ) {
            EXPECT_TRUE(path(start, t->transform()->position())) << t->name();
        }
}

// The controls are camera-relative: every camera of the round looks the way the course runs, so
// that holding forward walks towards the finish whichever camera is on (the win camera comes on
// 4 seconds before the win panel, while the player still moves).
TEST_F(ColorFloorScene, EveryCameraLooksAlongTheCourse) {
    ColorFloorGameManager* m = ColorFloorGameManager::Instance.get();
    ASSERT_NE(m, nullptr);
    for (const auto* cam : {&m->PlayerCamera, &m->WinCamera, &m->FailCamera}) {
        GameObject* go = cam->get();
        ASSERT_NE(go, nullptr);
        SCOPED_TRACE(go->name());
        FollowCamera* f = go->getComponent<FollowCamera>();
        ASSERT_NE(f, nullptr);
        // The camera sits at target + offset and looks at target + lookOffset.
        const Vector3 look = f->lookOffset - f->offset;
        const Vector3 flat = Vector3(look.x, 0, look.z).normalized();
        EXPECT_GT(flat.z, 0.9f) << "looks ahead, within 25 degrees of the course";
    }
}

// Each colour carries its own symbol: every tile of a colour shows the same one, no two colours
// share one, and the called-colour swatch shows the symbol of the called colour.
TEST_F(ColorFloorScene, EveryColourHasItsOwnSymbolOnItsTilesAndOnTheSwatch) {
    std::map<std::string, std::set<std::string>> byColour;
    for (CubeColor* c : engine->findObjectsOfType<CubeColor>(false)) {
        Transform* symbol = c->transform()->find("Symbol");
        ASSERT_NE(symbol, nullptr) << c->gameObject()->name();
        MeshRenderer* r = symbol->gameObject()->getComponent<MeshRenderer>();
        ASSERT_TRUE(r && r->mesh.asset) << c->gameObject()->name() << ": a drawn symbol";
        byColour[c->ColorName()].insert(r->mesh.name);
    }
    EXPECT_EQ(byColour.size(), 11u) << "the field has all eleven colours";
    std::set<std::string> used;
    for (const auto& [colour, meshes] : byColour) {
        SCOPED_TRACE(colour);
        ASSERT_EQ(meshes.size(), 1u) << "one symbol per colour";
        EXPECT_TRUE(used.insert(*meshes.begin()).second) << *meshes.begin() << " is taken by another colour";
    }

    ColorFloorGameManager* m = ColorFloorGameManager::Instance.get();
    ASSERT_NE(m, nullptr);
    ColorSymbol* badge = engine->findObjectsOfType<ColorSymbol>(true).front();
    Image* img = badge->gameObject()->getComponent<Image>();
    ASSERT_NE(img, nullptr);
    engine->runFrame(1.0f / 60.0f);           // the manager starts its lobby, the gameplay panel hidden
    m->gamePlayPanel.get()->setActive(true);  // as when the round opens
    std::set<std::string> seen;
    for (int i = 0; i < 60 && seen.size() < 4; ++i) {
        m->PickNewColor();
        engine->runFrame(1.0f / 60.0f);
        const std::string called = m->targetColor();
        seen.insert(called);
        SCOPED_TRACE(called);
        ASSERT_EQ(byColour[called].size(), 1u);
        // The swatch's sprite and the tiles' mesh are the same symbol ("Sym" + its name).
        EXPECT_EQ(img->spriteName(), *byColour[called].begin());
        EXPECT_GT(img->color.a, 0.5f);
    }
}

}  // namespace bf
