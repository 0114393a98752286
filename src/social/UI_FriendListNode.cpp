/*
 * Fills, blanks and builds the pooled row for one player. buildTemplate creates the objects and
 * stores references to them in the node's fields; init then writes a player into those widgets,
 * and reset empties them when the row goes back to the pool. The owner still has to bind the taps
 * and set the scroll view after each spawn, since reset drops both.
 */
#include "social/UI_FriendListNode.h"

#include "heroes/UI_ShowDetail.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "social/FriendRowParts.h"
#include "ui/WidgetSet.h"

// With a null player the name, level and last-login labels keep their text, while the hero part,
// the button and the alignment are still set. After a reset those labels are already blank.
void UI_FriendListNode::init(std::shared_ptr<UserFriend> f, bool buttonHidden, const std::string& buttonText) {
    friend_ = std::move(f);
    const UserFriend* p = friend_.get();
    const UserHero* hero = FriendRowParts::shownHero(p);
    if (p) {
        // A player "Fox" with account id 1042 is shown as "Fox(1042)".
        WidgetSet::setText(userNameLabel, p->userName + "(" + std::to_string(p->accountId) + ")");
        WidgetSet::setText(userLvLabel, "Lv" + std::to_string(p->userLevel));
        WidgetSet::setText(lastLoginLabel, FriendRowParts::lastActiveText(*p));
    }
    WidgetSet::setText(heroLevelLabel, hero ? std::to_string(hero->level) : "");
    FriendRowParts::showIcon(iconTexture.get(), hero);
    if (auto* detail = uiShowDetail.get()) {
        // The helper gets the shared pointer from the player, not the raw one used here for
        // reading, and it gets null when there is no hero to show.
        detail->userHero = hero ? p->userHero : nullptr;
        detail->setEnabled(hero != nullptr);
    }
    WidgetSet::setText(buttonLabel, buttonText);
    if (auto* b = confirmBtn.get()) b->gameObject()->setActive(!buttonHidden);
    // Without the button the time text moves to the right edge of its label.
    if (auto* l = lastLoginLabel.get())
        l->setAlignment(buttonHidden ? gui::UILabel::Alignment::Right : gui::UILabel::Alignment::Left);
}

void UI_FriendListNode::setScrollView(gui::UIScrollView* value) {
    // The early return avoids handing the same view to the forwarders again when a row is set up
    // repeatedly for one list.
    if (_scrollView.get() == value) return;
    _scrollView = engine::Ref<gui::UIScrollView>(value);
    // The body and the icon each have a forwarder of their own, so both need the view for a drag
    // to scroll the list from either place.
    FriendRowParts::forward(dragScrollView.get(), iconDragScrollView.get(), value);
}

void UI_FriendListNode::reset() {
    // Going through the setter makes both forwarders let go of the old list as well.
    setScrollView(nullptr);
    // Handlers bound by the previous owner would otherwise fire for the next player shown in this
    // row.
    if (auto* t = eventTrigger.get()) t->onClick.clear();
    if (auto* detail = uiShowDetail.get()) detail->userHero = nullptr;
    // An owner may have disabled the button; init sets its visibility but not its enabled state.
    if (auto* b = confirmBtn.get()) b->setIsEnabled(true);
    // init does not write this label, so text from a filter would stay on the reused row.
    WidgetSet::setText(infoLabel, "");
    if (auto* i = iconTexture.get()) i->setMainTexture(nullptr);
    friend_ = nullptr;
    WidgetSet::setText(userNameLabel, "");
    WidgetSet::setText(userLvLabel, "Lv0");
    WidgetSet::setText(heroLevelLabel, "0");
    WidgetSet::setText(lastLoginLabel, "");
}

void UI_FriendListNode::onDespawned() { reset(); }

std::shared_ptr<engine::PoolTemplate> UI_FriendListNode::buildTemplate() {
    // The factory captures nothing, so it can run for each new row the pool needs.
    return engine::PoolTemplate::fromFactory("UI_FriendListNode", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("UI_FriendListNode", parent);
        auto* node = go->addComponent<UI_FriendListNode>();
        auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        auto* bodyObject = make(go, "Body");
        auto* bodyWidget = bodyObject->addComponent<gui::UIWidget>();
        bodyWidget->setDimensions(static_cast<int>(kRowWidth), 110);
        node->body = engine::Ref<gui::UIWidget>(bodyWidget);
        node->eventTrigger = engine::Ref<gui::UIEventTrigger>(bodyObject->addComponent<gui::UIEventTrigger>());
        node->dragScrollView = engine::Ref<gui::UIDragScrollView>(bodyObject->addComponent<gui::UIDragScrollView>());
        // Creates a label of the given width under a parent and stores its reference in the node's
        // field, so a field and its object are wired in one call.
        auto label = [&](engine::Ref<gui::UILabel>& slot, engine::GameObject* under, const char* name, int width) {
            auto* l = make(under, name)->addComponent<gui::UILabel>();
            l->setDimensions(width, 24);
            slot = engine::Ref<gui::UILabel>(l);
        };
        label(node->userNameLabel, bodyObject, "UserName", 300);
        label(node->userLvLabel, bodyObject, "UserLv", 100);
        label(node->lastLoginLabel, bodyObject, "LastLogin", 200);
        label(node->infoLabel, bodyObject, "Info", 120);
        auto* icon = make(bodyObject, "Icon");
        node->iconTexture = engine::Ref<gui::UITexture>(icon->addComponent<gui::UITexture>());
        node->iconDragScrollView = engine::Ref<gui::UIDragScrollView>(icon->addComponent<gui::UIDragScrollView>());
        node->uiShowDetail = engine::Ref<UI_ShowDetail>(icon->addComponent<UI_ShowDetail>());
        // The level hangs below the icon object and moves with it.
        label(node->heroLevelLabel, icon, "HeroLevel", 60);
        auto* button = make(bodyObject, "ConfirmButton");
        button->addComponent<gui::UISprite>();
        node->confirmBtn = engine::Ref<gui::UIButton>(button->addComponent<gui::UIButton>());
        label(node->buttonLabel, button, "Label", 100);
        // The same starting texts as reset writes, so a new row and a reused one look alike before
        // init.
        node->userLvLabel->setText("Lv0");
        node->heroLevelLabel->setText("0");
        return go;
    });
}
