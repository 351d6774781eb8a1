#pragma once
#include <vector>

#include "platform/engine/Reflect.h"

namespace bf {

class Animator;

/// Shows the stored skin on a character that carries every skin model as a child.
class PlayerSelector : public Behaviour {
    BF_COMPONENT(PlayerSelector)
public:
    /// The registered selector (empty when none, or when it went with its scene).
    static PlayerSelector* Instance() { return instance_.get(); }

    std::vector<Handle<GameObject>> players;
    Handle<Animator> animator;
    static constexpr const char* SelectedKey = "SelectedPlayer";

    static void reflect(TypeBuilder<PlayerSelector>& t);
    void awake() override;
    /// Applies the stored selection: the chosen model's controller and avatar, and only it shown.
    void UpdatePlayer();

private:
    static inline Handle<PlayerSelector> instance_;
};

}  // namespace bf
