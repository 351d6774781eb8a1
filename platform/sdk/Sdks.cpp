#include "platform/sdk/Sdks.h"

#include "platform/engine/Engine.h"
#include "platform/sdk/SdkSystem.h"

namespace bf {

namespace {
SdkSystem* service() {
    Engine* e = Engine::current();
    return e ? e->system<SdkSystem>() : nullptr;
}
}  // namespace

MediationSdk* Sdks::Mediation() {
    SdkSystem* s = service();
    return s ? &s->mediation() : nullptr;
}

SecondAdSdk* Sdks::SecondAds() {
    SdkSystem* s = service();
    return s ? &s->secondAds() : nullptr;
}

AnalyticsSdk* Sdks::Analytics() {
    SdkSystem* s = service();
    return s ? &s->analytics() : nullptr;
}

ConsentSdk* Sdks::Consent() {
    SdkSystem* s = service();
    return s ? &s->consent() : nullptr;
}

AttributionSdk* Sdks::Attribution() {
    SdkSystem* s = service();
    return s ? &s->attribution() : nullptr;
}

}  // namespace bf
