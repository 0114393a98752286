#pragma once
// One page of the friends' extraction screen: the invitations friends sent (tab 1) or
// the friends' running extractions (tab 2), fetched page by page as the player lets go of
// the list near its end. In the tutorial's group-extraction step it shows one made-up
// request of the mining companion instead and never asks the server.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "net/InfoSlot.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "ui/IPopupCallBack.h"

namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UILabel;
class UIScrollView;
}  // namespace gui
class ActionBase;
class ActionGetFriendExtractList;
class ActionGetFriendInviteExtractList;
class FriendExtractLayer;
class GeneralPopupController;
class Tuto_Data;
class UIBetterGrid;
class UI_FriendExtractRequestNode;
class UserFriendExtractData;

class FriendExtractRequestController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    std::shared_ptr<engine::PoolTemplate> requestNodeTemplate;
    engine::Ref<gui::UILabel> requestCountlabel, sortBtnLabel, titleLabel;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> bGrid;

    engine::Ref<FriendExtractLayer> friendExtractLayer;
    bool bShowInvitation = false;
    std::shared_ptr<ActionGetFriendInviteExtractList> actionGetFriendInviteExtractList;
    std::shared_ptr<ActionGetFriendExtractList> actionGetFriendExtractList;
    std::vector<engine::Ref<UI_FriendExtractRequestNode>> requestNodeList;
    int32_t next_offset = 0;
    int32_t totalCount = 0;
    bool bGettingRequests = false;
    bool bNoMoreRequests = false;
    engine::Ref<GeneralPopupController> _fullExtractPopupController;
    std::shared_ptr<Tuto_Data> tutoData;
    bool tutor = false;

    void init(FriendExtractLayer* screen, bool showInvitation);
    void onEnable() override;
    void onDisable() override;

    void reset();
    void CreateRequestNodes(const ModelList<UserFriendExtractData>& list, bool resetPosition);
    void GetExtractRequest();
    void OnChangeAfterScroll();
    void onScrollViewDragStarted() {}
    void OnSendHelpRequest(UI_FriendExtractRequestNode* node);
    void showFullExtractPopup();
    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onLeftBtnClick(PopupBaseControllerV2*) {}
    void onCenterBtnClick(PopupBaseControllerV2*) {}
    void onRightBtnClick(PopupBaseControllerV2* popup);

    // The page's one list request (either kind), none before init.
    ActionBase* listAction() const;
    // A join is sent and its reply not in: the rows' help buttons are off meanwhile.
    bool joinOut() const { return _joinOut; }

private:
    void setJoinOut(bool out);
    void stopListening();
    void sendList();
    std::shared_ptr<IPopupCallBack> errorAnswer_;
    bool _joinOut = false;
    engine::Ref<gui::UIScrollView> listenedView_;
    engine::EventToken dragStartToken_ = 0, dragEndToken_ = 0, barDragEndToken_ = 0;
};
