/*
 * Shows one mail message at a time in a popup that can be filled again and again. showPopUp begins
 * with reset, picks the button row from the message type, then takes one of two layouts: a
 * description with a grid of pooled cells when there is a reward, or a scrolling text when there
 * is none. messageData must be set before showPopUp runs, because everything on screen is read
 * from it. buildTemplate creates the widgets that both layouts share and ties the buttons to the
 * handlers of the base class. onDespawned runs reset once more, so the cells go back to the pool
 * before the popup itself is put away.
 */
#include "social/MessagePopupController.h"

#include <exception>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/TagsConversionHelper.h"
#include "net/Reward.h"
#include "platform/engine/Log.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UITexture.h"
#include "social/MessageBoxRules.h"
#include "ui/GeneralPopupParts.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_ItemInfo.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// The localised text of t, or t itself when the table has no such key.
std::string messagePopupLocalized(const std::string& t) {
    // An empty text is a valid message body and skips the table lookup.
    if (t.empty()) return t;
    // An empty result is the sign of a miss, so a key whose translation is empty also shows as the
    // key.
    std::string looked = gui::Localization::get(t);
    return looked.empty() ? t : looked;
}

}  // namespace

// Clears what one message can leave behind for the next. It runs at the start of showPopUp as well
// as on despawn, so showing twice in a row does not pile up cells. Whether the grid, the
// description and the scroll view are visible is left to showPopUp.
void MessagePopupController::reset() {
    WidgetSet::setActive(buttonStyle1, false);
    WidgetSet::setActive(buttonStyle2, false);
    WidgetSet::setActive(buttonStyle3, false);
    if (auto* grid = uiGrid.get()) {
        for (engine::Transform* child : grid->GetChildList()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, child);
    }
}

void MessagePopupController::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
    PopupBaseControllerV2::onDespawned();
}

// Reads the grid's children afresh on each call. A child without UI_ItemInfo is left out, so the
// result can be shorter than the child list.
std::vector<UI_ItemInfo*> MessagePopupController::rewardCells() const {
    std::vector<UI_ItemInfo*> out;
    if (auto* grid = uiGrid.get())
        for (engine::Transform* child : grid->GetChildList())
            if (auto* cell = child->gameObject()->getComponent<UI_ItemInfo>()) out.push_back(cell);
    return out;
}

void MessagePopupController::showPopUp() {
    reset();
    const MessageData* m = messageData.get();
    // reset has already run here, so without a message the popup has no button row and no cell.
    if (!m) return;
    if (auto* t = uiTitle.get()) t->setText(TagsConversionHelper::ConvertMessageTags(m->title));
    // Tags are replaced first and the result is then tried as a key itself. A text that is no key
    // after that passes through unchanged.
    const std::string text = TagsConversionHelper::ConvertMessageTags(m->content);

    using Type = MessageData::MessageType;
    // A type outside these three leaves all rows hidden, as reset put them.
    if (m->type == Type::General) WidgetSet::setActive(buttonStyle1, true);
    else if (m->type == Type::Gift) WidgetSet::setActive(buttonStyle2, true);
    else if (m->type == Type::Constellation) WidgetSet::setActive(buttonStyle3, true);

    engine::GameObject* gridObject = uiGrid ? uiGrid->gameObject() : nullptr;
    engine::GameObject* descObject = uiDesc ? uiDesc->gameObject() : nullptr;
    engine::GameObject* scrollObject = msgScrollView ? msgScrollView->gameObject() : nullptr;
    // The reward chooses the layout, not the type: a General message with a reward gets the grid
    // above its delete button. Each branch sets all three blocks, because the previous message may
    // have used the other layout.
    if (m->reward) {
        if (gridObject) gridObject->setActive(true);
        if (descObject) descObject->setActive(true);
        if (scrollObject) scrollObject->setActive(false);
        if (auto* d = uiDesc.get()) d->setText(messagePopupLocalized(text));
        std::vector<MessageBoxRules::RewardCell> cells;
        // If building the cells throws, the list stays empty and the popup still opens with its
        // title, text and buttons.
        try {
            cells = MessageBoxRules::rewardCells(*m->reward);
        } catch (const std::exception& e) {
            engine::Log::error("MessagePopup: the reward of message " + std::to_string(m->messageID) +
                               " cannot be shown: " + e.what());
        }
        for (const auto& c : cells) {
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, itemCellTemplate);
            if (!t) continue;
            auto* cell = t->gameObject()->getComponent<UI_ItemInfo>();
            // The object goes under the grid before the component check, so even one without
            // UI_ItemInfo is found and returned by the next reset.
            if (gridObject) WidgetHelper::AddChild(gridObject, t->gameObject());
            if (!cell) continue;
            using Show = MessageBoxRules::RewardCell::Show;
            // The kind picks the widget inside the cell: energy 3, for example, arrives as SpriteB
            // and shows on the second sprite as "x3".
            if (c.show == Show::Sprite) cell->showSprite(c.name, c.qty);
            else if (c.show == Show::SpriteB) cell->showSpriteB(c.name, c.qty);
            else cell->showTexture(c.name, c.qty);
        }
        if (auto* grid = uiGrid.get()) grid->Reposition();
    } else {
        if (gridObject) gridObject->setActive(false);
        if (descObject) descObject->setActive(false);
        if (scrollObject) scrollObject->setActive(true);
        if (auto* l = noItemMsgLabel.get()) l->setText(messagePopupLocalized(text));
        // buildTemplate leaves this link empty; it lets a drag that starts on the text move the
        // scroll view.
        if (auto* relay = dragScrollView.get()) relay->scrollView = msgScrollView;
        if (auto* view = msgScrollView.get()) {
            // The order matters: the text is already set, so the view can tell whether it is
            // taller than the clip area, that answer picks the pivot, and resetPosition then
            // places the content by it.
            view->updateScrollbars(true);
            view->contentPivot = view->shouldMoveVertically() ? gui::Pivot::TopLeft : gui::Pivot::Center;
            view->resetPosition();
        }
    }
    // Runs after either branch, once the blocks are switched and their texts are set.
    if (auto* table = uiTable.get()) table->reposition();
}

void MessagePopupController::registerTemplate() { PopupGManager::registerPopupTemplate(kTemplateName, buildTemplate); }

void MessagePopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<MessagePopupController>();
    auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
    auto* table = make(root, "Table");
    p->uiTable = engine::Ref<gui::UITable>(table->addComponent<gui::UITable>());
    p->uiTitle = engine::Ref<gui::UILabel>(generalpopup::label(table, "Title"));
    auto* desc = generalpopup::label(table, "Desc");
    desc->setDimensions(static_cast<int>(kTextWidth), 60);
    p->uiDesc = engine::Ref<gui::UILabel>(desc);
    auto* grid = make(table, "Grid")->addComponent<UIBetterGrid>();
    grid->cellWidth = 110;
    grid->cellHeight = 110;
    grid->cullContent = false;
    p->uiGrid = engine::Ref<UIBetterGrid>(grid);

    auto* scroll = make(table, "MsgScrollView");
    auto* panel = scroll->addComponent<gui::UIPanel>();
    panel->setClipping(gui::UIPanel::Clipping::SoftClip);
    // The clip area is as wide as the text, so a message can only overflow downwards.
    panel->setBaseClipRegion({0, 0, kTextWidth, kTextViewHeight});
    auto* view = scroll->addComponent<gui::UIScrollView>();
    view->movement = gui::UIScrollView::Movement::Vertical;
    p->msgScrollView = engine::Ref<gui::UIScrollView>(view);
    auto* text = generalpopup::label(scroll, "Text");
    text->setDimensions(static_cast<int>(kTextWidth), 20);
    // The label grows from 20 units with its text; that height against the 200 of the view decides
    // between centring and scrolling.
    text->setOverflowMethod(gui::UILabel::Overflow::ResizeHeight);
    p->noItemMsgLabel = engine::Ref<gui::UILabel>(text);
    p->dragScrollView = engine::Ref<gui::UIDragScrollView>(text->gameObject()->addComponent<gui::UIDragScrollView>());

    // General: delete (LEFT); Gift: delete (LEFT) and claim (RIGHT); Constellation: delete
    // the invitations (LEFT) and open the extraction (CENTER).
    engine::Ref<PopupBaseControllerV2> self(p);
    // Each style's row at the popup's foot: one button in the middle, or two side by side.
    auto button = [&](engine::GameObject* row, const char* name, float x, void (PopupBaseControllerV2::*handler)()) {
        engine::GameObject* go = make(row, name);
        tapface::placeButton(go, x, -220);
        auto* b = go->addComponent<gui::UIButton>();
        gui::EventDelegate::add(b->onClick, gui::EventDelegate([self, handler] {
                                    // The handler goes through a Ref, so a click that comes after
                                    // the popup is gone does nothing.
                                    if (auto* s = self.get()) (s->*handler)();
                                }));
    };
    auto* style1 = make(root, "ButtonStyle1");
    button(style1, "DeleteButton", 0, &PopupBaseControllerV2::onLeftBtnClick);
    auto* style2 = make(root, "ButtonStyle2");
    button(style2, "DeleteButton", -150, &PopupBaseControllerV2::onLeftBtnClick);
    button(style2, "ClaimButton", 150, &PopupBaseControllerV2::onRightBtnClick);
    auto* style3 = make(root, "ButtonStyle3");
    button(style3, "DeleteButton", -150, &PopupBaseControllerV2::onLeftBtnClick);
    // This button stands on the right but answers as the center one, which keeps joining distinct
    // from the claim of the Gift row.
    button(style3, "JoinButton", 150, &PopupBaseControllerV2::onCenterBtnClick);
    for (auto* row : {style1, style2, style3}) row->setActive(false);
    p->buttonStyle1 = engine::Ref<engine::GameObject>(style1);
    p->buttonStyle2 = engine::Ref<engine::GameObject>(style2);
    p->buttonStyle3 = engine::Ref<engine::GameObject>(style3);

    // Each cell carries a texture, two sprites and a quantity label, so any pooled cell can serve
    // any kind of reward.
    p->itemCellTemplate = engine::PoolTemplate::fromFactory("MessagePopupItemCell", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ItemCell", parent);
        auto* cell = go->addComponent<UI_ItemInfo>();
        cell->uiTexture = engine::Ref<gui::UITexture>(engine::GameObject::create("Texture", go->transform())->addComponent<gui::UITexture>());
        cell->uiSprite = engine::Ref<gui::UISprite>(engine::GameObject::create("Sprite", go->transform())->addComponent<gui::UISprite>());
        cell->uiSpriteB = engine::Ref<gui::UISprite>(engine::GameObject::create("SpriteB", go->transform())->addComponent<gui::UISprite>());
        cell->label = engine::Ref<gui::UILabel>(engine::GameObject::create("Qty", go->transform())->addComponent<gui::UILabel>());
        return go;
    });
}
