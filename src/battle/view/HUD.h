#pragma once
// The overlay of the battle screen and of the tutorial's district-walk screen: one
// portrait per hero with its active-skill panel, the party's hit-point bar, the top-bar
// counters, the combo counter, the row of battle-wide effect notices, the remaining-enemy
// / target button, the auto and speed toggles, the tips button and the pause menu with
// its quit confirmation.
//
// It decides nothing about the battle: it shows the run state, and its handlers are the
// player's actions, calling the same entry points a headless run's automatic player
// calls (the current state's toggleAutoMode and togglePause, the active-skill callback,
// the pan callback). Its one request is the game-end request of a quit from the pause
// menu. Readiness comes from the rules (the hero's countdown, stun and the skill
// dispatcher's check). NullHUD (NullHUD.h) is the headless subclass.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "battle/skills/Effect.h"
#include "battle/skills/State.h"
#include "foundation/DoubleLookup.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWidget.h"
#include "ui/IPopupCallBack.h"

class ComboBlock;
class ComboCounter;
class GeneralImagePopupController;
class InGameData;
class InGameGlobalSkillEffectData;
class InGame_Hero;
class PausePopupController;
class UI_GlobalEffectNode;
class UI_HeroActiveSkillTriggerNode;
class UI_HeroInfoNode;

class HUD : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    // The back key works only while this is true; the board input sets it together with
    // the UI camera's touch input (true at start).
    static bool enableBackKey;

    // Fires a hero's active skill; the routine runs when the skill is done (the HUD gives none).
    using ActiveSkillCallback = std::function<void(std::shared_ptr<InGame_Hero>, engine::Routine)>;
    using EnemyCameraCallback = std::function<void(bool)>;
    using HeroPtr = std::shared_ptr<InGame_Hero>;
    using HeroInfoNodeLookup = DoubleLookup<HeroPtr, UI_HeroInfoNode*>;
    using SkillTriggerNodeLookup = DoubleLookup<HeroPtr, UI_HeroActiveSkillTriggerNode*>;
    // Portrait -> its panel is open, in set-up order.
    using TriggerNodeOnOffDict = std::vector<std::pair<UI_HeroInfoNode*, bool>>;

    // The notice types of the effect row, in row order.
    static constexpr std::array<Effect::EffectType, 5> _effectList = {
        Effect::EffectType::InputTimeChange, Effect::EffectType::HealRatioChange, Effect::EffectType::HeartDropChange,
        Effect::EffectType::ElementRegenPoolChange, Effect::EffectType::FullStrikeTrigger};
    static constexpr int kHeroSlots = 5;

    // ---- wired on the template ----
    std::shared_ptr<engine::PoolTemplate> heroInfoNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> heroActiveSkillTriggerNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> damageHudTextTemplate;
    std::shared_ptr<engine::PoolTemplate> globalEffectTemplate;
    std::vector<engine::Ref<gui::UIWidget>> heroInfoContainerList;  // slot i: party position i+1
    engine::Ref<gui::UIWidget> heroSkillTriggerNodeAnchor;
    engine::Ref<engine::Transform> globalEffectContainer;  // origin: the right end of the row
    engine::Ref<gui::UIWidget> comboContainer;
    engine::Ref<gui::UIProgressBar> hpBar;
    engine::Ref<gui::UILabel> hpValueLabel;
    engine::Ref<gui::UIWidget> hpBarHudAnchor;
    engine::Ref<gui::UILabel> fragmentValueLabel, stoneValueLabel, heroValueLabel, coinValueLabel;
    engine::Ref<engine::GameObject> challenge;
    engine::Ref<gui::UILabel> challengeValueLabel;
    engine::Ref<engine::Animator> challengeAnimator;
    engine::Ref<engine::GameObject> exploration;
    engine::Ref<gui::UILabel> explorationLabel, explorationValueLabel;
    engine::Ref<gui::UIWidget> remainEnemyContainer;
    engine::Ref<gui::UILabel> remainEnemyValueLabel;
    engine::Ref<gui::UIButton> remainEnemyBtn;
    engine::Ref<gui::UISprite> remainEnemySprite_Target, remainEnemySprite_Back;
    engine::Ref<engine::GameObject> autoMoveContainer;
    engine::Ref<gui::UIToggle> autoMoveToggle;
    engine::Ref<gui::UIToggle> speedToggle;
    engine::Ref<gui::UIButton> menuButton;
    engine::Ref<gui::UIWidget> tipsButton;
    engine::Ref<engine::Transform> diceTimerContainer;
    engine::Ref<engine::Transform> dicePreviewContainer;
    engine::Ref<engine::Transform> chipRewardAnchor, stoneRewardAnchor, heroRewardAnchor, coinsRewardAnchor;
    engine::Ref<engine::GameObject> infoContainer, infoL, infoR;

    // Shown hit points (they trail the model while the tweens run).
    int d_max_hp = 0;
    int d_current_hp = 0;

    // ---- called by the scene controllers ----
    virtual void setupUI(std::shared_ptr<InGameData> inGameData, ActiveSkillCallback activeSkillTriggerCallback,
                         EnemyCameraCallback panEnemyCameraCallback);
    virtual engine::Routine updateTopBarUI(bool tweening, int turnRewardCount, int chipRewardCount,
                                           int stoneRewardCount, int heroRewardCount, int coinsCount,
                                           float exploration, int remainEnemyCount, bool showChallenge);
    virtual engine::Routine updateHpBar(int deltaValue);
    virtual engine::Routine updateHpBarMaxAndCurrent(int newMax, int newCurrent);
    virtual engine::Routine updateHeroState(std::shared_ptr<InGame_Hero> hero,
                                            std::vector<std::shared_ptr<State>> stateList);
    virtual engine::Routine updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int targetValue);
    virtual engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                        int targetValue);
    virtual engine::Routine updateGlobalEffectInfo(std::shared_ptr<InGameGlobalSkillEffectData> data);
    virtual engine::Routine playLeaderSkillFx(std::shared_ptr<InGame_Hero> hero);
    virtual engine::Routine hideCombo();
    virtual void comboUp(const ComboBlock& block);
    virtual void playHeroCDUpFx();
    virtual void ToggleRemainEnemySprite();
    void setTargetEnemy(bool showContainer, bool enableButton);
    void enableSkillTriggerNodeBtn(const std::shared_ptr<InGame_Hero>& hero);
    void enableAllSkillTriggerNodeBtns();
    void disabledAllSkillTriggerNodeBtns();
    void ToggleChallenge(bool show);
    void ToggleExploration(bool show);
    void ToggleRemainEnemyPart(bool show);
    std::shared_ptr<InGameData> getInGameData() const;
    // Sets the auto toggle as the game sees it (its handler runs as for a tap).
    void setAutoMoveToggleValue(bool active);

    // ---- the player's controls ----
    void showTriggerNode(UI_HeroInfoNode* node);
    void onSkillTriggerNodeClick(UI_HeroActiveSkillTriggerNode* node);
    void onUICameraClickAndDrag(engine::GameObject* touched);
    void hideAllTriggerNode();
    void onToggleSpeed(gui::UIToggle* toggle);
    void onToggleAutoMode(gui::UIToggle* toggle);
    void onMenuBtnClick();
    void OnTipsButtonClick();
    void onPanEnemyCameraBtnClick();
    // The handler a skill trigger's tap ends in (the controller's active skill); reachable
    // without the trigger nodes, which the headless HUD does not build (a tool's player).
    void fireActiveSkill(std::shared_ptr<InGame_Hero> hero, engine::Routine onDone) {
        if (_activeSkillTriggerCallback) _activeSkillTriggerCallback(std::move(hero), std::move(onDone));
    }
    void onIndicatorValueAdd() {}
    void onIndicatorValueDown() {}
    // Evaluated once a frame: closes an open skill panel, else opens the pause menu.
    void handleBackKey();

    // ---- answers ----
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    // ---- the scripted tutorial ----
    const HeroInfoNodeLookup& __Tuto__heroInfoNodeDict() const { return _heroInfoNodeDict; }
    const SkillTriggerNodeLookup& __Tuto__skillTriggerNodeDict() const { return _skillTriggerNodeDict; }
    TriggerNodeOnOffDict& __Tuto__showTriggerNodeOnOffDict() { return _showTriggerNodeOnOffDict; }
    void __Tuto__showTriggerNode(UI_HeroInfoNode* node) { showTriggerNode(node); }

    // ---- reads for the scene and tests ----
    bool isInGameScene() const { return _isInGameScene; }
    bool isInSelectEnemyMode() const { return _isInSelectEnemyMode; }
    bool isTriggerNodeOpen(const UI_HeroInfoNode* node) const;
    UI_HeroInfoNode* heroInfoNodeOf(const std::shared_ptr<InGame_Hero>& hero) const;
    UI_HeroActiveSkillTriggerNode* skillTriggerNodeOf(const std::shared_ptr<InGame_Hero>& hero) const;
    UI_GlobalEffectNode* globalEffectNodeOf(Effect::EffectType type) const;
    ComboCounter* comboCounter() const { return _comboCounter.get(); }
    PausePopupController* pausePopup() const { return _pausePopupController.get(); }
    GeneralImagePopupController* confirmQuitPopup() const { return _confirmQuitPopupController.get(); }

    void update() override;
    void onDestroy() override;
    void onDespawned() override;

protected:
    void showPausePopup();
    void quitGame();
    void subscribeGlobalTouches();
    void unsubscribeGlobalTouches();
    void closeTriggerNode(UI_HeroInfoNode* node);
    void openTriggerNode(UI_HeroInfoNode* node);
    bool& triggerNodeOpen(UI_HeroInfoNode* node);
    // The state of the battle, when this is the battle scene and it has a controller.
    bool inTurnStartState() const;
    bool heroIsStunned(const std::shared_ptr<InGame_Hero>& hero) const;
    void makeHealLabel(int healed);

    static engine::Routine topBarRoutine(engine::Ref<HUD> self, bool tweening, std::array<int, 6> counts,
                                         float exploration, bool showChallenge);
    static engine::Routine hpFullRoutine(engine::Ref<HUD> self, int newMax, int newCurrent);
    static engine::Routine hpDeltaRoutine(engine::Ref<HUD> self, int deltaValue);
    static engine::Routine cdRoutine(engine::Ref<HUD> self, HeroPtr hero, int targetValue);
    static engine::Routine sealRoutine(engine::Ref<HUD> self, HeroPtr hero, bool skillSeal, int targetValue);
    static engine::Routine stateRoutine(engine::Ref<HUD> self, HeroPtr hero, std::vector<std::shared_ptr<State>> states);
    static engine::Routine effectRowRoutine(engine::Ref<HUD> self, std::shared_ptr<InGameGlobalSkillEffectData> data);
    static engine::Routine leaderFxRoutine(engine::Ref<HUD> self, HeroPtr hero);
    static engine::Routine hideComboRoutine(engine::Ref<HUD> self);

    HeroInfoNodeLookup _heroInfoNodeDict;
    SkillTriggerNodeLookup _skillTriggerNodeDict;
    TriggerNodeOnOffDict _showTriggerNodeOnOffDict;
    std::map<Effect::EffectType, engine::Ref<UI_GlobalEffectNode>> _globalEffectNodeDict;
    engine::Ref<ComboCounter> _comboCounter;
    bool _isInGameScene = false;
    ActiveSkillCallback _activeSkillTriggerCallback;
    EnemyCameraCallback _panEnemyCameraCallback;
    engine::Ref<PausePopupController> _pausePopupController;
    engine::Ref<GeneralImagePopupController> _confirmQuitPopupController;
    bool _isInSelectEnemyMode = true;
    std::shared_ptr<InGameData> _inGameData;  // the run state handed to setupUI
    engine::EventToken _clickToken = 0, _dragStartToken = 0;
    bool _subscribed = false;
};
