#pragma once
// A hero's active-skill panel, slid out of its portrait on the battle HUD: the skill's
// name and description and the button that fires it (no button area on the district
// walk). The HUD decides when the button is enabled.
#include <functional>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIWidget.h"

class InGame_Hero;

class UI_HeroActiveSkillTriggerNode : public engine::MonoBehaviour {
public:
    using ClickCallback = std::function<void(UI_HeroActiveSkillTriggerNode*)>;

    engine::Ref<gui::UILabel> activeSkillNameLabel;
    engine::Ref<gui::UILabel> activeSkillDescLabel;
    engine::Ref<gui::UILabel> triggerBtnLabel;
    engine::Ref<gui::UIWidget> buttonContainer;
    engine::Ref<gui::UIButton> button;

    void init(std::shared_ptr<InGame_Hero> hero, bool isInGameScene, ClickCallback onClick);
    void onSkillTriggerNodeClick();
    // Off for an unavailable skill or a stunned hero; otherwise on exactly when ready
    // (the district walk shows no button at all).
    void updateButtonEnabled(bool heroStunned, bool ready);
    void __Tuto__forceUpdateActiveSkillAvailible() { _isHeroActiveSkillAvailible = true; }

    bool isHeroActiveSkillAvailible() const { return _isHeroActiveSkillAvailible; }
    // The button's own switch (its collider), kept while the panel is hidden, so a panel
    // opened later shows the last state it was given.
    bool buttonEnabled() const;
    void setButtonEnabled(bool enabled);

    void awake() override;

private:
    bool _isInGameScene = false;
    bool _isHeroActiveSkillAvailible = false;
    ClickCallback _onSkillTriggerNodeClick;
};
