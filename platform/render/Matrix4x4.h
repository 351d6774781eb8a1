#pragma once
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace bf {

/// A 4x4 matrix for placing meshes in the world: column vectors, stored column by column
/// (element (row, col) at m[col * 4 + row]), so a point p is transformed as M * p.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  ///< column by column; starts as the identity

    /// The identity matrix.
    static Matrix4x4 identity() { return {}; }
    /// A translation by t.
    static Matrix4x4 translation(const Vector3& t);
    /// The rotation q as a matrix (same result as q * v for a vector v).
    static Matrix4x4 rotation(const Quaternion& q);
    /// A scaling along the axes.
    static Matrix4x4 scaling(const Vector3& s);
    /// Translation * rotation * scale: scales first, then rotates, then moves, like a transform.
    static Matrix4x4 trs(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

    /// Element at (row, col).
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    /// Element at (row, col).
    float operator()(int row, int col) const { return m[col * 4 + row]; }

    /// Matrix product: (a * b) applied to p is a applied to (b applied to p).
    Matrix4x4 operator*(const Matrix4x4& o) const;
    /// Transforms a point with the full matrix, dividing by w when it is not 1.
    Vector3 multiplyPoint(const Vector3& p) const;
    /// Transforms a point by rotation, scale and translation only (no projection).
    Vector3 multiplyPoint3x4(const Vector3& p) const;
    /// Transforms a direction (no translation).
    Vector3 multiplyVector(const Vector3& v) const;

    /// The translation part.
    Vector3 getPosition() const { return {m[12], m[13], m[14]}; }
    /// The length of each of the first three columns (the scale when there is no shear).
    Vector3 lossyScale() const;
    /// The transposed matrix.
    Matrix4x4 transposed() const;
    /// The inverse; the identity when the matrix cannot be inverted.
    Matrix4x4 inverse() const;
    /// Inverse transpose of the upper 3x3, for transforming normals; returned in a 4x4 with no translation.
    Matrix4x4 normalMatrix() const;

    /// Exact element-wise equality.
    bool operator==(const Matrix4x4& o) const = default;
    /// Four rows of four numbers, for test messages.
    std::string toString() const;
};

}  // namespace bf
