#include "ads/SmallBannerCaller.h"

#include "ads/AdsManger1.h"

namespace bf {

namespace {
// Position code of the bottom of the screen for banners.
constexpr int kBottom = 1;
}  // namespace

void SmallBannerCaller::reflect(TypeBuilder<SmallBannerCaller>&) {}
BF_REGISTER_COMPONENT(SmallBannerCaller)

void SmallBannerCaller::start() {
    if (AdsManger1* ads = AdsManger1::Instance.get()) ads->ShowAdaptiveBanner(kBottom);
}

}  // namespace bf
