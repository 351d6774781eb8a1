/*
 * Fills a bot's labels once in start, then turns the object in update to suit the main camera. The
 * camera is looked up a single time and kept as a handle, so update does nothing while that handle
 * is empty. The numbers are independent draws, and two bots may get the same one.
 */
#include "menus/NPCInfo.h"

#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/WorldLabel.h"

namespace bf {

void NPCInfo::reflect(TypeBuilder<NPCInfo>& t) {
    t.field("positionText", &NPCInfo::positionText)
        .field("playerNumberText", &NPCInfo::playerNumberText)
        .field("AssignPosition", &NPCInfo::AssignPosition)
        .field("mainCamera", &NPCInfo::mainCamera);
}
BF_REGISTER_COMPONENT(NPCInfo)

int NPCInfo::RandomNumber() { return Random::range(10000, 100001); }

void NPCInfo::start() {
    if (WorldLabel* p = positionText.get(); p && AssignPosition) p->setText(std::to_string(RandomNumber()));
    if (WorldLabel* n = playerNumberText.get())
        n->setText(std::to_string(RandomNumber()));
    else
        Log::error("Player number text is not assigned on " + gameObject()->name());
    Camera* cam = Camera::main();
    mainCamera = Handle<Camera>(cam);
    if (!cam) Log::error("Main Camera not found!");
}

void NPCInfo::update() {
    Camera* cam = mainCamera.get();
    if (!cam) return;
    Vector3 d = cam->transform()->position() - transform()->position();
    d.y = 0.0f;
    // With the camera straight above or below there is no horizontal direction to use, so the last
    // rotation stays.
    if (d.sqrMagnitude() < 1e-10f) return;
    // Heading of the direction to the camera, plus half a turn: forward points away from it.
    float heading = std::atan2(d.x, d.z) * Mathf::Rad2Deg + 180.0f;
    // For a camera 5 units away along +x, atan2 gives 90 and the heading is 270, so forward points
    // along -x.
    transform()->setRotation(Quaternion::euler(0.0f, heading, 0.0f));
}

}  // namespace bf
