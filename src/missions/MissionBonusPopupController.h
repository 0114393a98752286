#pragma once
// The achievements (mission bonuses) of one map as rows: one claimed at a time or all at
// once with one request, each claim's reward flown to the lobby's top bar, the rows and the
// stored achievements marked claimed, and the opener told so that it updates the map
// node's present box. Back waits for the flights. The row order, claim-all enablement and
// the back guard are plain functions.
#include <functional>
#include <memory>
#include <vector>

#include "net/ActionCallBack.h"
#include "net/InfoSlot.h"
#include "ui/PopupBaseControllerV2.h"
#include "ui/PopupState.h"

class ActionClaimAchievementReward;
class LobbySceneController;
class MissionAchievement;
class UIBetterGrid;
class UI_MapNode;
class UI_MissionBonusNode;
namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UIButton;
class UILabel;
class UIScrollView;
}  // namespace gui

class MissionBonusPopupController : public PopupBaseControllerV2, public ActionCallBack {
public:
    using AchievementList = std::vector<std::shared_ptr<MissionAchievement>>;
    using OnClaimRewardSuccessCallBack =
        std::function<void(UI_MapNode* mapNode, const AchievementList& nodeList,
                           const std::shared_ptr<ModelList<MissionAchievement>>& stored)>;
    static constexpr const char* kTemplateName = "MissionBonusPopup";

    std::shared_ptr<engine::PoolTemplate> rowTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> bGrid;
    std::vector<engine::Ref<UI_MissionBonusNode>> _messageNodeList;
    std::shared_ptr<ActionClaimAchievementReward> _actionClaimAchievementReward;
    int stillPlayingGFX = 0;
    engine::Ref<gui::UIButton> claimAllButton;
    engine::Ref<gui::UILabel> claimAllLabel;
    engine::Ref<UI_MapNode> mapNode;
    AchievementList missionBonusList;
    engine::Ref<LobbySceneController> lobbySceneController;
    OnClaimRewardSuccessCallBack OnClaimRewardSuccessCallback;

    static void buildTemplate(engine::GameObject* root);
    // Registers "MissionBonusPopup" with the popup manager.
    static void registerTemplate();

    void init() override;
    void onDespawned() override;
    void showPopUp() override;
    void onBackBtnClick() override;
    void actionSuccess(ActionBase& action) override;

    void reset();
    void CreateAchievementMsgNodes(const AchievementList& list);
    UI_MissionBonusNode* CreateAchievementMsgNode(const std::shared_ptr<MissionAchievement>& achievement);
    void OnClaimReward(int achievementId);
    void onClaimAllReward();
    void decreaseGFXCount();
    void closePopup();

    static bool isClaimable(const MissionAchievement& a);
    // Claimable ones, then the locked ones, then the claimed ones, each in list order.
    static AchievementList displayOrder(const AchievementList& list);
    static bool claimAllEnabled(const AchievementList& list);
    // Back closes only a shown popup with no claim animation running.
    static bool backCloses(PopupState state, int stillPlayingGFX);

private:
    std::vector<std::pair<engine::Ref<UI_MissionBonusNode>, int>> _rowHandlers;
    void sendClaim(std::vector<int32_t> ids);
};
