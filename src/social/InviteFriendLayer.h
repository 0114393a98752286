#pragma once
// The referral screen: the player's own referral code and how many players entered it,
// the entry of the code of the player who invited them (once per account) and the
// redemption of a gift code. Success is confirmed with a message popup.
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace gui {
class UILabel;
class UIToggle;
}  // namespace gui
class GeneralPopupController;

class InviteFriendLayer : public Layer, public ActionCallBack {
public:
    class InviteFriendLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static constexpr int kTabGroup = 1104;

    std::vector<engine::Ref<gui::UIToggle>> tabs;  // 0 own code, 1 enter a referral code
    engine::Ref<engine::GameObject> giftTab;
    engine::Ref<gui::UILabel> referralCountLabel;
    engine::Ref<gui::UILabel> ownReferralCodeLabel;
    engine::Ref<gui::UILabel> referralCodeLabel;  // the label of the referral input field
    engine::Ref<gui::UILabel> redeemCodeLabel;    // the label of the redeem input field
    engine::Ref<gui::UILabel> rewardLabel, tabReferFrdLabel, tabReferralLabel, tabRedeemLabel, referralTitleLabel,
        fillReferralCodeLabel, fillInReferralCodeLabel, fillInRedeemCodeLabel, okReferralLabel, okRedeemLabel;
    engine::Ref<GeneralPopupController> _referralCodePopupController;
    engine::Ref<GeneralPopupController> _referralSuccessPopupController;
    engine::Ref<LobbySceneController> lobbySceneController;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void setupUI();
    void onReferralSubmitClick();
    void onRedeemSubmitClick();
    void actionSuccess(ActionBase& action) override;
    void showReferralSuccessPopup(const std::string& description);

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    // The text typed into the field the label belongs to (the label's own text without one).
    static std::string typedText(const engine::Ref<gui::UILabel>& label);
};
