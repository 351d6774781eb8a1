#pragma once
#include <string>

#include "platform/engine/Reflect.h"

namespace bf {

class Button;
class Slider;

/// The settings panel: music and effect volume sliders, stored and flushed on every change and
/// applied at once through the sound service, and the privacy-policy button.
class SettingsPanel : public Behaviour {
    BF_COMPONENT(SettingsPanel)
public:
    static constexpr const char* MusicVolumeKey = "MusicVolume";
    static constexpr const char* SoundVolumeKey = "SoundVolume";

    Handle<Slider> musicSlider;
    Handle<Slider> soundSlider;
    Handle<Button> privacyPolicyButton;
    /// The privacy policy, opened in the device's browser (a build setting).
    std::string privacyPolicyUrl = "https://brinkfall.example/privacy";

    static void reflect(TypeBuilder<SettingsPanel>& t);
    void onEnable() override;
    void onDisable() override;

    void OnMusicVolumeChanged(float value);
    void OnSoundVolumeChanged(float value);
    void OpenPrivacyPolicy();

private:
    int musicListener_ = 0;
    int soundListener_ = 0;
    int privacyListener_ = 0;
};

}  // namespace bf
