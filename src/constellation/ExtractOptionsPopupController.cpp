/*
 * Offers the choices for a running star extraction and passes the chosen one on to the star map.
 * init switches everything off, then turns on what the payload's extraction allows. A choice first
 * checks the extraction again, then closes the popup through closeForChoice, and acts only if a
 * star map came back and the check held. Completions also have to pass the shop's credit check.
 * Prices read in init are kept in the two cost fields and used again when a completion is pressed.
 */
#include "constellation/ExtractOptionsPopupController.h"

#include <string>

#include "constellation/ExtractInvitationPopupController.h"
#include "constellation/SelectConstellationLayer.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserStarExtract.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/TapFace.h"
#include "ui/WidgetSet.h"

// Sets every field and label anew, so nothing of an earlier payload stays behind. The returns
// further down can leave early because the "nothing offered" state is already in place.
void ExtractOptionsPopupController::init() {
    user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    instantExtractCost = 0;
    instantGroupExtractCost = 0;
    WidgetSet::setText(instantExtractCreditLabel, kNoPrice);
    WidgetSet::setText(instantGroupExtractCreditLabel, kNoPrice);
    // Off first, on only when a condition below is met. Cancel is not among them and stays usable,
    // even with a wrong payload.
    for (auto* b : {&instantExtractButton, &instantGroupExtractButton, &inviteButton, &stopExtractButton})
        WidgetSet::setButtonEnabled(*b, false);
    WidgetSet::setText(instantExtractLabel, LocalizationHelper::GetLocalizedString("[[common_instant_extract]]"));
    WidgetSet::setText(instantExtractGroupLabel, LocalizationHelper::GetLocalizedString("[[common_instant_extract_group]]"));
    WidgetSet::setText(invitationLabel, LocalizationHelper::GetLocalizedString("[[common_instant_invitation]]"));
    WidgetSet::setText(abandonLabel, LocalizationHelper::GetLocalizedString("[[common_instant_abandon]]"));
    WidgetSet::setText(cancelBtnLabel, LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));

    auto payload = std::dynamic_pointer_cast<ExtractOptionsPopup>(popupObject);
    if (!payload) {
        // Nothing to offer: every choice stays off.
        DebugHelper::LogError("ExtractOptionsPopupController.init: the payload is not an ExtractOptionsPopup");
        lobbySceneController.reset();
        selectConstellationLayer.reset();
        userStarExtract.reset();
        return;
    }
    lobbySceneController = payload->lobbySceneController;
    selectConstellationLayer = payload->selectConstellationLayer;
    userStarExtract = payload->userStarExtract;
    // Without an extraction, or with a finished one, prices stay at "---" and the four buttons
    // stay off.
    if (!userStarExtract || userStarExtract->isFinished()) return;
    const UserStarExtract& e = *userStarExtract;
    if (e.CanInstantExtact()) {
        instantExtractCost = e.GetInstactExtractCost(false);
        instantGroupExtractCost = e.GetInstactExtractCost(true);
        // A negative cost means there is no price; 0 is a real price, shown as "0" with the button
        // on. The group price is judged separately, so one of the two may be offered without the
        // other.
        if (instantExtractCost >= 0) {
            WidgetSet::setText(instantExtractCreditLabel, std::to_string(instantExtractCost));
            WidgetSet::setButtonEnabled(instantExtractButton, true);
        }
        // Offered whatever the number of participants.
        if (instantGroupExtractCost >= 0) {
            WidgetSet::setText(instantGroupExtractCreditLabel, std::to_string(instantGroupExtractCost));
            WidgetSet::setButtonEnabled(instantGroupExtractButton, true);
        }
    }
    // A full extraction takes no more participants but can still be given up, so the two buttons
    // are set independently.
    WidgetSet::setButtonEnabled(inviteButton, !e.isFull());
    WidgetSet::setButtonEnabled(stopExtractButton, true);
}

// Takes the star map pointer before closing, so the result does not depend on what closing does to
// this popup. The popup is closed only if it is the queue's current one, which keeps a late press
// from closing another. Returns null, with a warning, when there is no star map; callers must
// check.
SelectConstellationLayer* ExtractOptionsPopupController::closeForChoice() {
    SelectConstellationLayer* map = selectConstellationLayer.get();
    auto* queue = PopupQueueController::GetInstance();
    if (queue && queue->getCurrentPopup() == this) queue->closePopup();
    if (!map) DebugHelper::LogWarning("ExtractOptionsPopupController: no star map to act on; the choice does nothing");
    return map;
}

// Shared path of both completions. Cost, validity and lobby are gathered before closeForChoice;
// after it only local values are used.
void ExtractOptionsPopupController::complete(bool group) {
    const int32_t cost = group ? instantGroupExtractCost : instantExtractCost;
    // The copy of the player taken in init is used for this log line; whether the credit is enough
    // is decided by checkUserCredit.
    const int32_t credit = user ? user->credit : 0;
    DebugHelper::Log(std::string("ExtractOptionsPopupController.") + (group ? "OnCompleteGroupExtraction" : "OnCompleteExtraction") +
                     ": credit " + std::to_string(credit) + ", price " + std::to_string(cost));
    // Without the server's price the button is off; a press that gets here anyway sends nothing.
    const bool priced = userStarExtract && !userStarExtract->isFinished() && userStarExtract->CanInstantExtact() && cost >= 0;
    engine::Ref<LobbySceneController> lobby = lobbySceneController;
    SelectConstellationLayer* map = closeForChoice();
    if (!map || !priced) return;
    auto* shop = ShopManager::GetInstance();
    // The payload may name no lobby; the star map's own is used then.
    LobbySceneController* shopLobby = lobby ? lobby.get() : map->lobbySceneController.get();
    // A refused credit check ends the choice here, with the popup already closed and no completion
    // started.
    if (!shop || !shop->checkUserCredit(cost, shopLobby)) return;
    if (group)
        map->OnInstantCompleteGroupExtraction();
    else
        map->OnInstantCompleteExtraction();
}

void ExtractOptionsPopupController::OnCompleteExtraction() { complete(false); }

void ExtractOptionsPopupController::OnCompleteGroupExtraction() { complete(true); }

// The state is read before closing. closeForChoice stands first in the condition, so the popup
// closes even when the extraction is finished or full and no invitation popup follows.
void ExtractOptionsPopupController::OnInviteFriend() {
    const bool open = userStarExtract && !userStarExtract->isFinished() && !userStarExtract->isFull();
    if (!closeForChoice() || !open) return;
    auto* p = PopupGManager::Create<ExtractInvitationPopupController>(ExtractInvitationPopupController::kTemplateName);
    if (!p) {
        DebugHelper::LogError("ExtractOptionsPopupController: the invitation popup could not be made");
        return;
    }
    p->popupName = PopupName::POPUP_EXTRACT_INVITATION;
    PopupGManager::ShowPopUp(p, true);
}

// Stops only an extraction that is still running; one that finished while the popup was open just
// closes it.
void ExtractOptionsPopupController::OnAbandonExtraction() {
    const bool running = userStarExtract && !userStarExtract->isFinished();
    SelectConstellationLayer* map = closeForChoice();
    if (map && running) map->OnStopExtraction();
}

// The back key takes the same path as the centre button, so listeners hear a cancel either way.
void ExtractOptionsPopupController::onBackBtnClick() { PopupBaseController::onCenterBtnClick(); }

// Builds the choices and wires them to their handlers. The component must exist before the button
// helper runs, since the click handlers refer to it.
void ExtractOptionsPopupController::buildTemplate(engine::GameObject* root) {
    auto* panel = root->addComponent<gui::UIPanel>();
    auto* popup = root->addComponent<ExtractOptionsPopupController>();
    popup->popupPanel = engine::Ref<gui::UIPanel>(panel);
    auto label = [](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    engine::Ref<ExtractOptionsPopupController> self(popup);
    // The choices one above the other, each with a face a finger can press.
    constexpr int kChoiceWidth = 360, kChoiceHeight = 80;
    constexpr float kTopY = 180, kStep = 90;
    // Each button made takes the next slot, so the order of the calls below is the order on
    // screen: y is 180, 90, 0, -90 and -180. With faces 80 high and a step of 90, a gap of 10
    // separates neighbours.
    int slot = 0;
    auto button = [&](const char* name, void (ExtractOptionsPopupController::*handler)()) {
        engine::GameObject* go = engine::GameObject::create(name, root->transform());
        go->transform()->setLocalPosition(engine::Vector3(0, kTopY - kStep * float(slot++), 0));
        tapface::give(go, kChoiceWidth, kChoiceHeight);
        auto* b = go->addComponent<gui::UIButton>();
        // Reference and handler are captured by value because the click comes long after this
        // function has returned; a popup that is gone makes the click do nothing.
        b->onClick.emplace_back([self, handler] {
            if (auto* p = self.get()) (p->*handler)();
        });
        return engine::Ref<gui::UIButton>(b);
    };
    popup->instantExtractButton = button("InstantExtractButton", &ExtractOptionsPopupController::OnCompleteExtraction);
    popup->instantGroupExtractButton =
        button("InstantGroupExtractButton", &ExtractOptionsPopupController::OnCompleteGroupExtraction);
    popup->inviteButton = button("InviteButton", &ExtractOptionsPopupController::OnInviteFriend);
    popup->stopExtractButton = button("StopExtractButton", &ExtractOptionsPopupController::OnAbandonExtraction);
    auto cancel = button("CancelButton", &ExtractOptionsPopupController::onCenterBtnClick);
    popup->instantExtractCreditLabel = label(popup->instantExtractButton->gameObject(), "CreditLabel");
    popup->instantGroupExtractCreditLabel = label(popup->instantGroupExtractButton->gameObject(), "CreditLabel");
    popup->instantExtractLabel = label(popup->instantExtractButton->gameObject(), "Label");
    popup->instantExtractGroupLabel = label(popup->instantGroupExtractButton->gameObject(), "Label");
    popup->invitationLabel = label(popup->inviteButton->gameObject(), "Label");
    popup->abandonLabel = label(popup->stopExtractButton->gameObject(), "Label");
    popup->cancelBtnLabel = label(cancel->gameObject(), "Label");
}

void ExtractOptionsPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &ExtractOptionsPopupController::buildTemplate);
}
