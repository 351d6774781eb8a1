#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Shows the adaptive banner at the bottom of the screen when its scene starts.
class SmallBannerCaller : public Behaviour {
    BF_COMPONENT(SmallBannerCaller)
public:
    static void reflect(TypeBuilder<SmallBannerCaller>& t);
    /// Asks the ad manager for the bottom banner.
    void start() override;
};

}  // namespace bf
