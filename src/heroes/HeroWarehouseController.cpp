#include "heroes/HeroWarehouseController.h"

#include "foundation/DebugHelper.h"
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

namespace {

void heroBoxSet(const engine::Ref<gui::UILabel>& label, const std::string& text) {
    if (gui::UILabel* l = label.get()) l->setText(text);
}

void heroBoxShow(engine::Component* c, bool shown) {
    if (c) c->gameObject()->setActive(shown);
}

}  // namespace

void HeroWarehouseController::init(HeroEditLayer* layer, LobbySceneController* lobby, gui::UITable* table) {
    heroEditLayer = engine::Ref<HeroEditLayer>(layer);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    _heroSelectTable = engine::Ref<gui::UITable>(table);
    if (auto* f = dynamic_cast<HeroTableViewFilterController2*>(filter.get()); f && layer)
        f->tableViewController = layer->tableViewController;
}

void HeroWarehouseController::onEnable() {
    if (!captionsSet_) {
        captionsSet_ = true;
        heroBoxSet(amountLabel, LocalizationHelper::GetLocalizedString("[[common_amount]]"));
        heroBoxSet(sortLabel, LocalizationHelper::GetLocalizedString("[[common_sort]]"));
    }
    HeroEditLayer* layer = heroEditLayer.get();
    gui::UITable* table = _heroSelectTable.get();
    engine::GameObject* container = tableViewContainer.get();
    if (layer && table && container && table->transform()->parent() != container->transform()) {
        table->transform()->setParent(container->transform());
        if (HeroTableViewController* tv = layer->tableViewController.get()) {
            tv->scrollView = scrollView;
            tv->dragScrollView = dragScrollView;
            tv->Reposition();
        }
        table->gameObject()->setActive(true);
    }
    setupUI();
}

void HeroWarehouseController::onDisable() { reset(); }

void HeroWarehouseController::reset() {
    for (size_t k = 0; k < _heroIconNodes.size(); ++k)
        if (UI_HeroIconNode* i = _heroIconNodes[k].get(); i && k < _tapTokens.size())
            i->heroSelectedCallback.remove(_tapTokens[k]);
    _heroIconNodes.clear();
    _tapTokens.clear();
    if (FilterBaseController* f = filter.get()) f->reset();
}

void HeroWarehouseController::setupUI() {
    heroBoxShow(addButton.get(), false);
    heroBoxShow(heroAmountLabel.get(), false);
    HeroEditLayer* layer = heroEditLayer.get();
    if (!layer) return;
    _shopHeroProduct.reset();
    if (layer->shopProductList)
        for (const auto& p : *layer->shopProductList)
            if (p && ObjectExtensions::ToInt(Value(p->product_ID)) == 2) {
                _shopHeroProduct = p;
                break;
            }
    _user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    userHeroList = layer->userHeroList;
    totalHeroes = userHeroList ? static_cast<int>(userHeroList->size()) : 0;
    heroBoxSet(heroAmountLabel, StringFormat::format("{0}/{1}", totalHeroes, _user ? _user->hero_limit : 0));
    reset();
    engine::Ref<HeroWarehouseController> self(this);
    for (size_t i = 0; i < layer->heroIconNodes.size(); ++i) {
        UI_HeroIconNode* icon = layer->heroIconNodes[i].get();
        if (!icon) continue;
        icon->init(userHeroList && i < userHeroList->size() ? (*userHeroList)[i] : icon->userHero(), true);
        _tapTokens.push_back(icon->heroSelectedCallback.add([self](UI_HeroIconNode* n) {
            if (self) self->OnHeroSelected(n);
        }));
        _heroIconNodes.emplace_back(icon);
        if (gui::UIDragScrollView* d = icon->dragScrollView.get()) d->scrollView = scrollView;
        if (UI_ShowDetail* d = icon->uiShowDetail.get())
            d->OnCloseHeroDetail = [self](std::shared_ptr<UserHero> h) {
                if (self) self->OnCloseHeroDetail(std::move(h));
            };
    }
    if (FilterBaseController* f = filter.get()) {
        f->filterGroup = FilterHelper::FilterGroup::HeroEdit;
        auto s = FilterHelper::GetFilterSettingByGroupId(FilterHelper::FilterGroup::HeroEdit,
                                                         static_cast<FilterViewController::ElementType>(15),
                                                         FilterViewController::SortMode::Order);
        if (s) f->Filter(s->elementType, s->sortMode);
    }
    heroBoxShow(addButton.get(), true);
    heroBoxShow(heroAmountLabel.get(), true);
}

void HeroWarehouseController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode) return;
    SoundGManager::Play("#sfx_001");
    if (UI_ShowDetail* d = iconNode->uiShowDetail.get()) d->ShowHeroDetail();
}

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

void HeroWarehouseController::onAddClick() {
    DebugHelper::Log("onAddClick");
    if (!_shopHeroProduct) return;
    ShopManager::GetInstance()->buyUserItem(_lobbySceneController.get(), ShopUserItem::HeroLimit, _shopHeroProduct.get(), this);
}

void HeroWarehouseController::onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) {
    if (userItem == ShopUserItem::HeroLimit && popupButton == PopupButton::RIGHT) buyHeroLimit();
}

void HeroWarehouseController::buyHeroLimit() {
    if (!_shopHeroProduct) return;
    auto buy = std::make_shared<ActionBuyProduct>();
    buy->setCallback(engine::Ref<HeroWarehouseController>(this));
    buy->setParams(*_shopHeroProduct, 1);
    buy->send();
}

void HeroWarehouseController::actionSuccess(ActionBase&) {
    DebugHelper::Log("actionSuccess");
    if (LobbySceneController* lobby = _lobbySceneController.get()) lobby->updateTopBar();
    _user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    heroBoxSet(heroAmountLabel, StringFormat::format("{0}/{1}", totalHeroes, _user ? _user->hero_limit : 0));
    if (HeroEditLayer* layer = heroEditLayer.get()) layer->onDataUpdated(this);
    ShopManager::GetInstance()->showSuccessPopup(nullptr);
}

void HeroWarehouseController::buildPanel(engine::GameObject* root, HeroWarehouseController* c) {
    auto child = [](engine::GameObject* parent, const char* name) {
        return engine::GameObject::create(name, parent->transform());
    };
    auto label = [&](const char* name) { return engine::Ref<gui::UILabel>(child(root, name)->addComponent<gui::UILabel>()); };
    c->heroAmountLabel = label("HeroAmount");
    c->amountLabel = label("AmountCaption");
    c->sortLabel = label("SortCaption");
    engine::Ref<HeroWarehouseController> self(c);
    auto* add = child(root, "AddButton")->addComponent<gui::UIButton>();
    gui::EventDelegate::add(add->onClick, gui::EventDelegate(c, "onAddClick", [self] {
                                if (self) self->onAddClick();
                            }));
    c->addButton = engine::Ref<gui::UIButton>(add);
    engine::GameObject* sv = child(root, "ScrollView");
    c->scrollView = engine::Ref<gui::UIScrollView>(sv->addComponent<gui::UIScrollView>());
    c->dragScrollView = engine::Ref<gui::UIDragScrollView>(child(root, "DragArea")->addComponent<gui::UIDragScrollView>());
    c->dragScrollView->scrollView = c->scrollView;
    c->tableViewContainer = engine::Ref<engine::GameObject>(child(sv, "TableContainer"));
    engine::GameObject* filterGo = child(root, "Filter");
    auto* f = filterGo->addComponent<HeroTableViewFilterController2>();
    f->filteredObjectsContainer = engine::Ref<engine::GameObject>(child(filterGo, "Filtered"));
    f->filteredObjectsContainer->setActive(false);
    c->filter = engine::Ref<FilterBaseController>(f);
}
