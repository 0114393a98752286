// The result screen's coins, experience, items and heroes.
#include "map/MissionCompleteLayer.h"

#include "map/MissionCompleteLayerShared.h"
#include "ui/WidgetSet.h"

using namespace missioncomplete;

// ====================================================================== coins, experience, items and heroes

void MissionCompleteLayer::setCoinAndExpPart() {
    auto user = missionCompleteStore()->getInstanceInfo<User>(true);
    int32_t coin = 0, exp = 0;
    // The user's coins already include the reward, so it is subtracted to show the earlier total.
    // With 1500 coins and a reward of 200 the top bar starts at 1300, and coinAndExpPart_Tweening
    // counts it back to 1500.
    if (missionCompleteAmount(_gainedReward, &Reward::TryGetCoin, coin, "coin") && user) {
        _fakeCoinValue = static_cast<int32_t>(user->coin) - coin;
        if (auto* top = topBar()) top->setUserCoin(_fakeCoinValue);
    }
    // Cleared first, so that a reward without experience does not leave the levels of an earlier
    // fill behind.
    _uppedLevelStack = MissionCompleteRules::LevelStack();
    if (missionCompleteAmount(_gainedReward, &Reward::TryGetExp, exp, "experience") && user) {
        // Gives the experience figure of one level's row, or nothing if the database has no such
        // row. levelStack receives it as a callback and so needs no database access of its own.
        auto rowExp = [](int level) -> std::optional<int> {
            auto row = missionCompleteStore()->getDBInfo<Level>(DatabaseGManager::QueryEnum::GetLevelDetail, {level});
            if (!row) return std::nullopt;
            return row->exp;
        };
        _uppedLevelStack = MissionCompleteRules::levelStack(user->level, user->exp, exp, rowExp, "MissionCompleteLayer: player level");
        // The displayed level and experience start from the stack's starting point and not from
        // the user's present values. The fill later moves them forward.
        _fakeUserLevel = _uppedLevelStack.startLevel;
        _fakeUserExp = _uppedLevelStack.startExp;
        if (!_uppedLevelStack.rowExps.empty()) {
            const int top = _uppedLevelStack.rowExps.front();
            // A row figure of 0 counts as a full bar, which avoids a division by zero. With 30 of
            // 120 the bar stands at 0.25 and the label shows the 90 still needed.
            const float value = top > 0 ? static_cast<float>(_fakeUserExp) / static_cast<float>(top) : 1.0f;
            if (auto* bar = userExpBar.get()) bar->setValue(value);
            WidgetSet::setText(nextLvExpValueLabel, std::to_string(top - _fakeUserExp));
            if (auto* bar = topBar()) {
                bar->setUserExpBarValue(value);
                bar->setUserLevel(_fakeUserLevel, false);
            }
        }
    }
    // Unreadable skill experience is logged and then treated as absent. The hero rows still
    // appear, with 0 added.
    std::optional<std::map<int32_t, int32_t>> skillExp;
    if (_gainedReward) {
        try {
            _gainedReward->TryGetHeroActiveSkill(skillExp);
        } catch (const std::exception& e) {
            engine::Log::error(std::string("MissionCompleteLayer: the reward's skill experience is unreadable: ") +
                                  e.what());
            skillExp.reset();
        }
    }
    // All rows go off first and the used ones are switched on again below. The transition later
    // reads this active state to decide what to show and count.
    for (auto& n : heroRewardDetailNodeList)
        if (auto* node = n.get()) node->gameObject()->setActive(false);
    size_t next = 0;
    if (_usedTeam)
        for (const auto& [role, hero] : _usedTeam->teamHeroDict) {
            // The friend and heroes without an active skill are passed over before next advances,
            // so they leave no gap among the rows.
            if (role == UserHeroTeam::JobRoll::Friend || !hero || !hero->heroData || hero->heroData->active_skill_id == 0)
                continue;
            if (next >= heroRewardDetailNodeList.size()) {
                engine::Log::warning("MissionCompleteLayer: more team heroes than hero rows; the rest are not shown");
                break;
            }
            auto* node = heroRewardDetailNodeList[next++].get();
            if (!node) continue;
            // A hero who is missing from the reward's table gets a row with 0 added.
            int32_t added = 0;
            if (skillExp)
                if (auto it = skillExp->find(hero->userHeroId); it != skillExp->end()) added = it->second;
            node->gameObject()->setActive(true);
            node->init(hero, added);
        }
}

engine::Routine MissionCompleteLayer::doShowCoinsAndExpPart_Transition() {
    return doShowCoinsAndExpPart_Transition_(engine::Ref<MissionCompleteLayer>(this));
}

// Slides the part in and then runs its three animations one after another: coins and player
// experience, arrival of the hero rows, skill experience. setCoinAndExpPart must have run before,
// as it prepares the starting values and the rows used here.
engine::Routine MissionCompleteLayer::doShowCoinsAndExpPart_Transition_(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_currentTransitionDone = false;
    engine::Transform* part = self->coinsAndExpPart ? self->coinsAndExpPart->transform() : nullptr;
    const float w = missionCompleteWidthOf(part);
    // The part is shifted before it is switched on, so it does not flash at its final place.
    missionCompleteShiftX(part, w);
    WidgetSet::setActive(self->coinsAndExpPart, true);
    if (part) {
        auto slide = missionCompleteSlide(part, -w, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    co_await coinAndExpPart_Tweening(self);
    if (!self) co_return;
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    // The hero section opens only if setCoinAndExpPart switched on at least one row.
    bool anyNode = false;
    for (auto& n : self->heroRewardDetailNodeList)
        if (n && n->gameObject()->activeSelf()) anyNode = true;
    WidgetSet::setActive(self->heroExpNodePart, anyNode);
    co_await heroRewardDetailNode_Tweening(self);
    if (!self) co_return;
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    co_await heroSkillExpPart_Tweening(self);
    if (!self) co_return;
    self->_currentTransitionDone = true;
}

// Animates the coins, then the experience bar level by level. A reward without coins goes straight
// on to the experience, while one without experience ends the routine there.
engine::Routine MissionCompleteLayer::coinAndExpPart_Tweening(engine::Ref<MissionCompleteLayer> self) {
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    int32_t coin = 0, gained = 0;
    if (missionCompleteAmount(self->_gainedReward, &Reward::TryGetCoin, coin, "coin")) {
        engine::Ref<MissionCompleteLayer> layer = self;
        // The top bar's tween is not awaited. It runs beside the label's count, and both take 0.2
        // seconds.
        tween::to<int>([layer] { return layer ? layer->_fakeCoinValue : 0; },
                       [layer](const int& v) {
                           auto* l = layer.get();
                           if (!l) return;
                           l->_fakeCoinValue = v;
                           if (auto* top = l->topBar()) top->setUserCoin(v);
                       },
                       self->_fakeCoinValue + coin, 0.2f)
            ->setTarget(self->gameObject());
        co_await WidgetHelper::updateLabelWithNewValue(self->coinValueLabel, coin, 0.2f, std::nullopt, std::nullopt);
        if (!self) co_return;
    }
    co_await engine::WaitForSeconds(0.3f);
    if (!self) co_return;
    if (!missionCompleteAmount(self->_gainedReward, &Reward::TryGetExp, gained, "experience")) co_return;
    // Each step fills the bar within one level. From 80 of 100 with 50 gained, the steps would be
    // up to 100 with a level-up and then from 0 to 30.
    const auto steps = MissionCompleteRules::playerFill(self->_uppedLevelStack, gained);
    const float total = static_cast<float>(MissionCompleteRules::totalSeconds(steps));
    // The gained amount is counted in a routine of its own over the length of all steps together,
    // so the label runs on evenly while the bar starts again at each level.
    self->startRoutine("ExpValueCount", WidgetHelper::updateLabelWithNewValue(self->expValueLabel, gained, total,
                                                                               std::nullopt, std::nullopt));
    for (const auto& s : steps) {
        if (!self) co_return;
        engine::Ref<MissionCompleteLayer> layer = self;
        // The row's figure is copied so that the tween's setter does not depend on the loop
        // variable.
        const int rowExp = s.rowExp;
        // The getter reads _fakeUserExp, so a step begins wherever the previous one left that
        // value.
        auto fill = tween::to<int>([layer] { return layer ? layer->_fakeUserExp : 0; },
                                   [layer, rowExp](const int& v) {
                                       auto* l = layer.get();
                                       if (!l) return;
                                       l->_fakeUserExp = v;
                                       SoundGManager::Play("#sfx_004");
                                       const float value = rowExp > 0 ? static_cast<float>(v) / rowExp : 1.0f;
                                       if (auto* bar = l->userExpBar.get()) bar->setValue(value);
                                       WidgetSet::setText(l->nextLvExpValueLabel, std::to_string(rowExp - v));
                                       if (auto* top = l->topBar()) top->setUserExpBarValue(value);
                                   },
                                   s.to, static_cast<float>(s.seconds));
        fill->setTarget(self->gameObject());
        auto filled = engine::waitFor(fill);
        co_await filled;
        if (!self) co_return;
        // Fixes the exact end value, whatever the tween wrote last.
        self->_fakeUserExp = s.to;
        if (s.levelUp) {
            SoundGManager::Play("#sfx_005");
            SoundGManager::Play("#sfx_1015");
            // Back to 0 before the next step, which would otherwise start from the full amount of
            // the level just finished.
            self->_fakeUserExp = 0;
            self->_fakeUserLevel += 1;
            if (auto* top = self->topBar()) top->setUserLevel(self->_fakeUserLevel, true);
            if (auto* bar = self->userExpBar.get()) FXLManager::playGFX("GFX0011", bar->gameObject());
        }
    }
}

// Brings the hero rows in from one panel width to the side, one shortly after the other. Entries
// without a node or a body are skipped and take up no delay.
engine::Routine MissionCompleteLayer::heroRewardDetailNode_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    auto seq = tween::Sequence::create();
    float delay = 0.1f;
    const float screenWidth = self->mPanel ? self->mPanel->width() : 0.0f;
    for (auto& n : self->heroRewardDetailNodeList) {
        auto* node = n.get();
        if (!node || !node->body) continue;
        // The shift is relative, but the tween's target is the absolute position 0, so a body has
        // to rest at x 0. Without a panel the width is 0 and nothing is moved out.
        engine::Transform* body = node->body->transform();
        missionCompleteShiftX(body, screenWidth);
        seq->insert(delay, tween::moveX(body, 0, 0.5f)->setEase(tween::Ease::OutCubic));
        // The starts lie 0.16 seconds apart: 0.1, 0.26 and 0.42 for three rows. A move takes 0.5
        // seconds, so the rows overlap on their way in.
        delay += 0.16f;
    }
    seq->setTarget(self->gameObject());
    // Refreshes the rows' widgets once they have all arrived; ends with the screen.
    engine::Ref<MissionCompleteLayer> layer = self;
    // An existing bag is reused, so calling this again does not pile up components on the object.
    auto* bag = self->gameObject()->getComponent<rx::DisposeOnDestroy>();
    if (!bag) bag = self->gameObject()->addComponent<rx::DisposeOnDestroy>();
    bag->add(rx::timer(delay + 0.16f).subscribe(
        [layer](const int64_t&) {
            if (auto* l = layer.get())
                for (auto& n : l->heroRewardDetailNodeList)
                    if (auto* node = n.get(); node && node->body) node->body->markAsChanged();
        },
        [](std::exception_ptr) { engine::Log::error("MissionCompleteLayer: the hero rows' refresh timer failed"); }));
    auto done = engine::waitFor(seq);
    co_await done;
}

// Counts the rows one at a time, as each update is awaited before the next starts.
engine::Routine MissionCompleteLayer::heroSkillExpPart_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    // Works on a copy of the list, because the layer and its own list may be gone after a wait
    // while the loop still needs its iterators.
    const auto nodes = self->heroRewardDetailNodeList;
    for (const auto& n : nodes) {
        if (!self) co_return;
        // Rows left inactive by setCoinAndExpPart have no hero and are skipped.
        if (!n || !n->gameObject()->activeSelf()) continue;
        co_await UI_HeroRewardDetailNode::updateActiveSkillExp(n);
    }
}

// Builds the reward table in four steps: read items and heroes, spawn a cell for each one shown,
// pack the cells into rows, then put the rows behind their titles. The cells and rows are kept in
// the layer's lists, which doShowItemAndHeroPart_Transition_ animates afterwards.
void MissionCompleteLayer::setItemRewardPart() {
    const int mapId = _completedMap ? _completedMap->map_id : 0;
    auto* analytics = GoogleAnalyticsGManager::GetInstance();
    // Replaces the first {0} and the first {1} of the format, and a missing token is ignored. With
    // "{0}-{1}", 12 and 305 the label is "12-305".
    auto labelOf = [](const char* format, int a, int b) {
        std::string s = format;
        auto put = [&s](const std::string& token, const std::string& v) {
            if (auto p = s.find(token); p != std::string::npos) s.replace(p, token.size(), v);
        };
        put("{0}", std::to_string(a));
        put("{1}", std::to_string(b));
        return s;
    };
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    // A malformed reward shows none of that kind and loses nothing else.
    try {
        if (_gainedReward) _gainedReward->TryGetItem(items);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("MissionCompleteLayer: the reward's items are unreadable: ") + e.what());
        items.reset();
    }
    try {
        if (_gainedReward) _gainedReward->TryGetHero(heroes);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("MissionCompleteLayer: the reward's heroes are unreadable: ") + e.what());
        heroes.reset();
    }
    if (items)
        for (const auto& [item, qty] : *items) {
            if (!item) continue;
            // Reported before the item's kind is checked, so items that get no cell are still
            // counted, with their quantity as the value.
            if (analytics)
                analytics->sendEventTracking(GA_Contents::ACTION_STAGE_GET_REWARD,
                                             labelOf(GA_Contents::LABEL_MID_ITEMID, mapId, item->item_id),
                                             GA_Contents::CATEGORY_STAGE, qty);
            // Only chips and stones are given cells. Any other kind of item does not appear in
            // this table.
            if (item->itemType == Item::ItemType::Chip) {
                engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rewardChipCell);
                if (auto* cell = t ? t->gameObject()->getComponent<UI_RewardChipCell>() : nullptr) {
                    cell->initWithItem(item, qty);
                    _chipCellList.emplace_back(cell);
                }
            } else if (item->itemType == Item::ItemType::Stone) {
                engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rewardStoneCell);
                if (auto* cell = t ? t->gameObject()->getComponent<UI_RewardStoneCell>() : nullptr) {
                    cell->initWithItem(item, qty);
                    _stoneCellList.emplace_back(cell);
                }
            }
        }
    if (heroes)
        for (const auto& hero : *heroes) {
            if (!hero) continue;
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rewardHeroCell);
            if (auto* cell = t ? t->gameObject()->getComponent<UI_RewardHeroCell>() : nullptr) {
                cell->initWithHeroData(hero);
                _heroCellList.emplace_back(cell);
            }
            // Heroes carry no quantity, so each entry is reported with the value 1, whether or not
            // its cell could be spawned.
            if (analytics)
                analytics->sendEventTracking(GA_Contents::ACTION_STAGE_GET_REWARD,
                                             labelOf(GA_Contents::LABEL_MID_HEROID, mapId, hero->hero_id),
                                             GA_Contents::CATEGORY_STAGE, 1);
        }
    // Rows of cells, the last one filled up with hidden cells of the same kind.
    auto pack = [](const auto& cells, int perRow, const std::shared_ptr<engine::PoolTemplate>& rowTpl,
                   const std::shared_ptr<engine::PoolTemplate>& cellTpl, std::vector<engine::Ref<engine::GameObject>>& rows) {
        for (size_t i = 0; i < cells.size(); ++i) {
            // A new row begins at every multiple of perRow, which therefore must not be 0. With 6
            // cells and 4 per row, rows begin at cells 0 and 4, and the last row has 2 places left
            // for fillers.
            if (i % static_cast<size_t>(perRow) == 0) {
                engine::Transform* r = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rowTpl);
                if (!r) return;
                rows.emplace_back(r->gameObject());
            }
            if (auto* cell = cells[i].get(); cell && rows.back())
                WidgetHelper::AddChild(rows.back().get(), cell->gameObject());
        }
        const auto plan = MissionCompleteRules::packRows(static_cast<int>(cells.size()), perRow);
        // Without cells there is no last row to fill up.
        if (rows.empty() || !rows.back()) return;
        for (int f = 0; f < plan.fillers; ++f) {
            engine::Transform* filler = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, cellTpl);
            if (!filler) break;
            WidgetHelper::AddChild(rows.back().get(), filler->gameObject());
            filler->gameObject()->setActive(false);
        }
    };
    pack(_stoneCellList, kStonesPerRow, rewardStoneGrid, rewardStoneCell, _stoneGridList);
    pack(_chipCellList, kChipsPerRow, rewardChipsGrid, rewardChipCell, _chipGridList);
    pack(_heroCellList, kHeroesPerRow, rewardHeroGrid, rewardHeroCell, _heroGridList);
    auto* tbl = table.get();
    if (!tbl) return;
    // The order is worked out on a copy, since changing parents below alters the table's own list
    // of children.
    std::vector<engine::Transform*> order(tbl->transform()->children().begin(), tbl->transform()->children().end());
    auto placeAfterTitle = [&order](const engine::Ref<gui::UIWidget>& title,
                                    const std::vector<engine::Ref<engine::GameObject>>& rows) {
        if (!title) return;
        // A title is shown only if its kind has rows. The transition uses that same state to skip
        // empty kinds.
        title->gameObject()->setActive(!rows.empty());
        if (rows.empty()) return;
        auto it = std::find(order.begin(), order.end(), title->transform());
        if (it == order.end()) return;
        ++it;
        // insert may move the vector's storage, so the iterator is taken from its result. Stepping
        // past the new entry keeps the rows in sequence: title, first row, second row.
        for (const auto& r : rows)
            if (r) it = std::next(order.insert(it, r->transform()));
    };
    // Rows already listed (a reused screen) move to their place after their title.
    auto unlist = [&order](const std::vector<engine::Ref<engine::GameObject>>& rows) {
        for (const auto& r : rows)
            if (r) order.erase(std::remove(order.begin(), order.end(), r->transform()), order.end());
    };
    // All rows leave the list before any is placed. Otherwise a row that is already in the table
    // would be listed twice.
    unlist(_stoneGridList);
    unlist(_chipGridList);
    unlist(_heroGridList);
    placeAfterTitle(stoneTitleContainer, _stoneGridList);
    placeAfterTitle(chipsTitleContainer, _chipGridList);
    placeAfterTitle(heroTitleContainer, _heroGridList);
    // Everything is detached before anything is attached again, so the children end up in exactly
    // the order of the list. New rows, which were not in the table so far, join it in the second
    // loop.
    for (engine::Transform* c : order) c->setParent(nullptr, false);
    for (engine::Transform* c : order) c->setParent(tbl->transform(), false);
    tbl->reposition();
    if (auto* v = scrollView.get()) {
        v->updatePosition();
        v->resetPosition();
    }
}

engine::Routine MissionCompleteLayer::doShowItemAndHeroPart_Transition() {
    return doShowItemAndHeroPart_Transition_(engine::Ref<MissionCompleteLayer>(this));
}

// Shows stones, chips and heroes in that order. For each kind the title slides in, then its rows,
// then the view scrolls to the last row, and chip and hero cells open one by one.
// setItemRewardPart must have built the lists first.
engine::Routine MissionCompleteLayer::doShowItemAndHeroPart_Transition_(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_currentTransitionDone = false;
    co_await engine::NextFrame{};
    if (!self) co_return;
    // The layout has to be settled before the shifts below, because they are relative to the
    // places it assigns.
    if (auto* t = self->table.get()) t->reposition();
    // Titles start one own width to the left and rows one own width to the right. The slides
    // further down cover the same distances backwards.
    for (const auto* title : {&self->stoneTitleContainer, &self->chipsTitleContainer, &self->heroTitleContainer})
        if (auto* w = title->get()) missionCompleteShiftX(w->transform(), -static_cast<float>(w->width()));
    for (const auto* rows : {&self->_stoneGridList, &self->_chipGridList, &self->_heroGridList})
        for (const auto& r : *rows)
            if (r) missionCompleteShiftX(r->transform(), missionCompleteWidthOf(r->transform()));
    // The panel becomes visible only now that titles and rows stand at their starting places.
    if (auto* p = missionCompletePanelOf(self->scrollView)) p->setAlpha(1);

    // One kind's title and rows; chips and heroes then open cell by cell.
    struct Kind {
        engine::Ref<gui::UIWidget> title;
        // Title and rows are held as copies, so the loops over them do not depend on the layer's
        // lists across the waits.
        std::vector<engine::Ref<engine::GameObject>> rows;
        float waitAfterTitle;
    };
    const Kind kinds[] = {{self->stoneTitleContainer, self->_stoneGridList, 0.2f},
                          {self->chipsTitleContainer, self->_chipGridList, 0.1f},
                          {self->heroTitleContainer, self->_heroGridList, 0.1f}};
    for (int k = 0; k < 3; ++k) {
        if (!self) co_return;
        const Kind& kind = kinds[k];
        // An inactive title means that the kind has no rows, and its turn then takes just a short
        // pause.
        if (!kind.title || !kind.title->gameObject()->activeSelf()) {
            co_await engine::WaitForSeconds(0.1f);
            continue;
        }
        {
            auto* tt = kind.title->transform();
            auto slide = missionCompleteSlide(tt, static_cast<float>(kind.title->width()), kSlideSeconds);
            auto slid = engine::waitFor(slide);
            co_await slid;
        }
        if (!self) co_return;
        co_await engine::WaitForSeconds(kind.waitAfterTitle);
        if (!self) co_return;
        // The rows of one kind slide together, since their tweens are started without being
        // awaited.
        for (const auto& r : kind.rows)
            if (r) missionCompleteSlide(r->transform(), -missionCompleteWidthOf(r->transform()), kSlideSeconds);
        if (k == 0) {
            co_await engine::NextFrame{};
            if (!self) co_return;
        }
        // Bringing the last row into view makes room for what was just added at the lower end.
        if (!kind.rows.empty() && kind.rows.back())
            self->moveScrollViewToShowWidget(kind.rows.back()->getComponent<gui::UIWidget>());
        co_await engine::WaitForSeconds(0.2f);
        if (!self) co_return;
        if (k == 1) {
            // Copied because opening a cell takes time, and the layer's own list may be gone
            // before the loop ends.
            const auto cells = self->_chipCellList;
            for (const auto& c : cells) {
                if (!self) co_return;
                if (!c) continue;
                engine::Ref<UI_RewardOpeningCell> opening(c.get());
                co_await UI_RewardOpeningCell::doOpenTransition(opening);
            }
        } else if (k == 2) {
            // The flag starts as true, so the wait below holds the loop only after a popup has
            // really been shown.
            self->_isFirstTimeAppearPopupClosed = true;
            std::vector<int32_t> newHeroIds;
            const auto cells = self->_heroCellList;
            for (const auto& c : cells) {
                if (!self) co_return;
                if (!c) continue;
                engine::Ref<UI_RewardOpeningCell> opening(c.get());
                co_await UI_RewardOpeningCell::doOpenTransition(opening);
                // The cell or the layer can disappear while the cell opens, so both are tested
                // again before the hero data is read.
                if (!self || !c || !c->rewardHeroData) continue;
                const int32_t heroId = c->rewardHeroData->hero_id;
                bool isNew = false;
                // If the list of seen heroes cannot be read, the hero counts as known: the cell
                // opens, but no popup follows.
                try {
                    isNew = HeroCollectionHelper::IsNewHero(heroId);
                } catch (const std::exception& e) {
                    engine::Log::error(std::string("MissionCompleteLayer: the seen-hero list is unreadable: ") +
                                          e.what());
                }
                // New heroes are saved only after the loop, so a second copy in the same reward
                // would still count as new. The local list makes sure it is presented once.
                if (!isNew || std::find(newHeroIds.begin(), newHeroIds.end(), heroId) != newHeroIds.end()) continue;
                newHeroIds.push_back(heroId);
                // The popup is created for the first new hero and reused for the later ones, with
                // only its hero list exchanged.
                if (!self->_heroFirstTimeAppearPopupController) {
                    HeroFirstTimeAppearPopupController::registerTemplate();
                    auto* p = PopupGManager::Create<HeroFirstTimeAppearPopupController>("HeroFirstTimeAppearPopup");
                    if (p) {
                        p->popupName = PopupName::POPUP_HERO_FIRST_TIME_APPEAR;
                        p->popupCallBack = PopupCallBackRef(self.get());
                    }
                    self->_heroFirstTimeAppearPopupController = engine::Ref<HeroFirstTimeAppearPopupController>(p);
                }
                auto* popup = self->_heroFirstTimeAppearPopupController.get();
                if (!popup) {
                    engine::Log::error("MissionCompleteLayer: no first-appearance popup; the new hero is not presented");
                    continue;
                }
                popup->heroDataList = {c->rewardHeroData};
                PopupGManager::ShowPopUp(popup, true);
                // From here the routine checks once per frame until the flag is true again, so the
                // next cell does not open behind the popup.
                self->_isFirstTimeAppearPopupClosed = false;
                while (self && !self->_isFirstTimeAppearPopupClosed) co_await engine::NextFrame{};
            }
            if (!self) co_return;
            // Written once for all new heroes together. If the layer goes away earlier, this line
            // is not reached and the heroes stay unsaved.
            if (!newHeroIds.empty()) HeroCollectionHelper::SaveHeroes(newHeroIds);
        }
        co_await engine::WaitForSeconds(0.1f);
    }
    if (!self) co_return;
    self->_currentTransitionDone = true;
}

// Scrolls just far enough to show a widget that is out of view. One that is already visible causes
// no movement.
void MissionCompleteLayer::moveScrollViewToShowWidget(gui::UIWidget* widget) {
    if (!widget || widget->isVisible()) return;
    auto* view = scrollView.get();
    if (!view) return;
    const auto bounds = view->bounds();
    // Without bounds the height counts as 0, and the target then depends on the widget alone.
    const float h = bounds ? bounds->size().y : 0.0f;
    const float yw = widget->transform()->localPosition().y;
    // Puts a point 50 below the widget's lower edge at the lower edge of the view, taking the
    // widget's position as its centre. With y -600, a height of 200 and h 800, that point is -750
    // and the target is 750 - 400 = 350, which lifts it to -400, half the height below the middle.
    const float targetY = -(yw - static_cast<float>(widget->height()) / 2 - 50) - h / 2;
    gui::SpringPanel::begin(view->gameObject(), {0, targetY, 0}, 8);
}
