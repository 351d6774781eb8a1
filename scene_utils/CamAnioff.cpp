/*
 * Enables the Controller canvas when this component is disabled; an empty handle is skipped.
 */
#include "scene_utils/CamAnioff.h"

#include "platform/ui/Canvas.h"

namespace bf {

void CamAnioff::reflect(TypeBuilder<CamAnioff>& t) { t.field("Controller", &CamAnioff::Controller); }
BF_REGISTER_COMPONENT(CamAnioff)

void CamAnioff::onDisable() {
    if (Canvas* c = Controller.get()) c->setEnabled(true);
}

}  // namespace bf
