#pragma once
// A recorded sound: its name (the asset key) and length. Loading its data is simulated:
// loadAudioData moves an unloaded clip to Loaded, or to Failed when the clip was made
// to fail (a broken asset). A failed clip can still be set on a source and played.
#include <memory>
#include <string>

namespace engine {

struct AudioClipAsset;

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip {
public:
    AudioClip(std::string name, float length, AudioDataLoadState state = AudioDataLoadState::Loaded)
        : name_(std::move(name)), length_(length > 0 ? length : 0), state_(state) {}
    static std::shared_ptr<AudioClip> create(const std::string& name, float length,
                                             AudioDataLoadState state = AudioDataLoadState::Loaded) {
        return std::make_shared<AudioClip>(name, length, state);
    }

    // A loaded clip for a record out of an asset bundle.
    static std::shared_ptr<AudioClip> fromAsset(const AudioClipAsset& asset);

    const std::string& name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    float length() const { return length_; }
    AudioDataLoadState loadState() const { return state_; }
    // True when the data is (now) loaded.
    bool loadAudioData();
    bool unloadAudioData();
    // Makes the next loads fail (a corrupt asset, for tests).
    void setLoadFails(bool fails) { fails_ = fails; }
    int loadAttempts() const { return loadAttempts_; }

private:
    std::string name_;
    float length_;
    AudioDataLoadState state_;
    bool fails_ = false;
    int loadAttempts_ = 0;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

const char* audioDataLoadStateName(AudioDataLoadState s);

}  // namespace engine
