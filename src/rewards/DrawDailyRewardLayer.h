#pragma once
// The daily lucky draw: a six-sided die whose faces show the day's six rewards in a random
// order, spun with a finger while waiting, rolled on a draw (free, or paid after a
// confirmation) until it lands on the face of the reward the server chose, which is then
// shown with its celebration and, on some runs of days, a badge.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

class FXLManager;
class GeneralPopupController;
class LobbySceneController;
class User;
class UserLuckyDrawInfo;
namespace engine {
class Animation;
}
namespace gui {
class UIButton;
class UICamera;
class UILabel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui

class DrawDailyRewardLayer : public Layer, public ActionCallBack, public IPopupCallBack {
public:
    class DrawDailyRewardLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static constexpr const char* kTemplateName = "DrawDailyRewardLayer";
    static constexpr float kSpinDistance = 200.0f;
    static constexpr const char* kTouchDetector = "TouchDetector";
    // A day's state that could not be read again is asked for after this long.
    static constexpr int64_t kDayRefreshRetrySeconds = 10;

    std::shared_ptr<DrawDailyRewardLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::vector<engine::Ref<gui::UISprite>> diceFaceSprites;  // by face index 0..5
    engine::Ref<gui::UIButton> drawBtn;
    engine::Ref<gui::UIButton> eventDoneBtn;
    engine::Ref<gui::UILabel> requirementLabel;
    engine::Ref<gui::UISprite> fingerSprite;
    engine::Ref<engine::GameObject> luckyDice;
    engine::Ref<engine::GameObject> luckyDiceRotationParent;
    engine::Ref<engine::Animation> luckyDiceAnimation;
    engine::Ref<gui::UITexture> luckyDiceRenderTexture;
    engine::Ref<gui::UISprite> gainedRewardSprite;
    engine::Ref<gui::UISprite> rewardMultipleSprite;
    engine::Ref<gui::UIWidget> touchWidget;
    std::shared_ptr<engine::PoolTemplate> shopLayerTemplate;

    bool acceptInput = true;
    bool touching = false;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    void reset();
    void onDespawned() override;
    void onTopBarBackBtnClick();
    void updateUI();
    void setDiceFaces();
    void setBtnOnOff(bool drawBtnOn);
    void onDrawBtnClick();
    void onEventDoneBtnClick() { updateUI(); }
    bool checkUserCredit(int32_t creditToDraw);
    void GoShopLayer();
    void doLuckyDrawAction();
    void enableInput(bool enable);
    void startTouching(engine::Vector2 point);
    void touchMoving(engine::Vector2 point);
    void stopTouching();
    void update() override;
    // The server's time at which the shown state ends: the next daily reset after the state
    // was read (opening, a draw's reply, the day's state read again).
    int64_t stateDayEnd() const { return _stateDayEnd; }

    // The landing animation of each face.
    static const char* landingAnimationOf(int face);
    const std::array<int, 6>& randomMapForDiceFace() const { return _randomMapForDiceFace; }
    const std::shared_ptr<UserLuckyDrawInfo>& userLuckyDrawInfo() const { return _userLuckyDrawInfo; }
    GeneralPopupController* buyCreditPopup() const { return _buyCreditPopupController.get(); }
    GeneralPopupController* creditDrawPopup() const { return _creditDrawPopupController.get(); }
    FXLManager* gfx0184() const;
    FXLManager* gfx0185() const;

    // The screen: the die on its parent with six faces, its animations and the touch
    // detector, the picture of the die, the buttons, the labels and the result sprites.
    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate();
    // Makes the screen known to the template registry under kTemplateName.
    static void registerTemplate();

private:
    static engine::Routine playRollDiceAnimation(engine::Ref<DrawDailyRewardLayer> self, int gainedRewardIdx,
                                                 std::string gainedRewardAssetKey);
    static engine::Routine playAnimationDoneGFX(engine::Ref<DrawDailyRewardLayer> self);
    void showResult(const std::string& gainedRewardAssetKey);
    bool findDetectorHit(engine::Vector2 point, engine::Vector3& hitPoint) const;
    void clearEffects();
    GeneralPopupController* generalPopup(engine::Ref<GeneralPopupController>& slot);

    // After the daily reset the stored date is yesterday's, which the server refuses: the
    // day's state (and its date) is asked for again and the screen shown afresh from it.
    void refreshDay();
    static int64_t nextDailyReset(int64_t serverNow);

    std::shared_ptr<UserLuckyDrawInfo> _userLuckyDrawInfo;
    int64_t _stateDayEnd = 0;
    bool _dayRefreshOut = false;
    std::shared_ptr<User> _user;
    engine::Vector3 _firstTouch{0};
    bool _leaveWhenShown = false;  // updateUI found nothing to draw while the screen was showing
    std::array<int, 6> _randomMapForDiceFace{0, 1, 2, 3, 4, 5};
    engine::Ref<engine::Component> _gfx0184;
    engine::Ref<engine::Component> _gfx0185;
    engine::Ref<gui::UICamera> _uiCamera;
    engine::Ref<GeneralPopupController> _buyCreditPopupController;
    engine::Ref<GeneralPopupController> _creditDrawPopupController;
};
