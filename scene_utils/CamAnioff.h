#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class Canvas;

/// Brings the on-screen controls back when an intro ends: when this object is switched off
/// (typically by the intro camera animation that owns it), the Controller canvas is enabled.
class CamAnioff : public Behaviour {
    BF_COMPONENT(CamAnioff)
public:
    /// The canvas holding the touch controls.
    Handle<Canvas> Controller;

    /// Lists the settings.
    static void reflect(TypeBuilder<CamAnioff>& t);
    /// Enables the controls canvas.
    void onDisable() override;
};

}  // namespace bf
