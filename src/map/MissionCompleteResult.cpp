// The result screen's title and game result: the table of the battle's records and its share.
#include "map/MissionCompleteLayer.h"

#include "map/MissionCompleteLayerShared.h"
#include "ui/WidgetSet.h"

using namespace missioncomplete;

// ====================================================================== title and game result

void MissionCompleteLayer::setTitleAndDetailPart() {
    // Without settings or without a theme list the name stays empty, and title() then gets the map
    // name alone.
    auto settings = missionCompleteStore()->getInstanceInfo<LocalSettingData>();
    std::optional<std::string> themeName;
    if (settings && settings->themeList)
        for (const auto& t : *settings->themeList)
            if (t && static_cast<MissionThemeType>(t->type) != MissionThemeType::Normal &&
                t->theme_id == _completedMap->theme_id) {
                // The first matching entry wins. Entries of type Normal are passed over, so a map
                // whose theme is Normal gets no theme name in its title.
                themeName = LocalizationHelper::GetLocalizedString(t->name);
                break;
            }
    WidgetSet::setText(missionNameLabel,
                        MissionCompleteRules::title(themeName, LocalizationHelper::GetLocalizedString(_completedMap->name)));
    // The achievement count alone decides this layout: whether the achievement part shows and at
    // which x the three parts stand.
    const auto layout = MissionCompleteRules::titleLayout(_completedAchievementCount);
    // The parts differ in x only, since y comes from one shared constant. A missing widget is
    // passed over.
    auto place = [](const engine::Ref<gui::UIWidget>& w, float x) {
        if (auto* p = w.get()) p->transform()->setLocalPosition({x, MissionCompleteRules::TitleLayout::y, 0});
    };
    WidgetSet::setActive(missionAchievementPartContainer, layout.achievementShown);
    if (layout.achievementShown) place(missionAchievementPartContainer, layout.achievementX);
    place(requirementPartContainer, layout.requirementX);
    place(explorationPartContainer, layout.explorationX);
    auto tuto = missionCompleteStore()->getInstanceInfo<Tuto_Data>(true);
    // Turns the stars fully transparent but leaves them active, so that
    // showGameResultPart_Transition_ can light the earned ones by setting alpha back to 1. If no
    // achievement was completed or the tutorial step is not finished, the stars keep the colour
    // they have.
    if (_completedAchievementCount > 0 && tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_FIRST_DRAW))
        for (auto& star : missionAchievementStarList)
            if (auto* s = star ? star->getComponentInChildren<gui::UISprite>(true) : nullptr)
                s->setColor(gui::Color(1, 1, 1, 0));
    WidgetSet::setText(requirementValueLabel, std::to_string(_usedEnergy));
    int explored = 0;
    // The saved percentage is keyed by the bare map id. It reads as 0 when nothing is stored or
    // there is no file manager.
    if (auto* files = UserDefaultGManager::GetInstance())
        explored = files->Load<int>(std::to_string(_completedMap->map_id), UserDefaultGManager::FileType::MapExploration, 0);
    WidgetSet::setText(ExplorationValueLabel, std::to_string(explored) + "%");
}

// Puts the table into its starting state: icons set, counters at zero and one spawned row per
// block record. It has to run before the transition, which moves the table's children by index and
// counts the rows kept in _comboCounterNodeDict up to their final numbers.
void MissionCompleteLayer::setGameResultPart() {
    // Switching every anchor off first keeps slots without a hero hidden, also when the part is
    // filled a second time.
    for (auto& a : iconAnchorList)
        if (auto* go = a.get()) go->setActive(false);
    auto fillSlot = [this](int slot, const std::shared_ptr<UserHero>& hero) {
        if (slot < 0 || slot >= static_cast<int>(iconAnchorList.size())) return;
        // The anchor goes on before the hero is checked, so a slot that is listed without hero
        // data still shows its frame, with its texture untouched.
        if (auto* a = iconAnchorList[static_cast<size_t>(slot)].get()) a->setActive(true);
        if (!hero || !hero->heroData) return;
        auto tex = missionCompleteIcon(hero->heroData->asset_key);
        // Anchors and textures are two separate lists, so the slot is checked against the length
        // of each one.
        if (!tex || slot >= static_cast<int>(iconTextureList.size())) return;
        if (auto* t = iconTextureList[static_cast<size_t>(slot)].get()) t->setMainTexture(tex);
    };
    if (_usedTeam)
        for (const auto& [role, hero] : _usedTeam->teamHeroDict) fillSlot(missionCompleteSlot(role), hero);
    // The friend is kept outside the team and is filled in last, so it replaces whatever the team
    // put into that slot.
    if (_userFriend && _userFriend->userHero) fillSlot(missionCompleteSlot(UserHeroTeam::JobRoll::Friend), _userFriend->userHero);
    // The counter is set up from the digits of the final damage, not of the running value, before
    // highestTotalDamage_Tweening writes into it.
    if (auto* d = damageCounter.get()) d->init(MissionCompleteRules::decimalDigits(_highest_totalDamageInOneTurn));
    WidgetSet::setActive(newRecordContainer, false);
    if (auto* c = oneElementComboCounter.get()) c->updateLabelText(0);
    if (auto* c = twoElementComboCounter.get()) c->updateLabelText(0);
    // The list is rebuilt in the order of _bestComboBlockDict. bestBlockClearPart_Tweening pairs
    // counts and rows by index, so this order must not change.
    _comboCounterNodeDict.clear();
    for (const auto& [block, count] : _bestComboBlockDict) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, comboCounterNodeTemplate);
        auto* node = t ? t->gameObject()->getComponent<ComboCounterNode>() : nullptr;
        // Every row uses the same template, so one failure ends the loop. The list can then be
        // shorter than the record table, which nodeAt allows for further down.
        if (!node) {
            engine::Log::error("MissionCompleteLayer: no combo counter node template; the block rows are left out");
            break;
        }
        if (auto* w = t->gameObject()->getComponent<gui::UIWidget>()) w->setDimensions(1080, 100);
        if (auto* dice = node->diceSpriteContainer.get()) dice->setLocalPosition({-343, 0, 0});
        // It is the digit's parent that moves, and its height depends on the block size.
        if (auto* digit = node->firstDigitContainer.get(); digit && digit->parent())
            digit->parent()->setLocalPosition({292, MissionCompleteRules::blockDigitY(block.blockSize), 0});
        node->init(block.blockSize, block.countOfTwoElementDice, true, true);
        // The recorded count is not shown yet. The row starts at 0 and is counted up at the end of
        // the transition.
        node->updateLabelText(0);
        _comboCounterNodeDict.emplace_back(block.blockSize, engine::Ref<ComboCounterNode>(node));
        if (auto* tbl = gameResultTable.get()) WidgetHelper::AddChild(tbl->gameObject(), t->gameObject());
    }
    // The table is laid out once all rows are in it, and only then does the scroll view update and
    // reset, because its content depends on that layout.
    if (auto* tbl = gameResultTable.get()) tbl->reposition();
    if (auto* v = gameResultScrollView.get()) {
        v->updatePosition();
        v->resetPosition();
    }
}

// Hands the work to a routine that holds the layer through a Ref, so it can notice after a wait
// that the layer is gone.
engine::Routine MissionCompleteLayer::showGameResultPart_Transition() {
    return showGameResultPart_Transition_(engine::Ref<MissionCompleteLayer>(this));
}

// Plays the result part in a fixed order: title, stars, hero icons, table rows, block counts,
// share button. After a wait the Ref has to be tested again before the layer is used, because the
// screen can be destroyed in between.
engine::Routine MissionCompleteLayer::showGameResultPart_Transition_(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    // The flag turns true again on the last line only, so it stays false while any step is still
    // running.
    self->_currentTransitionDone = false;
    WidgetSet::setActive(self->gameResultPart, true);
    // The rows still stand at their final places here. The panel stays invisible until they have
    // been shifted to their starting places.
    if (auto* p = missionCompletePanelOf(self->gameResultScrollView)) p->setAlpha(0);
    if (auto* b = self->shareBtn.get()) b->setIsEnabled(false);
    if (auto* s = self->shareBtnSprite.get()) s->setAlpha(0);
    engine::Transform* titleT = self->titleAndDetailPart ? self->titleAndDetailPart->transform() : nullptr;
    engine::Transform* iconsT = self->iconContainer ? self->iconContainer->transform() : nullptr;
    // The widths are measured once and used for both the shift out and the slide back. With a
    // width of 800 the title goes 800 to the left and later 800 to the right, ending where it
    // began.
    const float titleW = missionCompleteWidthOf(titleT), iconsW = missionCompleteWidthOf(iconsT);
    missionCompleteShiftX(titleT, -titleW);
    missionCompleteShiftX(iconsT, iconsW);
    WidgetSet::setActive(self->titleAndDetailPart, true);
    if (titleT) {
        auto slide = missionCompleteSlide(titleT, titleW, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    // Limited by the count and by the list length. With 2 achievements and 3 stars, the stars at
    // index 0 and 1 light up and the third is left alone.
    for (int i = 0; i < self->_completedAchievementCount && i < static_cast<int>(self->missionAchievementStarList.size());
         ++i)
        if (auto* star = self->missionAchievementStarList[static_cast<size_t>(i)].get())
            if (auto* s = star->getComponentInChildren<gui::UISprite>(true)) {
                FXLManager::playGFX("GFX0186", s->gameObject());
                s->setColor(gui::Color(1, 1, 1, 1));
            }
    engine::Transform* tableT = self->gameResultTable ? self->gameResultTable->transform() : nullptr;
    const int rows = tableT ? tableT->childCount() : 0;
    for (int i = 0; i < rows; ++i) {
        engine::Transform* c = tableT->getChild(i);
        // Children 0, 2 and 4 start one width to the left, child 3 one width to the right, and
        // those from 5 on 1080 to the right. Child 1 is not moved, as its part is the damage
        // count. The slides in the loop below must undo these same distances, or a row ends up out
        // of place.
        if (i == 0 || i == 2 || i == 4) missionCompleteShiftX(c, -missionCompleteWidthOf(c));
        if (i == 3) missionCompleteShiftX(c, missionCompleteWidthOf(c));
        if (i >= 5) missionCompleteShiftX(c, 1080);
    }
    if (auto* p = missionCompletePanelOf(self->gameResultScrollView)) p->setAlpha(1);
    if (iconsT) {
        auto slide = missionCompleteSlide(iconsT, -iconsW, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    // The loop waits between rows, so the layer and the child count are read afresh on each pass.
    for (int i = 0; self && tableT && i < tableT->childCount(); ++i) {
        engine::Transform* c = tableT->getChild(i);
        if (i == 0) {
            // The best damage is kept under one key for all maps. It is saved before the slide
            // starts, so closing the screen during the animation does not lose it.
            int record = 0;
            auto* files = UserDefaultGManager::GetInstance();
            if (files) record = files->Load<int>("HighestDamage", UserDefaultGManager::FileType::UserDefault, 0);
            if (MissionCompleteRules::isNewDamageRecord(record, self->_highest_totalDamageInOneTurn)) {
                if (files)
                    files->Save(self->_highest_totalDamageInOneTurn, "HighestDamage",
                                UserDefaultGManager::FileType::UserDefault);
                WidgetSet::setActive(self->newRecordContainer, true);
            }
            auto slide = missionCompleteSlide(c, missionCompleteWidthOf(c), kSlideSeconds);
            auto slid = engine::waitFor(slide);
            co_await slid;
        } else if (i == 1) {
            co_await highestTotalDamage_Tweening(self);
        } else if (i == 2 || i == 4) {
            auto slide = missionCompleteSlide(c, missionCompleteWidthOf(c), kSlideSeconds);
            auto slid = engine::waitFor(slide);
            co_await slid;
        } else if (i == 3) {
            auto slide = missionCompleteSlide(c, -missionCompleteWidthOf(c), kSlideSeconds);
            auto slid = engine::waitFor(slide);
            co_await slid;
            if (!self) co_return;
            // The dice count starts once its row has arrived, so the numbers do not run while the
            // row is still moving.
            co_await totalDiceClearPart_Tweening(self);
        } else {
            // This slide is not awaited, so all rows from index 5 on come in together.
            missionCompleteSlide(c, -1080, kSlideSeconds);
        }
    }
    if (!self) co_return;
    co_await engine::WaitForSeconds(0.2f);
    if (!self) co_return;
    co_await bestBlockClearPart_Tweening(self);
    if (!self) co_return;
    if (auto* s = self->shareBtnSprite.get()) {
        // The tween's functions hold a Ref instead of the raw pointer, as the sprite may go while
        // the fade runs. The getter then returns 1, the fade's end value.
        engine::Ref<gui::UISprite> sprite(s);
        auto fade = tween::to<float>([sprite] { return sprite ? sprite->alpha() : 1.0f; },
                                     [sprite](const float& a) {
                                         if (auto* p = sprite.get()) p->setAlpha(a);
                                     },
                                     1.0f, kSlideSeconds);
        fade->setTarget(s->gameObject());
        auto faded = engine::waitFor(fade);
        co_await faded;
        if (!self) co_return;
    }
    // The button was disabled at the start and becomes usable only after its fade has finished.
    if (auto* b = self->shareBtn.get()) b->setIsEnabled(true);
    if (auto* v = self->gameResultScrollView.get()) v->setEnabled(true);
    self->_currentTransitionDone = true;
}

// Counts the damage up until it reaches the final value or t reaches d. Clearing
// _isHighestTotalDamagePart_Tweening from elsewhere cuts the count short, and the final value is
// written in either case. With a damage of 0 the loop is skipped.
engine::Routine MissionCompleteLayer::highestTotalDamage_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_isHighestTotalDamagePart_Tweening = true;
    const int h = self->_highest_totalDamageInOneTurn;
    const double d = 0.5;
    double t = 0;
    int v = 0;
    while (v < h && t < d) {
        // Capping t at d means damageAt is not asked for a time beyond the end.
        t = std::min(d, t + static_cast<double>(engine::Time::deltaTime()));
        v = MissionCompleteRules::damageAt(h, t, d);
        if (auto* c = self->damageCounter.get()) c->updateText(v);
        SoundGManager::Play("#sfx_004");
        co_await engine::WaitForSeconds(0.1f);
        if (!self) co_return;
        if (!self->_isHighestTotalDamagePart_Tweening) break;
    }
    if (auto* c = self->damageCounter.get()) c->updateText(h);
    self->_isHighestTotalDamagePart_Tweening = false;
    co_await engine::NextFrame{};
}

// One loop drives both counters. With 3 and 5 dice, steps 1 to 3 raise both and steps 4 and 5 only
// the second. Clearing the flag from elsewhere writes both final values and ends the count.
engine::Routine MissionCompleteLayer::totalDiceClearPart_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_isTotalDiceClearPart_Tweening = true;
    const int a = self->_best_oneElement_DiceCleared, b = self->_best_twoElement_DiceCleared;
    for (int i = 1; i <= std::max(a, b); ++i) {
        if (a >= i)
            if (auto* c = self->oneElementComboCounter.get()) c->updateLabelText(i);
        if (b >= i)
            if (auto* c = self->twoElementComboCounter.get()) c->updateLabelText(i);
        SoundGManager::Play("#sfx_004");
        co_await engine::WaitForSeconds(0.1f);
        if (!self) co_return;
        if (!self->_isTotalDiceClearPart_Tweening) {
            if (auto* c = self->oneElementComboCounter.get()) c->updateLabelText(a);
            if (auto* c = self->twoElementComboCounter.get()) c->updateLabelText(b);
            co_return;
        }
    }
    self->_isTotalDiceClearPart_Tweening = false;
}

engine::Routine MissionCompleteLayer::bestBlockClearPart_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_isBestBlockClearPart_Tweening = true;
    std::vector<int> counts;
    // Index i stands for the same block here as in _comboCounterNodeDict, because both are filled
    // by walking the same record table.
    for (const auto& [block, count] : self->_bestComboBlockDict) counts.push_back(count);
    // An empty list has no largest element to read, so -1 stands in and the loop below does not
    // run.
    const int m = counts.empty() ? -1 : *std::max_element(counts.begin(), counts.end());
    auto nodeAt = [&self](size_t i) -> ComboCounterNode* {
        return i < self->_comboCounterNodeDict.size() ? self->_comboCounterNodeDict[i].second.get() : nullptr;
    };
    // All rows count together and each stops at its own number. Counts of 2 and 5 take five steps,
    // and the first row stays at 2 from the third step on.
    for (int k = 1; k <= m; ++k) {
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] >= k)
                if (auto* n = nodeAt(i)) n->updateLabelText(k);
        SoundGManager::Play("#sfx_004");
        co_await engine::WaitForSeconds(0.1f);
        if (!self) co_return;
        if (!self->_isBestBlockClearPart_Tweening) {
            for (size_t i = 0; i < counts.size(); ++i)
                if (auto* n = nodeAt(i)) n->updateLabelText(counts[i]);
            co_return;
        }
    }
    self->_isBestBlockClearPart_Tweening = false;
}

// The button is hidden before the capture so that it does not appear in the picture.
// PostFBScreenshot brings it back.
void MissionCompleteLayer::onFacebookShareBtnClick() {
    DebugHelper::Log("On Facebook Btn click");
    SoundGManager::Play("#sfx_001");
    if (auto* b = shareBtn.get()) b->gameObject()->setActive(false);
    startRoutine("PostFBScreenshot", PostFBScreenshot(engine::Ref<MissionCompleteLayer>(this)));
}

// Tap effects are removed first, then the end of the frame is awaited, so the screen is read after
// a frame drawn without them and without the button.
engine::Routine MissionCompleteLayer::PostFBScreenshot(engine::Ref<MissionCompleteLayer> self) {
    if (auto* taps = TapDisplayController::GetInstance()) taps->forceRemoveAllTapGFX();
    co_await engine::WaitForEndOfFrame{};
    if (!self) co_return;
    auto image = engine::ScreenCapture::readScreen();
    services::Share::get().shareImage(image, "", "", "facebook.katana");
    co_await engine::WaitForEndOfFrame{};
    if (!self) co_return;
    if (auto* b = self->shareBtn.get()) b->gameObject()->setActive(true);
    image.reset();
}
