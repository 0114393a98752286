/*
 * Simulates loading and unloading a clip's data by moving a single state field; no sound is read.
 * Clips made from bundle records start out loaded.
 */
#include "platform/engine/AudioClip.h"

#include "platform/engine/Assets.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::fromAsset(const AudioClipAsset& asset) {
    return create(asset.name, asset.length, AudioDataLoadState::Loaded);
}

bool AudioClip::loadAudioData() {
    ++loadAttempts_;
    if (state_ == AudioDataLoadState::Loaded) return true;
    // Reached only when the clip is not loaded, so setLoadFails() does not affect a loaded clip
    // until it is unloaded.
    state_ = fails_ ? AudioDataLoadState::Failed : AudioDataLoadState::Loaded;
    return state_ == AudioDataLoadState::Loaded;
}

bool AudioClip::unloadAudioData() {
    if (state_ != AudioDataLoadState::Loaded) return false;
    state_ = AudioDataLoadState::Unloaded;
    return true;
}

const char* audioDataLoadStateName(AudioDataLoadState s) {
    switch (s) {
        case AudioDataLoadState::Unloaded: return "Unloaded";
        case AudioDataLoadState::Loading: return "Loading";
        case AudioDataLoadState::Loaded: return "Loaded";
        case AudioDataLoadState::Failed: return "Failed";
    }
    return "?";
}

}  // namespace engine
