/*
 * Shows the stored User profile in the top bar's labels and progress bars and runs a coroutine
 * that refills energy between replies. init loads the settings, then updateTopBar replaces the
 * shared user profile and hands over to updateUserEnergy, which starts or stops the ticker. The
 * ticker writes each refill step back to InfoController, so other readers of the stored profile
 * see it too. The single-value updates and setters change one widget and leave the user member
 * alone.
 */
#include "shell/TopBarController.h"

#include <algorithm>
#include <cmath>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/StringFormat.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIRoot.h"
#include "ui/TapFace.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// A bar whose reference is empty is skipped, so the callers need no check of their own.
void setBar(const engine::Ref<gui::UIProgressBar>& bar, float value) {
    if (auto* b = bar.get()) b->setValue(value);
}
// Divides in double, so 3 of 4 gives 0.75 and not an integer 0. A zero maximum gives an empty bar
// instead of a division by zero. The result is not clamped: 5 of 4 gives 1.25.
float ratio(int64_t a, int64_t b) { return b == 0 ? 0.0f : static_cast<float>(static_cast<double>(a) / b); }
std::shared_ptr<User> storedUserCopy() { return InfoController::GetInstance()->getInstanceInfo<User>(true); }

}  // namespace

std::string TopBarController::thousands(int64_t value) { return StringFormat::format("{0:n0}", value); }

std::string TopBarController::countdown(int64_t seconds) {
    // 125 seconds give floor(2.08) = 2 minutes and 125 % 60 = 5, shown as "2:05". energyCounter
    // passes zero or more, since it sets an overdue time to 0 first.
    int64_t minutes = static_cast<int64_t>(std::floor(static_cast<double>(seconds) / 60.0));
    return StringFormat::format("{0:0}:{1:00}", minutes, seconds % 60);
}

void TopBarController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* bar = root->addComponent<TopBarController>();
    // Each helper below makes a new child object of root for its widget, so the names given here
    // are also the names in the object tree.
    auto child = [root](const char* name) { return engine::GameObject::create(name, root->transform()); };
    auto label = [&](const char* name) { return engine::Ref<gui::UILabel>(child(name)->addComponent<gui::UILabel>()); };
    auto progress = [&](const char* name) {
        return engine::Ref<gui::UIProgressBar>(child(name)->addComponent<gui::UIProgressBar>());
    };
    auto button = [&](const char* name) { return engine::Ref<gui::UIButton>(child(name)->addComponent<gui::UIButton>()); };
    bar->levelLabel = label("Level");
    bar->userNameLabel = label("Name");
    bar->expBar = progress("ExpBar");
    bar->creditLabel = label("Credit");
    bar->coinsLabel = label("Coins");
    bar->powerBar = progress("PowerBar");
    bar->powerLabel = label("Power");
    bar->energyBar = progress("EnergyBar");
    bar->energyValueLabel = label("EnergyValue");
    bar->energyTimeLabel = label("EnergyTime");
    bar->backBtn = button("BackBtn");
    bar->optionBtn = button("OptionBtn");
    // The back and option buttons in the top corners, with faces a finger can press.
    constexpr int kCornerButtonWidth = 100, kCornerButtonHeight = 80;
    bar->backBtn->transform()->setLocalPosition(engine::Vector3(-570, 310, 0));
    bar->optionBtn->transform()->setLocalPosition(engine::Vector3(570, 310, 0));
    for (auto* b : {bar->backBtn.get(), bar->optionBtn.get()})
        tapface::give(b->gameObject(), kCornerButtonWidth, kCornerButtonHeight);
    bar->coinPt = engine::Ref<engine::GameObject>(child("CoinPt"));
    bar->creditPt = engine::Ref<engine::GameObject>(child("CreditPt"));
    bar->staPt = engine::Ref<engine::GameObject>(child("StaPt"));
    bar->expPt = engine::Ref<engine::GameObject>(child("ExpPt"));
    bar->powerPt = engine::Ref<engine::GameObject>(child("PowerPt"));
    // The click handlers hold a Ref and test it before use, so a click that arrives after the bar
    // is gone does nothing.
    engine::Ref<TopBarController> self(bar);
    bar->backBtn->onClick.push_back(gui::EventDelegate([self] {
        if (self) self->onBackBtnClick();
    }));
    bar->optionBtn->onClick.push_back(gui::EventDelegate([self] {
        if (self) self->onOptionBtnClick();
    }));
}

void TopBarController::init() {
    if (auto* panel = getComponent<gui::UIPanel>()) WidgetHelper::setPanelDepth(panel, 200);
    // Must come before updateTopBar, which can start energyCounter, and that reads the refill
    // interval and amount from these settings.
    localSettingData = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    updateTopBar();
}

void TopBarController::updateTopBar() {
    DebugHelper::Log("updateTopBar");
    auto copy = storedUserCopy();
    // Without a stored profile the widgets and the previous user stay as they were.
    if (!copy) return;
    user = copy;
    WidgetSet::setText(levelLabel, std::to_string(user->level));
    WidgetSet::setText(userNameLabel, user->name);
    setBar(expBar, ratio(user->exp, user->level_up_exp));
    WidgetSet::setText(creditLabel, thousands(user->credit));
    setBar(powerBar, ratio(user->power, user->max_power));
    WidgetSet::setText(powerLabel, std::to_string(user->power));
    WidgetSet::setText(coinsLabel, thousands(user->coin));
    updateUserEnergy();
}

// Reads user without a check, so callers must make sure it is set: updateUserEnergy returns early
// on null, and energyCounter has just assigned it.
void TopBarController::showEnergy() {
    setBar(energyBar, ratio(user->energy, user->max_energy));
    WidgetSet::setText(energyValueLabel, std::to_string(user->energy) + "/" + std::to_string(user->max_energy));
}

// Brings the ticker in line with the current profile: below the cap it must run, at or above the
// cap it must not. Calling it again while the ticker runs does not start a second one.
void TopBarController::updateUserEnergy() {
    if (!user) return;
    if (user->energy < user->max_energy) {
        isEnergyCounterRuning = true;
        // One ticker at a time; a running one reads the new profile on its next pass.
        if (!(ticker_ && ticker_.isRunning()))
            ticker_ = startRoutine("energyCounter", energyCounter(engine::Ref<TopBarController>(this)));
    } else if (isEnergyCounterRuning) {
        stopRoutine(ticker_);
        // Cleared by hand, because the routine resets this flag only after its own loop ends and
        // here it is stopped from outside.
        isEnergyCounterRuning = false;
    }
    showEnergy();
    // With a full bar this text stays. While the ticker runs, its next pass writes the real
    // remaining time over it.
    WidgetSet::setText(energyTimeLabel, "0:00");
}

// Static, with the bar passed as a Ref by value, so the coroutine holds its own reference and can
// test after each wait whether the bar still exists. It ends when the bar is gone, the profile is
// missing or the energy is full.
engine::Routine TopBarController::energyCounter(engine::Ref<TopBarController> self) {
    while (self) {
        TopBarController* bar = self.get();
        if (!bar->user) break;
        const LocalSettingData* s = bar->localSettingData.get();
        const int64_t interval = s ? s->autoRefillTime : 0;
        const int64_t amount = s ? s->autoRefillAmount : 0;
        const int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
        // With a refill time of 1000, an interval of 300 and now at 1120, 180 seconds remain,
        // shown as "3:00". Zero or less means that a step is due.
        bar->nextEnergyRemainTime = bar->user->energy_refill_ts + interval - now;
        if (bar->nextEnergyRemainTime <= 0) {
            if (bar->user->energy >= bar->user->max_energy) {
                WidgetSet::setText(bar->energyTimeLabel, "0:00");
                break;
            }
            // The step works on a fresh copy of the stored profile, so values that replies
            // brought since the last refresh (coins, level, credit) are kept; only the
            // energy and its refill time change, and the energy never passes its cap.
            auto fresh = storedUserCopy();
            if (!fresh) fresh = bar->user;
            // Added in 64 bits, so a large amount cannot overflow before the cap is applied.
            // Energy 48 plus 5 with a cap of 50 gives 50.
            const int64_t raised = static_cast<int64_t>(fresh->energy) + amount;
            fresh->energy = static_cast<int32_t>(std::min<int64_t>(raised, fresh->max_energy));
            // Adding the negative remainder keeps lateness from shifting later steps. With time
            // 1000, interval 300 and now 1950, the remainder is -650 and the new time 1300. The
            // next passes move it to 1600 and 1900, one step each, and then 250 seconds remain. A
            // long pause is thus caught up over several ticks.
            fresh->energy_refill_ts = now + bar->nextEnergyRemainTime;  // the old time plus one interval
            bar->nextEnergyRemainTime = 0;
            InfoController::GetInstance()->setInstanceInfo(fresh);
            // Read back after storing, so that user follows what InfoController now holds; the
            // local result serves only if nothing comes back.
            auto kept = storedUserCopy();
            bar->user = kept ? kept : fresh;
            bar->showEnergy();
            if (bar->user->energy >= bar->user->max_energy) {
                WidgetSet::setText(bar->energyTimeLabel, "0:00");
                break;
            }
        } else if (bar->nextEnergyRemainTime == interval) {
            // Exactly one whole interval left means the refill time equals now, and this moment is
            // shown as "0:00" and not as the full interval.
            bar->nextEnergyRemainTime = 0;
        }
        WidgetSet::setText(bar->energyTimeLabel, countdown(bar->nextEnergyRemainTime));
        engine::WaitForSeconds wait(kTickSeconds);
        co_await wait;
    }
    // Reached by each way out of the loop, also when the bar itself is gone, hence the test.
    if (self) self->isEnergyCounterRuning = false;
}

// Changes the label only; the profile is not touched, so the next updateTopBar shows the stored
// level again.
void TopBarController::setUserLevel(int level, bool withEffect) {
    if (!withEffect) {
        WidgetSet::setText(levelLabel, std::to_string(level));
        return;
    }
    startRoutine("doSetUserLevel", doSetUserLevel(engine::Ref<TopBarController>(this), level));
}

// Starts the effect first and changes the number 0.1 seconds later. The number is set even if no
// effect could be played, and the bar is tested again because it may go away during the wait.
engine::Routine TopBarController::doSetUserLevel(engine::Ref<TopBarController> self, int level) {
    gui::UIRoot* root = gui::UIRoot::first();
    if (FXLManager* fx = FXLManager::playGFX("GFX0175", root ? root->gameObject() : nullptr))
        fx->setSortingOrder(10000, false);
    engine::WaitForSeconds wait(0.1f);
    co_await wait;
    if (self) WidgetSet::setText(self->levelLabel, std::to_string(level));
}

// Like the three updates after it, reads the stored profile for one widget and does not replace
// user; with no profile the widget keeps its value.
void TopBarController::updateUserName() {
    DebugHelper::Log("updateUserName");
    if (auto u = storedUserCopy()) WidgetSet::setText(userNameLabel, u->name);
}

void TopBarController::updateUserCredit() {
    DebugHelper::Log("updateUserCredit");
    if (auto u = storedUserCopy()) WidgetSet::setText(creditLabel, thousands(u->credit));
}

void TopBarController::updateUserCoin() {
    if (auto u = storedUserCopy()) WidgetSet::setText(coinsLabel, thousands(u->coin));
}

void TopBarController::updateUserExpBarValue() {
    if (auto u = storedUserCopy()) setBar(expBar, ratio(u->exp, u->level_up_exp));
}

// Negative amounts show as "0". Nothing is stored, so an animation can pass intermediate values,
// and updateUserCoin brings the stored amount back.
void TopBarController::setUserCoin(int64_t coins) { WidgetSet::setText(coinsLabel, thousands(std::max<int64_t>(0, coins))); }

void TopBarController::setUserExpBarValue(float value) { setBar(expBar, value); }

void TopBarController::onBackBtnClick() {
    DebugHelper::Log("onBackBtnClick");
    if (backBtnClickCallback) backBtnClickCallback();
}

void TopBarController::onOptionBtnClick() {
    DebugHelper::Log("onOptionBtnClick");
    if (optionBtnClickCallback) optionBtnClickCallback();
}

// The state is kept beside the button, so isBackBtnEnabled can answer even when the button
// reference is empty.
void TopBarController::setBackBtnEnabled(bool enabled) {
    backEnabled_ = enabled;
    if (auto* b = backBtn.get()) b->setIsEnabled(enabled);
}

void TopBarController::setOptionBtnEnabled(bool enabled) {
    optionEnabled_ = enabled;
    if (auto* b = optionBtn.get()) b->setIsEnabled(enabled);
}

bool TopBarController::isBackBtnEnabled() const { return backEnabled_; }
bool TopBarController::isOptionBtnEnabled() const { return optionEnabled_; }
