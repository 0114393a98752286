#include "ui/SoundGManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Random.h"

#include "EngineFixture.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/PoolHelper.h"
#include "foundation/TemplateGManager.h"
#include "foundation/UserDefaultGManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "ui/UIEventGManager.h"
#include "ui/UI_PlaySound.h"

using engine::GameObject;

namespace {

void cacheClip(const std::string& key, float length) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto a = std::make_shared<engine::AudioClipAsset>();
    a->name = key;
    a->length = length;
    bundles->RegisterAsset(key, {{"type", "sound"}});
    bundles->AddCache(key, a, true);
}

// Plays the sound within the next frame, before the late updates, as game code does.
engine::Routine playOnTheNextFrame(std::string key, engine::AudioSource** played) {
    co_await engine::NextFrame{};
    *played = SoundGManager::Play(key, false);
}

class SoundGManagerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cacheClip("#sfx_001", 0.5f);
        cacheClip("#bgm_2", 60.0f);
        sound = SoundGManager::GetInstance();
        ASSERT_NE(sound, nullptr);
    }
    engine::ObjectPool* pool() { return PoolHelper::pool(PoolHelper::PoolType::Sound); }
    SoundGManager* sound = nullptr;
};

TEST_F(SoundGManagerTest, KeyWithoutClipPlaysNothingAndTakesNoSource) {
    EXPECT_EQ(SoundGManager::Play("#sfx_404", false), nullptr);
    EXPECT_EQ(SoundGManager::PlayWithVaryPitch("#sfx_404", 0.9f, 1.1f), nullptr);
    EXPECT_TRUE(sound->sfxList.empty());
    EXPECT_FALSE(sound->checkIfBGMExist("#sfx_404"));
    EXPECT_EQ(SoundGManager::GetClip("#sfx_404"), nullptr);
    EXPECT_EQ(pool()->spawnedCount("SFXSource"), 0);
}

TEST_F(SoundGManagerTest, OverlappingPlaysUseTwoSourcesAndReturnAfterTheClip) {
    engine::AudioSource* a = SoundGManager::Play("#sfx_001", false);
    engine::AudioSource* b = SoundGManager::Play("#sfx_001", false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(sound->sfxList.size(), 2u);
    EXPECT_EQ(a->transform()->parent(), sound->transform());
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->clip->name(), "#sfx_001");
    ASSERT_NE(a->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(a->outputAudioMixerGroup, sound->sfxMixer->outputGroup());
    step(20, 1.0f / 60);  // 0.33 s
    EXPECT_EQ(sound->sfxList.size(), 2u);
    step(20, 1.0f / 60);  // past 0.5 s
    EXPECT_TRUE(sound->sfxList.empty());
    EXPECT_FALSE(pool()->isSpawned(a->transform()));
    EXPECT_FALSE(pool()->isSpawned(b->transform()));
    EXPECT_EQ(a->clip, nullptr);
    // The pool gives the same sources back.
    engine::AudioSource* c = SoundGManager::Play("#sfx_001", false);
    EXPECT_TRUE(c == a || c == b);
    EXPECT_EQ(pool()->instanceCount("SFXSource"), 2);
}

TEST_F(SoundGManagerTest, SourceReturnsWhenItsSoundHasEndedNotBefore) {
    // At half pitch the half-second clip sounds for a whole second.
    engine::AudioSource* a = sound->PlaySFX(SoundGManager::GetClip("#sfx_001"), false, 0.5f, 0.5f);
    ASSERT_NE(a, nullptr);
    step(45, 1.0f / 60);  // 0.75 s
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(sound->sfxList.size(), 1u);
    step(20, 1.0f / 60);
    EXPECT_TRUE(sound->sfxList.empty());
    ASSERT_FALSE(a->plays().empty());
    EXPECT_TRUE(a->plays().back().endedByItself);
    // At battle speed 2 the engine's sound runs in game time: returned once it has ended.
    engine::Time::setTimeScale(2);
    engine::AudioSource* b = SoundGManager::Play("#sfx_001", false);
    step(20, 1.0f / 60);  // 0.67 s of game time
    EXPECT_TRUE(sound->sfxList.empty());
    EXPECT_TRUE(b->plays().back().endedByItself);
}

TEST_F(SoundGManagerTest, LoopingSourceStaysUntilStopAndDestroy) {
    engine::AudioSource* a = SoundGManager::Play("#sfx_001", true);
    ASSERT_NE(a, nullptr);
    step(300, 1.0f / 60);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(sound->sfxList.size(), 1u);
    SoundGManager::StopAndDestroy(a);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(sound->sfxList.empty());
    EXPECT_FALSE(pool()->isSpawned(a->transform()));
    // A second stop of a returned source only stops and clears it.
    SoundGManager::StopAndDestroy(a);
    EXPECT_TRUE(sound->sfxList.empty());
}

TEST_F(SoundGManagerTest, VolumesApplyToMusicAtOnceAndToLaterEffects) {
    engine::AudioSource* before = SoundGManager::Play("#sfx_001", true);
    step();
    SoundGManager::PlayBGM("#bgm_2");
    sound->UpdateVolume(0, 1);
    engine::AudioSource* after = SoundGManager::Play("#sfx_001", true);
    step();
    EXPECT_FLOAT_EQ(before->volume(), 1);
    EXPECT_FLOAT_EQ(after->volume(), 0);
    EXPECT_FLOAT_EQ(sound->audioBGM->volume(), 1);
    sound->UpdateVolume(1, 0.25f);
    EXPECT_FLOAT_EQ(sound->audioBGM->volume(), 0.25f);
    EXPECT_TRUE(sound->checkIfBGMIsPlaying("#bgm_2"));
}

TEST_F(SoundGManagerTest, StoredVolumesAreReadOnCreation) {
    engine::destroyImmediate(sound->gameObject());
    engine::Engine::resetForTests();
    cacheClip("#sfx_001", 0.5f);
    UserDefaultGManager::GetInstance()->Save(0.3f, "music", UserDefaultFileType::UserDefault);
    UserDefaultGManager::GetInstance()->Save(0.6f, "sound", UserDefaultFileType::UserDefault);
    SoundGManager* fresh = SoundGManager::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->bgmVolume, 0.3f);
    EXPECT_FLOAT_EQ(fresh->soundVolume, 0.6f);
    engine::AudioSource* a = SoundGManager::Play("#sfx_001", false);
    step();
    EXPECT_FLOAT_EQ(a->volume(), 0.6f);
}

TEST_F(SoundGManagerTest, MusicRestartsAndMissingKeyKeepsTheCurrentMusic) {
    SoundGManager::PlayBGM("#bgm_2");
    EXPECT_TRUE(sound->checkIfBGMIsPlaying("#bgm_2"));
    SoundGManager::PlayBGM("#bgm_404");
    EXPECT_TRUE(sound->checkIfBGMIsPlaying("#bgm_2"));
    sound->PauseBGM();
    EXPECT_FALSE(sound->checkIfBGMIsPlaying("#bgm_2"));
    sound->UnpauseBGM();
    EXPECT_TRUE(sound->checkIfBGMIsPlaying("#bgm_2"));
    SoundGManager::PlayBGM(engine::AudioClip::create("Sounds/BGM0001", 30));
    EXPECT_FALSE(sound->checkIfBGMIsPlaying("#bgm_2"));
    EXPECT_EQ(sound->audioBGM->plays().size(), 2u);
}

TEST_F(SoundGManagerTest, ClipLoadingBeforePlayAndFailedClipStillReturns) {
    auto clip = engine::AudioClip::create("late", 0.2f, engine::AudioDataLoadState::Unloaded);
    engine::AudioSource* a = sound->PlaySFX(clip, false, 1, 1);
    EXPECT_EQ(clip->loadState(), engine::AudioDataLoadState::Loaded);
    auto broken = engine::AudioClip::create("broken", 0.2f, engine::AudioDataLoadState::Unloaded);
    broken->setLoadFails(true);
    engine::AudioSource* b = sound->PlaySFX(broken, false, 1, 1);
    step(30, 1.0f / 60);
    EXPECT_TRUE(sound->sfxList.empty());
    EXPECT_NE(a->lastPlayOf("late"), nullptr);
    EXPECT_NE(b->lastPlayOf("broken"), nullptr);
}

TEST_F(SoundGManagerTest, VariedPitchStaysInRange) {
    for (int i = 0; i < 20; ++i) {
        engine::AudioSource* a = SoundGManager::PlayWithVaryPitch("#sfx_001", 0.9f, 1.1f);
        step();
        ASSERT_NE(a, nullptr);
        EXPECT_GE(a->pitch(), 0.9f);
        EXPECT_LE(a->pitch(), 1.1f);
        EXPECT_FALSE(a->loop);
    }
}

TEST_F(SoundGManagerTest, VariedPitchDrawsFromThePresentationStream) {
    engine::Random::presentation().script({0.95});
    const uint64_t ruleDraws = engine::Random::rules().draws();
    engine::AudioSource* a = SoundGManager::PlayWithVaryPitch("#sfx_001", 0.85f, 1.15f);
    step();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->pitch(), 0.95f);
    EXPECT_EQ(engine::Random::rules().draws(), ruleDraws);
}

TEST_F(SoundGManagerTest, ClickOnAnObjectWithoutPlaySoundIsSilent) {
    sound->init();
    UIEventGManager::onClickCallback(GameObject::create("plain"));
    step();
    EXPECT_TRUE(sound->sfxList.empty());
}

TEST_F(SoundGManagerTest, ClickSoundFallsBackToTheBuiltInClip) {
    engine::Resources::registerAudioClip(TemplateGManager::ClickSoundResource, 0.1f);
    (void)TemplateGManager::GetInstance();
    sound->init();
    GameObject* button = GameObject::create("button");
    button->addComponent<UI_PlaySound>();
    UIEventGManager::onClickCallback(button);  // "#sfx_0001" not downloaded
    step();
    ASSERT_EQ(sound->sfxList.size(), 1u);
    EXPECT_FALSE(sound->sfxList.front()->loop);
    EXPECT_NE(sound->sfxList.front()->lastPlayOf(sound->sfxList.front()->clip->name()), nullptr);
    EXPECT_NE(sound->sfxList.front()->clip->name(), "#sfx_0001");
}

TEST_F(SoundGManagerTest, ClickSoundsByType) {
    cacheClip("#sfx_0001", 0.1f);
    cacheClip("#sfx_0002", 0.1f);
    sound->init();
    GameObject* button = GameObject::create("button");
    auto* ps = button->addComponent<UI_PlaySound>();
    for (auto [type, key] : {std::pair{UI_PlaySound::SoundType::Button_1, "#sfx_0001"},
                             std::pair{UI_PlaySound::SoundType::Button_2, "#sfx_0002"}}) {
        ps->type = type;
        UIEventGManager::onClickCallback(button);
        step();
        ASSERT_EQ(sound->sfxList.size(), 1u);
        EXPECT_EQ(sound->sfxList.front()->clip->name(), key);
        step(20, 1.0f / 60);
        EXPECT_TRUE(sound->sfxList.empty());
    }
}

// Sounds of different lengths started together leave the list out of their order: each
// goes back on the frame its own clip ends, and a source that went back and came out again
// for another sound belongs to that sound alone.
TEST_F(SoundGManagerTest, EachSoundGoesBackOnTheFrameItEnds) {
    const float lengths[] = {0.2f, 0.5f, 0.3f, 0.8f, 0.1f, 0.6f, 0.35f};
    std::vector<engine::AudioSource*> sources;
    for (size_t k = 0; k < std::size(lengths); ++k) {
        const std::string key = "#sfx_len" + std::to_string(k);
        cacheClip(key, lengths[k]);
        sources.push_back(SoundGManager::Play(key, false));
        ASSERT_NE(sources.back(), nullptr);
    }
    auto listed = [&](engine::AudioSource* s) {
        return std::any_of(sound->sfxList.begin(), sound->sfxList.end(), [s](const auto& r) { return r.get() == s; });
    };
    // The first sound goes back by hand; its source comes out again for a longer sound.
    SoundGManager::StopAndDestroy(sources[0]);
    engine::AudioSource* again = SoundGManager::Play("#sfx_len3", false);
    ASSERT_EQ(again, sources[0]);
    std::vector<int> returnedOn(sources.size(), -1);
    for (int frame = 1; frame <= 70; ++frame) {
        step();
        for (size_t k = 1; k < sources.size(); ++k) {
            if (returnedOn[k] >= 0 || listed(sources[k])) continue;
            returnedOn[k] = frame;
            // Gone on the very frame the source stopped by itself.
            ASSERT_FALSE(sources[k]->plays().empty());
            EXPECT_TRUE(sources[k]->plays().back().endedByItself) << k;
            EXPECT_DOUBLE_EQ(sources[k]->plays().back().stopTime, engine::Time::time()) << k;
        }
        if (frame < 48) {
            EXPECT_TRUE(listed(again)) << frame;  // 0.8 s from its own start
        }
    }
    for (size_t k = 1; k < sources.size(); ++k) {
        EXPECT_GE(returnedOn[k], 1) << k;
        EXPECT_NEAR(returnedOn[k], lengths[k] * 60, 1.0) << k;
    }
    EXPECT_FALSE(listed(again));
    EXPECT_TRUE(again->plays().back().endedByItself);
    EXPECT_TRUE(sound->sfxList.empty());
}

// After its first frame a sound holds no routine of its own: the manager looks at every
// playing sound once a frame. A sound returned by hand whose source comes out again for a
// longer sound leaves that sound alone, and the longer one goes back when it ends.
TEST_F(SoundGManagerTest, PlayingSoundsHoldNoRoutineAfterTheirFirstFrame) {
    cacheClip("#sfx_long", 1.0f);
    const size_t before = engine::Engine::runningRoutines();
    std::vector<engine::AudioSource*> sources;
    for (int k = 0; k < 4; ++k) sources.push_back(SoundGManager::Play("#sfx_001", false));
    EXPECT_EQ(engine::Engine::runningRoutines(), before + 4);  // each looks on its next frame
    step(2, 1.0f / 60);
    EXPECT_EQ(engine::Engine::runningRoutines(), before);
    EXPECT_EQ(sound->sfxList.size(), 4u);
    SoundGManager::StopAndDestroy(sources[0]);
    engine::AudioSource* longer = SoundGManager::Play("#sfx_long", false);
    ASSERT_EQ(longer, sources[0]);
    int shortOnesBackOn = -1, returnedOn = -1;
    for (int frame = 3; frame <= 80 && returnedOn < 0; ++frame) {
        step(1, 1.0f / 60);
        const bool listed = std::any_of(sound->sfxList.begin(), sound->sfxList.end(),
                                        [&](const auto& r) { return r.get() == longer; });
        if (shortOnesBackOn < 0 && sound->sfxList.size() == (listed ? 1u : 0u)) shortOnesBackOn = frame;
        if (!listed) returnedOn = frame;
    }
    // Half a second from frame 0 for the short ones; a second from frame 2 for the longer.
    EXPECT_NEAR(shortOnesBackOn, 30, 1);
    EXPECT_NEAR(returnedOn, 62, 1);
    EXPECT_TRUE(longer->plays().back().endedByItself);
    EXPECT_TRUE(sound->sfxList.empty());
    EXPECT_EQ(engine::Engine::runningRoutines(), before);
}

// The manager looks at its playing sounds again only when something may have changed: each
// change below is seen on the frame after it is made, as a look every frame would see it,
// and the sounds beside it go back on their own frames.
TEST_F(SoundGManagerTest, EveryChangeToAPlayingSoundIsSeenOnTheNextFrame) {
    cacheClip("#sfx_mid", 0.8f);
    cacheClip("#sfx_long", 1.0f);
    cacheClip("#sfx_short", 0.1f);
    cacheClip("#sfx_other", 2.0f);
    constexpr int kAt = 10;  // the change is made before this frame
    constexpr int kNever = -1;
    // Makes the change to the first sound's source (counting any frame it steps); returns
    // the source whose return is watched.
    using Change = std::function<engine::AudioSource*(engine::AudioSource*, int& frame)>;
    struct Case {
        const char* name;
        float timeScale;
        Change change;
        int returnedOn;      // the frame the watched source goes back on, or kNever
        bool endedByItself;  // its last play, once back
    };
    const Change none = [](engine::AudioSource* a, int&) { return a; };
    const Case cases[] = {
        {"untouched", 1, none, 30, true},
        {"raised game time", 2, none, 15, true},
        {"slowed game time: real time is up first", 0.5f, none, 30, false},
        {"stopped by hand", 1,
         [](engine::AudioSource* a, int&) {
             a->stop();
             return a;
         },
         kAt, false},
        {"paused: back when its time is up", 1,
         [](engine::AudioSource* a, int&) {
             a->pause();
             return a;
         },
         30, false},
        {"switched off", 1,
         [](engine::AudioSource* a, int&) {
             a->gameObject()->setActive(false);
             return a;
         },
         kAt, false},
        {"played again with another clip: its new owner's", 1,
         [](engine::AudioSource* a, int&) {
             a->clip = SoundGManager::GetClip("#sfx_other");
             a->play();
             return a;
         },
         kNever, false},
        {"another clip for a frame, then its own again: its new owner's", 1,
         [this](engine::AudioSource* a, int& frame) {
             engine::AudioClipPtr own = a->clip;
             a->clip = SoundGManager::GetClip("#sfx_other");
             step(1, 1.0f / 60);
             ++frame;
             a->clip = own;
             return a;
         },
         kNever, false},
        {"a shorter sound started later, at slowed game time", 0.5f,
         [](engine::AudioSource*, int&) { return SoundGManager::Play("#sfx_short", false); }, kAt + 5, false},
        {"a shorter sound started within a frame, at slowed game time", 0.5f,
         [this](engine::AudioSource*, int& frame) {
             engine::AudioSource* played = nullptr;
             engine::Engine::startRoutine(playOnTheNextFrame("#sfx_short", &played));
             step(1, 1.0f / 60);
             ++frame;
             return played;
         },
         kAt + 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::setTimeScale(c.timeScale);
        engine::AudioSource* a = SoundGManager::Play("#sfx_001", false);
        engine::AudioSource* mid = SoundGManager::Play("#sfx_mid", false);
        engine::AudioSource* longer = SoundGManager::Play("#sfx_long", false);
        ASSERT_TRUE(a && mid && longer);
        auto listed = [&](engine::AudioSource* s) {
            return std::any_of(sound->sfxList.begin(), sound->sfxList.end(),
                               [s](const auto& r) { return r.get() == s; });
        };
        engine::AudioSource* watched = a;
        int watchedOn = kNever, midOn = kNever, longerOn = kNever;
        for (int frame = 0; frame < 70;) {
            if (frame + 1 == kAt) {
                watched = c.change(a, frame);
                ASSERT_NE(watched, nullptr);
            }
            step(1, 1.0f / 60);
            ++frame;
            if (watchedOn == kNever && !listed(watched)) watchedOn = frame;
            if (midOn == kNever && !listed(mid)) midOn = frame;
            if (longerOn == kNever && !listed(longer)) longerOn = frame;
        }
        if (c.returnedOn == kNever) {
            EXPECT_EQ(watchedOn, kNever);
        } else {
            EXPECT_NEAR(watchedOn, c.returnedOn, 1);
            ASSERT_FALSE(watched->plays().empty());
            EXPECT_EQ(watched->plays().back().endedByItself, c.endedByItself);
            EXPECT_FALSE(pool()->isSpawned(watched->transform()));
        }
        // The sounds beside it: by real time at a slowed game time, when they end otherwise.
        const float scale = c.timeScale < 1 ? 1 : c.timeScale;
        EXPECT_NEAR(midOn, 48 / scale, 1);
        EXPECT_NEAR(longerOn, 60 / scale, 1);
        // What stays listed is its new owner's to return.
        if (listed(a)) SoundGManager::StopAndDestroy(a);
        if (listed(watched)) SoundGManager::StopAndDestroy(watched);
        step(1, 1.0f / 60);
        EXPECT_TRUE(sound->sfxList.empty());
    }
    engine::Time::setTimeScale(1);
}

// A sound given back by hand whose source is taken again for the same clip at another pitch:
// the manager keeps the earlier sound's record beside the new one (both hold the clip). Once
// the later, shorter sound gives the source back, the earlier record is let go on the next
// look, so a third sound on that source is not cut short at the first one's end.
TEST_F(SoundGManagerTest, AnEarlierRecordOnASourceGivenBackIsLetGoBeforeTheSourceIsTakenAgain) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        engine::Time::setTimeScale(0.25f);  // no sound here ends by itself
        const engine::AudioClipPtr clip = SoundGManager::GetClip("#sfx_001");  // 0.5 s
        engine::AudioSource* s = sound->PlaySFX(clip, false, 0.5f, 0.5f);     // up on frame 60
        ASSERT_NE(s, nullptr);
        step(5, 1.0f / 60);
        SoundGManager::StopAndDestroy(s);
        ASSERT_EQ(sound->PlaySFX(clip, false, 2, 2), s);  // up on frame 20
        step(1, 1.0f / 60);
        if (paused) s->pause();
        step(12, 1.0f / 60);  // frame 18
        EXPECT_EQ(sound->sfxList.size(), 1u);
        step(7, 1.0f / 60);  // frame 25
        EXPECT_TRUE(sound->sfxList.empty());
        ASSERT_EQ(sound->PlaySFX(clip, false, 0.25f, 0.25f), s);  // up on frame 145
        for (int frame = 26; frame <= 100; ++frame) {
            step(1, 1.0f / 60);
            ASSERT_EQ(sound->sfxList.size(), 1u) << frame;
        }
        EXPECT_TRUE(s->isPlaying());
        SoundGManager::StopAndDestroy(s);
        step(1, 1.0f / 60);
    }
    engine::Time::setTimeScale(1);
}

TEST_F(SoundGManagerTest, SecondManagerDestroysItself) {
    GameObject* other = GameObject::create("other");
    other->addComponent<SoundGManager>();
    step();
    EXPECT_EQ(SoundGManager::GetInstance(), sound);
    EXPECT_EQ(engine::findObjectsOfType<SoundGManager>().size(), 1u);
}

}  // namespace
