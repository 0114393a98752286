#pragma once
// One team hero's row on the mission result screen: the hero, its active skill, and the
// skill experience the mission gave, counted up while the skill bar fills level by level.
#include <cstdint>
#include <memory>

#include "map/MissionResultRules.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace gui {
class UILabel;
class UIProgressBar;
class UITexture;
class UIWidget;
}  // namespace gui
class SkillData;
class UserHero;

class UI_HeroRewardDetailNode : public engine::MonoBehaviour {
public:
    // Each level's fill.
    static constexpr float kFillSeconds = 0.5f;

    engine::Ref<gui::UIWidget> body;
    engine::Ref<gui::UILabel> heroNameLabel, skillNameLabel, heroLevelLabel, skillCountDownLabel, skillExpLabel,
        skillLevelLabel;
    engine::Ref<gui::UITexture> heroIconTexture;
    engine::Ref<gui::UIProgressBar> skillExpBar;
    engine::Ref<gui::UIWidget> skillExpUpContainer;

    std::shared_ptr<UserHero> _userHero;
    int32_t _addedActiveSkillExp = 0;
    int32_t _originalExp = 0;
    int32_t _originalLevel = 0;
    // The levels to fill, lowest first (the rows of the skill-level table).
    MissionResultRules::LevelStack _uppedSkillLevelStack;

    static UI_HeroRewardDetailNode* build(engine::Transform* parent);
    void init(std::shared_ptr<UserHero> userHero, int32_t addedActiveSkillExp);
    static engine::Routine updateActiveSkillExp(engine::Ref<UI_HeroRewardDetailNode> self);
    void onDespawned() override;

private:
    std::shared_ptr<SkillData> activeSkill() const;
    void setLevelText(int level);
    int maxLevel_ = 0;
};
