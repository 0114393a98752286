#pragma once
// The popup in which the player invites friends to the running star extraction
// ("ExtractInvitationPopup"). It lists the friends not yet invited to this extraction,
// one row each with an invite button, and one button that invites them all. The ids
// invited so far are kept in the per-user settings under kInvitedIdsTag, so a friend is
// invited at most once per extraction, also across openings and restarts. Several
// invitations may be in flight; each answer stores the whole in-memory list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UIButton;
class UILabel;
class UIScrollView;
}  // namespace gui
class UIBetterGrid;
class UI_FriendListNode;
class UserFriend;
class UserStarExtract;

class ExtractInvitationPopupController : public PopupBaseControllerV2, public ActionCallBack {
public:
    static constexpr const char* kTemplateName = "ExtractInvitationPopup";
    static constexpr const char* kInvitedIdsTag = "User_Friend_Extract_Invited_IDs";

    std::shared_ptr<engine::PoolTemplate> friendNodeTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> bGrid;
    engine::Ref<gui::UIButton> inviteBtn;
    engine::Ref<gui::UILabel> inviteBtnLabel;

    std::shared_ptr<UserStarExtract> userStarExtract;
    std::shared_ptr<std::vector<std::shared_ptr<UserFriend>>> _friendList;
    std::vector<engine::Ref<UI_FriendListNode>> _friendNodeList;
    std::vector<int32_t> invitedFriendList;

    void init() override;
    void showPopUp() override;
    void onDespawned() override;

    void LoadFriendList();
    void OnSendInvitation(UI_FriendListNode* node);
    void OnInviteAllFriends();
    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void runCellAnimation(UIBetterGrid* grid);

    // Reads a stored record: the ids it lists for the extraction extractId. A record of
    // another extraction reads empty; a damaged one reads as far as it can, with a warning.
    static std::vector<int32_t> readInvitedIds(const std::string& recordText, int32_t extractId);

    static void buildTemplate(engine::GameObject* root);
    // Makes the template known to the popup manager under kTemplateName.
    static void registerTemplate();

private:
    void updateFriendCellList();
    void despawnRows();
    int32_t extractId() const;
    void sendInvitation(const std::vector<int32_t>& ids);
    void addInvited(int32_t id);
};
