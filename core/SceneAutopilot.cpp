/*
 * Turns a walker's position and goal into virtual stick axes on the ground plane, and supplies the
 * default state dump, which adds nothing.
 */
#include "core/SceneAutopilot.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/render/Camera.h"

namespace bf {

void SceneAutopilot::dumpState(nlohmann::json& /*out*/) const {}

float flatDistance(const Vector3& a, const Vector3& b) { return Vector2(a.x - b.x, a.z - b.z).magnitude(); }

Vector2 steerAxes(const Vector3& from, const Vector3& to, float slowRadius, float stopRadius) {
    Vector3 w(to.x - from.x, 0.0f, to.z - from.z);
    const float d = w.magnitude();
    if (d < stopRadius) return Vector2();
    w = w.normalized() * std::min(1.0f, slowRadius > 0.0f ? d / slowRadius : 1.0f);
    Vector3 f = Vector3::forward();
    Vector3 r = Vector3::right();
    if (Camera* cam = Camera::main()) {
        Vector3 cf = cam->transform()->forward();
        cf.y = 0.0f;
        // A camera looking straight down flattens to almost nothing and has no heading to
        // normalise; the world axes then stay in use.
        if (cf.sqrMagnitude() > 1e-6f) {
            f = cf.normalized();
            // The heading turned a quarter to the right: forward (0, 0, 1) gives right (1, 0, 0).
            r = Vector3(f.z, 0.0f, -f.x);
        }
    }
    return Vector2(Vector3::dot(w, r), Vector3::dot(w, f));
}

}  // namespace bf
