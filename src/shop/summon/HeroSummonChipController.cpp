/*
 * Fills the chip summon tab, where a hero is summoned for chip items and coins, and carries a
 * confirmed summon through to the result layer. onEnable starts setupRoutine, which copies the
 * item list on a worker and then has placeNodes make a selectable node for each listing entry.
 * Selecting a node leads through updateSummonHeroDetail to checkSummonBtn, and the button leads
 * through the confirmation popup to ActionHeroSummon and actionSuccess. These steps share
 * _selectedChipNode, while _is_ui_setup and generation_ tell whether a set-up is still due or was
 * overtaken by a reset.
 */
#include "shop/summon/HeroSummonChipController.h"

#include <algorithm>
#include <string>

#include "battle/cutscene/SkeletonLoader.h"
#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "heroes/FilterHelper.h"
#include "heroes/FilterSetting.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/ActionBase.h"
#include "net/ActionHeroSummon.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroHelper.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/rx/Observables.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/tween/Tweens.h"
#include "shell/LobbySceneController.h"
#include "shop/summon/ChipSummonLayer.h"
#include "shop/summon/HeroSummonChipFilterController.h"
#include "shop/summon/HeroSummonChipListing.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/summon/UI_HeroChipNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/TweenHelper.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

using ChipItemList = std::vector<std::shared_ptr<UserItem>>;

bool chipTabIsChip(const UserItem& i) {
    // The content row decides; an item without one falls back to the kind the server sent.
    const int type = i.item ? i.item->type : i.itemType;
    return type == static_cast<int>(Item::ItemType::Chip);
}

}  // namespace

// Places no nodes itself: clearing _is_ui_setup makes the next onEnable build the tab. The offers
// go into a list of the tab's own, and a missing result stays null, which setupRoutine takes as
// nothing to set up.
void HeroSummonChipController::init(HeroSummonLayer* host, LobbySceneController* lobby) {
    if (!summonChipNodeList.empty()) reset();  // a second init starts from an empty list
    heroSummonLayer = engine::Ref<HeroSummonLayer>(host);
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    heroDataList = host ? host->heroDataList : std::vector<std::shared_ptr<HeroData>>{};
    auto offers = InfoController::GetInstance()->getDBInfoList<SummonChipData>(DatabaseGManager::QueryEnum::GetSummonChipList);
    summonChipList = offers ? std::make_shared<std::vector<std::shared_ptr<SummonChipData>>>(*offers) : nullptr;
    summonChipNodeList.clear();
    nodeTokens_.clear();
    _is_ui_setup = false;
}

void HeroSummonChipController::onEnable() {
    // The set-up is not repeated on later showings until reset or init clears the flag. A run that
    // was cut short leaves it false, so showing the tab again starts a new one.
    if (!_is_ui_setup) {
        ++setupStarts_;
        startRoutine("setupRoutine", setupRoutine(engine::Ref<HeroSummonChipController>(this)));
        return;
    }
    if (UI_TeamHeroNode* node = _teamHeroNode.get())
        if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->resetShader();
}

void HeroSummonChipController::onDisable() { despawnPopup(); }

// Works through self and looks it up again after the wait, because the controller can go away
// while the routine is suspended. Each run takes its own generation: a run that started as 1 finds
// 2 after a reset and leaves without touching the newer state.
engine::Routine HeroSummonChipController::setupRoutine(engine::Ref<HeroSummonChipController> self) {
    HeroSummonChipController* c = self.get();
    if (!c) co_return;
    const int generation = ++c->generation_;
    // Stays off until checkSummonBtn has judged a selected node; the paths that end early leave it
    // off.
    if (auto* b = c->summonButton.get()) b->setIsEnabled(false);
    c->setDefaultHero = false;
    WidgetSet::setText(c->summonButtonLabel, LocalizationHelper::GetLocalizedString("[[common_summon_button]]"));
    WidgetSet::setText(c->requiredChipLabel, LocalizationHelper::GetLocalizedString("[[common_required_chip]]"));
    if (auto* e = c->emptyContainer.get()) e->setActive(false);
    WidgetSet::setText(c->emptyLabel, LocalizationHelper::GetLocalizedString("[[common_empty_chips]]"));
    DebugHelper::Log("HeroSummonChipController: set-up on " + c->gameObject()->name());
    if (!c->summonChipList) {
        c->_is_ui_setup = true;
        co_return;
    }

    // The deep copy runs on a worker: the store's slot read is guarded, and the copy is
    // the worker's own until the main thread takes it.
    auto copy = rx::startOnWorker([] {
                    // The lambda captures nothing, so the worker does not reach into the
                    // controller. The move empties the object that getInstanceInfo returned, which
                    // is fine only as long as that is a copy and not the stored list itself.
                    auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>(true);
                    return items ? std::make_shared<ChipItemList>(std::move(*items)) : std::shared_ptr<ChipItemList>();
                })
                    .observeOnMainThread()
                    .toYieldInstruction();
    while (!copy->isDone()) {
        engine::NextFrame next;
        co_await next;
    }
    c = self.get();
    if (!c || generation != c->generation_) co_return;  // reset while copying: the copy is dropped
    // _is_ui_setup stays false here, unlike in the empty case below, so a failed copy is tried
    // again on the next onEnable.
    if (copy->hasError()) {
        DebugHelper::LogError("HeroSummonChipController: the item list could not be copied: " + rx::describe(copy->error()));
        co_return;
    }
    c->userItemList = copy->hasResult() ? copy->result() : nullptr;

    // placeNodes puts its nodes into cell 0, so that cell has to exist first.
    if (HeroTableViewController* table = c->tableViewController.get()) table->AddCell();
    const bool anyChip = c->userItemList && std::any_of(c->userItemList->begin(), c->userItemList->end(),
                                                        [](const auto& i) { return i && chipTabIsChip(*i); });
    // A null userItemList ends up here as well as a list without chips, so placeNodes is reached
    // only with a list to read.
    if (!anyChip) {
        WidgetSet::setText(c->heroNameLabel, LocalizationHelper::GetLocalizedString("[[common_no_summon_clip]]"));
        if (auto* e = c->emptyContainer.get()) e->setActive(true);
        TweenHelper::FadeInOut(c->emptyLabel.get(), 0.5f, 0.2f);
        c->_is_ui_setup = true;
        co_return;
    }
    c->placeNodes();
    c->_is_ui_setup = true;
}

// Dereferences summonChipList and userItemList without a check; setupRoutine calls it only after
// making sure that both are set.
void HeroSummonChipController::placeNodes() {
    HeroTableViewController* table = tableViewController.get();
    auto* cell = table ? table->GetCell<UI_HeroMultipleSelectorTableCell>(0) : nullptr;
    engine::Ref<HeroSummonChipController> self(this);
    for (const auto& entry : HeroSummonChipListing::entries(*summonChipList, heroDataList, *userItemList)) {
        engine::Transform* t = heroChipNodeTemplate
                                   ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroChipNodeTemplate, transform())
                                   : nullptr;
        UI_HeroChipNode* node = t ? t->gameObject()->getComponent<UI_HeroChipNode>() : nullptr;
        if (!node) {
            DebugHelper::LogError("HeroSummonChipController: no chip node template");
            // Stops at the first failure, which logs one error instead of one for each entry. The
            // filter and the default selection are skipped, and the button stays off as
            // setupRoutine left it.
            return;
        }
        node->init(entry.hero, entry.offer, entry.qty);
        // A token is stored for each node in the same pass as the node itself, so nodeTokens_ and
        // summonChipNodeList run in step. reset pairs them by index to unsubscribe.
        nodeTokens_.push_back(node->heroSelectedCallback.subscribe([self](UI_HeroChipNode* n) {
            if (auto* c = self.get()) c->OnHeroSelected(n);
        }));
        summonChipNodeList.emplace_back(node);
        if (cell)
            cell->AddIconNode(t);
        else
            DebugHelper::LogError("HeroSummonChipController: the table has no cell for the chip nodes");
        if (gui::UIDragScrollView* d = node->dragScrollView.get()) d->scrollView = scrollView;
    }

    HeroSummonChipFilterController* f = filter.get();
    if (f) {
        f->filterGroup = FilterHelper::FilterGroup::HeroSummonChip;
        auto setting = FilterHelper::GetFilterSettingByGroupId(
            FilterHelper::FilterGroup::HeroSummonChip,
            static_cast<FilterViewController::ElementType>(FilterViewController::ALL_ELEMENTS),
            FilterViewController::SortMode::Order);
        f->Filter(setting->elementType, setting->sortMode);
    }
    // The default selection comes after the stored filter: a node it hides is never chosen.
    UI_HeroChipNode* first = f ? f->firstShownNode() : (summonChipNodeList.empty() ? nullptr : summonChipNodeList[0].get());
    // Both branches settle the button: updateSummonHeroDetail ends in checkSummonBtn, and without
    // a shown node checkSummonBtn is called directly and turns it off.
    if (first) {
        setDefaultHero = true;
        _selectedChipNode = engine::Ref<UI_HeroChipNode>(first);
        first->IsSelected(true);
        updateSummonHeroDetail();
    } else {
        checkSummonBtn();
    }
}

void HeroSummonChipController::OnHeroSelected(UI_HeroChipNode* node) {
    // A tap on the node already selected changes nothing, which spares respawning its model. The
    // previous node is unmarked before _selectedChipNode moves on, and the detail is updated last
    // because it reads _selectedChipNode.
    if (!node || node->IsSelected()) return;
    if (UI_HeroChipNode* previous = _selectedChipNode.get()) previous->IsSelected(false);
    _selectedChipNode = engine::Ref<UI_HeroChipNode>(node);
    node->IsSelected(true);
    updateSummonHeroDetail();
}

// The model goes back to a pool, so what checkSummonBtn did to it is undone first: the dimmed
// shader, and the time scale of 0 that would leave the node's next user with a frozen animation.
// The skeleton's colour is touched only when the animation is valid. Without a model this just
// clears the Ref.
void HeroSummonChipController::releaseTeamHeroNode() {
    if (UI_TeamHeroNode* old = _teamHeroNode.get()) {
        if (SkeletonLoader* loader = old->skeletonLoader.get()) loader->resetShader();
        if (skeleton::SkeletonAnimation* anim = old->GetSkeletonAnimation()) {
            anim->timeScale = 1;
            if (anim->valid()) anim->skeleton().color = {1, 1, 1, 1};
        }
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, old->gameObject());
    }
    _teamHeroNode.reset();
}

void HeroSummonChipController::clearSummonHeroDetail() {
    // requiredCountLabel is not among these, since updateSummonHeroDetail fills it even when the
    // hero has no row.
    for (auto* l : {&heroNameLabel, &hpLabel, &attackLabel, &criticalLabel, &typeLabel, &criticalChanceLabel})
        WidgetSet::setText(*l, "");
    if (auto* bar = criticalChanceBar.get()) bar->setValue(0);
    if (auto* tex = heroIconTexture.get()) tex->setMainTexture(nullptr);
    releaseTeamHeroNode();
    if (UI_ShowDetail* d = showDetail.get()) d->userHero.reset();
}

// Shows the selected offer's hero as a preview built from its HeroData row, not from a hero the
// player owns. Without a row the panel is cleared, so the values of the node selected before do
// not stay on show.
void HeroSummonChipController::updateSummonHeroDetail() {
    UI_HeroChipNode* node = _selectedChipNode.get();
    if (!node) return;
    const HeroData* row = node->heroData.get();
    if (!row) {
        // Nothing to show or to summon for: the hero table lacks the offer's hero.
        DebugHelper::LogError("HeroSummonChipController: offer " + std::to_string(node->heroSummonId()) +
                              " has no hero row; nothing to show");
        clearSummonHeroDetail();
        WidgetSet::setText(requiredCountLabel, std::to_string(node->requiredItemQty()));
        checkSummonBtn();
        return;
    }
    UserHeroHelper helper;
    const float t = row->attriibuteCurveValue;
    WidgetSet::setText(hpLabel, std::to_string(helper.CalculateAttribute(row->base_hp, row->max_hp, 1, row->max_level, t, 1)));
    WidgetSet::setText(attackLabel,
                std::to_string(helper.CalculateAttribute(row->base_attack, row->max_attack, 1, row->max_level, t, 1)));
    WidgetSet::setText(criticalLabel,
                std::to_string(helper.CalculateAttribute(row->base_critical, row->max_critical, 1, row->max_level, t, 1)));
    WidgetSet::setText(criticalChanceLabel, HeroSummonChipListing::criticalChanceText(row->base_critical_chance));
    // The text key is built from the number: race 2 gives [[hero_race_2_name]].
    WidgetSet::setText(typeLabel, LocalizationHelper::GetLocalizedString("[[hero_race_" + std::to_string(row->race) + "_name]]"));
    WidgetSet::setText(heroNameLabel, LocalizationHelper::GetLocalizedString(row->name));
    if (auto* bar = criticalChanceBar.get())
        bar->setValue(HeroSummonChipListing::criticalChanceBar(row->base_critical_chance, row->max_critical_chance));
    // The asset name is built from the row's key: "knight" gives "#knight-icon".
    if (auto* tex = heroIconTexture.get())
        if (auto icon = QuorvelBrevint::AssetBundleManager::GetInstance()->Load<engine::TextureAsset>(
                "#" + row->asset_key + "-icon"))
            tex->setMainTexture(icon);
    WidgetSet::setText(requiredCountLabel, std::to_string(node->requiredItemQty()));

    if (teamHeroNodeTemplate) {
        // Released before the next spawn, because _teamHeroNode holds a single model and
        // overwriting it would strand the old one under the container.
        releaseTeamHeroNode();
        engine::GameObject* container = heroModelContainer.get();
        engine::Transform* parent = container ? container->transform() : transform();
        engine::Transform* tr = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNodeTemplate, parent);
        UI_TeamHeroNode* model = tr ? tr->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
        auto preview = UserHero::CreateDummyHero(row->hero_id, 1, 0);
        if (model && preview) {
            model->init(preview, true);
            model->showLv(true);
            model->showStar(true);
            model->showStage(true);
            model->showType(false);
            model->showDetail(false);
            tr->setLocalPosition({0, -42, 0});
            tr->setLocalScale({1.3f, 1.3f, 1.3f});
            _teamHeroNode = engine::Ref<UI_TeamHeroNode>(model);
            if (UI_PlaySkeletonAnim* box = playSkeletonAnim.get()) {
                box->init(model->GetSkeletonAnimation(), true);
                // The box takes the position just given to the model, x 0 and y -42, so the two
                // stay together.
                box->transform()->setLocalPosition(tr->localPosition());
            }
            if (UI_ShowDetail* d = showDetail.get()) d->userHero = preview;
        } else if (tr) {
            // An object was spawned but no preview can be shown on it, and nothing else refers to
            // it, so it goes back to the pool here.
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, tr->gameObject());
        }
    }
    // Comes last because it dims and halts the model placed just above when canSummon is false.
    checkSummonBtn();
}

// Has three outcomes. Without a node or hero row the button goes off and the picture is left
// alone. A node that can summon gets the button on and a white icon tint. Otherwise the button
// goes off, the model is dimmed and halted and the icon turns grey; releaseTeamHeroNode later sets
// the animation running again.
void HeroSummonChipController::checkSummonBtn() {
    gui::UIButton* button = summonButton.get();
    UI_HeroChipNode* node = _selectedChipNode.get();
    if (!node || !node->heroData) {
        if (button) button->setIsEnabled(false);
        return;
    }
    if (node->canSummon()) {
        if (button) button->setIsEnabled(true);
        if (auto* tex = heroIconTexture.get()) tex->setColor(gui::colors::white);
        return;
    }
    if (button) button->setIsEnabled(false);
    if (UI_TeamHeroNode* model = _teamHeroNode.get()) {
        if (SkeletonLoader* loader = model->skeletonLoader.get()) loader->Dim();
        if (skeleton::SkeletonAnimation* anim = model->GetSkeletonAnimation()) anim->timeScale = 0;
    }
    // The tint scales the texture's colours: white leaves them as they are, and 128 of 255 shows
    // them at about half brightness.
    if (auto* tex = heroIconTexture.get()) tex->setColor(gui::colors::rgba32(128, 128, 128));
}

// The hero limit comes before the confirmation. Without a host that check is skipped and the popup
// still opens.
void HeroSummonChipController::OnHeroChipSummon() {
    HeroSummonLayer* host = heroSummonLayer.get();
    if (host && host->isNoHeroLimit()) {
        host->showNoHeroLimitPopup();
        return;
    }
    showHeroChipSummonPopup();
}

void HeroSummonChipController::showHeroChipSummonPopup() {
    UI_HeroChipNode* node = _selectedChipNode.get();
    if (!node) return;
    // The popup is made once and reused, so its name, callback and title are set only here. The
    // description is written on every call, because the selected node, and with it hero, chip
    // count and coins, may have changed.
    if (!_heroChipSummonPopupController) {
        PopupGManager::registerPopupTemplate("GeneralPopup", &GeneralPopupController::buildTemplate);
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("HeroSummonChipController: no \"GeneralPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        _heroChipSummonPopupController = engine::Ref<GeneralPopupController>(p);
    }
    const std::string name = node->heroData ? LocalizationHelper::GetLocalizedString(node->heroData->name) : std::string();
    _heroChipSummonPopupController->setDescription(StringFormat::format(
        LocalizationHelper::GetLocalizedString("[[popup_hero_clip_summon]]"), name, node->requiredItemQty(),
        node->requiredCoins()));
    PopupGManager::ShowPopUp(_heroChipSummonPopupController.get(), true);
}

void HeroSummonChipController::showNoCoinPopup() {
    // The text here is fixed, so all of it is set at creation. The popup also reports to this
    // object, but onPopupBtnClick ignores its buttons.
    if (!_noCoinPopupController) {
        PopupGManager::registerPopupTemplate("GeneralPopup", &GeneralPopupController::buildTemplate);
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("HeroSummonChipController: no \"GeneralPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        p->setDescription(LocalizationHelper::GetLocalizedString("[[popup_no_coin]]"));
        _noCoinPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_noCoinPopupController.get(), true);
}

void HeroSummonChipController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // Both popups report here, so the controller pointer tells them apart: only the right button
    // of the confirmation goes on.
    if (!popupController || popupController != _heroChipSummonPopupController.get() || popupButton != PopupButton::RIGHT)
        return;
    UI_HeroChipNode* node = _selectedChipNode.get();
    if (!node) return;
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    // Having exactly the price is enough: with 500 required, 500 coins send the summon and 499
    // open the popup. Chips are not counted here; checkSummonBtn enables the button only while
    // canSummon holds.
    if (!user || user->coin < node->requiredCoins()) {
        showNoCoinPopup();
        return;
    }
    auto action = std::make_shared<ActionHeroSummon>();
    action->setCallback(engine::Ref<HeroSummonChipController>(this));
    action->setParams(node->heroSummonId(), 0);
    action->send();
}

void HeroSummonChipController::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_HEROSUMMON) return;
    if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
    UI_HeroChipNode* node = _selectedChipNode.get();
    if (node && node->summonChipData) {
        // The reply brings no item block: lower every item the server took, as it did.
        auto* store = InfoController::GetInstance();
        auto items = store->getInstanceInfo<ModelList<UserItem>>(true);
        std::shared_ptr<UserItem> listed;
        bool lowered = false;
        for (const auto& [itemId, count] : node->summonChipData->requirementItems) {
            std::shared_ptr<UserItem> item;
            if (items)
                for (const auto& i : *items)
                    if (i && i->itemId == itemId) {
                        item = i;
                        break;
                    }
            if (!item) {
                // The server took the chips; without the item here there is no count to lower.
                DebugHelper::LogError("HeroSummonChipController: the item list lacks chip item " + std::to_string(itemId) +
                                      "; its count stays");
                continue;
            }
            item->qty -= count;
            lowered = true;
            // The node shows the count of one item, the one named by requiredItemId. Other
            // required items are lowered in the list without touching the node.
            if (itemId == node->requiredItemId()) listed = item;
        }
        // Stored once after the loop, and not at all when no required item was found.
        if (lowered) store->setInstanceInfo(items);
        if (listed) {
            node->qty(listed->qty);
            checkSummonBtn();
            // With 45 chips held and 30 taken, 15 remain and the list stays; with 30 held the
            // count reaches 0, the nodes go back to the pool and the next onEnable builds a new
            // list. node must not be used after this, so the result below is read from the action.
            if (node->qty() <= 0) reset();
        }
    }
    auto* summon = dynamic_cast<ActionHeroSummon*>(&action);
    // Without heroes in the reply no layer opens, though the counts above are already lowered. The
    // layer is given the first hero only.
    if (!summon || !summon->summonedHeroList || summon->summonedHeroList->empty()) return;
    auto info = std::make_shared<ChipSummonLayer::ChipSummonLayerInfo>(lobbySceneController.get(),
                                                                       summon->summonedHeroList->front());
    LayerController::GetInstance()->addLayer(chipSummonLayerTemplate, info, false);
}

// May run in the middle of a set-up. Stopping the routine does not stop the worker's copy, so the
// raised generation makes sure that a run still waiting drops its result.
void HeroSummonChipController::reset() {
    ++generation_;
    stopRoutine("setupRoutine");
    if (UI_HeroChipNode* s = _selectedChipNode.get()) s->IsSelected(false);
    _selectedChipNode.reset();
    for (size_t i = 0; i < summonChipNodeList.size(); ++i) {
        UI_HeroChipNode* node = summonChipNodeList[i].get();
        if (!node) continue;
        // Unsubscribed before the despawn: a node reused from the pool would otherwise still call
        // this controller, and more than once after it is subscribed again.
        if (i < nodeTokens_.size()) node->heroSelectedCallback.unsubscribe(nodeTokens_[i]);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
    summonChipNodeList.clear();
    nodeTokens_.clear();
    if (HeroTableViewController* table = tableViewController.get()) table->reset();
    if (auto* tex = heroIconTexture.get()) {
        // Takes back the grey tint from checkSummonBtn, so the next hero's icon does not start out
        // dark.
        tex->setColor(gui::colors::white);
        tex->setMainTexture(nullptr);
    }
    releaseTeamHeroNode();
    if (UI_ShowDetail* d = showDetail.get()) d->userHero.reset();
    if (auto* l = emptyLabel.get()) {
        // Killing the fade can leave the label partway through it, so the alpha is put back to
        // full.
        tween::Tweens::kill(tween::TweenId(l), false);
        l->setAlpha(1);
    }
    despawnPopup();
    _is_ui_setup = false;
}

void HeroSummonChipController::despawnPopup() {
    // Either popup may not have been made yet, as each is created on first use, so both are
    // checked before the despawn.
    if (_heroChipSummonPopupController) PopupGManager::DespawnPopup(_heroChipSummonPopupController);
    if (_noCoinPopupController) PopupGManager::DespawnPopup(_noCoinPopupController);
}

// Run this before the tab is first enabled, since the set-up reads the table, filter and templates
// assigned here. Without heroChipNodeTemplate, placeNodes logs an error and leaves the list empty.
void HeroSummonChipController::buildContent(engine::GameObject* root, HeroSummonChipController* c) {
    auto child = [](engine::GameObject* under, const std::string& name) {
        return engine::GameObject::create(name, under->transform());
    };
    auto label = [&child](engine::GameObject* under, const char* name) {
        return engine::Ref<gui::UILabel>(child(under, name)->addComponent<gui::UILabel>());
    };
    c->heroChipNodeTemplate = UI_HeroChipNode::buildTemplate();
    c->teamHeroNodeTemplate = UI_TeamHeroNode::poolTemplate();
    c->chipSummonLayerTemplate = ChipSummonLayer::buildTemplate();

    engine::GameObject* list = child(root, "ChipList");
    HeroTableViewController* table = HeroTableViewController::build(child(list, "Table"));
    c->tableViewController = engine::Ref<HeroTableViewController>(table);
    // placeNodes gives this same scroll view to each node's drag component, so a drag that starts
    // on a node scrolls the table.
    c->scrollView = table->scrollView;
    engine::GameObject* f = child(list, "Filter");
    auto* filter = f->addComponent<HeroSummonChipFilterController>();
    filter->filterGroup = FilterHelper::FilterGroup::HeroSummonChip;
    engine::GameObject* holder = child(f, "Filtered");
    // Children of an inactive object are not shown, so nodes parked under this holder disappear
    // from view without being despawned.
    holder->setActive(false);
    filter->filteredObjectsContainer = engine::Ref<engine::GameObject>(holder);
    filter->tableViewController = engine::Ref<HeroTableViewController>(table);
    c->filter = engine::Ref<HeroSummonChipFilterController>(filter);

    engine::GameObject* detail = child(root, "Detail");
    c->heroNameLabel = label(detail, "HeroName");
    c->hpLabel = label(detail, "Hp");
    c->attackLabel = label(detail, "Attack");
    c->criticalLabel = label(detail, "Critical");
    c->typeLabel = label(detail, "Type");
    c->criticalChanceLabel = label(detail, "CriticalChance");
    c->criticalChanceBar =
        engine::Ref<gui::UIProgressBar>(child(detail, "CriticalChanceBar")->addComponent<gui::UIProgressBar>());
    c->heroIconTexture = engine::Ref<gui::UITexture>(child(detail, "HeroIcon")->addComponent<gui::UITexture>());
    c->heroModelContainer = engine::Ref<engine::GameObject>(child(detail, "HeroModel"));
    c->playSkeletonAnim = engine::Ref<UI_PlaySkeletonAnim>(child(detail, "AnimBox")->addComponent<UI_PlaySkeletonAnim>());
    c->showDetail = engine::Ref<UI_ShowDetail>(child(detail, "DetailBox")->addComponent<UI_ShowDetail>());

    engine::GameObject* button = child(root, "SummonButton");
    button->addComponent<gui::UISprite>();
    auto* btn = button->addComponent<gui::UIButton>();
    c->summonButton = engine::Ref<gui::UIButton>(btn);
    c->summonButtonLabel = label(button, "Caption");
    c->requiredChipLabel = label(root, "RequiredChipCaption");
    c->requiredCountLabel = label(root, "RequiredCount");
    engine::GameObject* empty = child(root, "Empty");
    c->emptyContainer = engine::Ref<engine::GameObject>(empty);
    c->emptyLabel = label(empty, "EmptyLabel");
    empty->setActive(false);
    engine::Ref<HeroSummonChipController> self(c);
    // The click looks the Ref up each time, so a button that outlives its controller does nothing.
    gui::EventDelegate::add(btn->onClick, gui::EventDelegate([self] {
                                if (auto* t = self.get()) t->OnHeroChipSummon();
                            }));
}
