/*
 * Drives the main button row at the foot of the lobby: its drop-up menus, feature locks and notice
 * marks. The template builder creates and wires the widgets, then init applies the lobby's unlock
 * state and fills the counters, which enabling the bar refreshes again. Button taps close open
 * menus, run the callback the lobby installed and then settle the music. Marks are fed from stored
 * data along three ways: recounts on init and enable, a once-a-second poll, and the opened or
 * closed events of three menus. Unlock effects are queued on the lobby and lift their lock only
 * through a completion callback.
 */
#include "shell/BotBarController.h"

#include <algorithm>
#include <set>

#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "missions/ThemeHelper.h"
#include "net/ActionBase.h"
#include "net/InfoController.h"
#include "net/Notice.h"
#include "net/SpecialMission.h"
#include "net/UserLoginBonusInfo.h"
#include "net/UserUnlockedTheme.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/AppVersionWindow.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/LayerController.h"
#include "ui/SoundGManager.h"
#include "ui/TapFace.h"
#include "ui/UIEventGManager.h"
#include "ui/UI_DropUpButton.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

using TT = MissionThemeType;

// Fades a widget's alpha; with hideAtEnd its object is switched off when the fade ends.
void fade(gui::UIWidget* w, float from, float to, float duration, bool hideAtEnd) {
    if (!w) return;
    // The tween can outlive the widget, so its getter, setter and end step go through this Ref and
    // do nothing once the widget is gone.
    engine::Ref<gui::UIWidget> ref(w);
    w->setAlpha(from);
    auto t = std::make_shared<tween::ValueTween<float>>(
        [ref] { return ref ? ref->alpha() : 0.0f; },
        [ref](const float& a) {
            if (ref) ref->setAlpha(a);
        },
        to, duration);
    // The widget is the tween's target, so that a later fade of the same widget can find this one
    // and end it.
    t->setTarget(w);
    if (hideAtEnd)
        t->onComplete([ref] {
            if (ref) ref->gameObject()->setActive(false);
        });
    // Ends a fade still running on this widget, which would otherwise fight over the alpha or
    // switch the object off after a new fade-in. It has to come before add, since the new tween
    // has the same target.
    tween::Tweens::kill(w);
    tween::Tweens::add(t);
}

// Splits at each bar and keeps empty parts: "3||7" gives "3", "" and "7", and an empty text gives
// one empty part. Callers have to skip the empty ones.
std::vector<std::string> splitBars(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The comparison includes the end of the text so that a trailing bar yields its last empty
    // part: for "3|" the second round starts at 2, which equals the size, and adds "".
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        out.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return out;
}

std::shared_ptr<Notice> noticeCopy() { return InfoController::GetInstance()->getInstanceInfo<Notice>(true); }

bool themeOpen(Theme& t) { return Theme::isMissionThemeValid(t); }

}  // namespace

void BotBarController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* bar = root->addComponent<BotBarController>();
    engine::GameObject* body = engine::GameObject::create("Body", root->transform());
    bar->bodyContainer = engine::Ref<gui::UIWidget>(body->addComponent<gui::UIWidget>());
    // The row of main buttons along the foot of the screen; each drop-up menu stands on its
    // button, its entries one above the other once it has risen.
    constexpr float kRowY = -310;
    // Entries are placed relative to their menu's panel, so entry 2 stands 220 above the button
    // row.
    constexpr float kEntryStep = 110;
    constexpr int kButtonWidth = 160, kButtonHeight = 100;
    // A drop-up panel: its object with the sub-button panel under it, closed.
    auto panel = [body](const char* name, float x) {
        engine::GameObject* go = engine::GameObject::create(name, body->transform());
        go->transform()->setLocalPosition(engine::Vector3(x, kRowY, 0));
        auto* dropUp = go->addComponent<UI_DropUpButton>();
        engine::GameObject* inner = engine::GameObject::create("Panel", go->transform());
        dropUp->panel = engine::Ref<gui::UIPanel>(inner->addComponent<gui::UIPanel>());
        // The entries are created below this inner object and so stay hidden with it until the
        // menu opens.
        inner->setActive(false);
        return engine::Ref<UI_DropUpButton>(dropUp);
    };
    constexpr float kLobbyX = -390, kBattleX = -205, kHeroX = -19, kConstellationX = 162, kSummonX = 350, kFriendX = 535;
    auto heroPanel = panel("HeroPanel", kHeroX);
    bar->battleDropUpButton = panel("BattlePanel", kBattleX);
    bar->constellationDropUpButton = panel("ConstellationPanel", kConstellationX);
    bar->friendDropUpButton = panel("FriendPanel", kFriendX);
    // The order is a contract with unlockRoutine, which opens a menu by its index here: 0 hero, 1
    // constellation, 2 friend, 3 battle. Reordering the list would open the wrong menu before an
    // unlock effect. The list is also what closeAllBtnPanel walks, and the only place where the
    // bar keeps the hero menu.
    bar->dropUpButtonList = {heroPanel, bar->constellationDropUpButton, bar->friendDropUpButton, bar->battleDropUpButton};
    // A button at its place with a face a finger can press.
    auto btn = [](engine::Transform* parent, const char* name, engine::Vector3 at, std::function<void()> click) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        go->transform()->setLocalPosition(at);
        tapface::give(go, kButtonWidth, kButtonHeight);
        go->addComponent<gui::UIButton>()->onClick.push_back(gui::EventDelegate(std::move(click)));
        return engine::Ref<engine::GameObject>(go);
    };
    auto onRow = [](float x) { return engine::Vector3(x, kRowY, 0); };
    // The n-th entry of a menu, from the bottom.
    auto entry = [](int n) { return engine::Vector3(0, kEntryStep * float(n), 0); };
    engine::Ref<BotBarController> self(bar);
    // Wraps a member function as a click handler that does nothing once the bar is destroyed.
    auto call = [self](void (BotBarController::*op)()) {
        return [self, op] {
            if (self) (self.get()->*op)();
        };
    };
    auto toggle = [](engine::Ref<UI_DropUpButton> p) {
        return [p] {
            if (p) p->toggle();
        };
    };
    // Reads the menu's inner panel without a check, so it may only be used on menus made by the
    // panel helper above.
    auto inside = [](const engine::Ref<UI_DropUpButton>& p) { return p->panel->transform(); };
    engine::Transform* row = body->transform();
    bar->battleBtn = btn(row, "BattleBtn", onRow(kBattleX), toggle(bar->battleDropUpButton));
    bar->heroBtn = btn(row, "HeroBtn", onRow(kHeroX), toggle(heroPanel));
    bar->constellationBtn = btn(row, "ConstellationBtn", onRow(kConstellationX), toggle(bar->constellationDropUpButton));
    bar->summonBtn = btn(row, "SummonBtn", onRow(kSummonX), call(&BotBarController::onSummonBtnClick));
    bar->friendBtn = btn(row, "FriendBtn", onRow(kFriendX), toggle(bar->friendDropUpButton));
    btn(row, "LobbyBtn", onRow(kLobbyX), call(&BotBarController::onLobbyBtnClick));
    bar->mainMissionBtn =
        btn(inside(bar->battleDropUpButton), "MainMissionBtn", entry(0), call(&BotBarController::onMissionBtnClick));
    bar->lockedMissionBtn = btn(inside(bar->battleDropUpButton), "LockedMissionBtn", entry(1),
                                call(&BotBarController::onLockedMissionBtnClick));
    btn(inside(heroPanel), "HeroListBtn", entry(0), call(&BotBarController::onHeroBtnClick));
    btn(inside(heroPanel), "HeroUpgradeBtn", entry(1), call(&BotBarController::onHeroUpgradeBtnClick));
    bar->heroMergeBtn = btn(inside(heroPanel), "HeroMergeBtn", entry(2), call(&BotBarController::onHeroMergeBtnClick));
    bar->heroTalentBtn = btn(inside(heroPanel), "HeroTalentBtn", entry(3), call(&BotBarController::onHeroTalentBtnClick));
    btn(inside(bar->constellationDropUpButton), "ConstellationEntryBtn", entry(0),
        call(&BotBarController::onConstellationBtnClick));
    btn(inside(bar->constellationDropUpButton), "CoopBtn", entry(1), call(&BotBarController::onCOOPBtnClick));
    btn(inside(bar->constellationDropUpButton), "ExtractionBtn", entry(2), call(&BotBarController::onExtractionBtnClick));
    btn(inside(bar->friendDropUpButton), "FriendListBtn", entry(0), call(&BotBarController::onFriendBtnClick));
    btn(inside(bar->friendDropUpButton), "FriendSearchBtn", entry(1), call(&BotBarController::onFriendSearchBtnClick));
    btn(inside(bar->friendDropUpButton), "FriendEntertainBtn", entry(2), call(&BotBarController::onFriendEntertainBtnClick));
    auto sprite = [body](const char* name) {
        engine::GameObject* go = engine::GameObject::create(name, body->transform());
        return engine::Ref<gui::UISprite>(go->addComponent<gui::UISprite>());
    };
    auto label = [body](const char* name) {
        engine::GameObject* go = engine::GameObject::create(name, body->transform());
        return engine::Ref<gui::UILabel>(go->addComponent<gui::UILabel>());
    };
    auto object = [body](const char* name) {
        return engine::Ref<engine::GameObject>(engine::GameObject::create(name, body->transform()));
    };
    bar->friendReferralMark = object("ReferralMark");
    bar->lobbyNoticeSprite = sprite("LobbyNotice");
    bar->lobbyCountLabel = label("LobbyCount");
    bar->friendExNoticeSprite = sprite("FriendExNotice");
    bar->friendExCountLabel = label("FriendExCount");
    bar->coopNoticeSprite = sprite("CoopNotice");
    bar->coopCountLabel = label("CoopCount");
    bar->friendReqRedIcon = sprite("FriendReq");
    bar->manageReqRedIcon = sprite("ManageReq");
    bar->mapNoticeSprite = sprite("MapNotice");
    bar->mapCountLabel = label("MapCount");
    bar->missionMapNoticeSprite = sprite("MissionMapNotice");
    bar->missionMapCountLabel = label("MissionMapCount");
    bar->lockedMissionMapNoticeSprite = sprite("LockedMissionMapNotice");
    bar->lockedMissionMapCountLabel = label("LockedMissionMapCount");
    bar->heroMergerLock = object("HeroMergeLock");
    bar->heroMergerLockLabel = label("HeroMergeLockLabel");
    bar->heroTalentLock = object("HeroTalentLock");
    bar->heroTalentLockLabel = label("HeroTalentLockLabel");
    bar->constellationLock = object("ConstellationLock");
    bar->constellationLockLabel = label("ConstellationLockLabel");
    bar->lockedMissionLock = object("LockedMissionLock");
    bar->lockedMissionLockLabel = label("LockedMissionLockLabel");
}

// Runs after buildTemplate, once the bar has its widgets. Without a lobby the lock part is skipped
// and the widgets keep the state they were built in, but the counters and the polling still start.
void BotBarController::init(LobbySceneController* lobby) {
    if (auto* panel = getComponent<gui::UIPanel>()) WidgetHelper::setPanelDepth(panel, 100);
    localSettingData = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    WidgetSet::setActive(friendReferralMark, localSettingData && localSettingData->toggleReferral != 0);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    if (lobby) {
        bool constellationOpen = lobby->isFeatureUnlocked("constellation");
        bool mergeOpen = lobby->isFeatureUnlocked("hero_merge");
        bool talentOpen = lobby->isFeatureUnlocked("hero_talent");
        bool lockedThemeOpen = lobby->isFeatureUnlocked("locked_theme");
        // A feature for which the lobby names no map gets an empty lock text.
        auto lockText = [lobby](const char* feature) { return lobby->getMapNameToUnlockFeature(feature).value_or(""); };
        WidgetSet::setText(constellationLockLabel, lockText("constellation"));
        WidgetSet::setText(heroMergerLockLabel, lockText("hero_merge"));
        WidgetSet::setText(lockedMissionLockLabel, lockText("locked_theme"));
        WidgetSet::setText(heroTalentLockLabel, lockText("hero_talent"));
        engine::Ref<LobbySceneController> l(lobby);
        // The effects are appended to the lobby's routine list instead of being started here, so
        // several features unlocked together line up in the order of the blocks below. The raw
        // lobby pointer is fine in this helper because it is used only during init; the routines
        // themselves get the Ref.
        auto queue = [lobby](engine::Routine r) {
            lobby->routineList->push_back(std::make_shared<LobbySceneController::PendingRoutine>(std::move(r)));
        };

        // The four features follow one pattern: show the lock first, then choose. If an unlock
        // effect is due, the lock stays and the queued routine removes it; if the feature is
        // simply open, the lock goes at once; otherwise it remains. The effect is asked about
        // first because an open feature may still have its effect to play. Only this feature also
        // disables its button; the other three just show the lock object.
        WidgetSet::setButtonEnabled(constellationBtn, false);
        WidgetSet::setActive(constellationLock, true);
        if (lobby->willPlayUnlockFeatureGFX("constellation")) {
            queue(unLockConstellation(l));
        } else if (constellationOpen) {
            WidgetSet::setButtonEnabled(constellationBtn, true);
            WidgetSet::setActive(constellationLock, false);
        }
        WidgetSet::setActive(heroMergerLock, true);
        if (lobby->willPlayUnlockFeatureGFX("hero_merge"))
            queue(unLockHeroMerge(l));
        else if (mergeOpen)
            WidgetSet::setActive(heroMergerLock, false);
        WidgetSet::setActive(heroTalentLock, true);
        if (lobby->willPlayUnlockFeatureGFX("hero_talent"))
            queue(unLockHeroTalent(l));
        else if (talentOpen)
            WidgetSet::setActive(heroTalentLock, false);
        WidgetSet::setActive(lockedMissionLock, true);
        if (lobby->willPlayUnlockFeatureGFX("locked_theme")) {
            queue(unLockLockedTheme(l));
        } else if (lockedThemeOpen) {
            WidgetSet::setActive(lockedMissionLock, false);
            // Has to be cleared before updateTotalMapCount below, which leaves the maps of locked
            // themes out of the total while this flag is set.
            lockedMissionIsLocked = false;
        }
    }
    // A bar built in an active object was enabled before its panels were set: listen now.
    if (isActiveAndEnabled()) subscribePanels();
    // Both counters are filled before initiated is set; from then on onEnable refreshes them
    // itself.
    updateTotalMapCount(1);
    updateLobbyCount();
    initiated = true;
    // A disabled button is tinted with its disabled colour; white leaves the friend and hero
    // buttons looking unchanged.
    for (const auto& b : {friendBtn, heroBtn})
        if (auto* g = b.get())
            if (auto* button = g->getComponent<gui::UIButton>()) button->disabledColor = gui::colors::white;
    // An inactive bar does not start the polling here; onEnable does so when the bar is switched
    // on, since initiated is set by then.
    if (gameObject()->activeInHierarchy())
        redIconRoutine_ = startRoutine("checkAllRedIcon", checkAllRedIcon(engine::Ref<BotBarController>(this)));
}

// Can run before init, when the template is built in an active object. The menus may not be
// assigned yet and the counters have no lobby to ask, so that part waits for initiated.
void BotBarController::onEnable() {
    engine::Ref<BotBarController> self(this);
    // The click event is shared by the whole interface and outlives the bar, hence the Ref in the
    // handler and the token that onDisable hands back.
    clickToken_ = UIEventGManager::onClick.subscribe([self](engine::GameObject* go) {
        if (self) self->onCloseAllBtnPanels(go);
    });
    subscribePanels();
    if (initiated) {
        updateTotalMapCount(1);
        updateLobbyCount();
        // The running check prevents a second polling loop next to one that init or an earlier
        // enable started.
        if (!(redIconRoutine_ && redIconRoutine_.isRunning()))
            redIconRoutine_ = startRoutine("checkAllRedIcon", checkAllRedIcon(self));
    }
}

void BotBarController::onDisable() {
    UIEventGManager::onClick.unsubscribe(clickToken_);
    unsubscribePanels();
}

// Both onEnable and init may call this. Dropping the old subscriptions first keeps a menu event
// from being handled twice. The hero menu is not listened to, as onPanelEvent has no marks to
// change for it.
void BotBarController::subscribePanels() {
    unsubscribePanels();
    engine::Ref<BotBarController> self(this);
    for (const auto& p : {battleDropUpButton, constellationDropUpButton, friendDropUpButton}) {
        UI_DropUpButton* panel = p.get();
        if (!panel) continue;
        auto opened = panel->toggleShowCompleteCallBack.subscribe([self](UI_DropUpButton* b) {
            if (self) self->onPanelEvent(b, true);
        });
        auto closed = panel->toggleHideCompleteCallBack.subscribe([self](UI_DropUpButton* b) {
            if (self) self->onPanelEvent(b, false);
        });
        // Each menu is kept together with its own pair of tokens, opened first and closed second,
        // because unsubscribePanels needs the right token for the right event.
        panelTokens_.push_back({p, {opened, closed}});
    }
}

void BotBarController::unsubscribePanels() {
    for (auto& [panel, tokens] : panelTokens_) {
        // A menu destroyed in the meantime took its events with it, so there is nothing left to
        // unsubscribe from.
        if (!panel) continue;
        panel->toggleShowCompleteCallBack.unsubscribe(tokens.first);
        panel->toggleHideCompleteCallBack.unsubscribe(tokens.second);
    }
    panelTokens_.clear();
}

// Adjusts the marks when a menu has finished opening or closing. Closing fades the marks of the
// menu's entries out within 0.02 seconds and switches them off; opening the constellation or
// friend menu sets them anew from the stored Notice. Without a Notice the marks stay as they are.
void BotBarController::onPanelEvent(UI_DropUpButton* panel, bool opened) {
    if (panel == battleDropUpButton.get()) {
        // Opening the battle menu changes no marks; only its closing hides the two mission marks.
        if (opened) return;
        for (auto* s : {missionMapNoticeSprite.get(), lockedMissionMapNoticeSprite.get()})
            if (s) fade(s, s->alpha(), 0.0f, 0.02f, true);
    } else if (panel == constellationDropUpButton.get()) {
        if (!opened) {
            if (auto* s = coopNoticeSprite.get()) fade(s, s->alpha(), 0.0f, 0.02f, true);
            return;
        }
        auto n = InfoController::GetInstance()->getInstanceInfo<Notice>();
        if (!n) return;
        // One invitation is enough for a mark. The mark on the bar and the one for the co-op entry
        // change together, but only the co-op one fades in, because it is the one that closing the
        // menu hides.
        if (n->starInvitationCount < 1) {
            WidgetSet::setActive(friendExNoticeSprite, false);
            WidgetSet::setActive(coopNoticeSprite, false);
        } else {
            WidgetSet::setActive(friendExNoticeSprite, true);
            // Switched on before the fade, because the fade at the last close turned the object
            // off and a fade only changes the alpha.
            WidgetSet::setActive(coopNoticeSprite, true);
            fade(coopNoticeSprite.get(), 0.0f, 1.0f, 0.2f, false);
        }
    } else if (panel == friendDropUpButton.get()) {
        if (!opened) {
            if (auto* s = manageReqRedIcon.get()) fade(s, s->alpha(), 0.0f, 0.02f, true);
            return;
        }
        auto n = InfoController::GetInstance()->getInstanceInfo<Notice>();
        if (!n) return;
        // Only the value 1 means that a friend request waits; any other number turns both marks
        // off.
        if (n->FriendRequestAvailable != 1) {
            WidgetSet::setActive(manageReqRedIcon, false);
            WidgetSet::setActive(friendReqRedIcon, false);
        } else {
            WidgetSet::setActive(manageReqRedIcon, true);
            WidgetSet::setActive(friendReqRedIcon, true);
            fade(manageReqRedIcon.get(), 0.0f, 1.0f, 0.2f, false);
        }
    }
}

void BotBarController::onCloseAllBtnPanels(engine::GameObject*) {
    // Any click in the interface closes the open menus, except while the tutorial blocks touches
    // or canCancelBtn is off.
    if (!Tuto_Part2Controller::s_isBlockingTouch && canCancelBtn) closeAllBtnPanel();
}

void BotBarController::closeAllBtnPanel() {
    for (const auto& p : dropUpButtonList)
        if (auto* panel = p.get(); panel && panel->isShowing()) panel->hide();
}

// The common path of the bar's buttons. Menus close first, so none stays open over the screen that
// the callback brings up, and the music is settled last, after the callback has run. A button
// without a callback still closes the menus and updates the music.
void BotBarController::press(const OnButtonClickCallBack& callback, bool isConstellClicked) {
    closeAllBtnPanel();
    if (callback) callback();
    updateBGM(isConstellClicked);
}

void BotBarController::onLobbyBtnClick() { press(lobbyBtnClickCallback, false); }
void BotBarController::onMissionBtnClick() { press(missionBtnClickCallBack, false); }
void BotBarController::onLockedMissionBtnClick() { press(lockedMissionBtnClickCallBack, false); }
void BotBarController::onWorldBossBtnClick() { press(worldBossBtnClickCallBack, false); }
void BotBarController::onHeroBtnClick() { press(heroBtnClickCallBack, false); }
void BotBarController::onHeroUpgradeBtnClick() { press(heroUpgradeBtnClickCallBack, false); }
void BotBarController::onHeroMergeBtnClick() { press(heroMergeBtnClickCallBack, false); }
void BotBarController::onHeroTalentBtnClick() { press(heroTalentBtnClickCallBack, false); }
void BotBarController::onConstellationBtnClick() { press(constellationBtnClickCallBack, true); }
// Does not go through press: a tap on the locked feature leads to no new screen, so open menus and
// the music are left alone.
void BotBarController::onConstellationLockedBtnClick() {
    if (constellationLockedBtnClickCallBack) constellationLockedBtnClickCallBack();
}
void BotBarController::onCOOPBtnClick() { press(cooperationBtnClickCallBack, false); }
void BotBarController::onExtractionBtnClick() { press(extractionBtnClickCallBack, false); }
void BotBarController::onSummonBtnClick() { press(summonBtnClickCallBack, false); }
void BotBarController::onFriendBtnClick() { press(friendBtnClickCallBack, false); }
void BotBarController::onFriendSearchBtnClick() { press(friendSearchBtnClickCallBack, false); }
void BotBarController::onFriendEntertainBtnClick() { press(friendEntertainBtnClickCallBack, false); }

void BotBarController::updateBGM(bool isConstellClicked) {
    SoundGManager* sound = SoundGManager::GetInstance();
    // The constellation button leaves the music as it is. For the others the track is requested
    // only when it is not already playing. Without a sound manager nothing happens.
    if (!isConstellClicked && sound && !sound->checkIfBGMIsPlaying("#bgm_2")) SoundGManager::PlayBGM("#bgm_2");
}

void BotBarController::setEnable(bool enabled) {
    // Switches only the body. The bar's own object stays active, so its subscriptions and the
    // polling go on while the row is hidden.
    if (auto* body = bodyContainer.get()) body->gameObject()->setActive(enabled);
}

// Counts the maps a player can enter but has not visited, and shows the total on the bar. It first
// brings the stored visited list in line with the settings, then collects the open themes, takes
// their unexplored maps and removes the visited ones. Ordinary and unlocked locked themes are
// gathered separately, because the second group counts only while its menu entry is open.
void BotBarController::updateTotalMapCount(int) {
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    // Until the first draw of the tutorial is finished, or while no tutorial data is stored, the
    // map marks stay off and the visited list is not touched.
    if (!tuto || !tuto->IsFinishedTutor(LobbySceneController::TutoStep::Finished_FIRST_DRAW)) {
        WidgetSet::setActive(mapNoticeSprite, false);
        WidgetSet::setActive(missionMapNoticeSprite, false);
        WidgetSet::setActive(lockedMissionMapNoticeSprite, false);
        return;
    }
    auto* prefs = UserDefaultGManager::GetInstance();
    std::vector<int> visited;
    // The spelling of the key belongs to the saved data; changing it would lose the lists players
    // already have.
    for (const std::string& part : splitBars(prefs->Load("VistedMap", UserDefaultFileType::UserDefault, ""))) {
        int64_t id = 0;
        // Skips the empty part that an empty setting yields, as well as parts that are not
        // numbers.
        if (!part.empty() && ObjectExtensions::tryParseInt64(part, id)) visited.push_back(static_cast<int>(id));
    }
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    std::vector<std::shared_ptr<Map>> maps;
    if (settings && settings->mapList) maps = *settings->mapList;
    std::set<int> defaultVisited, available;
    std::vector<int> defaultVisitedOrder;
    for (const auto& m : maps) {
        if (!m) continue;
        // A non-zero exploration entry, stored under the map's id, marks the map as visited even
        // if the list lacks it. The remaining maps are merely known, which is enough to keep an id
        // already in the list.
        if (prefs->Load<int>(std::to_string(m->map_id), UserDefaultFileType::MapExploration, 0) != 0) {
            // The set filters out duplicate ids, while the vector keeps the order of the settings
            // for the append below.
            if (defaultVisited.insert(m->map_id).second) defaultVisitedOrder.push_back(m->map_id);
        } else {
            available.insert(m->map_id);
        }
    }
    // Drops ids that the settings no longer list, then appends explored maps that are missing.
    // With "3|9|5" stored, maps 3, 5 and 7 in the settings and 7 explored, 9 goes and 7 is added,
    // so "3|5|7" is saved.
    std::erase_if(visited, [&](int id) { return !defaultVisited.count(id) && !available.count(id); });
    for (int id : defaultVisitedOrder)
        if (std::find(visited.begin(), visited.end(), id) == visited.end()) visited.push_back(id);
    std::string joined;
    for (size_t i = 0; i < visited.size(); ++i) {
        if (i) joined += '|';
        joined += std::to_string(visited[i]);
    }
    prefs->Save(joined, "VistedMap", UserDefaultFileType::UserDefault);

    LobbySceneController* lobby = _lobbySceneController.get();
    const bool specialOpen = lobby && lobby->isFeatureUnlocked("special_mission");
    const std::string appVersion = QB_Setting::APP_VERSION;
    std::vector<std::shared_ptr<Theme>> themes;
    if (settings && settings->themeList) themes = *settings->themeList;
    // A set of theme ids, since the special mission below may name a theme that the list has
    // already supplied.
    std::set<int> openThemes;
    for (const auto& t : themes) {
        if (!t) continue;
        bool candidate = false;
        // Normal themes must match the app version window; weekly, special and time-limited ones
        // need the special_mission feature instead. Either way the theme must also pass its own
        // validity check. Locked kinds are left to the second pass below.
        const auto kind = static_cast<MissionThemeType>(t->type);
        if (kind == TT::Normal)
            candidate = AppVersionWindow::contains(appVersion, t->min_app_ver, t->fadeout_app_ver);
        else if (specialOpen && (kind == TT::Weekly || kind == TT::Special || kind == TT::TimeLimit))
            candidate = true;
        if (candidate && themeOpen(*t)) openThemes.insert(t->theme_id);
    }
    // The current special-mission theme joins on its validity alone, without the feature or
    // version test applied above.
    if (auto special = InfoController::GetInstance()->getInstanceInfo<SpecialMission>())
        if (auto current = special->GetTheme(0); current && themeOpen(*current))
            openThemes.insert(current->theme_id);

    // Both groups of themes use this filter: the map belongs to one of the given themes, its own
    // exploration value is still 0, and ThemeHelper considers it available. An empty set of themes
    // gives no maps.
    auto newMapsOf = [&](const std::set<int>& themeIds) {
        std::vector<int> out;
        for (const auto& m : maps)
            if (m && themeIds.count(m->theme_id) && m->exploration == 0 && ThemeHelper::checkMapAvailable(*m))
                out.push_back(m->map_id);
        return out;
    };
    std::vector<int> newMaps = newMapsOf(openThemes);

    // Locked themes count only if the player's unlocked list contains them and they are currently
    // valid. Without a stored list none of them counts.
    std::set<int> unlockedLocked;
    auto unlocked = InfoController::GetInstance()->getInstanceInfo<ModelList<UserUnlockedTheme>>();
    for (const auto& t : themes) {
        if (!t) continue;
        const auto kind = static_cast<MissionThemeType>(t->type);
        if (kind != TT::Special_Locked && kind != TT::TimeLimit_Locked) continue;
        bool mine = false;
        if (unlocked)
            for (const auto& u : *unlocked) mine = mine || (u && u->themeId == t->theme_id);
        if (mine && themeOpen(*t)) unlockedLocked.insert(t->theme_id);
    }
    std::vector<int> newLockedMaps = newMapsOf(unlockedLocked);
    // Visited ids are removed only here, after the list was brought up to date, so maps explored
    // according to the preferences drop out as well.
    auto seen = [&](int id) { return std::find(visited.begin(), visited.end(), id) != visited.end(); };
    std::erase_if(newMaps, seen);
    std::erase_if(newLockedMaps, seen);
    const size_t newCount = newMaps.size();
    // While the locked-mission entry itself is locked its maps add nothing: 4 ordinary and 3
    // locked maps show "4" before the unlock and "7" after it.
    const size_t lockedCount = lockedMissionIsLocked ? 0 : newLockedMaps.size();
    const size_t total = newCount + lockedCount;
    if (total < 1) {
        WidgetSet::setActive(mapNoticeSprite, false);
    } else {
        WidgetSet::setActive(mapNoticeSprite, true);
        // The label has room for one digit: 9 new maps show "9", while 10 or more show "9+".
        WidgetSet::setText(mapCountLabel, total > 9 ? "9+" : std::to_string(total));
    }
    WidgetSet::setActive(missionMapNoticeSprite, false);
    WidgetSet::setActive(lockedMissionMapNoticeSprite, false);
}

// Adds up to three points for the lobby mark: one for a login bonus that can be claimed, one for
// achievements or messages together, and one for missions. Missing data for one part leaves the
// others counted.
void BotBarController::updateLobbyCount() {
    auto* store = InfoController::GetInstance();
    auto settings = store->getInstanceInfo<LocalSettingData>();
    _loginBonusRewardDict = settings ? settings->loginBonusRewardDict : nullptr;
    _userLoginBonusInfo = store->getInstanceInfo<UserLoginBonusInfo>(true);
    int count = 0;
    // Without the progress or the day's entry the login-bonus part stays off.
    if (!_userLoginBonusInfo) {
        engine::Log::warning("BotBarController: no login-bonus progress stored; the login bonus is not counted");
    } else if (!_loginBonusRewardDict || !_loginBonusRewardDict->is_object()) {
        engine::Log::warning("BotBarController: no login-bonus table in the settings; the login bonus is not counted");
    } else {
        const Value& table = *_loginBonusRewardDict;
        int64_t days = static_cast<int64_t>(table.size());
        // The next reward day follows the last claimed one and wraps after the end of the table:
        // with 7 days, a last claim of 6 gives 7, and a last claim of 7 gives 1. An empty table
        // also gives 1, which the lookup then fails to find.
        int64_t next = _userLoginBonusInfo->last_claim_id < days ? _userLoginBonusInfo->last_claim_id + 1 : 1;
        auto entry = table.find(std::to_string(next));
        int64_t interval = 0;
        // The order of the tests matters: the entry must exist and be an object before it may be
        // asked for a key.
        bool ok = entry != table.end() && entry->is_object() && entry->contains("interval");
        if (ok) {
            // The conversion throws on a value it cannot read; that is treated like a missing
            // interval, so a bad table entry costs only the bonus point and not the whole update.
            try {
                interval = ObjectExtensions::ToInt64((*entry)["interval"]);
            } catch (const std::exception&) {
                ok = false;
            }
        }
        // The bonus is due once the interval has passed since the last claim: with a claim at 1000
        // and an interval of 500, it counts from 1500 on, that moment included.
        if (!ok) {
            engine::Log::warning("BotBarController: the login-bonus table has no \"interval\" for day " +
                                 std::to_string(next) + "; the login bonus is not counted");
        } else if (DateTimeHelper::getCurrentTimeStamp(true, true) >= _userLoginBonusInfo->last_claim_ts + interval) {
            count = 1;
        }
    }
    noticeInfo = noticeCopy();
    if (noticeInfo) {
        // Achievements and messages share one point, just as they share the mail icon below. A due
        // bonus plus both of these, but no mission, therefore shows "2".
        if (noticeInfo->achieveAvailable == 1 || noticeInfo->messageAvailable == 1) ++count;
        if (noticeInfo->missionAvailable == 1) ++count;
        // The icons belong to the home layer, so they are updated only while that is the current
        // layer; with another layer, or none, the cast gives null.
        if (auto* home = dynamic_cast<LobbyLayer*>(LayerController::GetInstance()->getCurrentLayer())) {
            WidgetSet::setActive(home->mailRedIcon, noticeInfo->achieveAvailable == 1 || noticeInfo->messageAvailable == 1);
            WidgetSet::setActive(home->dailyMissionRedIcon, noticeInfo->missionAvailable == 1);
        }
    }
    if (count < 1) {
        WidgetSet::setActive(lobbyNoticeSprite, false);
    } else {
        WidgetSet::setActive(lobbyNoticeSprite, true);
        WidgetSet::setText(lobbyCountLabel, std::to_string(std::min(count, 3)));
    }
}

// Refreshes the invitation and friend-request marks from the stored Notice once a second. The bar
// is passed as a Ref held by the routine, and the loop ends by itself when the bar is gone. A
// round without a Notice changes nothing.
engine::Routine BotBarController::checkAllRedIcon(engine::Ref<BotBarController> self) {
    while (self) {
        if (auto n = noticeCopy()) {
            // The plain pointer is valid only up to the wait below; the bar may be destroyed
            // during it, so each round checks the Ref and fetches the pointer again.
            BotBarController* bar = self.get();
            bar->noticeInfo = n;
            if (n->starInvitationCount >= 1) {
                WidgetSet::setActive(bar->friendExNoticeSprite, true);
                WidgetSet::setText(bar->friendExCountLabel, std::to_string(n->starInvitationCount));
                // The co-op label is kept current even while its mark is hidden, so the number is
                // right when onPanelEvent shows the mark.
                WidgetSet::setText(bar->coopCountLabel, std::to_string(n->starInvitationCount));
            } else {
                WidgetSet::setActive(bar->friendExNoticeSprite, false);
            }
            WidgetSet::setActive(bar->friendReqRedIcon, n->FriendRequestAvailable == 1);
        }
        engine::WaitForSeconds wait(1.0f);
        co_await wait;
    }
}

// The shared body of the four unlock routines: opens the menu holding the button if there is one,
// then plays the lobby's effect on that button and waits for it. The parameters are taken by value
// because the routine outlives the call that created it, and references would dangle across the
// wait.
engine::Routine BotBarController::unlockRoutine(engine::Ref<BotBarController> self, engine::Ref<LobbySceneController> lobby,
                                                int panel, std::string feature, engine::Ref<engine::GameObject> parent,
                                                std::function<void()> done) {
    // The routine may have waited in the lobby's queue, so both objects are checked before
    // anything is touched.
    if (!self || !lobby) co_return;
    // An index outside the list, such as the -1 of the constellation button, means that the button
    // stands on the row itself and no menu has to open.
    if (panel >= 0 && panel < static_cast<int>(self->dropUpButtonList.size())) {
        UI_DropUpButton* p = self->dropUpButtonList[panel].get();
        // A menu already showing is left open. Otherwise the others are closed first, so that only
        // the one with the unlocked button is up during the effect.
        if (p && !p->isShowing()) {
            self->closeAllBtnPanel();
            p->show();
        }
    }
    // The effect receives the completion callback, and this is the only way a lock is lifted after
    // an effect. The routine itself changes no lock.
    engine::Routine effect = lobby->playUnlockFeatureGFX(feature, parent, done);
    // Run as a routine of the bar and awaited through its handle, so this routine finishes only
    // after the effect, which the lobby's queue can rely on.
    engine::RoutineHandle running = self->startRoutine(std::move(effect));
    co_await running;
}

engine::Routine BotBarController::unLockConstellation(engine::Ref<LobbySceneController> lobby) {
    engine::Ref<BotBarController> self(this);
    // No menu is opened, since the button is on the row. The callback undoes both things that init
    // set up for this feature: the disabled button and the lock.
    return unlockRoutine(self, lobby, -1, "constellation", constellationBtn, [self] {
        if (!self) return;
        WidgetSet::setButtonEnabled(self->constellationBtn, true);
        WidgetSet::setActive(self->constellationLock, false);
    });
}

engine::Routine BotBarController::unLockHeroMerge(engine::Ref<LobbySceneController> lobby) {
    engine::Ref<BotBarController> self(this);
    // Index 0 is the hero menu, which holds the merge button; it must be open for the effect to be
    // seen on that button.
    return unlockRoutine(self, lobby, 0, "hero_merge", heroMergeBtn, [self] {
        if (self) WidgetSet::setActive(self->heroMergerLock, false);
    });
}

engine::Routine BotBarController::unLockHeroTalent(engine::Ref<LobbySceneController> lobby) {
    engine::Ref<BotBarController> self(this);
    // Uses the hero menu as well, so when the merge effect has just been played there, the menu is
    // found open and is not closed and reopened.
    return unlockRoutine(self, lobby, 0, "hero_talent", heroTalentBtn, [self] {
        if (self) WidgetSet::setActive(self->heroTalentLock, false);
    });
}

engine::Routine BotBarController::unLockLockedTheme(engine::Ref<LobbySceneController> lobby) {
    engine::Ref<BotBarController> self(this);
    // Index 3 is the battle menu, where the locked-mission button is the second entry.
    return unlockRoutine(self, lobby, 3, "locked_theme", lockedMissionBtn, [self] {
        if (!self) return;
        WidgetSet::setActive(self->lockedMissionLock, false);
        // From the next updateTotalMapCount on, new maps of unlocked locked themes are part of the
        // total.
        self->lockedMissionIsLocked = false;
    });
}
