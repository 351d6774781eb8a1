#pragma once
// Conversions between the game's math types and Bullet's. Included only by .cpp files of the
// physics module: Bullet types never reach a header that game code includes.
#include <btBulletDynamicsCommon.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsPose.h"

namespace bf {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBt(const PhysicsPose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }

inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline PhysicsPose FromBt(const btTransform& t) { return PhysicsPose{FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

}  // namespace bf
