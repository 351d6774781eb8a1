/*
 * Turns a camera's placement and lens settings into view and projection matrices, and converts
 * between world points and screen points. Both conversions take their x and y scales from
 * projectionMatrix(), so screenPointToRay() can undo what worldToScreenPoint() does. Screen y
 * grows upwards in both.
 */
#include "platform/render/RenderCamera.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace bf {

Matrix4x4 RenderCamera::viewMatrix() const {
    // Inverse of the camera's placement: rotate back, after moving to the camera.
    Matrix4x4 r = Matrix4x4::rotation(Quaternion::inverse(rotation.normalized()));
    return r * Matrix4x4::translation(-position);
}

Matrix4x4 RenderCamera::projectionMatrix(float aspect) const {
    if (aspect <= 0.0f) aspect = 1.0f;
    float n = nearClip, f = farClip;
    // The depth terms divide by f - n, so an equal or reversed pair is pulled apart first.
    if (f <= n) f = n + 0.01f;
    Matrix4x4 p;
    if (orthographic) {
        float h = orthographicSize > 0.0f ? orthographicSize : 1.0f;
        p(0, 0) = 1.0f / (h * aspect);
        p(1, 1) = 1.0f / h;
        p(2, 2) = 2.0f / (f - n);
        p(2, 3) = -(f + n) / (f - n);
        return p;
    }
    // Game space already looks along +z with x right and y up, which is how clip space lies too:
    // no axis flips, w is the forward distance.
    float t = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    p(0, 0) = t / aspect;
    p(1, 1) = t;
    // Depth runs from -1 to 1: the two terms add up to -n at z = n and to f at z = f, and w then
    // divides by that same z.
    p(2, 2) = (f + n) / (f - n);
    p(2, 3) = -2.0f * f * n / (f - n);
    p(3, 2) = 1.0f;
    p(3, 3) = 0.0f;
    return p;
}

Vector3 RenderCamera::worldToScreenPoint(const Vector3& world, float width, float height) const {
    Vector3 v = viewMatrix().multiplyPoint3x4(world);
    Matrix4x4 p = projectionMatrix(width / (height > 0 ? height : 1.0f));
    float cx = p(0, 0) * v.x, cy = p(1, 1) * v.y;
    float w = orthographic ? 1.0f : v.z;
    if (w == 0.0f) w = 1e-6f;
    // With a 90 degree field of view on 800x600, view point (2, 1.5, 3) has cx / w = cy / w = 0.5
    // and lands at (600, 450) with depth 3. A negative depth means the point is behind the camera.
    return {(cx / w * 0.5f + 0.5f) * width, (cy / w * 0.5f + 0.5f) * height, v.z};
}

void RenderCamera::screenPointToRay(float x, float y, float width, float height, Vector3& origin,
                                    Vector3& direction) const {
    float aspect = width / (height > 0 ? height : 1.0f);
    Matrix4x4 p = projectionMatrix(aspect);
    float nx = (x / width) * 2.0f - 1.0f, ny = (y / height) * 2.0f - 1.0f;
    Quaternion q = rotation.normalized();
    if (orthographic) {
        Vector3 local(nx / p(0, 0), ny / p(1, 1), nearClip);
        origin = position + q * local;
        direction = q * Vector3::forward();
        return;
    }
    Vector3 local(nx / p(0, 0), ny / p(1, 1), 1.0f);
    direction = (q * local).normalized();
    // local has depth 1 until it is scaled, so multiplying by nearClip starts the ray on the near
    // plane.
    origin = position + q * (local * nearClip);
}

}  // namespace bf
