#pragma once
// What the task rows share (daily missions, payment bonuses, newbie missions): the
// widgets, the content step (icon, title, the two-line description, the button state),
// dim and undim, the button press, the claimed step, the detail popup and the pool reset.
// A row kind says what its record holds through the hooks below and keeps its own shared
// detail popup.
#include <functional>
#include <memory>
#include <string>

#include "foundation/Value.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "ui/IPopupCallBack.h"

class MailBoxPopupController;
class Reward;
namespace engine {
class GameObject;
}
namespace gui {
class UIAtlas;
class UIButton;
class UIDragScrollView;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace gui

class UI_TaskMsgNode : public engine::MonoBehaviour, public IPopupCallBack {
public:
    // message_id and incompleteRedirectDict (none for claims and payment bonuses).
    using onClickMessageDelegate = engine::Event<int, std::shared_ptr<Value>>;

    static constexpr const char* kDefaultIcon = "MailGift001";

    bool readyToClaim = false;
    onClickMessageDelegate OnReceiveItem;
    onClickMessageDelegate OnGo;

    engine::Ref<gui::UIWidget> body;
    engine::Ref<gui::UISprite> icon;
    engine::Ref<gui::UISprite> iconBg;
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<gui::UILabel> msgLabel;
    engine::Ref<gui::UILabel> rewardLabel;
    engine::Ref<gui::UILabel> remainderLabel;
    engine::Ref<gui::UILabel> receivedLabel;
    engine::Ref<gui::UISprite> bg;
    engine::Ref<gui::UISprite> hrLine;
    engine::Ref<gui::UISprite> stamp;
    engine::Ref<gui::UIButton> receiveButton;
    engine::Ref<gui::UILabel> receiveButtonLabel;
    engine::Ref<gui::UIWidget> receivedStamp;
    engine::Ref<gui::UIButton> detailButton;  // the tap on the row that opens the detail popup
    engine::Ref<gui::UIDragScrollView> dragScrollView;
    engine::Ref<gui::UIAtlas> mailAtlas;
    engine::Ref<gui::UIAtlas> icon1Atlas;
    engine::Ref<engine::GameObject> startPt;
    engine::Ref<engine::GameObject> endPt;
    std::shared_ptr<engine::PoolTemplate> itemCellTemplate;

    void onClickReceive();
    // The server confirmed the claim: dimmed, the record claimed, the stamp instead of the button.
    void Claimed();
    void OnMailDetail();
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void dim();
    void undim();
    void reset();
    void onDespawned() override;

    // The text cut to two lines of a label: fitOffset tells how many leading characters
    // must go for the rest to fit one line (below 1 when it fits); a second line that does
    // not fit either ends in "...".
    static std::string twoLineText(const std::string& text, const std::function<int(const std::string&)>& fitOffset);
    // Counting and cutting a UTF-8 text by code points, for the two-line cuts of the task
    // and mission rows: the first n code points, all from the n-th on.
    static int codePointCount(const std::string& s);
    static std::string leftCodePoints(const std::string& s, int n);
    static std::string fromCodePoints(const std::string& s, int n);
    // The widgets of a row template under root, wired to node.
    static void buildWidgets(engine::GameObject* root, UI_TaskMsgNode* node);

protected:
    // ---- what a row kind says about its record
    virtual bool hasRecord() const = 0;
    virtual int recordId() const = 0;
    virtual bool recordDone() const = 0;
    virtual bool recordClaimed() const = 0;
    virtual void markRecordClaimed() = 0;
    virtual std::string recordName() const = 0;
    virtual std::string recordDescription() const = 0;
    virtual std::shared_ptr<Reward> recordReward() const = 0;
    virtual std::shared_ptr<Value> recordRedirect() const { return nullptr; }
    virtual engine::Ref<MailBoxPopupController>& sharedPopup() = 0;
    // Mission rows show progress, play the claim sound, dim a claimed row when built and add
    // the reward text to the detail popup's description; a payment-bonus row does none of it.
    virtual bool isMissionRow() const { return true; }
    virtual float recordProgress() const { return 0; }
    virtual int recordStep() const { return 0; }
    virtual void clearRecord() = 0;
    // An unfinished record's button: the go button by default; a row kind whose records
    // cannot be gone for shows its own caption on a disabled button.
    virtual std::string unfinishedCaption() const { return "[[common_go_button]]"; }
    virtual bool unfinishedButtonEnabled() const { return true; }
    // Whether the detail popup adds the row's reward text below the description.
    virtual bool detailShowsRewardText() const { return isMissionRow(); }

    // The content step of init, once the record is set.
    void fill();
    void setWidgetsColour(bool dimmed);
};
