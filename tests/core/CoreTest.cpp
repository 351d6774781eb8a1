/*
 * Checks the services shared by the whole game: stored preferences and their defaults, the coin
 * texts, the sound service and the skin selector. Audio goes to a null device whose list of events
 * tells what was played, so no sound hardware is needed. The sound service and the selector are
 * set up on a template and then copied, because they act on their settings as soon as they are
 * created. Preferences link the parts: a test writes a value, then calls the service to apply it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/CoinTexts.h"
#include "core/PlayerSelector.h"
#include "core/PrefsKeys.h"
#include "core/SoundManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixerService.h"
#include "platform/audio/ClipSynth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

class Core : public testing::GameEngineFixture {
protected:
    // The clips are generated into the library before any test runs, since clip() looks them up by
    // name. The engine owns the audio service and the fixture only borrows it.
    void SetUp() override {
        startEngine();
        audio = engine->addSystem(std::make_unique<AudioMixerService>(AudioDevice::create(AudioBackend::Null)));
        ClipSynth::addAll(audio->clips());
        engine->addSystem(std::make_unique<AnimationSystem>());
        engine->addSystem(std::make_unique<UiSystem>());
        engine->loadEmptyScene();
    }
    AssetRef<AudioClip> clip(const std::string& name) {
        AssetRef<AudioClip> r;
        r.name = name;
        // The library hands out read-only clips while the reference wants a writable one. The cast
        // shares the same clip instead of copying it, which is why a test can compare pointers
        // with the library.
        r.asset = std::const_pointer_cast<AudioClip>(audio->clips().find(name));
        return r;
    }
    // Counts the Play events of one clip since the start of the test, whichever source played it.
    int plays(const std::string& clipName) {
        int n = 0;
        for (const auto& e : audio->device().events())
            if (e.kind == AudioEventKind::Play && e.clip == clipName) ++n;
        return n;
    }
    // Builds the music source and a complete sound service. The returned service is the copy, not
    // the template, which stays registered as "Sound" so that a test can make a second copy from
    // it.
    SoundManager* soundService(float musicVolume, std::vector<AssetRef<AudioClip>> extra = {}) {
        GameObject* music = engine->createObject("Music");
        auto* src = music->addComponent<AudioSource>();
        src->setClip(clip("Music_Hub"));
        // Written before the service is created, so its first reading of the volume already finds
        // this value.
        PlayerPrefs::SetFloat(PrefsKeys::MusicVolume, musicVolume);
        GameObject* go = engine->createTemplate("Sound");
        auto* sm = go->addComponent<SoundManager>();
        sm->backgroundMusicSource = Handle<AudioSource>(src);
        sm->soundClips = {clip("Win"), clip("CoinPick"), clip("ButtonClick")};
        // Extra clips go behind the three standard ones, so a repeated name is met second.
        sm->soundClips.insert(sm->soundClips.end(), extra.begin(), extra.end());
        return engine->instantiate(go)->getComponent<SoundManager>();
    }

    AudioMixerService* audio = nullptr;
};

TEST_F(Core, AFreshInstallReadsEveryDefaultAndShowsZeroCoins) {
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Coins), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::SelectedPlayer), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::SpawnPoint), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::DayIndex), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::UserRating, PrefsKeys::UserRatingDefault), 5);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefsKeys::MusicVolume, PrefsKeys::VolumeDefault), 1.0f);
    // A missing key differs from a stored 0: nothing has been claimed yet.
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefsKeys::LastClaimTime));
    EXPECT_EQ(PrefsKeys::playerBought(12), "PlayerBought_12");

    std::vector<Handle<Text>> texts;
    for (int i = 0; i < 5; ++i) texts.emplace_back(engine->createObject("T" + std::to_string(i))->addComponent<Text>());
    // The refresh needs a component as its owner, and any will do; the button has no other part
    // here.
    auto* owner = engine->createObject("Manager")->addComponent<Button>();
    CoinTexts::Refresh(owner, texts[0], texts[1], texts[2], texts[3], texts[4], 0);
    EXPECT_EQ(texts[0]->text, "Coins: 0");
    PlayerPrefs::SetInt(PrefsKeys::Coins, 41);
    // The total comes from the stored 41, while the collected amount is the last argument and is
    // not added to it.
    CoinTexts::Refresh(owner, texts[0], texts[1], texts[2], texts[3], texts[4], 2);
    EXPECT_EQ(texts[0]->text, "Coins: 41");
    EXPECT_EQ(texts[1]->text, "Total Coins: 41");
    EXPECT_EQ(texts[2]->text, "Total Coins: 41");
    EXPECT_EQ(texts[3]->text, "Collected Coins: 2");
    EXPECT_EQ(texts[4]->text, "Collected Coins: 2");
    // A missing text is reported once and the others still refresh.
    CoinTexts::Refresh(owner, {}, texts[1], texts[2], texts[3], texts[4], 3);
    CoinTexts::Refresh(owner, {}, texts[1], texts[2], texts[3], texts[4], 3);
    // Two refreshes ran without the first text, so a count of 1 proves that the warning is not
    // repeated.
    EXPECT_EQ(std::count_if(Log::entries().begin(), Log::entries().end(),
                            [](const LogEntry& e) { return e.text == "Coin Text not assigned!"; }),
              1);
    EXPECT_EQ(texts[3]->text, "Collected Coins: 3");
}

TEST_F(Core, SoundServicePlaysEffectsByExactNameOverlappingAndTheFirstClipOfANameWins) {
    AssetRef<AudioClip> second;
    second.name = "Win";
    second.asset = AudioClip::create("Win", 22050, 1, std::vector<float>(2205, 0.1f));
    // The list also holds an empty reference, which the service has to pass over, and a second
    // "Win" lasting a tenth of a second (2205 samples at 22050 Hz).
    SoundManager* sm = soundService(1.0f, {AssetRef<AudioClip>{}, second});
    EXPECT_EQ(SoundManager::instance.get(), sm);
    // Differs from "Win" only in its capital letter, so it shows that names must match exactly.
    sm->PlaySound("win");
    EXPECT_TRUE(Log::contains("Sound clip win not found"));
    sm->PlaySound("CoinPick");
    sm->PlaySound("CoinPick");
    EXPECT_EQ(plays("CoinPick"), 2);
    // No frame passes between the two calls, so both effects must still be playing on the one
    // source.
    EXPECT_EQ(audio->oneShotsPlaying(sm->soundEffectSource->sourceId()), 2) << "the second does not cut the first";
    // Compares the clips themselves, because the two share a name and only the pointer tells them
    // apart.
    EXPECT_EQ(sm->soundClipDict.at("Win").get(), audio->clips().find("Win").get());
}

TEST_F(Core, MusicAtVolumeZeroStillRunsAndIsHeardWhenTheVolumeRises) {
    SoundManager* sm = soundService(0.0f);
    frames(2);
    AudioSource* music = sm->backgroundMusicSource.get();
    ASSERT_TRUE(music->isPlaying());
    // Silent but running: the source must have been started even though its volume is 0, or
    // raising the volume later would bring no music.
    EXPECT_FLOAT_EQ(audio->volume(music->sourceId()), 0.0f);
    PlayerPrefs::SetFloat(PrefsKeys::MusicVolume, 0.6f);
    // Writing the preference changes nothing by itself; this call reads it again and passes it to
    // the source.
    sm->UpdateVolumes();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(audio->volume(music->sourceId()), 0.6f);
}

TEST_F(Core, ButtonsPresentAtTheFirstFrameClickEvenIfInactiveButLaterOnesDoNot) {
    GameObject* hidden = engine->createObject("Hidden");
    auto* early = hidden->addComponent<Button>();
    hidden->setActive(false);
    soundService(1.0f);
    // The service connects the click sound to existing buttons in its first frame, including the
    // inactive one. The late button is made after that.
    frames(1);
    auto* late = engine->createObject("Late")->addComponent<Button>();
    hidden->setActive(true);
    early->click();
    late->click();
    // Both buttons were clicked, so a count of 1 means that the early one sounded once and the
    // late one not at all.
    EXPECT_EQ(plays("ButtonClick"), 1);
}

TEST_F(Core, ASecondSoundServiceDestroysItselfAndTheFirstStays) {
    SoundManager* first = soundService(1.0f);
    // Copies the template left by the first service, so the two have identical settings and only
    // the order of creation decides which stays.
    GameObject* second = engine->instantiate(engine->findTemplate("Sound"));
    Handle<GameObject> h(second);
    frames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(SoundManager::instance.get(), first);
}

TEST_F(Core, TheSelectorShowsTheStoredSkinWithItsControllerAndADuplicateStillAppliesItOnce) {
    // Makes a character with its own animator and four child models. Each model has a controller
    // and an avatar numbered like itself, so the names found on the character later reveal which
    // model they came from.
    auto makeCharacter = [&](const std::string& name) {
        GameObject* root = engine->createObject(name);
        auto* anim = root->addComponent<Animator>();
        std::vector<Handle<GameObject>> models;
        for (int i = 0; i < 4; ++i) {
            GameObject* m = engine->createObject("Model" + std::to_string(i), root->transform());
            auto* a = m->addComponent<Animator>();
            a->setController(AnimatorController::create("Skin" + std::to_string(i)));
            a->setAvatar("Avatar" + std::to_string(i));
            models.emplace_back(m);
        }
        return std::make_pair(anim, models);
    };
    auto [anim, models] = makeCharacter("Character");
    // Gives each template its own name, so the second selector is not confused with the first.
    int made = 0;
    auto add = [&](Animator* a, const std::vector<Handle<GameObject>>& ms) {
        // Its settings come with the copy, so creation already applies the stored skin.
        GameObject* tpl = engine->createTemplate("Selector" + std::to_string(made++));
        auto* proto = tpl->addComponent<PlayerSelector>();
        proto->players = ms;
        proto->animator = Handle<Animator>(a);
        return engine->instantiate(tpl)->getComponent<PlayerSelector>();
    };
    PlayerSelector* sel = add(anim, models);
    EXPECT_EQ(PlayerSelector::Instance(), sel);
    // Nothing has been stored yet, so the selection reads as 0 and the first model is shown.
    EXPECT_TRUE(models[0]->activeSelf());
    EXPECT_FALSE(models[1]->activeSelf());

    PlayerPrefs::SetInt(PrefsKeys::SelectedPlayer, 3);
    // The stored choice is applied only on this call. The old model is hidden, the new one shown,
    // and its controller and avatar are passed to the character's own animator.
    sel->UpdatePlayer();
    EXPECT_FALSE(models[0]->activeSelf());
    EXPECT_TRUE(models[3]->activeSelf());
    EXPECT_EQ(anim->controller()->name(), "Skin3");
    EXPECT_EQ(anim->avatar(), "Avatar3");

    auto [anim2, models2] = makeCharacter("Other");
    // The duplicate gets a character of its own, so its effect can be told apart from the first
    // selector's. The stored 3 still applies, although UpdatePlayer is not called here.
    Handle<PlayerSelector> dup(add(anim2, models2));
    EXPECT_TRUE(models2[3]->activeSelf()) << "the duplicate applies the selection before it goes";
    frames(1);
    EXPECT_FALSE(dup);
    // The duplicate must not have taken over the instance, either while it was alive or when it
    // went.
    EXPECT_EQ(PlayerSelector::Instance(), sel);
}

}  // namespace bf
