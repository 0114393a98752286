#pragma once
// A recorded audio mixer: named output groups ("Master" always) and exposed float
// parameters (volumes in decibels, as the game sets them).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioMixerGroup.h"

namespace engine {

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static std::shared_ptr<AudioMixer> create(const std::string& name);
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // The group of this name, made when missing.
    AudioMixerGroupPtr addGroup(const std::string& name);
    // Groups whose name contains the text ("" gives all), in the order made.
    std::vector<AudioMixerGroupPtr> findMatchingGroups(const std::string& text) const;
    AudioMixerGroupPtr outputGroup() const { return groups_.empty() ? nullptr : groups_.front(); }

    // False when the parameter is not exposed (then the value is not kept).
    bool setFloat(const std::string& name, float value);
    bool getFloat(const std::string& name, float& value) const;
    void exposeParameter(const std::string& name, float initial = 0) { params_[name] = initial; }

private:
    std::string name_;
    std::vector<AudioMixerGroupPtr> groups_;
    std::map<std::string, float> params_;
};

using AudioMixerPtr = std::shared_ptr<AudioMixer>;

}  // namespace engine
