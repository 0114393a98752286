#pragma once
// The tutorial's district map "Tuto_MapScene": the district walk with the onboarding's script.
// It is entered three times, told what to do by the tutorial phase:
//   "1.1"  map 41 from a canned game-start reply: the intro card, a scripted walk to district
//          238, dialog "1.2", then the scripted battle next to 238;
//   "4.1"  map 35 from the second canned reply: the story animation, the first summon and
//          the start-hero choice;
//   "5.15" the stored run state of map 35: the new team walks to district 8, the map ends
//          and the lobby loads.
// Any other phase shows the stored run state with the HUD and input on.
//
// The canned replies are built-in text resources; they go through the game start's own
// parser (on a worker) and come back through actionSuccess, so the run state is made exactly
// as the scripted battle's runner makes it.
//
//     Tuto_MapSceneController::registerScene(MapScene::HudKind::Null);
//     Loading::LoadScene("Tuto_MapScene", ...);
#include <memory>
#include <string>

#include "map/MapScene.h"
#include "map/MapSceneController.h"
#include "platform/engine/Routine.h"
#include "tutorial/Tuto_Templates.h"
#include "tutorial/onboarding/Tuto_GachaLayer.h"
#include "ui/Layer.h"

class ActionGameStart;
class Map;

namespace gui {
class UIButton;
}

class Tuto_MapSceneController;

// What the first summon screen is opened with: the map scene to call back when it ends.
using Tuto_GachaLayerInfo = Tuto_GachaLayer::Tuto_GachaLayerInfo;

class Tuto_MapSceneController : public MapSceneController {
public:
    static constexpr const char* SceneName = "Tuto_MapScene";
    static constexpr const char* Resource_9_1 = "Tutorial/Tuto_InGameDataJson_9.1";
    static constexpr const char* Resource_4_1 = "Tutorial/Tuto_InGameDataJson_4.1New";
    static constexpr const char* StoryTemplateName = "tutorial_story";
    // The story character's model in the downloaded bundles (its animations and events drive
    // the "4.1" story; its bone "Gfxhelper" carries the effects).
    static constexpr const char* StoryModelKey = "#tutorial_story-spine";
    static constexpr const char* TopBotBarTemplateName = Tuto_Templates::TopBotBarTemplateName;
    static constexpr const char* GachaLayerTemplateName = "Tuto_GachaLayer";
    static constexpr const char* ChooseStartHeroTemplateName = "ChooseStartHeroLayer";
    static constexpr const char* CreateUserTemplateName = "CreateUserLayer";
    static constexpr const char* GuideNpcModel = "#npc_001-spine";
    static constexpr const char* GfxBoneName = "Gfxhelper";
    static constexpr float StoryScale = 45.15f;

    // ---- the scene's parts (registerScene sets them) ----
    engine::Ref<gui::UIButton> skipBtn;
    engine::Ref<gui::UIButton> _4_4_Btn;

    std::string _playingAnimation;
    bool _is_9_1_skipped = false;
    // The request of the canned start (kept while its parse runs on the worker).
    std::shared_ptr<ActionGameStart> actionGameStart;

    // ---- overrides of the walk's slots ----
    void actionSuccess(ActionBase& action) override;
    void onLeftBtnClick(std::shared_ptr<Popup> popup) override;
    void onRightBtnClick(std::shared_ptr<Popup> popup) override;
    void onCenterBtnClick(std::shared_ptr<Popup> popup) override;
    void setZoneCursor(UI_DistrictNode* node) override;
    engine::Routine doOnDistrictMoveDone(engine::Ref<UI_DistrictNode> node) override;
    void reachedEndDistrict() override;
    void goBattle() override;
    void onDistrictExlporated() override;
    void preloadGameScene() override;
    engine::Routine loadGameScene() override;

    // ---- the script ----
    void init(const std::string& phase);
    void generateCharacter(bool generateSpecialCharacter, bool generateTeamLeader, bool generate9_1TeamLeader);
    // Map-camera touches only (the base's own enableInput stays in use where the base calls it).
    void enableInputOnly(bool enabled);
    void on4_4DiceClick();
    void onGachaLayerHide();
    void onSkipBtnClick();
    void endGame();

    // ---- the story ----
    engine::Routine playStartTransition_Loading();
    engine::Routine playTutoTransition_4();
    engine::Routine playTutoTransition_5();
    engine::Routine playTutoTransition_6();
    engine::Routine playTutoTransition_7();
    engine::Routine playTutoTransition_8();
    void playAnimation(const std::string& animationName, bool looping, bool setToSetupPose);
    void onAnimationEventTrigger(skeleton::AnimationState* state, int trackIndex, const std::string& eventName);
    void onAnimationCompleteTrigger(skeleton::AnimationState* state, int trackIndex, int loopCount);
    engine::Routine onAnimationCompleteTriggerRoutine();
    void playGFX(const std::string& gfxName);
    // The reveal, with the tutorial's rule for battle neighbours in "4.1".
    void setDistrictsActive();

    // ---- read-outs for the script's observers ----
    engine::Transform* characterTransform() const { return _hero2d_trans.get(); }
    skeleton::SkeletonAnimation* characterSkeleton() const { return _skeletonObj.get(); }

    // Builds the scene (the walk's scene with this controller, the skip and dice buttons)
    // and registers the story character's template and the onboarding screens' templates (the
    // summon, the start-hero choice, the player creation) unless others are registered under
    // their names.
    static MapScene::Parts build(MapScene::HudKind hud);
    static void registerScene(MapScene::HudKind hud);
    static void registerScreenTemplates();
    // The story character's template: a root that walks with the map and, under it, the
    // model of StoryModelKey ("story"). Without the model in the bundles the root stays
    // empty, logged, and the story plays no animation.
    static void buildStoryTemplate(engine::GameObject* root);

protected:
    void startScene() override;

private:
    void cannedStart(int mapId, const std::string& resourcePath);
    std::string phase() const;
    void recordFunnel(int step);
    // Pans the map half way toward (sign -1) or back from (+1) the district's first neighbour.
    void cameraPan(int fromDistrictId, float sign);
    void zoomCameraTo(float size, float seconds);
    void addLayerByName(const std::string& name, std::shared_ptr<Layer::LayerInfo> info);
    void showHud(bool shown);
    static engine::Routine waitDialog(engine::Ref<Tuto_MapSceneController> self, std::string tag);
    static engine::Routine storyAfter2_1(engine::Ref<Tuto_MapSceneController> self);
};
