#pragma once
// The hero panel of the former swallow tab: the target with its type, stats, bonus amounts
// and skill, and the gains the chosen materials would bring, in yellow, flashing red where
// there is a gain.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/TweenHelper.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
class UIProgressBar;
}  // namespace gui
class HeroSkillLevel;
class SkillData;
class UI_ShowDetail;
class UI_TeamHeroNode;
class UserHero;

class UI_HeroSwallowContainer : public engine::MonoBehaviour {
public:
    std::shared_ptr<engine::PoolTemplate> standTemplate;
    engine::Ref<engine::GameObject> modelHolder;
    engine::Ref<gui::UILabel> selectLabel, nameLabel, typeLabel, swallowCountLabel, criticalChanceLabel;
    engine::Ref<gui::UILabel> hpLabel, attackLabel, criticalLabel, exHpLabel, exAttackLabel, exCriticalExLabel;
    engine::Ref<gui::UILabel> criticalChanceExLabel, skillExLabel;
    engine::Ref<gui::UIProgressBar> criticalChanceBar, skillBar;
    engine::Ref<engine::GameObject> activeSkillWidget;
    engine::Ref<gui::UILabel> activeSkillLabel, skillLevelLabel;
    engine::Ref<UI_ShowDetail> uiShowDetail;
    std::shared_ptr<SkillData> activeSkillData;
    std::vector<std::shared_ptr<HeroSkillLevel>> skillLevelDataList;
    TweenHelper::Color32 redColor{255, 0, 0, 255};
    TweenHelper::Color32 yellowColor{255, 255, 0, 255};

    const std::shared_ptr<::UserHero>& UserHero() const { return _userHero; }
    // The five gain labels, in the order hp, attack, critical, chance, skill.
    std::vector<gui::UILabel*> gainLabels() const;

    void init(std::function<void(std::shared_ptr<::UserHero>)> onSelectHero);
    void reset();
    void SetHero(std::shared_ptr<::UserHero> hero, std::shared_ptr<SkillData> skill);
    void UpdateActiveSkill(std::shared_ptr<SkillData> skill);
    void UpdateHero(const std::vector<std::shared_ptr<::UserHero>>& userHeroList);
    void PreviewResult(int sup_hp, int sup_atk, int sup_critical, float critical_chance, int sup_active_skill_exp);
    // The gains back to yellow, without flashing.
    void stopGainFlashes();
    void OnSelectHero();

    static void buildTemplate(engine::GameObject* root);

private:
    void showStatus();

    std::shared_ptr<::UserHero> _userHero;
    engine::Ref<UI_TeamHeroNode> _teamHeroNode;
    std::function<void(std::shared_ptr<::UserHero>)> _onSelectHero;
};
