#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class Text;

/// Cycles a label through one, two, three and no full stops, one step every `speed` seconds of
/// game time (so the dots stand still while the game is paused).
class DotsAnimator : public Behaviour {
    BF_COMPONENT(DotsAnimator)
public:
    /// The label that shows the dots.
    Handle<Text> textMeshPro;
    /// Seconds of game time between steps.
    float speed = 0.5f;
    /// Dots shown now, 0 to 3.
    int dotCount = 0;

    /// Lists the settings and the scheduled step.
    static void reflect(TypeBuilder<DotsAnimator>& t);
    /// Starts the repeating step.
    void start() override;
    /// One step: one more dot, after three none.
    void UpdateDots();
};

}  // namespace bf
