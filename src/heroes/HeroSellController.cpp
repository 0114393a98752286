/*
 * Runs the tab in which heroes are marked and sold. Enabling it takes over the layer's table,
 * reads the heroes and hooks the icons; taps then change _selectedIconNodes, from which
 * UpdateSelection derives badges, total and button states. Confirming opens a popup whose right
 * button sends the marked ids, and a successful reply removes the sold heroes from the stored list
 * and their icons from the tab and the layer. A failed sale is offered for retry with the same
 * request. init has to come before the first enable, because setupUI stops early without a layer.
 */
#include "heroes/HeroSellController.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "heroes/HeroEditTabSupport.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "heroes/FilterBaseController.h"
#include "heroes/FilterHelper.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroSellRules.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTableViewFilterController2.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_ShowDetail.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionHeroSell.h"
#include "net/ActionName.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "shop/ShopManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace {

// The retry popup of a failed sale answers a shared callback; it forwards to the tab while
// the tab lives.
class HeroSellErrorCallBack : public IPopupCallBack {
public:
    explicit HeroSellErrorCallBack(engine::Ref<HeroSellController> tab) : tab_(std::move(tab)) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (HeroSellController* t = tab_.get()) t->onPopupBtnClick(popup, button);
    }

private:
    engine::Ref<HeroSellController> tab_;
};

}  // namespace

// The filter gets the layer's table only if it is a HeroTableViewFilterController2; with another
// kind of filter, or without a layer, that link stays as it was.
void HeroSellController::init(HeroEditLayer* layer, LobbySceneController* lobby, gui::UITable* table) {
    heroEditLayer = engine::Ref<HeroEditLayer>(layer);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    _heroSelectTable = engine::Ref<gui::UITable>(table);
    if (auto* f = dynamic_cast<HeroTableViewFilterController2*>(filter.get()); f && layer)
        f->tableViewController = layer->tableViewController;
}

// The captions are set on the first enable only. Adopting the table and setting up run each time,
// because onDisable has taken the hooks and the selection away.
void HeroSellController::onEnable() {
    if (!captionsSet_) {
        captionsSet_ = true;
        WidgetSet::setText(amountLabel, LocalizationHelper::GetLocalizedString("[[common_amount]]"));
        WidgetSet::setText(priceLabel, LocalizationHelper::GetLocalizedString("[[common_total_sell_price]]"));
        WidgetSet::setText(selectedLabel, LocalizationHelper::GetLocalizedString("[[common_selected]]"));
        WidgetSet::setText(sortLabel, LocalizationHelper::GetLocalizedString("[[common_sort]]"));
        WidgetSet::setText(okBtnLabel, LocalizationHelper::GetLocalizedString("[[common_confirm]]"));
        WidgetSet::setText(cancelBtnLabel, LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));
    }
    heroedit::adoptTable(*this);
    setupUI();
}

// The icons also belong to the layer's list, so hooks and marks come off as soon as the tab is
// hidden.
void HeroSellController::onDisable() { reset(); }

void HeroSellController::onDestroy() { _errorPopupCallBack.reset(); }

// Relies on _heroIconNodes and _tapTokens running in parallel: token k is the hook of icon k. It
// removes the hook but leaves both lists as they are, so a caller that drops the icon must erase
// both entries itself.
void HeroSellController::unhookIcon(UI_HeroIconNode* icon) {
    if (!icon) return;
    for (size_t k = 0; k < _heroIconNodes.size(); ++k)
        if (_heroIconNodes[k].get() == icon && k < _tapTokens.size()) icon->heroSelectedCallback.remove(_tapTokens[k]);
}

// Returns the tab to its idle state: hooks off, marks off, count and price at zero, filter reset.
// The frames are cleared through the selection list, so that has to happen before the list is
// emptied.
void HeroSellController::reset() {
    heroedit::unhookIcons(*this);
    for (const auto& r : _selectedIconNodes)
        if (UI_HeroIconNode* i = r.get()) i->IsSelected = false;
    _selectedIconNodes.clear();
    WidgetSet::setText(selectedValueLabel, StringFormat::format("0/{0}", maxHeroCount));
    WidgetSet::setText(priceValueLabel, "0");
    if (FilterBaseController* f = filter.get()) f->reset();
}

// The values are hidden at the start and shown again once icons and filter are ready, so no stale
// numbers appear in between. Without a layer the method ends early, leaving them hidden and both
// buttons disabled.
void HeroSellController::setupUI() {
    onResetButtonStatus(false);
    WidgetSet::setActive(addButton.get(), false);
    WidgetSet::setActive(heroAmountLabel.get(), false);
    WidgetSet::setActive(priceValueLabel.get(), false);
    WidgetSet::setActive(selectedValueLabel.get(), false);
    HeroEditLayer* layer = heroEditLayer.get();
    if (!layer) return;
    heroedit::readHeroes(*this, *layer);

    // Read once for the whole pass; the callback below searches this copy for each icon. Capturing
    // it by reference is fine only as long as hookIcons runs the callback before this method
    // returns.
    const std::vector<int32_t> inTeams = UserHeroTeam::GetUserHeroIdsFromTeam();
    // Old hooks go first. An icon hooked twice would report one tap twice, and the second report
    // would take back the mark that the first had set.
    heroedit::unhookIcons(*this);
    heroedit::hookIcons(*this, *layer, [&inTeams](UI_HeroIconNode& icon, const std::shared_ptr<UserHero>& hero) {
        // An icon without a hero ends up neither in use nor locked.
        icon.IsInUse = hero && std::find(inTeams.begin(), inTeams.end(), hero->userHeroId) != inTeams.end();
        icon.IsLock = hero && hero->locked;
    });
    // Filtering comes before UpdateSelection, which keeps only marks whose icons are active in the
    // hierarchy.
    applyHeroEditFilter(filter.get());
    WidgetSet::setActive(addButton.get(), true);
    WidgetSet::setActive(heroAmountLabel.get(), true);
    WidgetSet::setActive(priceValueLabel.get(), true);
    WidgetSet::setActive(selectedValueLabel.get(), true);
    UpdateSelection();
}

// HeroSellRules decides what the tap means and this method carries it out. The iterator found here
// is used again by the erase in the Removed case, so nothing may change the selection list in
// between.
void HeroSellController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode) return;
    auto at = std::find_if(_selectedIconNodes.begin(), _selectedIconNodes.end(),
                           [iconNode](const engine::Ref<UI_HeroIconNode>& r) { return r.get() == iconNode; });
    // The limit is raised to at least zero before the cast. A maxHeroCount of -1 would otherwise
    // turn into the largest size_t and lift the limit altogether.
    switch (HeroSellRules::tap(iconNode->IsInUse || iconNode->IsLock, at != _selectedIconNodes.end(),
                               _selectedIconNodes.size(), static_cast<size_t>(std::max(maxHeroCount, 0)))) {
        // Returns instead of breaking, because a refusal adds or removes nothing that would need a
        // recount.
        case HeroSellRules::Tap::Refused:
            iconNode->IsSelected = false;
            SoundGManager::Play("#sfx_002");
            return;
        case HeroSellRules::Tap::Removed:
            _selectedIconNodes.erase(at);
            iconNode->IsSelected = false;
            SoundGManager::Play("#sfx_002");
            break;
        case HeroSellRules::Tap::Added:
            _selectedIconNodes.emplace_back(iconNode);
            iconNode->IsSelected = true;
            SoundGManager::Play("#sfx_001");
            break;
        // No mark changes and no sound plays, but the recount below still runs and drops marks
        // that have been hidden or locked meanwhile.
        case HeroSellRules::Tap::Full: break;
    }
    UpdateSelection();
}

// Brings everything derived from the selection back in line. It first drops marks that no longer
// hold, then numbers the rest and works out count, price and button states, so call it after a
// change to marks, locks or filter.
void HeroSellController::UpdateSelection() {
    std::vector<engine::Ref<UI_HeroIconNode>> kept;
    for (const auto& r : _selectedIconNodes) {
        UI_HeroIconNode* i = r.get();
        // An icon that is gone is dropped without a further step, since there is no frame left to
        // clear.
        if (!i) continue;
        // An icon counts as hidden when it or a parent is inactive, so moving it under an inactive
        // container is enough to lose its mark.
        if (i->gameObject()->activeInHierarchy() && !i->IsLock)
            kept.push_back(r);
        else
            i->IsSelected = false;
    }
    // The order of marking is kept. If the second of three marks is dropped, the third becomes
    // number 2.
    _selectedIconNodes.swap(kept);
    int n = 0;
    std::vector<const UserHero*> heroes;
    for (const auto& r : _selectedIconNodes) {
        r->CountValue = ++n;
        // Borrowed pointers, used only for the price below while the icons still hold their
        // heroes.
        heroes.push_back(r->userHero().get());
    }
    const int64_t price = HeroSellRules::price(heroes);
    // With two marks and a limit of 10 this reads "2/10".
    WidgetSet::setText(selectedValueLabel, StringFormat::format("{0}/{1}", n, maxHeroCount));
    WidgetSet::setText(priceValueLabel, std::to_string(price));
    onResetButtonStatus(!_selectedIconNodes.empty());
}

// Confirm and cancel go together: with nothing marked there is nothing to sell and nothing to
// clear.
void HeroSellController::onResetButtonStatus(bool enabled) {
    if (gui::UIButton* b = okButton.get()) b->setIsEnabled(enabled);
    if (gui::UIButton* b = cancelButton.get()) b->setIsEnabled(enabled);
}

// Clears the marks only. Unlike reset() it leaves the hooks and the filter alone, so the player
// can go on choosing.
void HeroSellController::OnResetSale() {
    for (const auto& r : _selectedIconNodes)
        if (UI_HeroIconNode* i = r.get()) i->IsSelected = false;
    _selectedIconNodes.clear();
    WidgetSet::setText(selectedValueLabel, StringFormat::format("{0}/{1}", 0, maxHeroCount));
    WidgetSet::setText(priceValueLabel, "0");
    onResetButtonStatus(false);
}

// Asks before selling; the request itself is made in onPopupBtnClick. The popup is created on the
// first use and kept, and if none can be created the selection stays untouched.
void HeroSellController::OnConfirmSale() {
    if (_selectedIconNodes.empty()) return;
    if (!_heroSellPopupController) {
        auto* p = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
        if (!p) {
            DebugHelper::LogError("HeroSellController: the template \"GeneralImagePopup\" gives no popup");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        // The answer comes back to this tab, which recognises the popup by comparing it with
        // _heroSellPopupController.
        p->popupCallBack = PopupCallBackRef(this);
        _heroSellPopupController = engine::Ref<GeneralImagePopupController>(p);
    }
    GeneralImagePopupController* p = _heroSellPopupController.get();
    // The popup is reused, so what the previous question left in it is cleared before the new
    // texts are set.
    p->reset();
    p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_sell_hero_title]]"));
    // Taken from the label that UpdateSelection wrote, so the question names the same total as the
    // tab. Without a label it falls back to "0".
    const std::string price = priceValueLabel ? priceValueLabel->text() : "0";
    // The full-width dollar sign is the game's own price mark in this line.
    std::string description = StringFormat::format("{0} \xEF\xBC\x84{1}\n{2}", LocalizationHelper::GetLocalizedString("[[common_total_sell_price]]"),
                                                   price, LocalizationHelper::GetLocalizedString("[[popup_sell_hero_confirm]]"));
    // The same heroes are collected in two forms: shared pointers for the popup to show, plain
    // ones for the rare-hero rule.
    auto heroes = std::make_shared<GeneralImagePopupController::UserHeroList>();
    std::vector<const UserHero*> chosen;
    for (const auto& r : _selectedIconNodes)
        if (UI_HeroIconNode* i = r.get(); i && i->userHero()) {
            heroes->push_back(i->userHero());
            chosen.push_back(i->userHero().get());
        }
    // The warning goes in front, so it is read before the price and the question.
    if (HeroSellRules::warnsRare(chosen)) description = StringFormat::format("{0}\n{1}", LocalizationHelper::GetLocalizedString("[[popup_sell_4star_hero]]"), description);
    p->setDescription(description);
    p->setUserHeroList(heroes);
    PopupGManager::ShowPopUp(p, true);
}

// Serves two popups, told apart by pointer: the sale question and the error popup of a failed
// request. The null check at the top also keeps a missing popup on either side from matching.
void HeroSellController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController) return;
    if (popupController == _heroSellPopupController.get()) {
        // With another button the marks stay, so the player returns to the same selection.
        if (popupButton != PopupButton::RIGHT) return;
        // The ids are gathered when the answer arrives, from the marks as they stand then.
        std::vector<int32_t> ids;
        for (const auto& r : _selectedIconNodes)
            if (UI_HeroIconNode* i = r.get(); i && i->userHero()) ids.push_back(i->userHero()->userHeroId);
        // The request shows the loading overlay and takes it down on its reply or failure.
        actionHeroSell = std::make_shared<ActionHeroSell>();
        actionHeroSell->setCallback(engine::Ref<HeroSellController>(this));
        // The failure callback may run after the tab has gone, so it holds a Ref and tests it
        // instead of capturing this.
        engine::Ref<HeroSellController> self(this);
        actionHeroSell->actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
            if (self) self->actionFail(a, code, msg);
        };
        actionHeroSell->setParams(ids);
        actionHeroSell->send();
        return;
    }
    // A retry sends the existing object again, which is why the tab keeps actionHeroSell after the
    // first send.
    if (actionHeroSell && popupController == actionHeroSell->ErrorPopup()) {
        // The same request again, with the ids it was made with.
        if (popupButton == PopupButton::RIGHT) actionHeroSell->send();
    }
}

// The callback object is made at the first failure and shared by later ones; onDestroy lets go of
// it.
void HeroSellController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    if (!_errorPopupCallBack) _errorPopupCallBack = std::make_shared<HeroSellErrorCallBack>(engine::Ref<HeroSellController>(this));
    action.ShowError(ErrorType::RETRY, errorMsg, _errorPopupCallBack);
}

// Receives the replies of both requests this tab sends and tells them apart by action name. The
// downcast to ActionHeroSell in the first branch relies on that check.
void HeroSellController::actionSuccess(ActionBase& action) {
    if (action.actionName() == ActionName::ACTION_HEROSELL) {
        SoundGManager::Play("#sfx_003");
        LobbySceneController* lobby = _lobbySceneController.get();
        if (TopBarController* top = lobby ? lobby->GetTopBarController() : nullptr) {
            top->updateUserCoin();
            top->updateUserCredit();
        }
        HeroEditLayer* layer = heroEditLayer.get();
        // What the server sold is what the answered request sent, whatever is selected now.
        const std::vector<int32_t> sold = static_cast<ActionHeroSell&>(action).userHeroIds();
        // removeSold changes the stored list in place and gives back the ids it did not find
        // there. These are only logged, and the rest of the update goes on.
        for (int32_t id : HeroSellRules::removeSold(userHeroList.get(), sold))
            DebugHelper::LogWarning("HeroSellController: the sold hero " + std::to_string(id) + " is no longer in the stored list");
        // Marks are cleared before the sold icons are returned, so none goes back to the pool with
        // its frame on.
        for (const auto& r : _selectedIconNodes)
            if (UI_HeroIconNode* i = r.get()) i->IsSelected = false;
        _selectedIconNodes.clear();
        // The icons are collected first, because the loop that follows erases from _heroIconNodes
        // and would upset an iteration over it.
        std::vector<UI_HeroIconNode*> soldIcons;
        for (const auto& r : _heroIconNodes)
            if (UI_HeroIconNode* i = r.get(); i && HeroSellRules::isSold(i->userHero().get(), sold)) soldIcons.push_back(i);
        for (UI_HeroIconNode* icon : soldIcons) {
            // Has to come before the erase below, since the token is found through the icon's
            // index in the list.
            unhookIcon(icon);
            // A pooled icon can be used again elsewhere, so its links to this scroll view and to
            // the detail handler are cut.
            if (gui::UIDragScrollView* d = icon->dragScrollView.get()) d->scrollView.reset();
            if (UI_ShowDetail* d = icon->uiShowDetail.get()) d->OnCloseHeroDetail = nullptr;
            for (size_t k = 0; k < _heroIconNodes.size(); ++k)
                if (_heroIconNodes[k].get() == icon) {
                    // Icon and token leave at the same index to keep the lists parallel. Selling
                    // the second of five moves the third icon and the third token to index 1
                    // together.
                    _heroIconNodes.erase(_heroIconNodes.begin() + static_cast<std::ptrdiff_t>(k));
                    if (k < _tapTokens.size()) _tapTokens.erase(_tapTokens.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            // The layer keeps its own list of the icons and would otherwise go on referring to one
            // that is back in the pool.
            if (layer) std::erase_if(layer->heroIconNodes, [icon](const engine::Ref<UI_HeroIconNode>& n) { return n.get() == icon; });
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, icon->gameObject());
        }
        // Published after the removal, so readers of the instance info get the list without the
        // sold heroes.
        if (userHeroList) InfoController::GetInstance()->setInstanceInfo(userHeroList);
        const int count = userHeroList ? static_cast<int>(userHeroList->size()) : 0;
        // The first number is what is left in the list, the second the player's limit, or 0 while
        // no user is known.
        WidgetSet::setText(heroAmountLabel, StringFormat::format("{0}/{1}", count, _user ? _user->hero_limit : 0));
        WidgetSet::setText(selectedValueLabel, StringFormat::format("{0}/{1}", 0, maxHeroCount));
        WidgetSet::setText(priceValueLabel, "0");
        gui::UIScrollView* sv = scrollView.get();
        // Read before the filter runs, since the value is handed back to the scroll view
        // afterwards.
        const engine::Vector3 at = sv ? sv->transform()->localPosition() : engine::Vector3(0);
        // The kept setting is applied again to the icons that remain after the sale.
        if (FilterBaseController* f = filter.get()) {
            auto s = FilterHelper::GetFilterSettingByGroupId(FilterHelper::FilterGroup::HeroEdit,
                                                             static_cast<FilterViewController::ElementType>(15),
                                                             FilterViewController::SortMode::Order);
            if (s) f->Filter(s->elementType, s->sortMode);
        }
        if (sv) {
            sv->moveRelative(at);
            sv->updatePosition();
        }
        // The layer is told once list, icons and labels agree, so whatever it reads in response is
        // already up to date.
        if (layer) layer->onDataUpdated(this);
        onResetButtonStatus(false);
        return;
    }
    if (action.actionName() == ActionName::ACTION_BUY_PRODUCT) {
        if (LobbySceneController* lobby = _lobbySceneController.get()) lobby->updateTopBar();
        // The limit in the label comes from _user, so the user is fetched again after the purchase
        // and before the text is built.
        _user = InfoController::GetInstance()->getInstanceInfo<User>(true);
        const int count = userHeroList ? static_cast<int>(userHeroList->size()) : 0;
        WidgetSet::setText(heroAmountLabel, StringFormat::format("{0}/{1}", count, _user ? _user->hero_limit : 0));
        ShopManager::GetInstance()->showSuccessPopup(nullptr);
    }
}

// Only opens the question. The answer arrives in onConfirmBuyItem, and without a product the tap
// does nothing.
void HeroSellController::onAddClick() {
    DebugHelper::Log("onAddClick");
    if (!_shopHeroProduct) return;
    ShopManager::GetInstance()->buyUserItem(_lobbySceneController.get(), ShopUserItem::HeroLimit, _shopHeroProduct.get(), this);
}

// Only the right button on the hero limit item leads to a purchase; other items and buttons are
// ignored.
void HeroSellController::onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) {
    if (userItem == ShopUserItem::HeroLimit && popupButton == PopupButton::RIGHT) buyHeroLimit();
}

// Tests the product again because the answer comes later than the tap, and setParams dereferences
// it. One unit is bought per confirmation, and the reply ends in actionSuccess.
void HeroSellController::buyHeroLimit() {
    if (!_shopHeroProduct) return;
    auto buy = std::make_shared<ActionBuyProduct>();
    buy->setCallback(engine::Ref<HeroSellController>(this));
    buy->setParams(*_shopHeroProduct, 1);
    buy->send();
}

// Carries changes made in the detail popup back to the tab. The icon is found by the identity of
// its hero object, not by id. If the hero was locked there, UpdateSelection drops its mark,
// renumbers the others and lowers the price. The layer is informed even when no hero is passed.
void HeroSellController::OnCloseHeroDetail(std::shared_ptr<UserHero> userHero) {
    if (userHero) {
        userHero->isNew = false;
        for (const auto& r : _heroIconNodes)
            if (UI_HeroIconNode* i = r.get(); i && i->userHero() == userHero) {
                i->IsLock = userHero->locked;
                i->IsNew = userHero->isNew;
                UpdateSelection();
                break;
            }
    }
    if (HeroEditLayer* layer = heroEditLayer.get()) layer->onUserHeroUpdated(this, userHero);
}

// Builds the panel's object tree under root and stores the references in c, which the methods
// above rely on. The layer, lobby and table are not set here; they come through init.
void HeroSellController::buildPanel(engine::GameObject* root, HeroSellController* c) {
    auto child = [](engine::GameObject* parent, const char* name) {
        return engine::GameObject::create(name, parent->transform());
    };
    auto label = [&](const char* name) { return engine::Ref<gui::UILabel>(child(root, name)->addComponent<gui::UILabel>()); };
    c->heroAmountLabel = label("HeroAmount");
    c->amountLabel = label("AmountCaption");
    c->priceLabel = label("PriceCaption");
    c->selectedLabel = label("SelectedCaption");
    c->sortLabel = label("SortCaption");
    c->priceValueLabel = label("PriceValue");
    c->selectedValueLabel = label("SelectedValue");
    // The click handlers hold this Ref instead of the plain pointer, so a click after the
    // controller has gone does nothing.
    engine::Ref<HeroSellController> self(c);
    // Makes a button whose click runs the given function on the controller. The handler name goes
    // into the delegate next to the controller, while the lambda does the call.
    auto button = [&](const char* name, const char* handler, std::function<void(HeroSellController*)> run) {
        engine::GameObject* go = child(root, name);
        auto* b = go->addComponent<gui::UIButton>();
        gui::EventDelegate::add(b->onClick, gui::EventDelegate(c, handler, [self, run] {
                                    if (self) run(self.get());
                                }));
        return go;
    };
    engine::GameObject* ok = button("OkButton", "OnConfirmSale", [](HeroSellController* t) { t->OnConfirmSale(); });
    engine::GameObject* cancel = button("CancelButton", "OnResetSale", [](HeroSellController* t) { t->OnResetSale(); });
    engine::GameObject* add = button("AddButton", "onAddClick", [](HeroSellController* t) { t->onAddClick(); });
    c->okButton = engine::Ref<gui::UIButton>(ok->getComponent<gui::UIButton>());
    c->cancelButton = engine::Ref<gui::UIButton>(cancel->getComponent<gui::UIButton>());
    c->addButton = engine::Ref<gui::UIButton>(add->getComponent<gui::UIButton>());
    c->okBtnLabel = engine::Ref<gui::UILabel>(child(ok, "Label")->addComponent<gui::UILabel>());
    c->cancelBtnLabel = engine::Ref<gui::UILabel>(child(cancel, "Label")->addComponent<gui::UILabel>());
    engine::GameObject* sv = child(root, "ScrollView");
    c->scrollView = engine::Ref<gui::UIScrollView>(sv->addComponent<gui::UIScrollView>());
    c->dragScrollView = engine::Ref<gui::UIDragScrollView>(child(root, "DragArea")->addComponent<gui::UIDragScrollView>());
    // Dragging on the separate area moves the same view as dragging on the icons.
    c->dragScrollView->scrollView = c->scrollView;
    // Placed under the scroll view's object, so the table moves with it.
    c->tableViewContainer = engine::Ref<engine::GameObject>(child(sv, "TableContainer"));
    engine::GameObject* filterGo = child(root, "Filter");
    auto* f = filterGo->addComponent<HeroTableViewFilterController2>();
    f->filteredObjectsContainer = engine::Ref<engine::GameObject>(child(filterGo, "Filtered"));
    // Kept inactive so that icons placed in it count as inactive in the hierarchy, which is the
    // test UpdateSelection uses to drop a mark.
    f->filteredObjectsContainer->setActive(false);
    // Stored as the base type; init casts it back to reach the table link.
    c->filter = engine::Ref<FilterBaseController>(f);
}
