/*
 * Connects two sliders and a button to the stored settings for as long as the panel is enabled.
 * onEnable fills the sliders from PlayerPrefs and adds the listeners, and onDisable takes them off
 * again by the ids it kept. UpdateVolumes is passed no value, so a slider handler writes the
 * preference before calling it.
 */
#include "menus/SettingsPanel.h"

#include "core/SoundManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace bf {

void SettingsPanel::reflect(TypeBuilder<SettingsPanel>& t) {
    t.field("musicSlider", &SettingsPanel::musicSlider)
        .field("soundSlider", &SettingsPanel::soundSlider)
        .field("privacyPolicyButton", &SettingsPanel::privacyPolicyButton)
        .field("privacyPolicyUrl", &SettingsPanel::privacyPolicyUrl)
        .op<&SettingsPanel::OnMusicVolumeChanged>("OnMusicVolumeChanged")
        .op<&SettingsPanel::OnSoundVolumeChanged>("OnSoundVolumeChanged")
        .op<&SettingsPanel::OpenPrivacyPolicy>("OpenPrivacyPolicy");
}
BF_REGISTER_COMPONENT(SettingsPanel)

void SettingsPanel::onEnable() {
    Log::info(Format::of("SettingsPanel enabled: time scale {0}, active {1}", Engine::get().timeScale(),
                         gameObject()->activeInHierarchy()));
    Slider* music = musicSlider.get();
    Slider* sound = soundSlider.get();
    Button* privacy = privacyPolicyButton.get();
    // The three controls are checked before the first listener is added, so a panel with one
    // missing is left wholly unconnected instead of half connected. The ids then stay 0 and
    // onDisable has nothing to remove.
    if (!music) {
        Log::error("Music Slider is not assigned");
        return;
    }
    if (!sound) {
        Log::error("Sound Slider is not assigned");
        return;
    }
    if (!privacy) {
        Log::error("Privacy Policy Button is not assigned");
        return;
    }
    // The values are set before the listeners are added, so filling the sliders doesn't run these
    // callbacks and write the preferences back. A key that was never stored gives 1.
    music->setValue(PlayerPrefs::GetFloat(MusicVolumeKey, 1.0f));
    sound->setValue(PlayerPrefs::GetFloat(SoundVolumeKey, 1.0f));
    // The callbacks hold a handle instead of a bare this, so a call that comes after the panel is
    // gone finds null and does nothing.
    Handle<SettingsPanel> me(this);
    Handle<Component> owner(this);
    musicListener_ = music->addListener([me](float v) {
        if (SettingsPanel* p = me.get()) p->OnMusicVolumeChanged(v);
    }, owner);
    soundListener_ = sound->addListener([me](float v) {
        if (SettingsPanel* p = me.get()) p->OnSoundVolumeChanged(v);
    }, owner);
    privacyListener_ = privacy->addListener([me] {
        if (SettingsPanel* p = me.get()) p->OpenPrivacyPolicy();
    }, owner);
}

void SettingsPanel::onDisable() {
    if (Slider* s = musicSlider.get(); s && musicListener_) s->removeListener(musicListener_);
    if (Slider* s = soundSlider.get(); s && soundListener_) s->removeListener(soundListener_);
    if (Button* b = privacyPolicyButton.get(); b && privacyListener_) b->removeListener(privacyListener_);
    // An id of 0 stands for no listener, so a second onDisable without an onEnable in between
    // removes nothing.
    musicListener_ = soundListener_ = privacyListener_ = 0;
}

void SettingsPanel::OnMusicVolumeChanged(float value) {
    PlayerPrefs::SetFloat(MusicVolumeKey, value);
    PlayerPrefs::Save();
    if (SoundManager* s = SoundManager::instance.get()) s->UpdateVolumes();
    Log::info(Format::of("Music volume set to {0}", value));
}

void SettingsPanel::OnSoundVolumeChanged(float value) {
    PlayerPrefs::SetFloat(SoundVolumeKey, value);
    PlayerPrefs::Save();
    if (SoundManager* s = SoundManager::instance.get()) s->UpdateVolumes();
    Log::info(Format::of("Sound volume set to {0}", value));
}

void SettingsPanel::OpenPrivacyPolicy() {
    Log::info("Opening privacy policy");
    // Without a Device system the press is logged and nothing opens.
    if (Device* d = Engine::get().system<Device>()) d->openUrl(privacyPolicyUrl);
}

}  // namespace bf
