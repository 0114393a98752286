#pragma once
// The lobby's lucky-draw drawer: whether a draw is left today (a lit die with its effect or
// a grey one), the seven day stamps of the current run of days with the day-3 and day-7
// badges in an info panel, and, once after the day's first draw, the new day's stamp.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/ActionDailyLuckyDraw.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class LobbySceneController;
class UserLuckyDrawInfo;
namespace engine {
class Animation;
}
namespace gui {
class UIButton;
class UICamera;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui

class UI_DailyRewardDrawer : public engine::MonoBehaviour {
public:
    using DrawerShowEventState = ActionDailyLuckyDraw::DrawerShowEventState;
    enum class DrawerState : int32_t { Cannot_Draw = 0, Can_Draw = 1 };

    static constexpr const char* kEventStateKey = "drawerShowEventState";
    static constexpr int kStampCount = 7;

    engine::Ref<gui::UITexture> diceTexture;
    engine::Ref<gui::UIButton> drawerBtn;
    engine::Ref<gui::UIButton> rewardInfoShowBtn;
    engine::Ref<gui::UIButton> rewardInfoCloseBtn;
    engine::Ref<gui::UIWidget> rewardInfoSpriteContainer;
    std::vector<engine::Ref<gui::UISprite>> rewardGetSpriteList;  // day 1 to day 7
    engine::Ref<engine::GameObject> day_3_BonusAnchor;
    engine::Ref<gui::UISprite> day_3_BonusSprite;
    engine::Ref<engine::GameObject> day_7_BonusAnchor;
    engine::Ref<gui::UISprite> day_7_BonusSprite;
    engine::Ref<engine::Animation> luckyDiceAnimation;
    engine::Ref<engine::GameObject> gfx0183Container;

    void start() override;
    void init(LobbySceneController* lobbySceneController);
    void onRewardInfoShowBtnClick();
    void onRewardInfoCloseBtnClick();
    void enableInput(bool enable);
    void onDrawerBtnClick();
    // Hidden while the new day's stamp plays: input must not stay off.
    void onDisable() override;

    DrawerState state() const { return _state; }
    DrawerShowEventState drawerShowEventState() const { return _drawerShowEventState; }
    bool isRewardInfoShown() const { return _isRewardInfoShown; }
    engine::GameObject* canDrawGFX() const;
    // The stamp the new-day animation uses for a run of days: none for 0, the last of the
    // seven beyond 7.
    static int stampIndexOf(int32_t consecutiveDay);

    static constexpr const char* kTemplateName = "DailyRewardDrawer";
    static void buildTemplate(engine::GameObject* root);
    // Makes the drawer known to the template registry under kTemplateName.
    static void registerTemplate();

private:
    void ensureCanDrawGFX();
    static engine::Routine runShowGetSpriteEvent(engine::Ref<UI_DailyRewardDrawer> self);
    static engine::Routine autoCloseRewardInfo(engine::Ref<UI_DailyRewardDrawer> self);

    engine::Ref<LobbySceneController> _lobbySceneController;
    std::shared_ptr<UserLuckyDrawInfo> _userLuckyDrawInfo;
    DrawerState _state = DrawerState::Cannot_Draw;
    DrawerShowEventState _drawerShowEventState = DrawerShowEventState::No_Event_To_Show;
    bool _isRewardInfoShown = false;
    bool _stamping = false;  // the new day's stamp holds input off
    engine::Ref<gui::UICamera> _uiCamera;
    engine::Ref<engine::Component> _canDrawGFX;
};
