#pragma once
// An output group of an audio mixer (sources route their sound to one).
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::weak_ptr<AudioMixer> mixer) : name_(std::move(name)), mixer_(std::move(mixer)) {}
    const std::string& name() const { return name_; }
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }

private:
    std::string name_;
    std::weak_ptr<AudioMixer> mixer_;
};

using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

}  // namespace engine
