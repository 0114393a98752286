#pragma once
// The skill page of the hero detail popup: leader and active skill names and texts, the
// active skill's level against its maximum and its charge turns.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UILabel;
class UIProgressBar;
}  // namespace gui
class SkillData;
class UserHero;

class UI_HeroSkillNode : public engine::MonoBehaviour {
public:
    std::shared_ptr<SkillData> leaderSkillData, activeSkillData;
    engine::Ref<gui::UILabel> leaderSkillLabel, leaderSkillDescriptionLabel;
    engine::Ref<gui::UILabel> activeSkillLabel, activeSkillDescriptionLabel;
    engine::Ref<gui::UILabel> activeSkillLevelLabel, activeSkillCountdownLabel;
    engine::Ref<gui::UIProgressBar> expBar;

    // Reads both skill rows by id (a bound query parameter); a missing row shows the
    // empty-skill texts.
    void init(std::shared_ptr<UserHero> userHero);
    void Reset();
    void onDespawned() override { Reset(); }
    const std::shared_ptr<UserHero>& userHero() const { return _userHero; }

    static constexpr const char* kTemplateName = "UI_HeroSkillNode";
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> poolTemplate();

private:
    std::shared_ptr<UserHero> _userHero;
};
