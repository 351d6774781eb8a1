/*
 * Builds, combines and inverts the matrices that place meshes. The builders start from the
 * identity that a default matrix holds and write just the elements that differ, so their bottom
 * row stays 0, 0, 0, 1. Points, directions and normals each have their own route: points take the
 * translation, directions leave it out, and normals need normalMatrix(). Inversion and
 * normalMatrix() both work by cofactors and return the identity when the determinant is almost
 * zero.
 */
#include "platform/render/Matrix4x4.h"

#include <cmath>
#include <cstdio>

namespace bf {

Matrix4x4 Matrix4x4::translation(const Vector3& t) {
    Matrix4x4 r;
    // Elements 12 to 14 are the top three of the last column, because storage runs down the
    // columns.
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

// Expects a unit quaternion; another length would add scaling. Example: a quarter turn about z has
// z = w = 0.7071, so r(0, 0) = 1 - 2 * 0.5 = 0 and r(1, 0) = 2 * 0.5 = 1, which sends the x axis
// to y.
Matrix4x4 Matrix4x4::rotation(const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r(0, 0) = 1 - 2 * (y * y + z * z);
    r(0, 1) = 2 * (x * y - w * z);
    r(0, 2) = 2 * (x * z + w * y);
    r(1, 0) = 2 * (x * y + w * z);
    r(1, 1) = 1 - 2 * (x * x + z * z);
    r(1, 2) = 2 * (y * z - w * x);
    r(2, 0) = 2 * (x * z - w * y);
    r(2, 1) = 2 * (y * z + w * x);
    r(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::scaling(const Vector3& s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::trs(const Vector3& position, const Quaternion& rot, const Vector3& scale) {
    Matrix4x4 r = rotation(rot);
    // Scaling the columns equals multiplying by scaling(scale) on the right, without a full matrix
    // product. Scaling the rows instead would apply the scale after the rotation.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // The result is built apart from both operands, so a = a * b reads no half-written elements.
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    }
    return r;
}

Vector3 Matrix4x4::multiplyPoint(const Vector3& p) const {
    Vector3 v = multiplyPoint3x4(p);
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // For matrices from trs() w is 1 and the division is skipped. A w of 0 has no finite point, so
    // the undivided value is returned.
    if (w != 1.0f && w != 0.0f) v /= w;
    return v;
}

// Leaves the bottom row unread, so it equals multiplyPoint() for matrices whose bottom row is 0,
// 0, 0, 1.
Vector3 Matrix4x4::multiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::multiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Lengths carry no sign, so a mirrored scale of (-2, 1, 1) comes back as (2, 1, 1).
Vector3 Matrix4x4::lossyScale() const {
    return {Vector3(m[0], m[1], m[2]).magnitude(), Vector3(m[4], m[5], m[6]).magnitude(),
            Vector3(m[8], m[9], m[10]).magnitude()};
}

Matrix4x4 Matrix4x4::transposed() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r(row, c) = (*this)(c, row);
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion (column-major layout, as in the classic GLU routine).
    const float* a = m;
    // Holds the cofactors already transposed, in the same column-major layout as m, so that
    // dividing by the determinant is the last step.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the four cofactors that belong to it.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute and so depends on scale: a uniform scale of 1e-11 has a determinant of
    // 1e-33 and yields the identity.
    if (std::fabs(det) < 1e-30f) return identity();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

Matrix4x4 Matrix4x4::normalMatrix() const {
    // Inverse transpose of the 3x3 part = cofactor matrix / determinant.
    auto e = [this](int r, int c) { return (*this)(r, c); };
    // Example: a scale of (2, 1, 1) gives cofactors 1, 2, 2 on the diagonal and a determinant of
    // 2, so the result is 0.5, 1, 1. Normals transformed by it can change length and need
    // normalising afterwards.
    Matrix4x4 n;
    n(0, 0) = e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1);
    n(0, 1) = e(1, 2) * e(2, 0) - e(1, 0) * e(2, 2);
    n(0, 2) = e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0);
    n(1, 0) = e(0, 2) * e(2, 1) - e(0, 1) * e(2, 2);
    n(1, 1) = e(0, 0) * e(2, 2) - e(0, 2) * e(2, 0);
    n(1, 2) = e(0, 1) * e(2, 0) - e(0, 0) * e(2, 1);
    n(2, 0) = e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1);
    n(2, 1) = e(0, 2) * e(1, 0) - e(0, 0) * e(1, 2);
    n(2, 2) = e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
    // The first row times its own cofactors, which are already in n.
    float det = e(0, 0) * n(0, 0) + e(0, 1) * n(0, 1) + e(0, 2) * n(0, 2);
    if (std::fabs(det) < 1e-30f) return identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n(r, c) /= det;
    return n;
}

std::string Matrix4x4::toString() const {
    std::string s;
    char buf[96];
    // Prints row by row although storage is by column, so the translation appears at the end of
    // the first three lines.
    for (int r = 0; r < 4; ++r) {
        std::snprintf(buf, sizeof buf, "%.5f\t%.5f\t%.5f\t%.5f\n", (*this)(r, 0), (*this)(r, 1), (*this)(r, 2),
                      (*this)(r, 3));
        s += buf;
    }
    return s;
}

}  // namespace bf
