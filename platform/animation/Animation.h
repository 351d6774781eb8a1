#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/PoseBlender.h"
#include "platform/engine/Reflect.h"

namespace bf {

/// The clip player: a list of clips known under names, played and cross-faded by name on game
/// time, their transform and active curves applied after every frame's moments (through the
/// AnimationSystem). Looping clips play on; a clip that does not loop applies its last pose and stops.
///
/// Settings: "clip" (the default clip, by asset name), "clips" (asset names), "playAutomatically"
/// (plays the default clip whenever the component is enabled on an active object and nothing plays).
class Animation : public Behaviour {
    BF_COMPONENT(Animation)
public:
    /// Lists the settings.
    static void reflect(TypeBuilder<Animation>& t);

    /// Adds a clip under a name; nothing happens when a clip of that name is already present.
    void addClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
    /// Adds a clip under its own name (unless present).
    void addClip(std::shared_ptr<AnimationClip> clip);
    /// Removes the clip of that name (stopping it).
    void removeClip(const std::string& name);
    /// Whether a clip of that name is present.
    bool hasClip(const std::string& name) const;
    /// The clip of that name, or nullptr.
    std::shared_ptr<AnimationClip> getClip(const std::string& name) const;
    /// Number of clips present.
    int clipCount() const { return static_cast<int>(clips_.size()); }
    /// The default clip (nullptr when none).
    const std::shared_ptr<AnimationClip>& defaultClip() const { return clip_.asset; }
    /// Sets the default clip (added under its own name unless present).
    void setDefaultClip(std::shared_ptr<AnimationClip> clip);
    /// Whether the default clip plays by itself when the component is enabled.
    bool playAutomatically() const { return playAutomatically_; }
    void setPlayAutomatically(bool v) { playAutomatically_ = v; }

    /// Plays the default clip; false when there is none.
    bool play();
    /// Plays the named clip alone, at once (a clip already playing keeps its time); false with a
    /// warning once per name when there is no such clip.
    bool play(const std::string& name);
    /// Fades the named clip in and every other clip out over duration seconds (a clip already
    /// playing keeps its time); false with a warning once per name when there is no such clip.
    bool crossFade(const std::string& name, float duration = 0.3f);
    /// Whether the named clip is playing (fading out counts until it has faded).
    bool isPlaying(const std::string& name) const;
    /// Whether any clip is playing.
    bool isPlaying() const { return !playing_.empty(); }
    /// Names of the clips playing, in the order they started.
    std::vector<std::string> playingClips() const;
    /// Stops every clip, leaving the objects as they are.
    void stop();
    /// Stops one clip.
    void stop(const std::string& name);
    /// Seconds the named clip has played (-1 when it is not playing).
    float time(const std::string& name) const;
    /// The current blend weight of the named clip (0 when it is not playing).
    float weight(const std::string& name) const;

    /// The pose tag of the strongest playing clip ("" when none has one) and that clip's place in
    /// its cycle, 0 to 1, in `phase` (for characters posed by the renderer).
    std::string currentPose(float* phase = nullptr) const;

    /// Advances the playing clips by dt seconds of game time and applies the pose (the AnimationSystem calls it).
    void advance(float dt);

    /// Moments: settings read or copied (the default clip joins the list; nothing plays), enabled
    /// (joins the animation step, plays automatically), disabled (leaves it; clips keep their time).
    void onSettingsLoaded() override;
    void onEnable() override;
    void onDisable() override;

private:
    struct Playing {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float time = 0.0f;
        float weight = 1.0f;
        float target = 1.0f;
        float fadeRate = 0.0f;  // weight per second; 0: at the target at once
    };
    Playing* playing(const std::string& name);
    const Playing* playing(const std::string& name) const;
    bool known(const std::string& name, std::shared_ptr<AnimationClip>& clip);

    // settings
    AssetRef<AnimationClip> clip_;
    std::vector<AssetRef<AnimationClip>> clips_;
    bool playAutomatically_ = true;

    // run-time state
    std::vector<Playing> playing_;
    bool poseDirty_ = false;
    PoseBlender blender_;
};

}  // namespace bf
