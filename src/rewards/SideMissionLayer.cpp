/*
 * Shows one side mission with up to three sub-tasks on a scroll that rolls shut and open between
 * two faces: the mission itself, or a countdown until it is assigned. Show sends the list request,
 * actionSuccess passes the record to CreateSideMission, and that picks the face and starts a pair
 * of routines, one closing the panel and one filling and reopening it. Presses on claim or pay
 * send a new action, which is stored in a member first, because replies are matched to requests by
 * address. After a claim the list is fetched again; after a paid change the stored record is shown
 * directly. init must run before Show, since it creates the requests and keeps the lobby.
 */
#include "rewards/SideMissionLayer.h"

#include <cmath>
#include <exception>
#include <vector>

#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/GameSetting.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "foundation/TagsConversionHelper.h"
#include "foundation/TemplateGManager.h"
#include "foundation/UIAtlasManager.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionClaimSideMissionReward.h"
#include "net/ActionGetNextSideMission.h"
#include "net/ActionGetSideMissionList.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserSideMissionInfo.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/TweenHelper.h"
#include "ui/WidgetSet.h"

namespace {

// Routines are stopped by these names. Closing and opening share one name, so a single stop ends
// both; the countdown has its own, so starting a roll does not end it.
constexpr const char* kSideRollRoutine = "SideMissionRoll";
constexpr const char* kSideCountdownRoutine = "SideMissionCountdown";
// Saved flags, one for each row, telling that the row's completion stamp has already been
// animated. They belong to the row and not to a mission, so they must be cleared when the mission
// changes.
constexpr const char* kSideTaskKeys[3] = {"subTask1", "subTask2", "subTask3"};

// An unset reference counts as inactive. Only the object's own switch is read, not that of its
// parents.
bool sideActive(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

// A whole-number key of a sub-task; 0 (logged) when it is missing or not a number.
int32_t sideTaskInt(const Value& task, const char* key) {
    auto it = task.find(key);
    if (it == task.end()) {
        DebugHelper::LogError(std::string("SideMissionLayer: a sub-task has no \"") + key + "\"");
        return 0;
    }
    // A bad value in one sub-task must not stop the whole mission from being shown, so the
    // conversion error ends here and the row works with 0.
    try {
        return ObjectExtensions::ToInt(*it);
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("SideMissionLayer: the sub-task's \"") + key + "\" is no number: " + e.what());
        return 0;
    }
}

// A missing or null text gives an empty string without a log entry, unlike the numbers above.
std::string sideTaskText(const Value& task, const char* key) {
    auto it = task.find(key);
    if (it == task.end() || it->is_null()) return "";
    return ObjectExtensions::ToString(*it);
}

// The sub-task shown in row index: the list's entry when it is an object, else none.
const Value* sideTaskAt(const std::shared_ptr<UserSideMissionInfo>& record, int index) {
    // Running past the end of the list is normal for a record with fewer than three sub-tasks and
    // is not logged; an entry of the wrong kind is.
    if (!record || !record->task_list || index >= static_cast<int>(record->task_list->size())) return nullptr;
    const auto& entry = (*record->task_list)[static_cast<size_t>(index)];
    if (!entry || !entry->is_object()) {
        DebugHelper::LogError("SideMissionLayer: sub-task " + std::to_string(index + 1) + " is not an object; its row is hidden");
        return nullptr;
    }
    return entry.get();
}

// The one clock for this layer. The choice of face, the countdown and isExpired all read it, so
// they agree on when the waiting ends.
int64_t sideNow() { return DateTimeHelper::getCurrentTimeStamp(true, true); }

// Gives 0 when the requirement is no object or has no credit entry. The conversion of a bad value
// can throw, and both callers catch that around this call.
int32_t sideCredit(const Value& requirement) {
    auto it = requirement.is_object() ? requirement.find("credit") : requirement.end();
    return it != requirement.end() ? ObjectExtensions::ToInt(*it) : 0;
}

}  // namespace

// --- life cycle ----------------------------------------------------------------------------------

std::shared_ptr<ActionGetSideMissionList> SideMissionLayer::makeListRequest() {
    // Makes a request that is ready to send but does not send it. The caller has to store it in
    // actionGetSideMissionList, or actionSuccess will not recognise the reply.
    auto list = std::make_shared<ActionGetSideMissionList>();
    list->setParams();
    TaskTabHelper::answerTo(*list, this);
    return list;
}

// With the wrong kind of info nothing is set, neither the lobby nor the requests, which is why
// later methods check both before use. The claim and next-mission actions made here get no
// parameters yet; a press replaces them with new ones.
void SideMissionLayer::init(std::shared_ptr<LayerInfo> info) {
    layerInfo = std::dynamic_pointer_cast<SideMissionLayerInfo>(info);
    if (!layerInfo) {
        DebugHelper::LogError("SideMissionLayer.init: the open info is no SideMissionLayerInfo");
        return;
    }
    DebugHelper::Log("init: " + gameObject()->name());
    lobbySceneController = layerInfo->lobbySceneController;
    actionGetSideMissionList = makeListRequest();
    actionClaimSideMissionReward = std::make_shared<ActionClaimSideMissionReward>();
    TaskTabHelper::answerTo(*actionClaimSideMissionReward, this);
    actionGetNextSideMission = std::make_shared<ActionGetNextSideMission>();
    TaskTabHelper::answerTo(*actionGetNextSideMission, this);
}

// Opens the layer with the scroll shut. The list request goes out at once, and the panel stays one
// unit high until the reply starts a roll.
void SideMissionLayer::Show() {
    // Cancels the callback of a claim whose reward effect is still running from an earlier
    // showing; the end of that effect checks this flag.
    _claimedReward = false;
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (lobby) {
        // The lobby keeps this callback beyond the call, so it holds a Ref and looks the
        // controller up again at each press.
        engine::Ref<LobbySceneController> l(lobby);
        lobby->setTopBarBackBtnEnabled(true, [l] {
            if (auto* c = l.get()) c->onTopBarBackBtnClick();
        });
    }
    if (actionGetSideMissionList) actionGetSideMissionList->send();
    // A reused layer can still have a face switched on from last time. The rolls are put where
    // that face has them at height 1, so the closing routine finds nothing to do and does not
    // jump.
    setPanelHeight(1);
    if (sideActive(sideMissionContainer))
        setRolls(96, -31);
    else if (sideActive(gachaContainer))
        setRolls(251, 124);
    else
        setRolls(0, 0);
}

void SideMissionLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    // Passing a null callback along with false also takes back the handler that Show installed.
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    WidgetSet::setActive(gacha, false);
}

void SideMissionLayer::onEnable() { DebugHelper::Log("SideMissionLayer OnEnable: " + gameObject()->name()); }
void SideMissionLayer::onDisable() { despawnPopup(); }
void SideMissionLayer::reset() { despawnPopup(); }
void SideMissionLayer::onDespawned() {
    DebugHelper::Log("SideMissionLayer OnDespawned: " + gameObject()->name());
    despawnPopup();
}

// Runs on disable, on reset and on despawn, possibly more than once in a row, and for slots whose
// popup was never made.
void SideMissionLayer::despawnPopup() {
    PopupGManager::DespawnPopup(_payForNextPopupController);
    PopupGManager::DespawnPopup(_payAndGiveUpPopupController);
    PopupGManager::DespawnPopup(_payToRefreshNowPopupController);
}

GeneralPopupController* SideMissionLayer::payForNextPopup() const { return _payForNextPopupController.get(); }
GeneralPopupController* SideMissionLayer::payAndGiveUpPopup() const { return _payAndGiveUpPopupController.get(); }
GeneralPopupController* SideMissionLayer::payToRefreshNowPopup() const { return _payToRefreshNowPopupController.get(); }

// True once the assignment time has been reached, that is when the waiting is over and the mission
// may be shown. At the exact second it is already true, matching the choice of face in
// CreateSideMission.
bool SideMissionLayer::isExpired() const { return sideNow() >= expiryTime; }

// --- a fetched state -------------------------------------------------------------------------------

void SideMissionLayer::CreateSideMission(const std::shared_ptr<UserSideMissionInfo>& record) {
    if (!record) {
        DebugHelper::LogError("SideMissionLayer: no side mission to show");
        return;
    }
    expiryTime = record->assign_ts;
    // Cleared here and set again by showRow when a sub-task has progress, so it describes this
    // record and not the one before.
    inProgress = false;
    // The waiting face is hidden before the roll starts. A countdown still running for the former
    // record sees that and ends without starting a roll of its own.
    WidgetSet::setActive(gachaContainer, false);
    WidgetSet::setActive(gacha, false);
    int done = 0;
    // Counts the finished sub-tasks; a missing one is not counted. With steps 3, 5, 1 and progress
    // 3, 2, 1 the count is 2, so the claim button stays hidden, as it takes all three.
    for (int i = 0; i < 3; ++i)
        if (const Value* task = sideTaskAt(record, i))
            if (sideTaskInt(*task, "step") == sideTaskInt(*task, "progress")) ++done;
    auto rows = InfoController::GetInstance()->getDBInfoList<GameSetting>(DatabaseGManager::QueryEnum::GetGameSettingByKey,
                                                                         {std::string("side_mission_refresh_requirement")});
    std::shared_ptr<GameSetting> setting;
    // The price for swapping the mission comes from the game settings. When the setting is missing
    // or malformed, the former price and its label stay.
    if (GameSetting::TryGetValidGameSetting(rows.get(), setting) && setting && setting->valueDict &&
        setting->valueDict->is_object() && setting->valueDict->contains("credit")) {
        try {
            // The member is assigned before the label is written, and a value that cannot be
            // converted throws before the assignment, so label and charged price do not drift
            // apart.
            itemRequired_payBtn = sideCredit(*setting->valueDict);
            WidgetSet::setText(payRequirment, std::to_string(itemRequired_payBtn));
        } catch (const std::exception& e) {
            DebugHelper::LogError(std::string("SideMissionLayer: the refresh price is no number: ") + e.what());
        }
    }
    if (record->refresh == 1) refresh = 1;
    // The claim and pay buttons belong to the mission face, so they go off while the player waits;
    // the other branch does the same to the refresh button of the waiting face.
    if (sideNow() < expiryTime) {
        WidgetSet::setActive(claimBtn, false);
        WidgetSet::setActive(payBtn, false);
        changePanelSmallSize(0, record);
    } else {
        WidgetSet::setActive(refreshNowBtn, false);
        if (done == 3) {
            WidgetSet::setActive(claimBtn, true);
            WidgetSet::setActive(payBtn, false);
        } else {
            WidgetSet::setActive(claimBtn, false);
            if (refresh == 1) WidgetSet::setActive(payBtn, true);
        }
        changePanelBigSize(0, record);
    }
}

// --- rolling the panel -------------------------------------------------------------------------------

float SideMissionLayer::panelHeight() const {
    // The w of the clip region is the height. Without a panel the result is 0, which collapsePanel
    // takes as already shut.
    auto* p = popUpPanel.get();
    return p ? p->baseClipRegion().w : 0.0f;
}

void SideMissionLayer::setPanelHeight(float height) {
    if (auto* p = popUpPanel.get()) {
        engine::Vector4 r = p->baseClipRegion();
        r.w = height;
        p->setBaseClipRegion(r);
    }
}

void SideMissionLayer::setRolls(float topY, float botY) {
    for (auto [roll, y] : {std::pair{topRoll.get(), topY}, std::pair{botRoll.get(), botY}})
        if (roll) {
            engine::Vector3 p = roll->transform()->localPosition();
            p.y = y;
            roll->transform()->setLocalPosition(p);
        }
}

void SideMissionLayer::markPanelChanged() {
    // The true takes in the sprites of inactive objects too, so the face that is switched off is
    // marked as well.
    if (auto* p = popUpPanel.get())
        for (gui::UISprite* s : p->gameObject()->getComponentsInChildren<gui::UISprite>(true)) s->markAsChanged();
}

// Starts the two halves of a roll: collapsePanel shuts the scroll and swaps the face, then the
// chosen opening routine fills it and lets it grow. They meet through collapsed, which must be
// false before either starts, and openSideMission tells the closing half which face to switch on.
// The delay applies to the closing half only; the opening half simply waits longer.
void SideMissionLayer::startRoll(bool toMissionFace, float delay, const std::shared_ptr<UserSideMissionInfo>& record) {
    collapsed = false;
    openSideMission = toMissionFace;
    // A roll that is still going would fight this one over the clip height.
    stopRoutine(kSideRollRoutine);
    engine::Ref<SideMissionLayer> self(this);
    // The routines take the Ref and the record by value, because they run on after this call and
    // its arguments are gone.
    startRoutine(kSideRollRoutine, collapsePanel(self, delay, record));
    startRoutine(kSideRollRoutine, toMissionFace ? updatePanelBigSize(self, record) : updatePanelSmallSize(self, record));
}

void SideMissionLayer::changePanelSmallSize(float delay, const std::shared_ptr<UserSideMissionInfo>& record) {
    startRoll(false, delay, record);
}

void SideMissionLayer::changePanelBigSize(float delay, const std::shared_ptr<UserSideMissionInfo>& record) {
    startRoll(true, delay, record);
}

namespace {
// The roll moves by whole units: a product of 12.4 gives a step of 12.
float sideRollStep() { return static_cast<float>(std::lround(engine::Time::deltaTime() * SideMissionLayer::kRollSpeed)); }
}  // namespace

// Shrinks the clip to height 1, frame by frame, with the two rolls following its edges, and then
// swaps the faces. The layer may be destroyed during any wait, so each pass fetches it from the
// Ref again and leaves when it is gone.
engine::Routine SideMissionLayer::collapsePanel(engine::Ref<SideMissionLayer> self, float delay,
                                                std::shared_ptr<UserSideMissionInfo> record) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    for (;;) {
        SideMissionLayer* s = self.get();
        if (!s) co_return;
        // The mission container is asked and not the waiting one, because CreateSideMission has
        // already hidden the latter when a roll starts from the waiting face.
        const bool missionFace = sideActive(s->sideMissionContainer);
        const float topY = missionFace ? 96.0f : 251.0f, botY = missionFace ? -31.0f : 124.0f;
        float h = s->panelHeight();
        if (h > 1) {
            WidgetSet::setActive(s->gacha, false);
            h -= sideRollStep();
            s->setPanelHeight(h);
            // Each roll sits half the clip height from its resting place. On the mission face at
            // height 200 the top one is at 196 and the bottom one at -131.
            s->setRolls(h * 0.5f + topY, botY - h * 0.5f);
            co_await engine::NextFrame{};
            continue;
        }
        // The last step can go past 1, so the height and both rolls are put on their exact end
        // values.
        s->setPanelHeight(1);
        s->setRolls(topY, botY);
        s->markPanelChanged();
        // There is no wait between this and the switch of faces below, so the opening routine,
        // which polls this flag, finds the right face active.
        s->collapsed = true;
        // The faces are swapped only while the scroll is shut, so the change is not seen.
        if (s->openSideMission) {
            WidgetSet::setActive(s->sideMissionContainer, true);
            WidgetSet::setActive(s->gachaContainer, false);
        } else {
            WidgetSet::setActive(s->sideMissionContainer, false);
            WidgetSet::setActive(s->gachaContainer, true);
            WidgetSet::setActive(s->refreshNowBtn, false);
            // One countdown at a time: the last one shut toward the waiting face counts.
            s->stopRoutine(kSideCountdownRoutine);
            // The countdown starts once the waiting face is on. Started earlier, it could find the
            // face inactive and would then not roll on to the mission when the time is up.
            s->startRoutine(kSideCountdownRoutine, updateTime(self, record));
        }
        co_return;
    }
}

// Second half of a roll toward the mission: waits until the panel is shut, writes the record into
// the face and grows the clip to its full height.
engine::Routine SideMissionLayer::updatePanelBigSize(engine::Ref<SideMissionLayer> self,
                                                     std::shared_ptr<UserSideMissionInfo> record) {
    // The condition also comes true when the layer is gone, or the routine would wait for ever;
    // the check after the wait then ends it.
    engine::WaitUntil shut([self] { return !self || self->collapsed; });
    co_await shut;
    if (!self) co_return;
    // Filled while the clip is one unit high, so the player does not see the old texts change.
    self->showDataOnScroll(record);
    if (auto* p = self->popUpPanel.get()) p->transform()->setLocalPosition(engine::Vector3(7, 33, 0));
    for (;;) {
        SideMissionLayer* s = self.get();
        if (!s) co_return;
        float h = s->panelHeight();
        if (h < kMissionFaceHeight) {
            h += sideRollStep();
            s->setPanelHeight(h);
            s->setRolls(h * 0.5f + 96, -31 - h * 0.5f);
            co_await engine::NextFrame{};
            continue;
        }
        // Growing can overshoot as well, so the end values are set outright. The rolls end 505
        // units from 96 and -31, at 601 and -536.
        s->setPanelHeight(kMissionFaceHeight);
        s->setRolls(601, -536);
        s->markPanelChanged();
        co_return;
    }
}

// Second half of a roll toward the waiting face. It works like updatePanelBigSize with other
// offsets, and also sets the price of having the next mission assigned at once.
engine::Routine SideMissionLayer::updatePanelSmallSize(engine::Ref<SideMissionLayer> self,
                                                       std::shared_ptr<UserSideMissionInfo> record) {
    engine::WaitUntil shut([self] { return !self || self->collapsed; });
    co_await shut;
    if (!self) co_return;
    if (record && record->immediate_assign_requirement) {
        try {
            // This price comes from the record itself and not from the game settings. A value that
            // cannot be converted leaves the former price in place.
            self->itemRequired_refreshBtn = sideCredit(*record->immediate_assign_requirement);
            WidgetSet::setText(self->refreshNowRequirement, std::to_string(self->itemRequired_refreshBtn));
        } catch (const std::exception& e) {
            DebugHelper::LogError(std::string("SideMissionLayer: the assign-now price is no number: ") + e.what());
        }
        WidgetSet::setActive(self->refreshNowBtn, true);
    }
    self->showDataOnScroll(record);
    if (auto* p = self->popUpPanel.get()) p->transform()->setLocalPosition(engine::Vector3(7, 188, 0));
    for (;;) {
        SideMissionLayer* s = self.get();
        if (!s) co_return;
        float h = s->panelHeight();
        if (h < kWaitingFaceHeight) {
            h += sideRollStep();
            s->setPanelHeight(h);
            s->setRolls(h * 0.5f + 250, 125 - h * 0.5f);
            co_await engine::NextFrame{};
            continue;
        }
        s->setPanelHeight(kWaitingFaceHeight);
        // The end values lie 350 units from 250 and 125, the offsets used while growing.
        s->setRolls(600, -225);
        s->markPanelChanged();
        // The machine appears only when the scroll is fully open; collapsePanel hides it again
        // with the first step of closing.
        WidgetSet::setActive(s->gacha, true);
        WidgetSet::setActive(s->refreshNowBtn, true);
        co_return;
    }
}

// --- the mission face ----------------------------------------------------------------------------

void SideMissionLayer::showDataOnScroll(const std::shared_ptr<UserSideMissionInfo>& record) {
    if (!record) return;
    WidgetSet::setText(subMissionTitle, StringFormat::format("{0}{1}{2}", LocalizationHelper::GetLocalizedString("[[common_side_mission]]"), " ", record->count));
    // The atlas is set again each time because showRow may have given an icon a hero sprite for
    // the record before.
    for (auto* icon : {subMissionIcon1.get(), subMissionIcon2.get(), subMissionIcon3.get()})
        if (icon) icon->setAtlas(mission3Atlas.get());
    for (auto* stamp : {completeSprite1.get(), completeSprite2.get(), completeSprite3.get()})
        if (stamp) stamp->setAlpha(0);
    for (auto* count : {subMissionCount1.get(), subMissionCount2.get(), subMissionCount3.get()})
        if (count) count->setColor(gui::Color(1, 0, 0, 1));
    WidgetSet::setText(difficultyLabel, LocalizationHelper::GetLocalizedString("[[common_difficulty]]"));
    gui::UISprite* stars[3] = {star1.get(), star2.get(), star3.get()};
    for (auto* star : stars)
        if (star) star->setSpriteName("MissionStar_bg");
    // A difficulty of 2 lights the first two stars. Values above 3 are cut to the three stars
    // there are, and 0 or less lights none.
    for (int i = 0; i < std::min(record->difficulty, 3); ++i)
        if (stars[i]) stars[i]->setSpriteName("MissionStar_Icon");
    showReward(record);
    for (int i = 0; i < 3; ++i) showRow(i, sideTaskAt(record, i));
}

// Writes the reward entries into their labels; a key not handled below is ignored. Credit, hero
// and item share one gift icon and count, so if a reward has several of them, the last one in the
// dictionary's order is what shows.
void SideMissionLayer::showReward(const std::shared_ptr<UserSideMissionInfo>& record) {
    if (!record->reward || !record->reward->rewardDict || !record->reward->rewardDict->is_object()) return;
    const Value& dict = *record->reward->rewardDict;
    for (auto it = dict.begin(); it != dict.end(); ++it) {
        const std::string& key = it.key();
        if (key == "coin") {
            WidgetSet::setText(coinCount, StringFormat::format("{0}{1}{2}", LocalizationHelper::GetLocalizedString("[[common_coin]]"), ": ", ObjectExtensions::ToString(*it)));
        } else if (key == "exp") {
            WidgetSet::setText(expCount, StringFormat::format("{0}{1}{2}{3}", LocalizationHelper::GetLocalizedString("[[common_player]]"), LocalizationHelper::GetLocalizedString("[[common_exp]]"), ": ",
                                                     ObjectExtensions::ToString(*it)));
        } else if (key == "credit") {
            if (auto* g = giftIcon.get()) {
                g->setAtlas(icon1Atlas.get());
                g->setSpriteName("IconCredit");
            }
            WidgetSet::setText(giftCount, StringFormat::format("{0}{1}", "x", ObjectExtensions::ToString(*it)));
        } else if (key == "hero") {
            WidgetSet::setText(giftCount, "");
            std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
            // Only the first hero is shown, without a count. Unreadable hero data is logged and
            // the rest of the reward is still written.
            try {
                if (record->reward->TryGetHero(heroes) && heroes && !heroes->empty() && heroes->front())
                    WidgetSet::setSprite(giftIcon.get(), StringFormat::format("#{0}-atlasicon", heroes->front()->asset_key));
            } catch (const std::exception& e) {
                DebugHelper::LogError(std::string("SideMissionLayer: the reward's heroes cannot be read: ") + e.what());
            }
        } else if (key == "item" && it->is_object()) {
            // Item ids are the keys of the object and therefore strings, which is why the two key
            // items are compared as text. Another id gets its own asset: 700 becomes
            // #item_700-atlasicon.
            for (auto item = it->begin(); item != it->end(); ++item) {
                const std::string& id = item.key();
                gui::UISprite* g = giftIcon.get();
                if (id == std::to_string(QB_Setting::itemGoldThemeKey)) {
                    if (g) {
                        g->setAtlas(icon4Atlas.get());
                        g->setSpriteName("IconKeyGold");
                    }
                } else if (id == std::to_string(QB_Setting::itemSilverThemeKey)) {
                    if (g) {
                        g->setAtlas(icon4Atlas.get());
                        g->setSpriteName("IconKeySilver");
                    }
                } else {
                    WidgetSet::setSprite(g, StringFormat::format("#item_{0}-atlasicon", id));
                }
                WidgetSet::setText(giftCount, "x" + ObjectExtensions::ToString(*item));
            }
        }
    }
}

// Fills one row from its sub-task, or hides it when there is none. The index must be 0, 1 or 2.
// The arrays hold pointers to the members, not copies, so writing through steps changes the
// layer's own field.
void SideMissionLayer::showRow(int index, const Value* task) {
    engine::Ref<engine::GameObject>* rows[3] = {&subMissionRow1, &subMissionRow2, &subMissionRow3};
    engine::Ref<gui::UISprite>* icons[3] = {&subMissionIcon1, &subMissionIcon2, &subMissionIcon3};
    engine::Ref<gui::UISprite>* stamps[3] = {&completeSprite1, &completeSprite2, &completeSprite3};
    engine::Ref<gui::UILabel>* bases[3] = {&subMissionBaseCount1, &subMissionBaseCount2, &subMissionBaseCount3};
    engine::Ref<gui::UILabel>* counts[3] = {&subMissionCount1, &subMissionCount2, &subMissionCount3};
    engine::Ref<gui::UILabel>* contents[3] = {&subMIssionContent1, &subMIssionContent2, &subMIssionContent3};
    int32_t* steps[3] = {&subMission1Step, &subMission2Step, &subMission3Step};
    // A record with fewer sub-tasks than rows shows what it has.
    WidgetSet::setActive(*rows[index], task != nullptr);
    if (!task) return;
    const int32_t step = sideTaskInt(*task, "step");
    *steps[index] = step;
    auto replace = task->find("description_replace");
    // Without a usable replacement object an empty one is passed, so the description goes through
    // the same call with nothing to replace.
    const Value replacements = replace != task->end() && replace->is_object() ? *replace : Value::object();
    WidgetSet::setText(*contents[index], TagsConversionHelper::replaceG11NText(sideTaskText(*task, "description"), replacements));
    const std::string iconName = sideTaskText(*task, "icon");
    if (gui::UISprite* icon = icons[index]->get()) {
        icon->setSpriteName(iconName);
        // A name that contains hero is loaded as an asset of its own, so hero_3 becomes
        // #hero_3-atlasicon, and is drawn at 140 by 140. Other names are sprites of the mission
        // atlas that showDataOnScroll has set.
        if (iconName.find("hero") != std::string::npos) {
            WidgetSet::setSprite(icon, StringFormat::format("#{0}-atlasicon", iconName));
            icon->setDimensions(140, 140);
        } else {
            icon->setDimensions(156, 166);
        }
    }
    // The two numbers are separate labels so that only the progress changes colour: 2 of 5 is
    // written as 2 in one and /5 in the other.
    WidgetSet::setText(*bases[index], StringFormat::format("{0}{1}", "/", std::to_string(step)));
    const int32_t progress = sideTaskInt(*task, "progress");
    // One started sub-task is enough; showPopUpPayForNext then warns that a mission in progress is
    // being given up.
    if (progress >= 1) inProgress = true;
    WidgetSet::setText(*counts[index], std::to_string(progress));
    if (progress >= step) {
        if (auto* c = counts[index]->get()) c->setColor(gui::colors::white);
        gui::UISprite* stamp = stamps[index]->get();
        if (stamp) stamp->setAlpha(1);
        auto* settings = UserDefaultGManager::GetInstance();
        // The animation plays the first time a finished row is shown. The flag is then saved, and
        // later showings just have the stamp visible at once.
        if (!settings->Load<bool>(kSideTaskKeys[index], UserDefaultFileType::UserDefault, false, true)) {
            if (stamp) startRoutine(runShowCompleteSprite(engine::Ref<gui::UISprite>(stamp)));
            settings->Save(true, kSideTaskKeys[index], UserDefaultFileType::UserDefault);
        }
    }
}

// Drops the completion stamp onto its row: hidden for 0.2 seconds, then shrinking from double to
// normal size while it fades in. The stamp can vanish during a wait, so it is checked again
// afterwards.
engine::Routine SideMissionLayer::runShowCompleteSprite(engine::Ref<gui::UISprite> stamp) {
    if (!stamp) co_return;
    stamp->setAlpha(0);
    co_await engine::WaitForSeconds(0.2f);
    if (!stamp) co_return;
    engine::Transform* t = stamp->transform();
    t->setLocalScale(engine::Vector3(2, 2, 2));
    engine::Ref<gui::UISprite> target = stamp;
    // The tween outlives this scope's locals, so its two functions hold a Ref of their own; with
    // the sprite gone the getter reports the end value and the setter does nothing.
    tween::to<float>([target] { return target ? target->alpha() : 1.0f; },
                     [target](float a) {
                         if (auto* s = target.get()) s->setAlpha(a);
                     },
                     1.0f, 0.15f)
        ->setEase(tween::Ease::InCubic)
        ->setTarget(t);
    tween::TweenPtr grow = tween::scale(t, 1.0f, 0.3f);
    // Waiting for the scale tween is enough: it takes 0.3 seconds and the fade only 0.15.
    engine::WaitUntil grown([grow] { return grow->isDone(); });
    co_await grown;
}

// --- the countdown ---------------------------------------------------------------------------------

engine::Routine SideMissionLayer::updateTime(engine::Ref<SideMissionLayer> self, std::shared_ptr<UserSideMissionInfo> record) {
    if (!self) co_return;
    WidgetSet::setActive(self->timeContainer, true);
    int64_t remaining = self->expiryTime - sideNow();
    for (;;) {
        SideMissionLayer* s = self.get();
        if (!s) co_return;
        // No request is needed at this point: the record that came with the countdown already
        // holds the mission. If the waiting face has been closed meanwhile, another roll has taken
        // over and none is started here.
        if (remaining <= 0) {
            if (sideActive(s->gachaContainer)) {
                s->changePanelBigSize(0, record);
                WidgetSet::setActive(s->refreshNowBtn, false);
            }
            co_await engine::NextFrame{};
            co_await engine::NextFrame{};
            co_return;
        }
        // Below one day (86400 seconds) the label is a clock. From there up to thirty days it
        // shows whole days, rounded down: 90000 seconds reads as 1 day.
        if (remaining < 86400) {
            WidgetSet::setText(s->timeLabel, DateTimeHelper::getDateTimeStringWithFormat(remaining, "H:mm:ss"));
        } else if (remaining < 2592000) {
            WidgetSet::setText(s->timeLabel, StringFormat::format("{0}{1}", remaining / 86400, LocalizationHelper::GetLocalizedString("[[common_day]]")));
        }
        remaining = s->expiryTime - sideNow();
        co_await engine::NextFrame{};
    }
}

// --- claiming and paying ---------------------------------------------------------------------------

void SideMissionLayer::onBtnClickToReceiveReward() {
    actionClaimSideMissionReward = std::make_shared<ActionClaimSideMissionReward>();
    actionClaimSideMissionReward->setParams();
    actionClaimSideMissionReward->setCallback(engine::Ref<SideMissionLayer>(this));
    actionClaimSideMissionReward->send();
}

void SideMissionLayer::OnClaimReward(int count) { ClaimMessageReward(count); }

// Sends the stored claim action again instead of making a new one, so it does nothing when init
// has not created one. The count is not used.
void SideMissionLayer::ClaimMessageReward(int) {
    if (!actionClaimSideMissionReward) return;
    actionClaimSideMissionReward->setParams();
    actionClaimSideMissionReward->send();
}

// Shows a confirm popup, making it on first use and keeping it in the given slot. Each question
// needs its own slot, because onPopupBtnClick tells the popups apart by comparing them with the
// slots.
void SideMissionLayer::showConfirm(engine::Ref<GeneralPopupController>& slot, const std::string& descriptionKey, int32_t price) {
    if (!slot) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("SideMissionLayer: the confirm popup cannot be made");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        slot = engine::Ref<GeneralPopupController>(p);
    }
    // Written at each showing: the price may have changed since the popup was made, and
    // the text must name the price that will be charged.
    slot->setDescription(StringFormat::format(LocalizationHelper::GetLocalizedString(descriptionKey), price));
    PopupGManager::ShowPopUp(slot.get(), true);
}

void SideMissionLayer::showPopUpPayForNext() {
    // When the credit check fails, no question is asked and nothing is sent.
    if (!ShopManager::GetInstance()->checkUserCredit(itemRequired_payBtn, lobbySceneController.get())) return;
    // Both popups lead to the same request; only the wording differs, depending on whether
    // progress would be lost.
    if (inProgress)
        showConfirm(_payAndGiveUpPopupController, "[[popup_pay_give_up_mission]]", itemRequired_payBtn);
    else
        showConfirm(_payForNextPopupController, "[[popup_pay_refresh_mission]]", itemRequired_payBtn);
}

void SideMissionLayer::showPopUpPayToRefresh() {
    if (!ShopManager::GetInstance()->checkUserCredit(itemRequired_refreshBtn, lobbySceneController.get())) return;
    showConfirm(_payToRefreshNowPopupController, "[[popup_pay_refresh_now]]", itemRequired_refreshBtn);
}

// The type is 1 when the player pays to replace the mission on show and 2 when paying to end the
// waiting. As with a claim, the action is stored before it is sent.
void SideMissionLayer::sendGetNext(int type) {
    actionGetNextSideMission = std::make_shared<ActionGetNextSideMission>();
    actionGetNextSideMission->setParams(type);
    actionGetNextSideMission->setCallback(engine::Ref<SideMissionLayer>(this));
    actionGetNextSideMission->send();
}

void SideMissionLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController) return;
    // Retry popups are looked for first, since they report to the same handler. Buttons other than
    // RIGHT do nothing for them here.
    if (ActionBase* failed = _retryPopups.failedFor(popupController)) {
        // Decision: the retry popup's RIGHT sends the failed request again, as the task tabs do.
        if (popupButton == PopupButton::RIGHT) resendFailed(failed);
        return;
    }
    if (popupButton != PopupButton::RIGHT) return;
    if (popupController == _payForNextPopupController.get() || popupController == _payAndGiveUpPopupController.get())
        sendGetNext(1);
    else if (popupController == _payToRefreshNowPopupController.get())
        sendGetNext(2);
}

// Needed whenever the mission changes, or the rows of the next one would count as already animated
// and show their stamps without the animation.
void SideMissionLayer::clearSubTaskCompleteData() {
    for (const char* key : kSideTaskKeys) UserDefaultGManager::GetInstance()->Save(false, key, UserDefaultFileType::UserDefault);
}

// Takes the price off the User that InfoController returns. Without a stored user only the top bar
// is refreshed.
void SideMissionLayer::updateCredit_PayBtn() {
    if (auto user = InfoController::GetInstance()->getInstanceInfo<User>()) user->credit -= itemRequired_payBtn;
    if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
}

void SideMissionLayer::updateCredit_RefreshNowBtn() {
    if (auto user = InfoController::GetInstance()->getInstanceInfo<User>()) user->credit -= itemRequired_refreshBtn;
    if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
}

// A new request replaces the former one before it goes out, so its reply is the one actionSuccess
// accepts as the list.
void SideMissionLayer::sendFreshList() {
    actionGetSideMissionList = makeListRequest();
    actionGetSideMissionList->send();
}

// Refreshes the lobby count at once, but the top bar and the list only after the given time. The
// layer may have gone during the wait, hence the second check.
engine::Routine SideMissionLayer::waitForUpdateList(engine::Ref<SideMissionLayer> self, float timeToWait) {
    if (!self) co_return;
    if (auto* lobby = self->lobbySceneController.get()) lobby->updateLobbyCount();
    co_await engine::WaitForSeconds(timeToWait);
    if (!self) co_return;
    if (auto* lobby = self->lobbySceneController.get()) lobby->updateTopBar();
    self->sendFreshList();
}

// --- replies -------------------------------------------------------------------------------------

void SideMissionLayer::actionSuccess(ActionBase& action) {
    if (&action == actionGetSideMissionList.get()) {
        CreateSideMission(actionGetSideMissionList->userSideMissionInfo);
    } else if (&action == actionClaimSideMissionReward.get()) {
        // The flags are cleared before the next mission is shown, which reads them in showRow.
        clearSubTaskCompleteData();
        _claimedReward = true;
        // A missing icon gives the origin as the starting point, so the reward effect can still
        // run.
        auto at = [](const engine::Ref<gui::UISprite>& s) { return s ? s->transform()->position() : engine::Vector3(0, 0, 0); };
        LobbySceneController* lobby = lobbySceneController.get();
        if (lobby) lobby->updateLobbyCount();
        engine::Ref<SideMissionLayer> self(this);
        // The rest waits for the end of the reward effect: first the top bar, then the callback,
        // and last a new list request, whose reply replaces the claimed mission. The layer may be
        // gone by then, so it is held through a Ref.
        TweenHelper::claimRewardEffect(lobby, actionClaimSideMissionReward->rewardClaimed, at(coinIcon), at(expIcon), at(giftIcon),
                                       [self] {
                                           SideMissionLayer* s = self.get();
                                           if (!s) return;
                                           if (auto* l = s->lobbySceneController.get()) l->updateTopBar();
                                           if (s->_claimedReward && s->onClaimRewardCallback) s->onClaimRewardCallback(s);
                                           s->sendFreshList();
                                       });
    } else if (&action == actionGetNextSideMission.get()) {
        clearSubTaskCompleteData();
        if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
        // The stored record itself, which the reply has just replaced.
        CreateSideMission(InfoController::GetInstance()->getInstanceInfo<UserSideMissionInfo>(false));
    }
}

void SideMissionLayer::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    // The popup can outlast the layer; with the Ref empty, a press does nothing.
    engine::Ref<SideMissionLayer> self(this);
    _retryPopups.show(action, errorMsg, [self](ActionBase* failed, PopupButton b) {
        SideMissionLayer* s = self.get();
        if (s && b == PopupButton::RIGHT) s->resendFailed(failed);
    });
}

// The failed action is only compared, not read, and a request that has since been replaced is not
// sent again. The action goes out with the parameters it already has.
void SideMissionLayer::resendFailed(ActionBase* failed) {
    if (!failed) return;
    if (failed == actionGetSideMissionList.get())
        actionGetSideMissionList->send();
    else if (failed == actionClaimSideMissionReward.get())
        actionClaimSideMissionReward->send();
}

// --- the template ---------------------------------------------------------------------------------

void SideMissionLayer::buildTemplate(engine::GameObject* root) {
    if (!root->getComponent<gui::UIPanel>()) root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<SideMissionLayer>();
    auto child = [](engine::GameObject* parent, const std::string& name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&](engine::GameObject* parent, const std::string& name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    auto sprite = [&](engine::GameObject* parent, const std::string& name) {
        return engine::Ref<gui::UISprite>(child(parent, name)->addComponent<gui::UISprite>());
    };
    engine::Ref<SideMissionLayer> self(layer);
    // The handler is a pointer to a member function, called through the Ref, so a press after the
    // layer has gone has no effect. The collider gives the button the area that can be pressed.
    auto button = [&](engine::GameObject* parent, const std::string& name, void (SideMissionLayer::*press)()) {
        engine::GameObject* o = child(parent, name);
        o->addComponent<engine::BoxCollider>()->size = engine::Vector3(200, 80, 1);
        auto* b = o->addComponent<gui::UIButton>();
        gui::EventDelegate::add(b->onClick, gui::EventDelegate([self, press] {
                                    if (auto* s = self.get()) (s->*press)();
                                }));
        return engine::Ref<gui::UIButton>(b);
    };
    engine::GameObject* panelObject = child(root, "PopUpPanel");
    auto* panel = panelObject->addComponent<gui::UIPanel>();
    panel->setClipping(gui::UIPanel::Clipping::SoftClip);
    // The scroll starts shut: 640 wide and 1 high, the same height Show sets.
    panel->setBaseClipRegion(engine::Vector4(0, 0, 640, 1));
    layer->popUpPanel = engine::Ref<gui::UIPanel>(panel);
    layer->topRoll = engine::Ref<engine::GameObject>(child(root, "TopRoll"));
    layer->botRoll = engine::Ref<engine::GameObject>(child(root, "BotRoll"));
    layer->topRoll->addComponent<gui::UISprite>()->setSpriteName("Roll");
    layer->botRoll->addComponent<gui::UISprite>()->setSpriteName("Roll");

    engine::GameObject* face = child(panelObject, "SideMissionContainer");
    layer->sideMissionContainer = engine::Ref<engine::GameObject>(face);
    layer->subMissionTitle = label(face, "Title");
    layer->difficultyLabel = label(face, "Difficulty");
    layer->star1 = sprite(face, "Star1");
    layer->star2 = sprite(face, "Star2");
    layer->star3 = sprite(face, "Star3");
    layer->coinIcon = sprite(face, "CoinIcon");
    layer->coinCount = label(face, "CoinCount");
    layer->expIcon = sprite(face, "ExpIcon");
    layer->expCount = label(face, "ExpCount");
    layer->giftIcon = sprite(face, "GiftIcon");
    layer->giftCount = label(face, "GiftCount");
    // Pointers to the layer's own members for one row, so a single loop can fill the three
    // numbered sets.
    struct RowSlots {
        engine::Ref<engine::GameObject>* row;
        engine::Ref<gui::UISprite>*icon, *stamp;
        engine::Ref<gui::UILabel>*base, *count, *content;
    };
    const RowSlots rows[3] = {
        {&layer->subMissionRow1, &layer->subMissionIcon1, &layer->completeSprite1, &layer->subMissionBaseCount1,
         &layer->subMissionCount1, &layer->subMIssionContent1},
        {&layer->subMissionRow2, &layer->subMissionIcon2, &layer->completeSprite2, &layer->subMissionBaseCount2,
         &layer->subMissionCount2, &layer->subMIssionContent2},
        {&layer->subMissionRow3, &layer->subMissionIcon3, &layer->completeSprite3, &layer->subMissionBaseCount3,
         &layer->subMissionCount3, &layer->subMIssionContent3},
    };
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* row = child(face, "SubMission" + std::to_string(i + 1));
        // The rows are 180 units apart, at heights 200, 20 and -160.
        row->transform()->setLocalPosition(engine::Vector3(0, 200 - 180.0f * i, 0));
        *rows[i].row = engine::Ref<engine::GameObject>(row);
        *rows[i].icon = sprite(row, "Icon");
        *rows[i].stamp = sprite(row, "CompleteStamp");
        (*rows[i].stamp)->setSpriteName("MissionComplete");
        (*rows[i].stamp)->setAlpha(0);
        *rows[i].base = label(row, "BaseCount");
        *rows[i].count = label(row, "Count");
        *rows[i].content = label(row, "Content");
    }
    layer->claimBtn = button(face, "ClaimButton", &SideMissionLayer::onBtnClickToReceiveReward);
    layer->payBtn = button(face, "PayButton", &SideMissionLayer::showPopUpPayForNext);
    // The price label hangs under its button, so it is shown and hidden together with it.
    layer->payRequirment = label(layer->payBtn->gameObject(), "Price");
    layer->claimBtn->gameObject()->setActive(false);
    layer->payBtn->gameObject()->setActive(false);
    face->setActive(false);

    engine::GameObject* waiting = child(panelObject, "GachaContainer");
    layer->gachaContainer = engine::Ref<engine::GameObject>(waiting);
    layer->gacha = engine::Ref<engine::GameObject>(child(waiting, "Gacha"));
    layer->gacha->addComponent<gui::UISprite>()->setSpriteName("Gacha");
    layer->gacha->setActive(false);
    engine::GameObject* time = child(waiting, "TimeContainer");
    layer->timeContainer = engine::Ref<engine::GameObject>(time);
    layer->timeLabel = label(time, "TimeLabel");
    time->setActive(false);
    layer->refreshNowBtn = button(waiting, "RefreshNowButton", &SideMissionLayer::showPopUpPayToRefresh);
    layer->refreshNowRequirement = label(layer->refreshNowBtn->gameObject(), "Price");
    layer->refreshNowBtn->gameObject()->setActive(false);
    waiting->setActive(false);
}

// Each instance gets its own object tree, built by the factory under the parent it is given.
std::shared_ptr<engine::PoolTemplate> SideMissionLayer::makeTemplate() {
    return engine::PoolTemplate::fromFactory(kTemplateName, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(kTemplateName, parent);
        buildTemplate(go);
        return go;
    });
}

void SideMissionLayer::registerTemplate() {
    // Without a template manager nothing is built or registered.
    if (auto* registry = TemplateGManager::GetInstance()) registry->addTemplate(kTemplateName, makeTemplate());
}
