/*
 * Shows one mail as a pooled list row and reports taps on it. init turns a MessageData into icon,
 * texts and either a claim button or a received stamp; the two click handlers mark the message
 * read and pass its id to the listeners, which do the actual work. buildTemplate wires the buttons
 * to those handlers. Despawning blanks the row and drops the message and the listeners, so the
 * owner must subscribe again after each spawn.
 */
#include "social/UI_MessageNode.h"

#include "net/Reward.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/engine/Log.h"
#include "social/MessageBoxRules.h"
#include "ui/WidgetSet.h"

// A null message is stored, but the widgets are left as they are, so a row that was reset stays
// blank.
void UI_MessageNode::init(std::shared_ptr<MessageData> message) {
    messageData = std::move(message);
    const MessageData* m = messageData.get();
    if (!m) return;
    using Type = MessageData::MessageType;

    // The letter is the fallback for all types other than Gift and Constellation.
    std::string spriteName = kLetterSprite;
    std::string qty;
    if (m->type == Type::Gift) {
        spriteName = kGiftSprite;
        if (m->reward) {
            // A reward that cannot be read must not stop the whole list from being built. The
            // failure is logged and the row goes on with the gift sprite, which is intact because
            // the sprite name is collected in a separate variable.
            try {
                std::string picked;
                if (m->reward->TryGetInfo(mailAtlas.get(), icon1Atlas.get(), icon.get(), picked, qty)) spriteName = picked;
            } catch (const std::exception& e) {
                engine::Log::error("UI_MessageNode: the reward of message " + std::to_string(m->messageID) +
                                   " cannot be shown: " + e.what());
                // The quantity may have been written before the exception, so it is emptied and
                // not shown beside the plain gift icon.
                qty.clear();
            }
        }
    } else if (m->type == Type::Constellation) {
        spriteName = kStarSprite;
    }
    if (auto* i = icon.get()) {
        i->setSpriteName(spriteName);
        // The size is taken from the sprite, so the name has to be set first.
        i->makePixelPerfect();
        i->gameObject()->setActive(true);
    }
    // An empty quantity also wipes the number left by an earlier message.
    WidgetSet::setText(rewardLabel, qty);

    // The title may be a text key or plain text: a known key is replaced by its translation, while
    // a title such as "Hi" without an entry is shown as it came.
    WidgetSet::setText(titleLabel, gui::Localization::exists(m->title) ? gui::Localization::get(m->title) : m->title);
    WidgetSet::setText(timeLabel, m->messageTime);
    // Despite its name, this icon marks an unread message: it is visible while read is false.
    WidgetSet::setActive(readIcon.get(), !m->read);
    WidgetSet::setText(receiveBtnLabel, gui::Localization::get("[[common_claim_reward]]"));
    WidgetSet::setText(receivedLabel, gui::Localization::get("[[common_claimed_reward]]"));

    if (auto* label = msgLabel.get()) {
        const std::string text = gui::Localization::get(m->content);
        // The label itself measures how much text fits, so the cut depends on its font and width,
        // and both must be set before init runs.
        label->setText(MessageBoxRules::twoLinePreview(text, [label](const std::string& t) {
            return label->calculateOffsetToFit(t);
        }));
    }

    engine::GameObject* button = receiveButton ? receiveButton->gameObject() : nullptr;
    // A Constellation message gets neither button nor stamp, even if it contains a reward.
    if (m->type != Type::Constellation && m->ContainReward()) {
        // UnClaim shows the button and Normal shows the stamp. Any other status changes neither,
        // so both keep their earlier state, which is hidden after a reset.
        if (m->status == MessageData::MessageStatus::UnClaim) {
            WidgetSet::setActive(button, true);
            WidgetSet::setActive(receivedStamp.get(), false);
        } else if (m->status == MessageData::MessageStatus::Normal) {
            WidgetSet::setActive(button, false);
            WidgetSet::setActive(receivedStamp.get(), true);
        }
    } else {
        WidgetSet::setActive(button, false);
        WidgetSet::setActive(receivedStamp.get(), false);
    }
}

void UI_MessageNode::markRead() {
    // The flag is set on the shared message, so whoever else holds it sees it as read, and the row
    // stays read if it is built again from the same object.
    if (messageData) messageData->read = true;
    WidgetSet::setActive(readIcon.get(), false);
}

void UI_MessageNode::onClickMessage() {
    markRead();
    // Marking comes first, so listeners already find the message read. An id of 0 stands for a row
    // without a message, and the second argument is not used for a read.
    OnReadMessage.invoke(messageData ? messageData->messageID : 0, 0);
}

void UI_MessageNode::onClickReceive() {
    markRead();
    // Uses the same two-argument form as a read, but the second value is what rewardEnergy takes
    // from the message, so the listener need not look the reward up for it.
    OnReceiveItem.invoke(messageData ? messageData->messageID : 0, MessageBoxRules::rewardEnergy(messageData.get()));
}

void UI_MessageNode::reset() {
    if (auto* i = icon.get()) {
        // init hands the icon to the reward lookup and does not choose an atlas itself. Without
        // this line a reused row could look for its letter or star sprite in the wrong one.
        i->setAtlas(mailAtlas.get());
        i->gameObject()->setActive(false);
        i->transform()->setLocalPosition({0, 0, 0});
    }
    WidgetSet::setActive(receiveButton ? receiveButton->gameObject() : nullptr, false);
    WidgetSet::setActive(receivedStamp.get(), false);
    WidgetSet::setActive(readIcon.get(), false);
    WidgetSet::setText(titleLabel, "");
    WidgetSet::setText(msgLabel, "");
    WidgetSet::setText(timeLabel, "");
    // Undoes any shift of the body, so that a reused row starts at its place in the list.
    if (auto* b = body.get()) b->transform()->setLocalPosition({0, 0, 0});
    if (auto* s = startPt.get()) {
        // The same height as the template gives StartPt; the two values have to be changed
        // together.
        s->transform()->setLocalPosition({0, 6.3f, 0});
        if (auto* w = s->getComponent<gui::UIWidget>()) w->setAlpha(1);
    }
}

// reset alone keeps the message and the listeners; giving the row back must drop them too, or the
// next use would report to the previous owner.
void UI_MessageNode::onDespawned() {
    reset();
    messageData = nullptr;
    OnReadMessage.clear();
    OnReceiveItem.clear();
}

std::shared_ptr<engine::PoolTemplate> UI_MessageNode::buildTemplate(engine::Ref<gui::UIAtlas> mailAtlas,
                                                                    engine::Ref<gui::UIAtlas> icon1Atlas,
                                                                    std::shared_ptr<engine::PoolTemplate> itemCellTemplate) {
    // The atlases and the cell template are captured by value, so the factory can still build rows
    // after this call has returned.
    return engine::PoolTemplate::fromFactory("UI_MessageNode", [mailAtlas, icon1Atlas, itemCellTemplate](engine::Transform* parent) {
        auto* go = engine::GameObject::create("UI_MessageNode", parent);
        auto* node = go->addComponent<UI_MessageNode>();
        auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        engine::Ref<UI_MessageNode> self(node);
        // Wraps a member function as a click delegate. It looks the node up through its reference
        // at the time of the click and does nothing if the node is gone.
        auto call = [self](void (UI_MessageNode::*handler)()) {
            return gui::EventDelegate([self, handler] {
                if (auto* s = self.get()) (s->*handler)();
            });
        };
        auto* bodyObject = make(go, "Body");
        auto* bodyWidget = bodyObject->addComponent<gui::UIWidget>();
        bodyWidget->setDimensions(static_cast<int>(kRowWidth), 120);
        node->body = engine::Ref<gui::UIWidget>(bodyWidget);
        auto* rowButton = bodyObject->addComponent<gui::UIButton>();
        gui::EventDelegate::add(rowButton->onClick, call(&UI_MessageNode::onClickMessage));
        node->dragScrollView = engine::Ref<gui::UIDragScrollView>(bodyObject->addComponent<gui::UIDragScrollView>());
        auto* iconObject = make(bodyObject, "Icon");
        node->icon = engine::Ref<gui::UISprite>(iconObject->addComponent<gui::UISprite>());
        // Uses the captured atlas, because the node's own field is not filled until the end of the
        // factory.
        node->icon->setAtlas(mailAtlas.get());
        iconObject->setActive(false);
        auto label = [&](engine::Ref<gui::UILabel>& slot, engine::GameObject* under, const char* name, int width) {
            auto* l = make(under, name)->addComponent<gui::UILabel>();
            l->setDimensions(width, 24);
            slot = engine::Ref<gui::UILabel>(l);
        };
        label(node->titleLabel, bodyObject, "Title", 400);
        label(node->msgLabel, bodyObject, "Message", static_cast<int>(kPreviewWidth));
        // Font size, width and the limit of two lines belong together with the preview cut in
        // init; changing one alters where the text breaks.
        node->msgLabel->setFontSize(kPreviewFontSize);
        node->msgLabel->setOverflowMethod(gui::UILabel::Overflow::ResizeHeight);
        node->msgLabel->setMaxLineCount(2);
        // The quantity sits below the icon and is hidden with it.
        label(node->rewardLabel, iconObject, "Quantity", 80);
        label(node->timeLabel, bodyObject, "Time", 120);
        auto* read = make(bodyObject, "Unread");
        read->addComponent<gui::UISprite>();
        read->setActive(false);
        node->readIcon = engine::Ref<engine::GameObject>(read);
        auto* receive = make(bodyObject, "ReceiveButton");
        receive->addComponent<gui::UISprite>();
        auto* receiveBtn = receive->addComponent<gui::UIButton>();
        // A button of its own, separate from the one on the body, so claiming and reading reach
        // different handlers.
        gui::EventDelegate::add(receiveBtn->onClick, call(&UI_MessageNode::onClickReceive));
        node->receiveButton = engine::Ref<gui::UIButton>(receiveBtn);
        label(node->receiveBtnLabel, receive, "Label", 100);
        receive->setActive(false);
        auto* stamp = make(bodyObject, "ReceivedStamp");
        stamp->addComponent<gui::UISprite>();
        label(node->receivedLabel, stamp, "Label", 100);
        stamp->setActive(false);
        node->receivedStamp = engine::Ref<engine::GameObject>(stamp);
        auto* start = make(bodyObject, "StartPt");
        // This widget is what reset looks for when it restores the alpha to 1.
        start->addComponent<gui::UIWidget>();
        start->transform()->setLocalPosition({0, 6.3f, 0});
        node->startPt = engine::Ref<engine::GameObject>(start);
        auto* end = make(bodyObject, "EndPt");
        // From StartPt at 6.3 to this point is a rise of 113.7.
        end->transform()->setLocalPosition({0, 120, 0});
        node->endPt = engine::Ref<engine::GameObject>(end);
        node->mailAtlas = mailAtlas;
        node->icon1Atlas = icon1Atlas;
        node->itemCellTemplate = itemCellTemplate;
        return go;
    });
}
