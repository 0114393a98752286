#pragma once
// The extraction options popup of the older popup queue: complete at once alone or for the
// group (each with its credit price), invite, give up and cancel. It is dressed from its
// payload (an ExtractOptionsPopup). Each choice closes the popup and acts as the extraction
// screen's button of that name does, on the star map that opened it: a completion checks the
// credit against its price and sends the star map's completion, invite opens the invitation
// popup, give up sends the star map's stop; cancel and the back key only close it.
#include <cstdint>
#include <memory>

#include "platform/engine/Object.h"
#include "ui/PopupBaseController.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UILabel;
}  // namespace gui
class LobbySceneController;
class SelectConstellationLayer;
class User;
class UserStarExtract;

class ExtractOptionsPopupController : public PopupBaseController {
public:
    static constexpr const char* kTemplateName = "ExtractOptionsPopup";
    static constexpr const char* kNoPrice = "---";

    // Taken from the payload.
    engine::Ref<LobbySceneController> lobbySceneController;
    engine::Ref<SelectConstellationLayer> selectConstellationLayer;
    std::shared_ptr<UserStarExtract> userStarExtract;
    std::shared_ptr<User> user;  // a copy of the model store's

    // Set in the template.
    engine::Ref<gui::UIButton> instantExtractButton;
    engine::Ref<gui::UIButton> instantGroupExtractButton;
    engine::Ref<gui::UIButton> inviteButton;
    engine::Ref<gui::UIButton> stopExtractButton;
    engine::Ref<gui::UILabel> instantExtractCreditLabel;
    engine::Ref<gui::UILabel> instantGroupExtractCreditLabel;
    engine::Ref<gui::UILabel> instantExtractLabel;
    engine::Ref<gui::UILabel> instantExtractGroupLabel;
    engine::Ref<gui::UILabel> invitationLabel;
    engine::Ref<gui::UILabel> abandonLabel;
    engine::Ref<gui::UILabel> cancelBtnLabel;

    int32_t instantExtractCost = 0;
    int32_t instantGroupExtractCost = 0;

    void init() override;
    void OnCompleteExtraction();
    void OnCompleteGroupExtraction();
    void OnInviteFriend();
    void OnAbandonExtraction();
    void onBackBtnClick() override;

    // The buttons "InstantExtractButton", "InstantGroupExtractButton", "InviteButton",
    // "StopExtractButton" call the choices of those names; "CancelButton" is the centre button.
    static void buildTemplate(engine::GameObject* root);
    // Registers the template under kTemplateName with the popups' registry.
    static void registerTemplate();

private:
    // Closes the popup through the older queue and hands back the star map it acts on.
    SelectConstellationLayer* closeForChoice();
    void complete(bool group);
};
