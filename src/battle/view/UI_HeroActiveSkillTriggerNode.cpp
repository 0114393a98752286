/*
 * Fills a hero's skill panel and switches its button. awake() ties the button's click to
 * onSkillTriggerNodeClick(), which passes the panel on to the callback stored by init(). init()
 * also keeps the hero's availability and the scene flag, and updateButtonEnabled() decides from
 * these, so init() has to come first. The on/off switch is the button's collider where there is
 * one, and both buttonEnabled() and setButtonEnabled() follow that rule.
 */
#include "battle/view/UI_HeroActiveSkillTriggerNode.h"

#include "battle/InGame_Hero.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"

void UI_HeroActiveSkillTriggerNode::awake() {
    if (!button) button = engine::Ref<gui::UIButton>(gameObject()->getComponentInChildren<gui::UIButton>(true));
    if (button) {
        // The delegate may be called after the panel is gone, so it goes through a checked
        // reference instead of a bare this.
        engine::Ref<UI_HeroActiveSkillTriggerNode> self(this);
        gui::EventDelegate::add(button->onClick, gui::EventDelegate(this, "onSkillTriggerNodeClick", [self] {
                                    if (self) self->onSkillTriggerNodeClick();
                                }));
    }
}

void UI_HeroActiveSkillTriggerNode::init(std::shared_ptr<InGame_Hero> hero, bool isInGameScene, ClickCallback onClick) {
    _isInGameScene = isInGameScene;
    _onSkillTriggerNodeClick = std::move(onClick);
    // The scene flag and callback are already replaced at this point; without a hero, the
    // availability and texts keep their earlier values.
    if (!hero) {
        DebugHelper::LogError("UI_HeroActiveSkillTriggerNode.init: no hero");
        return;
    }
    _isHeroActiveSkillAvailible = hero->isActiveSkillAvailible;
    if (triggerBtnLabel) triggerBtnLabel->setText(LocalizationHelper::GetLocalizedString("[[common_trigger]]"));
    if (activeSkillNameLabel)
        activeSkillNameLabel->setText(hero->activeSkillName
                                          ? *hero->activeSkillName
                                          : LocalizationHelper::GetLocalizedString("[[common_empty_skill_name]]"));
    if (activeSkillDescLabel)
        activeSkillDescLabel->setText(hero->activeSkillDesc
                                          ? *hero->activeSkillDesc
                                          : LocalizationHelper::GetLocalizedString("[[common_empty_skill_desc]]"));
    if (buttonContainer) buttonContainer->gameObject()->setActive(isInGameScene);
}

void UI_HeroActiveSkillTriggerNode::onSkillTriggerNodeClick() {
    if (_onSkillTriggerNodeClick) _onSkillTriggerNodeClick(this);
}

void UI_HeroActiveSkillTriggerNode::updateButtonEnabled(bool heroStunned, bool ready) {
    if (!button) return;
    // Tested before the scene, so an unusable skill switches the button off on the district walk
    // too.
    if (!_isHeroActiveSkillAvailible || heroStunned) {
        setButtonEnabled(false);
        return;
    }
    if (!_isInGameScene) {
        // Hides the area and returns without touching the button, which keeps its last state.
        if (buttonContainer) buttonContainer->gameObject()->setActive(false);
        return;
    }
    setButtonEnabled(ready);
}

bool UI_HeroActiveSkillTriggerNode::buttonEnabled() const {
    if (!button || !button->enabled()) return false;
    // Without a collider, the button's own flag decides alone.
    auto* c = button->gameObject()->getComponent<engine::Collider>();
    return !c || c->enabled();
}

void UI_HeroActiveSkillTriggerNode::setButtonEnabled(bool enabled) {
    if (!button) return;
    if (auto* c = button->gameObject()->getComponent<engine::Collider>())
        c->setEnabled(enabled);
    else
        button->setEnabled(enabled);
    // The look is set separately, because switching the collider alone is not relied on to change
    // it.
    button->setState(enabled ? gui::UIButton::State::Normal : gui::UIButton::State::Disabled);
}
