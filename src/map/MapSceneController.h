#pragma once
// The district-walk scene: the run's map graph as a scrollable board of district nodes and
// links, the leader hero's model on the current district, taps that walk the shortest way
// over explored districts (the map scrolls under the model step by step), drags that
// centre the nearest node, and an automatic mode that picks the next district itself.
//
// It works on a copy of the stored run state and is the base of the tutorial's map scene,
// which replaces the scene start (startScene) and overrides the virtual operations below;
// the base always calls them virtually. The HUD and the story dialog popup reach the
// scene through GetInstance. The scene's objects come from MapScene::build.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "battle/InGameControllerBase.h"
#include "battle/InGameData.h"
#include "battle/skills/SkillController_CallBack.h"
#include "foundation/OrderedMap.h"
#include "map/UI_DistrictNode.h"
#include "net/ActionCallBack.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupCallBack.h"

class ActionGameEnd;
class BossZone;
class DialogData;
class District;
class Element;
class GeneralPopupController;
class HUD;
class SkeletonLoader;
class SkillSys_Controller;
class UI_DebugConsole;

namespace engine {
class AsyncOperation;
class Camera;
}  // namespace engine
namespace gui {
class UIAtlas;
class UILabel;
class UIPanel;
class UIScrollView;
class UISprite;
}  // namespace gui
namespace skeleton {
class AnimationState;
class SkeletonAnimation;
}  // namespace skeleton

class MapSceneController : public InGameControllerBase<MapSceneController>,
                           public SkillController_CallBack,
                           public ActionCallBack,
                           public PopupCallBack,
                           public IPopupCallBack {
public:
    using TemplatePtr = std::shared_ptr<engine::PoolTemplate>;
    using NodeDict = OrderedMap<std::string, engine::Ref<UI_DistrictNode>>;
    using LinkDict = OrderedMap<std::string, engine::Ref<gui::UISprite>>;

    static constexpr float slope = 0.5333f;
    static constexpr float halfWidthRatio = 0.45f;
    static constexpr float platformTextureWidth = 400;
    static constexpr float connectionTextureWidth = 312;
    static constexpr float scale = 1;
    static constexpr int heroSkeletonSortingOrder = 2;

    // The run state copy the walk works on (the HUD and the dialog popup read it).
    std::shared_ptr<InGameData> inGameData;

    // ---- the scene's authored parts (MapScene::build sets them) ----
    TemplatePtr districtNodeTemplate;
    TemplatePtr linkNodeTemplate;
    TemplatePtr heroInfoNodeTemplate;
    TemplatePtr skeletonNodeTemplate;
    TemplatePtr hudTemplate;
    TemplatePtr hudTextTemplate;
    TemplatePtr mapShipTemplate;
    TemplatePtr zoneCursorTemplate;
    TemplatePtr damageLabelTemplate;
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::Camera> mapCamera;  // takes the map's touches (its UICamera)
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UIPanel> mapBodyPanel;
    engine::Ref<gui::UIPanel> heroPanel;
    engine::Ref<gui::UIPanel> blockPanel;
    engine::Ref<SkeletonLoader> characterLoader;
    engine::Ref<gui::UIAtlas> districtAtlas_A01_1, districtAtlas_A01_2, districtAtlas_A02_1, districtAtlas_A02_2,
        districtAtlas_A03_1, districtAtlas_A03_2, districtAtlas_A04_1, districtAtlas_A04_2, districtAtlas_A05_1,
        districtAtlas_A05_2, districtAtlas_A06_1, districtAtlas_A06_2, districtAtlas_A07_1, districtAtlas_A07_2;
    engine::Ref<UI_DebugConsole> debugConsole;
    // The skill dispatcher of the scene (none: the scene's own, found by GetInstance).
    engine::Ref<SkillSys_Controller> skillSystem;

    // ---- run-time state ----
    bool autoMode = false;
    int clickedDistrictNodeId = 0;
    engine::Ref<UI_DistrictNode> _minDistanceNode;
    glm::vec3 movement_fix{0, 0, 0};

    // Builds the district atlases by prefix and sets the frame rate (always runs).
    void awake() override;
    void start() override { startScene(); }

    // ---- the skill engine's display operations (virtual slots 1-10) ----
    bool checkIfFullStrike(bool reset, const ComboBlockList* comboBlockList) override;
    engine::Routine doIconFlash(std::shared_ptr<InGame_Character> character) override;
    engine::Routine updateCharacterStateDisplay(std::shared_ptr<InGame_Character> character,
                                                std::vector<std::shared_ptr<State>> states) override;
    engine::Routine updatEnemyeShieldDisplay(std::shared_ptr<InGame_Character> character) override;
    engine::Routine playCharacterStateInFx(CharacterList targets, State::StateType stateType) override;
    engine::Routine playCharacterStateOutFx(CharacterList targets) override;
    engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int32_t targetValue) override;
    engine::Routine updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Character> character, int32_t newMax,
                                                      int32_t newCurrent) override;
    engine::Routine updateCharacterHpBarValue(std::shared_ptr<InGame_Character> character, int32_t diff) override;
    engine::Routine updateGlobalEffectInfo() override;

    // ---- request and popup answers ----
    void actionSuccess(ActionBase& action) override;
    void onLeftBtnClick(std::shared_ptr<Popup> popup) override;
    void onRightBtnClick(std::shared_ptr<Popup> popup) override;
    void onCenterBtnClick(std::shared_ptr<Popup> popup) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    // ---- the walk's own virtual operations ----
    virtual void setZoneCursor(UI_DistrictNode* node);
    virtual engine::Routine doOnDistrictMoveDone(engine::Ref<UI_DistrictNode> node);
    virtual void reachedEndDistrict();
    virtual void goBattle();
    virtual void onDistrictExlporated();
    virtual void preloadGameScene();
    virtual engine::Routine loadGameScene();

    // ---- arrivals ----
    void doCoinChange(UI_DistrictNode* node);
    void doHpChange(UI_DistrictNode* node);
    void doHeroSkillCDChange(UI_DistrictNode* node);
    // A floating number above the hero model.
    void createDamageLabel(int damageValue, Element damageElement);
    void goBossBattle();

    // ---- the end of the map ----
    void showFinishMissionPopup();
    void gameEnd();
    // The game-end request's transport failure (and, here, its refusal): input on and the
    // retry popup.
    void OnNetworkDisconnected(ActionBase& action, const std::string& errorMsg);
    void showTips(std::shared_ptr<InGameData> data, int tips);
    std::shared_ptr<ActionGameEnd> actionGameEnd;
    bool gameEndApiSuccess() const { return _gameEndApiSuccess; }
    GeneralPopupController* finishMissionPopup() const;

    // ---- input, taps, walks and automatic mode ----
    // Map camera touches, the HUD's back key, and the block panel shown while input is off.
    virtual void enableInput(bool enabled);
    void onDistrictNodeBtnClick(UI_DistrictNode* node);
    // The walk search (see MapWalk::getShortestPathRecursively).
    void getShortestPathRecursively(int startKey, int targetKey, std::vector<int>& path) const;
    void onMoveToCurrentDistrictDone();
    void onTransitionDistrictMoveStart(const glm::vec3& position);
    void onTargetDistrictMoveDone(UI_DistrictNode* node);
    void runHeroWalk(bool moveLeft);
    void runHeroIdle();
    virtual void startAutoMode();
    void autoMove();
    void onDragStarted();
    void onDragFinished();
    void updateUI(bool tweening);
    void onShowDebugConsoleBtnClick();
    void LoadScene(const std::string& sceneName);

    // ---- read-outs ----
    bool isMoving() const { return _moving; }
    bool isWalking() const { return _walking; }
    bool isInputEnabled() const { return _inputEnabled; }
    const NodeDict& districtNodes() const { return _districtNodeDict; }
    const LinkDict& linkNodes() const { return _linkNodeDict; }
    const std::vector<std::shared_ptr<District>>& allDistricts() const { return _allDistrictList; }
    const std::map<std::string, std::vector<engine::Ref<gui::UIAtlas>>>& districtAtlasDict() const {
        return _districtAtlasDict;
    }
    UI_DistrictNode* districtNode(int districtId) const;
    engine::Transform* heroTransform() const;
    engine::Transform* bossTransform() const;
    engine::Transform* zoneCursorTransform() const;
    HUD* hudView() const;
    gui::UILabel* hudTextLabel() const { return _hudText.get(); }

protected:
    // The scene's first frame; the tutorial's scene replaces it with its own.
    virtual void startScene();
    // A first visit's coin share, flashed over the hero for a second ("+#;-#;0").
    void flashCoinShare(int share);

    void generateDistricts();
    void generateBossAtDistrict(const std::shared_ptr<District>& district, const std::shared_ptr<BossZone>& bossZone);
    glm::vec2 getSkeletonObjSize() const;
    void generateCharacter();
    engine::Routine updateUIRoutine(bool tweening);
    engine::Routine checkIfLeaderSkillTrigger();
    // The first entry (zoom in, the heroes appear, input on) and the return after a fight.
    engine::Routine playStartTransistion();
    engine::Routine playStartTransition_NotFirstTime();
    engine::Routine playEndTransistion();
    engine::Routine showTutoDialogOrArrow(std::string phase);
    engine::Routine doCoinChangeEffect(int coinChanged, engine::Ref<UI_DistrictNode> node);
    engine::Routine doHpChangeEffect(engine::Ref<UI_DistrictNode> node, int hpChanged);
    engine::Routine doHeroSkillCDChangeEffect(engine::Ref<UI_DistrictNode> node, int activeSkillCDMinus);
    void setDistrictsActive();
    void changeCharacterFacingDirection(skeleton::SkeletonAnimation* model, bool facingLeft);

    engine::Ref<engine::Transform> _hero2d_trans;
    engine::Ref<skeleton::SkeletonAnimation> _skeletonObj;
    engine::Ref<engine::Transform> _boss2d_trans;
    engine::Ref<engine::Transform> _zoneCursorTrans;
    engine::Ref<skeleton::SkeletonAnimation> _zoneCursorSkeletonObj;
    engine::Ref<HUD> hud;
    engine::Ref<gui::UILabel> _hudText;
    NodeDict _districtNodeDict;
    LinkDict _linkNodeDict;
    std::vector<std::shared_ptr<District>> _allDistrictList;
    bool _moving = false;
    bool _walking = false;
    int mapSize = 0;
    // A pending load of the battle scene that a subclass started (none in the base).
    std::shared_ptr<engine::AsyncOperation> _op;
    bool _gameEndApiSuccess = false;
    std::map<std::string, std::vector<engine::Ref<gui::UIAtlas>>> _districtAtlasDict;

private:
    void generateDistrict();
    void generateLink();
    glm::vec3 getMidPoint(int64_t key, const glm::vec3& offset);
    void setDistrictNodeBtnCallback(UI_DistrictNode* node);
    void generateBoss();
    void onZoneCursorAppearAnimationComplete(skeleton::AnimationState& state, int trackIndex, int loopCount);
    // The atlas of the prefix that holds the sprite (the last such one), or none.
    gui::UIAtlas* districtAtlasFor(const std::string& spriteName) const;
    // Input off without the virtual slot (a scene that has nothing to show).
    void switchInput(bool enabled);
    // The scroll view's parent space, where the walk's targets are computed.
    glm::vec3 inScrollViewSpace(const glm::vec3& world) const;
    void hideTutorialArrow();
    SkillSys_Controller* skills() const;

    // Waits for the story dialogs to close (at most the dialog time limit).
    engine::Routine showStoryDialogs(std::vector<std::shared_ptr<DialogData>> dialogs);
    // The passive pass of an event with this scene as its display, its effects played in order.
    engine::Routine firePassiveSkills(int triggerEvent);
    std::shared_ptr<IPopupCallBack> popupAnswers();
    // Whether the popup is the current game-end request's error popup.
    bool isGameEndErrorPopup(PopupBaseControllerV2* popup) const;
    void resendGameEnd();

    bool _inputEnabled = true;
    engine::Ref<GeneralPopupController> _finishMissionPopupController;
    std::shared_ptr<IPopupCallBack> _popupAnswers;
};
