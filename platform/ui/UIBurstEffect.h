#pragma once
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Graphic.h"

namespace bf {

class Sprite;

/// A burst of confetti or stars that shoots up from the middle of its rectangle each time its
/// object is shown (a win panel opening), then falls and fades; it runs on real time, so a
/// paused game does not freeze it. Pieces cycle through `colors`, spin as they fall, and never
/// catch pointers. Purely for show.
class UIBurstEffect : public Graphic {
    BF_COMPONENT(UIBurstEffect)
public:
    /// A burst that does not catch pointers.
    UIBurstEffect();
    /// The settings scenes give (and the state dump shows).
    static void reflect(TypeBuilder<UIBurstEffect>& t);

    /// The pieces' picture (empty: small squares).
    AssetRef<Sprite> sprite;
    /// Piece colours, used in turn (none: the graphic's colour).
    std::vector<Color> colors;
    /// Pieces per burst.
    int count = 60;
    /// Seconds a piece lives.
    float lifetime = 1.8f;
    /// Launch speed, canvas units per second (each piece between half and all of it).
    float speed = 900.0f;
    /// Downward pull, canvas units per second squared.
    float gravity = 1400.0f;
    /// Edge of a piece, canvas units.
    float pieceSize = 22.0f;
    /// Bursts once each time the object is shown.
    bool playOnEnable = true;

    /// Starts a burst now (over any still in the air).
    void play();
    /// Pieces still in the air.
    int piecesAlive() const;
    /// Bursts started since creation.
    int bursts() const { return bursts_; }

    /// Bursts when playOnEnable is set.
    void onEnable() override;
    /// Drops the pieces in the air.
    void onDisable() override;
    /// Moves the pieces on by real time.
    void update() override;
    /// Draws the pieces in the air.
    void paint(UiPainter& painter, const UiPaintArgs& args) const override;

private:
    struct Piece {
        Vector2 position;  // canvas units from the rectangle's middle, y up
        Vector2 velocity;
        float angle = 0.0f;
        float spin = 0.0f;
        float age = 0.0f;
        Color color;
    };
    float random01();

    std::vector<Piece> pieces_;
    uint32_t seed_ = 0x2545F491u;
    int bursts_ = 0;
};

}  // namespace bf
