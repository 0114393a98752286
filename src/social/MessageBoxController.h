#pragma once
// The mail tab of the notification screen: lists the mail page by page (ten at a time,
// asking for the next page when a drag ends near the bottom), opens a message in the
// message popup, claims one gift (with the energy-cap check and the claim flight) or every
// gift shown, and deletes one message, the star invitations or every message without an
// unclaimed gift. Its content becoming active loads the first page; inactive releases the
// drag hooks and popups.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "net/ActionCallBack.h"
#include "net/MessageData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "social/MessageBoxRules.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"

namespace gui {
class UIButton;
class UIScrollView;
}  // namespace gui
class ActionBase;
class ActionClaimMessageReward;
class ActionDeleteMessage;
class ActionGetMessageInfo;
class ActionGetMessageList;
class GeneralPopupController;
class LobbySceneController;
class MessagePopupController;
class UIBetterGrid;
class UI_MessageNode;

class MessageBoxController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    using OnClaimRewardCallBack = std::function<void()>;
    using MessageList = std::vector<std::shared_ptr<MessageData>>;

    static constexpr int32_t kPageSize = 10;
    static constexpr float kBoxRemoveSeconds = 1.35f;
    static constexpr float kIconRemoveSeconds = 0.85f;

    std::shared_ptr<engine::PoolTemplate> messageNodeTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> bGrid;
    engine::Ref<gui::UIButton> removeAllButton;
    engine::Ref<gui::UIButton> collectAllButton;

    MessageList messageList;      // shown, in row order
    MessageList fullMessageList;  // every filtered page since the last reload
    std::vector<engine::Ref<UI_MessageNode>> messageNodeList;
    std::vector<int32_t> deleteMessageIDs;
    MessageBoxRules::PageCursor pageCursor;  // after the last message received, hidden ones too
    bool bGettingMessages = false;
    bool bNoMoreMessages = false;
    bool bClaimAllRewards = false;
    bool bHideInvitation = false;
    int32_t deleteStarInviteMsg = 0;

    std::shared_ptr<ActionGetMessageList> actionGetMessageList;
    std::shared_ptr<ActionGetMessageInfo> actionGetMessageInfo;
    std::shared_ptr<ActionClaimMessageReward> actionClaimMessageReward;
    std::shared_ptr<ActionDeleteMessage> actionDeleteMessage;

    engine::Ref<MessagePopupController> _messagePopupController;
    engine::Ref<GeneralPopupController> _warningPopupController;
    engine::Ref<GeneralPopupController> _maxEnergyPopupController;

    engine::Ref<LobbySceneController> lobbySceneController;
    OnClaimRewardCallBack onClaimRewardCallback;

    void init(LobbySceneController* lobby);
    void reset();
    void GetMessageList(int32_t lastId, int64_t lastTimestamp, int32_t limit);
    void OnChangeAfterScroll();
    void onRemoveAllMessages();
    void onClaimRewardFromAllMessages();
    void onReadMessage(int32_t id, int32_t energy);
    void onReceiveItem(int32_t id, int32_t energy);
    void ClaimMessageReward(int32_t id);
    void DeleteMessage(int32_t id);
    void DeleteAllConstellationMessage();
    void RemoveMessageNodes(const std::vector<int32_t>& ids);
    void updateButton(size_t count);
    void showMessagePopup(std::shared_ptr<MessageData> message);
    void showWarningPopUp(const std::string& title, const std::string& description);
    void showMaxEnergyPopup(int32_t cap);

    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    void onEnable() override;
    void onDisable() override;
    void onDespawned() override;

private:
    class ListErrorAnswer;

    void CreateMessageNodes(MessageList& page);
    void reloadFirstPage();
    void claimWithEnergyCheck(int32_t id, int32_t energy);
    void onClaimSuccess();
    void onDeleteFailed(ActionBase& action, const std::string& errorMsg);
    void onListErrorAnswer(PopupBaseControllerV2* popup, PopupButton button);
    UI_MessageNode* nodeOf(int32_t id) const;
    bool isShown(int32_t id) const;
    static engine::Routine removeRowsAfter(engine::Ref<MessageBoxController> self, float seconds, std::vector<int32_t> ids);

    engine::EventToken dragToken_ = 0;
    engine::EventToken barDragToken_ = 0;
    std::shared_ptr<IPopupCallBack> listErrorAnswer_;
    std::vector<std::pair<engine::Ref<UI_MessageNode>, std::pair<engine::EventToken, engine::EventToken>>> rowTokens_;
};
