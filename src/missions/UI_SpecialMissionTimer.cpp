/*
 * Runs the lobby button's life as two routines that hand over to each other. init loads the
 * schedule, hides everything and starts checkMission, which polls each frame until the theme is
 * valid and then starts UpdateTimer. That routine shows the button, rewrites the countdown each
 * frame and, past the period's end, hides the button and starts checkMission again. Both hold a
 * Ref to the component and test it after every wait, since the object may be gone by then.
 */
#include "missions/UI_SpecialMissionTimer.h"

#include "foundation/DateTimeHelper.h"
#include "foundation/Theme.h"
#include "net/InfoController.h"
#include "net/SpecialMission.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "shell/LobbySceneController.h"

// Frame, label and button are siblings under the root, which is why Show and Hide have to switch
// each of them separately.
void UI_SpecialMissionTimer::buildTemplate(engine::GameObject* root) {
    auto* t = root->addComponent<UI_SpecialMissionTimer>();
    t->timer = engine::Ref<engine::GameObject>(engine::GameObject::create("Timer", root->transform()));
    t->timerLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("TimerLabel", root->transform())->addComponent<gui::UILabel>());
    engine::GameObject* b = engine::GameObject::create("Button", root->transform());
    b->addComponent<engine::BoxCollider>()->size = engine::Vector3(160, 160, 1);
    t->button = engine::Ref<gui::UIButton>(b->addComponent<gui::UIButton>());
}

void UI_SpecialMissionTimer::init(LobbySceneController* lobby) {
    // Has to come first: a check or countdown left from an earlier init would otherwise run beside
    // the new one.
    stopAllRoutines();
    _lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    Mission = InfoController::GetInstance()->getInstanceInfo<SpecialMission>(true);
    Theme = Mission ? Mission->GetTheme(0) : nullptr;
    // Comes after Theme is set, so OnHide already sees the new theme, and before the check, which
    // starts a countdown only while the button is inactive.
    Hide();
    if (!lobby || !lobby->isFeatureUnlocked("special_mission")) return;
    if (!gameObject()->activeInHierarchy()) return;  // the lobby runs init again when it shows
    startRoutine(checkMission(engine::Ref<UI_SpecialMissionTimer>(this), false));
}

void UI_SpecialMissionTimer::Hide() {
    if (auto* f = timer.get()) f->setActive(false);
    if (auto* l = timerLabel.get()) {
        l->gameObject()->setActive(false);
        l->setText("");
    }
    if (auto* b = button.get()) {
        b->setIsEnabled(false);
        b->gameObject()->setActive(false);
    }
    // Runs even if the timer was hidden already, so every init reports a hide.
    if (OnHide) OnHide();
}

void UI_SpecialMissionTimer::Show() {
    if (auto* f = timer.get()) f->setActive(true);
    if (auto* l = timerLabel.get()) l->gameObject()->setActive(true);
    if (auto* b = button.get()) {
        b->setIsEnabled(true);
        b->gameObject()->setActive(true);
    }
    if (OnShow) OnShow();
}

bool UI_SpecialMissionTimer::isActive() const {
    const gui::UIButton* b = button.get();
    return b && b->gameObject()->activeSelf();
}

// The whole-number division picks the format: 3600 / 3600 is 1 and gives "1:00:00", 3599 / 3600 is
// 0 and gives "59:59". UpdateTimer passes no negative value.
std::string UI_SpecialMissionTimer::countdownText(int64_t remaining) {
    return DateTimeHelper::getDateTimeStringWithFormat(remaining, remaining / 3600 >= 1 ? "H:mm:ss" : "mm:ss");
}

engine::Routine UI_SpecialMissionTimer::checkMission(engine::Ref<UI_SpecialMissionTimer> self, bool waitFirst) {
    if (waitFirst) {
        engine::WaitForEndOfFrame endOfFrame;
        co_await endOfFrame;
    }
    while (self) {
        UI_SpecialMissionTimer* t = self.get();
        // The leading colons are needed because the member named Theme hides the class of that
        // name here.
        if (!t->isActive() && t->Mission && t->Theme && ::Theme::isMissionThemeValid(*t->Theme)) {
            if (auto* b = t->button.get()) b->gameObject()->setActive(true);
            t->startRoutine(UpdateTimer(self));
            co_return;
        }
        engine::WaitForEndOfFrame endOfFrame;
        co_await endOfFrame;
    }
}

engine::Routine UI_SpecialMissionTimer::UpdateTimer(engine::Ref<UI_SpecialMissionTimer> self) {
    if (!self) co_return;
    self->Show();
    if (!self->Theme) {
        engine::NextFrame next;
        co_await next;
        co_return;
    }
    while (self && self->Theme) {
        // Read each frame, so the button hides on the first frame after the period's end.
        const int64_t remaining = self->Theme->GetActivePeriodEndTime() - DateTimeHelper::getCurrentTimeStamp(true, true);
        // Zero still counts as running, so "00:00" is shown during the period's last second.
        if (remaining < 0) {
            self->Hide();
            // Checked from the next frame on: a theme that reads open without a running
            // period would otherwise restart the countdown here, and it this check, forever.
            self->startRoutine(checkMission(self, true));
            co_return;
        }
        if (auto* l = self->timerLabel.get()) l->setText(countdownText(remaining));
        engine::WaitForEndOfFrame endOfFrame;
        co_await endOfFrame;
    }
}
