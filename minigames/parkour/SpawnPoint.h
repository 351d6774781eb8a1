#pragma once
#include "platform/engine/Reflect.h"
#include "platform/render/Material.h"

namespace bf {

/// A Parkour checkpoint: touching it saves progress, and a reached checkpoint shows its ring and
/// flag in GreenMat with the flag waving.
class SpawnPoint : public Behaviour {
    BF_COMPONENT(SpawnPoint)
public:
    /// The checkpoint's number: its index in the manager's list, except the last one, numbered 0.
    int SpawnPointNumber = 0;
    /// The material of a reached checkpoint.
    AssetRef<Material> GreenMat;

    static void reflect(TypeBuilder<SpawnPoint>& t);
    void onEnable() override;
    void onTriggerEnter(Collider& other) override;

    /// Paints the checkpoint green when the saved progress has reached it.
    void ChangeMaterialsIfUnlocked();
    /// Paints the ring and the flag in GreenMat and starts the flag's animation.
    void ApplyMaterialsToChildren();
    /// Whether the checkpoint has been painted green.
    bool painted() const { return painted_; }

private:
    bool painted_ = false;
};

}  // namespace bf
