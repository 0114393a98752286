#include "constellation/ExtractOptionsPopupController.h"

#include <string>

#include "constellation/SelectConstellationLayer.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserStarExtract.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "shell/LobbySceneController.h"

namespace {

void extractOptionsText(const engine::Ref<gui::UILabel>& label, const std::string& text) {
    if (auto* l = label.get()) l->setText(text);
}

// Through the collider, so the state holds whether or not the popup is active yet.
void extractOptionsEnable(const engine::Ref<gui::UIButton>& button, bool enabled) {
    auto* b = button.get();
    if (!b) return;
    if (auto* c = b->gameObject()->getComponent<engine::Collider>())
        c->setEnabled(enabled);
    else
        b->setIsEnabled(enabled);
}

}  // namespace

void ExtractOptionsPopupController::init() {
    user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    instantExtractCost = 0;
    instantGroupExtractCost = 0;
    extractOptionsText(instantExtractCreditLabel, kNoPrice);
    extractOptionsText(instantGroupExtractCreditLabel, kNoPrice);
    for (auto* b : {&instantExtractButton, &instantGroupExtractButton, &inviteButton, &stopExtractButton})
        extractOptionsEnable(*b, false);
    extractOptionsText(instantExtractLabel, LocalizationHelper::GetLocalizedString("[[common_instant_extract]]"));
    extractOptionsText(instantExtractGroupLabel, LocalizationHelper::GetLocalizedString("[[common_instant_extract_group]]"));
    extractOptionsText(invitationLabel, LocalizationHelper::GetLocalizedString("[[common_instant_invitation]]"));
    extractOptionsText(abandonLabel, LocalizationHelper::GetLocalizedString("[[common_instant_abandon]]"));
    extractOptionsText(cancelBtnLabel, LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));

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
    if (!userStarExtract || userStarExtract->isFinished()) return;
    const UserStarExtract& e = *userStarExtract;
    if (e.CanInstantExtact()) {
        instantExtractCost = e.GetInstactExtractCost(false);
        instantGroupExtractCost = e.GetInstactExtractCost(true);
        if (instantExtractCost >= 0) {
            extractOptionsText(instantExtractCreditLabel, std::to_string(instantExtractCost));
            extractOptionsEnable(instantExtractButton, true);
        }
        // Offered whatever the number of participants.
        if (instantGroupExtractCost >= 0) {
            extractOptionsText(instantGroupExtractCreditLabel, std::to_string(instantGroupExtractCost));
            extractOptionsEnable(instantGroupExtractButton, true);
        }
    }
    extractOptionsEnable(inviteButton, !e.isFull());
    extractOptionsEnable(stopExtractButton, true);
}

// The completions read the credit and go no further: no check, no confirmation, no request.
void ExtractOptionsPopupController::OnCompleteExtraction() {
    int32_t credit = user ? user->credit : 0;
    DebugHelper::Log("ExtractOptionsPopupController.OnCompleteExtraction: credit " + std::to_string(credit));
}

void ExtractOptionsPopupController::OnCompleteGroupExtraction() {
    int32_t credit = user ? user->credit : 0;
    DebugHelper::Log("ExtractOptionsPopupController.OnCompleteGroupExtraction: credit " + std::to_string(credit));
}

void ExtractOptionsPopupController::OnInviteFriend() {}

void ExtractOptionsPopupController::OnAbandonExtraction() {}

void ExtractOptionsPopupController::onBackBtnClick() { PopupBaseController::onCenterBtnClick(); }

void ExtractOptionsPopupController::buildTemplate(engine::GameObject* root) {
    auto* panel = root->addComponent<gui::UIPanel>();
    auto* popup = root->addComponent<ExtractOptionsPopupController>();
    popup->popupPanel = engine::Ref<gui::UIPanel>(panel);
    auto label = [](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    engine::Ref<ExtractOptionsPopupController> self(popup);
    auto button = [&](const char* name, void (ExtractOptionsPopupController::*handler)()) {
        engine::GameObject* go = engine::GameObject::create(name, root->transform());
        go->addComponent<engine::BoxCollider>();
        auto* b = go->addComponent<gui::UIButton>();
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
