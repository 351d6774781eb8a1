/*
 * Writes the stored coin total and the round's count into five labels. The total is read once per
 * refresh, so the three labels that show it agree; the count comes from the caller. Each label
 * passes through one helper, so an unassigned one does not stop the rest.
 */
#include "core/CoinTexts.h"

#include <string>

#include "core/PrefsKeys.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace bf {

namespace {
void show(const Component* owner, const Handle<Text>& t, const char* field, const std::string& text) {
    if (Text* label = t.get()) {
        label->setText(text);
        return;
    }
    // The field name goes into the once-key, which gives each missing label its own warning.
    Log::once(owner, field, LogLevel::Warning, std::string(field) + " not assigned!");
}
}  // namespace

void CoinTexts::Refresh(const Component* owner, const Handle<Text>& coinText, const Handle<Text>& coinText1,
                        const Handle<Text>& coinText2, const Handle<Text>& currentCount,
                        const Handle<Text>& currentCount1, int collected) {
    int total = PlayerPrefs::GetInt(PrefsKeys::Coins);
    show(owner, coinText, "Coin Text", "Coins: " + std::to_string(total));
    show(owner, coinText1, "Coin Text 1", "Total Coins: " + std::to_string(total));
    show(owner, coinText2, "Coin Text 2", "Total Coins: " + std::to_string(total));
    show(owner, currentCount, "Current Count", "Collected Coins: " + std::to_string(collected));
    show(owner, currentCount1, "Current Count 1", "Collected Coins: " + std::to_string(collected));
}

}  // namespace bf
