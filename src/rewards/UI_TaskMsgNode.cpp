/*
 * Runs a reward row from template to pool: buildWidgets() makes the widgets and wires the taps,
 * fill() paints them from the record that the row kind serves through its hooks, and reset()
 * empties the row for reuse. readyToClaim, settled at the end of fill(), decides whether a press
 * raises OnReceiveItem or OnGo. A press does not mark the record claimed; that waits for
 * Claimed(). The detail popup is shared by the rows of a kind, and its centre button leads back to
 * the same press handler.
 */
#include "rewards/UI_TaskMsgNode.h"

#include <exception>
#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "net/Reward.h"
#include "net/TaskRecord.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "rewards/MailBoxPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace {

// The byte offsets of the code points of a UTF-8 text, with its size at the end.
std::vector<size_t> taskNodeCodePoints(const std::string& s) {
    std::vector<size_t> starts;
    // Bytes of the form 10xxxxxx continue a code point and are skipped. For "aé", bytes 61 C3 A9,
    // the offsets are 0 and 1, then the end 3, which makes a count of 2.
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    // The end offset keeps the list from being empty, so the callers' size minus one is 0 for an
    // empty text.
    starts.push_back(s.size());
    return starts;
}

}  // namespace

int UI_TaskMsgNode::codePointCount(const std::string& s) {
    return static_cast<int>(taskNodeCodePoints(s).size()) - 1;
}

// The offset at which code point n starts is the byte length of the first n, so the cut splits no
// multi-byte sequence. An n of 0 or less gives an empty text, an n past the end the whole text.
std::string UI_TaskMsgNode::leftCodePoints(const std::string& s, int n) {
    auto cps = taskNodeCodePoints(s);
    const int count = static_cast<int>(cps.size()) - 1;
    if (n <= 0) return "";
    if (n >= count) return s;
    return s.substr(0, cps[static_cast<size_t>(n)]);
}

// The complement of leftCodePoints() for the same n, out-of-range values included: the two pieces
// joined give the text back, which twoLineText() relies on.
std::string UI_TaskMsgNode::fromCodePoints(const std::string& s, int n) {
    auto cps = taskNodeCodePoints(s);
    const int count = static_cast<int>(cps.size()) - 1;
    if (n <= 0) return s;
    if (n >= count) return "";
    return s.substr(cps[static_cast<size_t>(n)]);
}

// With 50 code points and an offset of 20, the first line takes 30 and the rest is the last 20. If
// that rest has an offset of 5 itself, 20 - 5 - 2 = 13 of its code points stay, followed by the
// dots.
std::string UI_TaskMsgNode::twoLineText(const std::string& text, const std::function<int(const std::string&)>& fitOffset) {
    const int offset = fitOffset(text);
    if (offset < 1) return text;
    const int length = codePointCount(text);
    const std::string first = leftCodePoints(text, length - offset);
    std::string rest = fromCodePoints(text, length - offset);
    const int restOffset = fitOffset(rest);
    if (restOffset >= 1) {
        // Two further code points give way to the dots. The floor at 0 covers a short rest: 20 -
        // 19 - 2 would be -1, and the second line is then just the dots.
        const int keep = std::max(0, offset - restOffset - 2);
        rest = StringFormat::format("{0}...", leftCodePoints(rest, keep));
    }
    // No line break goes between the parts; where the text wraps is up to the label.
    return first + rest;
}

void UI_TaskMsgNode::buildWidgets(engine::GameObject* root, UI_TaskMsgNode* node) {
    auto child = [](const char* name, engine::GameObject* parent) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&](const char* name, engine::GameObject* parent) {
        return engine::Ref<gui::UILabel>(child(name, parent)->addComponent<gui::UILabel>());
    };
    auto sprite = [&](const char* name, engine::GameObject* parent) {
        return engine::Ref<gui::UISprite>(child(name, parent)->addComponent<gui::UISprite>());
    };
    engine::GameObject* bodyObject = child("Body", root);
    node->body = engine::Ref<gui::UIWidget>(bodyObject->addComponent<gui::UIWidget>());
    node->dragScrollView = engine::Ref<gui::UIDragScrollView>(root->addComponent<gui::UIDragScrollView>());
    node->bg = sprite("Bg", bodyObject);
    node->hrLine = sprite("HrLine", bodyObject);
    node->iconBg = sprite("IconBg", bodyObject);
    node->icon = sprite("Icon", bodyObject);
    node->titleLabel = label("TitleLabel", bodyObject);
    node->msgLabel = label("MsgLabel", bodyObject);
    // fill() cuts the description with this label's own fit measure, so a change of size or font
    // here also moves the cut. The height of 48 leaves room for two lines of 20.
    if (auto* m = node->msgLabel.get()) {
        m->setOverflowMethod(gui::UILabel::Overflow::ClampContent);
        m->setDimensions(360, 48);
        m->setFontSize(20);
    }
    node->rewardLabel = label("RewardLabel", bodyObject);
    node->remainderLabel = label("RemainderLabel", bodyObject);
    engine::GameObject* stampObject = child("ReceivedStamp", bodyObject);
    node->receivedStamp = engine::Ref<gui::UIWidget>(stampObject->addComponent<gui::UIWidget>());
    node->stamp = sprite("Stamp", stampObject);
    node->receivedLabel = label("ReceivedLabel", stampObject);
    // The tap handlers hold this reference and test it on each tap, instead of keeping the bare
    // node pointer.
    engine::Ref<UI_TaskMsgNode> self(node);
    engine::GameObject* detail = child("DetailArea", bodyObject);
    detail->addComponent<engine::BoxCollider>()->size = engine::Vector3(600, 120, 1);
    node->detailButton = engine::Ref<gui::UIButton>(detail->addComponent<gui::UIButton>());
    node->detailButton->onClick.push_back(gui::EventDelegate([self] {
        if (auto* s = self.get()) s->OnMailDetail();
    }));
    engine::GameObject* b = child("ReceiveButton", bodyObject);
    b->addComponent<engine::BoxCollider>()->size = engine::Vector3(120, 60, 1);
    node->receiveButton = engine::Ref<gui::UIButton>(b->addComponent<gui::UIButton>());
    node->receiveButtonLabel = label("ReceiveButtonLabel", b);
    node->receiveButton->onClick.push_back(gui::EventDelegate([self] {
        if (auto* s = self.get()) s->onClickReceive();
    }));
    // The two points hang from the root beside the body, so moving the body does not move them.
    // reset() puts StartPt back to this same position; keep the two in step.
    engine::GameObject* start = child("StartPt", root);
    start->addComponent<gui::UIWidget>();
    start->transform()->setLocalPosition(engine::Vector3(0, 6.3f, 0));
    node->startPt = engine::Ref<engine::GameObject>(start);
    node->endPt = engine::Ref<engine::GameObject>(child("EndPt", root));
    node->itemCellTemplate = MailBoxPopupController::itemCellTemplateOf();
}

void UI_TaskMsgNode::fill() {
    // A row without a reward keeps this icon and an empty quantity.
    std::string spriteName = kDefaultIcon;
    std::string qty;
    if (auto reward = recordReward()) {
        try {
            reward->TryGetInfo(mailAtlas.get(), icon1Atlas.get(), icon.get(), spriteName, qty);
        } catch (const std::exception& e) {
            // A bundle that cannot be read keeps the default icon; the row still lists.
            DebugHelper::LogError(std::string("UI_TaskMsgNode: the reward of task ") + std::to_string(recordId()) +
                                  " cannot be shown: " + e.what());
            // The call may have written one of the two before it threw, so both go back to their
            // defaults.
            spriteName = kDefaultIcon;
            qty.clear();
        }
    }
    if (auto* i = icon.get()) {
        i->setSpriteName(spriteName);
        i->makePixelPerfect();
        i->gameObject()->setActive(true);
    }
    WidgetSet::setText(rewardLabel, qty);
    WidgetSet::setText(titleLabel, LocalizationHelper::GetLocalizedString(recordName()));
    if (isMissionRow()) WidgetSet::setText(remainderLabel, TaskRecord::progressText(recordProgress(), recordStep()));
    // Cleared before the claimed branch can return early, so a claimed row is left not ready.
    readyToClaim = false;
    if (auto* l = msgLabel.get()) {
        gui::UILabel* measure = l;
        l->setText(twoLineText(LocalizationHelper::GetLocalizedString(recordDescription()),
                               [measure](const std::string& t) { return measure->calculateOffsetToFit(t); }));
    }
    if (recordClaimed()) {
        // dim() also empties the remainder label, so it has to come after the progress text is set
        // above.
        if (isMissionRow()) dim();
        WidgetSet::setText(receivedLabel, LocalizationHelper::GetLocalizedString("[[common_claimed_reward]]"));
        WidgetSet::setActive(receiveButton, false);
        WidgetSet::setActive(receivedStamp, true);
        return;
    }
    const bool claimable = recordDone();
    WidgetSet::setText(receiveButtonLabel, LocalizationHelper::GetLocalizedString(claimable ? "[[common_claim_reward]]" : unfinishedCaption()));
    if (auto* b = receiveButton.get()) {
        b->normalSprite = claimable ? "BtnBlue001_normal" : "BtnGreen001_normal";
        // A finished record always gets an enabled button; an unfinished one gets it only if the
        // row kind allows the go action.
        b->setIsEnabled(claimable || unfinishedButtonEnabled());
        b->gameObject()->setActive(true);
    }
    WidgetSet::setActive(receivedStamp, false);
    readyToClaim = claimable;
}

void UI_TaskMsgNode::onClickReceive() {
    // The placeholder row has no record: its button does nothing.
    if (!hasRecord()) return;
    if (readyToClaim) {
        // Disabled before the event goes out, so the button is already off while the listeners
        // run. Claimed() then hides it.
        if (auto* b = receiveButton.get()) b->setIsEnabled(false);
        if (isMissionRow()) SoundGManager::Play("#sfx_1005");
        OnReceiveItem.invoke(recordId(), nullptr);
    } else {
        // A kind that does not override recordRedirect() passes null here, so listeners must
        // accept a missing redirect.
        OnGo.invoke(recordId(), recordRedirect());
    }
}

void UI_TaskMsgNode::Claimed() {
    dim();
    // The row kinds' overrides write through the record without a check, so a row that was reset
    // in the meantime must be kept out.
    if (hasRecord()) markRecordClaimed();
    if (auto* b = receiveButton.get()) {
        b->setIsEnabled(false);
        b->gameObject()->setActive(false);
    }
    WidgetSet::setActive(receivedStamp, true);
}

void UI_TaskMsgNode::OnMailDetail() {
    // Decision: a tap on the placeholder row (no record) opens nothing.
    if (!hasRecord()) return;
    // A reference to the kind's static field, not a copy: the popup stored below is found again by
    // the next row that is tapped.
    engine::Ref<MailBoxPopupController>& shared = sharedPopup();
    if (!shared) {
        MailBoxPopupController::registerTemplate();
        auto* p = PopupGManager::Create<MailBoxPopupController>(MailBoxPopupController::kTemplateName);
        if (!p) {
            DebugHelper::LogError("UI_TaskMsgNode: the detail popup cannot be made");
            return;
        }
        p->popupName = PopupName::POPUP_MAILBOX;
        shared = engine::Ref<MailBoxPopupController>(p);
    }
    MailBoxPopupController* popup = shared.get();
    // Set on each opening, since the popup may last have served another row; its button press must
    // come back to this one.
    popup->popupCallBack = PopupCallBackRef(this);
    WidgetSet::setText(popup->uiTitle, LocalizationHelper::GetLocalizedString(recordName()));
    std::string description = LocalizationHelper::GetLocalizedString(recordDescription());
    if (detailShowsRewardText()) {
        const std::string rewardText = rewardLabel ? rewardLabel->text() : std::string();
        description = StringFormat::format("{0}\n{1}", description, rewardText);
    }
    WidgetSet::setText(popup->uiDesc, description);
    // The same condition as in onPopupBtnClick(), so the caption says claim exactly when the
    // centre button will claim.
    const bool claimableNow = !recordClaimed() && recordDone();
    WidgetSet::setText(popup->centerBtnText, LocalizationHelper::GetLocalizedString(claimableNow ? "[[common_claim_reward]]" : "[[common_confirm]]"));
    popup->setReward(recordReward());
    PopupGManager::ShowPopUp(popup, true);
}

void UI_TaskMsgNode::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // Presses from another popup, or on another button of this one, are ignored.
    if (!popupController || popupController != sharedPopup().get() || popupButton != PopupButton::CENTER) return;
    // Without the done check, confirming the popup of an unfinished record would fall into the go
    // branch of onClickReceive() and raise OnGo.
    if (hasRecord() && !recordClaimed() && recordDone()) onClickReceive();
}

void UI_TaskMsgNode::setWidgetsColour(bool dimmed) {
    const gui::Color colour = dimmed ? gui::colors::grey : gui::colors::white;
    // Widgets that are not there are skipped. The remainder label is absent from the list because
    // dim() blanks it instead.
    for (gui::UIWidget* w : std::initializer_list<gui::UIWidget*>{icon.get(), titleLabel.get(), msgLabel.get(), rewardLabel.get(),
                                                                  receivedLabel.get(), receiveButtonLabel.get(), bg.get(),
                                                                  iconBg.get(), hrLine.get(), stamp.get()})
        if (w) w->setColor(colour);
}

void UI_TaskMsgNode::dim() {
    setWidgetsColour(true);
    WidgetSet::setText(remainderLabel, "");
}

// Brings back the colours but not the remainder text, which fill() has to set again.
void UI_TaskMsgNode::undim() { setWidgetsColour(false); }

void UI_TaskMsgNode::reset() {
    // fill() never undims, so a row that was dimmed would otherwise come back grey for its next
    // record.
    undim();
    WidgetSet::setActive(icon, false);
    WidgetSet::setActive(receiveButton, false);
    if (auto* b = receiveButton.get()) b->setIsEnabled(false);
    WidgetSet::setActive(receivedStamp, false);
    WidgetSet::setText(titleLabel, "");
    WidgetSet::setText(msgLabel, "");
    WidgetSet::setText(remainderLabel, "");
    // A pooled row may come back as the placeholder: it must not claim with a stale state.
    readyToClaim = false;
    if (auto* w = body.get()) w->transform()->setLocalPosition(engine::Vector3(0, 0, 0));
    if (auto* s = startPt.get()) {
        if (auto* w = s->getComponent<gui::UIWidget>()) w->setAlpha(1);
        s->transform()->setLocalPosition(engine::Vector3(0, 6.3f, 0));
    }
    if (auto* i = icon.get()) i->transform()->setLocalPosition(engine::Vector3(0, 0, 0));
    engine::Ref<MailBoxPopupController>& shared = sharedPopup();
    if (shared) PopupGManager::DespawnPopup(shared);
    // Empties the kind's static field, so the next OnMailDetail() makes a new popup rather than
    // using the one just given back.
    shared = engine::Ref<MailBoxPopupController>();
    // Listeners belong to one use of the row; kept, they would run again for the next record next
    // to the new ones.
    OnReceiveItem.clear();
    OnGo.clear();
    clearRecord();
}

void UI_TaskMsgNode::onDespawned() { reset(); }
