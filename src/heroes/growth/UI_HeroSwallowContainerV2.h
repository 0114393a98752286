#pragma once
// The hero panel of the swallow tab: the target on its stand with its values and, beside
// each, what it becomes after the next swallow. A skill level or critical chance that the
// next swallow changes is written in green and its bar blinks between the two values. The
// skill description scrolls when wider than its 860-unit window.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
class UIProgressBar;
class UISprite;
}  // namespace gui
class HeroSkillLevel;
class SkillData;
class UI_ShowDetail;
class UI_TeamHeroNode;
class UserHero;

class UI_HeroSwallowContainerV2 : public engine::MonoBehaviour {
public:
    static constexpr float kDescWindow = 860;
    static constexpr float kDescSpeed = 100;  // units a second
    static constexpr float kDescDelay = 1;    // seconds before it moves

    std::shared_ptr<engine::PoolTemplate> standTemplate;
    engine::Ref<engine::GameObject> modelHolder;
    engine::Ref<gui::UILabel> selectLabel, nameLabel, swallowCountLabel, criticalChanceLabel;
    engine::Ref<gui::UILabel> hpLabel, attackLabel, criticalLabel, exHpLabel, exAttackLabel, exCriticalLabel;
    engine::Ref<gui::UILabel> nextHpLabel, nextAttackLabel, nextCriticalLabel, nextExHpLabel, nextExAttackLabel,
        nextExCriticalLabel;
    engine::Ref<gui::UIProgressBar> criticalChanceBar, skillBar;
    engine::Ref<gui::UISprite> criticalChanceBarHightlight, skillBarHightlight;
    engine::Ref<engine::GameObject> activeSkillWidget;
    engine::Ref<gui::UILabel> activeSkillLabel, activeSkillDescLabel, skillLevelLabel;
    engine::Ref<UI_ShowDetail> uiShowDetail;
    std::shared_ptr<SkillData> activeSkillData;
    std::vector<std::shared_ptr<HeroSkillLevel>> skillLevelDataList;

    const std::shared_ptr<UserHero>& userHero() const { return _userHero; }
    UI_TeamHeroNode* teamHeroNode() const { return _teamHeroNode.get(); }
    // Whether a bar is blinking.
    bool skillBarBlinking() const;
    bool criticalChanceBarBlinking() const;

    void init(std::function<void(std::shared_ptr<UserHero>)> onSelectHero);
    void reset();
    void setHero(std::shared_ptr<UserHero> hero, std::shared_ptr<SkillData> skill);
    void updateHero(std::shared_ptr<UserHero> hero);
    void updateStatus();
    void updateActiveSkill(std::shared_ptr<SkillData> skill);
    void previewResult(int swallowCount);
    void animateSkillDesc();
    void OnSelectHero();

    static void buildTemplate(engine::GameObject* root);

private:
    static engine::Routine animateSkillDescLabel(engine::Ref<UI_HeroSwallowContainerV2> self);
    void stopBlinks();
    void blink(gui::UIProgressBar* bar, gui::UISprite* highlight, float before, float after);

    std::shared_ptr<UserHero> _userHero;
    engine::Ref<UI_TeamHeroNode> _teamHeroNode;
    std::function<void(std::shared_ptr<UserHero>)> _onSelectHero;
};
