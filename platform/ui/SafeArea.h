#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/ui/UiRect.h"

namespace bf {

/// Measures a UI object's anchors from its parent's rectangle less a margin on every side, so
/// that a panel anchored to a corner or an edge of the window stays clear of its border (and of
/// rounded corners and notches on phones). Every panel of a screen that is anchored to the
/// window's edges carries one; full-window backdrops do not. See the README on screen layout.
class SafeArea : public Behaviour {
    BF_COMPONENT(SafeArea)
public:
    /// The settings scenes give (and the state dump shows).
    static void reflect(TypeBuilder<SafeArea>& t);

    /// Inset on every side, in canvas units.
    float margin = 24.0f;

    /// The parent's rectangle shrunk by the margin (never below zero size).
    UiRect inset(const UiRect& r) const;
};

}  // namespace bf
