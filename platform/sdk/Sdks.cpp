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

// Converting a null SdkSystem pointer to its base class gives null, so no test is needed.
SdkStandIns* Sdks::All() { return service(); }

void Sdks::ClearGameState(ObjectId owner) {
    if (SdkSystem* s = service()) s->clearGameState(owner);
}

bool Sdks::OverlayActive() {
    SdkSystem* s = service();
    return s && s->overlayActive();
}

void Sdks::SetGameState(const std::string& name, ObjectId owner, std::function<nlohmann::json()> fn) {
    // With no service the reporter is dropped, not kept for one that starts later.
    if (SdkSystem* s = service()) s->setGameState(name, owner, std::move(fn));
}

}  // namespace bf
