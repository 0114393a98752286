/*
 * Runs the tab from enable to disable and handles the purchase of more hero room. Enabling takes
 * over the shared table, reads the heroes, hooks the icons and applies the filter; disabling
 * unhooks the icons and resets the filter. A purchase goes in steps: the add button asks the shop
 * manager, its answer arrives in onConfirmBuyItem, the request is sent, and actionSuccess
 * refreshes the numbers. init() has to come before the first enable, since the layer and the table
 * are set there.
 */
#include "heroes/HeroWarehouseController.h"

#include "foundation/DebugHelper.h"
#include "heroes/HeroEditTabSupport.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "heroes/FilterBaseController.h"
#include "heroes/FilterHelper.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTableViewFilterController2.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_ShowDetail.h"
#include "net/ActionBuyProduct.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

// Call after buildPanel, because the filter is looked up here. The cast gives null for a missing
// filter or one of another type, and then no table controller is passed on.
void HeroWarehouseController::init(HeroEditLayer* layer, LobbySceneController* lobby, gui::UITable* table) {
    heroEditLayer = engine::Ref<HeroEditLayer>(layer);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    _heroSelectTable = engine::Ref<gui::UITable>(table);
    if (auto* f = dynamic_cast<HeroTableViewFilterController2*>(filter.get()); f && layer)
        f->tableViewController = layer->tableViewController;
}

// The captions are set on the first enable only, while the table is taken over on each one, since
// the other tabs use it too. That happens before setupUI fills the tab.
void HeroWarehouseController::onEnable() {
    if (!captionsSet_) {
        captionsSet_ = true;
        WidgetSet::setText(amountLabel, LocalizationHelper::GetLocalizedString("[[common_amount]]"));
        WidgetSet::setText(sortLabel, LocalizationHelper::GetLocalizedString("[[common_sort]]"));
    }
    heroedit::adoptTable(*this);
    setupUI();
}

// The icons are shared, so this tab's tap handlers must go when it is hidden, or a tap made in
// another tab would also be answered here.
void HeroWarehouseController::onDisable() { reset(); }

void HeroWarehouseController::reset() {
    heroedit::unhookIcons(*this);
    if (FilterBaseController* f = filter.get()) f->reset();
}

// Button and amount are hidden first and come back only at the end, so they stay hidden when there
// is no layer to read heroes from.
void HeroWarehouseController::setupUI() {
    WidgetSet::setActive(addButton.get(), false);
    WidgetSet::setActive(heroAmountLabel.get(), false);
    HeroEditLayer* layer = heroEditLayer.get();
    if (!layer) return;
    heroedit::readHeroes(*this, *layer);
    // Drops the handlers of an earlier run before new ones are added; without this a second call
    // would answer one tap twice.
    reset();
    // The empty function is the per-icon marking step, for which this tab has no use.
    heroedit::hookIcons(*this, *layer, [](UI_HeroIconNode&, const std::shared_ptr<UserHero>&) {});
    applyHeroEditFilter(filter.get());
    WidgetSet::setActive(addButton.get(), true);
    WidgetSet::setActive(heroAmountLabel.get(), true);
}

// The sound plays even when the icon has no detail component; the tap then does nothing more.
void HeroWarehouseController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode) return;
    SoundGManager::Play("#sfx_001");
    if (UI_ShowDetail* d = iconNode->uiShowDetail.get()) d->ShowHeroDetail();
}

// Closing the detail counts as having seen the hero, so its new mark goes. The icon is found by
// comparing pointers, and the search stops at the first match. The layer is told in any case, even
// when no hero is passed.
void HeroWarehouseController::OnCloseHeroDetail(std::shared_ptr<UserHero> userHero) {
    if (userHero) {
        userHero->isNew = false;
        for (const auto& r : _heroIconNodes)
            if (UI_HeroIconNode* i = r.get(); i && i->userHero() == userHero) {
                i->IsNew = userHero->isNew;
                break;
            }
    }
    if (HeroEditLayer* layer = heroEditLayer.get()) layer->onUserHeroUpdated(this, userHero);
}

// Nothing is bought here: the shop manager is asked, with this tab as the receiver of the answer.
// Without a product the click ends after the log line.
void HeroWarehouseController::onAddClick() {
    DebugHelper::Log("onAddClick");
    if (!_shopHeroProduct) return;
    ShopManager::GetInstance()->buyUserItem(_lobbySceneController.get(), ShopUserItem::HeroLimit, _shopHeroProduct.get(), this);
}

// Only the right button for the hero limit leads to a purchase; other items and other buttons are
// ignored.
void HeroWarehouseController::onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) {
    if (userItem == ShopUserItem::HeroLimit && popupButton == PopupButton::RIGHT) buyHeroLimit();
}

void HeroWarehouseController::buyHeroLimit() {
    // Checked again because the answer comes later than the click and the product is dereferenced
    // below.
    if (!_shopHeroProduct) return;
    auto buy = std::make_shared<ActionBuyProduct>();
    buy->setCallback(engine::Ref<HeroWarehouseController>(this));
    buy->setParams(*_shopHeroProduct, 1);
    buy->send();
}

// The user is fetched anew since the limit has changed. The owned count stays as it was, because
// the purchase adds room and not heroes: with 5 heroes and a limit of 40 the label reads 5/40.
// Without a user the limit shows as 0.
void HeroWarehouseController::actionSuccess(ActionBase&) {
    DebugHelper::Log("actionSuccess");
    if (LobbySceneController* lobby = _lobbySceneController.get()) lobby->updateTopBar();
    _user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    WidgetSet::setText(heroAmountLabel, StringFormat::format("{0}/{1}", totalHeroes, _user ? _user->hero_limit : 0));
    if (HeroEditLayer* layer = heroEditLayer.get()) layer->onDataUpdated(this);
    ShopManager::GetInstance()->showSuccessPopup(nullptr);
}

// Creates the child objects and stores them in the controller's fields, which init() and setupUI()
// rely on.
void HeroWarehouseController::buildPanel(engine::GameObject* root, HeroWarehouseController* c) {
    auto child = [](engine::GameObject* parent, const char* name) {
        return engine::GameObject::create(name, parent->transform());
    };
    auto label = [&](const char* name) { return engine::Ref<gui::UILabel>(child(root, name)->addComponent<gui::UILabel>()); };
    c->heroAmountLabel = label("HeroAmount");
    c->amountLabel = label("AmountCaption");
    c->sortLabel = label("SortCaption");
    // The click handler holds this reference and tests it first, so a click after the controller
    // is gone does nothing.
    engine::Ref<HeroWarehouseController> self(c);
    auto* add = child(root, "AddButton")->addComponent<gui::UIButton>();
    gui::EventDelegate::add(add->onClick, gui::EventDelegate(c, "onAddClick", [self] {
                                if (self) self->onAddClick();
                            }));
    c->addButton = engine::Ref<gui::UIButton>(add);
    engine::GameObject* sv = child(root, "ScrollView");
    c->scrollView = engine::Ref<gui::UIScrollView>(sv->addComponent<gui::UIScrollView>());
    // The drag area is an object of its own beside the scroll view, so it must be told which view
    // its drags move.
    c->dragScrollView = engine::Ref<gui::UIDragScrollView>(child(root, "DragArea")->addComponent<gui::UIDragScrollView>());
    c->dragScrollView->scrollView = c->scrollView;
    // Placed under the scroll view, unlike the other parts, so that the table scrolls with it.
    c->tableViewContainer = engine::Ref<engine::GameObject>(child(sv, "TableContainer"));
    engine::GameObject* filterGo = child(root, "Filter");
    auto* f = filterGo->addComponent<HeroTableViewFilterController2>();
    f->filteredObjectsContainer = engine::Ref<engine::GameObject>(child(filterGo, "Filtered"));
    // Switched off so that icons the filter moves under it are not shown.
    f->filteredObjectsContainer->setActive(false);
    c->filter = engine::Ref<FilterBaseController>(f);
}
