/*
 * Presents one friend's extraction as a row in a list, with its chip, captions, countdowns and a
 * help button. init() fills the row from the request, update() then keeps the two countdowns and
 * the button current, and a finished request is released so that updating stops. Rows are reused,
 * so reset() has to undo what one request left behind before init() runs for the next. A press on
 * the button goes through OnClickRequest() to whoever set the callback.
 */
#include "constellation/UI_FriendExtractRequestNode.h"

#include <algorithm>

#include "foundation/AssetBundleManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserFriendExtractData.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// A countdown as hours of the day, minutes and seconds ("H:mm:ss"), clamped at 0.
std::string friendExtractRowTime(int64_t seconds) {
    // A time already past would give a negative number; it is shown as 0:00:00 instead.
    return DateTimeHelper::getDateTimeStringWithFormat(std::max<int64_t>(0, seconds), "H:mm:ss");
}

}  // namespace

void UI_FriendExtractRequestNode::init(std::shared_ptr<UserFriendExtractData> request, bool askForHelp) {
    // Stored before the check, so a null request also detaches the earlier one. The labels keep
    // their text in that case, and update() does nothing.
    friendExtractData = std::move(request);
    if (!friendExtractData) return;
    LoadChip();
    // The flag only chooses the sentence. The friend's name is filled into either of them.
    WidgetSet::setText(nameLabel, StringFormat::format(LocalizationHelper::GetLocalizedString(
                                                              askForHelp ? "[[common_frd_extract_help_name]]"
                                                                         : "[[common_frd_extracting_name]]"),
                                                          friendExtractData->name));
    WidgetSet::setText(timeLabel, LocalizationHelper::GetLocalizedString("[[common_frd_extract_request_time]]"));
    WidgetSet::setText(requestBtnLabel, LocalizationHelper::GetLocalizedString("[[common_help]]"));
    WidgetSet::setText(enLabel, std::to_string(friendExtractData->power));
    WidgetSet::setText(userCountLabel, StringFormat::format("{0}/4", friendExtractData->user_count));
}

void UI_FriendExtractRequestNode::LoadChip() {
    if (!friendExtractData) return;
    // Prepared before any decision because every early return below ends with this sprite on show.
    Item::SetUnknownChipByChipRate(unknownSprite.get(), friendExtractData->reward_chip_rate);
    // The hidden chip until a picture is in hand: a row from the pool shows neither, and a
    // determined row whose picture does not load must still show a chip.
    auto showHidden = [this] {
        if (auto* c = chipTexture.get()) c->gameObject()->setActive(false);
        if (auto* u = unknownSprite.get()) u->gameObject()->setActive(true);
    };
    // A chip not yet determined is shown by its grade alone.
    if (!friendExtractData->isDetermined()) {
        showHidden();
        return;
    }
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    // Reading the reward can fail in two ways, by returning false or by throwing. Both lead to the
    // hidden chip, and only the exception is logged.
    try {
        if (!friendExtractData->starReward || !friendExtractData->starReward->TryGetItem(items)) {
            showHidden();
            return;
        }
    } catch (const std::exception& e) {
        engine::Log::error(std::string("UI_FriendExtractRequestNode: the reward cannot be read: ") + e.what());
        showHidden();
        return;
    }
    std::shared_ptr<engine::TextureAsset> tex;
    // An empty reward, a null item or absent bundles leave the texture null, so the single check
    // below covers them all.
    if (items && !items->empty() && items->front().first)
        if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
            tex = bundles->Load<engine::TextureAsset>("#" + items->front().first->asset_key + "-icon", true);
    if (!tex) {
        showHidden();
        return;
    }
    // The picture is set before its object is switched on, so the texture of an earlier request
    // does not show.
    if (auto* c = chipTexture.get()) {
        c->setMainTexture(tex);
        c->gameObject()->setActive(true);
    }
    if (auto* u = unknownSprite.get()) u->gameObject()->setActive(false);
    // Stars are set on this path only. The paths that return early count on reset() having emptied
    // the row before.
    SetStars(friendExtractData->reward_chip_rate);
}

// Grows or shrinks the row to the given count and then places all stars again, as the centring
// depends on the total. An unchanged count returns early, which leaves existing stars where they
// are. Negative counts become 0.
void UI_FriendExtractRequestNode::SetStars(int32_t count) {
    const int32_t n = std::max(0, count);
    if (static_cast<size_t>(n) == starSpriteList.size()) return;
    while (starSpriteList.size() > static_cast<size_t>(n)) {
        // Stars leave from the end, and each goes back to the pool before its reference is
        // dropped.
        if (auto* s = starSpriteList.back().get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, s->gameObject());
        starSpriteList.pop_back();
    }
    auto* container = starContainer.get();
    // Adding needs both a container and a template. Without them, or when a spawned object has no
    // sprite, the loop ends instead of trying forever.
    while (starSpriteList.size() < static_cast<size_t>(n) && container && starTemplate) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTemplate);
        auto* sprite = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
        if (!sprite) break;
        WidgetHelper::AddChild(container, t->gameObject());
        starSpriteList.emplace_back(sprite);
    }
    // Stars are 35 wide and stand edge to edge, centred on 0: two are placed at -17.5 and 17.5,
    // three at -35, 0 and 35.
    for (size_t i = 0; i < starSpriteList.size(); ++i)
        if (auto* s = starSpriteList[i].get()) {
            s->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
            s->setWidth(35);
            s->transform()->setLocalPosition({35.0f * static_cast<float>(i) + 17.5f - 17.5f * static_cast<float>(n), 0, 0});
        }
}

// Returns the row to a neutral state for reuse. Both chip forms go off here, and the next init()
// switches one of them on.
void UI_FriendExtractRequestNode::reset() {
    SetStars(0);
    if (auto* c = chipTexture.get()) c->gameObject()->setActive(false);
    if (auto* u = unknownSprite.get()) u->gameObject()->setActive(false);
    // The time caption and the button's text are not cleared, since they are fixed captions that
    // init() writes again for every request.
    for (auto* l : {&nameLabel, &newTimeLabel, &enLabel, &waitingTimeLabel, &userCountLabel}) WidgetSet::setText(*l, "");
    if (auto* b = body.get()) b->transform()->setLocalPosition({0, 0, 0});
    friendExtractData.reset();
    // A block set for one request must not keep the help button off for the next.
    helpBlocked = false;
    // Without this a reused row would still report presses to its previous owner.
    OnClickRequestCallback.clear();
}

void UI_FriendExtractRequestNode::OnClickRequest() {
    // A row without a callback ignores the press.
    if (!OnClickRequestCallback.empty()) OnClickRequestCallback(this);
}

void UI_FriendExtractRequestNode::update() {
    if (!friendExtractData) return;
    // One reading of the clock serves both countdowns, so they cannot drift apart within a frame.
    const int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    WidgetSet::setText(waitingTimeLabel, friendExtractRowTime(friendExtractData->end_ts - now));
    WidgetSet::setText(newTimeLabel, friendExtractRowTime(friendExtractData->new_end_ts - now));
    // A request is closed only if it also has a positive id. With id 0 the data stays after the
    // end, the times rest at 0:00:00 and the button goes on following the player's power.
    if (friendExtractData->isFinished() && friendExtractData->user_star_extract_id > 0) {
        WidgetSet::setText(waitingTimeLabel, friendExtractRowTime(0));
        WidgetSet::setText(newTimeLabel, friendExtractRowTime(0));
        // The button is switched off before the data is released, because later updates return at
        // once and would no longer touch it.
        if (auto* b = requestButton.get()) b->setIsEnabled(false);
        friendExtractData.reset();
        return;
    }
    // Evaluated on every update, so the button follows changes of power. With a cost of 3, a
    // player with 3 can help and one with 2 cannot; with no user record the button stays off.
    if (auto* b = requestButton.get()) b->setIsEnabled(!helpBlocked && user && user->power >= friendExtractData->power);
}

std::shared_ptr<engine::PoolTemplate> UI_FriendExtractRequestNode::buildTemplate() {
    // The star template is captured by the row factory below, so all rows made from one call share
    // it.
    auto star = engine::PoolTemplate::fromFactory("FriendExtractRequestStar", [](engine::Transform* p) {
        engine::GameObject* go = engine::GameObject::create("Star", p);
        go->addComponent<gui::UISprite>();
        return go;
    });
    // The factory builds the complete row in code, wiring each child to its member as it is
    // created.
    return engine::PoolTemplate::fromFactory("UI_FriendExtractRequestNode", [star](engine::Transform* p) {
        engine::GameObject* go = engine::GameObject::create("UI_FriendExtractRequestNode", p);
        auto* row = go->addComponent<UI_FriendExtractRequestNode>();
        auto* rowWidget = go->addComponent<gui::UIWidget>();
        rowWidget->setWidth(560);
        rowWidget->setHeight(static_cast<int>(kRowHeight));
        row->starTemplate = star;
        engine::GameObject* bodyObject = engine::GameObject::create("Body", go->transform());
        row->body = engine::Ref<gui::UIWidget>(bodyObject->addComponent<gui::UIWidget>());
        auto label = [bodyObject](const char* name) {
            return engine::Ref<gui::UILabel>(engine::GameObject::create(name, bodyObject->transform())->addComponent<gui::UILabel>());
        };
        row->nameLabel = label("Name");
        row->timeLabel = label("TimeCaption");
        row->waitingTimeLabel = label("WaitingTime");
        row->newTimeLabel = label("NewTime");
        row->enLabel = label("Power");
        row->userCountLabel = label("UserCount");
        row->starContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("Stars", bodyObject->transform()));
        engine::GameObject* chip = engine::GameObject::create("Chip", bodyObject->transform());
        row->chipTexture = engine::Ref<gui::UITexture>(chip->addComponent<gui::UITexture>());
        // Neither chip form shows on a fresh row, which matches the state that reset() leaves.
        chip->setActive(false);
        engine::GameObject* unknown = engine::GameObject::create("UnknownChip", bodyObject->transform());
        row->unknownSprite = engine::Ref<gui::UISprite>(unknown->addComponent<gui::UISprite>());
        unknown->setActive(false);
        engine::GameObject* button = engine::GameObject::create("HelpButton", bodyObject->transform());
        // A face, and the box a touch presses it by.
        button->addComponent<gui::UISprite>()->setDimensions(kHelpButtonWidth, kHelpButtonHeight);
        // The box has the same width and height as the face, so the area that reacts to a touch is
        // the one the player sees.
        button->addComponent<engine::BoxCollider>()->size = engine::Vector3(kHelpButtonWidth, kHelpButtonHeight, 1);
        row->requestButton = engine::Ref<gui::UIButton>(button->addComponent<gui::UIButton>());
        row->requestBtnLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Label", button->transform())->addComponent<gui::UILabel>());
        row->dragScrollView = engine::Ref<gui::UIDragScrollView>(go->addComponent<gui::UIDragScrollView>());
        // The click handler holds a reference that it checks on each press, rather than a bare
        // pointer to the row.
        engine::Ref<UI_FriendExtractRequestNode> self(row);
        gui::EventDelegate::add(row->requestButton->onClick, gui::EventDelegate([self] {
                                    if (auto* s = self.get()) s->OnClickRequest();
                                }));
        return go;
    });
}
