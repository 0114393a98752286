#include "ui/SoundGManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "ui/UIEventGManager.h"
#include "ui/UI_PlaySound.h"

// Static entry points.

engine::AudioSource* SoundGManager::Play(const std::string& key, bool loop) {
    auto* m = GetInstance();
    return m ? m->PlaySFX(key, loop) : nullptr;
}
engine::AudioSource* SoundGManager::Play(const engine::AudioClipPtr& clip, bool loop) {
    auto* m = GetInstance();
    return m ? m->PlaySFX(clip, loop, 1, 1) : nullptr;
}
engine::AudioSource* SoundGManager::PlayWithVaryPitch(const std::string& key, float min, float max) {
    auto* m = GetInstance();
    return m ? m->PlaySFXWithVaryPitch(key, min, max) : nullptr;
}
engine::AudioSource* SoundGManager::PlayWithVaryPitch(const engine::AudioClipPtr& clip, float min, float max) {
    auto* m = GetInstance();
    return m ? m->PlaySFX(clip, false, min, max) : nullptr;
}
engine::AudioClipPtr SoundGManager::GetClip(const std::string& key) {
    auto* m = GetInstance();
    return m ? m->GetSFXClip(key) : nullptr;
}
engine::AudioSource* SoundGManager::GetSource() {
    auto* m = GetInstance();
    return m ? m->GetAudioSource() : nullptr;
}
void SoundGManager::StopAndDestroy(engine::AudioSource* source) {
    if (auto* m = GetInstance()) m->StopAndDestroySFX(source);
}
void SoundGManager::PlayBGM(const std::string& key) {
    if (auto* m = GetInstance()) m->PlaySFXBGM(key);
}
void SoundGManager::PlayBGM(const engine::AudioClipPtr& clip) {
    if (auto* m = GetInstance()) m->PlaySFXBGM(clip);
}

// Life.

void SoundGManager::awake() {
    if (GetInstance() != this) {
        duplicate_ = true;
        engine::destroy(gameObject());
        return;
    }
    engine::dontDestroyOnLoad(gameObject());
    auto* settings = UserDefaultGManager::GetInstance();
    bgmVolume = settings->Load<float>("music", UserDefaultGManager::FileType::UserDefault, 1.0f);
    soundVolume = settings->Load<float>("sound", UserDefaultGManager::FileType::UserDefault, 1.0f);
    sfxList_.clear();
    if (!audioBGM) {
        auto* go = engine::GameObject::create("BGM", transform());
        auto* src = go->addComponent<engine::AudioSource>();
        src->loop = true;
        audioBGM = src;
    }
    if (!audioTemplate) {
        audioTemplate = engine::PoolTemplate::fromFactory("SFXSource", [](engine::Transform* parent) {
            auto* go = engine::GameObject::create("SFXSource", parent);
            go->addComponent<engine::AudioSource>();
            return go;
        });
    }
    if (!sfxMixer) {
        sfxMixer = engine::AudioMixer::create("SFX");
        sfxMixer->addGroup("SFX");
    }
}

void SoundGManager::onDestroy() {
    if (clickSubscribed_) {
        UIEventGManager::onClick.unsubscribe(clickToken_);
        clickSubscribed_ = false;
    }
    Singleton<SoundGManager>::onDestroy();
}

void SoundGManager::init() {
    if (clickSubscribed_ || duplicate_) return;
    (void)UIEventGManager::GetInstance();
    clickToken_ = UIEventGManager::onClick += [this](engine::GameObject* go) { OnButtonClick(go); };
    clickSubscribed_ = true;
}

void SoundGManager::OnButtonClick(engine::GameObject* clicked) {
    if (!clicked) return;
    if (auto* ps = clicked->getComponent<UI_PlaySound>()) ps->Play();
}

// Clips.

engine::AudioClipPtr SoundGManager::clipOf(const std::shared_ptr<engine::AudioClipAsset>& asset) {
    if (!asset) return nullptr;
    auto it = clips_.find(asset.get());
    if (it != clips_.end() && !it->second.first.expired()) return it->second.second;
    auto clip = engine::AudioClip::fromAsset(*asset);
    clips_[asset.get()] = {asset, clip};
    return clip;
}

engine::AudioClipPtr SoundGManager::LoadSoundClip(const std::string& key) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    if (!bundles) return nullptr;
    auto asset = bundles->Load<engine::AudioClipAsset>(key, true);
    // A record whose bundle was unloaded with its objects has no audio data any more.
    if (asset && asset->unloaded) asset = bundles->Load<engine::AudioClipAsset>(key, false);
    return clipOf(asset);
}

// Effects.

bool SoundGManager::listed(const engine::AudioSource* source) const {
    return std::any_of(sfxList_.begin(), sfxList_.end(), [source](const auto& r) { return r.get() == source; });
}

bool SoundGManager::listed(const engine::AudioSource* source, size_t& hint) const {
    // Entries only move down (those before go back) and new ones come at the end, so a
    // sound asked about every frame is found where it was or just below.
    const size_t n = sfxList_.size();
    for (size_t i = std::min(hint + 1, n); i-- > 0;)
        if (sfxList_[i].get() == source) {
            hint = i;
            return true;
        }
    for (size_t i = std::min(hint + 1, n); i < n; ++i)
        if (sfxList_[i].get() == source) {
            hint = i;
            return true;
        }
    return false;
}

engine::AudioSource* SoundGManager::GetAudioSource() {
    engine::Transform* inst = PoolHelper::QuickSpawn(PoolHelper::PoolType::Sound, audioTemplate, transform());
    if (!inst) return nullptr;
    auto* src = inst->gameObject()->getComponent<engine::AudioSource>();
    if (!src) {
        DebugHelper::LogError("Sound source template has no audio source: " + inst->gameObject()->name());
        PoolHelper::QuickDespawn(PoolHelper::PoolType::Sound, inst);
        return nullptr;
    }
    if (sfxMixer) src->outputAudioMixerGroup = sfxMixer->outputGroup();
    // Forget sources that died with their objects before listing.
    sfxList_.erase(std::remove_if(sfxList_.begin(), sfxList_.end(), [](const auto& r) { return !r; }), sfxList_.end());
    if (!listed(src)) sfxList_.emplace_back(src);
    dirty_ = true;
    return src;
}

engine::AudioSource* SoundGManager::PlaySFX(const std::string& key, bool loop) {
    auto clip = LoadSoundClip(key);
    if (!clip) return nullptr;
    return PlaySFX(clip, loop, 1, 1);
}

engine::AudioSource* SoundGManager::PlaySFXWithVaryPitch(const std::string& key, float min, float max) {
    auto clip = LoadSoundClip(key);
    if (!clip) return nullptr;
    return PlaySFX(clip, false, min, max);
}

engine::AudioSource* SoundGManager::PlaySFX(const engine::AudioClipPtr& clip, bool loop, float min, float max) {
    if (!clip) return nullptr;
    engine::AudioSource* src = GetAudioSource();
    if (!src) return nullptr;
    float pitch = min == max ? min : engine::Random::presentation().range(std::min(min, max), std::max(min, max));
    startRoutine(playRoutine(engine::Ref<engine::AudioSource>(src), clip, loop, pitch));
    return src;
}

engine::Routine SoundGManager::playRoutine(engine::Ref<engine::AudioSource> source, engine::AudioClipPtr clip,
                                           bool loop, float pitch) {
    if (clip->loadState() == engine::AudioDataLoadState::Unloaded) clip->loadAudioData();
    while (clip->loadState() != engine::AudioDataLoadState::Loaded &&
           clip->loadState() != engine::AudioDataLoadState::Failed)
        co_await engine::NextFrame{};
    engine::AudioSource* src = source.get();
    size_t at = sfxList_.size();  // where src was last seen in sfxList
    // Returned (or gone) while its clip loaded: the source is no longer ours to play on.
    if (!src || !listed(src, at)) co_return;
    src->clip = clip;
    src->loop = loop;
    src->setVolume(soundVolume);
    src->setPitch(pitch);
    src->play();
    if (loop) co_return;
    // The sound lasts its length over its pitch in real time whatever the game's time
    // scale; the source also ends by itself, whichever comes first. The routine looks once,
    // on the next frame (a sound just started asks for that frame, as any routine does);
    // from then on the manager's late update looks each frame for every sound at once.
    const double seconds = clip->length() / (pitch > 0 ? pitch : 1.0f);
    Playing playing{source, clip, engine::Time::realtimeSinceStartup() + seconds, at};
    if (engine::Time::realtimeSinceStartup() < playing.until) {
        co_await engine::NextFrame{};
        if (!lookAt(playing)) co_return;
        if (engine::Time::realtimeSinceStartup() < playing.until) {
            // Looked at just now: only its time can end it before something changes.
            nextUntil_ = std::min(nextUntil_, playing.until);
            playing_.push_back(std::move(playing));
            co_return;
        }
    }
    src = source.get();
    if (src && listed(src, playing.at) && src->clip == clip) StopAndDestroySFX(src);
}

bool SoundGManager::lookAt(Playing& p) {
    engine::AudioSource* src = p.source.get();
    // Mostly still where it was last seen: asked every frame, that place is looked at first.
    const bool there = src && p.at < sfxList_.size() && sfxList_[p.at].get() == src;
    if (!src || src->clip != p.clip || !(there || listed(src, p.at))) return false;  // returned by someone else meanwhile
    if (!src->isPlaying() && !src->isPaused()) {
        StopAndDestroySFX(src);
        return false;
    }
    return true;
}

void SoundGManager::lateUpdate() {
    if (playing_.empty()) return;
    const double now = engine::Time::realtimeSinceStartup();
    // Every sound here was found playing, listed and holding its clip at the last look.
    if (!dirty_ && changesSeen_ == engine::AudioSource::changes() && now < nextUntil_) return;
    // Taken before the look: what the look itself changes is looked at on the next frame.
    changesSeen_ = engine::AudioSource::changes();
    // Ended ones leave in place; a sound that StopAndDestroySFX returns may be one later in
    // the list, which is then found unlisted when its turn comes.
    size_t kept = 0;
    double next = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < playing_.size(); ++i) {
        Playing& p = playing_[i];
        if (!lookAt(p)) continue;
        if (now >= p.until) {
            StopAndDestroySFX(p.source.get());
            continue;
        }
        next = std::min(next, p.until);
        if (kept != i) playing_[kept] = std::move(p);
        ++kept;
    }
    playing_.resize(kept);
    nextUntil_ = next;
    // A source given back in this look was playing or paused, since a sound kept above was
    // found so on it (given back and taken again for the same clip): stopping it moved
    // AudioSource::changes, so that sound is looked at again on the next frame.
    dirty_ = false;
}

void SoundGManager::StopAndDestroySFX(engine::AudioSource* source) {
    if (!source) return;
    if (source->isPlaying()) source->stop();
    source->clip = nullptr;
    dirty_ = true;
    auto it = std::find_if(sfxList_.begin(), sfxList_.end(), [source](const auto& r) { return r.get() == source; });
    if (it != sfxList_.end()) {
        sfxList_.erase(it);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::Sound, source->transform());
    }
}

// Music.

void SoundGManager::PlaySFXBGM(const std::string& key) {
    auto clip = LoadSoundClip(key);
    if (!clip) return;
    PlaySFXBGM(clip);
}

void SoundGManager::PlaySFXBGM(const engine::AudioClipPtr& clip) {
    engine::AudioSource* bgm = audioBGM.get();
    if (!bgm || !clip) return;
    bgm->setVolume(bgmVolume);
    bgm->clip = clip;
    bgm->play();
}

void SoundGManager::StopBGM() {
    if (auto* bgm = audioBGM.get()) bgm->stop();
}
void SoundGManager::PauseBGM() {
    if (auto* bgm = audioBGM.get()) bgm->pause();
}
void SoundGManager::UnpauseBGM() {
    if (auto* bgm = audioBGM.get()) bgm->unPause();
}

void SoundGManager::UpdateVolume(float newSoundVolume, float newBgmVolume) {
    soundVolume = newSoundVolume;
    bgmVolume = newBgmVolume;
    if (auto* bgm = audioBGM.get()) bgm->setVolume(bgmVolume);
}

bool SoundGManager::checkIfBGMIsPlaying(const std::string& key) const {
    engine::AudioSource* bgm = audioBGM.get();
    return bgm && bgm->clip && bgm->clip->name() == key && bgm->isPlaying();
}
