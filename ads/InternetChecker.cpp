#include "ads/InternetChecker.h"

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace bf {

void InternetChecker::reflect(TypeBuilder<InternetChecker>& t) {
    t.field("noInternetPanel", &InternetChecker::noInternetPanel)
        .field("checkInterval", &InternetChecker::checkInterval)
        .op("CheckInternet", &InternetChecker::CheckInternet);
}
BF_REGISTER_COMPONENT(InternetChecker)

void InternetChecker::start() {
    if (GameObject* p = noInternetPanel.get()) p->setActive(false);
    // A period of 0 or less would poll every frame; such a setting falls back to the default.
    invokeRepeating("CheckInternet", 0.0f, checkInterval > 0.0f ? checkInterval : 5.0f);
}

void InternetChecker::CheckInternet() {
    GameObject* p = noInternetPanel.get();
    if (!p) return;
    Device* d = Engine::get().system<Device>();
    const bool offline = d && d->reachability() == NetworkReachability::NotReachable;
    p->setActive(offline);
}

}  // namespace bf
