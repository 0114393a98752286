/*
 * Lets the player feed coins to a selected hero, shows the result at once and settles it with the
 * server afterwards. Picking an icon loads that hero's record into the working fields, press ticks
 * raise those fields and start the bar tween, and releasing the button rolls back the progress
 * beyond the last level gained. If a level was gained, a request is queued, posted after a delay
 * and reconciled when its reply arrives. The flags upgraded, levelUp and refunding keep feeding,
 * presentation and refund from overlapping, while totalCoinUsed carries the spending that the
 * player's coin count does not show yet. Routines and callbacks hold a Ref to the controller and
 * test it again after waiting.
 */
#include "heroes/growth/HeroUpgradeController.h"
#include "heroes/growth/GrowthTabSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "heroes/FilterBaseController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_TeamHeroNode.h"
#include "heroes/growth/HeroEvolutionController.h"
#include "heroes/growth/HeroGrowthFilter.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/growth/UI_UpgradeHero.h"
#include "net/ActionHeroUpgrade.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"
#include "platform/rx/Observable.h"
#include "platform/rx/Observables.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/tween/ValueTween.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsPopupController.h"
#include "shell/TopBarController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

namespace {

// An unset model is skipped, so callers can pass optional decorations without a check of their
// own.
void playHeroUpgradeAnimation(const engine::Ref<skeleton::SkeletonAnimation>& model, const char* name, bool loop) {
    if (skeleton::SkeletonAnimation* m = model.get()) SkeletonHelper::runSkeletonAnimation(m, name, loop);
}

// What the set-up load hands back to the main thread.
struct HeroUpgradeSetupLoad {
    // heroes and user pass through the worker unchanged; the price and the two evolve lists are
    // what it works out.
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> heroes;
    std::shared_ptr<User> user;
    UpgradePrice price;
    std::vector<std::shared_ptr<HeroEvolveData>> evolveData;
    // Distinct evolve_from ids in the order first met, while evolveData keeps each non-null row.
    // canHeroEvolve() searches the id list.
    std::vector<int> evolveIds;
};

}  // namespace

// ---------------------------------------------------------------- set-up

void HeroUpgradeController::init(HeroUpgradeLayer* layer, LobbySceneController* lobby) {
    heroUpgradeLayer_ = engine::Ref<HeroUpgradeLayer>(layer);
    lobbySceneController_ = engine::Ref<LobbySceneController>(lobby);
    botBarController_ = engine::Ref<BotBarController>(lobby ? lobby->GetBotBarController() : nullptr);
    // The filter control's group is HeroGrowthFilter::HeroUpgrade; its setting is read there.
    requests = LevelUpRequests();
    // Makes the next onEnable() load the data and build the hero list instead of just refreshing
    // them.
    _is_ui_setup = false;
    WidgetSet::setText(coinCaptionLabel, LocalizationHelper::GetLocalizedString("[[common_coin_require_to_next_level]]"));
    WidgetSet::setText(upgradeButtonLabel, LocalizationHelper::GetLocalizedString("[[common_upgrade]]"));
    WidgetSet::setText(sortButtonLabel, LocalizationHelper::GetLocalizedString("[[common_sort]]"));
    engine::Ref<HeroUpgradeController> self(this);
    for (const auto& blocker : tabBlockers) {
        if (!blocker) continue;
        // The action is stored inside the blocker itself, so capturing the shared pointer would
        // form a cycle that keeps the blocker alive. The weak pointer is locked at the moment of
        // the tap.
        std::weak_ptr<TabBlocker> weak = blocker;
        blocker->setTapAction([self, weak] {
            if (auto b = weak.lock(); b && self) self->OnTabBlockerClicked(b);
        });
        blocker->hide();
    }
    // The press button reports to two handlers: ticks while it is held feed the hero, and the
    // release starts the refund and, after a level-up, the request.
    if (UI_UpgradeHero* button = uiUpgradeHero.get()) {
        button->OnUpgradeTick = [self](float dt, float held) {
            if (self) self->OnUpgradeHero(dt, held);
        };
        button->OnUpgradeFinish = [self](float dt, float held) {
            if (self) self->OnUpgradeFinish(dt, held);
        };
    }
    if (gui::UIButton* evolve = evolveButton.get())
        gui::EventDelegate::set(evolve->onClick, gui::EventDelegate(this, "OnEvolveClick", [self] {
                                    if (self) self->OnEvolveClick();
                                }));
    if (gui::UIButton* tips = tipsButton.get())
        gui::EventDelegate::set(tips->onClick, gui::EventDelegate(this, "OnTipsButtonClick", [self] {
                                    if (self) self->OnTipsButtonClick();
                                }));
}

// The first showing starts the set-up load. Later showings keep the list that was built and reread
// the player, then rebuild the working fields of the hero still selected.
void HeroUpgradeController::onEnable() {
    if (!heroUpgradeLayer_) return;  // not yet given its screen
    WidgetSet::setActive(blockPanel, false);
    // A request of an earlier showing may still be on the wire: its id and its place on the
    // wire stay, so its reply is still known (and, when newest, still updates the player).
    requests.shown();
    // Spending is counted afresh against a coin balance that is read again, either below or at the
    // end of the set-up.
    totalCoinUsed = 0;
    if (!_is_ui_setup) {
        // Hiding and showing the tab during the load would otherwise start a second set-up, which
        // would build the hero icons twice.
        if (!setupRunning_) startRoutine("setupUI", setupUI(engine::Ref<HeroUpgradeController>(this)));
        return;
    }
    user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    userCoin = user ? user->coin : 0;
    // The records go before ResetUpgradeStatus(), which reuses a record it finds. With the map
    // empty it makes a new one from the hero's present values.
    upgradeRecords.clear();
    currentRecord.reset();
    ResetUpgradeStatus();
    ResetUI();
}

// Puts back the looping animations and pooled effects. The selected hero, the records and the
// requests are left as they are.
void HeroUpgradeController::onDisable() {
    ResetAnimation();
    ResetGFX();
}

// Shows the empty or current state first, prepares prices and evolve rows on a worker, then comes
// back to the main thread to fill the fields and build the icons. The controller may be gone or
// reset by then, so both are checked after the wait.
engine::Routine HeroUpgradeController::setupUI(engine::Ref<HeroUpgradeController> self) {
    if (!self) co_return;
    self->setupRunning_ = true;
    // reset() raises setupGeneration_, so a number that differs after the wait tells that this
    // load was started before a reset.
    int generation = self->setupGeneration_;
    self->hideAllTabBlockers();
    self->ResetUpgradeStatus();
    self->ResetUI();
    // Copies taken here, on the main thread; the worker reads only them.
    auto* store = InfoController::GetInstance();
    auto heroes = store->getInstanceInfo<ModelList<UserHero>>(true);
    auto user = store->getInstanceInfo<User>(true);
    auto settings = store->getInstanceInfo<LocalSettingData>();
    std::optional<Value> priceDict;
    // The optional stays empty when the setting is missing, and readPrice() then receives a null
    // pointer.
    if (settings && settings->heroUpgradeRequirementDict) priceDict = *settings->heroUpgradeRequirementDict;
    std::vector<std::shared_ptr<HeroEvolveData>> evolveRows;
    if (settings && settings->evolveDataList) evolveRows = *settings->evolveDataList;
    auto load = rx::startOnWorker([heroes, user, priceDict, evolveRows] {
                    HeroUpgradeSetupLoad out;
                    out.heroes = heroes;
                    out.user = user;
                    out.price = LevelUpMath::readPrice(priceDict ? &*priceDict : nullptr);
                    for (const auto& row : evolveRows) {
                        if (!row) continue;
                        out.evolveData.push_back(row);
                        // Several rows may start from the same hero. Rows with evolve_from 10, 10
                        // and 12 give three entries in evolveData but just 10 and 12 in evolveIds.
                        if (std::find(out.evolveIds.begin(), out.evolveIds.end(), row->evolve_from) == out.evolveIds.end())
                            out.evolveIds.push_back(row->evolve_from);
                    }
                    return std::make_shared<HeroUpgradeSetupLoad>(std::move(out));
                })
                    .observeOnMainThread()
                    .toYieldInstruction();
    auto wait = engine::waitFor(load);
    co_await wait;
    HeroUpgradeController* c = self.get();
    if (!c) co_return;
    // Cleared before the result is judged, because an unusable load leaves the routine here and a
    // later showing must be able to start another one.
    c->setupRunning_ = false;
    // On false the routine ends with _is_ui_setup still false, so the fields and the hero list
    // stay unfilled. The lambda passed along starts the set-up again with the same Ref.
    if (!growth::setupLoadUsable(c, generation != c->setupGeneration_, load, "HeroUpgradeController: the level-up tab could not load its data",
                                 [&] { c->startRoutine("setupUI", setupUI(self)); }))
        co_return;
    const HeroUpgradeSetupLoad& data = *load->result();
    c->userHeroList = data.heroes;
    c->user = data.user;
    c->userCoin = data.user ? data.user->coin : 0;
    c->coinPerUpgrade = data.price.coinPerUpgrade;
    c->expPerCoin = data.price.expPerCoin;
    c->expPerUpgrade = data.price.expPerUpgrade();
    c->evolveDataList = data.evolveData;
    c->evolveIDList = data.evolveIds;
    // Reads userHeroList, so it has to follow the assignments above.
    c->CreateHeroesTable();
    auto tuto = store->getInstanceInfo<Tuto_Data>();
    if (tuto && !tuto->IsFinishedTutor(Tuto_Data::Finished_LEVEL_UP)) {
        // The guided tour points at a fixed icon: no sorting, and no detail on a long press.
        if (UIBetterGrid* grid = c->heroGrid()) {
            grid->sorting = UIBetterGrid::Sorting::None;
            grid->Reposition();
        }
        // Clearing onPress removes the long-press handlers from the icons built a moment ago;
        // icons without a pressTrigger are passed over.
        for (auto& icon : c->heroIconNodes)
            if (UI_HeroIconNode* i = icon.get(); i && i->pressTrigger) i->pressTrigger->onPress.clear();
        // CreateHeroesTable() has already applied the stored filter. It is applied again here with
        // sortMode forced to SortOrder, so a different stored sort does not move the icon the tour
        // points at.
        auto setting = HeroGrowthFilter::GetFilterSettingByGroupId(HeroGrowthFilter::HeroUpgrade,
                                                                   HeroGrowthFilter::kAllElements, HeroGrowthFilter::SortOrder);
        setting.sortMode = HeroGrowthFilter::SortOrder;
        HeroGrowthFilter::Filter(c->heroIconNodes, c->heroGrid(), setting);
    }
    // Set last, so that a showing which comes before the list exists is not taken for a finished
    // set-up.
    c->_is_ui_setup = true;
}

// The grid sits on the single cell object, so this is null before CreateHeroesTable() has run and
// after ResetTable().
UIBetterGrid* HeroUpgradeController::heroGrid() const {
    engine::GameObject* cell = heroCell_.get();
    return cell ? cell->getComponent<UIBetterGrid>() : nullptr;
}

// Builds one cell with a grid, spawns an icon for each non-null hero and filters once at the end.
// The cell is remembered in heroCell_ so that heroGrid() can find it and ResetTable() can destroy
// it.
void HeroUpgradeController::CreateHeroesTable() {
    if (!userHeroList) return;
    HeroTableViewController* table = tableViewController.get();
    // Inside the table's scroll view when it has one, so the icons scroll with it.
    engine::Transform* tableT = table ? (table->tableView ? table->tableView->transform() : table->transform()) : transform();
    gui::UIScrollView* scroll = table ? table->scrollView.get() : nullptr;
    // One cell holding every icon (HeroTableViewController.AddCell of the hero collection).
    engine::GameObject* cell = engine::GameObject::create("HeroCell", tableT);
    auto* grid = cell->addComponent<UIBetterGrid>();
    grid->maxPerLine = 5;
    // Custom sorting is the normal mode; the tutorial branch in setupUI() switches it to None.
    grid->sorting = UIBetterGrid::Sorting::Custom;
    heroCell_ = engine::Ref<engine::GameObject>(cell);
    DebugHelper::Log("Total Heroes Count: " + std::to_string(userHeroList->size()));
    // The cell and its grid already exist at this point, so heroGrid() still answers while
    // heroIconNodes stays empty.
    if (!heroIconNodeTemplate) {
        DebugHelper::LogError("HeroUpgradeController: no hero icon template; the hero list stays empty.");
        return;
    }
    engine::Ref<HeroUpgradeController> self(this);
    for (const auto& hero : *userHeroList) {
        if (!hero) continue;
        UI_HeroIconNode* icon = growth::spawnHeroIcon(heroIconNodeTemplate, cell->transform(), hero);
        if (!icon) continue;
        grid->AddChild(icon->transform());
        // Links the icon's drag component to the table's scroll view, so a drag that begins on an
        // icon moves the list. Without a scroll view the link is left as spawned.
        if (gui::UIDragScrollView* drag = icon->dragScrollView.get(); drag && scroll) drag->scrollView = engine::Ref<gui::UIScrollView>(scroll);
        heroIconNodes.emplace_back(icon);
        growth::routeHeroIcon(icon, self);
    }
    // Runs after the loop because Filter() takes the complete icon list together with the grid.
    HeroGrowthFilter::Filter(heroIconNodes, grid,
                             HeroGrowthFilter::GetFilterSettingByGroupId(HeroGrowthFilter::HeroUpgrade,
                                                                         HeroGrowthFilter::kAllElements,
                                                                         HeroGrowthFilter::SortOrder));
}

// ---------------------------------------------------------------- selection and display

void HeroUpgradeController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode || !iconNode->userHero()) return;
    const auto& hero = iconNode->userHero();
    if (userHero && hero->userHeroId == userHero->userHeroId) {
        DebugHelper::Log("Current Hero: " + std::to_string(userHero->exp) + " / " + std::to_string(userHero->nextLevelExp));
        if (currentRecord)
            DebugHelper::Log("Current Record: " + std::to_string(currentRecord->exp) + " / " +
                             std::to_string(currentRecord->nextLevelExp));
        return;
    }
    // The working fields and the running refund belong to the present hero. Switching now would
    // apply them to another one, so the tap is refused and the icon loses its highlight again.
    if (upgraded || refunding) {
        iconNode->IsSelected = false;
        return;
    }
    if (UI_HeroIconNode* previous = selectedIconNode.get()) previous->IsSelected = false;
    iconNode->IsSelected = true;
    selectedIconNode = engine::Ref<UI_HeroIconNode>(iconNode);
    // Order matters from here: generateCharacter() and ResetUpgradeStatus() read userHero, a new
    // record also takes selectedIconNode, and ResetUI() prints the fields that
    // ResetUpgradeStatus() has loaded.
    userHero = hero;
    generateCharacter();
    ResetUpgradeStatus();
    ResetUI();
    SoundGManager::Play("#sfx_001");
}

// Null means that no table was cached for this experience type. The pointer leads into
// heroLevelData, so it must not be kept past reset(), which clears that map.
const std::map<int, int>* HeroUpgradeController::levelTableOf(const HeroData& hero) const {
    auto it = heroLevelData.find(std::to_string(hero.exp_type));
    return it == heroLevelData.end() ? nullptr : &it->second;
}

// Collects level to experience for one exp_type, so heroes that share the type share a table. The
// result is stored even when no row matches, which limits the scan of the settings to one per type
// until reset().
void HeroUpgradeController::cacheLevelTable(const HeroData& hero) {
    std::string key = std::to_string(hero.exp_type);
    if (heroLevelData.count(key)) return;
    std::map<int, int> table;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    // The first row for a level wins: with two rows for level 4 holding 300 and 350, the table
    // keeps 300.
    if (settings && settings->heroLevelDataList)
        for (const auto& row : *settings->heroLevelDataList)
            if (row && row->exp_type == hero.exp_type && !table.count(row->level)) table[row->level] = row->exp;
    heroLevelData[key] = std::move(table);
}

// Brings the working fields back to neutral values and then loads them from the selected hero's
// record. totalCoinUsed is left alone, because the coins spent count across heroes and not per
// hero.
void HeroUpgradeController::ResetUpgradeStatus() {
    currentLevel = 1;
    currentExp = currentAttack = currentHp = currentCritical = nextLevelExp = upgradeCount = upgradeTicks = 0;
    upgradeBonus = 1;
    levelUp = upgraded = false;
    if (!userHero) return;
    auto it = upgradeRecords.find(userHero->userHeroId);
    // A hero met for the first time gets a record from its present values. One met before gets its
    // saved record back, so levels gained but not yet confirmed survive switching to another hero
    // and back.
    if (it == upgradeRecords.end())
        it = upgradeRecords
                 .emplace(userHero->userHeroId, std::make_shared<HeroUpgradeRecord>(*userHero, selectedIconNode))
                 .first;
    currentRecord = it->second;
    currentAttack = currentRecord->attack;
    currentHp = currentRecord->hp;
    currentCritical = currentRecord->critical;
    currentLevel = currentRecord->level;
    currentExp = currentRecord->exp;
    nextLevelExp = currentRecord->nextLevelExp;
    upgradeCount = currentRecord->upgradeCount;
    upgradeBonus = getBonusValue();
    // CheckLevelUp() will look this table up later. A hero at its highest level cannot be fed, so
    // none is fetched for it.
    if (userHero->heroData && userHero->level < userHero->heroData->max_level) cacheLevelTable(*userHero->heroData);
}

// The factor depends on the hero's kind and the player's horoscope type. It is 1, which changes
// nothing, without a hero, and the type counts as 0 without a player.
float HeroUpgradeController::getBonusValue() const {
    if (!userHero) return 1;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    int zodiac = user ? static_cast<int>(user->horoscrope.type) : 0;
    return LevelUpMath::bonusValue(settings ? settings->heroAttributeBonusDict.get() : nullptr, userHero->heroId, zodiac);
}

// nextLevelExp below 1 stands for a level without an experience row, so such a hero is refused as
// well as one at max_level.
bool HeroUpgradeController::heroCanBeFed() const {
    return userHero && userHero->heroData && nextLevelExp >= 1 && currentLevel < userHero->heroData->max_level;
}

int HeroUpgradeController::coinsToNextLevel() const {
    // Subtracted in 64 bits and clamped on the next line, since the difference of two extreme ints
    // does not fit in one. With nextLevelExp 500 and currentExp 320 the need is 180 experience,
    // which is then turned into coins.
    const int64_t need = static_cast<int64_t>(nextLevelExp) - currentExp;
    return LevelUpMath::CalculateCoinRequiredFromExp(static_cast<int>(std::clamp<int64_t>(need, INT32_MIN, INT32_MAX)), price());
}

float HeroUpgradeController::GetExpBarValue() const { return LevelUpMath::expBarValue(currentExp, nextLevelExp); }

// Takes the hero's kind (heroId), not the id of the player's own copy (userHeroId), because the
// evolve rows are keyed by kind.
bool HeroUpgradeController::canHeroEvolve(int heroId) const {
    return std::find(evolveIDList.begin(), evolveIDList.end(), heroId) != evolveIDList.end();
}

// Paints the panel from the working fields in one of three states: no hero selected, a hero
// without a data row, or a normal hero. The first two show zeros and disable feeding, so
// ResetUpgradeStatus() should have run before this.
void HeroUpgradeController::ResetUI() {
    if (engine::GameObject* m = machine ? machine->gameObject() : nullptr) m->transform()->setLocalPosition({0, 0, 0});
    ResetAnimation();
    gui::UIProgressBar* bar = expBar.get();
    if (!userHero) {
        WidgetSet::setText(heroNameLabel, LocalizationHelper::GetLocalizedString("[[common_upgrade_hero]]"));
        for (auto* l : {&hpLabel, &attackLabel, &criticalLabel}) WidgetSet::setText(*l, "0");
        for (auto* l : {&hpBonusLabel, &attackBonusLabel, &criticalBonusLabel}) WidgetSet::setText(*l, "+0%");
        if (bar) bar->setValue(0);
        WidgetSet::setText(coinLabel, "0");
        WidgetSet::setButtonEnabled(upgradeButton, false);
        WidgetSet::setActive(evolveButton, false);
        return;
    }
    const HeroData* row = userHero->heroData.get();
    if (!row) {
        // Shown without stats and not to be fed.
        engine::Log::error("HeroUpgradeController: hero " + std::to_string(userHero->userHeroId) + " (kind " +
                           std::to_string(userHero->heroId) + ") has no hero row; it cannot be fed.");
        WidgetSet::setText(heroNameLabel, "");
        for (auto* l : {&hpLabel, &attackLabel, &criticalLabel}) WidgetSet::setText(*l, "0");
        for (auto* l : {&hpBonusLabel, &attackBonusLabel, &criticalBonusLabel}) WidgetSet::setText(*l, "+0%");
        if (bar) bar->setValue(0);
        WidgetSet::setText(coinLabel, "0");
        WidgetSet::setButtonEnabled(upgradeButton, false);
        WidgetSet::setActive(evolveButton, false);
        return;
    }
    WidgetSet::setText(heroNameLabel, LocalizationHelper::GetLocalizedString(row->name));
    WidgetSet::setText(hpLabel, std::to_string(currentHp));
    WidgetSet::setText(attackLabel, std::to_string(currentAttack));
    WidgetSet::setText(criticalLabel, std::to_string(currentCritical));
    // The bonus percentages come from the hero's own rates, whereas the plain stats above come
    // from the working fields that feeding raises.
    WidgetSet::setText(hpBonusLabel, WidgetSet::plusPercent(userHero->exHpRate()));
    WidgetSet::setText(attackBonusLabel, WidgetSet::plusPercent(userHero->exAttackRate()));
    WidgetSet::setText(criticalBonusLabel, WidgetSet::plusPercent(userHero->exCriticalRate()));
    WidgetSet::setText(coinLabel, std::to_string(coinsToNextLevel()));
    if (currentLevel < row->max_level) {
        if (nextLevelExp < 1)
            engine::Log::error("HeroUpgradeController: hero " + std::to_string(userHero->userHeroId) +
                               " has no experience row for level " + std::to_string(currentLevel) +
                               "; it cannot be fed.");
        WidgetSet::setActive(upgradeButton, true);
        // A hero below its highest level but without an experience row keeps a visible button that
        // cannot be pressed.
        WidgetSet::setButtonEnabled(upgradeButton, nextLevelExp >= 1);
        WidgetSet::setActive(coinContainer, true);
        WidgetSet::setActive(evolveButton, false);
        if (bar) bar->setValue(GetExpBarValue());
    } else {
        WidgetSet::setButtonEnabled(upgradeButton, false);
        WidgetSet::setActive(coinContainer, false);
        if (bar) bar->setValue(1);
        // At the highest level the two buttons share one place: the evolve button shows if the
        // hero has an evolve row, otherwise the disabled upgrade button stays.
        bool evolves = canHeroEvolve(userHero->heroId);
        WidgetSet::setActive(upgradeButton, !evolves);
        WidgetSet::setActive(evolveButton, evolves);
    }
}

// The old model goes back to the pool first, even when no new one can be shown. teamHeroNode is
// set at the very end, so it stays empty if spawning fails.
void HeroUpgradeController::generateCharacter() {
    RemoveCharacter();
    if (!userHero || !teamHeroNodeTemplate) return;
    engine::Transform* parent = heroModelContainer ? heroModelContainer->transform() : transform();
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNodeTemplate, parent);
    UI_TeamHeroNode* node = t ? t->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    if (!node) return;
    node->init(userHero, true);
    node->showLv(true);
    node->showStar(true);
    node->showDetail(true);
    node->showStage(false);
    node->UpdateSortingOrder(0);
    // The model faces the machine: mirrored by its x scale.
    engine::Vector3 s = t->localScale();
    // The sign is forced through abs rather than flipped, so a pooled node that arrives with x
    // scale 1 or -1 ends at -1 either way.
    t->setLocalScale({-std::abs(s.x), s.y, s.z});
    teamHeroNode = engine::Ref<UI_TeamHeroNode>(node);
}

void HeroUpgradeController::RemoveCharacter() {
    UI_TeamHeroNode* node = teamHeroNode.get();
    // Cleared before the node is handed back, so the field does not point at a node the pool may
    // give to someone else.
    teamHeroNode = nullptr;
    if (!node) return;
    engine::Transform* t = node->transform();
    engine::Vector3 s = t->localScale();
    // Undoes the mirroring from generateCharacter(), because the next user of the pooled node
    // expects a positive x scale.
    t->setLocalScale({std::abs(s.x), s.y, s.z});
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
}

void HeroUpgradeController::ResetAnimation() {
    playHeroUpgradeAnimation(machine, "idle00", false);
    playHeroUpgradeAnimation(sweat, "idle00", false);
    WidgetSet::setActive(sweat, false);
}

void HeroUpgradeController::ResetGFX() {
    engine::GameObject* container = effectContainer.get();
    if (!container) return;
    std::vector<engine::Transform*> children;
    // The children are gathered before any is despawned, since taking one out of the container
    // during an index walk would shift the rest and skip some.
    for (int i = 0; i < container->transform()->childCount(); ++i) children.push_back(container->transform()->getChild(i));
    for (engine::Transform* c : children) PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, c);
}

// Changes the number on display and nothing else. user->coin keeps its value, which is why the
// feeding code subtracts totalCoinUsed itself.
void HeroUpgradeController::setTopBarCoins(int coins) {
    LobbySceneController* lobby = lobbySceneController_.get();
    if (TopBarController* top = lobby ? lobby->GetTopBarController() : nullptr) top->setUserCoin(coins);
}

// Used by the release, commit and flush paths just before they start a routine, so that the
// routine starts on an active object.
void HeroUpgradeController::activatePanel() {
    if (!gameObject()->activeSelf()) gameObject()->setActive(true);
}

// ---------------------------------------------------------------- feeding

void HeroUpgradeController::OnUpgradeHero(float, float pressedTime) {
    if (levelUp || refunding || !userHero) return;
    int coins = user ? user->coin : 0;
    // At least one whole unit must be affordable. With 1000 coins, 950 already used and a unit
    // price of 100, the remaining 50 do not start a tick.
    if (coins - totalCoinUsed < coinPerUpgrade) return;
    if (!heroCanBeFed()) return;
    // Runs on the first tick of a press. A request still waiting for this hero is withdrawn; its
    // counts stay in the record, which is cleared at sending, so the request made after this press
    // covers the earlier levels too.
    if (!upgraded) {
        StopQueuingRequest(userHero->userHeroId);
        playHeroUpgradeAnimation(machine, "walk00", true);
        playHeroUpgradeAnimation(sweat, "walk00", true);
        if (UI_TeamHeroNode* node = teamHeroNode.get()) {
            if (skeleton::SkeletonAnimation* model = node->GetSkeletonAnimation())
                SkeletonHelper::runSkeletonAnimation(model, "walk00", true);
        }
        WidgetSet::setActive(sweat, true);
        upgraded = true;
    }
    bool tap = pressedTime < LevelUpMath::kTapSeconds;
    LevelUpMath::Tick tick =
        LevelUpMath::tickAmount(tap, upgradeTicks, currentExp, nextLevelExp, coins, totalCoinUsed, price());
    if (!tick.fed) return;
    // From now on a tap on another tab lands on a blocker, which has outstanding requests posted
    // before the tab changes.
    showAllTabBlockers();
    // The start values for the tween are taken before currentExp and totalCoinUsed move. With
    // currentExp 30, nextLevelExp 100 and a tick of 20, the tween ends at 50 and the bar at 0.5.
    // totalExp also keeps the old level's requirement if the tick raises the level.
    startExp = static_cast<float>(currentExp);
    totalExp = static_cast<float>(nextLevelExp);
    runningExp = 0;
    startCoin = static_cast<float>(userCoin - totalCoinUsed);
    runningCoin = 0;
    expToGain = tick.exp;
    startBarAnimation(tick.exp, tick.animationSeconds);
    // A tick may buy up to a unit past a level near the largest int: stop there.
    currentExp = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(currentExp) + tick.exp, INT32_MIN, INT32_MAX));
    upgradeCount += tick.units;
    totalCoinUsed += tick.coins;
    if (nextLevelExp >= 1 && currentExp >= nextLevelExp) {
        int newExp = currentExp, newLevel = currentLevel;
        // On success nextLevelExp and the stats have already been replaced inside the call;
        // experience and level come back through the two references.
        if (CheckLevelUp(currentExp, currentLevel, newExp, newLevel)) {
            currentExp = newExp;
            currentLevel = newLevel;
            DebugHelper::Log("UserHero : " + std::to_string(userHero->userHeroId) + " Level Up => " +
                             std::to_string(currentLevel) + ", CurrentExp: " + std::to_string(currentExp) +
                             ", nextLevelExp: " + std::to_string(nextLevelExp));
            levelUp = true;
            if (currentRecord) {
                // The record's exp becomes the point that Refund() returns to, and the unit count
                // at this moment becomes the amount the request reports. Units bought after the
                // last level-up are therefore given back and not sent.
                currentRecord->levelup = true;
                currentRecord->exp = currentExp;
                currentRecord->upgradeCountSinceLastLevelUp = upgradeCount;
            }
        }
    }
}

// Both outputs are filled with the inputs first, so they hold usable values when the answer is
// false. The stats and nextLevelExp change only when a level was really gained.
bool HeroUpgradeController::CheckLevelUp(int exp, int level, int& newExp, int& newLevel) {
    newExp = exp;
    newLevel = level;
    if (!userHero || !userHero->heroData) return false;
    // A static empty table stands in when none is cached, so a reference can be passed in both
    // cases.
    static const std::map<int, int> kNoLevelTable;
    const std::map<int, int>* table = levelTableOf(*userHero->heroData);
    auto r = LevelUpMath::CheckLevelUp(exp, level, nextLevelExp, currentHp, currentAttack, currentCritical,
                                       *userHero->heroData, table ? *table : kNoLevelTable, upgradeBonus, attributeHelper_);
    newExp = r.exp;
    newLevel = r.level;
    if (!r.raised) return false;
    currentHp = r.hp;
    currentAttack = r.attack;
    currentCritical = r.critical;
    nextLevelExp = r.nextLevelExp;
    return true;
}

// Starts the tween that drives the bar, the coin label and the top bar from runningExp. The tween
// is kept in runningTween_, which Refund() watches to learn when the bar has come to rest.
void HeroUpgradeController::startBarAnimation(int exp, float seconds) {
    engine::Ref<HeroUpgradeController> self(this);
    float end = startExp + static_cast<float>(exp);
    auto getter = [self] { return self ? self->runningExp : 0.0f; };
    auto setter = [self](const float& v) {
        if (self) self->runningExp = v;
    };
    float from = startExp;
    if (runningTween_ && runningTween_->isActive() && !runningTween_->isDone()) {
        from = runningExp;
        seconds = LevelUpMath::kHeldTickSeconds;
        runningTween_->kill(false);
    }
    auto t = tween::to<float>(getter, setter, end, seconds)->from(from);
    t->setTarget(this);
    t->setEase(tween::Ease::Linear);
    t->onUpdate([self] {
        if (self) self->updateBarFrame();
    });
    t->onComplete([self] {
        if (self) self->onBarAnimationEnd();
    });
    runningTween_ = t;
}

void HeroUpgradeController::updateBarFrame() {
    SoundGManager::Play("#sfx_004");
    // A requirement of zero counts as a full bar, which also avoids the division.
    float bar = totalExp > 0 ? std::clamp(runningExp / totalExp, 0.0f, 1.0f) : 1.0f;
    if (gui::UIProgressBar* b = expBar.get()) b->setValue(bar);
    WidgetSet::setText(coinLabel, std::to_string(LevelUpMath::coinLabelDuringAnimation(bar, totalExp, price())));
    // Turns the experience shown so far back into coins. From startExp 30 to runningExp 45 at 2
    // experience per coin is 7.5 coins, so a startCoin of 990 gives 982.5 and the top bar shows
    // 982.
    runningCoin = (runningExp - startExp) / static_cast<float>(expPerCoin);
    setTopBarCoins(static_cast<int>(std::floor(startCoin - runningCoin)));
}

// Paints the final value once more, then drops the tween so that Refund() sees the bar as
// finished. The stat labels wait for this moment too, as levelUpPresentation() is what updates
// them.
void HeroUpgradeController::onBarAnimationEnd() {
    updateBarFrame();
    runningTween_.reset();
    if (levelUp) levelUpPresentation();
}

void HeroUpgradeController::levelUpPresentation() {
    SoundGManager::Play("#sfx_005");
    int layer = engine::Layers::nameToLayer("FX_Beyond");
    if (engine::GameObject* container = effectContainer.get()) {
        if (FXLManager* fx = FXLManager::playGFX("GFX0074", container, layer))
            fx->transform()->setLocalPosition({-352, 302, 0});
        if (FXLManager* fx = FXLManager::playGFX("GFX0075", container, layer))
            fx->transform()->setLocalPosition({-115, 190, 0});
    }
    WidgetSet::setText(hpLabel, std::to_string(currentHp));
    WidgetSet::setText(attackLabel, std::to_string(currentAttack));
    WidgetSet::setText(criticalLabel, std::to_string(currentCritical));
    if (runningTween_) runningTween_->kill(false);
    runningTween_.reset();
    engine::Ref<HeroUpgradeController> self(this);
    // A static function with the Ref as a by-value parameter: the coroutine's frame holds its own
    // copy, whereas captures of a temporary lambda would be gone by the time it resumes.
    struct LevelUpStep {
        static engine::Routine run(engine::Ref<HeroUpgradeController> c) {
            co_await engine::NextFrame();
            if (c) c->afterLevelUpPresentation();
        }
    };
    // The follow-up comes a frame later, and levelUp stays true until then, so ticks in between
    // are refused.
    startRoutine("levelUpPresentation", LevelUpStep::run(self));
}

// Opens feeding again and moves the bar, the label and the tween's start values over to the new
// level. At the highest level the bar stays full and the coin price is hidden.
void HeroUpgradeController::afterLevelUpPresentation() {
    levelUp = false;
    const HeroData* row = userHero ? userHero->heroData.get() : nullptr;
    bool atMax = row && currentLevel >= row->max_level;
    if (!atMax) {
        if (gui::UIProgressBar* b = expBar.get()) b->setValue(GetExpBarValue());
        WidgetSet::setText(coinLabel, std::to_string(coinsToNextLevel()));
    } else {
        WidgetSet::setActive(coinContainer, false);
        if (gui::UIProgressBar* b = expBar.get()) b->setValue(1);
    }
    startExp = static_cast<float>(currentExp);
    totalExp = static_cast<float>(nextLevelExp);
    runningExp = 0;
    startCoin = static_cast<float>(userCoin - totalCoinUsed);
    runningCoin = 0;
    if (tuto_callback) {
        // Moved out and cleared before the call, so it runs once and the callback may install a
        // successor. Refund() does the same, and whichever gets there first uses it up.
        auto cb = std::move(tuto_callback);
        tuto_callback = nullptr;
        cb();
        levelUp = true;  // feeding stays blocked until the hero's status is reset
    }
}

void HeroUpgradeController::OnUpgradeFinish(float, float) {
    if (UI_UpgradeHero* b = uiUpgradeHero.get()) b->ResetDelay();
    // A release without an accepted first tick changed nothing, so there is nothing to refund.
    if (!upgraded) return;
    // Refund() sets refunding, which takes over from this flag in blocking ticks and hero changes.
    upgraded = false;
    upgradeTicks = 0;
    if (!currentRecord) return;
    activatePanel();
    startRoutine("Refund", Refund(engine::Ref<HeroUpgradeController>(this)));
}

// Takes back the units that did not complete a level: the counts are corrected at once, while the
// bar and coins run back after the feeding tween has ended. It finishes by queuing a request if
// the record holds a level not yet posted.
engine::Routine HeroUpgradeController::Refund(engine::Ref<HeroUpgradeController> self) {
    if (!self || !self->currentRecord) co_return;
    HeroUpgradeController* c = self.get();
    // Holds the record across the waits, since currentRecord may be cleared or replaced meanwhile.
    // The comparison before commitRecord() relies on this copy.
    std::shared_ptr<HeroUpgradeRecord> record = c->currentRecord;
    WidgetSet::setActive(c->blockPanel, true);
    LevelUpMath::Refund plan = LevelUpMath::refundPlan(c->currentExp, record->exp, c->upgradeCount,
                                                       record->upgradeCountSinceLastLevelUp, c->totalCoinUsed,
                                                       c->userCoin, c->price());
    c->totalCoinUsed = plan.totalCoinUsed;
    c->upgradeCount = plan.upgradeCount;
    c->refunding = true;
    WidgetSet::setButtonEnabled(c->upgradeButton, false);

    // Running the bar back while the feeding tween still writes to it would make the two compete
    // for the same widgets.
    auto barDone = engine::WaitUntil([self] { return !self || !self->runningTween_ || self->runningTween_->isDone(); });
    co_await barDone;
    if (!self) co_return;
    c = self.get();
    // Judged after the wait and then fixed for the rest of the refund, including the tween's
    // updates.
    bool atMax = c->userHero && c->userHero->heroData && c->currentLevel >= c->userHero->heroData->max_level;
    // Progress from 0 to 1, held by a shared pointer so that the tween's lambdas have a valid
    // target even if this routine ends before the tween does.
    auto share = std::make_shared<float>(0.0f);
    auto refundTween = tween::to<float>([share] { return *share; }, [share](const float& v) { *share = v; }, 1.0f,
                                        LevelUpMath::kHeldTickSeconds)
                           ->from(0.0f);
    refundTween->setTarget(c);
    refundTween->setEase(tween::Ease::Linear);
    refundTween->onUpdate([self, share, plan, record, atMax] {
        HeroUpgradeController* h = self.get();
        if (!h) return;
        h->currentExp = LevelUpMath::refundExpAt(*share, record->exp, plan.refundExp);
        if (gui::UIProgressBar* b = h->expBar.get()) b->setValue(atMax ? 1.0f : h->GetExpBarValue());
        WidgetSet::setText(h->coinLabel, std::to_string(h->coinsToNextLevel()));
        h->setTopBarCoins(LevelUpMath::refundTopBarCoinsAt(*share, h->userCoin, plan.refundCoins, plan.oldTotalCoinUsed));
    });
    c->refundTween_ = refundTween;
    auto refundDone = engine::WaitUntil([refundTween] { return refundTween->isDone(); });
    co_await refundDone;
    if (!self) co_return;
    c = self.get();
    c->refundTween_.reset();
    // Set outright, so the experience ends exactly at the record's value whatever rounding the
    // last tween step had.
    c->currentExp = record->exp;
    c->refunding = false;
    if (!atMax) {
        if (gui::UIProgressBar* b = c->expBar.get()) b->setValue(c->GetExpBarValue());
        WidgetSet::setActive(c->upgradeButton, true);
        WidgetSet::setButtonEnabled(c->upgradeButton, c->nextLevelExp >= 1);
    } else {
        if (gui::UIProgressBar* b = c->expBar.get()) b->setValue(1);
        WidgetSet::setButtonEnabled(c->upgradeButton, false);
        WidgetSet::setActive(c->coinContainer, false);
        if (c->userHero && c->canHeroEvolve(c->userHero->heroId)) {
            if (engine::GameObject* container = c->effectContainer.get()) {
                if (FXLManager* fx = FXLManager::playGFX("GFX0176", container, -1)) {
                    fx->transform()->setLocalPosition({360, 305, 0});
                    fx->setSortingOrder(10);
                }
            }
            // The evolve button follows a second after the effect; until then the disabled upgrade
            // button holds its place.
            c->startRoutine("showEvolveButtonLater", showEvolveButtonLater(self));
        }
    }
    if (c->tuto_callback && c->currentLevel > 1) {
        auto cb = std::move(c->tuto_callback);
        c->tuto_callback = nullptr;
        cb();
        // The callback runs foreign code that may remove the controller, hence the same check as
        // after a wait.
        if (!self) co_return;
        c = self.get();
    }
    WidgetSet::setText(c->coinLabel, std::to_string(c->coinsToNextLevel()));
    c->setTopBarCoins(plan.finalCoins);
    if (UI_TeamHeroNode* node = c->teamHeroNode.get()) {
        if (skeleton::SkeletonAnimation* model = node->GetSkeletonAnimation())
            SkeletonHelper::runSkeletonAnimation(model, "idle00", true);
    }
    c->ResetAnimation();
    // levelup stays set until a request has gone out, so a press that gained nothing still commits
    // levels from an earlier press whose request it withdrew. If neither gained a level, the
    // refund has restored the state and there is nothing to send.
    if (record->levelup && record == c->currentRecord) c->commitRecord();
    WidgetSet::setActive(c->blockPanel, false);
}

engine::Routine HeroUpgradeController::showEvolveButtonLater(engine::Ref<HeroUpgradeController> self) {
    auto wait = engine::WaitForSeconds(1.0f);
    co_await wait;
    if (!self) co_return;
    WidgetSet::setActive(self->upgradeButton, false);
    WidgetSet::setActive(self->evolveButton, true);
}

// ---------------------------------------------------------------- requests

void HeroUpgradeController::commitRecord() {
    std::shared_ptr<HeroUpgradeRecord> record = currentRecord;
    if (!record) return;
    StopQueuingRequest(record->userHeroId);
    auto action = std::make_shared<ActionHeroUpgrade>();
    const int32_t id = requests.takeId();
    // The record keeps two sets of values: level and exp are what the screen shows, currentlevel
    // and currentExp are what the last reply confirmed. The request carries the confirmed pair
    // plus the number of units bought on top.
    action->setParams(id, kGameSettingId, record->userHeroId, record->upgradeCountSinceLastLevelUp, record->currentlevel,
                      record->currentExp);
    action->setCallback(engine::Ref<HeroUpgradeController>(this));
    engine::Ref<HeroUpgradeController> self(this);
    action->actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (self) {
            self->actionFail(a, code, msg);
            return;
        }
        // The tab is gone; the failure still throws the optimistic levels away.
        a.reloadGameIfActionFail = true;
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    requests.queue(action);
    SaveCurrentRecord();
    activatePanel();
    startPostRequest(action, kPostDelaySeconds);
}

void HeroUpgradeController::startPostRequest(std::shared_ptr<ActionHeroUpgrade> action, float delay) {
    // Read before the next statement moves the action away. The handle is stored under this id, so
    // a hero has one waiting post at a time.
    int32_t heroId = action->userHeroId;
    routineDict[heroId] = startRoutine(PostRequest(engine::Ref<HeroUpgradeController>(this), std::move(action), delay));
}

// Withdraws a request that is still waiting for its delay. PostRequest() removes its own entry
// when it wakes, so once that has happened this does nothing.
void HeroUpgradeController::StopQueuingRequest(int32_t userHeroId) {
    auto it = routineDict.find(userHeroId);
    if (it == routineDict.end()) return;
    DebugHelper::Log("Stop Queued Post of userHero id: " + std::to_string(userHeroId));
    it->second.stop();
    routineDict.erase(it);
    for (const auto& a : requests.queued())
        if (a->userHeroId == userHeroId)
            DebugHelper::Log("Skip Action ID : " + std::to_string(a->heroUpgradeId) +
                             ", userHero ID : " + std::to_string(userHeroId));
    // Stopping the routine alone would leave the action queued, and WaitAllRequestFinish() would
    // then post it after all.
    requests.unqueue(userHeroId);
}

engine::Routine HeroUpgradeController::PostRequest(engine::Ref<HeroUpgradeController> self,
                                                   std::shared_ptr<ActionHeroUpgrade> action, float delay) {
    auto wait = engine::WaitForSeconds(delay);
    co_await wait;
    HeroUpgradeController* c = self.get();
    if (!c || !action) co_return;
    int32_t heroId = action->userHeroId;
    // Past the delay the post can no longer be withdrawn. The entry must also be gone before a
    // retry below stores a new one under the same id.
    c->routineDict.erase(heroId);
    DebugHelper::Log("Post delayed upgrade action of userHero " + std::to_string(heroId));
    // A second request for a hero waits for the reply to the first, because it has to start from
    // the level that reply confirms. It tries again after the same delay.
    if (c->requests.onWire(heroId)) {
        engine::Log::log("Skip posting hero upgrade action : " + std::to_string(action->heroUpgradeId) +
                          " with same userHeroId " + std::to_string(heroId) +
                          " when waiting action response of this userHero");
        c->startPostRequest(action, delay);
        co_return;
    }
    DebugHelper::Log("Send Upgrade Action ID: " + std::to_string(action->heroUpgradeId) +
                     ", userHero ID: " + std::to_string(heroId));
    auto rec = c->upgradeRecords.find(heroId);
    std::shared_ptr<HeroUpgradeRecord> record = rec == c->upgradeRecords.end() ? nullptr : rec->second;
    // A reply may have moved the confirmed level since the request was queued, so the pair is
    // filled in again while the id and the unit count stay. If the records were cleared in
    // between, the values from commitRecord() are used.
    if (record)
        action->setParams(action->heroUpgradeId, kGameSettingId, heroId, action->multiple, record->currentlevel,
                          record->currentExp);
    action->send();
    c->requests.sent(action);
    if (record) {
        // What was sent must not be counted again, so the next level-up of this hero counts from
        // zero. The working counter follows if the hero is still the selected one.
        record->upgradeCount = 0;
        record->upgradeCountSinceLastLevelUp = 0;
        record->levelup = false;
        if (record == c->currentRecord) c->upgradeCount = 0;
    }
    co_await engine::NextFrame();
}

// Copies the working fields into the record and into the hero objects behind the icon and the
// model, so that both show the raised level before the server answers. The confirmed pair in the
// record is not touched.
void HeroUpgradeController::SaveCurrentRecord() {
    if (!currentRecord || !userHero) return;
    HeroUpgradeRecord& r = *currentRecord;
    r.attack = currentAttack;
    r.hp = currentHp;
    r.critical = currentCritical;
    r.level = currentLevel;
    r.exp = currentExp;
    r.nextLevelExp = nextLevelExp;
    r.upgradeCount = upgradeCount;
    auto patch = [&r](const std::shared_ptr<UserHero>& h) {
        // The icon or the model may hold another hero or none, so the id decides whether it is
        // patched.
        if (!h || h->userHeroId != r.userHeroId) return;
        h->attack = r.attack;
        h->hp = r.hp;
        h->critical = r.critical;
        h->level = r.level;
        h->nextLevelExp = r.nextLevelExp;
        h->exp = r.exp;
    };
    if (UI_HeroIconNode* icon = selectedIconNode.get()) patch(icon->userHero());
    if (UI_TeamHeroNode* node = teamHeroNode.get()) patch(node->userHero());
}

// Clears the way for leaving the tab: the delays are cancelled but, unlike in
// StopQueuingRequest(), the actions stay queued, and WaitAllRequestFinish() posts them without
// delay. With nothing queued the tapped tab opens immediately.
void HeroUpgradeController::PostAllRequest() {
    DebugHelper::Log("Post All Requests");
    SaveCurrentRecord();
    activatePanel();
    for (auto& [heroId, routine] : routineDict) {
        DebugHelper::Log("Stop delayed post of userHero " + std::to_string(heroId));
        routine.stop();
    }
    routineDict.clear();
    if (!requests.queued().empty()) {
        startRoutine("WaitAllRequestFinish", WaitAllRequestFinish(engine::Ref<HeroUpgradeController>(this)));
        return;
    }
    hideAllTabBlockers();
    switchTappedTab();
}

void HeroUpgradeController::OnTabBlockerClicked(std::shared_ptr<TabBlocker> blocker) {
    // Remembered here because the switch may happen much later, once the replies are in.
    tappedBlocker = std::move(blocker);
    PostAllRequest();
}

// Posts what is queued, waits until the queue and then the wire are empty, and then opens the
// remembered tab. The loading cover is up meanwhile.
engine::Routine HeroUpgradeController::WaitAllRequestFinish(engine::Ref<HeroUpgradeController> self) {
    if (!self) co_return;
    Loading::Show(false, true, true);
    DebugHelper::Log("WaitAllRequestFinish");
    while (self && !self->requests.queued().empty()) {
        HeroUpgradeController* c = self.get();
        // A copy, since starting posts may alter the queue while the loop runs.
        auto queued = c->requests.queued();
        for (const auto& a : queued) {
            // Heroes with a request on the wire or a post already started are left for a later
            // round, a tenth of a second on.
            if (c->requests.onWire(a->userHeroId) || c->routineDict.count(a->userHeroId)) continue;
            DebugHelper::Log("Post upgrade action " + std::to_string(a->heroUpgradeId) + " of userHero " +
                             std::to_string(a->userHeroId));
            c->startPostRequest(a, 0);
        }
        auto pause = engine::WaitForSeconds(0.1f);
        co_await pause;
    }
    auto answered = engine::WaitUntil([self] { return !self || self->requests.wire().empty(); });
    co_await answered;
    // Comes before the check of self, so the cover is taken down even if the controller has gone.
    Loading::Hide();
    if (!self) co_return;
    self->hideAllTabBlockers();
    self->switchTappedTab();
}

void HeroUpgradeController::switchTappedTab() {
    // Taken out of the field first, so a remembered tab is opened once. An empty value means that
    // no switch was asked for.
    std::shared_ptr<TabBlocker> tapped = std::move(tappedBlocker);
    tappedBlocker.reset();
    if (tapped) tapped->switchTabOn();
}

void HeroUpgradeController::showAllTabBlockers() {
    for (const auto& b : tabBlockers)
        if (b) b->show();
}

void HeroUpgradeController::hideAllTabBlockers() {
    for (const auto& b : tabBlockers)
        if (b) b->hide();
}

// Merges a reply into the player, the records and the shown nodes. Replies may arrive after
// further feeding, so the shown level is replaced only by a higher one, while the confirmed pair
// follows the reply.
void HeroUpgradeController::actionSuccess(ActionBase& base) {
    auto* action = dynamic_cast<ActionHeroUpgrade*>(&base);
    if (!action) return;
    int id = action->heroUpgradeId;
    DebugHelper::Log("Action ID : " + std::to_string(id) + " Response Received.");
    DebugHelper::Log("Latest ActionID : " + std::to_string(requests.nextId()));
    // Only the newest request's reply carries the player block the server wrote last.
    if (requests.isNewest(*action)) {
        DebugHelper::Log("Action " + std::to_string(id) + " update user info");
        action->updateUserInfo();
        if (LobbySceneController* lobby = lobbySceneController_.get()) lobby->updateTopBar();
    }
    action->updateUserHero();
    bool returnedOwnHero = false;
    bool anyHero = action->updatedHeroList && !action->updatedHeroList->empty();
    if (action->updatedHeroList) {
        for (const auto& hero : *action->updatedHeroList) {
            if (!hero) continue;
            if (hero->userHeroId == action->userHeroId) returnedOwnHero = true;
            auto rec = upgradeRecords.find(hero->userHeroId);
            if (rec == upgradeRecords.end() || !rec->second) continue;
            HeroUpgradeRecord& r = *rec->second;
            // With the record at level 7 from later feeding, a reply for level 5 leaves the shown
            // stats alone; a reply for level 8 replaces them.
            if (r.level < hero->level) {
                DebugHelper::Log("Action " + std::to_string(id) + " update userHero stats of " +
                                 std::to_string(hero->userHeroId));
                r.attack = hero->attack;
                r.hp = hero->hp;
                r.critical = hero->critical;
                r.level = hero->level;
                r.nextLevelExp = hero->nextLevelExp;
                r.exp = hero->exp;
                if (UI_HeroIconNode* icon = r.iconNode.get()) icon->setUserHero(hero);
            }
            DebugHelper::Log("Action " + std::to_string(id) + " update userHero current Level & Exp of " +
                             std::to_string(hero->userHeroId));
            // Updated whether or not the stats were, because the next request for this hero has to
            // start from here.
            r.currentlevel = hero->level;
            r.currentExp = hero->exp;
            if (userHero && hero->userHeroId == userHero->userHeroId && hero->level > currentLevel)
                if (UI_TeamHeroNode* node = teamHeroNode.get()) node->userHero(hero);
        }
    }
    if (!returnedOwnHero)
        engine::Log::warning("HeroUpgradeController: the reply to level-up " + std::to_string(id) +
                             " does not hold hero " + std::to_string(action->userHeroId) +
                             "; its shown level stays until the next refresh.");
    if (anyHero)
        if (HeroUpgradeLayer* layer = heroUpgradeLayer_.get()) layer->onDataUpdated(this);
    // Comes last: taking the action off the wire lets a held-back post for the same hero go out,
    // and that post reads the confirmed pair written above.
    requests.answered(*action);
    DebugHelper::Log("Action Response Completed.");
    DebugHelper::Log("Count actionList: " + std::to_string(requests.queued().size()) +
                     ", Count postingActionDict: " + std::to_string(requests.wire().size()));
}

void HeroUpgradeController::actionFail(ActionBase& base, const std::string&, const std::string& errorMsg) {
    // The cast serves the log lines alone; the reload and the error message below apply to
    // whatever action arrives.
    if (auto* action = dynamic_cast<ActionHeroUpgrade*>(&base)) {
        engine::Log::log("ActionHeroUpgrade Error");
        engine::Log::log("heroUpgradeId: " + std::to_string(action->heroUpgradeId));
        engine::Log::log("userHeroId: " + std::to_string(action->userHeroId));
        engine::Log::log("currentLevel: " + std::to_string(action->currentLevel));
        engine::Log::log("currentExp: " + std::to_string(action->currentExp));
    }
    // Set before ShowError() so that the flag is in place when the error is handled.
    base.reloadGameIfActionFail = true;
    base.ShowError(ErrorType::SKIP, errorMsg, base.shared_from_this());
}

// ---------------------------------------------------------------- other taps

void HeroUpgradeController::OnEvolveClick() {
    // The evolution tab is told which hero to open before the switch, with 0 when none is
    // selected.
    if (HeroUpgradeLayer* layer = heroUpgradeLayer_.get())
        if (HeroEvolutionController* evolution = layer->heroEvolutionController.get())
            evolution->evolveUserHeroId = userHero ? userHero->userHeroId : 0;
    showAllTabBlockers();
    // Acts as if the first blocker had been tapped, so the order of tabBlockers decides which tab
    // opens. With an empty list the requests are still flushed but no tab is switched.
    tappedBlocker = tabBlockers.empty() ? nullptr : tabBlockers.front();
    PostAllRequest();
}

// Takes the new mark off the hero and off the icons that show the same userHeroId, then passes the
// hero on to the layer.
void HeroUpgradeController::OnCloseHeroDetail(std::shared_ptr<UserHero> hero) {
    if (!hero) return;
    hero->isNew = false;
    for (auto& icon : heroIconNodes)
        if (UI_HeroIconNode* i = icon.get(); i && i->userHero() && i->userHero()->userHeroId == hero->userHeroId)
            i->IsNew = false;
    if (HeroUpgradeLayer* layer = heroUpgradeLayer_.get()) layer->onUserHeroUpdated(this, hero);
}

void HeroUpgradeController::OnTipsButtonClick() {
    if (auto* analytics = GoogleAnalyticsGManager::GetInstance())
        analytics->sendEventTracking(GA_Contents::ACTION_CLICK, "Hero Upgrade Tips", GA_Contents::CATEGORY_TIPS, 0);
    auto* tips = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!tips) return;
    // One id, a count of one and random choice switched off make the popup show exactly this tip.
    tips->showSpecifiedTipsIdList = std::vector<int>{kTipId};
    tips->showTipsCount = 1;
    tips->isTipsRandom = false;
    tips->returnToPoolWhenClosed = true;
    PopupGManager::ShowPopUp(tips, true);
}

// Returns the tab to its state before set-up, so that the next onEnable() loads again. The request
// bookkeeping is not touched here.
void HeroUpgradeController::reset() {
    _is_ui_setup = false;
    // Marks a load still under way as outdated; setupUI() compares the number when it resumes.
    ++setupGeneration_;
    currentRecord.reset();
    // Must be empty before ResetUpgradeStatus() and ResetUI(), which then take their branches for
    // no hero instead of making a new record.
    userHero.reset();
    selectedIconNode = nullptr;
    totalCoinUsed = 0;
    if (runningTween_) runningTween_->kill(false);
    runningTween_.reset();
    ResetUpgradeStatus();
    ResetUI();
    RemoveCharacter();
    ResetGFX();
    ResetTable();
    heroLevelData.clear();
    upgradeRecords.clear();
}

void HeroUpgradeController::ResetTable() {
    for (auto& icon : heroIconNodes) {
        UI_HeroIconNode* i = icon.get();
        if (!i) continue;
        // The icon goes back to a pool and may be reused elsewhere, where old callbacks would
        // still reach this controller.
        i->heroSelectedCallback = nullptr;
        i->OnCloseHeroDetail = nullptr;
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
    }
    heroIconNodes.clear();
    // The icons were spawned under the cell, so they are returned to the pool before the cell is
    // destroyed.
    if (engine::GameObject* cell = heroCell_.get()) engine::destroy(cell);
    heroCell_ = nullptr;
    if (FilterBaseController* f = filter.get()) f->reset();
}
