#pragma once
// One hero panel of the evolution tab: the hero being evolved ("from", whose tap opens the
// hero picker) or the preview of what it evolves into ("to"), with its model on a stand,
// type, critical chance, stats, feeding bonuses and skills.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "ui/TweenHelper.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
class UIProgressBar;
class UIEventTrigger;
}  // namespace gui
class HeroEvolutionController;
class UI_ShowDetail;
class UI_TeamHeroNode;
class UserHero;

class UI_HeroEvolveContainer : public engine::MonoBehaviour {
public:
    engine::Ref<HeroEvolutionController> evolutionController;
    bool showEvolve = false;  // the "to" panel
    engine::Ref<engine::GameObject> modelContainer;
    engine::Ref<gui::UILabel> typeLabel, criticalChanceLabel, hpLabel, attackLabel, criticalLabel;
    engine::Ref<gui::UILabel> hpBonusLabel, attackBonusLabel, criticalBonusLabel, leaderSkillLabel, activeSkillLabel;
    engine::Ref<gui::UIProgressBar> criticalChanceBar;
    engine::Ref<engine::GameObject> selectCaption;
    engine::Ref<gui::UIEventTrigger> tapTrigger;
    engine::Ref<UI_ShowDetail> showDetail;  // the hero detail opener
    TweenHelper::Color32 levelLabelColor{255, 255, 255, 255};  // the model's level label, as it came

    const std::shared_ptr<::UserHero>& UserHero() const { return userHero_; }
    UI_TeamHeroNode* TeamHeroNode() const { return teamHeroNode_.get(); }
    bool dimmed() const { return dimmed_; }

    void init(HeroEvolutionController* controller, bool evolve);
    void SetHero(std::shared_ptr<::UserHero> hero);
    void reset();
    void OnSelectHero();
    void Dim();

    void onDespawned() override;

    // The panel's widgets under root.
    static void buildTemplate(engine::GameObject* root);

private:
    std::shared_ptr<::UserHero> userHero_;
    engine::Ref<UI_TeamHeroNode> teamHeroNode_;
    bool dimmed_ = false;
};
