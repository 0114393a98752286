#pragma once
// The mission result screen the lobby opens after a won mission. It shows the outcome in
// stages the player advances by tapping anywhere: the game result (title, team, damage
// record, dice and blocks, share), coins and experience with the heroes' skill
// experience, the items and heroes obtained, and, when the map's turn-limit challenge was
// met, the pick of the challenge reward. It then leaves through the tutorial's goddess
// dialog, the add-friend screen or the download scene.
//
// A tap first fast-forwards the running stage (tweens completed, cell openings skipped,
// count-ups ended); it moves on only once the stage's show routine has finished. The
// stage routines are protected virtual, and the dialog's answer is virtual, for the
// tutorial.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/ComboBlock.h"
#include "foundation/DialogData.h"
#include "map/MissionResultRules.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"
#include "ui/PopupCallBack.h"

namespace gui {
class UIButton;
class UILabel;
class UIProgressBar;
class UIScrollView;
class UISprite;
class UITable;
class UITexture;
class UIWidget;
}  // namespace gui
class ComboCounterNode;
class DamageCounterNode;
class EndGameTempData;
class HeroFirstTimeAppearPopupController;
class Level;
class Map;
class Reward;
class TopBarController;
class UIBetterGrid;
class UI_HeroRewardDetailNode;
class UI_RewardChallengeCell;
class UI_RewardChipCell;
class UI_RewardHeroCell;
class UI_RewardStoneCell;
class UserFriend;
class UserHeroTeam;

class MissionCompleteLayer : public Layer, public ActionCallBack, public PopupCallBack, public IPopupCallBack {
public:
    class MissionCompleteLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        MissionCompleteLayerInfo(LobbySceneController* lobby, std::shared_ptr<EndGameTempData> record)
            : LobbyScreenInfo(lobby), endGameTempData(std::move(record)) {}
        std::shared_ptr<EndGameTempData> endGameTempData;
    };

    enum class CompleteStage : int32_t { GameResultStage = 0, CoinsAndExpStage = 1, ItemAndHeroStage = 2, ChallengeStage = 3 };

    // Cells per reward row.
    static constexpr int kStonesPerRow = 4, kChipsPerRow = 5, kHeroesPerRow = 5;
    static constexpr float kSlideSeconds = 0.2f;

    // ---- Parts and widgets (set by buildTemplate)
    engine::Ref<gui::UIWidget> titleAndDetailPart, gameResultPart, coinsAndExpPart, heroExpNodePart, itemRewardPart,
        textMsgPart, challengePart;
    engine::Ref<engine::GameObject> layerButton, touchPanel;
    engine::Ref<gui::UILabel> requirementLabel, explorationLabel, highestTotalDamageLabel, newRecordLabel, diceClearLabel,
        bestClearLabel, coinLabel, expLabel, heroExpLabel, nextLvExpLabel, stoneRewardLabel;
    // Title part.
    engine::Ref<gui::UILabel> missionNameLabel, requirementValueLabel, ExplorationValueLabel;
    engine::Ref<gui::UIWidget> missionAchievementPartContainer, requirementPartContainer, explorationPartContainer;
    std::vector<engine::Ref<engine::GameObject>> missionAchievementStarList;  // each holds its star sprite
    engine::Ref<gui::UIWidget> iconContainer;
    std::vector<engine::Ref<engine::GameObject>> iconAnchorList;  // slots 0..4
    std::vector<engine::Ref<gui::UITexture>> iconTextureList;
    // Game result part.
    engine::Ref<gui::UIScrollView> gameResultScrollView;
    engine::Ref<gui::UITable> gameResultTable;
    engine::Ref<gui::UIWidget> highestTotalDamageTitleContainer, newRecordContainer, totalDiceClearTitleContainer,
        comboCountersParent, bestBlockClearTitleContainer;
    engine::Ref<DamageCounterNode> damageCounter;
    engine::Ref<ComboCounterNode> oneElementComboCounter, twoElementComboCounter;
    engine::Ref<gui::UIButton> shareBtn;
    engine::Ref<gui::UISprite> shareBtnSprite;
    std::shared_ptr<engine::PoolTemplate> comboCounterNodeTemplate;
    // Coins part.
    engine::Ref<gui::UILabel> coinValueLabel, expValueLabel, nextLvExpValueLabel;
    engine::Ref<gui::UIProgressBar> userExpBar;
    std::vector<engine::Ref<UI_HeroRewardDetailNode>> heroRewardDetailNodeList;
    // Item part.
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UITable> table;
    engine::Ref<gui::UIWidget> stoneTitleContainer, chipsTitleContainer, heroTitleContainer;
    std::shared_ptr<engine::PoolTemplate> rewardStoneCell, rewardStoneGrid, rewardChipCell, rewardChipsGrid,
        rewardHeroCell, rewardHeroGrid;
    // Challenge part.
    engine::Ref<gui::UIWidget> challengeTitleContainer, textMsgBoxContainer, messageCharacterContainer;
    engine::Ref<gui::UILabel> challengeTitleLable, textMsgLabel;
    engine::Ref<UIBetterGrid> challengeItemGrid;
    std::shared_ptr<engine::PoolTemplate> rewardChallengeCell;
    // Handed to the add-friend screen.
    std::shared_ptr<engine::PoolTemplate> lobbyLayerTemplate, addFriendLayerTemplate;

    // Builds the screen's widgets and its row, cell and counter templates under root; the
    // lobby and add-friend screen templates stay for the caller to set.
    static void buildTemplate(engine::GameObject* root);

    // ---- Layer
    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void OnHideDone() override;
    void onDespawned() override;
    // ---- Answers
    void actionSuccess(ActionBase& action) override;
    void onLeftBtnClick(std::shared_ptr<Popup> popupObject) override;
    void onRightBtnClick(std::shared_ptr<Popup>) override {}
    void onCenterBtnClick(std::shared_ptr<Popup>) override {}
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    void onLayerButtonClick();
    void moveToNextLayer();
    void LoadScene(const std::string& sceneName);
    void showTutorialDialog();
    void showDialog(std::vector<std::string> sentenceList, std::vector<DialogData::Emotion> emotionList,
                    DialogData::Position pos);
    void onFacebookShareBtnClick();
    void onChallengeBtnClick(UI_RewardChallengeCell* cell);
    void callClaimRewardAPI();
    void setAllChallengeCellBtnEnabled(bool enabled);
    void moveScrollViewToShowWidget(gui::UIWidget* widget);
    bool checkIfLastMissionTheme() const;
    void reset();

    // ---- State (read by tests and the tutorial)
    std::shared_ptr<MissionCompleteLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;
    int32_t _completedGameId = 0;
    bool _challengeSuccess = false;
    int32_t _completedAchievementCount = 0;
    std::shared_ptr<Map> _completedMap;
    int32_t _usedEnergy = 0;
    std::shared_ptr<UserHeroTeam> _usedTeam;
    std::shared_ptr<Reward> _gainedReward;
    std::shared_ptr<UserFriend> _userFriend;
    ComboBlock::ComboBlockDict _bestComboBlockDict;
    int32_t _best_oneElement_DiceCleared = 0;
    int32_t _best_twoElement_DiceCleared = 0;
    int32_t _best_threeElement_DiceCleared = 0;
    int32_t _highest_totalDamageInOneTurn = 0;

    int32_t _currentStage = 0;  // a CompleteStage value; may pass ChallengeStage
    bool _currentTransitionDone = false;
    bool _finishStageBattleTuto = false;
    bool _isHighestTotalDamagePart_Tweening = false, _isTotalDiceClearPart_Tweening = false,
         _isBestBlockClearPart_Tweening = false;
    engine::Ref<HeroFirstTimeAppearPopupController> _heroFirstTimeAppearPopupController;
    bool _isFirstTimeAppearPopupClosed = true;
    std::vector<std::pair<int, engine::Ref<ComboCounterNode>>> _comboCounterNodeDict;  // block size → node, in order
    int32_t _fakeCoinValue = 0, _fakeUserExp = 0, _fakeUserLevel = 0;
    MissionResultRules::LevelStack _uppedLevelStack;
    std::vector<engine::Ref<UI_RewardStoneCell>> _stoneCellList;
    std::vector<engine::Ref<UI_RewardChipCell>> _chipCellList;
    std::vector<engine::Ref<UI_RewardHeroCell>> _heroCellList;
    std::vector<engine::Ref<engine::GameObject>> _stoneGridList, _chipGridList, _heroGridList;
    std::vector<engine::Ref<UI_RewardChallengeCell>> _challengeCellList;
    engine::Ref<UI_RewardChallengeCell> _selectedChallengeCell;
    bool _challengeEntered = false;   // the challenge stage was shown
    bool _challengeSettled = false;   // its claim was revealed or refused

protected:
    virtual void setupUI();
    virtual void setTitleAndDetailPart();
    virtual void setGameResultPart();
    virtual void setCoinAndExpPart();
    virtual void setItemRewardPart();
    virtual void setChallengeRewardItem();
    // The stage routines.
    virtual engine::Routine showGameResultPart_Transition();
    virtual engine::Routine doShowCoinsAndExpPart_Transition();
    virtual engine::Routine doShowItemAndHeroPart_Transition();
    virtual engine::Routine doShowChallengePart_Transition();
    virtual engine::Routine challengePart_Tweening(int drawnIdx);

private:
    static engine::Routine showGameResultPart_Transition_(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine highestTotalDamage_Tweening(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine totalDiceClearPart_Tweening(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine bestBlockClearPart_Tweening(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine PostFBScreenshot(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine doShowCoinsAndExpPart_Transition_(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine coinAndExpPart_Tweening(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine heroRewardDetailNode_Tweening(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine heroSkillExpPart_Tweening(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine doShowItemAndHeroPart_Transition_(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine doShowChallengePart_Transition_(engine::Ref<MissionCompleteLayer> self);
    static engine::Routine challengePart_Tweening_(engine::Ref<MissionCompleteLayer> self, int drawnIdx);
    void onClaimFailed();
    void fail(const std::string& why);
    TopBarController* topBar() const;
    engine::RoutineHandle heroNodeRefreshTimer_;
    bool failed_ = false;
};

using MissionCompleteLayerInfo = MissionCompleteLayer::MissionCompleteLayerInfo;
