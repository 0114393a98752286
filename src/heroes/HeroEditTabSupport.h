#pragma once
// What the sell and the warehouse tab of the hero edit screen do alike: both borrow the
// screen's one hero table, hook its icons, and show the hero count against the slot limit.
#include <cstddef>
#include <memory>
#include <utility>

#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "foundation/Value.h"
#include "heroes/HeroEditFilter.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_ShowDetail.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"

namespace heroedit {

// Moves the screen's hero table under the tab's container, once per visit, and points it at
// the tab's scroll view.
template <class Tab>
void adoptTable(Tab& tab) {
    HeroEditLayer* layer = tab.heroEditLayer.get();
    gui::UITable* table = tab._heroSelectTable.get();
    engine::GameObject* container = tab.tableViewContainer.get();
    if (!layer || !table || !container || table->transform()->parent() == container->transform()) return;
    table->transform()->setParent(container->transform());
    if (HeroTableViewController* tv = layer->tableViewController.get()) {
        tv->scrollView = tab.scrollView;
        tv->dragScrollView = tab.dragScrollView;
        tv->Reposition();
    }
    table->gameObject()->setActive(true);
}

// Takes the tab's taps off the icons it hooked, and forgets them.
template <class Tab>
void unhookIcons(Tab& tab) {
    for (std::size_t k = 0; k < tab._heroIconNodes.size(); ++k)
        if (UI_HeroIconNode* i = tab._heroIconNodes[k].get(); i && k < tab._tapTokens.size())
            i->heroSelectedCallback.remove(tab._tapTokens[k]);
    tab._heroIconNodes.clear();
    tab._tapTokens.clear();
}

// The hero-slot product (product 2) of the screen's shop list, a fresh user and the screen's
// hero list; the count label shows the heroes against the limit.
template <class Tab>
void readHeroes(Tab& tab, HeroEditLayer& layer) {
    tab._shopHeroProduct.reset();
    if (layer.shopProductList)
        for (const auto& p : *layer.shopProductList)
            if (p && ObjectExtensions::ToInt(Value(p->product_ID)) == 2) {
                tab._shopHeroProduct = p;
                break;
            }
    tab._user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    tab.userHeroList = layer.userHeroList;
    tab.totalHeroes = tab.userHeroList ? static_cast<int>(tab.userHeroList->size()) : 0;
    if (gui::UILabel* l = tab.heroAmountLabel.get())
        l->setText(StringFormat::format("{0}/{1}", tab.totalHeroes, tab._user ? tab._user->hero_limit : 0));
}

// Shows the tab's hero list on the screen's icons (an icon past the list keeps its hero),
// marks each through `mark(icon, hero)`, and sends taps and closed details to the tab.
template <class Tab, class Mark>
void hookIcons(Tab& tab, HeroEditLayer& layer, Mark&& mark) {
    engine::Ref<Tab> self(&tab);
    for (std::size_t i = 0; i < layer.heroIconNodes.size(); ++i) {
        UI_HeroIconNode* icon = layer.heroIconNodes[i].get();
        if (!icon) continue;
        std::shared_ptr<UserHero> hero =
            tab.userHeroList && i < tab.userHeroList->size() ? (*tab.userHeroList)[i] : icon->userHero();
        icon->init(hero, true);
        mark(*icon, hero);
        tab._tapTokens.push_back(icon->heroSelectedCallback.add([self](UI_HeroIconNode* n) {
            if (self) self->OnHeroSelected(n);
        }));
        tab._heroIconNodes.emplace_back(icon);
        if (gui::UIDragScrollView* d = icon->dragScrollView.get()) d->scrollView = tab.scrollView;
        if (UI_ShowDetail* d = icon->uiShowDetail.get())
            d->OnCloseHeroDetail = [self](std::shared_ptr<UserHero> h) {
                if (self) self->OnCloseHeroDetail(std::move(h));
            };
    }
}

}  // namespace heroedit
