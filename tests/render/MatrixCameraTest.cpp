#include <gtest/gtest.h>

#include "platform/render/Matrix4x4.h"
#include "platform/render/RenderCamera.h"

namespace bf {
namespace {

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

const Quaternion kRotations[] = {
    Quaternion::identity(),          Quaternion::euler(0, 90, 0),  Quaternion::euler(90, 0, 0),
    Quaternion::euler(0, 0, 90),     Quaternion::euler(30, -45, 60), Quaternion::angleAxis(123, {1, 2, 3}),
    Quaternion::lookRotation({-1, 0.5f, 2}),
};
const Vector3 kVectors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -2, 5}};

TEST(Matrix4x4Test, TrsRotatesLikeTheQuaternionAfterScalingThenMoves) {
    const Vector3 pos(1, -2, 3), scale(2, 0.5f, 3);
    for (const Quaternion& q : kRotations) {
        Matrix4x4 r = Matrix4x4::rotation(q);
        Matrix4x4 m = Matrix4x4::trs(pos, q, scale);
        for (const Vector3& v : kVectors) {
            expectNear(r.multiplyVector(v), q * v);
            expectNear(m.multiplyPoint3x4(v), pos + q * Vector3::scale(v, scale));
            expectNear(m.multiplyPoint(v), m.multiplyPoint3x4(v));
        }
        // The same as composing the parts, and undone by the inverse.
        Matrix4x4 parts = Matrix4x4::translation(pos) * r * Matrix4x4::scaling(scale);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(parts.m[i], m.m[i], 1e-5f);
        Matrix4x4 id = m.inverse() * m;
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], Matrix4x4::identity().m[i], 1e-4f);
        expectNear(m.lossyScale(), scale);
    }
    // +90 about y turns +z into +x (the game's convention) in matrix form too.
    expectNear(Matrix4x4::rotation(Quaternion::euler(0, 90, 0)).multiplyVector({0, 0, 1}), {1, 0, 0});
}

TEST(Matrix4x4Test, NormalMatrixKeepsNormalsPerpendicularUnderUnevenScale) {
    Matrix4x4 m = Matrix4x4::trs({5, 0, 0}, Quaternion::euler(20, 30, 40), {4, 1, 0.5f});
    // A surface with tangents t1, t2 and normal n = cross(t1, t2).
    Vector3 t1 = Vector3(1, 1, 0).normalized(), t2 = Vector3(0, 1, 1).normalized();
    Vector3 n = Vector3::cross(t1, t2);
    Vector3 nw = m.normalMatrix().multiplyVector(n);
    EXPECT_NEAR(Vector3::dot(nw, m.multiplyVector(t1)), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::dot(nw, m.multiplyVector(t2)), 0.0f, 1e-4f);
    // A singular matrix has no inverse: the identity comes back.
    EXPECT_EQ(Matrix4x4::scaling({0, 1, 1}).inverse(), Matrix4x4::identity());
}

TEST(RenderCameraTest, GameAxesMapToScreenRightAndUp) {
    RenderCamera cam;
    cam.position = {0, 0, -10};
    const float w = 1280, h = 720;
    Vector3 centre = cam.worldToScreenPoint({0, 0, 0}, w, h);
    Vector3 right = cam.worldToScreenPoint({1, 0, 0}, w, h);
    Vector3 up = cam.worldToScreenPoint({0, 1, 0}, w, h);
    EXPECT_NEAR(centre.x, w / 2, 1e-3f);
    EXPECT_NEAR(centre.y, h / 2, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(right.x, centre.x);
    EXPECT_NEAR(right.y, centre.y, 1e-3f);
    EXPECT_GT(up.y, centre.y);  // pixels counted from the bottom
    // Nearer is drawn in front: clip depth grows with distance, from -1 at near to 1 at far.
    Matrix4x4 vp = cam.viewProjection(w / h);
    Vector3 nearP = vp.multiplyPoint({0, 0, cam.position.z + cam.nearClip});
    Vector3 farP = vp.multiplyPoint({0, 0, cam.position.z + cam.farClip});
    EXPECT_NEAR(nearP.z, -1.0f, 1e-4f);
    EXPECT_NEAR(farP.z, 1.0f, 1e-3f);

    // Turned to look along +x, +z is now on the left of the screen.
    cam.position = {0, 0, 0};
    cam.rotation = Quaternion::euler(0, 90, 0);
    EXPECT_LT(cam.worldToScreenPoint({10, 0, 3}, w, h).x, w / 2);
}

TEST(RenderCameraTest, RaysThroughPixelsHitWhatThePixelShows) {
    RenderCamera cam;
    cam.position = {1, 2, -3};
    cam.rotation = Quaternion::euler(15, 25, 0);
    for (bool ortho : {false, true}) {
        cam.orthographic = ortho;
        const Vector3 target(2, 1, 6);
        Vector3 px = cam.worldToScreenPoint(target, 800, 600);
        Vector3 o, d;
        cam.screenPointToRay(px.x, px.y, 800, 600, o, d);
        // The target lies on the ray.
        Vector3 toTarget = target - o;
        Vector3 off = toTarget - d * Vector3::dot(toTarget, d);
        EXPECT_LT(off.magnitude(), 1e-3f) << (ortho ? "orthographic" : "perspective");
        EXPECT_NEAR(d.magnitude(), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace bf
