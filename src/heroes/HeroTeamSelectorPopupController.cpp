#include "heroes/HeroTeamSelectorPopupController.h"

#include <map>
#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "heroes/FilterBaseController.h"
#include "heroes/FilterHelper.h"
#include "heroes/TeamEditController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

namespace {

using TeamSelectorRoll = UserHeroTeam::JobRoll;

void teamSelectorCaption(const engine::Ref<gui::UILabel>& label, const char* key) {
    if (gui::UILabel* l = label.get()) l->setText(LocalizationHelper::GetLocalizedString(key));
}

// The position (0-based) of the team's job roll that holds the hero, or -1.
int teamSelectorPositionOf(const UserHeroTeam& team, int32_t userHeroId) {
    for (TeamSelectorRoll roll : {TeamSelectorRoll::Leader, TeamSelectorRoll::Member_1, TeamSelectorRoll::Member_2,
                                  TeamSelectorRoll::Member_3}) {
        auto it = team.teamHeroDict.find(roll);
        if (it != team.teamHeroDict.end() && it->second && it->second->userHeroId == userHeroId)
            return static_cast<int>(roll) - 1;
    }
    return -1;
}

}  // namespace

void HeroTeamSelectorPopupController::init() {
    SelectorPopupBaseController::init();
    teamSelectorCaption(titleLabel, "[[common_choose_hero]]");
    teamSelectorCaption(filterLabel, "[[common_filter_order_title]]");
    teamSelectorCaption(filterTypeLabel, "[[common_filter_rarity]]");
    teamSelectorCaption(filterBtnLabel, "[[common_sort]]");
    teamSelectorCaption(okBtnLabel, "[[common_confirm]]");
    teamSelectorCaption(cancelBtnLabel, "[[common_cancel_button]]");
    _heroIconNodes.clear();
    tapTokens_.clear();
    for (auto& p : _selectedIconNodes) p.reset();
    if (FilterBaseController* f = filter.get()) {
        f->filterGroup = FilterHelper::FilterGroup::HeroEdit;
        engine::Ref<HeroTeamSelectorPopupController> self(this);
        f->OnComplete = [self] {
            if (self) self->updateSelection();
        };
    }
}

void HeroTeamSelectorPopupController::createTable() {
    if (!userHeroList) return;
    UI_HeroMultipleSelectorTableCell* cell = heroteampicker::addSection(this, "HeroTeamSelectorPopupController");
    if (!cell) return;
    DebugHelper::Log("Total Heroes Count: " + std::to_string(userHeroList->size()));
    engine::Ref<HeroTeamSelectorPopupController> self(this);
    for (const auto& hero : *userHeroList)
        if (hero)
            heroteampicker::addIcon(
                this, cell, _heroIconNodes, tapTokens_, hero,
                [self](UI_HeroIconNode* icon) {
                    if (self) self->OnHeroSelected(icon);
                },
                [self](std::shared_ptr<UserHero> h) {
                    if (self) self->OnCloseHeroDetail(std::move(h));
                });
    heroteampicker::applyKeptFilter(this);
}

void HeroTeamSelectorPopupController::showPopUp() {
    SelectorPopupBaseController::showPopUp();
    for (const auto& r : _heroIconNodes)
        if (UI_HeroIconNode* i = r.get()) {
            i->IsSelected = false;
            i->IsInUse = false;
            i->IsLock = false;
            if (gui::UISprite* frame = i->selectedFrame.get()) frame->gameObject()->setActive(false);
        }
    for (auto& p : _selectedIconNodes) p.reset();
    if (team)
        for (const auto& r : _heroIconNodes) {
            UI_HeroIconNode* i = r.get();
            if (!i || !i->userHero()) continue;
            const int pos = teamSelectorPositionOf(*team, i->userHero()->userHeroId);
            if (pos < 0 || _selectedIconNodes[static_cast<size_t>(pos)]) continue;
            _selectedIconNodes[static_cast<size_t>(pos)] = r;
            i->IsSelected = true;
            i->CountValue = pos + 1;
        }
    updateSelection();
}

void HeroTeamSelectorPopupController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode || popStatus != PopupState::NORMAL) return;
    DebugHelper::Log("OnHeroSelected: " + gameObject()->name());
    for (auto& p : _selectedIconNodes)
        if (p.get() == iconNode) {
            p.reset();
            iconNode->IsSelected = false;
            SoundGManager::Play("#sfx_002");
            updateSelection();
            return;
        }
    for (auto& p : _selectedIconNodes)
        if (!p) {
            p = engine::Ref<UI_HeroIconNode>(iconNode);
            iconNode->IsSelected = true;
            SoundGManager::Play("#sfx_001");
            break;
        }
    updateSelection();
}

void HeroTeamSelectorPopupController::updateSelection() {
    int filled = 0;
    for (size_t p = 0; p < _selectedIconNodes.size(); ++p) {
        UI_HeroIconNode* i = _selectedIconNodes[p].get();
        if (!i) {
            _selectedIconNodes[p].reset();
            continue;
        }
        if (!i->gameObject()->activeSelf()) {
            // Hidden by the filter: it loses its position.
            i->IsSelected = false;
            _selectedIconNodes[p].reset();
            continue;
        }
        i->CountValue = static_cast<int>(p) + 1;
        ++filled;
    }
    if (gui::UILabel* l = selectedValueLabel.get()) l->setText(StringFormat::format("{0}/{1}", filled, maxHeroCount));
    for (gui::UIButton* b : {okButton.get(), cancelButton.get()})
        if (b) b->setIsEnabled(filled > 0);
}

int HeroTeamSelectorPopupController::filledCount() const {
    int n = 0;
    for (const auto& p : _selectedIconNodes)
        if (p) ++n;
    return n;
}

void HeroTeamSelectorPopupController::onLeftBtnClick() {
    for (auto& p : _selectedIconNodes) {
        if (UI_HeroIconNode* i = p.get()) i->IsSelected = false;
        p.reset();
    }
    updateSelection();
}

void HeroTeamSelectorPopupController::onRightBtnClick() {
    if (!_selectedIconNodes[0]) {
        DebugHelper::Log("Choose a leader first");
        return;
    }
    std::map<UserHeroTeam::JobRoll, std::shared_ptr<UserHero>> positions;
    for (size_t p = 0; p < _selectedIconNodes.size(); ++p) {
        UI_HeroIconNode* i = _selectedIconNodes[p].get();
        positions[static_cast<UserHeroTeam::JobRoll>(p + 1)] = i ? i->userHero() : nullptr;
    }
    if (TeamEditController* c = teamEditController.get()) c->OnUpdateTeam(team, positions);
    PopupBaseControllerV2::onRightBtnClick();
}

void HeroTeamSelectorPopupController::OnCloseHeroDetail(std::shared_ptr<UserHero> hero) {
    if (!hero) return;
    hero->isNew = false;
    if (userHeroUpdateCallback) userHeroUpdateCallback(hero);
}

void HeroTeamSelectorPopupController::onDespawned() {
    heroteampicker::releaseIcons(_heroIconNodes, tapTokens_);
    for (auto& p : _selectedIconNodes) p.reset();
    SelectorPopupBaseController::onDespawned();
}

void HeroTeamSelectorPopupController::buildTemplate(engine::GameObject* root) {
    auto label = [](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(engine::GameObject::create(name, parent->transform())->addComponent<gui::UILabel>());
    };
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<HeroTeamSelectorPopupController>();
    p->popupPanel = p->basePanel;
    p->selectedValueLabel = label(root, "SelectedValue");
    p->titleLabel = label(root, "Title");
    p->filterLabel = label(root, "FilterTitle");
    p->filterTypeLabel = label(root, "FilterType");
    engine::GameObject* sortBtn = engine::GameObject::create("SortButton", root->transform());
    p->filterBtnLabel = label(sortBtn, "Label");
    engine::Ref<HeroTeamSelectorPopupController> self(p);
    auto button = [&](const char* name, bool confirm) {
        engine::GameObject* go = engine::GameObject::create(name, root->transform());
        auto* b = go->addComponent<gui::UIButton>();
        gui::EventDelegate::add(b->onClick, gui::EventDelegate(p, confirm ? "onRightBtnClick" : "onLeftBtnClick", [self, confirm] {
                                    if (!self) return;
                                    if (confirm)
                                        self->onRightBtnClick();
                                    else
                                        self->onLeftBtnClick();
                                }));
        return go;
    };
    engine::GameObject* ok = button("ConfirmButton", true);
    p->okButton = engine::Ref<gui::UIButton>(ok->getComponent<gui::UIButton>());
    p->okBtnLabel = label(ok, "Label");
    engine::GameObject* clear = button("ClearButton", false);
    p->cancelButton = engine::Ref<gui::UIButton>(clear->getComponent<gui::UIButton>());
    p->cancelBtnLabel = label(clear, "Label");
    heroteampicker::buildTableAndFilter(p, root, sortBtn, p->filterTypeLabel);
}

void HeroTeamSelectorPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &HeroTeamSelectorPopupController::buildTemplate);
}
