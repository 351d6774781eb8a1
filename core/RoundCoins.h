#pragma once
#include "core/CoinTexts.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleEffect.h"

namespace bf {

/// The coin-flight effect, the round's coin count and the five coin texts every round manager has.
class RoundCoins : public Behaviour {
public:
    Handle<UIParticleEffect> CoinsParticle;
    int CoinCount = 0;
    Handle<Text> coinText;
    Handle<Text> coinText1;
    Handle<Text> coinText2;
    Handle<Text> CurrentCount;
    Handle<Text> CurrentCount1;

    template <typename T>
    static void reflectCoins(TypeBuilder<T>& t) {
        t.field("CoinsParticle", &RoundCoins::CoinsParticle)
            .field("coinText", &RoundCoins::coinText)
            .field("coinText1", &RoundCoins::coinText1)
            .field("coinText2", &RoundCoins::coinText2)
            .field("CurrentCount", &RoundCoins::CurrentCount)
            .field("CurrentCount1", &RoundCoins::CurrentCount1);
    }
    /// The one coin-text refresh: stored total and this round's count.
    void refreshCoinTexts() const {
        CoinTexts::Refresh(this, coinText, coinText1, coinText2, CurrentCount, CurrentCount1, CoinCount);
    }
};

}  // namespace bf
