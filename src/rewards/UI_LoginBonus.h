#pragma once
// The lobby home screen's login-bonus box: counts down to the next reward of the chain,
// lights up when it is due, refuses rewards that would pass the hero limit or the energy
// cap, claims with one request, plays the box opening (the icon rising and flying to the
// bars) and then shows the chain in the login bonus popup with the new stamp. After each
// claim the next due time is announced as a local notification.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Value.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "shop/ShopManagerCallBack.h"
#include "ui/IPopupCallBack.h"

class ActionClaimLoginBonus;
class GeneralImagePopupController;
class GeneralPopupController;
class LobbySceneController;
class LoginBonusPopupController;
class Reward;
class ShopProduct;
class UserLoginBonusInfo;
namespace gui {
class UIAtlas;
class UICamera;
class UILabel;
class UIPanel;
class UISprite;
}  // namespace gui
namespace skeleton {
class SkeletonAnimation;
}

class UI_LoginBonus : public engine::MonoBehaviour,
                      public ActionCallBack,
                      public IPopupCallBack,
                      public ShopManagerCallBack {
public:
    static constexpr const char* kHeroProductId = "2";

    engine::Ref<skeleton::SkeletonAnimation> _boxSpine;
    engine::Ref<gui::UILabel> timerLabel;
    engine::Ref<engine::GameObject> dueEffect;
    engine::Ref<engine::GameObject> lightPt;
    engine::Ref<engine::GameObject> endPt;
    engine::Ref<gui::UISprite> rewardIcon;
    engine::Ref<gui::UIPanel> rewardIconPanel;
    engine::Ref<gui::UIAtlas> iconAtlas;
    engine::Ref<gui::UIAtlas> icon4Atlas;

    bool boxopening = false;
    bool brightest = false;
    bool endOfBurst = false;

    // Set up each time the home screen shows: the box greyed, the copy of the progress, the
    // tables, the hero-slot product, the next reward and the countdown.
    void init(LobbySceneController* lobbySceneController);
    // Popups back to the pool (the home screen hides or resets).
    void reset();
    void updateNextClaimInfo();
    void onLoginBonusBtnClick();
    void onRewardInfoShowBtnClick() { showLoginBonusPopup(false); }
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) override;
    void enableInput(bool enable);
    // A screen hidden while its box opens stops the sequence: input must not stay off.
    void onDisable() override;
    bool isOpening() const { return _opening; }
    bool claimOut() const { return _claimOut; }
    void boxDisable();
    void boxEnable();
    void showLoginBonusPopup(bool playGetAnimation);
    void updateNotification();

    // The rules, without a widget.
    // After the last of n rewards (or past it) the chain starts again at 1.
    static int32_t nextClaimIdOf(int32_t lastClaimId, int32_t rewardCount);
    // The entry's "interval" in seconds; none (logged) without an entry, without "interval"
    // or when it is not an integer.
    static std::optional<int64_t> intervalOf(const Value* table, int32_t id);
    // "mm:ss" below an hour, hours "#.#" + the hour word below a day, days beyond.
    static std::string timerText(int64_t remaining);
    // Algorithms 8: the rising icon's picture. A limit that would pass the maximum shows
    // the replacement entry's picture, or keeps the sprite without one.
    static void setFlyingRewardIcon(gui::UISprite* sprite, const std::shared_ptr<Reward>& reward, gui::UIAtlas* iconAtlas,
                                    gui::UIAtlas* icon4Atlas, const Value* replaceTable);

    int32_t nextClaimId() const { return _nextClaimId; }
    int64_t nextClaimTs() const { return _nextClaimTs; }
    bool hasNextClaim() const { return _hasNextClaim; }
    bool showUserHeroPopupAfterClaimed() const { return _showUserHeroPopupAfterClaimed; }
    const std::shared_ptr<UserLoginBonusInfo>& userLoginBonusInfo() const { return _userLoginBonusInfo; }
    const std::shared_ptr<ShopProduct>& shopHeroProduct() const { return _shopHeroProduct; }
    GeneralPopupController* heroLimitPopup() const { return _heroLimitPopupController.get(); }
    GeneralPopupController* maxEnergyPopup() const { return _maxEnergyPopupController.get(); }
    GeneralImagePopupController* claimedHeroPopup() const { return _claimedHeroPopupController.get(); }
    LoginBonusPopupController* loginBonusPopup() const { return _loginBonusPopupController.get(); }

    // The widget's children: box, countdown, due effect, icon points, rising icon, buttons.
    static void buildTemplate(engine::GameObject* root);

private:
    // The countdown, one frame at a time.
    static engine::Routine updateTime(engine::Ref<UI_LoginBonus> self);
    static engine::Routine openBoxPopUp(engine::Ref<UI_LoginBonus> self, std::shared_ptr<ActionClaimLoginBonus> action);
    static engine::Routine flyAndBurstGFX(engine::Ref<UI_LoginBonus> self, std::shared_ptr<ActionClaimLoginBonus> action);
    static engine::Routine loginBonusPopUp(engine::Ref<UI_LoginBonus> self, std::shared_ptr<ActionClaimLoginBonus> action);
    static engine::Routine waitForBrightest(engine::Ref<UI_LoginBonus> self, float wait);
    void openBoxAnimation();
    void onAnimationEventTrigger();
    void afterAnimationCompleted();
    void waitForIcon();
    void showNoHeroLimitPopup();
    void showMaxEnergyPopup(int32_t maxEnergy);
    void showClaimedHeroPopup(const std::shared_ptr<ActionClaimLoginBonus>& action);
    GeneralPopupController* generalPopup(engine::Ref<GeneralPopupController>& slot, int popupName);
    const Value* table() const { return _loginBonusRewardDict ? _loginBonusRewardDict.get() : nullptr; }

    engine::Ref<LobbySceneController> _lobbySceneController;
    std::shared_ptr<UserLoginBonusInfo> _userLoginBonusInfo;
    std::shared_ptr<Value> _loginBonusRewardDict;
    std::shared_ptr<Value> _loginBonusRewardReplaceDict;
    int32_t _nextClaimId = 1;
    int64_t _nextClaimTs = 0;
    bool _hasNextClaim = false;  // the table has a usable entry for _nextClaimId
    std::shared_ptr<ShopProduct> _shopHeroProduct;
    bool _showUserHeroPopupAfterClaimed = false;
    bool _opening = false;  // the opening sequence holds input off
    bool _claimOut = false;  // a claim is sent and its reply not in: the box is greyed
    engine::Ref<gui::UICamera> _uiCamera;
    engine::Ref<GeneralPopupController> _heroLimitPopupController;
    engine::Ref<GeneralPopupController> _maxEnergyPopupController;
    engine::Ref<GeneralImagePopupController> _claimedHeroPopupController;
    engine::Ref<LoginBonusPopupController> _loginBonusPopupController;
};
