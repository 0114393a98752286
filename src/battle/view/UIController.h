#pragma once
// The battle scene's controller of everything drawn over the board and the fighters: the
// HUD, the turn and skill timers, the darkening colour layer and screen effects, the
// battle cameras (zoom, moves, follow, gestures, enemy pan, UI/3D conversions), the
// preview die and the reward sprites. It decides nothing about the battle; callers reach
// it through GetInstance. NullUIController (below) is the headless presenter: no camera
// moves, no effects, the timer kept.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/InGameControllerBase.h"
#include "battle/RewardGroup.h"
#include "battle/view/DiceTimer.h"
#include "battle/view/HUD.h"
#include "board/Dice.h"
#include "foundation/Direction.h"
#include "platform/engine/Camera.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIPanel.h"

class FXLManager;
class InGame_Hero;
class InGameGlobalSkillEffectData;
class UI_DebugConsole;
class State;
class ComboBlock;

class UIController : public InGameControllerBase<UIController> {
public:
    using TemplatePtr = std::shared_ptr<engine::PoolTemplate>;
    using RewardArrival = std::function<void(const RewardGroup&, int)>;
    using OnFXEnd = std::function<void(FXLManager*)>;  // FXLManager::OnFXEnd

    // Zoom factor of the gesture zoom-out and of the start-up pose.
    static constexpr float kZoomOutFactor = 1.5f;
    static constexpr float kGestureZoomSeconds = 0.2f;
    static constexpr float kZoomLockSeconds = 0.4f;
    static constexpr float kAutoZoomBackSeconds = 2.0f;

    // Scene wiring.
    TemplatePtr hudTemplate, diceTimerTemplate, dicePreviewTemplate, diceTemplate, rewardItemSpriteNodeTemplate;
    TemplatePtr whiteColorFxTemplate, fullStrikeFxTemplate;  // effects, from the FX pool
    engine::Ref<engine::Camera> backCamera;  // the battle background hangs under it
    engine::Ref<UI_DebugConsole> debugConsole;
    engine::Ref<engine::Camera> uiCamera;    // the UI toolkit's camera; the board switches its input
    engine::Ref<engine::Camera> heroCamera;  // draws the hero layer; decorations follow into it
    engine::Ref<engine::Camera> diceCamera, indicatorCamera, enemyCamera, transformCamera, decorationCamera,
        fx_behindCamera, fx_beyondCamera;
    engine::Ref<engine::Camera> colorLayerCamera;
    engine::Ref<gui::UIPanel> colorLayerPanel;
    engine::Ref<engine::Transform> whiteColorPanel;  // parent of the white flash and the full-strike effect
    engine::Ref<engine::Transform> fixPosFxPanel;
    engine::Ref<engine::Transform> anchorParent;  // where effect and decoration anchors hang
    TemplatePtr skillEventNodeTemplate;                 // the skill cut-in, from the UI pool
    engine::Ref<engine::Transform> skillEventNodePanel;  // the cut-in is shown under it

    // Filled by the controller.
    engine::Ref<HUD> hud;
    engine::Ref<DiceTimer> diceTimer;
    engine::Ref<engine::Transform> previewDiceContainer;
    engine::Ref<Dice> previewDice;
    engine::Transform* __Tuto__previewDiceContainer() const { return previewDiceContainer.get(); }

    // Set-up.
    virtual void init();
    // Called by the headless presenter at the end of its own init (which replaces this
    // class's): a subclass whose init adds rules to the HUD set-up adds them here too.
    virtual void headlessInitDone() {}
    void initHUD();
    // Hands the HUD the run state, the skill-button action and the enemy pan.
    void connectHUD();
    void initDiceTimer();
    void initPreviewDice();

    // HUD pass-throughs.
    virtual void updateUI(bool tweening);
    engine::Routine updateUIRoutine(bool tweening);
    virtual engine::Routine updateHpBar(int deltaValue);
    virtual engine::Routine updateHpBarMaxAndCurrent(int newMax, int newCurrent);
    virtual engine::Routine updateHeroStatePresent(std::shared_ptr<InGame_Hero> hero,
                                                   std::vector<std::shared_ptr<State>> stateList);
    virtual engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue);
    virtual engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                        int targetValue);
    virtual engine::Routine updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData> data);
    engine::Routine updateHeroesStatePresent_usingCurrentValue();
    engine::Routine updateHeroesActiveSkillCD_usingCurrentValue();
    engine::Routine updateHeroesActiveSkillSealCD_usingCurrentValue();
    virtual engine::Routine playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero);
    engine::Routine hideCombo();
    void comboUp(const ComboBlock& block);
    virtual void playCDUpFx();
    void toggleAutoMode(bool active);
    // Shows the debug console when the debug-console switch is on; otherwise nothing.
    void onShowDebugConsoleBtnClick();

    // Turn timer and skill timer (rule time: never shortened by the presentation pace).
    void startTimer(float turnTime, std::function<void()> onTimerEnd);
    void stopTimer();
    void resumeTimer();
    void resetTimer();
    virtual float getCurrentTimerPercentage();
    virtual engine::Routine showSkillTimer();
    virtual void startSkillTimer(float turnTime);
    virtual engine::Routine resetSkillTimer();

    // Screen effects.
    virtual void setColorLayerEnabled(bool enabled, bool animation, float duration);
    void onColorLayerDisableCompleted();
    // The white flash, played once under whiteColorPanel; onFXEnd is called when it ends
    // (the cut-scene colour node waits for it). Without an effect to play (no template,
    // or one without an FXLManager) the error is logged and onFXEnd is called at once,
    // so that no waiter hangs.
    virtual void showWhiteColorEffect(OnFXEnd onFXEnd);
    // The full-strike effect, played once under whiteColorPanel; ends after the effect's
    // duration (a display wait).
    virtual engine::Routine playFullStrikeFx();

    // Camera.
    virtual float cameraZoomTo(bool animation, float scale, float duration);
    virtual float cameraZoomToOriginalSize(float duration);
    virtual bool isCameraZoomedOut() { return _isZoomOut; }
    virtual void doubleTapZoomOut();
    virtual void singleTapZoomBack(bool forceZoomBack);
    virtual void moveCameraToWorldPos(engine::Vector3 position, bool animation, float duration);
    virtual void moveCameraToCentre(bool animation, float duration);
    virtual bool isCameraAtCentre();
    virtual void mainCameraFollowTarget(engine::Transform* target, engine::Vector3 offset, float duration);
    virtual void mainCameraUnfollowTarget();
    void initCameraStartUpPos();
    float runCameraStartUpAnimation();
    virtual void onPanEnemyCameraBtnClick(bool forcePan);
    void resetPanEnemyCamera();
    void onEnemyBtnClickCallBack();
    engine::Vector3 transformPointFromUIWorldTo3DWorld(engine::Vector3 uiWorldPoint);
    engine::Vector3 transformPointFrom3DWorldToUIWorld(engine::Vector3 worldPoint, bool useHeroCamera);
    // The cameras the zoom visits, in order, with the size each had at set-up.
    void buildCameraTable();
    const std::vector<std::pair<engine::Ref<engine::Camera>, float>>& cameraTable() const { return _camSizeDict; }
    bool zoomingLocked() const { return _zoomingLock; }
    int panEnemyCameraState() const { return _panEnemyCameraState; }

    // Preview die and reward sprites.
    virtual void showPreviewDice(Dice* catchingDice);
    virtual void rotatePreviewDice(QuorvelBrevint::Direction dir);
    virtual void hidePreviewDice();
    virtual engine::Routine showGetReward(RewardGroup group, int quantity, engine::Vector3 spawnWorldPos_InUI,
                                          bool enableFx, bool forChest, RewardArrival onRewardMoveDone);
    static bool tryGetRewardSpriteNameAndDestination(const RewardGroup& group, const HUD* hud,
                                                     std::string& spriteName, engine::Vector3& destination);
    virtual engine::Routine moveRewardSpriteTo(engine::Ref<engine::Transform> node, engine::Vector3 destination,
                                               bool enableFx);

protected:
    engine::Routine setZoomingLock();
    engine::Routine doAutoZoomBack();
    engine::Camera* mainCamera() const;
    // An instance of an effect template from the FX pool, under whiteColorPanel; none
    // (logged) when it cannot be had.
    FXLManager* spawnPanelFx(const TemplatePtr& tpl, const char* what);
    DiceTimer* timer();  // the spawned timer, or one built on first use when the scene has none

    std::vector<std::pair<engine::Ref<engine::Camera>, float>> _camSizeDict;
    bool _isZoomOut = false;
    bool _zoomingLock = false;
    int _panEnemyCameraState = 0;
};

// The headless presenter as a layer over any UI controller class (the battle's own, or a
// subclass such as the tutorial's): the HUD's display routines end at once and are
// recorded (for tests), no camera is moved and no effect plays; the gesture flags, the
// timer, the preview die's pose and every rule and counter of Base are Base's.
namespace nullui {
// The recorded texts and the headless set-up, shared by every NullUIPresenter.
std::string nameOf(const std::shared_ptr<InGame_Hero>& hero);
std::string rewardText(const RewardGroup& group, int quantity);
HUD* makeHeadlessHUD(engine::Transform* parent);
double gameTime();
}  // namespace nullui

template <typename Base>
class NullUIPresenter : public Base {
public:
    using typename Base::OnFXEnd;
    using typename Base::RewardArrival;

    void init() override {
        // The headless HUD: its handlers are the real ones, its displays end at once.
        if (!this->hud) this->hud = engine::Ref<HUD>(nullui::makeHeadlessHUD(this->transform()));
        this->connectHUD();
        this->initDiceTimer();
        this->headlessInitDone();
    }
    engine::Routine updateHpBar(int diffValue) override {
        hudCalls.push_back("updateHpBar " + std::to_string(diffValue));
        viewCalls.push_back({"updateHpBar", false, 0, 0, diffValue});
        return engine::Routine();
    }
    engine::Routine updateHpBarMaxAndCurrent(int newMax, int newCurrent) override {
        hudCalls.push_back("updateHpBarMaxAndCurrent " + std::to_string(newMax) + " " + std::to_string(newCurrent));
        return engine::Routine();
    }
    engine::Routine updateHeroStatePresent(std::shared_ptr<InGame_Hero> hero,
                                           std::vector<std::shared_ptr<State>> stateList) override {
        hudCalls.push_back("updateHeroStatePresent " + nullui::nameOf(hero) + " " +
                           std::to_string(stateList.size()));
        return engine::Routine();
    }
    engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue) override {
        hudCalls.push_back("updateHeroActiveSkillCD " + nullui::nameOf(hero) + " " +
                           std::to_string(targetValue));
        return engine::Routine();
    }
    engine::Routine updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData> data) override {
        hudCalls.push_back(std::string("updateGlobalEffectInfo ") + (data ? "data" : "none"));
        return engine::Routine();
    }
    engine::Routine playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero) override {
        hudCalls.push_back("playLeaderSkillFx " + nullui::nameOf(hero));
        return engine::Routine();
    }
    engine::Routine showGetReward(RewardGroup group, int quantity, engine::Vector3 spawnWorldPos_InUI, bool fxEnabled,
                                  bool forChest, RewardArrival onArrival) override {
        hudCalls.push_back(nullui::rewardText(group, quantity));
        shownRewards.push_back(ShownReward{group, quantity, spawnWorldPos_InUI, fxEnabled, forChest, nullui::gameTime()});
        if (onArrival) onArrival(group, quantity);
        return engine::Routine();
    }
    void updateUI(bool tweening) override { hudCalls.push_back(std::string("updateUI ") + (tweening ? "1" : "0")); }
    void playCDUpFx() override { ++cdUpFxCount; }

    float cameraZoomTo(bool animation, float scale, float duration) override {
        viewCalls.push_back({"cameraZoomTo", animation, scale, duration, 0});
        return 0;
    }
    float cameraZoomToOriginalSize(float duration) override { return duration; }
    void doubleTapZoomOut() override {
        ++zoomOutCalls;
        Base::doubleTapZoomOut();
    }
    void singleTapZoomBack(bool force) override {
        ++zoomBackCalls;
        Base::singleTapZoomBack(force);
    }
    // No camera moves: the view counts as centred once asked to go there.
    void moveCameraToWorldPos(engine::Vector3, bool, float) override { cameraAtCentre = false; }
    void moveCameraToCentre(bool animated, float duration) override {
        cameraAtCentre = true;
        lastCentreMoveDuration = animated ? duration : 0;
    }
    bool isCameraAtCentre() override { return cameraAtCentre; }
    void mainCameraFollowTarget(engine::Transform* target, engine::Vector3, float duration) override {
        followTarget = engine::Ref<engine::Transform>(target);
        viewCalls.push_back({"mainCameraFollowTarget", false, duration, 0, 0});
    }
    void mainCameraUnfollowTarget() override {}
    void setColorLayerEnabled(bool enabled, bool animation, float duration) override {
        colorLayerShown = enabled;
        viewCalls.push_back({"setColorLayerEnabled", enabled, animation ? 1.0f : 0.0f, duration, 0});
    }
    // No effect plays: the flash counts as ended at once (onFXEnd gets no effect).
    void showWhiteColorEffect(OnFXEnd onFXEnd) override {
        viewCalls.push_back({"showWhiteColorEffect", false, 0, 0, 0});
        if (onFXEnd) onFXEnd(nullptr);
    }
    engine::Routine playFullStrikeFx() override {
        viewCalls.push_back({"playFullStrikeFx", false, 0, 0, 0});
        co_return;
    }

    // The seal countdown of a hero and the free-move window's skill timer (a drain shown
    // without a callback: display only) are recorded in hudCalls and end at once.
    engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                int targetValue) override {
        hudCalls.push_back("updateHeroActiveSkillSealCD " + nullui::nameOf(hero) +
                           (skillSeal ? " sealed " : " open ") + std::to_string(targetValue));
        return engine::Routine();
    }
    engine::Routine showSkillTimer() override {
        hudCalls.push_back("showSkillTimer");
        return engine::Routine();
    }
    void startSkillTimer(float seconds) override { hudCalls.push_back("startSkillTimer " + std::to_string(seconds)); }
    engine::Routine resetSkillTimer() override {
        hudCalls.push_back("resetSkillTimer");
        return engine::Routine();
    }

    int cdUpFxCount = 0;
    int zoomBackCalls = 0;
    int zoomOutCalls = 0;
    bool cameraAtCentre = true;
    float lastCentreMoveDuration = -1;
    bool colorLayerShown = false;
    std::vector<std::string> hudCalls;
    // The unit views' camera, colour-layer and HP-bar calls, with their arguments.
    struct ViewCall {
        std::string name;
        bool flag = false;
        float a = 0, b = 0;
        int value = 0;
    };
    std::vector<ViewCall> viewCalls;
    engine::Ref<engine::Transform> followTarget;
    struct ShownReward {
        RewardGroup group;
        int quantity = 0;
        engine::Vector3 position{};
        bool fxEnabled = false;
        bool forChest = false;
        double time = 0;  // game time of the start
    };
    std::vector<ShownReward> shownRewards;
};

// The battle's own headless UI controller.
using NullUIController = NullUIPresenter<UIController>;
