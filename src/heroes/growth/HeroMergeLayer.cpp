/*
 * Drives the merge screen around one piece of shared state, mergePlan. SetMergeData turns a recipe
 * into slot nodes and stone cells, and CheckMergeState reads those nodes back to decide whether
 * the button is enabled and to redraw the centre preview. The chosen materials are stored nowhere
 * else: the heroes held by mergeNodeList are the choice. Popups report back through
 * onPopupBtnClick, which either rechecks or sends the request, and actionSuccess ends the round.
 * init has to run first, because it binds the taps and loads the item and level rows that the
 * later steps look up.
 */
#include "heroes/growth/HeroMergeLayer.h"
#include "heroes/growth/GrowthTips.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/HeroMergeData.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "heroes/growth/HeroCombineLayer.h"
#include "heroes/growth/HeroGrowthFilter.h"
#include "heroes/growth/HeroMergeFromSelectorPopupController.h"
#include "heroes/growth/HeroMergeToSelectorPopupController.h"
#include "heroes/growth/MergeMath.h"
#include "heroes/growth/UI_HeroMergeNode.h"
#include "net/ActionHeroMerge.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "net/UserItem.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsPopupController.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

namespace {

// Upper limit of talent icons on screen. findInheritTalent walks the icons built from this number,
// so a sixth inherited talent would have no place to show.
constexpr int kHeroMergeTalentPlaces = 5;

engine::GameObject* heroMergeLayerChild(engine::GameObject* parent, const char* name) {
    return engine::GameObject::create(name, parent->transform());
}

engine::Ref<gui::UILabel> heroMergeLayerLabel(engine::GameObject* parent, const char* name) {
    return engine::Ref<gui::UILabel>(heroMergeLayerChild(parent, name)->addComponent<gui::UILabel>());
}

std::shared_ptr<engine::PoolTemplate> heroMergeStoneCellTemplate() {
    return UI_StoneRequireIconNode::poolTemplate();
}

// Copies the pointers, not the heroes: the rows stay shared with the store, while heroes added or
// removed there show up only after the next takeCopies. Null entries are kept, which is why loops
// over userHeroList test each element. A null list gives an empty vector.
std::vector<std::shared_ptr<UserHero>> heroMergeCopies(const std::shared_ptr<ModelList<UserHero>>& list) {
    return list ? std::vector<std::shared_ptr<UserHero>>(list->begin(), list->end()) : std::vector<std::shared_ptr<UserHero>>{};
}

}  // namespace

// ---------------------------------------------------------------- template

void HeroMergeLayer::buildTemplate(engine::GameObject* root) {
    // The root may already carry a panel, so one is added only when none is found.
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<HeroMergeLayer>();
    layer->mergeNodeTemplate = UI_HeroMergeNode::makeTemplate("HeroMergeSlot", true);
    layer->requireStoneTemplate = heroMergeStoneCellTemplate();
    layer->heroCombineLayerTemplate = HeroCombineLayer::makeTemplate();
    layer->fxContainer = heroMergeLayerChild(root, "FX");
    layer->mergeNodeContainer = heroMergeLayerChild(root, "MergeNodes");
    engine::GameObject* center = heroMergeLayerChild(root, "CenterNode");
    UI_HeroMergeNode::buildTemplate(center, false);
    layer->centerHeroMergeNode = center->getComponent<UI_HeroMergeNode>();
    engine::GameObject* coins = heroMergeLayerChild(root, "Coin");
    layer->coinLabel = heroMergeLayerLabel(coins, "CoinLabel");
    layer->coinValueLabel = heroMergeLayerLabel(coins, "CoinValue");
    layer->requirementLabel = heroMergeLayerLabel(root, "Requirement");
    layer->selectLabel = heroMergeLayerLabel(root, "Select");
    layer->stoneGrid = heroMergeLayerChild(root, "StoneGrid")->addComponent<UIBetterGrid>();
    engine::GameObject* merge = heroMergeLayerChild(root, "MergeButton");
    merge->addComponent<engine::BoxCollider>();
    layer->mergeButton = merge->addComponent<gui::UIButton>();
    layer->mergeBtnLabel = heroMergeLayerLabel(merge, "Label");
    engine::GameObject* tips = heroMergeLayerChild(root, "TipsButton");
    tips->addComponent<engine::BoxCollider>();
    layer->tipsButton = tips->addComponent<gui::UIButton>();
    engine::GameObject* talents = heroMergeLayerChild(root, "Talents");
    layer->talentGrid = talents->addComponent<UIBetterGrid>();
    // The icons are built once and start hidden; findInheritTalent later switches them on and off
    // instead of creating new ones.
    for (int i = 0; i < kHeroMergeTalentPlaces; ++i) {
        engine::GameObject* icon = heroMergeLayerChild(talents, ("Talent" + std::to_string(i)).c_str());
        layer->talentIconList.emplace_back(icon->addComponent<gui::UISprite>());
        icon->setActive(false);
    }
}

std::shared_ptr<engine::PoolTemplate> HeroMergeLayer::makeTemplate(const std::string& name) {
    // The factory holds its own copy of the name, so it does not depend on the caller's string
    // staying alive.
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        buildTemplate(go);
        return go;
    });
}

// ---------------------------------------------------------------- life

void HeroMergeLayer::init(std::shared_ptr<LayerInfo> info) {
    // An info of another type makes the cast yield null, and init stops before any list is filled
    // or button bound.
    layerInfo = std::dynamic_pointer_cast<HeroMergeLayerInfo>(info);
    if (!layerInfo) {
        DebugHelper::LogError("HeroMergeLayer: init expects a HeroMergeLayerInfo");
        return;
    }
    // OnSelectMerge creates the two selectors by name, so their templates are registered before a
    // tap can reach it.
    HeroMergeToSelectorPopupController::registerTemplate();
    HeroMergeFromSelectorPopupController::registerTemplate();
    HeroFirstTimeAppearPopupController::registerTemplate();
    lobbySceneController = layerInfo->lobbySceneController;
    // The colour is read from the label on the first init only, since a later read could catch it
    // in the middle of a red flash. It has to happen before reset below, which writes the saved
    // colour back to the label.
    if (!coinColorSaved_) {
        if (gui::UILabel* l = coinValueLabel.get()) coinValueLabelColor = TweenHelper::Color32::of(l->color());
        coinColorSaved_ = true;
    }
    reset();
    // The callbacks capture this Ref and test it before each call, instead of relying on a bare
    // pointer to the layer.
    engine::Ref<HeroMergeLayer> self(this);
    if (UI_HeroMergeNode* c = centerHeroMergeNode.get()) {
        c->init(nullptr);
        c->onClickMergeCallback = [self](UI_HeroMergeNode* n) {
            if (self) self->OnSelectMerge(n);
        };
    }
    if (gui::UIButton* b = mergeButton.get())
        gui::EventDelegate::set(b->onClick, gui::EventDelegate(this, "OnStartMerge", [self] {
                                    if (self) self->OnStartMerge();
                                }));
    if (gui::UIButton* b = tipsButton.get())
        gui::EventDelegate::set(b->onClick, gui::EventDelegate(this, "OnTipsButtonClick", [self] {
                                    if (self) self->OnTipsButtonClick();
                                }));
    // init can run more than once on the same layer, so the lists are emptied before they are
    // filled; otherwise each run would add the rows again.
    itemList.clear();
    if (auto rows = InfoController::GetInstance()->getDBInfoList<Item>(DatabaseGManager::QueryEnum::GetItemByItemType,
                                                                        {static_cast<int>(Item::ItemType::Stone)}))
        for (const auto& r : *rows)
            if (r) itemList.push_back(r);
    takeCopies();
    heroLevelList.clear();
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (settings && settings->heroLevelDataList)
        for (const auto& r : *settings->heroLevelDataList)
            if (r) heroLevelList.push_back(r);
    WidgetSet::setText(requirementLabel, LocalizationHelper::GetLocalizedString("[[common_required_stone]]"));
    WidgetSet::setText(coinLabel, LocalizationHelper::GetLocalizedString("[[common_coin_need]]"));
    WidgetSet::setText(selectLabel, LocalizationHelper::GetLocalizedString("[[common_select]]"));
    WidgetSet::setText(mergeBtnLabel, LocalizationHelper::GetLocalizedString("[[common_merge]]"));
}

// Reads user, heroes and items from the store again. It runs in init, before a recipe is laid out
// and after a successful merge, so that planning and shortage checks work on current stock. Null
// items are dropped here, unlike null heroes.
void HeroMergeLayer::takeCopies() {
    auto* store = InfoController::GetInstance();
    user = store->getInstanceInfo<User>(true);
    userHeroList = heroMergeCopies(store->getInstanceInfo<ModelList<UserHero>>(true));
    userItemList.clear();
    if (auto items = store->getInstanceInfo<ModelList<UserItem>>(true))
        for (const auto& i : *items)
            if (i) userItemList.push_back(i);
}

void HeroMergeLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    // Both selector filters start fresh on each show, so a filter set on an earlier visit does not
    // hide heroes or recipes now.
    HeroGrowthFilter::ResetFilter(HeroGrowthFilter::HeroMergeFrom);
    HeroGrowthFilter::ResetFilter(HeroGrowthFilter::HeroMergeTo);
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    // The looping effect is started only when none is held. reset clears gfx0082, so the effect
    // comes back the next time the screen is shown.
    if (!gfx0082 && fxContainer) {
        if (FXLManager* fx = FXLManager::playGFX("GFX0082", fxContainer.get())) {
            fx->setSortingOrder(-2, true);
            fx->playFX(FXLManager::PlayType::Loop);
            gfx0082 = fx;
        }
    }
    if (lobby) lobby->setTopBarBackBtnEnabled(false, nullptr);
    // With no recipe chosen yet, this check returns false and leaves the merge button disabled.
    refreshMergeButton();
}

void HeroMergeLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
}

void HeroMergeLayer::OnHideDone() {
    // Clearing waits until the hide is done, so the slots and stones stay in place while the layer
    // is still going away.
    reset();
    Layer::OnHideDone();
}

void HeroMergeLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// Returns the screen to the state without a recipe. It is called from init, after hiding, on
// despawn and after a failed lookup in actionSuccess, so it has to cope with lists that are
// already empty. It does not touch the merge button; callers that stay on screen must set that
// themselves.
void HeroMergeLayer::reset() {
    mergePlan.reset();
    clearSlots();
    clearStones();
    for (auto& icon : talentIconList)
        if (gui::UISprite* s = icon.get()) s->gameObject()->setActive(false);
    if (gui::UILabel* l = coinValueLabel.get()) {
        // The flash is stopped before the colour is restored, because a running tween would go on
        // writing its own colour over it.
        tween::Tweens::kill(l);
        l->setColor(coinValueLabelColor.toColor());
        l->setText("0");
    }
    if (UI_HeroMergeNode* c = centerHeroMergeNode.get()) c->init(nullptr);
    if (FXLManager* fx = gfx0082.get()) fx->despanwnFXImmediately();
    gfx0082 = nullptr;
    PopupGManager::DespawnPopup(mergeToSelector_);
    PopupGManager::DespawnPopup(mergeFromSelector_);
    PopupGManager::DespawnPopup(heroMergePopupController_);
}

void HeroMergeLayer::clearSlots() {
    for (auto& n : mergeNodeList) {
        UI_HeroMergeNode* node = n.get();
        if (!node) continue;
        // The callback is removed before the node goes back to the pool, so that a reused node
        // does not call this layer through an old binding.
        node->onClickMergeCallback = nullptr;
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
    mergeNodeList.clear();
}

void HeroMergeLayer::clearStones() {
    for (auto& s : requireStones) {
        UI_StoneRequireIconNode* cell = s.get();
        if (!cell) continue;
        // Ends a flash on the count label before the cell is pooled; otherwise it could run on in
        // the cell's next use.
        if (gui::UILabel* l = cell->stoneCountValueLabel.get()) tween::Tweens::kill(l);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell->gameObject());
    }
    requireStones.clear();
}

void HeroMergeLayer::refreshMergeButton() {
    // The check does more than answer: it also restarts the shortage flashes, rebuilds the centre
    // preview and updates the talent icons. Call this after each change to the slots or the
    // recipe.
    bool ok = CheckMergeState();
    if (gui::UIButton* b = mergeButton.get()) b->setIsEnabled(ok);
}

// ---------------------------------------------------------------- taps and recipes

void HeroMergeLayer::OnSelectMerge(UI_HeroMergeNode* mergeNode) {
    if (!mergeNode) return;
    SoundGManager::Play("#sfx_001");
    if (mergeNode == centerHeroMergeNode.get()) {
        // The selector is created on the first tap and reused while the reference holds. Setting
        // popupCallBack is what brings its buttons to onPopupBtnClick.
        if (!mergeToSelector_) {
            auto* p = PopupGManager::Create<HeroMergeToSelectorPopupController>("HeroMergeToSelectorPopup");
            if (!p) {
                DebugHelper::LogError("HeroMergeLayer: no recipe selector template");
                return;
            }
            p->popupName = PopupName::POPUP_HERO_MERGE_TO;
            p->popupCallBack = this;
            mergeToSelector_ = p;
        }
        PopupGManager::ShowPopUp(mergeToSelector_.get(), true);
        return;
    }
    if (!mergeFromSelector_) {
        auto* p = PopupGManager::Create<HeroMergeFromSelectorPopupController>("HeroMergeFromSelectorPopup");
        if (!p) {
            DebugHelper::LogError("HeroMergeLayer: no material selector template");
            return;
        }
        p->popupName = PopupName::POPUP_HERO_MERGE_FROM;
        p->popupCallBack = this;
        p->enableLock = true;
        mergeFromSelector_ = p;
    }
    HeroMergeFromSelectorPopupController* selector = mergeFromSelector_.get();
    // An unfilled slot still holds a preview hero, whose heroId tells which kind the slot needs. A
    // slot without any hero gives 0.
    int heroId = mergeNode->userHero() ? mergeNode->userHero()->heroId : 0;
    selector->mergeNode = mergeNode;
    selector->filterHeroId = heroId;
    // All owned heroes of the kind are passed on, including those in a team or in another slot,
    // since the selector marks and refuses these itself.
    auto candidates = std::make_shared<std::vector<std::shared_ptr<UserHero>>>();
    for (const auto& h : userHeroList)
        if (h && h->heroId == heroId) candidates->push_back(h);
    selector->userHeroList = candidates;
    selector->heroesInOtherSlots.clear();
    // The tapped slot is left out, so its own hero does not count as used elsewhere. Previews are
    // skipped because they are not owned. With hero 7 in the tapped slot, hero 9 in the second and
    // a preview in the third, the set is {9}.
    for (auto& n : mergeNodeList) {
        UI_HeroMergeNode* other = n.get();
        if (!other || other == mergeNode || !other->userHero() || other->userHero()->isDummyUserHero) continue;
        selector->heroesInOtherSlots.insert(other->userHero()->userHeroId);
    }
    // The popup is reused between slots, so its list is rebuilt after all the fields above are set
    // and before it is shown.
    selector->rebuild();
    PopupGManager::ShowPopUp(selector, true);
}

void HeroMergeLayer::SetMergeData(std::shared_ptr<HeroMergeData> mergeData) {
    mergePlan = std::move(mergeData);
    // The copies are renewed before planSlots runs, so that prefilled slots come from the heroes
    // owned now.
    takeCopies();
    if (!mergePlan) return;
    MergeMath::Requirement req = MergeMath::readRequirement(*mergePlan);
    std::vector<int32_t> teamIds = UserHeroTeam::GetUserHeroIdsFromTeam();
    if (UI_HeroMergeNode* c = centerHeroMergeNode.get()) {
        c->init(MergeMath::previewHero(mergePlan->hero_id));
        // The box stays hidden until CheckMergeState finds at least one real hero in the slots.
        if (engine::GameObject* box = c->criticalChanceContainer.get()) box->setActive(false);
    }
    clearSlots();
    engine::Ref<HeroMergeLayer> self(this);
    engine::Transform* container = mergeNodeContainer ? mergeNodeContainer->transform() : transform();
    for (const MergeMath::SlotPlan& plan : MergeMath::planSlots(req.heroes, userHeroList, teamIds)) {
        if (!mergeNodeTemplate) break;
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, mergeNodeTemplate, container);
        UI_HeroMergeNode* node = t ? t->gameObject()->getComponent<UI_HeroMergeNode>() : nullptr;
        if (!node) continue;
        t->setLocalScale({1.2f, 1.2f, 1.2f});
        t->setLocalPosition({0, 0, 0});
        // There are three cases. A prefilled slot shows the owned hero and gets no tap callback
        // here. A slot with owned candidates shows a dimmed preview that opens the selector. A
        // slot without candidates stays a dimmed preview with no callback, and its not-owned mark
        // is left as it is.
        if (plan.prefilled) {
            node->init(plan.prefilled);
        } else {
            node->init(MergeMath::previewHero(plan.heroId));
            node->SetDim(true);
            if (plan.owned) {
                if (engine::GameObject* mark = node->notOwnSprite.get()) mark->setActive(false);
                node->onClickMergeCallback = [self](UI_HeroMergeNode* n) {
                    if (self) self->OnSelectMerge(n);
                };
            }
        }
        mergeNodeList.emplace_back(node);
    }
    // The layout is looked up by the number of nodes actually spawned: three nodes use the entry
    // for 3. Without an entry for that number, the nodes stay at the origin set above.
    auto positions = QB_Setting::heroMergePosition.find(static_cast<int>(mergeNodeList.size()));
    if (positions != QB_Setting::heroMergePosition.end())
        for (size_t i = 0; i < mergeNodeList.size() && i < positions->second.size(); ++i)
            if (UI_HeroMergeNode* n = mergeNodeList[i].get()) n->transform()->setLocalPosition(positions->second[i]);
    WidgetSet::setText(coinValueLabel, StringFormat::format("{0:n0}", mergePlan->cost));
    clearStones();
    int index = 0;
    for (const auto& [itemId, qty] : req.items) {
        // The index advances even when an item is skipped, so a cell's x is its place in the
        // requirement. If the second of three items has no row, the cells sit at x 0 and 2 before
        // the grid repositions them.
        int i = index++;
        auto item = std::find_if(itemList.begin(), itemList.end(), [id = itemId](const auto& r) { return r && r->item_id == id; });
        if (item == itemList.end() || !requireStoneTemplate) continue;
        engine::Transform* parent = stoneGrid ? stoneGrid->transform() : transform();
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, requireStoneTemplate, parent);
        UI_StoneRequireIconNode* cell = t ? t->gameObject()->getComponent<UI_StoneRequireIconNode>() : nullptr;
        if (!cell) continue;
        // An owned item is passed as the user's own entry, an unowned one as the plain item row;
        // the required quantity is the same in both cases.
        if (auto owned = MergeMath::ownedItem(userItemList, itemId))
            cell->init(owned, qty);
        else
            cell->init(*item, qty);
        t->setLocalPosition({static_cast<float>(i), 0, 0});
        requireStones.emplace_back(cell);
    }
    if (UIBetterGrid* g = stoneGrid.get()) g->Reposition();
}

UI_StoneRequireIconNode* HeroMergeLayer::stoneCellOf(int itemId) const {
    // Gives null for an item that has no cell, for example one skipped in SetMergeData, so callers
    // must test the result.
    for (const auto& s : requireStones)
        if (UI_StoneRequireIconNode* cell = s.get(); cell && cell->item() && cell->item()->item_id == itemId) return cell;
    return nullptr;
}

bool HeroMergeLayer::isCoinFlashing() const {
    gui::UILabel* l = coinValueLabel.get();
    // No flag is kept for the flash: a tween running on the label is the sign of it.
    return l && tween::Tweens::isTweening(l);
}

bool HeroMergeLayer::isStoneFlashing(int itemId) const {
    UI_StoneRequireIconNode* cell = stoneCellOf(itemId);
    gui::UILabel* l = cell ? cell->stoneCountValueLabel.get() : nullptr;
    return l && tween::Tweens::isTweening(l);
}

bool HeroMergeLayer::CheckMergeState() {
    // The old coin flash is stopped first, even without a recipe, because the new check may find
    // enough coins and would then start no new one.
    if (gui::UILabel* l = coinValueLabel.get()) {
        tween::Tweens::kill(l);
        l->setColor(coinValueLabelColor.toColor());
    }
    if (!mergePlan) return false;
    MergeMath::Requirement req = MergeMath::readRequirement(*mergePlan);
    // A missing user counts as having 0 coins.
    MergeMath::Shortage shortage = MergeMath::shortage(req, user ? user->coin : 0, userItemList);
    bool ok = true;
    if (shortage.coinShort) {
        if (gui::UILabel* l = coinValueLabel.get()) TweenHelper::FadeInOutWithColor(l, redColor, 0.5f, 0.2f);
        ok = false;
    }
    for (int itemId : shortage.shortItems) {
        if (UI_StoneRequireIconNode* cell = stoneCellOf(itemId))
            if (gui::UILabel* l = cell->stoneCountValueLabel.get()) {
                // Checks can follow each other quickly, so the earlier flash is ended before a new
                // one starts on the same label.
                tween::Tweens::kill(l);
                TweenHelper::FadeInOutWithColor(l, redColor, 0.5f, 0.2f);
            }
        // This stands outside the cell test, so a missing stone blocks the merge even when there
        // is no cell to flash.
        ok = false;
    }
    std::vector<std::shared_ptr<UserHero>> slots = GetAllMergeUserHeroes();
    MergeMath::Preview preview = MergeMath::preview(slots, heroLevelList);
    if (!preview.slotsFilled) ok = false;
    DebugHelper::Log("Total exp => " + std::to_string(preview.totalExp));
    UI_HeroMergeNode* center = centerHeroMergeNode.get();
    std::shared_ptr<UserHero> centerHero = center ? center->userHero() : nullptr;
    if (center && centerHero) {
        // The preview level is counted up from 1 with the materials' total experience, not from
        // the level shown before.
        int level = findMaxLevel(*centerHero, 1, preview.totalExp);
        // A new dummy hero is built on each check and replaces the one in the centre. The skill
        // countdown is carried over from the old one, while the rates come from the current
        // materials.
        auto shown = UserHero::CreateDummyHero(centerHero->heroId, level, preview.feed);
        if (shown) {
            shown->isDummyUserHero = true;
            shown->activeSkillCountdown = centerHero->activeSkillCountdown;
            shown->damageRate = preview.damageRate;
            shown->defenseRate = preview.defenseRate;
            center->init(shown);
            // Dimming comes after init and follows the result so far, so the preview looks active
            // only when coins, stones and slots are all in order.
            center->SetDim(!ok);
            if (engine::GameObject* box = center->criticalChanceContainer.get()) box->setActive(preview.anyReal);
        }
    }
    // Runs whatever the result is, so the talent icons also follow a partly filled set of slots.
    findInheritTalent();
    return ok;
}

int HeroMergeLayer::findMaxLevel(const UserHero& userHero, int level, int exp) const {
    // Without its data row the hero has no experience type or maximum level to work with, so the
    // starting level is returned unchanged.
    if (!userHero.heroData) return level;
    return MergeMath::findMaxLevel(heroLevelList, userHero.heroData->exp_type, userHero.heroData->max_level, level, exp);
}

void HeroMergeLayer::findInheritTalent() {
    MergeMath::Inheritance inherit = MergeMath::inheritTalents(GetAllMergeUserHeroes());
    for (size_t k = 0; k < talentIconList.size(); ++k) {
        gui::UISprite* icon = talentIconList[k].get();
        if (!icon) continue;
        // Visibility follows the inherited count, and the picture follows the rows: a count of 3
        // shows icons 0 to 2 and hides 3 and 4. An empty sprite name leaves the icon's picture as
        // it was.
        icon->gameObject()->setActive(static_cast<int>(k) < inherit.count);
        if (k < inherit.rows.size()) {
            std::string sprite = MergeMath::talentSpriteOfRate(inherit.rows[k]->rate);
            if (!sprite.empty()) icon->setSpriteName(sprite);
        }
    }
    // The grid is laid out after the icons have been switched, since the number of visible ones
    // may have changed.
    if (UIBetterGrid* g = talentGrid.get()) g->Reposition();
}

std::vector<std::shared_ptr<UserHero>> HeroMergeLayer::GetAllMergeUserHeroes() const {
    std::vector<std::shared_ptr<UserHero>> out;
    // Each slot gives exactly one entry, null included, so the result has the same length and
    // order as mergeNodeList.
    for (const auto& n : mergeNodeList) out.push_back(n ? n->userHero() : nullptr);
    return out;
}

std::vector<int32_t> HeroMergeLayer::GetAllMergeUserHeroIds() const {
    // Leaves out empty slots and previews, so the result can be shorter than the slot list: four
    // slots with one preview give three ids. onPopupBtnClick uses that difference to detect an
    // unfilled slot.
    std::vector<int32_t> out;
    for (const auto& h : GetAllMergeUserHeroes())
        if (h && !h->isDummyUserHero) out.push_back(h->userHeroId);
    return out;
}

void HeroMergeLayer::OnStartMerge() {
    // Nothing is sent here; this only opens the confirmation, and the request follows when its
    // RIGHT button arrives in onPopupBtnClick.
    if (!mergePlan) return;
    auto row = InfoController::GetInstance()->getDBInfo<HeroData>(DatabaseGManager::QueryEnum::GetHeroByHeroId,
                                                                  {mergePlan->hero_id});
    if (!heroMergePopupController_) {
        auto* p = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = this;
        heroMergePopupController_ = p;
    }
    GeneralImagePopupController* popup = heroMergePopupController_.get();
    // The popup is reused, so the content of the previous confirmation is cleared before the new
    // title, text and heroes are set. When the hero row is not found, the title shows only its
    // prefix.
    popup->reset();
    popup->setTitle("合體: " + (row ? LocalizationHelper::GetLocalizedString(row->name) : std::string()));
    popup->setDescription(LocalizationHelper::GetLocalizedString("[[popup_merge_hero_confirm]]"));
    popup->setUserHeroList(std::make_shared<GeneralImagePopupController::UserHeroList>(GetAllMergeUserHeroes()));
    PopupGManager::ShowPopUp(popup, true);
}

void HeroMergeLayer::OnTipsButtonClick() {
    growthtips::show(this, kTipId, "Hero Merge Tips", true);
}

void HeroMergeLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController) return;
    // The sender is recognised by comparing pointers with the three popups this layer holds;
    // another popup falls through without effect.
    if (popupController == mergeToSelector_.get()) {
        auto chosen = mergeToSelector_->selectedMergeData;
        if (popupButton != PopupButton::RIGHT || !chosen) return;
        // Choosing the current recipe again changes nothing, because SetMergeData would rebuild
        // the slots and lose the heroes already placed.
        if (mergePlan && chosen->hero_merge_id == mergePlan->hero_merge_id) return;
        SetMergeData(chosen);
        refreshMergeButton();
        return;
    }
    // The button does not matter here: the selector has already changed the slot itself, by
    // filling or emptying it, so any answer calls for a new check.
    if (popupController == mergeFromSelector_.get()) {
        refreshMergeButton();
        return;
    }
    if (popupController == heroMergePopupController_.get()) {
        if (popupButton != PopupButton::RIGHT || !mergePlan) return;
        std::vector<int32_t> ids = GetAllMergeUserHeroIds();
        // One owned hero per slot is required. With three ids for four slots the request is
        // dropped, even though the button should already have been disabled.
        if (ids.size() != mergeNodeList.size()) {
            DebugHelper::LogError("HeroMergeLayer: a slot holds no owned hero; nothing is sent");
            return;
        }
        auto action = std::make_shared<ActionHeroMerge>();
        action->setCallback(engine::Ref<HeroMergeLayer>(this));
        action->setParams(mergePlan->hero_merge_id, ids);
        action->send();
    }
}

void HeroMergeLayer::actionSuccess(ActionBase& action) {
    // Replies to other actions are ignored; the cast below then gives access to the merge result.
    if (action.actionName() != ActionName::ACTION_HERO_MERGE) return;
    auto* merge = dynamic_cast<ActionHeroMerge*>(&action);
    if (!merge) return;
    // The new hero is searched for in userHeroList, so the copies must be renewed first; the old
    // list was taken before the merge.
    takeCopies();
    LobbySceneController* lobby = lobbySceneController.get();
    if (lobby) lobby->updateTopBar();
    std::shared_ptr<UserHero> merged;
    for (const auto& h : userHeroList)
        if (h && h->userHeroId == merge->mergedUserHeroId) merged = h;
    if (!merged) {
        DebugHelper::LogError("HeroMergeLayer: the merge reply names no stored merged hero (" +
                              std::to_string(merge->mergedUserHeroId) + "); no combine screen");
        // reset leaves the button alone, so it is disabled by hand; with the recipe gone, there is
        // nothing left to confirm.
        reset();
        if (gui::UIButton* b = mergeButton.get()) b->setIsEnabled(false);
        return;
    }
    // The combine screen gets the stored merged hero and the ids from the reply. The slots are not
    // cleared on this path; that is left to reset when this layer is hidden or despawned.
    auto info = std::make_shared<HeroCombineLayer::HeroCombineLayerInfo>(lobby);
    info->combineType = HeroCombineLayer::CombineType::Fusion;
    info->displayHero = merged;
    info->combineList = merge->mergedHeroIDs;
    if (LayerController* lc = LayerController::GetInstance()) lc->addLayer(heroCombineLayerTemplate, info, false);
}
