#pragma once
// One friend's extraction request on the friends' extraction screen: the friend's name,
// the star's chip (hidden until determined), the power cost, participants out of 4, the
// time left now and once joined, and the help button. The button is on exactly while the
// player's power covers the cost; a finished extraction reads 0:00:00 twice and stops.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace engine {
class PoolTemplate;
}
namespace gui {
class UIButton;
class UIDragScrollView;
class UILabel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui
class UserFriendExtractData;

class UI_FriendExtractRequestNode : public engine::MonoBehaviour {
public:
    using ClickRequestCallback = std::function<void(UI_FriendExtractRequestNode*)>;

    std::shared_ptr<engine::PoolTemplate> starTemplate;
    engine::Ref<gui::UIWidget> body;
    engine::Ref<engine::GameObject> starContainer;
    engine::Ref<gui::UITexture> chipTexture;
    engine::Ref<gui::UISprite> unknownSprite;
    engine::Ref<gui::UILabel> nameLabel, timeLabel, waitingTimeLabel, newTimeLabel, enLabel, userCountLabel,
        requestBtnLabel;
    engine::Ref<gui::UIButton> requestButton;
    engine::Ref<gui::UIDragScrollView> dragScrollView;

    std::shared_ptr<UserFriendExtractData> friendExtractData;
    bool helpBlocked = false;  // the page's join is out: the help button stays off
    std::vector<engine::Ref<gui::UISprite>> starSpriteList;
    engine::Event<UI_FriendExtractRequestNode*> OnClickRequestCallback;

    void init(std::shared_ptr<UserFriendExtractData> request, bool askForHelp);
    void LoadChip();
    void SetStars(int32_t count);
    void reset();
    void OnClickRequest();
    void update() override;
    void onDespawned() override { reset(); }

    static constexpr float kRowHeight = 150;
    static constexpr int kHelpButtonWidth = 120;
    static constexpr int kHelpButtonHeight = 50;
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
