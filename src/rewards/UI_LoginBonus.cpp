/*
 * Runs the lobby's login-bonus box: a countdown to the next reward, the claim on a tap, and the
 * opening with its effects and popups after the reply. init takes the last claim and the reward
 * table, updateNextClaimInfo derives the next day and its due time, and the updateTime routine
 * lights or greys the box. A successful claim restarts that countdown and starts openBoxPopUp,
 * which is paced by three flags: brightest, boxopening and endOfBurst. Input is off from the reply
 * until the popup, and _opening lets onDisable restore it if the box is hidden meanwhile.
 */
#include "rewards/UI_LoginBonus.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionClaimLoginBonus.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserLoginBonusInfo.h"
#include "platform/engine/Log.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/ValueTween.h"
#include "rewards/LoginBonusPopupController.h"
#include "shell/BotBarController.h"
#include "shell/LobbySceneController.h"
#include "shell/NotificationGManager.h"
#include "shop/ShopManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/TweenHelper.h"
#include "ui/WidgetSet.h"

namespace {

// The countdown is started under this name so that init and a claim reply can stop the old one
// first; two running at once would both switch the box.
constexpr const char* kLoginBonusCountdown = "updateTime";

// The countdown, the tap and the refused claim all compare this clock with _nextClaimTs, so they
// agree on when the reward is due.
int64_t loginBonusNow() { return DateTimeHelper::getCurrentTimeStamp(true, true); }

// "#.#": at most one decimal, no trailing zero.
std::string loginBonusOneDecimal(double v) { return StringFormat::format("{0:#.#}", v); }

std::shared_ptr<User> loginBonusUser() { return InfoController::GetInstance()->getInstanceInfo<User>(); }

// The table is keyed by the day as text, so day 3 is looked up as "3". The result points into the
// table and is valid only as long as the table is; a missing day or an entry that is no object
// gives null.
const Value* loginBonusEntry(const Value* table, int32_t id) {
    if (!table || !table->is_object()) return nullptr;
    auto it = table->find(std::to_string(id));
    return it != table->end() && it->is_object() ? &*it : nullptr;
}

// Never null: an entry without a reward object gives a Reward over an empty object. The JSON is
// copied, so changing the Reward leaves the table as it was.
std::shared_ptr<Reward> loginBonusRewardOf(const Value& entry) {
    auto it = entry.find("reward");
    return std::make_shared<Reward>(it != entry.end() && it->is_object() ? std::make_shared<Value>(*it)
                                                                         : std::make_shared<Value>(Value::object()));
}

}  // namespace

// --- rules ---------------------------------------------------------------------------------

int32_t UI_LoginBonus::nextClaimIdOf(int32_t lastClaimId, int32_t rewardCount) {
    return lastClaimId < rewardCount ? lastClaimId + 1 : 1;
}

// Every way of having no usable interval ends in nullopt and a warning, which callers treat as no
// next claim.
std::optional<int64_t> UI_LoginBonus::intervalOf(const Value* table, int32_t id) {
    const Value* entry = loginBonusEntry(table, id);
    if (!entry || !entry->contains("interval")) {
        engine::Log::warning("UI_LoginBonus: the login-bonus table has no \"interval\" for day " + std::to_string(id) +
                             "; no countdown");
        return std::nullopt;
    }
    const Value& v = (*entry)["interval"];
    try {
        // A float is accepted when it is whole: 3600.0 goes on to the conversion, 3600.5 throws.
        // The throw lands in the catch below, so it is logged like a failed conversion.
        if (v.is_number_float() && v.get<double>() != static_cast<double>(static_cast<int64_t>(v.get<double>())))
            throw std::invalid_argument("not a whole number");
        return ObjectExtensions::ToInt64(v);
    } catch (const std::exception& e) {
        engine::Log::warning("UI_LoginBonus: the login-bonus \"interval\" of day " + std::to_string(id) +
                             " is no integer (" + e.what() + "); no countdown");
        return std::nullopt;
    }
}

// Below an hour the text is minutes and seconds, then hours, then days: 90 gives "01:30", 5400
// gives 1.5 with the hour text and 129600 gives 1.5 with the day text. A negative time counts as
// 0.
std::string UI_LoginBonus::timerText(int64_t remaining) {
    if (remaining < 3600) return DateTimeHelper::getDateTimeStringWithFormat(std::max<int64_t>(remaining, 0), "mm:ss");
    if (remaining < 86400)
        return StringFormat::format("{0}{1}", loginBonusOneDecimal(static_cast<double>(remaining) / 3600.0),
                                    gui::Localization::get("[[common_hour]]"));
    return StringFormat::format("{0}{1}", loginBonusOneDecimal(static_cast<double>(remaining) / 86400.0),
                                gui::Localization::get("[[common_day]]"));
}

// The first kind of reward that matches decides the picture, and a kind without a usable picture
// leaves the sprite as it was. For a replaced limit, the reward object passed in is changed to
// hold the replacement, so hand over one that is not needed afterwards.
void UI_LoginBonus::setFlyingRewardIcon(gui::UISprite* sprite, const std::shared_ptr<Reward>& reward,
                                        gui::UIAtlas* iconAtlas, gui::UIAtlas* icon4Atlas, const Value* replaceTable) {
    if (!sprite || !reward) return;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    auto user = loginBonusUser();
    int32_t n = 0;
    // A limit past the maximum shows its replacement's picture, or nothing new.
    auto replaced = [&](const char* kind) {
        if (!replaceTable || !replaceTable->is_object()) return;
        auto it = replaceTable->find(kind);
        if (it == replaceTable->end() || !it->is_object()) return;
        auto inner = it->find("reward");
        if (inner == it->end() || !inner->is_object()) return;
        reward->rewardDict = std::make_shared<Value>(*inner);
        // Passing no table ends the recursion after one step, even if the replacement is itself a
        // limit past its maximum.
        setFlyingRewardIcon(sprite, reward, iconAtlas, icon4Atlas, nullptr);  // a replacement is not replaced again
    };
    if (reward->TryGetCoin(n)) return WidgetSet::setSprite(sprite, iconAtlas, "IconCoin");
    if (reward->TryGetCredit(n)) return WidgetSet::setSprite(sprite, iconAtlas, "IconCredit");
    if (reward->TryGetEnergy(n)) return WidgetSet::setSprite(sprite, iconAtlas, "ShopIcon001");
    if (reward->TryGetFriendLimit(n)) {
        // Reaching the maximum exactly still counts as fitting: with a maximum of 50, a limit of
        // 45 plus 5 keeps its own icon, while 46 plus 5 takes the replacement. Missing settings or
        // a missing user also lead to the replacement.
        if (settings && user && settings->maxFriendLimit >= user->friend_limit + n)
            return WidgetSet::setSprite(sprite, iconAtlas, "ShopIcon003");
        return replaced("friend_limit");
    }
    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    if (reward->TryGetHero(heroes)) {
        // A hero reward with an empty list, or with no first hero, changes nothing; otherwise the
        // first hero stands for them all.
        if (!heroes || heroes->empty() || !heroes->front()) return;
        sprite->transform()->setLocalScale(engine::Vector3(1.22f));
        QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(
            StringFormat::format("#{0}-atlasicon", heroes->front()->asset_key), sprite);
        return;
    }
    if (reward->TryGetHeroLimit(n)) {
        if (settings && user && settings->maxHeroLimit >= user->hero_limit + n)
            return WidgetSet::setSprite(sprite, iconAtlas, "ShopIcon002");
        return replaced("hero_limit");
    }
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    if (reward->TryGetItem(items)) {
        if (!items || items->empty() || !items->front().first) return;
        const Item& item = *items->front().first;
        switch (static_cast<Item::ItemType>(item.type)) {
            case Item::ItemType::Chip:
            case Item::ItemType::Stone:
                QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(
                    StringFormat::format("#item_{0}-atlasicon", item.item_id), sprite);
                return;
            case Item::ItemType::Chest:
                // Subtypes below 3 share the plain icon, 3 takes the silver one and anything above
                // 3 the gold one.
                return WidgetSet::setSprite(sprite, iconAtlas,
                                        item.subtype < 3 ? "IconHero_s" : item.subtype == 3 ? "IconHeroSilver_s" : "IconHeroGold_s");
            case Item::ItemType::ThemeKey:
                if (item.subtype == 2) return WidgetSet::setSprite(sprite, icon4Atlas, "IconKeyGold");
                if (item.subtype == 1) return WidgetSet::setSprite(sprite, icon4Atlas, "IconKeySilver");
                return;
            default:
                return;
        }
    }
}

// --- set-up ----------------------------------------------------------------------------------

void UI_LoginBonus::init(LobbySceneController* lobbySceneController) {
    // The box starts grey because updateTime starts with lit as false; the routine lights it on
    // its first pass if the reward is already due.
    boxDisable();
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    auto* store = InfoController::GetInstance();
    _userLoginBonusInfo = store->getInstanceInfo<UserLoginBonusInfo>(true);
    if (!_userLoginBonusInfo) {
        DebugHelper::LogError("_userLoginBonusInfo is null.");
        gameObject()->setActive(false);
        return;
    }
    gameObject()->setActive(true);
    if (lobbySceneController) _uiCamera = lobbySceneController->uiCamera;
    auto settings = store->getInstanceInfo<LocalSettingData>();
    _loginBonusRewardDict = settings ? settings->loginBonusRewardDict : nullptr;
    _loginBonusRewardReplaceDict = settings ? settings->loginBonusRewardReplaceDict : nullptr;
    // Cleared first, so that a product from an earlier set-up does not survive when the present
    // list has none.
    _shopHeroProduct.reset();
    if (auto products = store->getInstanceInfo<ModelList<ShopProduct>>()) {
        for (const auto& p : *products) {
            if (!p) continue;
            int32_t id = 0;
            // The first product whose id parses to 2 is the one offered when the hero limit is too
            // small; ids that do not parse are passed over.
            if (ObjectExtensions::tryParseInt32(p->product_ID, id) && id == 2) {
                _shopHeroProduct = p;
                break;
            }
        }
    }
    // Has to run before the countdown starts, because updateTime ends straight away while
    // _hasNextClaim is false.
    updateNextClaimInfo();
    stopRoutine(kLoginBonusCountdown);
    startRoutine(kLoginBonusCountdown, updateTime(engine::Ref<UI_LoginBonus>(this)));
}

void UI_LoginBonus::reset() {
    PopupGManager::DespawnPopup(_heroLimitPopupController);
    PopupGManager::DespawnPopup(_maxEnergyPopupController);
    PopupGManager::DespawnPopup(_claimedHeroPopupController);
    PopupGManager::DespawnPopup(_loginBonusPopupController);
}

// Derives the next claim from the last one. If day 2 was claimed at 1000 and day 3 has an interval
// of 3600, the next claim is day 3, due at 4600.
void UI_LoginBonus::updateNextClaimInfo() {
    // Lowered first, so each early return leaves no claim pending; the tap, the countdown and the
    // notification all test this flag.
    _hasNextClaim = false;
    if (!_userLoginBonusInfo) return;
    const Value* t = table();
    int32_t count = t && t->is_object() ? static_cast<int32_t>(t->size()) : 0;
    _nextClaimId = nextClaimIdOf(_userLoginBonusInfo->last_claim_id, count);
    std::optional<int64_t> interval = intervalOf(t, _nextClaimId);
    if (!interval) return;
    _hasNextClaim = true;
    _nextClaimTs = _userLoginBonusInfo->last_claim_ts + *interval;
}

engine::Routine UI_LoginBonus::updateTime(engine::Ref<UI_LoginBonus> self) {
    // With nothing to count down to, the routine ends after one frame and leaves the label and the
    // box alone.
    if (!self || !self->_hasNextClaim) {
        co_await engine::NextFrame{};
        co_return;
    }
    // Every frame re-reads the remaining time through the last reply's clock difference: a
    // reply that puts the server's time back behind the due time greys the box and counts
    // down again, rather than leaving it lit with taps that send nothing.
    bool lit = false;
    for (;;) {
        UI_LoginBonus* w = self.get();
        if (!w) co_return;
        // Held at 0 once the time has passed, so the test for 0 below stays true on later frames
        // too.
        int64_t remaining = std::max<int64_t>(0, w->_nextClaimTs - loginBonusNow());
        if (auto* label = w->timerLabel.get()) label->setText(timerText(remaining));
        // lit makes this happen once per change rather than on every frame: the lobby count is
        // refreshed and the idle animation started only when the reward becomes due.
        if (remaining == 0 && !lit) {
            lit = true;
            w->boxEnable();
            if (auto* fx = w->dueEffect.get()) fx->setActive(true);
            if (auto* lobby = w->_lobbySceneController.get()) lobby->updateLobbyCount();
            SkeletonHelper::runSkeletonAnimation(w->_boxSpine.get(), "Idle01", true);
        } else if (remaining > 0) {
            if (lit) {
                lit = false;
                w->boxDisable();
                if (auto* lobby = w->_lobbySceneController.get()) lobby->updateLobbyCount();
            }
            if (auto* fx = w->dueEffect.get()) fx->setActive(false);
        }
        co_await engine::NextFrame{};
    }
}

// --- the tap -------------------------------------------------------------------------------------

void UI_LoginBonus::onLoginBonusBtnClick() {
    if (!_hasNextClaim || loginBonusNow() < _nextClaimTs) return;
    // The due time moves on only with the reply: a second tap meanwhile would send a
    // second claim for the same reward, which the server refuses with an error popup.
    if (_claimOut) {
        DebugHelper::LogWarning("UI_LoginBonus: the claim is still out; this tap sends nothing");
        return;
    }
    const Value* entry = loginBonusEntry(table(), _nextClaimId);
    if (!entry) return;
    std::shared_ptr<Reward> reward = loginBonusRewardOf(*entry);
    // Cleared on each attempt, or a chest claimed earlier would still steer the popup shown for
    // this reward.
    _showUserHeroPopupAfterClaimed = false;
    auto* store = InfoController::GetInstance();
    auto user = loginBonusUser();
    auto owned = store->getInstanceInfo<ModelList<UserHero>>();
    const int32_t ownedCount = owned ? static_cast<int32_t>(owned->size()) : 0;
    // Without a user the limit is 0, so any hero in the reward leads to the limit popup and not to
    // a claim.
    const int32_t heroLimit = user ? user->hero_limit : 0;
    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    int32_t energy = 0;
    if (reward->TryGetHero(heroes)) {
        const int32_t n = heroes ? static_cast<int32_t>(heroes->size()) : 0;
        // Filling the last slot is allowed: with a limit of 50 and 48 owned, 2 heroes pass and 3
        // do not.
        if (heroLimit < n + ownedCount) return showNoHeroLimitPopup();
    } else if (reward->TryGetItem(items)) {
        if (items && !items->empty() && items->front().first &&
            items->front().first->type == static_cast<int>(Item::ItemType::Chest)) {
            // The item's amount is counted as that many heroes, so 3 chests need 3 free slots.
            // Only the first item of the reward is examined.
            if (heroLimit < items->front().second + ownedCount) return showNoHeroLimitPopup();
            _showUserHeroPopupAfterClaimed = true;
        }
    } else if (reward->TryGetEnergy(energy)) {
        auto settings = store->getInstanceInfo<LocalSettingData>();
        const int32_t cap = settings ? settings->maxEnergy : 0;
        // Energy may reach the cap but not pass it: at a cap of 100, holding 90 allows 10 more and
        // refuses 11. Without settings the cap is 0.
        if (cap < energy + (user ? user->energy : 0)) return showMaxEnergyPopup(cap);
    }
    auto action = std::make_shared<ActionClaimLoginBonus>();
    action->setParams();
    action->setCallback(engine::Ref<UI_LoginBonus>(this));
    engine::Ref<UI_LoginBonus> self(this);
    // Lowers _claimOut for success and refusal alike. After a refusal the box has to be lit here:
    // the tap greyed it without telling updateTime, whose lit is still true and which therefore
    // would not light it again.
    action->actionEndedCallback = [self](ActionBase&, const ActionOutcome& outcome) {
        UI_LoginBonus* w = self.get();
        if (!w) return;
        w->_claimOut = false;
        // Refused: the box is lit again for another try while the reward is still due.
        if (!outcome.succeeded && w->_hasNextClaim && loginBonusNow() >= w->_nextClaimTs) w->boxEnable();
    };
    // Set before sending, so that a callback run from within send() finds the flag raised and its
    // own change is not overwritten afterwards.
    _claimOut = true;
    boxDisable();
    action->send();
}

// --- replies -------------------------------------------------------------------------------------

void UI_LoginBonus::actionSuccess(ActionBase& action) {
    if (action.actionName() == ActionName::ACTION_BUY_PRODUCT) {
        if (auto* lobby = _lobbySceneController.get()) lobby->updateTopBar();
        return;
    }
    if (action.actionName() != ActionName::ACTION_CLAIM_LOGIN_BONUS) return;
    // The routine started below holds this shared pointer, which keeps the claim alive through the
    // whole opening.
    auto claim = std::dynamic_pointer_cast<ActionClaimLoginBonus>(action.shared_from_this());
    // The new record has to be in place before the next two uses: updateNextClaimInfo counts from
    // it, and waitForIcon takes the claimed day from its last_claim_id. If the store has none, the
    // old record stays.
    if (auto fresh = InfoController::GetInstance()->getInstanceInfo<UserLoginBonusInfo>(true)) _userLoginBonusInfo = fresh;
    updateNextClaimInfo();
    enableInput(false);
    // Raised together with switching input off, so that onDisable knows it has to switch it on
    // again.
    _opening = true;
    stopRoutine(kLoginBonusCountdown);
    startRoutine(kLoginBonusCountdown, updateTime(engine::Ref<UI_LoginBonus>(this)));
    startRoutine(openBoxPopUp(engine::Ref<UI_LoginBonus>(this), claim));
    if (auto* lobby = _lobbySceneController.get()) lobby->updateLobbyCount();
    updateNotification();
}

// --- the opening ---------------------------------------------------------------------------------

void UI_LoginBonus::openBoxAnimation() {
    boxopening = true;
    brightest = false;
    engine::Ref<UI_LoginBonus> self(this);
    auto* spine = _boxSpine.get();
    // Without "Open00"'s event (or without the animation) the sequence would wait for ever:
    // its end, or the missing animation, lights the box itself.
    auto lightIfDark = [self] {
        // Does nothing in the normal course. With the template's numbers the event comes at 0.4
        // seconds and brightest follows 0.5 later, at 0.9, before the animation completes at 1.2.
        UI_LoginBonus* w = self.get();
        if (!w || w->brightest) return;
        engine::Log::warning("UI_LoginBonus: \"Open00\" raised no event; the opening goes on without it");
        w->brightest = true;
        // Lowered along with the light, as the last opening left it true and the final wait in
        // openBoxPopUp would pass too early.
        w->endOfBurst = false;
    };
    skeleton::TrackEntryPtr entry = SkeletonHelper::runSkeletonAnimation(
        spine, "Open00", false,
        [self, lightIfDark](skeleton::AnimationState&, int, int) {
            lightIfDark();
            if (UI_LoginBonus* w = self.get()) w->afterAnimationCompleted();
        },
        [self, lightIfDark] {
            lightIfDark();
            if (UI_LoginBonus* w = self.get()) w->boxopening = false;
        },
        [self](skeleton::AnimationState&, int, const skeleton::Event&) {
            if (UI_LoginBonus* w = self.get()) w->onAnimationEventTrigger();
        });
    // Covers the case of no box component; both flags are settled here so that the waiting routine
    // goes on.
    if (!entry && !spine) {
        // No box at all: nothing will call back.
        lightIfDark();
        boxopening = false;
    }
}

void UI_LoginBonus::onAnimationEventTrigger() {
    DebugHelper::Log("UI_LoginBonus: Open00 event");
    if (brightest) return;  // one light per opening; a later event would undo endOfBurst
    engine::GameObject* uiRoot = nullptr;
    if (auto* root = gui::UIRoot::first()) uiRoot = root->gameObject();
    // The effect is optional: without one, the wait below is started all the same, since the
    // opening depends on that and not on the effect.
    if (FXLManager* fx = FXLManager::playGFX("GFX0219", uiRoot, -1)) {
        fx->setSortingOrder(11);
        if (auto* pt = lightPt.get()) fx->transform()->setPosition(pt->transform()->position());
    }
    startRoutine(waitForBrightest(engine::Ref<UI_LoginBonus>(this), 0.5f));
}

// Gives the light effect time to grow before openBoxPopUp goes on to the icon. The box may be gone
// after the wait, hence the test.
engine::Routine UI_LoginBonus::waitForBrightest(engine::Ref<UI_LoginBonus> self, float wait) {
    co_await engine::WaitForSeconds(wait);
    if (UI_LoginBonus* w = self.get()) {
        w->brightest = true;
        w->endOfBurst = false;
    }
}

void UI_LoginBonus::afterAnimationCompleted() {
    DebugHelper::Log("UI_LoginBonus: Open00 completed");
    SkeletonHelper::runSkeletonAnimation(_boxSpine.get(), "Idle00", true);
    // Releases openBoxPopUp's second wait, the one that holds the popup back until the lid
    // animation is over.
    boxopening = false;
}

// Sets the reward's picture and starts its flight and fade, then returns at once without waiting
// for them. The reward is built anew from the table here, so a replacement made by
// setFlyingRewardIcon stays local.
void UI_LoginBonus::waitForIcon() {
    gui::UISprite* icon = rewardIcon.get();
    if (!icon) return;
    if (_userLoginBonusInfo)
        if (const Value* entry = loginBonusEntry(table(), _userLoginBonusInfo->last_claim_id))
            setFlyingRewardIcon(icon, loginBonusRewardOf(*entry), iconAtlas.get(), icon4Atlas.get(),
                                _loginBonusRewardReplaceDict.get());
    // Put back to the start each time, because the last flight left the icon at the end point.
    if (auto* from = lightPt.get()) icon->transform()->setPosition(from->transform()->position());
    // The flight takes 0.5 seconds and the fade 1.5, so the icon arrives with about two thirds of
    // its alpha left and fades out at the end point.
    if (auto* to = endPt.get()) tween::move(icon->transform(), to->transform()->position(), 0.5f);
    if (gui::UIPanel* panel = rewardIconPanel.get()) {
        panel->setAlpha(1);
        engine::Ref<gui::UIPanel> p(panel);
        tween::to<float>([p] { return p ? p->alpha() : 0.0f; }, [p](const float& a) { if (auto* q = p.get()) q->setAlpha(a); },
                         0.0f, 1.5f)
            ->setEase(tween::Ease::Linear)
            ->setTarget(panel);
    }
}

engine::Routine UI_LoginBonus::flyAndBurstGFX(engine::Ref<UI_LoginBonus> self,
                                              std::shared_ptr<ActionClaimLoginBonus> action) {
    // As long as the icon's flight, so the burst begins when the icon arrives at the end point.
    co_await engine::WaitForSeconds(0.5f);
    UI_LoginBonus* w = self.get();
    if (!w) co_return;
    engine::Vector3 heroPt(0), end(0);
    LobbySceneController* lobby = w->_lobbySceneController.get();
    if (lobby)
        if (BotBarController* bar = lobby->GetBotBarController())
            if (auto* btn = bar->heroBtn.get()) heroPt = btn->transform()->position();
    if (auto* e = w->endPt.get()) end = e->transform()->position();
    // Heroes from a chest fly on to the hero button; any other reward gets the common claim effect
    // at the end point. Without a lobby or bottom bar the hero position stays at zero.
    if (w->_showUserHeroPopupAfterClaimed && action && action->userHeroList)
        TweenHelper::GFXFlyAndBurst(end, heroPt);
    else if (action)
        TweenHelper::claimRewardEffect(lobby, action->rewardClaimed, end, end, end);
    co_await engine::WaitForSeconds(0.8f);
    // Raised 1.3 seconds after this routine began; openBoxPopUp tests it before it refreshes the
    // top bar.
    if (UI_LoginBonus* v = self.get()) v->endOfBurst = true;
}

engine::Routine UI_LoginBonus::loginBonusPopUp(engine::Ref<UI_LoginBonus> self,
                                               std::shared_ptr<ActionClaimLoginBonus> action) {
    UI_LoginBonus* w = self.get();
    if (!w) co_return;
    // Input comes back before the popup is shown, or its buttons could not be pressed.
    w->enableInput(true);
    if (w->_showUserHeroPopupAfterClaimed && action && action->userHeroList)
        w->showClaimedHeroPopup(action);
    else
        w->showLoginBonusPopup(true);
    co_await engine::NextFrame{};
}

// Runs the opening in order: animation, light, icon and burst, popup, top bar. Each wait also ends
// when the box is gone, so the routine leaves instead of waiting for a flag nobody will set.
engine::Routine UI_LoginBonus::openBoxPopUp(engine::Ref<UI_LoginBonus> self, std::shared_ptr<ActionClaimLoginBonus> action) {
    if (UI_LoginBonus* w = self.get()) w->openBoxAnimation();
    auto bright = engine::WaitUntil([self] { return !self || self->brightest; });
    co_await bright;
    if (!self) co_return;
    self->waitForIcon();
    co_await flyAndBurstGFX(self, action);
    // Usually true already: with the template's timing the light comes at 0.9 seconds and the
    // burst takes 1.3 more, while the animation is over at 1.2. A longer animation would hold the
    // popup back here.
    auto opened = engine::WaitUntil([self] { return !self || !self->boxopening; });
    co_await opened;
    if (!self) co_return;
    co_await loginBonusPopUp(self, action);
    auto burst = engine::WaitUntil([self] { return !self || self->endOfBurst; });
    co_await burst;
    if (UI_LoginBonus* w = self.get()) {
        if (auto* lobby = w->_lobbySceneController.get()) lobby->updateTopBar();
        w->enableInput(true);  // whatever happened on the way
        // From here on, hiding the box no longer touches input.
        w->_opening = false;
    }
}

// --- popups ---------------------------------------------------------------------------------------

GeneralPopupController* UI_LoginBonus::generalPopup(engine::Ref<GeneralPopupController>& slot, int popupName) {
    if (!slot) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return nullptr;
        p->popupName = static_cast<PopupName>(popupName);
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        slot = engine::Ref<GeneralPopupController>(p);
    }
    return slot.get();
}

void UI_LoginBonus::showNoHeroLimitPopup() {
    // Read before generalPopup fills the slot; afterwards a new popup could not be told from a
    // kept one.
    bool made = !_heroLimitPopupController;
    GeneralPopupController* p = generalPopup(_heroLimitPopupController, static_cast<int>(PopupName::POPUP_GENERAL_CONFIRM));
    if (!p) return;
    if (made) p->setDescription(gui::Localization::get("[[popup_add_hero_limit_confirm]]"));
    PopupGManager::ShowPopUp(p, true);
}

void UI_LoginBonus::showMaxEnergyPopup(int32_t maxEnergy) {
    bool made = !_maxEnergyPopupController;
    GeneralPopupController* p = generalPopup(_maxEnergyPopupController, static_cast<int>(PopupName::POPUP_GENERAL_OK));
    if (!p) return;
    if (made) p->setDescription(StringFormat::format(gui::Localization::get("[[popup_energy_limit]]"), maxEnergy));
    PopupGManager::ShowPopUp(p, true);
}

// Needs an action with a hero list, which loginBonusPopUp has checked. If the popup cannot be
// made, the login-bonus popup that would follow it is shown directly.
void UI_LoginBonus::showClaimedHeroPopup(const std::shared_ptr<ActionClaimLoginBonus>& action) {
    if (!_claimedHeroPopupController) {
        auto* p = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
        if (!p) {
            showLoginBonusPopup(true);
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->popupCallBack = PopupCallBackRef(this);
        _claimedHeroPopupController = engine::Ref<GeneralImagePopupController>(p);
    }
    GeneralImagePopupController* p = _claimedHeroPopupController.get();
    // The popup is kept between claims, so what the previous one showed is cleared first.
    p->reset();
    auto list = std::make_shared<GeneralImagePopupController::UserHeroList>(action->userHeroList->begin(),
                                                                            action->userHeroList->end());
    p->setUserHeroList(list);
    p->setTitle(gui::Localization::get("[[popup_title]]"));
    if (!list->empty() && list->front()) {
        const auto& hero = list->front();
        // A hero without its data is still announced, with rarity 0 and an empty name.
        const int rarity = hero->heroData ? hero->heroData->rarity : 0;
        const std::string name = hero->heroData ? gui::Localization::get(hero->heroData->name) : std::string();
        p->setDescription(
            StringFormat::format(gui::Localization::get("[[popup_login_reward_hero_content]]"), rarity, name));
    }
    PopupGManager::ShowPopUp(p, true);
}

void UI_LoginBonus::showLoginBonusPopup(bool playGetAnimation) {
    if (!_loginBonusPopupController) {
        auto* p = PopupGManager::Create<LoginBonusPopupController>(LoginBonusPopupController::kTemplateName);
        if (!p) {
            DebugHelper::LogError("UI_LoginBonus: no \"LoginBonusPopup\" template");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_NONE;
        p->popupCallBack = PopupCallBackRef(this);
        // The popup's own atlases win; the box lends its own only where the popup has none.
        if (!p->iconAtlas) p->iconAtlas = iconAtlas;
        if (!p->icon4Atlas) p->icon4Atlas = icon4Atlas;
        _loginBonusPopupController = engine::Ref<LoginBonusPopupController>(p);
    }
    // Set on each showing and before it, since the kept popup still has the value of the last
    // time.
    _loginBonusPopupController->playGetAnimation = playGetAnimation;
    PopupGManager::ShowPopUp(_loginBonusPopupController.get(), true);
}

void UI_LoginBonus::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // Has to come first: a slot not filled yet holds null, and a null popup would match it below.
    if (!popupController) return;
    if (popupController == _heroLimitPopupController.get()) {
        if (popupButton != PopupButton::RIGHT || !_shopHeroProduct) return;  // no slot product: nothing to buy
        ShopManager::GetInstance()->buyUserItem(_lobbySceneController.get(), ShopUserItem::HeroLimit,
                                                _shopHeroProduct.get(), this);
    } else if (popupController == _claimedHeroPopupController.get()) {
        // Whichever button closes the hero popup, the login-bonus popup comes next. Answers from
        // the energy and login-bonus popups match neither branch and need no action.
        showLoginBonusPopup(true);
    }
}

void UI_LoginBonus::onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) {
    // The product is tested again because init may have cleared it while the confirmation was
    // open.
    if (userItem != ShopUserItem::HeroLimit || popupButton != PopupButton::RIGHT || !_shopHeroProduct) return;
    auto action = std::make_shared<ActionBuyProduct>();
    action->setCallback(engine::Ref<UI_LoginBonus>(this));
    action->setParams(*_shopHeroProduct, 1);
    action->send();
}

// --- small parts ------------------------------------------------------------------------------------

void UI_LoginBonus::enableInput(bool enable) {
    // The camera may be missing, but the back-key flag is static and is set either way.
    if (auto* camera = _uiCamera.get()) {
        camera->useMouse = enable;
        camera->useTouch = enable;
    }
    LobbySceneController::enableBackKey = enable;
}

void UI_LoginBonus::onDisable() {
    // Outside an opening, input is left as it is, since it may be off for another reason.
    if (!_opening) return;
    engine::Log::warning("UI_LoginBonus: hidden while the box opened; input back on");
    _opening = false;
    boxopening = false;
    enableInput(true);
}

// Changes the colour alone. The button still takes taps, and onLoginBonusBtnClick is what turns
// away those that come too early.
void UI_LoginBonus::boxDisable() {
    if (auto* spine = _boxSpine.get()) spine->skeleton().color = engine::Color(0.5f, 0.5f, 0.5f, 1);
}

void UI_LoginBonus::boxEnable() {
    if (auto* spine = _boxSpine.get()) spine->skeleton().color = engine::Color(1, 1, 1, 1);
}

void UI_LoginBonus::updateNotification() {
    if (!_hasNextClaim) return;
    // The due time is the server's; the device fires at its own clock, which runs
    // localServerTimeDiff ahead of the server's.
    const int64_t onDevice = _nextClaimTs + DateTimeHelper::localServerTimeDiff.load();
    NotificationGManager::GetInstance()->scheduleNewNotification(
        NotificationGManager::ReceiveType::Login_Bonus, DateTimeHelper::ConvertFromUnixTimestamp(onDevice).toLocalTime(), nullptr,
        true);
}

// Builds the box with its parts and wires the two buttons through a Ref, so a click after the
// component is gone does nothing. The parts are set up for init, which has to follow.
void UI_LoginBonus::buildTemplate(engine::GameObject* root) {
    auto* w = root->addComponent<UI_LoginBonus>();
    auto child = [root](const char* name) { return engine::GameObject::create(name, root->transform()); };
    engine::GameObject* box = child("Box");
    // The box's model: the opening raises its light event part-way through.
    auto data = std::make_shared<skeleton::SkeletonData>();
    data->name = "LoginBonusBox";
    // The animation names have to match those that updateTime, openBoxAnimation and
    // afterAnimationCompleted play.
    data->addAnimation("Idle00", 1.0f);
    data->addAnimation("Idle01", 1.0f);
    skeleton::Event light;
    light.time = 0.4f;
    light.name = "light";
    data->addAnimation("Open00", 1.2f, {light});
    w->_boxSpine = engine::Ref<skeleton::SkeletonAnimation>(box->addComponent<skeleton::SkeletonAnimation>(data));
    auto* button = box->addComponent<gui::UIButton>();
    engine::Ref<UI_LoginBonus> self(w);
    gui::EventDelegate::add(button->onClick, gui::EventDelegate([self] {
                                if (auto* s = self.get()) s->onLoginBonusBtnClick();
                            }));
    w->timerLabel = engine::Ref<gui::UILabel>(child("TimerLabel")->addComponent<gui::UILabel>());
    engine::GameObject* due = child("DueEffect");
    due->setActive(false);
    w->dueEffect = engine::Ref<engine::GameObject>(due);
    w->lightPt = engine::Ref<engine::GameObject>(child("LightPt"));
    engine::GameObject* end = child("EndPt");
    // Lies 120 above the light point, which stays at the root's origin, so the reward icon rises
    // out of the box.
    end->transform()->setLocalPosition({0, 120, 0});
    w->endPt = engine::Ref<engine::GameObject>(end);
    engine::GameObject* iconPanel = child("RewardIconPanel");
    auto* panel = iconPanel->addComponent<gui::UIPanel>();
    // Keeps the icon invisible until waitForIcon sets the alpha to 1 for the flight.
    panel->setAlpha(0);
    w->rewardIconPanel = engine::Ref<gui::UIPanel>(panel);
    w->rewardIcon = engine::Ref<gui::UISprite>(
        engine::GameObject::create("RewardIcon", iconPanel->transform())->addComponent<gui::UISprite>());
    auto* info = child("RewardInfoButton")->addComponent<gui::UIButton>();
    gui::EventDelegate::add(info->onClick, gui::EventDelegate([self] {
                                if (auto* s = self.get()) s->onRewardInfoShowBtnClick();
                            }));
}
