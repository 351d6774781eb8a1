#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Lets a button show or hide a panel: the operations act on the object this component sits on
/// (which may be inactive; a button can still reach it).
class PanelSwitch : public Behaviour {
    BF_COMPONENT(PanelSwitch)
public:
    /// Lists the operations.
    static void reflect(TypeBuilder<PanelSwitch>& t);
    /// Shows the panel.
    void Show();
    /// Hides the panel.
    void Hide();
};

}  // namespace bf
