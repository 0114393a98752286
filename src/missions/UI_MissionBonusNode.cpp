/*
 * Fills a pooled row from an achievement, raises an event when its reward is asked for and shows
 * the claimed state afterwards. The parts are built first, then init picks one of three looks:
 * claimed, claimable or not finished. A press, or the centre button of the shared popup, goes
 * through onClickReceive, which only tells the listeners the id. Claimed is the separate step that
 * marks the achievement and swaps the button for the stamp. Despawning drops the listeners, so
 * they have to be added again when the row is reused.
 */
#include "missions/UI_MissionBonusNode.h"

#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "net/MissionAchievement.h"
#include "net/Reward.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "rewards/MailBoxPopupController.h"
#include "rewards/UI_TaskMsgNode.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

void UI_MissionBonusNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_MissionBonusNode>();
    auto child = [](const char* name, engine::GameObject* parent) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&](const char* name, engine::GameObject* parent) {
        auto* l = child(name, parent)->addComponent<gui::UILabel>();
        return engine::Ref<gui::UILabel>(l);
    };
    // Body carries the visible parts, while the start and end points hang from the root, so moving
    // the body leaves those two where they are.
    engine::GameObject* bodyObject = child("Body", root);
    node->body = engine::Ref<gui::UIWidget>(bodyObject->addComponent<gui::UIWidget>());
    node->dragScrollView = engine::Ref<gui::UIDragScrollView>(root->addComponent<gui::UIDragScrollView>());
    node->icon = engine::Ref<gui::UISprite>(child("Icon", bodyObject)->addComponent<gui::UISprite>());
    node->starSprite = engine::Ref<gui::UISprite>(child("Star", bodyObject)->addComponent<gui::UISprite>());
    node->titleLabel = label("TitleLabel", bodyObject);
    node->msgLabel = label("MsgLabel", bodyObject);
    if (auto* m = node->msgLabel.get()) {
        // The box is 48 high at font size 20: two lines take about 40 and a third would need 60,
        // which is why init cuts the text to two lines first.
        m->setOverflowMethod(gui::UILabel::Overflow::ClampContent);
        m->setDimensions(360, 48);
        m->setFontSize(20);
    }
    node->rewardLabel = label("RewardLabel", bodyObject);
    engine::GameObject* stamp = child("ReceivedStamp", bodyObject);
    node->receivedStamp = engine::Ref<gui::UIWidget>(stamp->addComponent<gui::UIWidget>());
    node->receivedLabel = label("ReceivedLabel", stamp);
    engine::GameObject* b = child("ReceiveButton", bodyObject);
    b->addComponent<engine::BoxCollider>()->size = engine::Vector3(120, 60, 1);
    node->receiveButton = engine::Ref<gui::UIButton>(b->addComponent<gui::UIButton>());
    node->receiveButtonLabel = label("ReceiveButtonLabel", b);
    engine::Ref<UI_MissionBonusNode> self(node);
    // The handler keeps a Ref and tests it before the call instead of holding the bare node
    // pointer.
    node->receiveButton->onClick.push_back(gui::EventDelegate([self] {
        if (self) self.get()->onClickReceive();
    }));
    engine::GameObject* start = child("StartPt", root);
    start->addComponent<gui::UIWidget>();
    // onDespawned puts the start point back to this same position, so the two values have to
    // change together.
    start->transform()->setLocalPosition(engine::Vector3(0, 6.3f, 0));
    node->startPt = engine::Ref<engine::GameObject>(start);
    node->endPt = engine::Ref<engine::GameObject>(child("EndPt", root));
}

// Works in code points so that a multi-byte character is not split. For 30 characters with an
// offset of 12, the first line keeps 18 and the rest is the last 12. If that rest has an offset of
// 3, it keeps 12 - 3 - 2 = 7 characters and gets the dots, the extra 2 making room for them. No
// line break is inserted; the label has to wrap the joined text itself.
std::string UI_MissionBonusNode::twoLineText(const std::string& text, const std::function<int(const std::string&)>& fitOffset) {
    const int offset = fitOffset(text);
    if (offset <= 0) return text;
    const int length = UI_TaskMsgNode::codePointCount(text);
    const std::string first = UI_TaskMsgNode::leftCodePoints(text, length - offset);
    std::string rest = UI_TaskMsgNode::fromCodePoints(text, length - offset);
    const int restOffset = fitOffset(rest);
    // Unlike the task row, the kept part of the second line is measured on that line.
    if (restOffset > 0)
        rest = StringFormat::format(
            "{0}...", UI_TaskMsgNode::leftCodePoints(rest, UI_TaskMsgNode::codePointCount(rest) - restOffset - 2));
    return first + rest;
}

// The row shares the achievement object it is given, so a later Claimed is seen by the other
// holders of that object. A null achievement is logged and leaves the visuals as they were.
void UI_MissionBonusNode::init(std::shared_ptr<MissionAchievement> achievement) {
    achievementData = std::move(achievement);
    if (!achievementData) {
        engine::Log::error("UI_MissionBonusNode: init without an achievement");
        return;
    }
    // This sprite and the empty quantity stay in place when the achievement has no reward;
    // otherwise TryGetInfo may replace them.
    std::string spriteName = "MailGift001";
    std::string qty;
    if (achievementData->reward)
        achievementData->reward->TryGetInfo(mailAtlas.get(), icon1Atlas.get(), icon.get(), spriteName, qty);
    if (auto* i = icon.get()) {
        i->setSpriteName(spriteName);
        i->makePixelPerfect();
        // onDespawned hides the icon, so a reused row has to switch it on again.
        i->gameObject()->setActive(true);
    }
    if (auto* l = rewardLabel.get()) l->setText(qty);
    if (auto* l = titleLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(achievementData->name));
    if (auto* l = msgLabel.get()) {
        gui::UILabel* label = l;
        l->setText(twoLineText(LocalizationHelper::GetLocalizedString(achievementData->description),
                               [label](const std::string& t) { return label->calculateOffsetToFit(t); }));
    }
    const bool claimed = achievementData->IsClaimed();
    // Unlocked and not yet claimed. An achievement that is both unlocked and claimed takes the
    // claimed branch below.
    const bool claimable = achievementData->IsUnlocked() && !claimed;
    if (claimed) {
        if (auto* l = receivedLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_claimed_reward]]"));
        WidgetSet::setActive(receiveButton, false);
        WidgetSet::setActive(receivedStamp, true);
        WidgetSet::setActive(starSprite, true);
        // The claimed look ends here, since the code below would switch the button back on and
        // hide the stamp.
        return;
    }
    if (auto* l = receiveButtonLabel.get())
        l->setText(LocalizationHelper::GetLocalizedString(claimable ? "[[common_claim_reward]]" : "[[common_not_finish]]"));
    if (auto* b = receiveButton.get()) {
        // An unfinished achievement still shows its button, but disabled and with the not-finished
        // text.
        b->setIsEnabled(claimable);
        b->gameObject()->setActive(true);
    }
    // Hidden explicitly because the row may have shown a claimed achievement before.
    WidgetSet::setActive(receivedStamp, false);
    WidgetSet::setActive(starSprite, claimable);
}

void UI_MissionBonusNode::onClickReceive() {
    if (!achievementData) return;
    // Disabled before the handlers run, so the button does not take a second press while the claim
    // is under way. Nothing here enables it again; init does that.
    if (auto* b = receiveButton.get()) b->setIsEnabled(false);
    SoundGManager::Play("#sfx_1005");
    // Read before the loop, so each handler gets the same id even if one of them gives the row
    // another achievement.
    const int id = achievementData->id;
    auto handlers = _onReceiveItem;  // a handler may remove itself
    for (auto& [token, handler] : handlers)
        if (handler) handler(id);
}

// Reached after the claim, apart from the press itself: it writes the flag into the shared
// achievement, so a later init with the same object does not depend on this row's state.
void UI_MissionBonusNode::Claimed() {
    if (achievementData) achievementData->claimed = true;
    if (auto* b = receiveButton.get()) {
        b->setIsEnabled(false);
        b->gameObject()->setActive(false);
    }
    WidgetSet::setActive(receivedStamp, true);
}

void UI_MissionBonusNode::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // The null test comes first because the shared reference may be empty too, and two nulls would
    // otherwise compare equal.
    if (!popupController || popupController != _mailBoxPopupController.get() || popupButton != PopupButton::CENTER) return;
    // This path does not pass through the button's enabled state, so it checks for itself that the
    // reward can be claimed.
    if (achievementData && achievementData->IsUnlocked() && !achievementData->IsClaimed()) onClickReceive();
}

int UI_MissionBonusNode::addOnReceiveItem(onClickMessageDelegate handler) {
    // Tokens start at 1 and the counter is not reset on despawn, so a token kept from an earlier
    // use of the row cannot remove a newer handler.
    _onReceiveItem.emplace_back(++_nextToken, std::move(handler));
    return _nextToken;
}

void UI_MissionBonusNode::removeOnReceiveItem(int token) {
    std::erase_if(_onReceiveItem, [token](const auto& e) { return e.first == token; });
}

// Undoes what showing or moving the row may have changed, so the next user of the pooled instance
// starts from the template's layout.
void UI_MissionBonusNode::onDespawned() {
    WidgetSet::setActive(icon, false);
    WidgetSet::setActive(receiveButton, false);
    if (auto* b = receiveButton.get()) b->setIsEnabled(false);
    WidgetSet::setActive(receivedStamp, false);
    if (auto* l = titleLabel.get()) l->setText("");
    if (auto* l = msgLabel.get()) l->setText("");
    if (auto* w = body.get()) w->transform()->setLocalPosition(engine::Vector3(0, 0, 0));
    if (auto* s = startPt.get()) {
        if (auto* w = s->getComponent<gui::UIWidget>()) w->setAlpha(1);
        s->transform()->setLocalPosition(engine::Vector3(0, 6.3f, 0));
    }
    if (auto* i = icon.get()) i->transform()->setLocalPosition(engine::Vector3(0, 0, 0));
    // The reference is static: the first row to despawn closes the popup for all rows, and
    // clearing it keeps the following rows from despawning it again.
    if (_mailBoxPopupController) PopupGManager::DespawnPopup(_mailBoxPopupController);
    _mailBoxPopupController = engine::Ref<MailBoxPopupController>();
    _onReceiveItem.clear();
}
