/*
 * Runs the lucky-draw screen: it shuffles six rewards over a die, asks the server for a draw and
 * lands the die on the reward that comes back. updateUI reads the stored state and sets the screen
 * up; a click on the draw button passes the day, price and credit checks before a request is sent.
 * actionSuccess turns input off and starts the roll routine, which ends in showResult, where input
 * returns. Besides this, update re-reads the day after the daily reset and feeds touches to the
 * finger spin; both stand still while acceptInput is false, as during a roll.
 */
#include "rewards/DrawDailyRewardLayer.h"

#include <algorithm>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "battle/cutscene/FXLManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/StringFormat.h"
#include "foundation/TemplateGManager.h"
#include "net/ActionDailyLuckyDraw.h"
#include "net/ActionGetUserInfo.h"
#include "foundation/DateTimeHelper.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserLuckyDrawInfo.h"
#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Random.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "shop/ShopLayer.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetSet.h"

namespace {

// Ids of the two tweens that turn the die back. stopTouching sets them and touchMoving asks for
// them, so a drag and the return never steer the die together.
constexpr const char* kDrawRotatingBack = "rotatingBack";
constexpr const char* kDrawRotatingBack2 = "rotatingBack_2";

// The reward-multiple setting's entry for a run of days, or none.
const Value* drawMultipleEntry(int32_t days) {
    // Returns a pointer into the stored settings, not a copy: use it at once and don't keep it
    // past a reload of the settings. A run of 3 days looks up the key "3"; a missing or non-object
    // setting counts as no entry.
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!settings || !settings->dailyLuckyDrawRewardMultipleDict || !settings->dailyLuckyDrawRewardMultipleDict->is_object())
        return nullptr;
    auto it = settings->dailyLuckyDrawRewardMultipleDict->find(std::to_string(days));
    return it != settings->dailyLuckyDrawRewardMultipleDict->end() ? &*it : nullptr;
}

// The Euler angles (each in (-180, 180]) of the rotation that looks along `forward` with y
// up: a turn by them goes the short way, so a small drag never spins the die backwards.
engine::Vector3 drawLookAngles(const engine::Vector3& forward) {
    // The direction must be neither zero nor parallel to y, or there is no rotation to look along
    // it. Both callers keep to this, as their vectors have a horizontal part of length 1.
    engine::Quaternion q = glm::quatLookAtLH(glm::normalize(forward), engine::Vector3(0, 1, 0));
    // An angle of 330 becomes -30 here, so the tween turns 30 degrees back instead of 330 forward.
    engine::Vector3 e = engine::math::eulerAngles(q);
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180.0f) e[i] -= 360.0f;
    return e;
}

}  // namespace

// Maps a die face to the clip that ends with that face showing. buildTemplate adds its clips by
// these same names, so a changed name stays in step on both sides. A face outside 0..5 gives an
// empty name.
const char* DrawDailyRewardLayer::landingAnimationOf(int face) {
    static const char* const names[6] = {"Anim_6", "Anim_2", "Anim_7", "Anim_4", "Anim_3", "Anim_5"};
    return face >= 0 && face < 6 ? names[face] : "";
}

// The effect is held as a plain Component and cast back here; an empty slot gives null.
FXLManager* DrawDailyRewardLayer::gfx0184() const { return dynamic_cast<FXLManager*>(_gfx0184.get()); }
FXLManager* DrawDailyRewardLayer::gfx0185() const { return dynamic_cast<FXLManager*>(_gfx0185.get()); }

// --- life cycle ----------------------------------------------------------------------------------

void DrawDailyRewardLayer::init(std::shared_ptr<LayerInfo> info) {
    // The info of another screen casts to null. Then init stops before it takes the lobby and its
    // camera, without which neither the back button nor the finger spin can work.
    layerInfo = std::dynamic_pointer_cast<DrawDailyRewardLayerInfo>(info);
    if (!layerInfo) {
        DebugHelper::LogError("DrawDailyRewardLayer.init: the open info is no DrawDailyRewardLayerInfo");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    if (auto* lobby = lobbySceneController.get()) _uiCamera = lobby->uiCamera;
    // The buy-credit offer opens the older shop screen the lobby registers by name.
    if (!shopLayerTemplate)
        if (auto* registry = TemplateGManager::GetInstance())
            shopLayerTemplate = registry->getTemplate<engine::PoolTemplate>(ShopLayer::kTemplateName);
}

void DrawDailyRewardLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) {
        // The lobby keeps this callback and may outlive the screen, so it holds a Ref that is
        // checked at the click instead of a bare this.
        engine::Ref<DrawDailyRewardLayer> self(this);
        lobby->setTopBarBackBtnEnabled(true, [self] {
            if (auto* s = self.get()) s->onTopBarBackBtnClick();
        });
    }
    // These must be set before updateUI, which may raise _leaveWhenShown when there is nothing to
    // draw. The day's end is worked out afresh because the screen can be shown again on a later
    // day.
    _leaveWhenShown = false;
    _dayRefreshOut = false;
    _stateDayEnd = nextDailyReset(DateTimeHelper::getCurrentTimeStamp(true, true));
    updateUI();
    OnShowDone();
    // The screen stack takes no removal while a screen is still showing.
    if (_leaveWhenShown) {
        _leaveWhenShown = false;
        onTopBarBackBtnClick();
    }
}

void DrawDailyRewardLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    OnHideDone();
}

void DrawDailyRewardLayer::OnHideDone() {
    Layer::OnHideDone();
    // Left while a roll played: the lobby gets its input back.
    if (!acceptInput) enableInput(true);
    reset();
}

// Called both after hiding and on despawning, so it has to bear running twice in a row.
void DrawDailyRewardLayer::reset() {
    PopupGManager::DespawnPopup(_buyCreditPopupController);
    PopupGManager::DespawnPopup(_creditDrawPopupController);
}

void DrawDailyRewardLayer::onDespawned() {
    DebugHelper::Log("DrawDailyRewardLayer OnDespawned: " + gameObject()->name());
    reset();
}

void DrawDailyRewardLayer::onTopBarBackBtnClick() {
    DebugHelper::Log("onTopBarBackBtnClick");
    if (auto* controller = LayerController::GetInstance()) controller->removeLayer();
}

// --- a draw ------------------------------------------------------------------------------------

void DrawDailyRewardLayer::updateUI() {
    // Sets the screen up for the next draw from the stored state; it runs at each opening and
    // after a day refresh. Without six rewards, six sprite names and a draw left, the screen
    // closes itself. The two size checks are also what lets setDiceFaces index the names without
    // checking.
    auto* store = InfoController::GetInstance();
    _userLuckyDrawInfo = store->getInstanceInfo<UserLuckyDrawInfo>(true);
    _user = store->getInstanceInfo<User>(true);
    engine::Animation* anim = luckyDiceAnimation.get();
    if (anim && !anim->isPlaying()) anim->play("Anim_0");
    if (!_userLuckyDrawInfo || _userLuckyDrawInfo->rewardList.size() < 6 ||
        _userLuckyDrawInfo->rewardSpriteNameList.size() < 6 || !_userLuckyDrawInfo->canDraw()) {
        if (!_userLuckyDrawInfo) DebugHelper::LogWarning("DrawDailyRewardLayer: no lucky-draw state stored; leaving");
        // While SHOWING, the removal is put off: Show looks at the flag once OnShowDone has run.
        if (layerState == LayerState::SHOWING)
            _leaveWhenShown = true;
        else
            onTopBarBackBtnClick();
        return;
    }
    setDiceFaces();
    if (auto* t = luckyDiceRenderTexture.get()) t->gameObject()->setActive(true);
    if (gui::UISprite* finger = fingerSprite.get()) {
        engine::Transform* ft = finger->transform();
        finger->gameObject()->setActive(true);
        // The finger slides from x = 293 by -300 to -7 in 2 s, then starts over. As the move is
        // relative, the position has to be put back first, or each set-up would begin where the
        // last slide stood.
        ft->setLocalPosition({293, -233, 0});
        // The loop never ends by itself, so without this kill a second set-up would leave two
        // loops pulling at the same transform.
        tween::Tweens::kill(tween::TweenId(ft));
        tween::localMoveX(ft, -300, 2.0f)->setRelative()->setLoops(-1, tween::LoopType::Restart)->setId(tween::TweenId(ft));
    }
    if (auto* b = drawBtn.get()) b->gameObject()->setActive(true);
    // Turns the draw button on whatever the price, so the check for -1 has to come after it.
    setBtnOnOff(true);
    const int32_t price = _userLuckyDrawInfo->require_credit;
    if (auto* b = drawBtn.get()) b->setIsEnabled(price != -1);
    // 0 reads "FREE", -1 reads "-", and a price such as 30 is shown as the number.
    if (auto* l = requirementLabel.get()) l->setText(price == 0 ? "FREE" : price == -1 ? "-" : std::to_string(price));
    clearEffects();
    for (gui::UISprite* s : {gainedRewardSprite.get(), rewardMultipleSprite.get()})
        if (s) {
            s->gameObject()->setActive(false);
            s->setSpriteName("");
        }
}

// Lays the six rewards on the faces in random order and remembers in _randomMapForDiceFace which
// face carries reward k. This doesn't touch the chances: the server names the reward, and the map
// only finds the face to land on.
void DrawDailyRewardLayer::setDiceFaces() {
    std::vector<int> faces{0, 1, 2, 3, 4, 5};
    engine::RandomStream& random = engine::Random::presentation();
    for (int k = 0; k < 6; ++k) {
        // Drawn until still free: a uniform permutation, whatever the order taken out.
        int face = random.range(0, 6);
        while (std::find(faces.begin(), faces.end(), face) == faces.end()) face = random.range(0, 6);
        faces.erase(std::find(faces.begin(), faces.end(), face));
        _randomMapForDiceFace[static_cast<size_t>(k)] = face;
        if (static_cast<size_t>(face) < diceFaceSprites.size())
            if (gui::UISprite* s = diceFaceSprites[static_cast<size_t>(face)].get()) {
                s->setSpriteName("");
                WidgetSet::setSprite(s, _userLuckyDrawInfo->rewardSpriteNameList[static_cast<size_t>(k)]);
            }
    }
}

// The two buttons are opposites: draw while a draw is offered, done once the result shows.
void DrawDailyRewardLayer::setBtnOnOff(bool drawBtnOn) {
    if (auto* b = drawBtn.get()) b->setIsEnabled(drawBtnOn);
    if (auto* b = eventDoneBtn.get()) b->setIsEnabled(!drawBtnOn);
}

// Checks in this order: a draw left, no refresh under way, the day still current, a valid price,
// enough credit. A free draw is sent at once; a paid one first asks in a popup, and
// onPopupBtnClick sends it.
void DrawDailyRewardLayer::onDrawBtnClick() {
    if (auto* f = fingerSprite.get()) f->gameObject()->setActive(false);
    if (!_userLuckyDrawInfo || !_userLuckyDrawInfo->canDraw()) return;
    if (_dayRefreshOut) return;
    // Past the reset the stored date, count and price belong to yesterday, so the state is fetched
    // again and this click draws nothing.
    if (_stateDayEnd > 0 && DateTimeHelper::getCurrentTimeStamp(true, true) >= _stateDayEnd) {
        refreshDay();
        return;
    }
    const int32_t price = _userLuckyDrawInfo->require_credit;
    if (price < 0) return;
    if (!checkUserCredit(price)) return;
    if (price == 0) {
        doLuckyDrawAction();
        return;
    }
    GeneralPopupController* p = generalPopup(_creditDrawPopupController);
    if (!p) return;
    p->setDescription(StringFormat::format(gui::Localization::get("[[popup_luckdraw_pay_credit]]"), price));
    PopupGManager::ShowPopUp(p, true);
}

// Creates the popup on first use and keeps it in the caller's slot. Both popups get the same name
// and callback, so onPopupBtnClick tells them apart by comparing pointers with the slots; each
// question needs a slot of its own.
GeneralPopupController* DrawDailyRewardLayer::generalPopup(engine::Ref<GeneralPopupController>& slot) {
    if (!slot) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return nullptr;
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        slot = engine::Ref<GeneralPopupController>(p);
    }
    return slot.get();
}

bool DrawDailyRewardLayer::checkUserCredit(int32_t creditToDraw) {
    // An unknown user counts as one without enough credit, even for a free draw.
    if (_user && _user->credit >= creditToDraw) return true;
    // Has to be read before generalPopup fills the slot; it makes the text be set just once, when
    // the popup is new.
    bool made = !_buyCreditPopupController;
    GeneralPopupController* p = generalPopup(_buyCreditPopupController);
    if (!p) return false;
    if (made) p->setDescription(gui::Localization::get("[[popup_buy_quorvel]]"));
    PopupGManager::ShowPopUp(p, true);
    return false;
}

void DrawDailyRewardLayer::GoShopLayer() {
    DebugHelper::Log("GoShopLayer");
    // Taken at the opening from the registry (the older shop screen, which reads the info
    // given here, as the mission screens do); looked for again when it was not there yet.
    if (!shopLayerTemplate)
        if (auto* registry = TemplateGManager::GetInstance())
            shopLayerTemplate = registry->getTemplate<engine::PoolTemplate>(ShopLayer::kTemplateName);
    if (!shopLayerTemplate) {
        DebugHelper::LogError("DrawDailyRewardLayer: no \"" + std::string(ShopLayer::kTemplateName) +
                              "\" template is registered; the shop is not opened");
        return;
    }
    if (auto* controller = LayerController::GetInstance())
        controller->addLayer(shopLayerTemplate, std::make_shared<ShopLayer::ShopLayerInfo>(lobbySceneController.get()),
                             false);
}

void DrawDailyRewardLayer::doLuckyDrawAction() {
    if (!_userLuckyDrawInfo) return;
    auto action = std::make_shared<ActionDailyLuckyDraw>();
    // Sends the date and count on which the shown offer rests, so the server can compare them with
    // its own.
    action->setParams(_userLuckyDrawInfo->draw_date, _userLuckyDrawInfo->today_draw_count);
    action->setCallback(engine::Ref<DrawDailyRewardLayer>(this));
    action->send();
}

// The next reset is the last one plus 86400 s, one day: a last reset at 86400 gives 172800.
// Without settings the offset is 0.
int64_t DrawDailyRewardLayer::nextDailyReset(int64_t serverNow) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    const int64_t offset = settings ? settings->timestampOffsetDailyReset : 0;
    return LobbySceneController::lastReset(serverNow, offset) + 86400;
}

void DrawDailyRewardLayer::refreshDay() {
    if (_dayRefreshOut) return;
    // Raised before the request goes out. update runs every frame and would otherwise send a new
    // request each time until the answer came.
    _dayRefreshOut = true;
    DebugHelper::Log("DrawDailyRewardLayer: the daily reset has passed; the day's draw state is asked for again");
    auto action = std::make_shared<ActionGetUserInfo>();
    action->setParams(Value{{"ul", Value::array()}});
    action->setCallback(engine::Ref<DrawDailyRewardLayer>(this));
    engine::Ref<DrawDailyRewardLayer> self(this);
    // Runs on failure too, so the flag can't stay up and block the draw button for good. The
    // screen may be gone by then, hence the check of the Ref.
    action->actionEndedCallback = [self](ActionBase&, const ActionOutcome& outcome) {
        DrawDailyRewardLayer* l = self.get();
        if (!l) return;
        l->_dayRefreshOut = false;
        // Not read: asked again in a while rather than every frame.
        if (!outcome.succeeded) l->_stateDayEnd = DateTimeHelper::getCurrentTimeStamp(true, true) + kDayRefreshRetrySeconds;
    };
    action->send();
}

void DrawDailyRewardLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // Only the right-hand button confirms; every other button leaves things as they are.
    if (!popupController || popupButton != PopupButton::RIGHT) return;
    if (popupController == _buyCreditPopupController.get())
        GoShopLayer();
    else if (popupController == _creditDrawPopupController.get())
        doLuckyDrawAction();
}

void DrawDailyRewardLayer::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    if (action.actionName() == ActionName::ACTION_GET_USER_INFO) {
        // The day's state as the server gives it, with its date: the screen starts afresh.
        _stateDayEnd = nextDailyReset(DateTimeHelper::getCurrentTimeStamp(true, true));
        // The answer may say that no draw is left, in which case updateUI closes the screen.
        updateUI();
        return;
    }
    if (action.actionName() != ActionName::ACTION_DAILY_LUCKY_DRAW) return;
    // The cast is unchecked and relies on the action name tested just above.
    auto& draw = static_cast<ActionDailyLuckyDraw&>(action);
    // The server took the date: the state is the current day's.
    _stateDayEnd = nextDailyReset(DateTimeHelper::getCurrentTimeStamp(true, true));
    if (auto* lobby = lobbySceneController.get())
        if (TopBarController* bar = lobby->GetTopBarController()) bar->updateUserCredit();
    auto* store = InfoController::GetInstance();
    // Read again after the draw, because showResult picks the badge by the new run of days.
    _userLuckyDrawInfo = store->getInstanceInfo<UserLuckyDrawInfo>(true);
    _user = store->getInstanceInfo<User>(true);
    const std::string what =
        StringFormat::format("Luck Draw Day {0}", _userLuckyDrawInfo ? _userLuckyDrawInfo->consecutive_day : 0);
    auto* ga = GoogleAnalyticsGManager::GetInstance();
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    bool hasItems = false;
    // The items serve the tracking event alone. If they can't be read, the error is logged,
    // "unknown" is reported, and the roll goes on.
    try {
        hasItems = draw.gainedReward && draw.gainedReward->TryGetItem(items) && items;
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("DrawDailyRewardLayer: the won items cannot be read: ") + e.what());
    }
    if (ga) {
        if (hasItems) {
            for (const auto& [item, qty] : *items)
                ga->sendEventTracking(what, item ? gui::Localization::get(item->name) : "unknown", "Luck Draw",
                                      draw.original_require_credit);
        } else {
            ga->sendEventTracking(what, "unknown", "Luck Draw", draw.original_require_credit);
        }
    }
    if (auto* b = drawBtn.get()) b->setIsEnabled(false);
    // Must come before the routine starts: for an index without a face the routine goes straight
    // to showResult, which turns input on, and a later switch-off would leave the lobby locked.
    enableInput(false);
    startRoutine(playRollDiceAnimation(engine::Ref<DrawDailyRewardLayer>(this), draw.rewardIdx, draw.rewardAssetKey));
}

// --- the roll ----------------------------------------------------------------------------------------

engine::Routine DrawDailyRewardLayer::playRollDiceAnimation(engine::Ref<DrawDailyRewardLayer> self, int gainedRewardIdx,
                                                            std::string gainedRewardAssetKey) {
    // A static routine with a Ref and a string by value: it lives over many frames, in which the
    // screen can be despawned and the action that supplied the key can be freed.
    if (!self) co_return;
    if (gainedRewardIdx < 0 || gainedRewardIdx > 5) {
        // An index the die has no face for: the reward is shown without the landing.
        DebugHelper::LogError("DrawDailyRewardLayer: reward_index " + std::to_string(gainedRewardIdx) +
                              " is outside 0..5; the reward is shown without the roll");
    } else {
        // From reward to face to clip: if reward 2 was laid on face 4, the map gives 4 and Anim_3
        // is played.
        const int face = self->_randomMapForDiceFace[static_cast<size_t>(gainedRewardIdx)];
        if (auto* anim = self->luckyDiceAnimation.get()) anim->crossFade(landingAnimationOf(face), 0.3f);
        SoundGManager::Play("#sfx_021");
        SoundGManager::Play("#sfx_016");
        // Runs beside this routine with its own delay, so the wait below doesn't hold it up.
        self->startRoutine(playAnimationDoneGFX(self));
        for (;;) {
            // Looked up anew each frame, as the screen may go during the wait. The loop ends when
            // nothing plays any more, which works because the landing clips play once; a looping
            // one would keep input off for ever. Without an animation the result follows at once.
            engine::Animation* anim = self ? self->luckyDiceAnimation.get() : nullptr;
            if (!anim || !anim->isPlaying()) break;
            co_await engine::NextFrame{};
        }
        if (!self) co_return;
    }
    self->showResult(gainedRewardAssetKey);
}

void DrawDailyRewardLayer::showResult(const std::string& gainedRewardAssetKey) {
    if (auto* t = luckyDiceRenderTexture.get()) t->gameObject()->setActive(false);
    gui::UISprite* gained = gainedRewardSprite.get();
    if (gained) {
        gained->gameObject()->setActive(true);
        WidgetSet::setSprite(gained, gainedRewardAssetKey);
    }
    // The run of days after this draw. Days without an entry in the setting simply get no badge.
    const int32_t days = _userLuckyDrawInfo ? _userLuckyDrawInfo->consecutive_day : 0;
    if (const Value* entry = drawMultipleEntry(days)) {
        // A non-object entry gives end() here, and the next test asks is_object first, so sprite
        // is never read from such an entry.
        auto sprite = entry->is_object() ? entry->find("rewardSprite") : entry->end();
        gui::UISprite* badge = rewardMultipleSprite.get();
        if (!entry->is_object() || sprite == entry->end() || !sprite->is_string()) {
            DebugHelper::LogError("DrawDailyRewardLayer: the reward-multiple entry of day " + std::to_string(days) +
                                  " has no \"rewardSprite\"; no badge");
        } else if (badge && gained) {
            badge->gameObject()->setActive(true);
            WidgetSet::setSprite(badge, sprite->get<std::string>());
            // Sets the badge to its sprite's own size, so it has to precede the placing below,
            // which reads width and height.
            badge->makePixelPerfect();
            engine::Vector3 g = gained->transform()->localPosition();
            // Puts the badge against the reward's right edge with their bottoms level. For a 160
            // by 160 reward at (0, 40) and a 60 by 40 badge: x = 0 + 220 / 2 = 110 and y = 40 -
            // 120 / 2 = -20, so both bottoms lie at -40.
            badge->transform()->setLocalPosition({g.x + (gained->width() + badge->width()) * 0.5f,
                                                  g.y - (gained->height() - badge->height()) * 0.5f, 0});
        }
    }
    if (FXLManager* fx = FXLManager::playGFX("GFX0185", gameObject(), -1)) {
        // Looped, so it goes on until clearEffects takes it away at the next set-up.
        if (engine::ParticleSystem* head = fx->ps_head()) head->loop = true;
        fx->setSortingOrder(1, true);
        _gfx0185 = engine::Ref<engine::Component>(fx);
    }
    SoundGManager::Play("#sfx_011");
    setBtnOnOff(false);
    // The counterpart of the switch-off in actionSuccess. Each way through the roll has to reach
    // this line or, if the screen is left earlier, OnHideDone.
    enableInput(true);
    if (auto* b = drawBtn.get()) b->gameObject()->setActive(false);
}

engine::Routine DrawDailyRewardLayer::playAnimationDoneGFX(engine::Ref<DrawDailyRewardLayer> self) {
    // Counted from the start of the roll. The screen may be gone afterwards, so the Ref is read
    // only after the wait.
    co_await engine::WaitForSeconds(4.0f);
    DrawDailyRewardLayer* s = self.get();
    if (!s) co_return;
    if (FXLManager* fx = FXLManager::playGFX("GFX0184", s->gameObject(), -1)) {
        fx->setSortingOrder(1, true);
        // Stored before playFX, so that the end callback, however early it comes, empties a slot
        // that is already filled and no finished effect stays in it.
        s->_gfx0184 = engine::Ref<engine::Component>(fx);
        fx->playFX(FXLManager::PlayType::Default, [self](FXLManager*) {
            if (auto* v = self.get()) v->_gfx0184.reset();
        });
    }
    SoundGManager::Play("#sfx_017");
}

void DrawDailyRewardLayer::clearEffects() {
    for (engine::Ref<engine::Component>* slot : {&_gfx0184, &_gfx0185}) {
        // An effect that is no longer active has ended already and is not despawned again; the
        // slot is emptied either way.
        if (auto* fx = dynamic_cast<FXLManager*>(slot->get()); fx && fx->gameObject()->activeInHierarchy()) fx->despawnFX();
        slot->reset();
    }
}

// Switches the screen's own flag, the UI camera's mouse and touch, and the back key together. The
// last two reach beyond this screen, so a switch-off without a later switch-on would lock the
// lobby as well.
void DrawDailyRewardLayer::enableInput(bool enable) {
    acceptInput = enable;
    if (auto* camera = _uiCamera.get()) {
        camera->useMouse = enable;
        camera->useTouch = enable;
    }
    LobbySceneController::enableBackKey = enable;
}

// --- the finger spin ------------------------------------------------------------------------------

bool DrawDailyRewardLayer::findDetectorHit(engine::Vector2 point, engine::Vector3& hitPoint) const {
    gui::UICamera* ui = _uiCamera.get();
    engine::Camera* camera = ui ? ui->gameObject()->getComponent<engine::Camera>() : nullptr;
    if (!camera) return false;
    engine::Ray ray = camera->screenPointToRay({point.x, point.y, 0});
    // Goes through all hits instead of the nearest, so a collider in front of the detector doesn't
    // hide it. hitPoint is written only when the result is true.
    for (const engine::RaycastHit& hit : engine::Physics::raycastAll(ray, kSpinDistance)) {
        engine::GameObject* go = hit.gameObject();
        if (go && go->name() == kTouchDetector) {
            hitPoint = hit.point;
            return true;
        }
    }
    return false;
}

void DrawDailyRewardLayer::startTouching(engine::Vector2 point) {
    engine::GameObject* selected = gui::UICamera::selectedObject();
    gui::UIWidget* widget = touchWidget.get();
    // With nothing selected the touch is accepted as well; then the ray alone decides whether it
    // is on the die.
    if (selected && (!widget || selected != widget->gameObject())) return;  // another widget has the touch
    engine::Vector3 hit(0);
    if (!findDetectorHit(point, hit)) return;
    touching = true;
    // Stays fixed for the whole drag: touchMoving measures from here, not from the frame before.
    _firstTouch = hit;
}

void DrawDailyRewardLayer::touchMoving(engine::Vector2 point) {
    engine::Vector3 hit(0);
    if (!findDetectorHit(point, hit)) return;
    // During the 0.3 s turn back the drag is ignored; otherwise the two would pull the die in
    // different directions.
    if (tween::Tweens::isTweening(kDrawRotatingBack) || tween::Tweens::isTweening(kDrawRotatingBack2)) return;
    // The distance from the first point in world units. As it isn't reset, a finger held away from
    // that point keeps adding turn with each frame, the faster the farther away it is.
    engine::Vector3 d = hit - _firstTouch;
    const engine::Vector3 forward(0, 0, 1), up(0, 1, 0);
    if (auto* dice = luckyDice.get()) {
        // A sideways move of 0.1 gives a turn of -30 degrees about y.
        engine::Vector3 turned = engine::math::euler({0, -300.0f * d.x, 0}) * forward;
        tween::localRotateBy(dice->transform(), drawLookAngles(turned), 0.03f);
    }
    if (auto* parent = luckyDiceRotationParent.get()) {
        // An upward move of 0.1 tilts the direction by 0.3 against 1, about 17 degrees. The
        // forward part stays 1, so the tilt nears 90 degrees but never gets there. It goes to the
        // parent, which keeps it apart from the die's own turn.
        engine::Vector3 tilted = forward + up * (-d.y * 3.0f);
        tween::localRotateBy(parent->transform(), drawLookAngles(tilted), 0.03f);
    }
}

void DrawDailyRewardLayer::stopTouching() {
    touching = false;
    // The id is what touchMoving looks for; without it a new drag would start while the die is
    // still turning back.
    if (auto* dice = luckyDice.get()) tween::localRotate(dice->transform(), {0, 0, 0}, 0.3f)->setId(kDrawRotatingBack);
    if (auto* parent = luckyDiceRotationParent.get())
        tween::localRotate(parent->transform(), {0, 0, 0}, 0.3f)->setId(kDrawRotatingBack2);
}

void DrawDailyRewardLayer::update() {
    // The reset passed while the screen shows: read the day's state again, between rolls.
    if (acceptInput && !_dayRefreshOut && _stateDayEnd > 0 && layerState == LayerState::STATIC &&
        DateTimeHelper::getCurrentTimeStamp(true, true) >= _stateDayEnd)
        refreshDay();
    // Touches are dropped while input is off, so the die can't be dragged during a roll.
    if (!acceptInput || engine::Input::touchCount() < 1) return;
    engine::Touch touch = engine::Input::getTouch(0);
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            startTouching(touch.position);
            break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary:
            if (touching) touchMoving(touch.position);
            break;
        case engine::TouchPhase::Ended:
            if (touching) stopTouching();
            break;
        case engine::TouchPhase::Canceled:
            // A cancelled touch straightens the die even if no drag had begun; at rest this turns
            // it to where it already is.
            stopTouching();
            break;
    }
}

// --- the template ---------------------------------------------------------------------------------

void DrawDailyRewardLayer::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<DrawDailyRewardLayer>();
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    // The die, drawn by its own camera into the texture the screen shows.
    engine::GameObject* stage = child(root, "DiceStage");
    stage->transform()->setLocalPosition({0, 0, 1000});
    // Created as the stage's first child, where the drawer's test looks for it.
    auto* diceCamera = child(stage, "DiceCamera")->addComponent<engine::Camera>();
    diceCamera->targetTexture = engine::Camera::createRenderTexture("LuckyDice", 512, 512);
    // Two nested objects split the spin: this one tilts up and down, the die inside it turns
    // sideways.
    engine::GameObject* parent = child(stage, "LuckyDiceRotationParent");
    parent->transform()->setLocalPosition({0, 0, 10});
    layer->luckyDiceRotationParent = engine::Ref<engine::GameObject>(parent);
    engine::GameObject* dice = child(parent, "LuckyDice");
    layer->luckyDice = engine::Ref<engine::GameObject>(dice);
    auto* anim = dice->addComponent<engine::Animation>();
    // updateUI starts Anim_0 itself when nothing is playing.
    anim->playAutomatically = false;
    anim->addClip(engine::AnimationClip::create("Anim_0", 2.0f, engine::WrapMode::Loop), "Anim_0");
    for (int face = 0; face < 6; ++face) {
        std::string name = landingAnimationOf(face);
        // WrapMode::Once matters: the roll routine waits until the animation stops.
        anim->addClip(engine::AnimationClip::create(name, 2.5f, engine::WrapMode::Once), name);
    }
    layer->luckyDiceAnimation = engine::Ref<engine::Animation>(anim);
    // Appended in order, so an entry's index is its face number, as setDiceFaces expects.
    for (int face = 0; face < 6; ++face)
        layer->diceFaceSprites.emplace_back(
            child(dice, ("Face" + std::to_string(face)).c_str())->addComponent<gui::UISprite>());
    auto* picture = child(root, "LuckyDiceTexture")->addComponent<gui::UITexture>();
    picture->setMainTexture(diceCamera->targetTexture);
    layer->luckyDiceRenderTexture = engine::Ref<gui::UITexture>(picture);
    // The finger's ray lands on this box in front of the screen's UI camera.
    engine::GameObject* detector = child(root, kTouchDetector);
    detector->addComponent<engine::BoxCollider>()->size = {600, 600, 1};
    detector->transform()->setLocalPosition({0, 0, 50});
    auto* widget = detector->addComponent<gui::UIWidget>();
    layer->touchWidget = engine::Ref<gui::UIWidget>(widget);
    layer->fingerSprite = engine::Ref<gui::UISprite>(child(root, "Finger")->addComponent<gui::UISprite>());
    // The button callbacks hold this Ref and check it at each click, so a click after the screen
    // is gone does nothing.
    engine::Ref<DrawDailyRewardLayer> self(layer);
    auto* draw = child(root, "DrawButton")->addComponent<gui::UIButton>();
    gui::EventDelegate::add(draw->onClick, gui::EventDelegate([self] {
                                if (auto* s = self.get()) s->onDrawBtnClick();
                            }));
    layer->drawBtn = engine::Ref<gui::UIButton>(draw);
    layer->requirementLabel = engine::Ref<gui::UILabel>(child(draw->gameObject(), "Price")->addComponent<gui::UILabel>());
    auto* done = child(root, "EventDoneButton")->addComponent<gui::UIButton>();
    gui::EventDelegate::add(done->onClick, gui::EventDelegate([self] {
                                if (auto* s = self.get()) s->onEventDoneBtnClick();
                            }));
    layer->eventDoneBtn = engine::Ref<gui::UIButton>(done);
    engine::GameObject* gained = child(root, "GainedReward");
    gained->transform()->setLocalPosition({0, 40, 0});
    auto* gainedSprite = gained->addComponent<gui::UISprite>();
    gainedSprite->setDimensions(160, 160);
    layer->gainedRewardSprite = engine::Ref<gui::UISprite>(gainedSprite);
    layer->rewardMultipleSprite = engine::Ref<gui::UISprite>(child(root, "RewardMultiple")->addComponent<gui::UISprite>());
    // The reward and its badge start hidden; showResult brings them up and updateUI hides them
    // again.
    gained->setActive(false);
    layer->rewardMultipleSprite->gameObject()->setActive(false);
}

std::shared_ptr<engine::PoolTemplate> DrawDailyRewardLayer::makeTemplate() {
    // The factory builds a new tree at each call, so copies of the screen share no objects.
    return engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(kTemplateName, parent);
        buildTemplate(go);
        return go;
    });
}

void DrawDailyRewardLayer::registerTemplate() {
    // Without a registry nothing is registered and nothing is logged, so the registry has to exist
    // before this call.
    if (auto* registry = TemplateGManager::GetInstance()) registry->addTemplate(kTemplateName, makeTemplate());
}
