#pragma once
// Stand-in for mission selection's reward widget, until that subsystem builds it behind the
// same names: it keeps the display reward it was given (the real one lays out one pooled
// icon per reward entry) and forgets it on reset.
#include <memory>

#include "platform/engine/Component.h"

class Reward;

class UI_MissionRewardNode : public engine::MonoBehaviour {
public:
    // Shows a mission's display reward; a null reward shows nothing.
    void init(std::shared_ptr<Reward> reward) {
        _reward = std::move(reward);
        if (_reward) ++_shownCount;
    }
    // Returns the shown reward icons to the UI pool.
    void reset() { _reward.reset(); }

    const std::shared_ptr<Reward>& reward() const { return _reward; }
    // How many rewards were shown since the node was made (each init with a reward).
    int shownCount() const { return _shownCount; }

    void onDespawned() override { reset(); }

private:
    std::shared_ptr<Reward> _reward;
    int _shownCount = 0;
};
