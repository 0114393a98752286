#pragma once
// The battle UI of the scripted battle: the battle's own UI controller with the lessons'
// changes. Its set-up trims the HUD to what the lesson teaches, it opens the leader's
// active-skill trigger for the active-skill lesson, lets the enemy camera pan only in the
// phases that teach it, and carries the skip control of the demonstration battle.
#include <string>

#include "battle/view/UIController.h"
#include "platform/engine/Object.h"
#include "platform/gui/UIButton.h"
#include "tutorial/Tuto_Templates.h"

class Tuto_GameController;

class Tuto_UIController : public UIController {
  public:
    static constexpr const char* TopBotBarTemplateName = Tuto_Templates::TopBotBarTemplateName;
    static constexpr int kSkipPanelSortingOrder = 11;
    static constexpr float kSkillNodeFadeIn = 0.3f;
    static constexpr float kSkillNodeFadeOut = 0.2f;

    // Set by the scene.
    engine::Ref<Tuto_GameController> tuto_GameController;
    engine::Ref<gui::UIButton> skipBtn;
    engine::Ref<engine::GameObject> skipPanel;

    void init() override;
    void headlessInitDone() override { trimHUDForPhase(currentPhase()); }
    void updateUI(bool tweening) override;
    void onPanEnemyCameraBtnClick(bool forcePan) override;
    engine::Routine moveRewardSpriteTo(engine::Ref<engine::Transform> node, engine::Vector3 destination,
                                       bool enableFx) override;

    void forceInitHeroInfoNode_And_SkillTriggerNode_activeSkillTrigger(bool leader);
    // Shows the leader's trigger with a fade; returns the fade's length.
    float show9_3_heroSkillNode();
    void hide9_3_heroSkillNode();
    void hideHudPanel();
    void onSkipBtnClick();
    void onSkipPanelClick();
    void setSkipButtonShown(bool shown);

    // The HUD set-up of the phase, after the base's (the null presenter's HUD too).
    void trimHUDForPhase(const std::string& phase);
    // The enemy-pan gate: whether a press in the phase pans.
    static bool panAllowed(const std::string& phase, bool heroSelected);

  private:
    static std::string currentPhase();
    void attachTopBotBar();
    // The base pan and the controller's pan lesson.
    void panEnemyCamera(bool forcePan);
};
