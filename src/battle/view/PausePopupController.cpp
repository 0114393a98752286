/*
 * Fills the pause popup's four pages (mission, team, element guide, state guide), moves between
 * them, and builds the popup's template in code. One init writes the fixed texts and the other
 * stores the run's data; showPopUp then combines that data with the player's teams, friends and
 * skill rows. Hero nodes and page dots come from the UI pool, and a new opening gives back those
 * of the last one before it spawns its own. Paging is driven by callbacks on the scroll view and
 * the centring component, hooked on opening and unhooked on despawn. Widgets are tested for null
 * in most places, so a template may leave parts out.
 */
#include "battle/view/PausePopupController.h"

#include <algorithm>
#include <exception>

#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/MissionThemeType.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/view/UI_BossInfoNode.h"
#include "battle/view/UI_TeamHeroNode_v2.h"
#include "board/InputController.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/SkillData.h"
#include "foundation/StringFormat.h"
#include "foundation/TagsConversionHelper.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/UI_TeamHeroNode.h"
#include "map/Map.h"
#include "missions/UI_MissionRewardNode.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UITexture.h"
#include "ui/GeneralPopupParts.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/UIBetterCenterOnChild.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_PageControl.h"
#include "ui/WidgetHelper.h"

namespace {

std::string localized(const std::string& key) { return LocalizationHelper::GetLocalizedString(key); }

// The null test is here so that init can list its labels without checking each one.
void setLocalized(const engine::Ref<gui::UILabel>& label, const std::string& key) {
    if (label) label->setText(localized(key));
}

void setText(const engine::Ref<gui::UILabel>& label, const std::string& text) {
    if (label) label->setText(text);
}

// May give null, so callers test the result and go on with empty data.
InfoController* store() { return InfoController::GetInstance(); }

}  // namespace

// ---- opening ------------------------------------------------------------------------

void PausePopupController::init() {
    popupName = PopupName::POPUP_PAUSE_GAME;
    setLocalized(challengeLabel, "[[common_challenge]]");
    setLocalized(angryLabel, "[[common_angry_state]]");
    setLocalized(tiredLabel, "[[common_tired]]");
    setLocalized(poisonLabel, "[[common_poison]]");
    setLocalized(sleepLabel, "[[common_sleep]]");
    setLocalized(continueLabel, "[[common_continue_game]]");
    setLocalized(quitLabel, "[[common_quit_game]]");
    setLocalized(inhibitionLabel, "[[tips_16_description]]");
    setLocalized(inhibitionTitleLabel, "[[tips_16_title]]");
    // The state guide's labels a template may leave out.
    setLocalized(diceCountLabel, "[[common_diceCountLabel]]");
    setLocalized(blockCountLabel, "[[common_blockCountLabel]]");
    setLocalized(criticalLabel, "[[common_criticalLabel]]");
    setLocalized(angryShieldLabel, "[[common_angryShieldLabel]]");
    setLocalized(exhaustShieldLabel, "[[common_exhaustShieldLabel]]");
    setLocalized(poisonShieldLabel, "[[common_poisonShieldLabel]]");
    setLocalized(stunShieldLabel, "[[common_stunShieldLabel]]");
    if (checkbox) {
        // The box shows as ticked both when there is no settings manager and when the key was not
        // saved before, through the default handed to Load.
        bool help = true;
        if (auto* prefs = UserDefaultGManager::GetInstance())
            help = prefs->Load<bool>("matchDiceHelp", UserDefaultFileType::UserDefault, true);
        checkbox->setValue(help);
    }
}

// Only stores its arguments. It has to run before showPopUp, which reads the map, the team id and
// the friend from inGameData; null data is accepted and leads to the fallbacks there.
void PausePopupController::init(PopupCallBackRef callBack, std::shared_ptr<InGameData> data, bool inGameScene) {
    popupName = PopupName::POPUP_PAUSE_GAME;
    popupCallBack = std::move(callBack);
    inGameData = std::move(data);
    isInGameScene = inGameScene;
}

// The order counts. The look-up finds the leader, whose skill id the query needs, and
// updateLeaderFriendNode searches the rows the query returned. clear() runs just before the new
// nodes are spawned, while leaderNode and friendNode still point at those of an earlier opening.
void PausePopupController::showPopUp() {
    fillMissionPage();
    lookUpTeamAndFriend();

    // The leader skill rows of the team: only the leader's is gathered.
    allTeam_skillDataList.clear();
    std::vector<int> skillIds;
    // A skill id of 0 means the hero has no leader skill; the query is then skipped and the page
    // shows the empty-skill texts.
    if (leaderUserHero && leaderUserHero->heroData && leaderUserHero->heroData->leader_skill_id != 0)
        skillIds.push_back(leaderUserHero->heroData->leader_skill_id);
    if (!skillIds.empty())
        if (auto* db = DatabaseGManager::GetInstance()) {
            std::vector<DBParam> params(skillIds.begin(), skillIds.end());
            for (auto& row : db->getDataFromDB<SkillData>(DatabaseGManager::QueryEnum::GetSkillBySkillId_Batch, params)) {
                // A row that fails to initialise is logged and left out, and the popup still
                // opens. The leader then reads as having no skill, because the row is not found
                // later.
                try {
                    row->init(true);
                    allTeam_skillDataList.push_back(row);
                } catch (const std::exception& ex) {
                    DebugHelper::LogError(std::string("PausePopup: a skill row did not initialise: ") + ex.what());
                }
            }
        }

    const std::shared_ptr<Map> map = inGameData ? inGameData->map : nullptr;
    if (UI_BossInfoNode* boss = bossInfoNode.get()) {
        // Reset first, since the same popup may be shown again for another map. Without a map the
        // boss node gets id 0.
        boss->reset();
        boss->init(map ? map->display_enemy_id : 0);
    }
    if (UI_MissionRewardNode* reward = missionRewardNode.get()) {
        reward->reset();
        // A map without a display reward leaves the node in its reset state, so no reward of an
        // earlier map stays visible.
        if (map && map->displayReward) reward->init(map->displayReward);
    }

    clear();
    updateLeaderFriendNode();
    hookPaging();
    makePageControl();
}

void PausePopupController::fillMissionPage() {
    const std::shared_ptr<Map> map = inGameData ? inGameData->map : nullptr;
    // Without a map the function stops here and the mission labels keep the text they had; the
    // rest of the popup is still filled by showPopUp.
    if (!map) {
        DebugHelper::LogError("PausePopup: the run has no map");
        return;
    }
    std::shared_ptr<LocalSettingData> settings = store() ? store()->getInstanceInfo<LocalSettingData>() : nullptr;
    // With no store or no settings the theme list is null, and the name is the map's alone.
    const std::string name = missionNameOf(*map, settings ? settings->themeList.get() : nullptr);
    setText(missionLabel, name);
    setText(missionLabel2, name);
    setText(exploreLabel, StringFormat::format(localized("[[common_explore_rate]]"), map->exploration));
    // The turn word is appended with no space, so a space between number and word has to come from
    // the localized text.
    setText(challengeValueLabel, std::to_string(map->turn_limit) + localized("[[common_turn]]"));
}

// Puts the theme's name before the map's for a map in a theme that is not Normal. With a theme
// shown as "Ice" and a map shown as "Cave" the result is "Ice-Cave". A Normal theme is passed over
// even if its id matches, and the first match wins.
std::string PausePopupController::missionNameOf(const Map& map, const std::vector<std::shared_ptr<Theme>>* themes) {
    const std::string mapName = localized(map.name);
    if (themes)
        for (const auto& theme : *themes)
            if (theme && static_cast<MissionThemeType>(theme->type) != MissionThemeType::Normal &&
                theme->theme_id == map.theme_id)
                return StringFormat::format("{0}-{1}", localized(theme->name), mapName);
    return mapName;
}

// Works out the leader and the borrowed hero for the team page. Each result is reset or assigned
// anew, so nothing of an earlier opening survives when a look-up now finds nothing.
void PausePopupController::lookUpTeamAndFriend() {
    InfoController* info = store();
    selectedTeam.reset();
    _userHeroTeamList = info ? info->getInstanceInfo<UserHeroTeamList>() : nullptr;
    // Without run data the id is 0, and the look-up goes on with that.
    const int teamId = inGameData ? inGameData->team_id : 0;
    if (_userHeroTeamList)
        for (const auto& team : *_userHeroTeamList)
            if (team && team->team_id == teamId) {
                selectedTeam = team;
                break;
            }

    leaderUserHero.reset();
    if (selectedTeam) {
        // The leader is found by role in the team's dictionary. A team without that role, or with
        // a null hero in it, goes on to the fallback below just as a missing team does.
        auto it = selectedTeam->teamHeroDict.find(UserHeroTeam::JobRoll::Leader);
        if (it != selectedTeam->teamHeroDict.end()) leaderUserHero = it->second;
    }
    if (!leaderUserHero) {
        // The team was changed or removed since the run started: show the run's own leader.
        DebugHelper::LogWarning("PausePopup: team " + std::to_string(teamId) +
                                " has no leader among the player's teams; the run's leader is shown");
        leaderUserHero = leaderFromRun();
    }

    _friendList.clear();
    userFriend.reset();
    if (auto friends = info ? info->getInstanceInfo<UserFriendList>() : nullptr)
        for (const auto& f : *friends)
            if (f && f->friendStatus == UserFriend::FriendStatus::Friend) _friendList.push_back(f);
    const int friendAccountId = inGameData ? inGameData->friendAccountId : 0;
    for (const auto& f : _friendList)
        if (f->accountId == friendAccountId) {
            userFriend = f;
            break;
        }
    // A friend found without a hero also takes the dummy built from the run's hero id and level.
    // friendStatus still says Friend in that case, as it follows the friend and not the hero.
    if (userFriend && userFriend->userHero) {
        userFriendHero = userFriend->userHero;
    } else {
        userFriendHero = inGameData ? UserHero::CreateDummyHero(inGameData->friendHeroId, inGameData->friendHeroLevel, 0)
                                    : nullptr;
    }
    friendStatus = userFriend ? userFriend->friendStatus : UserFriend::FriendStatus::NotFriend;
}

// Looks for the player's own record of the run's leader and otherwise builds a dummy from the
// run's hero id and level. Null comes back only when the run has no leader; the team page then has
// no leader node and shows the empty-skill texts.
std::shared_ptr<UserHero> PausePopupController::leaderFromRun() const {
    std::shared_ptr<InGame_Hero> runLeader = inGameData ? inGameData->leaderHero() : nullptr;
    if (!runLeader) return nullptr;
    if (InfoController* info = store())
        if (auto heroes = info->getInstanceInfo<UserHeroList>())
            for (const auto& h : *heroes)
                if (h && h->userHeroId == runLeader->userHeroId && h->heroId == runLeader->heroId) return h;
    return UserHero::CreateDummyHero(runLeader->heroId, runLeader->level(), 0);
}

// ---- hero team page -----------------------------------------------------------------

void PausePopupController::updateLeaderFriendNode() {
    // Slot 0 is the leader's and slot 1 the borrowed hero's. For a list that is too short this
    // gives null, and the node is then left without a slot while the texts are still filled in.
    auto slot = [this](size_t i) -> engine::Transform* {
        return i < userHeroContainerList.size() ? userHeroContainerList[i].get() : nullptr;
    };
    std::string friendName, friendDesc, leaderName, leaderDesc;

    // The borrowed hero, from the run's hero id and level alone.
    if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNode2Template)) {
        if (auto* node = t->gameObject()->getComponent<UI_TeamHeroNode_v2>()) {
            std::string nameKey, descKey;
            // nameKey and descKey are filled in by init. They stay empty when the hero has no
            // leader skill to name, and the texts at the end of the function then take over.
            node->init(inGameData ? inGameData->friendHeroId : 0, inGameData ? inGameData->friendHeroLevel : 0, nameKey,
                       descKey, true);
            node->showLv(true);
            node->showStar(true);
            node->showStage(true);
            if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->SetShader(heroShader);
            if (engine::Transform* s = slot(1)) WidgetHelper::AddChild(s->gameObject(), t->gameObject());
            // Set after the node has been put under its slot, so that the offset is measured from
            // the slot.
            t->setLocalPosition({0, kHeroNodeY, 0});
            // The model and the star panel get the same sorting order, so both have to be set
            // together if it changes.
            if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->setSortingOrder(kHeroSortingOrder);
            if (gui::UIPanel* stars = node->starPanel.get()) stars->setSortingOrder(kHeroSortingOrder);
            friendNode = engine::Ref<UI_TeamHeroNode_v2>(node);
            if (!nameKey.empty()) friendName = localized(nameKey);
            // The tags in the description are converted for userFriendHero, so without that hero
            // the text stays empty and the empty-skill description is shown.
            if (userFriendHero && !descKey.empty())
                friendDesc = TagsConversionHelper::ConvertSkillTags(userFriendHero, localized(descKey));
        } else {
            DebugHelper::LogError("PausePopup: the borrowed hero's template has no UI_TeamHeroNode_v2");
            // Given back at once, because friendNode does not point to it and clear() could not
            // find it later.
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        }
    }

    // The leader.
    if (leaderUserHero) {
        if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamHeroNodeTemplate)) {
            if (auto* node = t->gameObject()->getComponent<UI_TeamHeroNode>()) {
                node->init(leaderUserHero, true);
                node->showLv(true);
                node->showStar(true);
                node->showStage(true);
                if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->SetShader(heroShader);
                if (engine::Transform* s = slot(0)) WidgetHelper::AddChild(s->gameObject(), t->gameObject());
                t->setLocalPosition({0, kHeroNodeY, 0});
                if (SkeletonLoader* loader = node->skeletonLoader.get()) loader->setSortingOrder(kHeroSortingOrder);
                if (gui::UIPanel* stars = node->starPanel.get()) stars->setSortingOrder(kHeroSortingOrder);
                leaderNode = engine::Ref<UI_TeamHeroNode>(node);
            } else {
                DebugHelper::LogError("PausePopup: the leader's template has no UI_TeamHeroNode");
                PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            }
        }
        const int skillId = leaderUserHero->heroData ? leaderUserHero->heroData->leader_skill_id : 0;
        // Finds nothing when the skill id is 0, when the query returned no row, or when the row
        // failed to initialise. All three end in the empty-skill name.
        auto row = std::find_if(allTeam_skillDataList.begin(), allTeam_skillDataList.end(),
                                [skillId](const auto& s) { return s && s->hero_skill_id == skillId; });
        if (row != allTeam_skillDataList.end()) {
            leaderName = localized((*row)->name);
            leaderDesc = TagsConversionHelper::ConvertSkillTags(leaderUserHero, localized((*row)->description));
        } else {
            leaderName = localized("[[common_empty_skill_name]]");
        }
    }

    // The last fallback for both heroes. A leader without a skill arrives with a name already set
    // but no description, so each text is tested separately.
    const std::string emptyName = localized("[[common_empty_skill_name]]");
    const std::string emptyDesc = localized("[[common_empty_skill_desc]]");
    setText(friendSkillNameLabel, friendName.empty() ? emptyName : friendName);
    setText(friendSkillDescLabel, friendDesc.empty() ? emptyDesc : friendDesc);
    setText(leaderSkillNameLabel, leaderName.empty() ? emptyName : leaderName);
    setText(leaderSkillDescLabel, leaderDesc.empty() ? emptyDesc : leaderDesc);
}

// Gives both hero nodes back to the pool and drops the references. Because they are reset, a
// second call does nothing and no node is returned twice.
void PausePopupController::clear() {
    if (UI_TeamHeroNode* node = leaderNode.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    if (UI_TeamHeroNode_v2* node = friendNode.get())
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    leaderNode.reset();
    friendNode.reset();
}

// ---- match help ---------------------------------------------------------------------

void PausePopupController::OnHelpCheckBoxClick() {
    // The box only acts on a running board. Opened elsewhere, the popup lets it be ticked without
    // touching the input controller.
    if (!isInGameScene) return;
    if (InputController* input = InputController::GetInstance()) input->matchDiceHelp = helpCheckBoxValue();
}

// ---- paging -------------------------------------------------------------------------

int PausePopupController::pageCount() const {
    UIBetterGrid* grid = missionInfoDialogGrid.get();
    return grid ? static_cast<int>(grid->GetChildList().size()) : 0;
}

int PausePopupController::centredPageIndex() const {
    UIBetterGrid* grid = missionInfoDialogGrid.get();
    UIBetterCenterOnChild* centre = centerOnChild_Mission.get();
    engine::GameObject* centred = centre ? centre->centeredObject() : nullptr;
    if (!grid || !centred) return 0;
    // An object the grid does not know gives a negative index, which is raised to 0, so callers
    // can treat the result as a page number.
    return std::max(0, grid->GetIndex(centred->transform()));
}

void PausePopupController::onScrollLeftBtnClick() {
    UIBetterGrid* grid = missionInfoDialogGrid.get();
    UIBetterCenterOnChild* centre = centerOnChild_Mission.get();
    if (!grid || !centre) return;
    int i = centredPageIndex();
    // Wraps from the first page to the last: with four pages, index 0 becomes 4 and child 3 is
    // centred, while index 2 leads to child 1.
    if (i < 1) i = pageCount();
    // Buttons and dragging are switched off for the length of the move, so a second press or a
    // drag cannot cut into it. onCenterOnChildFinished switches both on again, which makes the
    // paging hooks necessary for the buttons to come back.
    setScrollBtnActive(false);
    if (gui::UIScrollView* sv = missionInfoDialogScrollView.get()) sv->setEnabled(false);
    centre->CenterOn(grid->GetChild(i - 1), true);
}

void PausePopupController::onScrollRightBtnClick() {
    UIBetterGrid* grid = missionInfoDialogGrid.get();
    UIBetterCenterOnChild* centre = centerOnChild_Mission.get();
    if (!grid || !centre) return;
    const int i = centredPageIndex();
    // Wraps from the last page to the first: with four pages, index 3 is not below 3 and gives 0,
    // while index 1 gives 2.
    const int next = i < pageCount() - 1 ? i + 1 : 0;
    setScrollBtnActive(false);
    if (gui::UIScrollView* sv = missionInfoDialogScrollView.get()) sv->setEnabled(false);
    centre->CenterOn(grid->GetChild(next), true);
}

// Hides the arrows while the player drags. The scroll view itself stays enabled, or the drag would
// stop; the arrows return once centring has finished.
void PausePopupController::onScrollViewDragStarted() { setScrollBtnActive(false); }

// Moves the dots to the page that is being centred. The dot number is the page's place in
// containerList, so that list has to keep the same order as the grid. An object that is not in the
// list leaves the dots as they are.
void PausePopupController::onCenterCallBack(engine::GameObject* centered) {
    if (!centered) return;
    for (size_t i = 0; i < containerList.size(); ++i)
        if (containerList[i].get() == centered) {
            if (UI_PageControl* dots = pageControl.get()) dots->SetCurrentPage(static_cast<int>(i));
            return;
        }
}

// The counterpart of the two arrow handlers and of the drag handler: it undoes what each of them
// switched off.
void PausePopupController::onCenterOnChildFinished() {
    if (gui::UIScrollView* sv = missionInfoDialogScrollView.get()) sv->setEnabled(true);
    setScrollBtnActive(true);
}

void PausePopupController::setScrollBtnActive(bool active) {
    if (scrollLeftBtn) scrollLeftBtn->gameObject()->setActive(active);
    if (scrollRightBtn) scrollRightBtn->gameObject()->setActive(active);
}

void PausePopupController::hookPaging() {
    // Unhooked first, so that opening the popup twice does not leave two drag subscriptions
    // behind, of which only the newer token would be known.
    unhookPaging();
    // The callbacks hold this reference and test it before each use, since the scroll view or the
    // centring component may call them after the controller is gone.
    engine::Ref<PausePopupController> self(this);
    if (gui::UIScrollView* sv = missionInfoDialogScrollView.get())
        _dragStartedToken = sv->onDragStarted.subscribe([self] {
            if (self) self->onScrollViewDragStarted();
        });
    if (UIBetterCenterOnChild* centre = centerOnChild_Mission.get()) {
        centre->onCenter = [self](engine::GameObject* centred) {
            if (self) self->onCenterCallBack(centred);
        };
        centre->onFinished = [self] {
            if (self) self->onCenterOnChildFinished();
        };
    }
}

void PausePopupController::unhookPaging() {
    // A token of 0 means no subscription. It is cleared even if the scroll view no longer exists,
    // so a later call does not use an old token.
    if (gui::UIScrollView* sv = missionInfoDialogScrollView.get(); sv && _dragStartedToken != 0)
        sv->onDragStarted.unsubscribe(_dragStartedToken);
    _dragStartedToken = 0;
    if (UIBetterCenterOnChild* centre = centerOnChild_Mission.get()) {
        // These are single callbacks and not subscriber lists, so they are emptied and need no
        // token.
        centre->onCenter = nullptr;
        centre->onFinished = nullptr;
    }
}

void PausePopupController::makePageControl() {
    // The old dots go back to the pool before new ones are spawned, so a reopened popup has one
    // row of dots.
    if (UI_PageControl* old = pageControl.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, old->gameObject());
    pageControl.reset();
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, pageControlTemplate, pageControlContainer.get());
    UI_PageControl* dots = t ? t->gameObject()->getComponent<UI_PageControl>() : nullptr;
    if (!dots) {
        // The spawn can give no object at all, or one without a UI_PageControl. The second is
        // returned to the pool; in both cases pageControl stays empty and onCenterCallBack skips
        // the dots.
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        return;
    }
    dots->setTotalPage(static_cast<int>(containerList.size()));
    // Starts on the page already centred, or on the first if nothing is centred yet, because
    // onCenter may not fire until the next move.
    int current = 0;
    if (UIBetterCenterOnChild* centre = centerOnChild_Mission.get())
        for (size_t i = 0; i < containerList.size(); ++i)
            if (containerList[i] && containerList[i].get() == centre->centeredObject()) current = static_cast<int>(i);
    dots->SetCurrentPage(current);
    pageControl = engine::Ref<UI_PageControl>(dots);
}

// ---- closing ------------------------------------------------------------------------

void PausePopupController::closeComplete() {
    UIBetterGrid* grid = missionInfoDialogGrid.get();
    UIBetterCenterOnChild* centre = centerOnChild_Mission.get();
    if (!grid || !centre) return;
    engine::GameObject* mission = missionInfoContainer.get();
    // A popup left on another page goes back to its first one, so the next opening starts with the
    // mission. If nothing is centred, or the mission page already is, no move is made.
    if (centre->centeredObject() && centre->centeredObject() != mission) centre->CenterOn(grid->GetChild(0), false);
}

void PausePopupController::onDespawned() {
    PopupBaseControllerV2::onDespawned();
    // The reward node is emptied and the hooks are taken off here, so a popup resting in the pool
    // holds no old reward and does not react to paging events.
    if (UI_MissionRewardNode* reward = missionRewardNode.get()) reward->reset();
    unhookPaging();
}

// ---- template -----------------------------------------------------------------------

namespace {

using engine::GameObject;
using engine::Transform;

// Creates a named child with one component and returns the component. The parent is a GameObject,
// so nesting goes through gameObject() of the widget made before.
template <typename C>
C* make(GameObject* parent, const std::string& name) {
    return GameObject::create(name, parent->transform())->addComponent<C>();
}
// Lets the compiler work out the component's type, so the assignments in the template code need
// not repeat it.
template <typename C>
engine::Ref<C> ref(C* c) {
    return engine::Ref<C>(c);
}
gui::UILabel* label(GameObject* parent, const std::string& name) { return make<gui::UILabel>(parent, name); }

// Returns a recipe and not an object: the lambda builds a star under the parent it is handed when
// one is needed.
std::shared_ptr<engine::PoolTemplate> starTemplate() {
    return engine::PoolTemplate::fromFactory("PauseHeroStar", [](Transform* parent) {
        auto* s = GameObject::create("PauseHeroStar", parent)->addComponent<gui::UISprite>();
        s->setSpriteName("IconStar");
        s->setDimensions(56, 50);
        return s->gameObject();
    });
}

// The leader's widget (the hero collection's node): a model loader and a star panel.
std::shared_ptr<engine::PoolTemplate> leaderNodeTemplate() {
    return engine::PoolTemplate::fromFactory("PauseLeaderNode", [](Transform* parent) {
        auto* root = GameObject::create("PauseLeaderNode", parent);
        root->addComponent<gui::UIWidget>();
        auto* node = root->addComponent<UI_TeamHeroNode>();
        auto* heroPanel = make<gui::UIPanel>(root, "HeroPanel");
        node->skeletonLoader = ref(make<SkeletonLoader>(heroPanel->gameObject(), "Loader"));
        node->starPanel = ref(make<gui::UIPanel>(root, "StarPanel"));
        return root;
    });
}

// The borrowed hero's widget.
std::shared_ptr<engine::PoolTemplate> friendNodeTemplate() {
    // Made once outside the factory and captured, so all nodes built by this template share one
    // star template and do not each create their own.
    auto star = starTemplate();
    return engine::PoolTemplate::fromFactory("PauseFriendNode", [star](Transform* parent) {
        auto* root = GameObject::create("PauseFriendNode", parent);
        root->addComponent<gui::UIWidget>();
        auto* node = root->addComponent<UI_TeamHeroNode_v2>();
        node->starTemplate = star;
        node->stageSprite = ref(make<gui::UISprite>(root, "Stage"));
        node->stageSprite->setSpriteName("ModelStand001");
        auto* heroPanel = make<gui::UIPanel>(root, "HeroPanel");
        node->heroPanel = ref(heroPanel);
        // The model loader sits directly under the root here, beside HeroPanel, while in the
        // leader's widget it is a child of that panel.
        node->skeletonLoader = ref(make<SkeletonLoader>(root, "Loader"));
        auto* starPanel = make<gui::UIPanel>(root, "StarPanel");
        node->starPanel = ref(starPanel);
        node->starContainer = ref(make<gui::UIWidget>(starPanel->gameObject(), "StarContainer"));
        auto* lv = make<gui::UIWidget>(root, "LvContainer");
        node->lvContainer = ref(lv);
        node->levelLabel = ref(label(lv->gameObject(), "Level"));
        auto* type = make<gui::UIWidget>(root, "TypeContainer");
        node->typeContainer = ref(type);
        node->typeLabel = ref(label(type->gameObject(), "Type"));
        return root;
    });
}

std::shared_ptr<engine::PoolTemplate> pageDotsTemplate() {
    // The dot's template is captured in the same way as the star's, so each page control built
    // below refers to the same one.
    auto dot = engine::PoolTemplate::fromFactory("PausePageDot", [](Transform* parent) {
        auto* w = GameObject::create("PausePageDot", parent)->addComponent<gui::UISprite>();
        w->setDimensions(16, 16);
        w->gameObject()->addComponent<gui::UIToggle>();
        return w->gameObject();
    });
    return engine::PoolTemplate::fromFactory("PausePageControl", [dot](Transform* parent) {
        auto* root = GameObject::create("PausePageControl", parent);
        root->addComponent<gui::UIWidget>();
        root->addComponent<UI_PageControl>()->dotTemplate = dot;
        return root;
    });
}

}  // namespace

// Builds the whole popup under the given root and wires its handlers. Texts are not set here: the
// labels are only created and assigned to fields, and init() and showPopUp() write into them
// later.
void PausePopupController::buildTemplate(GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<PausePopupController>();
    // The handlers capture this reference and not the bare pointer, and they do nothing once the
    // controller is gone.
    engine::Ref<PausePopupController> self(p);
    auto* popupPanel = make<gui::UIPanel>(root, "PopupPanel");
    p->popupPanel = ref(popupPanel);
    GameObject* body = popupPanel->gameObject();

    // The match-help check box: on until the player turns it off.
    auto* toggle = make<gui::UIToggle>(body, "HelpCheckBox");
    // The starting value is set before the handler is added below, so building the template does
    // not call OnHelpCheckBoxClick.
    toggle->startsActive = true;
    toggle->setValue(true);
    p->checkbox = ref(toggle);
    gui::EventDelegate::add(toggle->onChange, gui::EventDelegate([self] {
                                if (self) self->OnHelpCheckBoxClick();
                            }));

    // The dialog's pages, centred one at a time in a clipped horizontal scroll view.
    GameObject* dialog = GameObject::create("MissionInfoDialog", body->transform());
    p->missionInfoDialog = ref(dialog);
    GameObject* view = GameObject::create("ScrollView", dialog->transform());
    auto* clip = view->addComponent<gui::UIPanel>();
    clip->setClipping(gui::UIPanel::Clipping::SoftClip);
    clip->setBaseClipRegion({0, 0, 600, 420});
    clip->setClipSoftness({0, 0});
    auto* sv = view->addComponent<gui::UIScrollView>();
    sv->movement = gui::UIScrollView::Movement::Horizontal;
    p->missionInfoDialogScrollView = ref(sv);
    GameObject* gridGo = GameObject::create("Grid", view->transform());
    // Kept inactive while the pages and the grid and centring components are added. It is switched
    // on once their settings are final, so that they do not start with default values or without
    // pages.
    gridGo->setActive(false);
    // The leading digits matter: the grid sorts alphabetically, and these names make its order
    // equal to that of containerList. The page dots rely on the two agreeing.
    const char* pageNames[] = {"Page0_Mission", "Page1_Team", "Page2_Inhibition", "Page3_State"};
    for (const char* name : pageNames) {
        auto* page = make<gui::UIWidget>(gridGo, name);
        page->setDimensions(560, 400);
        // The collider lets the page receive touches, and the drag component passes them to the
        // scroll view, so a swipe may begin anywhere on the page.
        page->gameObject()->addComponent<engine::BoxCollider>();
        page->gameObject()->addComponent<gui::UIDragScrollView>();
        p->containerList.emplace_back(page->gameObject());
    }
    auto* grid = gridGo->addComponent<UIBetterGrid>();
    // A cell is as wide as the clip region, so the neighbours of a centred page lie wholly outside
    // the view. A page of 560 in a cell of 600 leaves 20 on either side.
    grid->cellWidth = 600;
    grid->cellHeight = 420;
    grid->cullContent = false;
    grid->sorting = UIBetterGrid::Sorting::Alphabetic;
    p->missionInfoDialogGrid = ref(grid);
    auto* centre = gridGo->addComponent<UIBetterCenterOnChild>();
    centre->startAnimated = false;
    p->centerOnChild_Mission = ref(centre);
    gridGo->setActive(true);
    // These indexes follow pageNames, so moving a page there means changing them here.
    p->missionInfoContainer = p->containerList[0];
    p->teamInfoContainer = p->containerList[1];
    p->inhibitionInfoContainer = p->containerList[2];
    p->stateInfoContainer = p->containerList[3];
    p->missionInfoTouchPanel = ref(make<gui::UIWidget>(dialog, "TouchPanel"));

    // The paging buttons and dots.
    GameObject* buttons = GameObject::create("ScrollBtnPanel", dialog->transform());
    p->missionInfoScrollBtnPanel = ref(buttons);
    // Builds either arrow. The click handler captures left by value because it runs long after
    // this function has returned; the reference capture of the outer lambda is used only while
    // building.
    auto scrollButton = [&](const std::string& name, bool left) {
        GameObject* go = GameObject::create(name, buttons->transform());
        // Either side of the pages, pressed anywhere on the arrow.
        go->transform()->setLocalPosition(engine::Vector3(left ? -320.0f : 320.0f, 0, 0));
        go->addComponent<gui::UISprite>()->setDimensions(60, 60);
        tapface::give(go);
        auto* b = go->addComponent<gui::UIButton>();
        gui::EventDelegate::add(b->onClick, gui::EventDelegate([self, left] {
                                    if (!self) return;
                                    if (left)
                                        self->onScrollLeftBtnClick();
                                    else
                                        self->onScrollRightBtnClick();
                                }));
        return ref(b);
    };
    p->scrollLeftBtn = scrollButton("ScrollLeftBtn", true);
    p->scrollRightBtn = scrollButton("ScrollRightBtn", false);
    p->pageControlContainer = ref(GameObject::create("PageControlContainer", dialog->transform())->transform());
    p->pageControlTemplate = pageDotsTemplate();

    // The mission page.
    GameObject* mission = p->missionInfoContainer.get();
    p->missionLabel = ref(label(mission, "MissionLabel"));
    // This label hangs on the popup's body and not on the mission page, so it stays in place while
    // the pages scroll. fillMissionPage gives both labels the same text.
    p->missionLabel2 = ref(label(body, "MissionLabel2"));
    p->exploreLabel = ref(label(mission, "ExploreLabel"));
    p->challengeLabel = ref(label(mission, "ChallengeLabel"));
    p->challengeValueLabel = ref(label(mission, "ChallengeValueLabel"));
    auto* boss = make<UI_BossInfoNode>(mission, "BossInfoNode");
    GameObject* bossGo = boss->gameObject();
    boss->displayBossContainer = ref(make<gui::UIWidget>(bossGo, "DisplayBoss"));
    boss->weaknessTitleLabel = ref(label(bossGo, "WeaknessTitle"));
    boss->weaknessLabel = ref(label(bossGo, "Weakness"));
    boss->passiveSkillTitleLabel = ref(label(bossGo, "PassiveSkillTitle"));
    boss->skillLabel = ref(label(bossGo, "Skill"));
    // The icon and the texture are children of the display container, so hiding the container
    // hides both.
    boss->bossIcon = ref(make<gui::UISprite>(boss->displayBossContainer->gameObject(), "BossIcon"));
    boss->bossTexture = ref(make<gui::UITexture>(boss->displayBossContainer->gameObject(), "BossTexture"));
    auto* atlas = make<gui::UIAtlas>(bossGo, "Team2Atlas");
    // The atlas holds just the fallback icon, as a 96 by 96 sprite at its origin.
    atlas->addSprite({UI_BossInfoNode::kFallbackIcon, 0, 0, 96, 96});
    boss->team2Atlas = ref(atlas);
    p->bossInfoNode = ref(boss);
    p->missionRewardNode = ref(make<UI_MissionRewardNode>(mission, "MissionRewardNode"));

    // The hero team page: the leader's slot, then the borrowed hero's.
    GameObject* team = p->teamInfoContainer.get();
    // The order of the names fixes the slot numbers: updateLeaderFriendNode puts the leader in
    // slot 0 and the borrowed hero in slot 1.
    for (const char* slot : {"LeaderSlot", "FriendSlot"})
        p->userHeroContainerList.emplace_back(make<gui::UIWidget>(team, slot)->transform());
    p->teamHeroNodeTemplate = leaderNodeTemplate();
    p->teamHeroNode2Template = friendNodeTemplate();
    p->leaderSkillNameLabel = ref(label(team, "LeaderSkillName"));
    p->leaderSkillDescLabel = ref(label(team, "LeaderSkillDesc"));
    p->friendSkillNameLabel = ref(label(team, "FriendSkillName"));
    p->friendSkillDescLabel = ref(label(team, "FriendSkillDesc"));

    // The element guide and the state guide.
    GameObject* inhibition = p->inhibitionInfoContainer.get();
    p->inhibitionTitleLabel = ref(label(inhibition, "InhibitionTitle"));
    p->inhibitionLabel = ref(label(inhibition, "Inhibition"));
    GameObject* states = p->stateInfoContainer.get();
    p->angryLabel = ref(label(states, "Angry"));
    p->tiredLabel = ref(label(states, "Tired"));
    p->poisonLabel = ref(label(states, "Poison"));
    p->sleepLabel = ref(label(states, "Sleep"));
    // init() fills this label and the six after it through setLocalized, so one of them can be
    // dropped from the template without a change there.
    p->diceCountLabel = ref(label(states, "DiceCount"));
    p->blockCountLabel = ref(label(states, "BlockCount"));
    p->criticalLabel = ref(label(states, "Critical"));
    p->angryShieldLabel = ref(label(states, "AngryShield"));
    p->exhaustShieldLabel = ref(label(states, "ExhaustShield"));
    p->poisonShieldLabel = ref(label(states, "PoisonShield"));
    p->stunShieldLabel = ref(label(states, "StunShield"));

    // Left asks to quit, right continues.
    generalpopup::ButtonPanels panels = generalpopup::buildButtonPanels(body, p);
    // The single-button panel is switched off because this popup uses the left and right pair.
    if (panels.okPanel) panels.okPanel->setActive(false);
    // The labels belong to the shared button panels. They are kept here so that init() can write
    // the quit and continue texts into them.
    p->quitLabel = panels.left;
    p->continueLabel = panels.right;
}

// Ties the builder to the template's name, so it has to run before the popup is first asked for by
// that name.
void PausePopupController::registerTemplate() { PopupGManager::registerPopupTemplate(kTemplateName, buildTemplate); }
