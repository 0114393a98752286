// The result screen's turn-limit challenge: its cells, the pick and the claim.
#include "map/MissionCompleteLayer.h"

#include "map/MissionCompleteLayerShared.h"
#include "ui/WidgetSet.h"

using namespace missioncomplete;

// ====================================================================== the turn-limit challenge

void MissionCompleteLayer::setChallengeRewardItem() {
    // Spawns one cell per reward. The order of this list matters later, because the reveal matches
    // its indexes to the cells by position.
    _challengeCellList.clear();
    if (!_completedMap || !_completedMap->challengeRewardList) {
        engine::Log::warning("MissionCompleteLayer: the challenge was met but the map lists no challenge rewards");
        return;
    }
    for (size_t i = 0; i < _completedMap->challengeRewardList->size(); ++i) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rewardChallengeCell);
        auto* cell = t ? t->gameObject()->getComponent<UI_RewardChallengeCell>() : nullptr;
        if (!cell) {
            engine::Log::error("MissionCompleteLayer: no challenge cell template; the challenge has no cells");
            return;
        }
        if (auto* trigger = cell->eventTrigger.get()) {
            // A pooled cell could still carry a handler from an earlier use, and a second one
            // would make a single tap count twice.
            trigger->onClick.clear();
            // The handler holds Ref handles and asks for the layer at click time, so it does
            // nothing when get() gives null.
            engine::Ref<MissionCompleteLayer> layer(this);
            engine::Ref<UI_RewardChallengeCell> picked(cell);
            gui::EventDelegate::add(trigger->onClick, gui::EventDelegate(this, "onChallengeBtnClick", [layer, picked] {
                                        if (auto* l = layer.get()) l->onChallengeBtnClick(picked.get());
                                    }));
            trigger->gameObject()->setActive(true);
        }
        if (auto* grid = challengeItemGrid.get()) WidgetHelper::AddChild(grid->gameObject(), cell->gameObject());
        _challengeCellList.emplace_back(cell);
    }
    if (auto* grid = challengeItemGrid.get()) grid->Reposition();
}

// Walks the grid's children and switches the trigger objects, not the cells, so the cells stay
// visible while taps are off.
void MissionCompleteLayer::setAllChallengeCellBtnEnabled(bool enabled) {
    auto* grid = challengeItemGrid.get();
    if (!grid) return;
    for (engine::Transform* t : grid->GetChildList())
        if (auto* cell = t ? t->gameObject()->getComponent<UI_RewardChallengeCell>() : nullptr)
            if (auto* trigger = cell->eventTrigger.get()) trigger->gameObject()->setActive(enabled);
}

// Hands the coroutine a Ref by value, which is kept in its frame. After a wait the routine can
// then test whether the layer still exists, which a bare this pointer would not tell it.
engine::Routine MissionCompleteLayer::doShowChallengePart_Transition() {
    return doShowChallengePart_Transition_(engine::Ref<MissionCompleteLayer>(this));
}

engine::Routine MissionCompleteLayer::doShowChallengePart_Transition_(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    // Stays false until the last step, so the flag marks the whole entrance, waits included.
    self->_currentTransitionDone = false;
    co_await engine::NextFrame{};
    if (!self) co_return;
    engine::Transform* title = self->challengeTitleContainer ? self->challengeTitleContainer->transform() : nullptr;
    engine::Transform* box = self->textMsgBoxContainer ? self->textMsgBoxContainer->transform() : nullptr;
    engine::Transform* grid = self->challengeItemGrid ? self->challengeItemGrid->transform() : nullptr;
    engine::Transform* character =
        self->messageCharacterContainer ? self->messageCharacterContainer->transform() : nullptr;
    // Each part is moved aside by its own width and later slid by the opposite amount. A title 300
    // wide is shifted by -300 and then slid by +300; the grid and the character come from the
    // other side.
    const float titleW = missionCompleteWidthOf(title), boxW = missionCompleteWidthOf(box),
                gridW = missionCompleteWidthOf(grid), characterW = missionCompleteWidthOf(character);
    missionCompleteShiftX(title, -titleW);
    missionCompleteShiftX(box, -boxW);
    missionCompleteShiftX(grid, gridW);
    missionCompleteShiftX(character, characterW);
    // Shown only after the shifts, otherwise the parts would appear at their resting places before
    // sliding in.
    WidgetSet::setActive(self->challengePart, true);
    WidgetSet::setActive(self->textMsgPart, true);
    if (title) {
        auto slide = missionCompleteSlide(title, titleW, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    co_await engine::WaitForSeconds(0.1f);
    // Checked after every timed wait, before members are touched again, since the layer may have
    // gone in the meantime.
    if (!self) co_return;
    if (grid) {
        auto slide = missionCompleteSlide(grid, -gridW, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    // These two slides are not awaited, so they run side by side, and the fixed wait below sets
    // the pace instead.
    if (box) missionCompleteSlide(box, boxW, kSlideSeconds);
    if (character) missionCompleteSlide(character, -characterW, kSlideSeconds);
    co_await engine::WaitForSeconds(0.2f);
    if (!self) co_return;
    for (auto& c : self->_challengeCellList)
        if (auto* cell = c.get()) cell->doShakeTweening();
    self->setAllChallengeCellBtnEnabled(true);
    self->_currentTransitionDone = true;
}

// Locks the screen before sending: the cell buttons go off and the touch panel is hidden until the
// claim has settled or failed. The remembered cell is what refuses a second tap, and a failed
// claim does not clear it.
void MissionCompleteLayer::onChallengeBtnClick(UI_RewardChallengeCell* cell) {
    DebugHelper::Log(std::string("onChallengeBtnClick: ") + (cell ? cell->gameObject()->name() : std::string("none")));
    if (!cell || _selectedChallengeCell) return;  // one claim per screen
    setAllChallengeCellBtnEnabled(false);
    if (auto* t = touchPanel.get()) t->setActive(false);
    _selectedChallengeCell = engine::Ref<UI_RewardChallengeCell>(cell);
    SoundGManager::Play("#sfx_001");
    callClaimRewardAPI();
}

// Sends the claim with this layer as callback, so success arrives in actionSuccess. A refused
// request and a lost connection both end in onClaimFailed. Without a completed map the map id is
// sent as 0.
void MissionCompleteLayer::callClaimRewardAPI() {
    auto action = std::make_shared<ActionClaimTurnLimitReward>();
    action->setParams(_completedGameId, _completedMap ? _completedMap->map_id : 0);
    action->setCallback(engine::Ref<MissionCompleteLayer>(this));
    engine::Ref<MissionCompleteLayer> layer(this);
    // The request base still shows its error popup; the screen then lets itself be left.
    action->actionFailCallback = [layer](ActionBase& a, const std::string&, const std::string& msg) {
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
        if (auto* l = layer.get()) l->onClaimFailed();
    };
    action->networkDisconnectedCallback = [layer](ActionBase& a, const std::string& msg) {
        a.ShowError(ErrorType::NETWORK_DISCONNECTED, msg, a.shared_from_this());
        if (auto* l = layer.get()) l->onClaimFailed();
    };
    action->send();
}

// Sets the same two things as the end of the reveal, the settled flag and the touch panel, so a
// failure cannot leave the player stuck on the screen.
void MissionCompleteLayer::onClaimFailed() {
    engine::Log::warning("MissionCompleteLayer: the challenge claim failed; the screen can be left");
    _challengeSettled = true;
    if (auto* t = touchPanel.get()) t->setActive(true);
}

void MissionCompleteLayer::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    // Other actions may report here as well, so only the turn-limit claim starts the reveal.
    if (action.actionName() != ActionName::ACTION_CLAIM_TURN_LIMIT_REWARD) return;
    auto* claim = dynamic_cast<ActionClaimTurnLimitReward*>(&action);
    if (!claim) return;
    startRoutine("challengePart_Tweening", challengePart_Tweening(claim->drawnRewardIdx));
}

engine::Routine MissionCompleteLayer::challengePart_Tweening(int drawnIdx) {
    return challengePart_Tweening_(engine::Ref<MissionCompleteLayer>(this), drawnIdx);
}

// Plays the reveal after a successful claim: the rewards are dealt to the cells, the chosen cell
// rises and opens, then the others open, and the screen is released.
engine::Routine MissionCompleteLayer::challengePart_Tweening_(engine::Ref<MissionCompleteLayer> self, int drawnIdx) {
    if (!self) co_return;
    // The conditional yields a copy of the list, or an empty optional without a map, and the
    // reference keeps that copy alive.
    const auto& rewards = self->_completedMap ? self->_completedMap->challengeRewardList : std::nullopt;
    const int n = rewards ? static_cast<int>(rewards->size()) : 0;
    // Stays -1 when the selected cell is not in the list.
    int picked = -1;
    for (size_t i = 0; i < self->_challengeCellList.size(); ++i)
        if (self->_challengeCellList[i] == self->_selectedChallengeCell) picked = static_cast<int>(i);
    const auto indexes = MissionCompleteRules::revealIndexes(static_cast<int>(self->_challengeCellList.size()), picked, drawnIdx, n,
                                              engine::Random::presentation());
    // With no valid assignment there is nothing to show, so the screen is released the same way as
    // after a failed request.
    if (!indexes) {
        self->onClaimFailed();
        co_return;
    }
    for (size_t i = 0; i < self->_challengeCellList.size(); ++i)
        if (auto* cell = self->_challengeCellList[i].get()) {
            // The result runs parallel to the cell list: entry 2 is the reward index for the third
            // cell. A negative index gives that cell no reward.
            const int idx = (*indexes)[i];
            cell->setKnownTextureByReward(idx >= 0 ? (*rewards)[static_cast<size_t>(idx)] : nullptr);
        }
    engine::Ref<UI_RewardChallengeCell> chosen = self->_selectedChallengeCell;
    if (auto* c = chosen.get()) {
        auto rise = tween::localMoveY(c->transform(), 50, 1.0f)->setRelative();
        auto risen = engine::waitFor(rise);
        co_await risen;
        if (!self) co_return;
        co_await UI_RewardChallengeCell::doOpenTransition(chosen);
        if (!self) co_return;
    }
    co_await engine::WaitForSeconds(1.0f);
    if (!self) co_return;
    // The other cells open together in routines of their own. They are not awaited, so the half
    // second below, not their end, decides when the screen is released.
    for (auto& c : self->_challengeCellList)
        if (c && c != chosen) self->startRoutine(UI_RewardChallengeCell::doOpenTransition(c));
    co_await engine::WaitForSeconds(0.5f);
    if (!self) co_return;
    if (auto* t = self->touchPanel.get()) t->setActive(true);
    self->_challengeSettled = true;
}
