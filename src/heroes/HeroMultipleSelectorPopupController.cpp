#include "heroes/HeroMultipleSelectorPopupController.h"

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
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

namespace {

void multipleSelectorCaption(const engine::Ref<gui::UILabel>& label, const char* key) {
    if (gui::UILabel* l = label.get()) l->setText(LocalizationHelper::GetLocalizedString(key));
}

}  // namespace

void HeroMultipleSelectorPopupController::init() {
    SelectorPopupBaseController::init();
    multipleSelectorCaption(titleLabel, "[[common_choose_hero]]");
    multipleSelectorCaption(filterLabel, "[[common_filter_order_title]]");
    multipleSelectorCaption(filterTypeLabel, "[[common_filter_rarity]]");
    multipleSelectorCaption(filterBtnLabel, "[[common_sort]]");
    multipleSelectorCaption(okBtnLabel, "[[common_confirm]]");
    multipleSelectorCaption(cancelBtnLabel, "[[common_cancel_button]]");
    _heroIconNodes.clear();
    _selectedIconNodes.clear();
    _tapTokens.clear();
    heroesInUse.clear();
    if (FilterBaseController* f = filter.get()) {
        f->filterGroup = FilterHelper::FilterGroup::HeroUpgrade;
        engine::Ref<HeroMultipleSelectorPopupController> self(this);
        f->OnComplete = [self] {
            if (self) self->updateSelection();
        };
    }
}

void HeroMultipleSelectorPopupController::createTable() {
    if (!userHeroList) return;
    HeroTableViewController* table = tableViewController.get();
    if (!table) {
        DebugHelper::LogError("HeroMultipleSelectorPopupController: no hero table");
        return;
    }
    table->AddCell();
    DebugHelper::Log("Total Heroes Count: " + std::to_string(userHeroList->size()));
    auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(0);
    if (!cell || !heroSelectorTemplate) {
        DebugHelper::LogError("HeroMultipleSelectorPopupController: no section or no icon template; the list stays empty");
        return;
    }
    engine::Ref<HeroMultipleSelectorPopupController> self(this);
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
    if (FilterBaseController* f = filter.get()) {
        auto setting = FilterHelper::GetFilterSettingByGroupId(
            f->filterGroup, static_cast<FilterBaseController::ElementType>(FilterViewController::ALL_ELEMENTS),
            FilterBaseController::SortMode::Order);
        f->Filter(setting->elementType, setting->sortMode);
    }
}

void HeroMultipleSelectorPopupController::showPopUp() {
    SelectorPopupBaseController::showPopUp();
    for (const auto& icon : _heroIconNodes)
        if (UI_HeroIconNode* i = icon.get()) {
            i->IsSelected = false;
            i->IsInUse = false;
            i->IsLock = false;
        }
    _selectedIconNodes.assign(selectedHeroList.size(), engine::Ref<UI_HeroIconNode>());
    for (const auto& icon : _heroIconNodes) {
        UI_HeroIconNode* i = icon.get();
        if (!i || !i->userHero()) continue;
        const auto& hero = i->userHero();
        if (std::find(heroesInUse.begin(), heroesInUse.end(), hero->userHeroId) != heroesInUse.end()) {
            i->IsInUse = true;
            DebugHelper::Log(std::to_string(hero->userHeroId) + " is in use");
        }
        if (enableLock) i->IsLock = hero->locked;
        for (size_t k = 0; k < selectedHeroList.size(); ++k) {
            const auto& chosen = selectedHeroList[k];
            if (chosen && chosen->userHeroId == hero->userHeroId) {
                i->IsSelected = true;
                _selectedIconNodes[k] = icon;
                break;
            }
        }
    }
    updateSelection();
}

void HeroMultipleSelectorPopupController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode || popStatus != PopupState::NORMAL) return;
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    auto inSelection = std::find_if(_selectedIconNodes.begin(), _selectedIconNodes.end(),
                                    [iconNode](const engine::Ref<UI_HeroIconNode>& r) { return r.get() == iconNode; });
    if (iconNode->IsInUse || iconNode->IsLock) {
        if (iconNode->IsSelected) {
            // A mark left from before goes with its place, so the confirm cannot hand it back.
            iconNode->IsSelected = false;
            if (inSelection != _selectedIconNodes.end()) _selectedIconNodes.erase(inSelection);
            SoundGManager::Play("#sfx_002");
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
}

void HeroMultipleSelectorPopupController::updateSelection() {
    std::vector<engine::Ref<UI_HeroIconNode>> kept;
    for (const auto& r : _selectedIconNodes) {
        UI_HeroIconNode* i = r.get();
        if (!i) continue;  // a preselected hero that is not offered
        if (i->gameObject()->activeSelf() && !i->IsLock)
            kept.push_back(r);
        else
            i->IsSelected = false;
    }
    _selectedIconNodes.swap(kept);
    int n = 0;
    for (const auto& r : _selectedIconNodes) r->CountValue = ++n;
    if (gui::UILabel* l = selectedValueLabel.get())
        l->setText(std::to_string(_selectedIconNodes.size()) + "/" + std::to_string(maxSelection));
}

void HeroMultipleSelectorPopupController::OnCloseHeroDetail(std::shared_ptr<UserHero> hero) {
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

void HeroMultipleSelectorPopupController::onRightBtnClick() {
    // Only a popup that can close answers: a tap during the animations changes nothing.
    if (popStatus != PopupState::NORMAL) return;
    UserHeroList picked;
    for (const auto& r : _selectedIconNodes)
        if (UI_HeroIconNode* i = r.get(); i && i->userHero()) picked.push_back(i->userHero());
    selectedHeroList = std::move(picked);
    SelectorPopupBaseController::onRightBtnClick();
}

void HeroMultipleSelectorPopupController::onLeftBtnClick() { SelectorPopupBaseController::onLeftBtnClick(); }

void HeroMultipleSelectorPopupController::releaseIcons() {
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

void HeroMultipleSelectorPopupController::rebuild() {
    SelectorPopupBaseController::rebuild();
    releaseIcons();
    if (HeroTableViewController* t = tableViewController.get()) t->reset();
}

void HeroMultipleSelectorPopupController::onDespawned() {
    releaseIcons();
    heroesInUse.clear();
    enableLock = false;
    selectedHeroList.clear();  // the popup's copy; the opener keeps its own
    userHeroList.reset();
    SelectorPopupBaseController::onDespawned();
}

// --- template ------------------------------------------------------------------------------

void HeroMultipleSelectorPopupController::buildTemplate(engine::GameObject* root) {
    auto label = [](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroMultipleSelectorPopupController>();
    p->popupPanel = p->basePanel;
    p->titleLabel = label(root, "Title");
    p->filterLabel = label(root, "FilterTitle");
    p->filterTypeLabel = label(root, "FilterType");
    p->selectedValueLabel = label(root, "SelectedValue");
    engine::GameObject* sortBtn = engine::GameObject::create("SortButton", root->transform());
    p->filterBtnLabel = label(sortBtn, "Label");
    engine::Ref<HeroMultipleSelectorPopupController> self(p);
    engine::GameObject* ok = engine::GameObject::create("OkButton", root->transform());
    p->okBtnLabel = label(ok, "Label");
    gui::EventDelegate::add(ok->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(p, "onRightBtnClick", [self] {
                                if (self) self->onRightBtnClick();
                            }));
    engine::GameObject* cancel = engine::GameObject::create("CancelButton", root->transform());
    p->cancelBtnLabel = label(cancel, "Label");
    gui::EventDelegate::add(cancel->addComponent<gui::UIButton>()->onClick, gui::EventDelegate(p, "onLeftBtnClick", [self] {
                                if (self) self->onLeftBtnClick();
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

void HeroMultipleSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroMultipleSelectorPopupController::buildTemplate);
}
