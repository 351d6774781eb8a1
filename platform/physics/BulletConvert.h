#pragma once
// Conversions between the game's math types and Bullet's. Included only by .cpp files of the
// physics module: Bullet types never reach a header that game code includes.
#include <btBulletDynamicsCommon.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsPose.h"

namespace bf {

inline btVector3 toBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform toBt(const PhysicsPose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }

inline Vector3 fromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline Quaternion fromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline PhysicsPose fromBt(const btTransform& t) { return PhysicsPose{fromBt(t.getOrigin()), fromBt(t.getRotation())}; }

}  // namespace bf
