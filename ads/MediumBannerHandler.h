#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Placed on an end panel: while the panel is open the medium banner shows at the top-left, and
/// each opening also asks for an interstitial. mediumbanneroff makes the panel hide the medium
/// banner instead; Instertialroff drops the interstitial.
class MediumBannerHandler : public Behaviour {
    BF_COMPONENT(MediumBannerHandler)
public:
    /// Hide the medium banner when this panel opens (and leave it alone when it closes).
    bool mediumbanneroff = false;
    /// Ask for no interstitial.
    bool Instertialroff = false;

    static void reflect(TypeBuilder<MediumBannerHandler>& t);
    /// Shows (or hides) the medium banner and asks for an interstitial.
    void onEnable() override;
    /// Hides the medium banner again.
    void onDisable() override;
};

}  // namespace bf
