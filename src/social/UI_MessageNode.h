#pragma once
// One row of the mailbox: the message's icon (a reward's own icon for a gift), title, a
// two-line preview of its text, its age, the unread marker and the claim button or the
// claimed stamp. Taps raise OnReadMessage or OnReceiveItem with the message id and, for a
// claim, the energy of its reward. A row returned to its pool is blank again.
#include <cstdint>
#include <memory>
#include <string>

#include "net/MessageData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UIAtlas;
class UIButton;
class UIDragScrollView;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace gui

class UI_MessageNode : public engine::MonoBehaviour {
public:
    // (message_id, energy)
    using onClickMessageDelegate = engine::Event<int32_t, int32_t>;

    engine::Ref<gui::UIWidget> body;
    engine::Ref<gui::UISprite> icon;
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<gui::UILabel> msgLabel;
    engine::Ref<gui::UILabel> rewardLabel;
    engine::Ref<gui::UILabel> timeLabel;
    engine::Ref<gui::UILabel> receiveBtnLabel;
    engine::Ref<gui::UILabel> receivedLabel;
    engine::Ref<engine::GameObject> readIcon;
    engine::Ref<gui::UIButton> receiveButton;
    engine::Ref<engine::GameObject> receivedStamp;
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    engine::Ref<gui::UIAtlas> mailAtlas;
    engine::Ref<gui::UIAtlas> icon1Atlas;
    engine::Ref<engine::GameObject> startPt;
    engine::Ref<engine::GameObject> endPt;
    std::shared_ptr<engine::PoolTemplate> itemCellTemplate;
    std::shared_ptr<MessageData> messageData;

    onClickMessageDelegate OnReadMessage;
    onClickMessageDelegate OnReceiveItem;

    void init(std::shared_ptr<MessageData> message);
    void onClickMessage();
    void onClickReceive();
    void reset();
    void onDespawned() override;

    static constexpr const char* kGiftSprite = "MailGift001";
    static constexpr const char* kBoxSprite = "MailItem001";
    static constexpr const char* kStarSprite = "MailStar001";
    static constexpr const char* kLetterSprite = "MailMsg001";

    // The row's built-in template; the two atlases are the given ones.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate(engine::Ref<gui::UIAtlas> mailAtlas,
                                                               engine::Ref<gui::UIAtlas> icon1Atlas,
                                                               std::shared_ptr<engine::PoolTemplate> itemCellTemplate);
    static constexpr float kRowWidth = 560;
    static constexpr float kPreviewWidth = 400;
    static constexpr int kPreviewFontSize = 20;

private:
    void markRead();
};
