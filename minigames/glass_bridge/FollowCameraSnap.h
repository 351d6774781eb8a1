#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Vector3.h"

namespace bf {

/// Makes the follow camera on its object jump to its place, instead of sweeping through the
/// scenery, when the followed character is put somewhere else at once (a faller put back at the
/// start). Goes before the FollowCamera on the same object.
class FollowCameraSnap : public Behaviour {
    BF_COMPONENT(FollowCameraSnap)
public:
    /// A move of the target longer than this within one frame counts as being put elsewhere, units.
    float snapDistance = 4.0f;

    /// Lists the settings.
    static void reflect(TypeBuilder<FollowCameraSnap>& t);
    /// Remembers where the target starts.
    void start() override;
    /// Snaps the camera when the target jumped.
    void lateUpdate() override;

private:
    Vector3 last_;
    bool known_ = false;
};

}  // namespace bf
