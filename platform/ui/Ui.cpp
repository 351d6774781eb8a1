/*
 * Forwards each static call to the current engine's UiSystem, which is looked up anew every time,
 * so no pointer is kept here between calls.
 */
#include "platform/ui/Ui.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace bf {

namespace {
// Null when no engine is current; both callers test for that.
UiSystem* service() {
    Engine* e = Engine::current();
    return e ? e->system<UiSystem>() : nullptr;
}
}  // namespace

std::vector<std::string> Ui::LayoutProblems(int width, int height) {
    UiSystem* ui = service();
    return ui ? ui->layoutProblems(width, height) : std::vector<std::string>{};
}

bool Ui::PressButton(const std::string& path, std::string* why) {
    UiSystem* ui = service();
    if (!ui) {
        if (why) *why = "no UI service";
        return false;
    }
    return ui->pressButton(path, why);
}

}  // namespace bf
