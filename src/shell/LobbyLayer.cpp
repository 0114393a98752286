/*
 * Runs the game's home screen, from its widget tree to the taps that open other screens. init()
 * takes the lobby controller and settings, then Show() starts a routine that fills the banner
 * strip, waits one frame, reads the player data and spawns the team leader's model. The order of
 * bannerNodeList is also the page order of the strip, so code that changes the list lays the strip
 * out again. Team edits travel as a copy in pendingTeam_ until the server answers. Banners go back
 * to the pool when the screen has hidden; reset() also returns the model and the page dots.
 */
#include "shell/LobbyLayer.h"

#include <algorithm>

#include "battle/cutscene/FXLManager.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroSelectorPopupController.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "missions/MainMissionLayer.h"
#include "missions/ThemeHelper.h"
#include "missions/UI_SpecialMissionTimer.h"
#include "net/ActionManageTeam.h"
#include "net/InfoController.h"
#include "net/Notice.h"
#include "net/Promotion.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Log.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWrapContent.h"
#include "platform/services/Browser.h"
#include "rewards/DailyMissionLayer.h"
#include "rewards/MissionLayer.h"
#include "rewards/UI_LoginBonus.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/UI_BannerNode.h"
#include "shell/WebviewPopupController.h"
#include "shop/BuyGiftPackLayer.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/Shop2Layer.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"
#include "ui/UI_PageControl.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

using JobRoll = UserHeroTeam::JobRoll;
// The distance between two banners on the strip (UI pixels): a banner and a small gap.
constexpr float kBannerPitch = UI_BannerNode::kWidth + 20;
using TT = MissionThemeType;
InfoController* store() { return InfoController::GetInstance(); }

// Does nothing when the analytics manager is absent, so a click handler can call it without a
// check.
void track(const std::string& label) {
    if (auto* ga = GoogleAnalyticsGManager::GetInstance()) ga->sendEventTracking(GA_Contents::ACTION_CLICK, label, "", 0);
}

}  // namespace

void LobbyLayer::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<LobbyLayer>();
    // These three helpers make a named child of the root and, for labels and sprites, attach the
    // component and wrap it in a Ref. They capture root and each other by reference, so they must
    // not be stored beyond this call.
    auto child = [root](const char* name) { return engine::GameObject::create(name, root->transform()); };
    auto label = [&](const char* name) { return engine::Ref<gui::UILabel>(child(name)->addComponent<gui::UILabel>()); };
    auto sprite = [&](const char* name) { return engine::Ref<gui::UISprite>(child(name)->addComponent<gui::UISprite>()); };
    layer->pageControlContainer = engine::Ref<engine::GameObject>(child("PageControl"));
    layer->shopBanner = engine::Ref<engine::GameObject>(child("ShopBanner"));
    layer->shopLabel = label("ShopLabel");
    layer->mailLabel = label("MailLabel");
    layer->noticeLabel = label("NoticeLabel");
    layer->chapterLabel = label("ChapterLabel");
    layer->dailyMissionLabel = label("DailyMissionLabel");
    layer->missionLabel = label("MissionLabel");
    engine::GameObject* timerObject = child("SpecialMissionTimer");
    UI_SpecialMissionTimer::buildTemplate(timerObject);
    layer->specialMissionTimer = engine::Ref<UI_SpecialMissionTimer>(timerObject->getComponent<UI_SpecialMissionTimer>());
    layer->challengeGem = sprite("ChallengeGem");
    layer->challengePortal = engine::Ref<FXLManager>(child("ChallengePortal")->addComponent<FXLManager>());
    layer->presentBox = engine::Ref<engine::GameObject>(child("PresentBox"));
    layer->mailBoxSprite = sprite("MailBox");
    {  // the mailbox opens the notification screen's mail tab
        engine::Ref<LobbyLayer> self(layer);
        layer->mailBoxSprite->gameObject()->addComponent<gui::UIEventTrigger>()->onClick.push_back(gui::EventDelegate([self] {
            // The handler holds a Ref and tests it on each click instead of keeping a bare
            // pointer, because the trigger can outlive the layer it reports to. The other
            // callbacks here follow the same pattern.
            if (self) self->onMailBoxClick();
        }));
    }
    layer->mailRedIcon = sprite("MailRedIcon");
    layer->dailyMissionRedIcon = sprite("DailyMissionRedIcon");
    engine::GameObject* loginBonusObject = child("LoginBonus");
    UI_LoginBonus::buildTemplate(loginBonusObject);
    layer->loginBonus = engine::Ref<UI_LoginBonus>(loginBonusObject->getComponent<UI_LoginBonus>());
    // The banner strip: a clipped panel one banner wide that a drag on a banner moves
    // sideways; the grid lays the banners one pitch apart, the centring settles the nearest
    // one after a drag or an advance, and the wrap content makes the first follow the last.
    engine::GameObject* strip = child("BannerStrip");
    auto* stripPanel = strip->addComponent<gui::UIPanel>();
    stripPanel->setClipping(gui::UIPanel::Clipping::SoftClip);
    stripPanel->setBaseClipRegion({0, 0, UI_BannerNode::kWidth, UI_BannerNode::kHeight});
    stripPanel->setClipSoftness({0, 0});
    auto* scroll = strip->addComponent<gui::UIScrollView>();
    scroll->movement = gui::UIScrollView::Movement::Horizontal;
    scroll->restrictWithinPanel = false;  // the wrapped strip has no ends to spring back from
    layer->scrollView = engine::Ref<gui::UIScrollView>(scroll);
    engine::GameObject* grid = engine::GameObject::create("Grid", strip->transform());
    auto* uiGrid = grid->addComponent<gui::UIGrid>();
    // The grid's cell width and the wrap content's item size must stay equal. Otherwise a banner
    // moved round to the other end would land off the grid's spacing. autoScrollBanner() also
    // reads cellWidth as the length of one step.
    uiGrid->cellWidth = kBannerPitch;
    layer->uiGrid = engine::Ref<gui::UIGrid>(uiGrid);
    auto* wrap = grid->addComponent<gui::UIWrapContent>();
    wrap->itemSize = kBannerPitch;
    wrap->cullContent = false;
    layer->uiWrapContent = engine::Ref<gui::UIWrapContent>(wrap);
    layer->centerOnChild = engine::Ref<gui::UICenterOnChild>(grid->addComponent<gui::UICenterOnChild>());
}

// An info of another type turns into null in the cast and is logged, yet the set-up goes on with
// an empty controller handle. That is why the methods below test lobbySceneController before they
// use it.
void LobbyLayer::init(std::shared_ptr<LayerInfo> info) {
    info_ = std::dynamic_pointer_cast<LobbyLayerInfo>(info);
    if (!info_) engine::Log::error("LobbyLayer: init expects a LobbyLayerInfo");
    lobbySceneController = info_ ? info_->lobbySceneController : engine::Ref<LobbySceneController>();
    localSettingData = store()->getInstanceInfo<LocalSettingData>();
    // Just the value 1 shows the shop banner; missing settings hide it.
    if (auto* b = shopBanner.get()) b->setActive(localSettingData && localSettingData->toggleShopBanner == 1);
    WidgetSet::setLocalizedText(shopLabel, "[[common_shop]]");
    WidgetSet::setLocalizedText(mailLabel, "[[common_mail]]");
    WidgetSet::setLocalizedText(noticeLabel, "[[common_notice]]");
    WidgetSet::setLocalizedText(chapterLabel, "[[common_continue_mission]]");
    WidgetSet::setLocalizedText(dailyMissionLabel, "[[common_daily_mission]]");
    WidgetSet::setLocalizedText(missionLabel, "[[common_mission]]");
    // The page dots are spawned once and kept while pageControl is set. reset() gives them back
    // and clears the handle, so the next init() spawns them again.
    if (!pageControl && pageControlTemplate) {
        if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, pageControlTemplate)) {
            if (auto* c = pageControlContainer.get()) WidgetHelper::AddChild(c, t->gameObject());
            pageControl = engine::Ref<UI_PageControl>(t->gameObject()->getComponent<UI_PageControl>());
        }
    }
}

// Layer::Show() is not called here but at the end of doShowLayer(), once the content is in place.
// The fade panel is put at full alpha before that routine starts.
void LobbyLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    if (lobby && lobby->fadePanel) {
        lobby->fadePanel->gameObject()->setActive(true);
        lobby->fadePanel->setAlpha(1);
    }
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::Lobby);
    // Music that is already playing is left alone, so coming back to this screen does not start
    // the track from the beginning.
    if (auto* sound = SoundGManager::GetInstance(); sound && !sound->checkIfBGMIsPlaying("#bgm_2"))
        SoundGManager::PlayBGM("#bgm_2");
    startRoutine("doShowLayer", doShowLayer(engine::Ref<LobbyLayer>(this)));
}

// The routine takes a Ref because the layer can be destroyed while it is suspended. The plain
// pointer l may be used only after self has been tested, which has to happen again after the
// co_await.
engine::Routine LobbyLayer::doShowLayer(engine::Ref<LobbyLayer> self) {
    if (!self) co_return;
    LobbyLayer* l = self.get();
    if (auto* lobby = l->lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    // The gem is the resting state. The timer callbacks set in CheckTimeLimitMission() swap it for
    // the portal, so this default has to come before that call.
    WidgetSet::setActive(l->challengeGem, true);
    WidgetSet::setActive(l->challengePortal, false);
    // The banners must exist before CheckTimeLimitMission(), which may take one out of the list,
    // and the size test below must follow both. With two banners, one of them for a closed
    // mission, the list drops to 1 and the strip neither drags nor advances.
    l->CreateBanners();
    l->CheckTimeLimitMission();
    // This runs before getInstanceInfo(), so user can still be null on a first show; the method
    // then asks the store itself.
    l->CheckLastestTheme();
    if (auto* bonus = l->loginBonus.get()) bonus->init(l->lobbySceneController.get());
    if (auto* p = l->presentBox.get()) p->setActive(false);
    if (l->bannerNodeList.size() > 1) {
        if (auto* s = l->scrollView.get()) s->setEnabled(true);
        l->startAutoScroll();
    } else if (auto* s = l->scrollView.get()) {
        s->setEnabled(false);
    }
    // The player data is read here on the main thread: the model store is written by the
    // top bar's ticker and the reply parsers on this thread, and is not guarded for workers.
    engine::NextFrame next;
    co_await next;
    if (!self) co_return;
    l->getInstanceInfo();
    // The team is looked up only when a team list was read. defaultTeam() also needs user, so both
    // reads have to come first, and generateCharacter() needs the team this sets.
    if (l->userHeroTeamList) l->userHeroTeam = l->defaultTeam();
    l->generateCharacter();
    if (auto* lobby = l->lobbySceneController.get()) lobby->updateLobbyCount();
    l->notices_ = l->startRoutine("checkNotices", checkNotices(self));
    // The flag limits the greeting sound to the first show of this layer object; reset() leaves it
    // set.
    if (!l->welcome) {
        if (auto* sound = SoundGManager::GetInstance()) sound->PlaySFX("#sfx_1010", false);
        l->welcome = true;
    }
    l->Layer::Show();
}

// A throw stops the reads at that point: fields already assigned are new and the later ones keep
// their former value. If the team list fails, for example, user and userHeroList are fresh while
// userHeroTeamList and noticeInfo are as before. The error is logged and not passed on, so users
// of these fields must cope with null or older data.
void LobbyLayer::getInstanceInfo() {
    try {
        user = store()->getInstanceInfo<User>(true);
        userHeroList = store()->getInstanceInfo<UserHeroList>();
        userHeroTeamList = store()->getInstanceInfo<UserHeroTeamList>();
        noticeInfo = store()->getInstanceInfo<Notice>(true);
    } catch (const std::exception& e) {
        engine::Log::exception(std::string("LobbyLayer.getInstanceInfo: ") + e.what());
    }
}

// Finds the team whose id equals the user's defaultHeroTeamId and returns null when the list, the
// user or a match is missing. The result shares the list's own object, so a change made through it
// is a change to the stored team.
std::shared_ptr<UserHeroTeam> LobbyLayer::defaultTeam() const {
    if (!userHeroTeamList || !user) return nullptr;
    for (const auto& t : *userHeroTeamList)
        if (t && t->team_id == user->defaultHeroTeamId) return t;
    return nullptr;
}

// Brings the model on screen into line with the team's leader. The same leader keeps the present
// node, another leader replaces it, and an empty leader slot removes it and spawns nothing. With
// no team at all the node is left as it is.
void LobbyLayer::generateCharacter() {
    if (!userHeroTeam) return;
    auto it = userHeroTeam->teamHeroDict.find(JobRoll::Leader);
    std::shared_ptr<UserHero> leader = it == userHeroTeam->teamHeroDict.end() ? nullptr : it->second;
    if (auto* node = teamHeroNode.get()) {
        // Both ids have to match before the node is kept. If userHeroId is the same but heroId has
        // changed, the node is replaced so that the model fits the new hero.
        if (leader && node->userHero() && node->userHero()->userHeroId == leader->userHeroId &&
            node->userHero()->heroId == leader->heroId) {
            if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->resetShader();
            return;
        }
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
        teamHeroNode.reset();
    }
    if (!leader) return;
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNodeTemplate);
    auto* node = t ? t->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    if (!node) return;
    node->init(leader, true);
    node->showStage(false);
    node->showStar(false);
    node->showLv(false);
    node->showDetail(true);
    if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->resetShader();
    // The model's tap opens the team's hero choice, not the long-press detail.
    if (gui::UIEventTrigger* trigger = node->detailBox ? node->detailBox->eventTrigger.get() : nullptr) {
        trigger->onPress.clear();
        trigger->onRelease.clear();
        engine::Ref<LobbyLayer> self(this);
        trigger->onClick.push_back(gui::EventDelegate([self] {
            if (self) self->onClickLobbyHero();
        }));
    }
    WidgetHelper::AddChild(gameObject(), t->gameObject());
    // Position and scale are relative to the parent, so they are set after the node has been
    // attached to this layer.
    t->setLocalPosition(engine::Vector3(0, -692, 0));
    t->setLocalScale(engine::Vector3(1.8f, 1.8f, 1.8f));
    // The handle is stored only after the spawn and set-up have succeeded; on the early returns
    // above it stays empty and the next call tries again.
    teamHeroNode = engine::Ref<UI_TeamHeroNode>(node);
}

// Opens the hero choice for the leader slot. The popup is created once and reused, with this layer
// as the receiver of the choice, which comes back through OnUpdateHeroInTeam().
void LobbyLayer::onClickLobbyHero() {
    if (!userHeroTeam) return;
    if (auto* sound = SoundGManager::GetInstance()) sound->PlaySFX("#sfx_001", false);
    if (!heroSelectorPopupController) {
        auto* popup = PopupGManager::Create<HeroSelectorPopupController>("HeroSelectorPopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_HERO_SELECTOR;
        popup->userHeroList = userHeroList;
        popup->targetJobRoll = JobRoll::Leader;
        popup->teamEditCallBack = this;
        heroSelectorPopupController = engine::Ref<HeroSelectorPopupController>(popup);
    }
    auto it = userHeroTeam->teamHeroDict.find(JobRoll::Leader);
    // Team and selection are set on every opening, not just on creation, because a save may have
    // changed both since the popup was last shown. A missing or empty leader slot is passed as
    // kNoHero.
    heroSelectorPopupController->team = userHeroTeam;
    heroSelectorPopupController->selectedUserHeroId =
        it != userHeroTeam->teamHeroDict.end() && it->second ? it->second->userHeroId : HeroSelectorPopupController::kNoHero;
    PopupGManager::ShowPopUp(heroSelectorPopupController.get(), true);
}

// Returns false in one case only: the given hero already fills jobRoll in the current team. No
// team, no entry, an empty entry or another hero all give true. If the slot holds hero 7, asking
// for 7 gives false and asking for 8 gives true. Go by this sense, not by the name, when calling
// it.
bool LobbyLayer::IsUserHeroHasJobRoll(int32_t userHeroId, UserHeroTeam::JobRoll jobRoll) {
    if (!userHeroTeam) return true;
    auto it = userHeroTeam->teamHeroDict.find(jobRoll);
    return it == userHeroTeam->teamHeroDict.end() || !it->second || it->second->userHeroId != userHeroId;
}

// Puts a hero into one role of the default team and sends the result to the server. A null hero
// empties the role. Nothing is sent when there is no default team or the copy fails.
void LobbyLayer::OnUpdateHeroInTeam(UserHeroTeam::JobRoll jobRoll, std::shared_ptr<UserHero> hero) {
    auto stored = defaultTeam();
    if (!stored) return;
    // The change goes to a copy that is sent; the stored team changes only when the server
    // has saved it (actionSuccess), so a failed save leaves the store as the server has it.
    auto edited = Clone(stored);
    if (!edited) return;
    if (hero)
        edited->teamHeroDict[jobRoll] = std::move(hero);
    else
        edited->teamHeroDict.erase(jobRoll);
    // The request shows the loading overlay and takes it down on its reply or failure.
    auto action = std::make_shared<ActionManageTeam>();
    action->setParams({{edited->team_id, edited}}, -1);
    action->setCallback(engine::Ref<LobbyLayer>(this));
    // Set before send() so that the edit is in place when the reply reaches actionSuccess(). The
    // two failure callbacks just drop it, and as the stored team was not touched there is nothing
    // to roll back.
    pendingTeam_ = edited;
    action->actionFailCallback = [self = engine::Ref<LobbyLayer>(this)](ActionBase&, const std::string&, const std::string&) {
        DebugHelper::LogWarning("LobbyLayer: the team save was refused; the team stays as stored");
        if (self) self->pendingTeam_.reset();
    };
    action->networkDisconnectedCallback = [self = engine::Ref<LobbyLayer>(this)](ActionBase&, const std::string&) {
        DebugHelper::LogWarning("LobbyLayer: the team save did not reach the server; the team stays as stored");
        if (self) self->pendingTeam_.reset();
    };
    action->send();
}

// Applies a saved team edit to the store's list and then refreshes the model. The name test must
// come before the static_cast, which does no check of its own and is valid only for a team action.
void LobbyLayer::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_MANAGE_TEAM) return;
    auto& save = static_cast<ActionManageTeam&>(action);
    userHeroTeamList = store()->getInstanceInfo<UserHeroTeamList>();
    // The whole role dictionary is replaced rather than merged, so a role erased from the edit
    // also disappears from the stored team.
    if (userHeroTeamList && pendingTeam_) {
        for (auto& t : *userHeroTeamList)
            if (t && t->team_id == pendingTeam_->team_id) t->teamHeroDict = pendingTeam_->teamHeroDict;
    }
    pendingTeam_.reset();
    // Members are updated only after the new dictionary is in place, for each team id the request
    // carried.
    if (userHeroTeamList)
        for (int32_t id : save.teamIds)
            for (auto& t : *userHeroTeamList)
                if (t && t->team_id == id) t->updateTeamMember(nullptr);
    // The list was read again from the store, so the current team is looked up afresh instead of
    // trusting the older pointer. generateCharacter() then respawns the model only if the leader
    // differs.
    userHeroTeam = defaultTeam();
    generateCharacter();
}

// Connects the special mission timer to the gem and portal, then drops the banner of a mission
// that is not running. It needs the list built by CreateBanners().
void LobbyLayer::CheckTimeLimitMission() {
    UI_SpecialMissionTimer* timer = specialMissionTimer.get();
    if (!timer) return;
    engine::Ref<LobbyLayer> self(this);
    // Both callbacks are set before timer->init(), so a show or hide reported during init also
    // reaches the two widgets.
    timer->OnShow = [self] {
        if (!self) return;
        WidgetSet::setActive(self->challengeGem, false);
        WidgetSet::setActive(self->challengePortal, true);
    };
    timer->OnHide = [self] {
        if (!self) return;
        WidgetSet::setActive(self->challengeGem, true);
        WidgetSet::setActive(self->challengePortal, false);
    };
    timer->init(lobbySceneController.get());
    // The rest is for a timer that knows its theme but is not active. With no theme there is no id
    // to look for, and with an active timer the banner stays.
    if (!timer->Theme || timer->isActive()) return;
    const int closedTheme = timer->Theme->theme_id;
    auto it = std::find_if(bannerNodeList.begin(), bannerNodeList.end(),
                           [closedTheme](const engine::Ref<UI_BannerNode>& b) { return b && b->ThemeId() == closedTheme; });
    if (it == bannerNodeList.end()) return;
    // The pointer is taken out first, because erase() invalidates the iterator and the node is
    // still needed for the pool.
    UI_BannerNode* banner = it->get();
    bannerNodeList.erase(it);
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, banner->gameObject());
    // The strip now has a gap and one page too many. With three banners, removing the middle one
    // leaves two pages, and the view goes back to the first.
    refreshStrip();
}

// Chooses the theme the mission screen opens on. The sources are tried in this order: the saved
// last theme, the map of the stored last mission or else the user's last map, and finally the
// highest ordered theme that is available. Zero means that none was found.
void LobbyLayer::CheckLastestTheme() {
    latestThemeID = 0;
    std::vector<std::shared_ptr<Theme>> normal;
    if (localSettingData && localSettingData->themeList)
        for (const auto& t : *localSettingData->themeList)
            if (t && t->type == static_cast<int>(TT::Normal)) normal.push_back(t);
    latestThemeID = UserDefaultGManager::GetInstance()->Load<int>("Last_Theme_Seen", UserDefaultFileType::UserDefault, 0, true);
    // A saved theme wins as it stands; it is not looked up in the list of normal themes.
    if (latestThemeID != 0) return;
    int mapId = 0;
    auto* lobby = lobbySceneController.get();
    if (auto last = lobby ? lobby->storedRunLastMission() : std::nullopt)
        mapId = last->mapId;
    else if (auto u = user ? user : store()->getInstanceInfo<User>())
        mapId = u->last_map_id;
    // Once a map id is known, the choice by order further down is not reached. If the map is
    // unknown, or its theme is not a normal one, latestThemeID stays 0.
    if (mapId >= 1) {
        if (!localSettingData || !localSettingData->mapList) return;
        for (const auto& m : *localSettingData->mapList) {
            if (!m || m->map_id != mapId) continue;
            for (const auto& t : normal)
                if (t->theme_id == m->theme_id) latestThemeID = t->theme_id;
            return;
        }
        return;
    }
    // Sorted from the highest order down, so the first theme that passes is the answer. With
    // orders 3, 2 and 1 and the theme of order 3 unavailable, the theme of order 2 is chosen.
    // Themes with an order of 0 or less are passed over.
    std::stable_sort(normal.begin(), normal.end(), [](const auto& a, const auto& b) { return a->order > b->order; });
    for (const auto& t : normal)
        if (t->order > 0 && ThemeHelper::checkThemeAvailable(t->theme_id)) {
            latestThemeID = t->theme_id;
            return;
        }
}

// Polls the stored notice twice a second and sets the present box, the mailbox picture and the red
// icons from it. The first pass runs at once, before any wait. When the store has no notice the
// widgets keep their last state. The loop tests self again after each wait and ends when the layer
// is gone.
engine::Routine LobbyLayer::checkNotices(engine::Ref<LobbyLayer> self) {
    while (self) {
        if (auto n = store()->getInstanceInfo<Notice>()) {
            LobbyLayer* l = self.get();
            if (auto* p = l->presentBox.get()) p->setActive(n->achieveAvailable == 1);
            if (auto* m = l->mailBoxSprite.get()) m->setSpriteName(n->messageAvailable == 1 ? "BtnMailBox001" : "BtnMailBox002");
            WidgetSet::setActive(l->mailRedIcon, n->messageAvailable == 1);
            WidgetSet::setActive(l->dailyMissionRedIcon, n->missionAvailable == 1);
        }
        engine::WaitForSeconds wait(0.5f);
        co_await wait;
    }
}

// The routine is started on the lobby controller, not on this layer, as the list it works through
// belongs to the controller.
void LobbyLayer::startLobbyPendingRoutines() {
    LobbySceneController* lobby = lobbySceneController.get();
    if (lobby && lobby->routineList && !lobby->routineList->empty())
        lobby->startRoutine("startPendingRoutines", lobby->startPendingRoutines());
}

// Decides what opens by itself once the screen is visible. An open or queued popup, or an
// unfinished tutorial step of the two tested, ends it with nothing started. Otherwise promotion
// pages come first, the news board stands in when there are none, and the lobby's pending routines
// follow after the last of these has closed.
void LobbyLayer::OnShowDone() {
    Layer::OnShowDone();
    if (PopupGManager::getLatestPopup()) return;
    if (auto* queue = PopupQueueController::GetInstance(); queue && queue->getCurrentPopup()) return;
    auto tuto = store()->getInstanceInfo<Tuto_Data>();
    using Step = LobbySceneController::TutoStep;
    if (!tuto || !tuto->IsFinishedTutor(Step::Finished_FIRST_DRAW) || !tuto->IsFinishedTutor(Step::Finished_STAGE_BATTLE))
        return;
    if (localSettingData && localSettingData->toggleNewsBoard == 1) {
        bool newsBoardShown = false;
        // The flag is static, so the pages are collected once per run of the app, whichever layer
        // object gets here first. It is set before the search, so a search that finds nothing
        // counts as well.
        if (!LobbySceneController::shownPromotionOnAppStart) {
            LobbySceneController::shownPromotionOnAppStart = true;
            promotionWebViewList.clear();
            std::vector<std::shared_ptr<Promotion>> pages;
            if (auto list = store()->getInstanceInfo<ModelList<Promotion>>())
                for (const auto& p : *list)
                    if (p && p->type == Promotion::PromotionType::Website && p->eventValid()) pages.push_back(p);
            // The pages are opened from the back of the list, so the highest order appears first.
            // With orders 1, 2 and 3 the player sees 3, then 2 after closing it, then 1.
            std::stable_sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
            for (const auto& p : pages) {
                const std::string address = p->url();
                if (address.empty()) continue;
                auto* popup = PopupGManager::Create<WebviewPopupController>("WebviewPopup");
                if (!popup) continue;
                popup->popupName = PopupName::POPUP_WEBVIEW;
                popup->lobbySceneController = lobbySceneController;
                popup->url = address;
                engine::Ref<WebviewPopupController> ref(popup);
                engine::Ref<LobbyLayer> self(this);
                // The handler carries its own popup's handle so that onPromotionClosed() knows
                // which entry to take out of the list.
                popup->onPopupDidClose = [self, ref] {
                    if (self) self->onPromotionClosed(ref);
                };
                promotionWebViewList.push_back(ref);
            }
            if (promotionWebViewList.empty()) {
                showNewsBoard();
                // The handler is attached after showNewsBoard(), because that call creates the
                // popup on first use. The pending routines then wait until the board is closed.
                if (auto* board = webViewPopupController.get()) {
                    engine::Ref<LobbyLayer> self(this);
                    board->onPopupDidClose = [self] {
                        if (self) self->startLobbyPendingRoutines();
                    };
                }
                newsBoardShown = true;
            }
        }
        // This stands outside the once-only block on purpose: pages left over from an earlier
        // show, when the player moved to another screen, are taken up again here. Handles whose
        // popup has gone are dropped first, so back() refers to a live one.
        std::erase_if(promotionWebViewList, [](const auto& r) { return !r; });
        if (!promotionWebViewList.empty()) {
            PopupGManager::ShowPopUp(promotionWebViewList.back().get(), true);
            return;
        }
        if (newsBoardShown) return;
    }
    startLobbyPendingRoutines();
}

// Moves on to the next promotion page, or to the pending routines after the last one. A popup that
// is not in the list is not despawned here.
void LobbyLayer::onPromotionClosed(engine::Ref<WebviewPopupController> popup) {
    auto it = std::find(promotionWebViewList.begin(), promotionWebViewList.end(), popup);
    if (it != promotionWebViewList.end()) {
        promotionWebViewList.erase(it);
        PopupGManager::DespawnPopup(popup);
    }
    std::erase_if(promotionWebViewList, [](const auto& r) { return !r; });
    if (!promotionWebViewList.empty()) {
        // The next page opens only while the lobby is the current screen. Otherwise it stays in
        // the list, and OnShowDone() shows it when the player returns.
        if (dynamic_cast<LobbyLayer*>(LayerController::GetInstance()->getCurrentLayer()))
            PopupGManager::ShowPopUp(promotionWebViewList.back().get(), true);
        return;
    }
    startLobbyPendingRoutines();
}

// One board popup is created and then reused for the automatic opening and the button. If it
// cannot be created, the handle stays empty and a later call tries again.
void LobbyLayer::showNewsBoard() {
    if (!webViewPopupController) {
        auto* popup = PopupGManager::Create<WebviewPopupController>("WebviewPopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_WEBVIEW;
        popup->url = QB_Setting::BULLETIN_URL();
        webViewPopupController = engine::Ref<WebviewPopupController>(popup);
    }
    PopupGManager::ShowPopUp(webViewPopupController.get(), true);
}

void LobbyLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
}

// Cleans up after the hide has finished. The leader's model and the page dots are kept, so the
// next show can reuse the model when the leader is unchanged; reset() is what releases them.
void LobbyLayer::OnHideDone() {
    removeBanners();
    if (auto* bonus = loginBonus.get()) bonus->reset();
    despawnAllPopups();
    Layer::OnHideDone();
}

// Covers the two popups this layer keeps for reuse. Promotion and banner web pages are not
// included, since their own close handlers despawn them.
void LobbyLayer::despawnAllPopups() {
    if (webViewPopupController) PopupGManager::DespawnPopup(webViewPopupController);
    if (heroSelectorPopupController) PopupGManager::DespawnPopup(heroSelectorPopupController);
}

void LobbyLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// Takes the layer back to an unused state before it is reused: pooled nodes are returned, handles
// cleared and callbacks removed. Each handle is tested, so calling it when parts were never
// spawned does no harm.
void LobbyLayer::reset() {
    if (auto* node = teamHeroNode.get()) {
        // The node goes back to a shared pool, so the tap handler that generateCharacter() added
        // is removed first; the next user of the node must not open this layer's hero choice.
        if (gui::UIEventTrigger* trigger = node->detailBox ? node->detailBox->eventTrigger.get() : nullptr)
            trigger->onClick.clear();
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
    teamHeroNode.reset();
    removeBanners();
    if (auto* p = pageControl.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, p->gameObject());
    pageControl.reset();
    if (auto* grid = uiGrid.get()) {
        // Collected into a separate vector before the loop, because despawning a child can take it
        // out of the grid and change the list being walked. removeBanners() has already returned
        // the known banners, so this catches whatever else is left under the grid.
        std::vector<engine::Transform*> children = grid->transform()->children();
        for (engine::Transform* c : children) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, c);
    }
    if (auto* timer = specialMissionTimer.get()) {
        timer->OnShow = nullptr;
        timer->OnHide = nullptr;
    }
    if (auto* c = centerOnChild.get()) c->onCenter = nullptr;
    if (auto* bonus = loginBonus.get()) bonus->reset();
    despawnAllPopups();
}

// Serves the screens whose info needs nothing but the lobby controller. Screens that take more,
// such as the mission and summon screens, build their info and call addLayer() themselves.
template <typename L, typename Info>
void LobbyLayer::addScreen(const std::shared_ptr<engine::PoolTemplate>& tpl) {
    LayerController::GetInstance()->addLayer(tpl, std::make_shared<Info>(lobbySceneController.get()), false);
}

// Despite its name this forwards to the lobby's message button, and the mailbox uses it as well.
void LobbyLayer::onGaChaClick() {
    if (auto* lobby = lobbySceneController.get()) lobby->onMessageBtnClick();
}
void LobbyLayer::onMailBoxClick() { onGaChaClick(); }

// Opens the mission screen on latestThemeID. Nothing happens when that screen is already current,
// and an existing one lower down is raised instead of a second being added.
void LobbyLayer::onLobbyShipClick() {
    auto* lc = LayerController::GetInstance();
    if (dynamic_cast<MainMissionLayer*>(lc->getCurrentLayer())) return;
    if (auto* existing = lc->GetLayer<MainMissionLayer>()) {
        // The theme is set before the layer is raised, so that it is already in place when the
        // screen is shown.
        existing->displayThemeType = MissionThemeType::Normal;
        existing->displayThemeID = latestThemeID;
        lc->ShowLayerOnTop(existing, false);
        return;
    }
    // Without user data -1 is passed in place of a last map id.
    auto info = std::make_shared<MainMissionLayer::MainMissionLayerInfo>(
        lobbySceneController.get(), MissionThemeType::Normal, latestThemeID, user ? user->last_map_id : -1, false);
    lc->addLayer(mainMissionLayerTemplate, info, false);
}

void LobbyLayer::onShopClick() {
    track(GA_Contents::LABEL_STORE);
    addScreen<Shop2Layer, Shop2Layer::Shop2LayerInfo>(shopTemplate);
}
void LobbyLayer::onGoddessClick() { addScreen<DailyMissionLayer, DailyMissionLayer::DailyMissionLayerInfo>(dailyMissionTemplate); }
void LobbyLayer::onMissionClick() { addScreen<MissionLayer, MissionLayer::MissionLayerInfo>(missionLayerTemplate); }
void LobbyLayer::onEditTeamClick() {
    // The lobby's own screen template when the home screen was given none.
    auto* lobby = lobbySceneController.get();
    addScreen<HeroEditLayer, HeroEditLayer::HeroEditLayerInfo>(heroEditLayerTemplate ? heroEditLayerTemplate
                                                               : lobby               ? lobby->heroEditLayerTemplate
                                                                                     : nullptr);
}
void LobbyLayer::showQuorvelProduct() {
    addScreen<BuyQuorvelAnLayer, BuyQuorvelAnLayer::BuyQuorvelAnLayerInfo>(quorvelAndroidTemplate);
}
void LobbyLayer::showGiftPackProduct() {
    addScreen<BuyGiftPackLayer, BuyGiftPackLayer::BuyGiftPackLayerInfo>(giftPackTemplate);
}

void LobbyLayer::onBoardClick() {
    // A tap is ignored while another popup is open, so the board does not stack on top of it.
    if (PopupGManager::getLatestPopup()) return;
    track(GA_Contents::LABEL_NEWS_BORAD);
    showNewsBoard();
}

// The lock is tested before the timer, so a player without the feature gets the popup even when no
// timed mission is set. Past the lock, a missing theme ends the tap silently. The theme's own type
// is passed on, unlike onLobbyShipClick(), which asks for the normal type.
void LobbyLayer::onTimeLimitMissionBtnClick() {
    auto* lobby = lobbySceneController.get();
    if (!lobby) return;
    if (!lobby->isFeatureUnlocked("special_mission")) {
        showFeatureLockedPopup();
        return;
    }
    UI_SpecialMissionTimer* timer = specialMissionTimer.get();
    if (!timer || !timer->Theme) return;
    track(GA_Contents::LABEL_SPECIAL_MISSION_TIMER);
    auto info = std::make_shared<MainMissionLayer::MainMissionLayerInfo>(
        lobby, static_cast<MissionThemeType>(timer->Theme->type), timer->Theme->theme_id, -1, false);
    LayerController::GetInstance()->addLayer(mainMissionLayerTemplate, info, false);
}

void LobbyLayer::showFeatureLockedPopup() {
    // The lobby's locked-feature popup: made once, it names the map that opens the feature.
    if (auto* lobby = lobbySceneController.get()) lobby->showFeatureLockedPopup("special_mission");
}

// ---------------------------------------------------------------- banners

void LobbyLayer::CreateBanners() {
    // Turns the stored banner promotions into nodes on the strip, lowest order first. An entry
    // that has expired, has no picture key, or whose picture or node cannot be obtained is
    // skipped, so the list can be shorter than the promotions. Four entries with one expired and
    // one lacking its picture give two nodes and two pages.
    if (auto* s = scrollView.get()) s->setEnabled(true);
    std::vector<std::shared_ptr<Promotion>> banners;
    if (auto list = store()->getInstanceInfo<ModelList<Promotion>>())
        for (const auto& p : *list)
            if (p && p->type == Promotion::PromotionType::Banner) banners.push_back(p);
    std::stable_sort(banners.begin(), banners.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    bannerNodeList.clear();
    if (!banners.empty()) {
        DebugHelper::Log("Banners Count: " + std::to_string(banners.size()));
        engine::Ref<LobbyLayer> self(this);
        for (const auto& p : banners) {
            if (!p->eventValid()) continue;
            if (!p->extraDict || !p->extraDict->contains("bannerAssetKey")) continue;
            std::string key = ObjectExtensions::ToString((*p->extraDict)["bannerAssetKey"]);
            auto* assets = QuorvelBrevint::AssetBundleManager::GetInstance();
            auto picture = assets ? assets->Load<engine::TextureAsset>(key, true) : nullptr;
            if (!picture) continue;
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, bannerNodeTemplate);
            auto* node = t ? t->gameObject()->getComponent<UI_BannerNode>() : nullptr;
            if (!node) continue;
            node->init(p->extraDict, picture, p->promotionId, p->linkedType, true);
            bannerNodeList.emplace_back(node);
            if (auto* grid = uiGrid.get()) WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
            // Points the node's drag component at this strip, so a drag that starts on a banner
            // scrolls the whole row.
            if (auto* drag = node->dragScrollView.get()) drag->scrollView = scrollView;
            if (auto* trigger = node->eventTrigger.get()) {
                engine::Ref<UI_BannerNode> ref(node);
                // Nodes come from a pool and can still carry handlers from an earlier use. Each
                // event is cleared before the new one is added, or one tap could run two handlers.
                trigger->onClick.clear();
                trigger->onClick.push_back(gui::EventDelegate([self, ref] {
                    if (self && ref) self->onBannerNodeBtnClick(ref.get());
                }));
                trigger->onPress.clear();
                trigger->onPress.push_back(gui::EventDelegate([self] {
                    if (self) self->onBannerNodeBtnPress();
                }));
                trigger->onRelease.clear();
                trigger->onRelease.push_back(gui::EventDelegate([self] {
                    if (self) self->onBannerNodeBtnRelease();
                }));
            }
        }
    }
    // Called once after the loop, when all nodes are under the grid, and also for an empty list so
    // that the page count goes to zero.
    refreshStrip();
    if (auto* c = centerOnChild.get()) {
        engine::Ref<LobbyLayer> self(this);
        c->onCenter = [self](engine::GameObject* go) {
            if (self) self->OnCenterCallback(go);
        };
    }
}

void LobbyLayer::refreshStrip() {
    // The grid places the banners first; scroll position, page dots, wrapping and centring all
    // start from that layout. Call this after any change to bannerNodeList while the strip is in
    // use.
    if (auto* grid = uiGrid.get()) grid->reposition();
    if (auto* s = scrollView.get()) {
        s->resetPosition();
        s->updateScrollbars(true);
    }
    if (auto* p = pageControl.get()) {
        p->setTotalPage(static_cast<int>(bannerNodeList.size()));
        p->SetCurrentPage(0);
    }
    if (auto* w = uiWrapContent.get()) w->sortBasedOnScrollMovement();
    // front() is undefined on an empty vector, so the size is tested before the first banner is
    // centred.
    if (auto* c = centerOnChild.get(); c && !bannerNodeList.empty() && bannerNodeList.front())
        c->centerOn(bannerNodeList.front()->transform());
}

// Stops the automatic advance before the nodes leave, then returns them to the pool and lets the
// wrap content sort again without them.
void LobbyLayer::removeBanners() {
    if (autoScroll_) stopRoutine(autoScroll_);
    for (auto& b : bannerNodeList)
        if (auto* node = b.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    bannerNodeList.clear();
    if (auto* w = uiWrapContent.get()) w->sortBasedOnScrollMovement();
}

void LobbyLayer::startAutoScroll() {
    // A running advance is stopped first, so that two routines never push the strip at the same
    // time. On an inactive object no new one is started.
    if (autoScroll_) stopRoutine(autoScroll_);
    if (gameObject()->activeInHierarchy())
        autoScroll_ = startRoutine("autoScrollBanner", autoScrollBanner(engine::Ref<LobbyLayer>(this)));
}

// Moves the strip one banner to the left every five seconds. The wait comes before the first move,
// so a fresh start leaves the current banner up for the full time. The loop ends when the layer is
// gone or the list is empty.
engine::Routine LobbyLayer::autoScrollBanner(engine::Ref<LobbyLayer> self) {
    const float delay = 5.0f;
    while (self && !self->bannerNodeList.empty()) {
        engine::WaitForSeconds wait(delay);
        co_await wait;
        if (!self) co_return;
        LobbyLayer* l = self.get();
        gui::UIScrollView* s = l->scrollView.get();
        // Going back to the loop's start leads into the wait again, so a missing scroll view does
        // not make the routine spin.
        if (!s) continue;
        const float pitch = l->uiGrid ? l->uiGrid->cellWidth : 0.0f;
        const float strength = l->centerOnChild ? l->centerOnChild->springStrength : 8.0f;
        // The target is counted from the present position and never reset: from x = 0 the steps
        // lead to -pitch, then -2 * pitch, and so on. The wrap content moves the banners along,
        // which is why no jump back to the first is needed.
        engine::Vector3 target = s->transform()->localPosition() + engine::Vector3(-pitch, 0, 0);
        if (gui::SpringPanel* spring = gui::SpringPanel::begin(s->gameObject(), target, strength)) {
            // Recentring after the spring has finished settles the strip on the nearest banner,
            // which corrects a start position that lay between two.
            spring->onFinished = [self] {
                if (self && self->centerOnChild) self->centerOnChild->recenter();
            };
        }
    }
}

void LobbyLayer::onBannerNodeBtnPress() {
    // Holding a banner stops the advance so that it does not work against a drag. The release
    // starts a new routine, and with it a full five second wait.
    if (autoScroll_) stopRoutine(autoScroll_);
}

void LobbyLayer::onBannerNodeBtnRelease() {
    if (bannerNodeList.size() > 1) startAutoScroll();
}

// The index in bannerNodeList is the page number. Wrapping changes where a banner sits on the
// strip but not its place in this list, so the dots stay right. An object that is not in the list
// changes nothing.
void LobbyLayer::OnCenterCallback(engine::GameObject* centred) {
    for (size_t i = 0; i < bannerNodeList.size(); ++i)
        if (bannerNodeList[i] && bannerNodeList[i]->gameObject() == centred) {
            if (auto* p = pageControl.get()) p->SetCurrentPage(static_cast<int>(i));
            return;
        }
}

// Accepts an address only when it has an http or https scheme, in upper or lower case, and a
// non-empty host free of spaces and control characters. Text without "://" is refused.
bool LobbyLayer::isOpenableAddress(const std::string& url) {
    size_t sep = url.find("://");
    if (sep == std::string::npos) return false;
    std::string scheme = url.substr(0, sep);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    // Takes the part up to the first slash, question mark or hash. When none follows, the count
    // computed from npos is huge and substr() cuts it at the end of the text.
    std::string authority = url.substr(sep + 3, url.find_first_of("/?#", sep + 3) - (sep + 3));
    // User information before the last @ and a port after the colon are removed, so "a@b:80"
    // leaves the host "b" and ":80" leaves an empty one, which is refused.
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority.substr(0, authority.find(':'));
    if (host.empty()) return false;
    return std::none_of(host.begin(), host.end(), [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); });
}

// Sets account_id in the query and keeps the other parameters and their order. For
// "page?x=1&account_id=5&y=2#top" and id 9 the result is "page?x=1&account_id=9&y=2#top". Without
// that parameter it is added at the end, so "page" becomes "page?account_id=9".
std::string LobbyLayer::withAccountId(const std::string& url, int64_t accountId) {
    // The fragment is cut off first and put back last. A question mark after the hash is therefore
    // not taken for the query, and the new parameter lands in front of the hash.
    size_t hash = url.find('#');
    std::string fragment = hash == std::string::npos ? "" : url.substr(hash);
    std::string rest = url.substr(0, hash);
    size_t q = rest.find('?');
    std::string base = rest.substr(0, q);
    std::string query = q == std::string::npos ? "" : rest.substr(q + 1);
    std::vector<std::string> params;
    size_t start = 0;
    // After the last piece amp equals the size, so start becomes size + 1 and the loop ends. Empty
    // pieces are dropped: "a=1&&b=2&" gives just "a=1" and "b=2".
    while (!query.empty() && start <= query.size()) {
        size_t amp = query.find('&', start);
        if (amp == std::string::npos) amp = query.size();
        if (amp > start) params.push_back(query.substr(start, amp - start));
        start = amp + 1;
    }
    const std::string value = "account_id=" + std::to_string(accountId);
    bool replaced = false;
    std::vector<std::string> out;
    for (const auto& p : params) {
        // The full name is compared, so "my_account_id=3" is left alone. A piece without "="
        // counts as a name on its own.
        std::string name = p.substr(0, p.find('='));
        if (name == "account_id") {
            if (!replaced) out.push_back(value);  // a repeated parameter becomes one
            replaced = true;
        } else {
            out.push_back(p);
        }
    }
    if (!replaced) out.push_back(value);
    std::string joined;
    for (size_t i = 0; i < out.size(); ++i) {
        if (i) joined += '&';
        joined += out[i];
    }
    return base + "?" + joined + fragment;
}

// Opens whatever the tapped banner links to, chosen by its type. A type without a case is only
// logged.
void LobbyLayer::onBannerNodeBtnClick(UI_BannerNode* banner) {
    if (!banner) return;
    LobbySceneController* lobby = lobbySceneController.get();
    switch (banner->type) {
        case Promotion::LinkedType::Banner: {
            if (!lobby) return;
            // The feature lock applies to every banner of this type, whether its theme is special
            // or normal.
            if (!lobby->isFeatureUnlocked("special_mission")) {
                showFeatureLockedPopup();
                return;
            }
            track(StringFormat::format(GA_Contents::LABEL_PROMOTION, banner->promotionId));
            UI_SpecialMissionTimer* timer = specialMissionTimer.get();
            // The running timed mission is opened directly. The search below leaves out special
            // themes, so this is the only way to one, and a special banner whose timer is not
            // active does nothing.
            if (timer && timer->Theme && timer->Theme->theme_id == banner->ThemeId() && timer->isActive()) {
                lobby->OnThemeClick(banner->ThemeId());
                return;
            }
            std::shared_ptr<Theme> theme;
            if (localSettingData && localSettingData->themeList)
                for (const auto& t : *localSettingData->themeList)
                    if (t && t->theme_id == banner->ThemeId() && t->type != static_cast<int>(TT::Special)) {
                        theme = t;
                        break;
                    }
            if (!theme) return;
            // The theme is in the settings list but must also pass its validity test at the moment
            // of the tap; otherwise the tap has no effect.
            if (!Theme::isMissionThemeValid(*theme)) return;
            lobby->OnThemeClick(theme->theme_id);
            return;
        }
        case Promotion::LinkedType::Payment: showQuorvelProduct(); return;
        case Promotion::LinkedType::Shop: showGiftPackProduct(); return;
        case Promotion::LinkedType::URL: {
            if (banner->url.empty()) return;
            // Only web addresses leave the game; anything else in a server text is refused.
            if (!isOpenableAddress(banner->url)) {
                engine::Log::warning("LobbyLayer: banner " + std::to_string(banner->promotionId) +
                                     " links to an address that is not http or https with a host; ignored");
                return;
            }
            // The user read during the show is preferred, with the store as fallback. When neither
            // has one, the address carries account id 0.
            auto u = user ? user : store()->getInstanceInfo<User>();
            std::string address = withAccountId(banner->url, u ? u->account_id : 0);
            // A target of 1 opens the page in a popup inside the game; any other value hands it to
            // the system browser.
            if (banner->target == 1) {
                auto* popup = PopupGManager::Create<WebviewPopupController>("WebviewPopup");
                if (!popup) return;
                popup->popupName = PopupName::POPUP_WEBVIEW;
                popup->lobbySceneController = lobbySceneController;
                popup->url = address;
                engine::Ref<WebviewPopupController> ref(popup);
                // A new popup is made for each tap and not kept in a member, so its own close
                // handler has to despawn it. mutable lets the lambda pass its captured handle on
                // as non-const.
                popup->onPopupDidClose = [ref]() mutable {
                    if (ref) PopupGManager::DespawnPopup(ref);
                };
                PopupGManager::ShowPopUp(popup, true);
            } else {
                services::Browser::get().openUrl(address);
            }
            return;
        }
        case Promotion::LinkedType::HERO_SUMMON: {
            // The banner tab is set before the screen's init reads it.
            auto info = std::make_shared<HeroSummonLayer::HeroSummonLayerInfo>(lobby);
            info->bannerTabIdx = banner->hero_summon_type;
            LayerController::GetInstance()->addLayer(heroSummonLayerTemplate, info, false);
            return;
        }
        default: DebugHelper::Log("Nothing to link"); return;
    }
}
