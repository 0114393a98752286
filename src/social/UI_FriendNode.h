#pragma once
// The larger cell of another player for the choice of a friend's hero: the leader hero's
// level (MAX at its maximum), stats, feeding bonuses, critical chance with its bar, and
// the skill markers (T1 with the countdown for a friend, T2 with twice the countdown for
// an invited or inviting player, T3 when the skill cannot be used). A player without a
// leader hero shows the player's name and level only, T3, and no icon.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class PoolTemplate;
}
namespace gui {
class UIDragScrollView;
class UILabel;
class UIProgressBar;
class UIScrollView;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui
class UI_ShowDetail;
class UserFriend;

class UI_FriendNode : public engine::MonoBehaviour {
public:
    static constexpr int kCellWidth = 560;  // the cell a tap chooses the friend by
    static constexpr int kCellHeight = 140;
    engine::Ref<gui::UIWidget> body;
    engine::Ref<gui::UILabel> userNameLabel, userLvLabel, heroLevelLabel, hpLabel, atkLabel, criLabel, hpExLabel,
        atkExLabel, criExLabel, criChanceLabel, skillCountDownLabelT1, skillCountDownLabelT2;
    engine::Ref<gui::UITexture> iconTexture;
    engine::Ref<gui::UISprite> skillCountDownT1, skillCountDownT2, skillCountDownT3;
    engine::Ref<gui::UIProgressBar> heroCriBar;
    std::shared_ptr<UserFriend> userFriend;
    engine::Ref<UI_ShowDetail> uiShowDetail;
    engine::Ref<gui::UIDragScrollView> dragScrollView, iconDragScrollView;

    void init(std::shared_ptr<UserFriend> f);
    gui::UIScrollView* scrollView() const { return _scrollView.get(); }
    void setScrollView(gui::UIScrollView* value);
    void reset();
    void onDespawned() override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    engine::Ref<gui::UIScrollView> _scrollView;
};
