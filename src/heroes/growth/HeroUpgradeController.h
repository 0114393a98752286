#pragma once
// The level-up tab of the hero growth screen. The player picks an owned hero and presses or
// holds the feed button: coins turn into experience at the price of "hero_upgrade_1", the
// bar fills and the hero levels up on the spot with its new stats. Only whole levels are
// bought: at the release the experience gained since the last level reached in that hold
// is given back with its coins.
//
// The server hears of it later: the units bought up to the last level reached become one
// ActionHeroUpgrade per hero, sent 2 s after the hold (a new hold within that time merges
// into it), at most one per hero on the wire; a later one waits for the earlier reply and
// carries the level and experience that reply confirmed. The tab blockers over the other
// tabs send what waits first, and the screen does not hide before every reply is in.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "heroes/TabBlocker.h"
#include "heroes/growth/HeroUpgradeRecord.h"
#include "heroes/growth/LevelUpMath.h"
#include "heroes/growth/LevelUpRequests.h"
#include "net/ActionCallBack.h"
#include "net/UserHeroHelper.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

namespace gui {
class UIButton;
class UILabel;
class UIProgressBar;
}  // namespace gui
namespace skeleton {
class SkeletonAnimation;
}
namespace engine {
class GameObject;
}
class ActionBase;
class ActionHeroUpgrade;
class BotBarController;
class FilterBaseController;
class HeroEvolveData;
class HeroTableViewController;
class HeroUpgradeLayer;
class LobbySceneController;
class UI_HeroIconNode;
class UI_TeamHeroNode;
class UI_UpgradeHero;
class UIBetterGrid;
class User;
class UserHero;

class HeroUpgradeController : public engine::MonoBehaviour, public ActionCallBack {
public:
    // The expression evaluator's logger of the stats preview.
    using ScriptLogger = ::ScriptLogger;

    static constexpr int kGameSettingId = 15;
    static constexpr float kPostDelaySeconds = 2;
    static constexpr int kTipId = 8;

    // ---- Templates and widgets (set by the screen's template)
    std::shared_ptr<engine::PoolTemplate> heroIconNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> teamHeroNodeTemplate;
    engine::Ref<HeroTableViewController> tableViewController;
    engine::Ref<FilterBaseController> filter;
    engine::Ref<engine::GameObject> heroModelContainer;
    engine::Ref<gui::UILabel> heroNameLabel, hpLabel, attackLabel, criticalLabel;
    engine::Ref<gui::UILabel> hpBonusLabel, attackBonusLabel, criticalBonusLabel;
    engine::Ref<gui::UILabel> coinLabel, coinCaptionLabel, upgradeButtonLabel, sortButtonLabel;
    engine::Ref<engine::GameObject> coinContainer;
    engine::Ref<gui::UIProgressBar> expBar;
    engine::Ref<gui::UIButton> upgradeButton;
    engine::Ref<UI_UpgradeHero> uiUpgradeHero;
    engine::Ref<gui::UIButton> evolveButton;
    engine::Ref<gui::UIButton> tipsButton;
    engine::Ref<engine::GameObject> effectContainer;
    engine::Ref<engine::GameObject> blockPanel;
    engine::Ref<skeleton::SkeletonAnimation> machine, sweat;
    std::vector<std::shared_ptr<TabBlocker>> tabBlockers;  // the evolution tab's first

    // ---- The selected hero and the shown state
    std::shared_ptr<UserHero> userHero;
    engine::Ref<UI_HeroIconNode> selectedIconNode;
    engine::Ref<UI_TeamHeroNode> teamHeroNode;
    int currentLevel = 1, currentExp = 0, nextLevelExp = 0;
    int currentHp = 0, currentAttack = 0, currentCritical = 0;
    int upgradeCount = 0, upgradeTicks = 0, expToGain = 0;
    float upgradeBonus = 1;
    int userCoin = 0, totalCoinUsed = 0;
    std::shared_ptr<User> user;
    bool upgraded = false, levelUp = false, refunding = false;
    float startExp = 0, totalExp = 0, runningExp = 0, startCoin = 0, runningCoin = 0;

    // ---- The price and the tables
    int coinPerUpgrade = 10, expPerCoin = 10, expPerUpgrade = 100;
    std::map<std::string, std::map<int, int>> heroLevelData;  // exp_type text -> level -> exp
    std::vector<std::shared_ptr<HeroEvolveData>> evolveDataList;
    std::vector<int> evolveIDList;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> userHeroList;
    std::vector<engine::Ref<UI_HeroIconNode>> heroIconNodes;
    // Set by the tutorial: invoked once at the first level-up, then cleared.
    std::function<void()> tuto_callback;

    // ---- Requests and records
    LevelUpRequests requests;  // ids, the requests waiting for their send and those on the wire
    std::map<int32_t, engine::RoutineHandle> routineDict;
    std::map<int32_t, std::shared_ptr<HeroUpgradeRecord>> upgradeRecords;
    std::shared_ptr<HeroUpgradeRecord> currentRecord;
    std::shared_ptr<TabBlocker> tappedBlocker;

    const std::vector<engine::Ref<UI_HeroIconNode>>& HeroIconNodes() const { return heroIconNodes; }
    bool isUiSetup() const { return _is_ui_setup; }
    UpgradePrice price() const { return UpgradePrice{coinPerUpgrade, expPerCoin}; }

    void init(HeroUpgradeLayer* layer, LobbySceneController* lobby);
    void onEnable() override;
    void onDisable() override;

    void CreateHeroesTable();
    virtual void OnHeroSelected(UI_HeroIconNode* iconNode);
    void OnUpgradeHero(float deltaTime, float pressedTime);
    void OnUpgradeFinish(float deltaTime, float pressedTime);
    bool CheckLevelUp(int exp, int level, int& newExp, int& newLevel);
    float GetExpBarValue() const;
    bool canHeroEvolve(int heroId) const;
    float getBonusValue() const;
    void OnEvolveClick();
    void OnCloseHeroDetail(std::shared_ptr<UserHero> hero);
    void OnTipsButtonClick();
    void reset();
    void ResetTable();
    void ResetUpgradeStatus();
    void ResetUI();
    void generateCharacter();
    void RemoveCharacter();
    void ResetAnimation();
    void ResetGFX();

    // ---- Requests
    void StopQueuingRequest(int32_t userHeroId);
    void SaveCurrentRecord();
    void PostAllRequest();
    void OnTabBlockerClicked(std::shared_ptr<TabBlocker> blocker);
    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    bool RequireAPICall() const { return !requests.idle(); }
    bool isAPICallDone() const { return requests.idle(); }

    void showAllTabBlockers();
    void hideAllTabBlockers();

protected:
    static engine::Routine setupUI(engine::Ref<HeroUpgradeController> self);
    static engine::Routine Refund(engine::Ref<HeroUpgradeController> self);
    static engine::Routine PostRequest(engine::Ref<HeroUpgradeController> self, std::shared_ptr<ActionHeroUpgrade> action,
                                       float delay);
    static engine::Routine WaitAllRequestFinish(engine::Ref<HeroUpgradeController> self);
    static engine::Routine showEvolveButtonLater(engine::Ref<HeroUpgradeController> self);

private:
    void commitRecord();
    void startBarAnimation(int exp, float seconds);
    void updateBarFrame();
    void onBarAnimationEnd();
    void levelUpPresentation();
    void afterLevelUpPresentation();
    void cacheLevelTable(const HeroData& hero);
    void activatePanel();
    void startPostRequest(std::shared_ptr<ActionHeroUpgrade> action, float delay);
    void switchTappedTab();
    int shownCoins() const { return userCoin - totalCoinUsed; }
    int coinsToNextLevel() const;
    const std::map<int, int>* levelTableOf(const HeroData& hero) const;
    UIBetterGrid* heroGrid() const;
    void setTopBarCoins(int coins);
    bool heroCanBeFed() const;

    engine::Ref<HeroUpgradeLayer> heroUpgradeLayer_;
    engine::Ref<LobbySceneController> lobbySceneController_;
    engine::Ref<BotBarController> botBarController_;
    engine::Ref<engine::GameObject> heroCell_;
    tween::TweenPtr runningTween_;
    tween::TweenPtr refundTween_;
    UserHeroHelper attributeHelper_;
    bool _is_ui_setup = false;
    bool shownOnce_ = false;
    bool setupRunning_ = false;
    int setupGeneration_ = 0;
};
