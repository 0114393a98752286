#include "heroes/HeroSingleSelectorPopupController.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/FilterHelper.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTableViewFilterController2.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "tutorial/Tuto_Data.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

namespace {

void singleSelectorCaption(const engine::Ref<gui::UILabel>& label, const char* key) {
    if (gui::UILabel* l = label.get()) l->setText(LocalizationHelper::GetLocalizedString(key));
}

bool singleSelectorLevelUpTourOpen() {
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    return tuto && !tuto->IsFinishedTutor(Tuto_Data::Finished_LEVEL_UP);
}

}  // namespace

void HeroSingleSelectorPopupController::init() {
    SelectorPopupBaseController::init();
    singleSelectorCaption(titleLabel, "[[common_choose_hero]]");
    singleSelectorCaption(filterLabel, "[[common_filter_order_title]]");
    singleSelectorCaption(filterTypeLabel, "[[common_filter_rarity]]");
    singleSelectorCaption(filterBtnLabel, "[[common_sort]]");
    _heroIconNodes.clear();
    _selectedIconNodes.clear();
    _tapTokens.clear();
    heroesInUse.clear();
    if (FilterBaseController* f = filter.get()) {
        f->filterGroup = FilterHelper::FilterGroup::HeroUpgrade;
        engine::Ref<HeroSingleSelectorPopupController> self(this);
        f->OnComplete = [self] {
            if (self) self->updateSelection();
        };
    }
}

void HeroSingleSelectorPopupController::createTable() {
    if (!userHeroList) return;
    HeroTableViewController* table = tableViewController.get();
    if (!table) {
        DebugHelper::LogError("HeroSingleSelectorPopupController: no hero table");
        return;
    }
    table->AddCell();
    DebugHelper::Log("Total Heroes Count: " + std::to_string(userHeroList->size()));
    auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(0);
    if (!cell || !heroSelectorTemplate) {
        DebugHelper::LogError("HeroSingleSelectorPopupController: no section or no icon template; the list stays empty");
        return;
    }
    engine::Ref<HeroSingleSelectorPopupController> self(this);
    for (const auto& hero : *userHeroList) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroSelectorTemplate);
        UI_HeroIconNode* icon = t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
        if (!icon) {
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            continue;
        }
        icon->init(hero, true);
        cell->AddIconNode(t);
        _heroIconNodes.emplace_back(icon);
        _tapTokens.push_back(icon->heroSelectedCallback.add([self](UI_HeroIconNode* node) {
            if (self) self->OnHeroSelected(node);
        }));
        if (gui::UIDragScrollView* drag = icon->dragScrollView.get()) drag->scrollView = table->scrollView;
        if (UI_ShowDetail* d = icon->uiShowDetail.get()) {
            d->userHero = hero;
            d->OnCloseHeroDetail = [self](std::shared_ptr<UserHero> h) {
                if (self) self->OnCloseHeroDetail(std::move(h));
            };
        }
    }
    FilterBaseController* f = filter.get();
    if (!f) return;
    auto setting = FilterHelper::GetFilterSettingByGroupId(
        f->filterGroup, static_cast<FilterBaseController::ElementType>(FilterViewController::ALL_ELEMENTS),
        FilterBaseController::SortMode::Order);
    f->Filter(setting->elementType, setting->sortMode);
    if (singleSelectorLevelUpTourOpen()) {
        // The tour points at a fixed icon: no sorting by choice, and no detail on a long press.
        if (UIBetterGrid* g = cell->uiGrid.get()) g->sorting = UIBetterGrid::Sorting::None;
        cell->Reposition();
        for (const auto& icon : _heroIconNodes)
            if (UI_HeroIconNode* i = icon.get())
                if (UI_ShowDetail* d = i->uiShowDetail.get()) d->Disable();
        auto upgrade = FilterHelper::GetFilterSettingByGroupId(
            FilterHelper::FilterGroup::HeroUpgrade,
            static_cast<FilterBaseController::ElementType>(FilterViewController::ALL_ELEMENTS),
            FilterBaseController::SortMode::Order);
        f->Filter(upgrade->elementType, FilterBaseController::SortMode::Order);
    }
}

void HeroSingleSelectorPopupController::showPopUp() {
    SelectorPopupBaseController::showPopUp();
    for (const auto& icon : _heroIconNodes)
        if (UI_HeroIconNode* i = icon.get()) {
            i->IsSelected = false;
            i->IsInUse = false;
            i->IsLock = false;
        }
    _selectedIconNodes.clear();
    for (const auto& icon : _heroIconNodes) {
        UI_HeroIconNode* i = icon.get();
        if (!i || !i->userHero()) continue;
        const auto& hero = i->userHero();
        if (std::find(heroesInUse.begin(), heroesInUse.end(), hero->userHeroId) != heroesInUse.end()) {
            i->IsInUse = true;
            DebugHelper::Log(std::to_string(hero->userHeroId) + " is in use");
        }
        if (enableLock) i->IsLock = hero->locked;
    }
    updateSelection();
}

void HeroSingleSelectorPopupController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode || popStatus != PopupState::NORMAL) return;
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    auto inSelection = std::find_if(_selectedIconNodes.begin(), _selectedIconNodes.end(),
                                    [iconNode](const engine::Ref<UI_HeroIconNode>& r) { return r.get() == iconNode; });
    if (iconNode->IsInUse || iconNode->IsLock) {
        // Refused without a sound; a mark left from before is taken off with its place.
        if (iconNode->IsSelected) {
            iconNode->IsSelected = false;
            if (inSelection != _selectedIconNodes.end()) _selectedIconNodes.erase(inSelection);
            updateSelection();
        }
        return;
    }
    if (iconNode->IsSelected) {
        if (inSelection != _selectedIconNodes.end()) _selectedIconNodes.erase(inSelection);
        iconNode->IsSelected = false;
        SoundGManager::Play("#sfx_002");
    } else if (static_cast<int>(_selectedIconNodes.size()) < maxSelection) {
        _selectedIconNodes.emplace_back(iconNode);
        iconNode->IsSelected = true;
        SoundGManager::Play("#sfx_001");
    } else {
        iconNode->IsSelected = false;
        SoundGManager::Play("#sfx_002");
    }
    updateSelection();
    if (iconNode->IsSelected) {
        selectedHero = iconNode->userHero();
        PopupBaseControllerV2::onRightBtnClick();
    }
}

void HeroSingleSelectorPopupController::updateSelection() {
    std::vector<engine::Ref<UI_HeroIconNode>> kept;
    for (const auto& r : _selectedIconNodes) {
        UI_HeroIconNode* i = r.get();
        if (!i) continue;
        if (i->gameObject()->activeSelf())
            kept.push_back(r);
        else
            i->IsSelected = false;
    }
    _selectedIconNodes.swap(kept);
    int n = 0;
    for (const auto& r : _selectedIconNodes) r->CountValue = ++n;
}

void HeroSingleSelectorPopupController::OnCloseHeroDetail(std::shared_ptr<UserHero> hero) {
    if (!hero) return;
    hero->isNew = false;
    if (enableLock) {
        for (const auto& r : _heroIconNodes)
            if (UI_HeroIconNode* i = r.get(); i && i->userHero() == hero) {
                i->IsLock = hero->locked;
                updateSelection();
                break;
            }
    }
    if (userHeroUpdateCallback) userHeroUpdateCallback(hero);
}

void HeroSingleSelectorPopupController::onBackBtnClick() { onLeftBtnClick(); }

void HeroSingleSelectorPopupController::releaseIcons() {
    for (size_t k = 0; k < _heroIconNodes.size(); ++k) {
        UI_HeroIconNode* i = _heroIconNodes[k].get();
        if (!i) continue;
        if (k < _tapTokens.size()) i->heroSelectedCallback.remove(_tapTokens[k]);
        if (UI_ShowDetail* d = i->uiShowDetail.get()) d->OnCloseHeroDetail = nullptr;
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
    }
    _heroIconNodes.clear();
    _tapTokens.clear();
    _selectedIconNodes.clear();
}

void HeroSingleSelectorPopupController::rebuild() {
    SelectorPopupBaseController::rebuild();
    releaseIcons();
    if (HeroTableViewController* t = tableViewController.get()) t->reset();
}

void HeroSingleSelectorPopupController::onDespawned() {
    releaseIcons();
    heroesInUse.clear();
    enableLock = false;
    selectedHero.reset();
    userHeroList.reset();
    SelectorPopupBaseController::onDespawned();
}

// --- template ------------------------------------------------------------------------------

void HeroSingleSelectorPopupController::buildTemplate(engine::GameObject* root) {
    auto label = [](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroSingleSelectorPopupController>();
    p->popupPanel = p->basePanel;
    p->titleLabel = label(root, "Title");
    p->filterLabel = label(root, "FilterTitle");
    p->filterTypeLabel = label(root, "FilterType");
    engine::GameObject* sortBtn = engine::GameObject::create("SortButton", root->transform());
    p->filterBtnLabel = label(sortBtn, "Label");
    engine::GameObject* back = engine::GameObject::create("BackButton", root->transform());
    p->backBtn = engine::Ref<gui::UIButton>(back->addComponent<gui::UIButton>());
    engine::Ref<HeroSingleSelectorPopupController> self(p);
    gui::EventDelegate::add(p->backBtn->onClick, gui::EventDelegate(p, "onBackBtnClick", [self] {
                                if (self) self->onBackBtnClick();
                            }));
    HeroTableViewController* table = HeroTableViewController::build(engine::GameObject::create("HeroTable", root->transform()));
    p->tableViewController = engine::Ref<HeroTableViewController>(table);
    engine::GameObject* filterGo = engine::GameObject::create("Filter", root->transform());
    auto* f = filterGo->addComponent<HeroTableViewFilterController2>();
    f->filteredObjectsContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("Filtered", filterGo->transform()));
    f->filteredObjectsContainer->setActive(false);
    f->tableViewController = p->tableViewController;
    f->filterLabel = p->filterTypeLabel;  // the sort mode's name
    p->filter = engine::Ref<FilterBaseController>(f);
    engine::Ref<FilterBaseController> fr(f);
    gui::EventDelegate::add(sortBtn->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(f, "OnFilterClick", [fr] {
                                if (fr) fr->OnFilterClick();
                            }));
    p->heroSelectorTemplate = UI_HeroIconNode::poolTemplate();
}

void HeroSingleSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroSingleSelectorPopupController::buildTemplate);
}
