#include "platform/ui/Ui.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace bf {

bool Ui::PressButton(const std::string& path, std::string* why) {
    Engine* e = Engine::current();
    UiSystem* ui = e ? e->system<UiSystem>() : nullptr;
    if (!ui) {
        if (why) *why = "no UI service";
        return false;
    }
    return ui->pressButton(path, why);
}

}  // namespace bf
