#pragma once
// The compact row of another player: name with account id, player level, time since last
// activity, the leader hero's icon and level, and one action button. The owning screen
// builds it from a UserFriend, binds its taps and gives it the list's scroll view; the row
// itself holds no server logic. A row returned to its pool is blank again.
//
// A player without a leader hero (or whose hero has no content row) shows an empty hero
// level and no icon, and its press-to-detail helper is switched off.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class PoolTemplate;
}
namespace gui {
class UIButton;
class UIDragScrollView;
class UIEventTrigger;
class UILabel;
class UIScrollView;
class UITexture;
class UIWidget;
}  // namespace gui
class UI_ShowDetail;
class UserFriend;

class UI_FriendListNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UIEventTrigger> eventTrigger;
    engine::Ref<gui::UIWidget> body;  // what the owning screen slides in
    engine::Ref<gui::UILabel> userNameLabel, userLvLabel, heroLevelLabel, buttonLabel, lastLoginLabel;
    engine::Ref<gui::UILabel> infoLabel;  // may be none; the friend-list filter writes it
    engine::Ref<gui::UITexture> iconTexture;
    engine::Ref<gui::UIButton> confirmBtn;
    // The shown player (`friend` is a keyword here).
    std::shared_ptr<UserFriend> friend_;
    engine::Ref<UI_ShowDetail> uiShowDetail;
    engine::Ref<gui::UIDragScrollView> dragScrollView, iconDragScrollView;

    void init(std::shared_ptr<UserFriend> f, bool buttonHidden, const std::string& buttonText);
    gui::UIScrollView* scrollView() const { return _scrollView.get(); }
    // Only a different value is stored and handed to both drag forwarders.
    void setScrollView(gui::UIScrollView* value);
    void reset();
    void onDespawned() override;

    static constexpr float kRowWidth = 560;
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    engine::Ref<gui::UIScrollView> _scrollView;
};
