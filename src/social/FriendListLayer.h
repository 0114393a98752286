#pragma once
// The friend screen: three tabs (friends, requests received, invitations sent) of player
// rows from the server's friend list. From it the player removes a friend, opens a
// received request (FriendRequestConfirmLayer), withdraws an invitation and buys a larger
// friend limit. Removals and withdrawals are shown at once and sent in the background;
// the screen neither hides nor reloads while one is unanswered. A failed one shows its
// error popup and then restarts the game, since the screen cannot know what the server
// kept.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "shop/ShopManagerCallBack.h"
#include "social/FriendListRules.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace engine {
class PoolTemplate;
}
namespace gui {
class UIButton;
class UILabel;
class UIScrollView;
class UIToggle;
}  // namespace gui
class GeneralPopupController;
class Notice;
class ShopProduct;
class UIBetterGrid;
class UI_FriendListNode;
class User;
class UserFriendFilterController;

class FriendListLayer : public Layer, public ActionCallBack, public IPopupCallBack, public ShopManagerCallBack {
public:
    class FriendListLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
    using Players = FriendListRules::Players;
    using Rows = std::vector<engine::Ref<UI_FriendListNode>>;

    static constexpr int kTabGroup = 1101;

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<FriendListLayerInfo> layerInfo;

    engine::Ref<gui::UIScrollView> scrollView, scrollRequestView, scrollInvitedView;
    engine::Ref<UIBetterGrid> friendGrid, friendRequestGrid, friendInvitedGrid;
    Players _friendList, _friendRequestList, _friendInvitedList;
    Rows _friendNodeList, _friendRequestNodeList, _friendInvitedNodeList;

    engine::Ref<gui::UIToggle> tab1, tab2, tab3;
    std::vector<engine::Ref<gui::UIToggle>> tabs;
    int tabIdx = 0;
    bool _showTab1AnimatinoPlayed = false, _showTab2AnimatinoPlayed = false, _showTab3AnimatinoPlayed = false;

    engine::Ref<UserFriendFilterController> filter;
    bool filterChanged = false;
    int totalFriends = 0;
    int currentFriendAmount = 0;
    std::shared_ptr<User> user;
    engine::Ref<UI_FriendListNode> _selectedFriendNode;
    engine::Ref<GeneralPopupController> _removeFriendPopupController, _cancelInvitedPopupController;
    std::shared_ptr<ShopProduct> _shopFriendProduct;
    std::shared_ptr<Notice> noticeInfo;
    engine::Ref<engine::GameObject> friendReqRedIcon;

    FriendPostingList postingDeleteFriendActionList, postingCancelInviteFriendList;
    std::vector<int32_t> postedDeleteFriendAccountIdList, postedCancelInviteAccountIdList;
    bool reloadOnShow = false;

    std::shared_ptr<engine::PoolTemplate> friendNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> friendRequestConfirmLayerTemplate;
    engine::Ref<gui::UILabel> friendAmountLabel, amountLabel, sortLabel, tabFrdListLabel, tabFrdRequestLabel,
        tabFrdInvitedLabel;
    engine::Ref<gui::UIButton> addButton;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    // Back to the pool: rows, players, posting lists and popups let go.
    void reset();
    void onDespawned() override;
    // Routines end with the object: a wait cut short must not block the next one.
    void onDisable() override;

    void onReloadFriendList();
    void reloadNewFriendList();
    void updateFriendCellList();
    void updateFriendRequestCellList();
    void updateInvitedFriendCellList();
    void updateFriendAmountLabel(int total);
    void updateRedIcon();
    void onTabChange();
    void runCellAnimation(UIBetterGrid* grid);

    void onRemoveFriendRequest(UI_FriendListNode* node);
    void onConfirmFriendRequest(UI_FriendListNode* node);
    void onCancelInvitedFriend(UI_FriendListNode* node);
    void onAcceptFriendRequest(UI_FriendListNode* node);
    void onAddClick();

    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) override;

    // The index of the tab toggle that is on, -1 when none.
    int selectedTab() const;

    // The screen's built-in template; the row and confirmation templates are its own.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    enum class Tab { Friends = 0, Requests = 1, Invited = 2 };
    struct TabParts {
        UIBetterGrid* grid;
        gui::UIScrollView* view;
        Players* players;
        Rows* rows;
        bool* played;
    };
    TabParts parts(Tab tab);
    void rebuildTab(Tab tab);
    void despawnRows(Rows& rows);
    void pointFilterAt(Tab tab);
    void slideInOnce(Tab tab);
    void afterHide();
    void logPostingLists() const;
    void removeRow(Tab tab, UI_FriendListNode* node);
    GeneralPopupController* confirmPopup(engine::Ref<GeneralPopupController>& slot);
    std::shared_ptr<User> readUser();

    static engine::Routine WaitAPICallFinish(engine::Ref<FriendListLayer> self);
    static engine::Routine WaitAPICallFinishForReload(engine::Ref<FriendListLayer> self);
    bool hasPending() const { return !postingDeleteFriendActionList.empty() || !postingCancelInviteFriendList.empty(); }
    bool waitingToHide_ = false;
    bool waitingToReload_ = false;
};
