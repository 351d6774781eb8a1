/*
 * Offers switching the component's own object on and off as two named operations that buttons can
 * call.
 */
#include "menus/PanelSwitch.h"

namespace bf {

void PanelSwitch::reflect(TypeBuilder<PanelSwitch>& t) {
    t.op<&PanelSwitch::Show>("Show").op<&PanelSwitch::Hide>("Hide");
}
BF_REGISTER_COMPONENT(PanelSwitch)

void PanelSwitch::Show() { gameObject()->setActive(true); }

void PanelSwitch::Hide() { gameObject()->setActive(false); }

}  // namespace bf
