/*
 * Keeps a mixer's groups in the order made and its exposed parameters by name. create() adds
 * Master first, which makes it the group outputGroup() returns.
 */
#include "platform/engine/AudioMixer.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::create(const std::string& name) {
    auto m = std::make_shared<AudioMixer>(name);
    m->addGroup("Master");
    return m;
}

AudioMixerGroupPtr AudioMixer::addGroup(const std::string& name) {
    for (auto& g : groups_)
        if (g->name() == name) return g;
    // The group points back weakly, since the mixer owns it and a shared pointer would keep both
    // alive forever. The mixer must already be held by a shared_ptr.
    groups_.push_back(std::make_shared<AudioMixerGroup>(name, weak_from_this()));
    return groups_.back();
}

std::vector<AudioMixerGroupPtr> AudioMixer::findMatchingGroups(const std::string& text) const {
    std::vector<AudioMixerGroupPtr> out;
    for (auto& g : groups_)
        if (g->name().find(text) != std::string::npos) out.push_back(g);
    return out;
}

bool AudioMixer::setFloat(const std::string& name, float value) {
    auto it = params_.find(name);
    if (it == params_.end()) return false;
    it->second = value;
    return true;
}

bool AudioMixer::getFloat(const std::string& name, float& value) const {
    auto it = params_.find(name);
    if (it == params_.end()) return false;
    value = it->second;
    return true;
}

}  // namespace engine
