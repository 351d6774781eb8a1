#pragma once
#include "platform/engine/Handle.h"

namespace bf {

class Component;
class Text;

/// The coin texts of a round manager: the stored total and the coins collected this round.
struct CoinTexts {
    /// Shows "Coins: " + total on coinText, "Total Coins: " + total on coinText1 and coinText2, and
    /// "Collected Coins: " + collected on currentCount and currentCount1, the total read from the
    /// stored progress. A missing text is logged once for its owner and skipped.
    static void Refresh(const Component* owner, const Handle<Text>& coinText, const Handle<Text>& coinText1,
                        const Handle<Text>& coinText2, const Handle<Text>& currentCount,
                        const Handle<Text>& currentCount1, int collected);
};

}  // namespace bf
