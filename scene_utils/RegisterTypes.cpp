/*
 * Asks the scene utility components for their static types, so one call covers them all. A new
 * component needs its own line in the list, and no call uses the result of another.
 */
#include "scene_utils/RegisterTypes.h"

#include "scene_utils/CamAnioff.h"
#include "scene_utils/LightingReset.h"
#include "scene_utils/LogBridge.h"
#include "scene_utils/Optimization.h"
#include "scene_utils/TextureScroller.h"
#include "scene_utils/TimedMethodCaller.h"
#include "scene_utils/ToggleAnimatorAfterDuration.h"
#include "scene_utils/WaterOffset.h"

namespace bf {

void registerSceneUtilTypes() {
    CamAnioff::staticType();
    LightingReset::staticType();
    LogBridge::staticType();
    Optimization::staticType();
    TextureScroller::staticType();
    TimedMethodCaller::staticType();
    ToggleAnimatorAfterDuration::staticType();
    WaterOffset::staticType();
}

}  // namespace bf
