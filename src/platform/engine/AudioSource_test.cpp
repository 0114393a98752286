/*
 * Drives a source through play, pause, stop and deactivation by stepping frames of a fixed length,
 * then reads back the records it kept. Most checks look at the entries of plays(), where a new
 * play is appended at the back, so front() is the oldest and back() the latest. The last test
 * watches the shared changes() counter instead, running a list of actions on one source in
 * sequence.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "EngineFixture.h"
#include "platform/engine/Assets.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

class AudioSourceTest : public qbtest::EngineTest {};

TEST_F(AudioSourceTest, RecordsClipLoopVolumePitchAndGroup) {
    auto mixer = AudioMixer::create("Main");
    auto sfx = mixer->addGroup("sfxMixer");
    EXPECT_EQ(mixer->findMatchingGroups("sfx").front(), sfx);
    auto* src = GameObject::create("Sound")->addComponent<AudioSource>();
    AudioClipAsset asset;
    asset.name = "#sfx_023";
    asset.length = 0.5f;
    src->clip = AudioClip::fromAsset(asset);
    EXPECT_EQ(src->clip->loadState(), AudioDataLoadState::Loaded);
    src->loop = false;
    src->setVolume(0.8f);
    src->setPitch(1.15f);
    src->outputAudioMixerGroup = sfx;
    // Two frames of 0.1 s put game time at 0.2 before the play, so the start time checked below
    // cannot pass by being left at its default of 0.
    step(2, 0.1f);
    src->play();
    ASSERT_EQ(src->plays().size(), 1u);
    const auto& p = src->plays()[0];
    EXPECT_EQ(p.clip, "#sfx_023");
    EXPECT_FALSE(p.loop);
    EXPECT_FLOAT_EQ(p.volume, 0.8f);
    EXPECT_FLOAT_EQ(p.pitch, 1.15f);
    EXPECT_EQ(p.group, "sfxMixer");
    EXPECT_NEAR(p.startTime, 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(p.stopTime, -1);
    EXPECT_EQ(sfx->audioMixer(), mixer);
}

TEST_F(AudioSourceTest, NonLoopingPlayEndsAfterTheClipLengthInGameTime) {
    auto* src = GameObject::create("Sound")->addComponent<AudioSource>();
    src->clip = AudioClip::create("#sfx_027", 1.0f);
    src->play();
    // At scale 2 a 0.1 s frame is 0.2 s of game time: four frames reach 0.8 of the 1.0 s clip, and
    // the fifth completes it.
    Time::setTimeScale(2);
    step(4, 0.1f);
    EXPECT_TRUE(src->isPlaying());
    step(1, 0.1f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->plays()[0].endedByItself);
    EXPECT_NEAR(src->plays()[0].stopTime, 1.0, 1e-5);

    src->clip = AudioClip::create("#bgm_5", 1.0f);
    src->loop = true;
    src->play();
    // Thirty frames at the scale still set above are 6 s of game time, six lengths of the looping
    // clip.
    step(30, 0.1f);
    EXPECT_TRUE(src->isPlaying());
    src->pause();
    EXPECT_FALSE(src->isPlaying());
    float at = src->time();
    step(5, 0.1f);
    EXPECT_FLOAT_EQ(src->time(), at);
    src->unPause();
    EXPECT_TRUE(src->isPlaying());
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(src->plays().back().endedByItself);
    EXPECT_GT(src->plays().back().stopTime, 0);
}

TEST_F(AudioSourceTest, FailedClipIsStillPlayedAndAMissingClipPlaysNothing) {
    auto clip = AudioClip::create("#sfx_broken", 0.3f, AudioDataLoadState::Unloaded);
    clip->setLoadFails(true);
    EXPECT_FALSE(clip->loadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    auto* src = GameObject::create("Sound")->addComponent<AudioSource>();
    src->clip = clip;
    src->play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->lastPlayOf("#sfx_broken")->clip, "#sfx_broken");

    src->clip = nullptr;
    // The earlier play is still running here, so this also shows that a play without a clip leaves
    // the source silent rather than letting the old clip go on.
    src->play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->plays().back().clip, "");

    auto ok = AudioClip::create("#sfx_ok", 1, AudioDataLoadState::Unloaded);
    EXPECT_TRUE(ok->loadAudioData());
    EXPECT_EQ(ok->loadState(), AudioDataLoadState::Loaded);
}

TEST_F(AudioSourceTest, DeactivationStopsThePlay) {
    auto* src = GameObject::create("Sound")->addComponent<AudioSource>();
    src->clip = AudioClip::create("#bgm_6", 100);
    src->loop = true;
    src->play();
    // The one-shot's record follows the loop's, so back() is the one-shot and front() the loop.
    // The source's volume is left at 1, so the recorded volume is just the scale, 0.5.
    src->playOneShot(AudioClip::create("#sfx_033", 0.2f), 0.5f);
    EXPECT_FLOAT_EQ(src->plays().back().volume, 0.5f);
    step(3, 0.1f);
    EXPECT_TRUE(src->plays().back().endedByItself);  // the one-shot ended on its own
    src->gameObject()->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    // A stop time of -1 would mean the loop still counted as playing.
    EXPECT_GE(src->plays().front().stopTime, 0);
}

// Watchers of many sources look again only when this count moves: it moves for every end
// of a play and for a clip swapped under a source, and stays put otherwise.
TEST_F(AudioSourceTest, ChangesMoveWhenAPlayEndsOrItsClipIsSwappedAndOnlyThen) {
    auto* src = GameObject::create("Sound")->addComponent<AudioSource>();
    auto one = AudioClip::create("#sfx_027", 1.0f);
    auto other = AudioClip::create("#sfx_028", 1.0f);
    src->clip = one;
    src->play();
    struct Case {
        const char* name;
        std::function<void()> act;
        uint64_t moves;
    };
    // The order matters, as each case starts from the state the last one left. The first two leave
    // the clip at 0.6 s of its 1.0 s, since the paused frame adds nothing, so the third really
    // replaces a running play.
    const Case cases[] = {
        {"frames of a playing clip", [&] { step(5, 0.1f); }, 0},
        {"pause and unpause", [&] { src->pause(); step(1, 0.1f); src->unPause(); step(1, 0.1f); }, 0},
        {"a new play over a playing one", [&] { src->play(); }, 1},
        {"stop", [&] { src->stop(); }, 1},
        {"stop when silent", [&] { src->stop(); step(1, 0.1f); }, 0},
        {"a play of a swapped clip", [&] { src->clip = other; src->play(); step(1, 0.1f); }, 0},
        {"a clip swapped without a play, at the next update", [&] { src->clip = one; step(1, 0.1f); }, 1},
        {"the frames after it", [&] { step(2, 0.1f); }, 0},
        {"switched off while playing", [&] { src->gameObject()->setActive(false); }, 1},
        {"switched on, played, ending by itself",
         [&] {
             src->gameObject()->setActive(true);
             src->play();
             // Ten frames of 0.1 s just cover the 1.0 s clip, so the play ends within this case.
             step(10, 0.1f);
         },
         1},
        {"silent frames", [&] { step(5, 0.1f); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is shared by every source in the process, so only its difference is
        // compared.
        const uint64_t before = AudioSource::changes();
        c.act();
        EXPECT_EQ(AudioSource::changes() - before, c.moves);
    }
    EXPECT_TRUE(src->plays().back().endedByItself);
}

}  // namespace
