#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Shows its panel ("No internet connection") while the device reports no network, checking
/// every checkInterval seconds of game time.
class InternetChecker : public Behaviour {
    BF_COMPONENT(InternetChecker)
public:
    /// The notice shown while offline.
    Handle<GameObject> noInternetPanel;
    /// Seconds between checks.
    float checkInterval = 5.0f;

    static void reflect(TypeBuilder<InternetChecker>& t);
    /// Hides the panel and starts the checks.
    void start() override;
    /// Shows the panel when offline, hides it otherwise.
    void CheckInternet();
};

}  // namespace bf
