#include "heroes/HeroDictionaryController.h"

#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "foundation/StringFormat.h"
#include "heroes/FilterBaseController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTableViewFilterController2.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "net/HeroCollectionHelper.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "ui/SoundGManager.h"

void HeroDictionaryController::onEnable() {
    // The flag is set only at the end of setupUI, so a run that returns early for lack of data or
    // a table is tried again on the next enable, while a finished one is not repeated and adds no
    // second set of icons.
    if (!_is_ui_setup) setupUI();
}

// Builds the maximum-level hero from static rows alone. expCache belongs to the caller and spares
// a rescan of the level list when heroes share a level cap and experience type. A null row gives a
// null result.
std::shared_ptr<UserHero> HeroDictionaryController::previewHero(const std::shared_ptr<HeroData>& row,
                                                                std::map<std::string, int>& expCache) {
    if (!row) return nullptr;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    std::shared_ptr<SkillData> skill;
    if (settings && settings->skillDataList)
        for (const auto& s : *settings->skillDataList)
            if (s && s->hero_skill_id == row->active_skill_id) {
                skill = s;
                break;
            }
    // Level cap 60 with experience type 2 gives "60:2". The colon keeps pairs apart that would
    // otherwise run together, such as 6 with 12 and 61 with 2.
    const std::string key = StringFormat::format("{0}:{1}", row->max_level, row->exp_type);
    int exp = 0;
    if (auto it = expCache.find(key); it != expCache.end()) {
        exp = it->second;
    } else {
        // If no level row matches, exp stays 0 and nothing is cached, so the next hero with the
        // same key scans the list again.
        if (settings && settings->heroLevelDataList)
            for (const auto& l : *settings->heroLevelDataList)
                if (l && l->level == row->max_level && l->exp_type == row->exp_type) {
                    exp = l->exp;
                    expCache[key] = exp;
                    break;
                }
    }
    auto h = std::make_shared<UserHero>();
    h->heroData = row;
    h->heroId = row->hero_id;
    h->level = row->max_level;
    h->exp = exp;
    // Current and next-level experience are equal because the preview sits at its level cap.
    h->nextLevelExp = exp;
    h->hp = row->max_hp;
    h->attack = row->max_attack;
    h->critical = row->max_critical;
    h->criticalChance = row->max_critical_chance;
    h->swallowCount = 20;
    if (skill) {
        h->activeSkillLevel = skill->max_level;
        h->activeSkillExp = skill->max_level_exp;
        h->activeSkillCountdown = skill->min_countdown;
    } else {
        // Without a matching skill row the preview falls back to skill level 1, no experience and
        // a countdown of 999.
        h->activeSkillLevel = 1;
        h->activeSkillExp = 0;
        h->activeSkillCountdown = 999;
    }
    h->isDummyUserHero = true;
    return h;
}

void HeroDictionaryController::setupUI() {
    if (gui::UILabel* l = sortLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_sort]]"));
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    HeroTableViewController* table = tableViewController.get();
    if (!settings || !settings->heroDataList || !table) {
        DebugHelper::LogWarning("HeroDictionaryController: no hero rows or no table; the dictionary stays empty");
        return;
    }
    DebugHelper::Log("Total Heroes Count: " + std::to_string(settings->heroDataList->size()));
    table->InitWithNumCells(1);
    auto* cell = table->GetCell<UI_HeroMultipleSelectorTableCell>(0);
    // Read once before the loop, so every row is judged against the same moment.
    const int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    std::map<std::string, int> expCache;
    engine::Ref<HeroDictionaryController> self(this);
    for (const auto& row : *settings->heroDataList) {
        // Rows without a release text are skipped silently, whereas a negative timestamp is logged
        // first.
        if (!row || row->show_ts.empty()) continue;
        if (row->show_timestamp < 0) {
            DebugHelper::LogWarning("HeroDictionaryController: hero " + std::to_string(row->hero_id) +
                                    " has a release time that does not read as a date (\"" + row->show_ts +
                                    "\"); it is left out");
            continue;
        }
        // The release moment itself counts as released: with a timestamp of 1000, the hero is left
        // out at 999 and included at 1000.
        if (now < row->show_timestamp) continue;
        auto hero = previewHero(row, expCache);
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroIconNodeTemplate);
        auto* icon = t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
        if (!icon) {
            DebugHelper::LogError("HeroDictionaryController: the hero icon template has no UI_HeroIconNode");
            // The spawned node goes back to the same pool type it came from. The loop then ends,
            // since every row uses the same template, but the filter and the setup flag below
            // still run.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            break;
        }
        icon->init(hero, true);
        if (cell) cell->AddIconNode(t);
        _heroIconNodes.emplace_back(icon);
        if (gui::UIDragScrollView* d = icon->dragScrollView.get()) d->scrollView = scrollView;
        if (UI_ShowDetail* d = icon->uiShowDetail.get()) {
            // The detail view shares the icon's preview hero, so OnHeroSelected can open it
            // without passing any data.
            d->userHero = hero;
            d->enableLock = false;
        }
        _tapTokens.push_back(icon->heroSelectedCallback.add([self](UI_HeroIconNode* n) {
            if (self) self->OnHeroSelected(n);
        }));
        if (gui::UISprite* s = icon->iconSprite.get())
            s->setColor(HeroCollectionHelper::IsNewHero(*row) ? gui::colors::rgba32(50, 50, 50, 255)
                                                              : gui::colors::rgba32(255, 255, 255, 255));
    }
    // Runs after the loop so that the sort by ID covers all the icons added above.
    if (FilterBaseController* f = filter.get()) f->FilterAllWithMode(FilterViewController::SortMode::ID);
    _is_ui_setup = true;
}

void HeroDictionaryController::OnHeroSelected(UI_HeroIconNode* iconNode) {
    if (!iconNode) return;
    SoundGManager::Play("#sfx_001");
    if (UI_ShowDetail* d = iconNode->uiShowDetail.get()) d->ShowHeroDetail();
}

void HeroDictionaryController::buildPanel(engine::GameObject* root, HeroDictionaryController* c) {
    auto child = [](engine::GameObject* parent, const char* name) {
        return engine::GameObject::create(name, parent->transform());
    };
    c->sortLabel = engine::Ref<gui::UILabel>(child(root, "SortCaption")->addComponent<gui::UILabel>());
    c->heroIconNodeTemplate = UI_HeroIconNode::poolTemplate();
    HeroTableViewController* table = HeroTableViewController::build(child(root, "DictionaryTable"));
    c->tableViewController = engine::Ref<HeroTableViewController>(table);
    // Taken from the table here because setupUI later hands this scroll view to each icon's drag
    // component.
    c->scrollView = table->scrollView;
    engine::GameObject* filterGo = child(root, "Filter");
    auto* f = filterGo->addComponent<HeroTableViewFilterController2>();
    f->filteredObjectsContainer = engine::Ref<engine::GameObject>(child(filterGo, "Filtered"));
    f->filteredObjectsContainer->setActive(false);
    // Copies the reference assigned above, so the table must be built before the filter is linked.
    f->tableViewController = c->tableViewController;
    c->filter = engine::Ref<FilterBaseController>(f);
}
