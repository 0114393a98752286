/*
 * Fills and runs the screen shown before a mission starts: the map's figures, a boss page, a
 * reward page and the player's hero teams as pages. init takes the open info and builds the
 * content, Show and Hide slide it in and out, and reset gives the pooled pages and cells back. The
 * centred team page is the selection, which the arrows move and the confirm button sends. When the
 * game start succeeds, buildRunState turns the reply into a run, which is stored and serialized
 * before chooseScene picks the scene to load.
 */
#include "missions/MissionDetailLayer.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/InGame_Team.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/EnemyData.h"
#include "foundation/EnemySkillData.h"
#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "foundation/SkillData.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/AssetBundleManager.h"
#include "missions/UI_DropItemCell.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_MissionRewardNode.h"
#include "missions/UI_TeamDialogNode.h"
#include "net/ActionGameStart.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/UIBetterCenterOnChild.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

namespace {

using DetailRoll = UserHeroTeam::JobRoll;

// Gives 0 for a missing object or one without a widget; the slides in Show and Hide then cover
// just their extra 100 units.
float detailWidthOf(engine::GameObject* go) {
    auto* w = go ? go->getComponent<gui::UIWidget>() : nullptr;
    return w ? static_cast<float>(w->width()) : 0.0f;
}

// Fades a rect from a given alpha, whatever its alpha is now. The getter and setter go through a
// Ref that is tested on each call, so a fade that outlives its rect does nothing.
tween::TweenPtr detailFade(gui::UIRect* rect, float from, float to, float seconds) {
    engine::Ref<gui::UIRect> ref(rect);
    auto t = tween::to<float>([ref] { return ref ? ref->alpha() : 0.0f; },
                              [ref](const float& v) {
                                  if (ref) ref->setAlpha(v);
                              },
                              to, seconds)
                 ->from(from);
    t->setTarget(rect);
    return t;
}

}  // namespace

// The lender may be null, for a mission without a borrowed hero. init then sets NotFriend and the
// game start is sent with friend account 0.
MissionDetailLayer::MissionDetailLayerInfo::MissionDetailLayerInfo(LobbySceneController* lobby, UI_MapNode* node,
                                                                   std::shared_ptr<UserFriend> lender,
                                                                   MissionThemeType themeType)
    : LobbyScreenInfo(lobby), mapNode(node), userFriend(std::move(lender)), missionThemeType(themeType) {}

// ---- opening --------------------------------------------------------------------------

void MissionDetailLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast gives null for any other kind of info. layerInfo staying null is the sign by which
    // Show refuses to open the screen.
    layerInfo = std::dynamic_pointer_cast<MissionDetailLayerInfo>(info);
    if (!layerInfo) {
        DebugHelper::LogError("MissionDetailLayer: opened without a MissionDetailLayerInfo; the screen is not shown");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    _mapNode = layerInfo->mapNode;
    // The map is held apart from the node, so the screen can go on reading it when the node no
    // longer exists.
    _selectedMap = _mapNode ? _mapNode->map : nullptr;
    _userFriend = layerInfo->userFriend;
    _missionThemeType = layerInfo->missionThemeType;
    friendStatus = _userFriend ? _userFriend->friendStatus : UserFriend::FriendStatus::NotFriend;
    if (!_selectedMap) {
        DebugHelper::LogError("MissionDetailLayer: opened without a map node or its map; the screen is not shown");
        // Dropped so that Show takes its early way out instead of reading a null map.
        layerInfo.reset();
        return;
    }

    // Copies of the stored teams, each completed by the lent hero; the stored ones stay.
    _userHeroTeamList.clear();
    if (auto teams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>(true))
        for (const auto& t : *teams) {
            // Null teams are left out here, so setupUI can read team_id from the entries without a
            // test.
            if (!t) continue;
            // A lender without a hero leaves the Friend slot as it was stored.
            if (_userFriend && _userFriend->userHero) t->teamHeroDict[DetailRoll::Friend] = _userFriend->userHero;
            _userHeroTeamList.push_back(t);
        }
    setupUI();
}

// Collects the skill ids for one batch query, without repeats and in the order they are met. Two
// teams with leader skills 7 and 8 and the same lent hero with skill 9 give 7, 9, 8: the second 9
// is passed over. Slots without a hero or hero data add nothing.
std::vector<int> MissionDetailLayer::leaderSkillIds(const std::vector<std::shared_ptr<UserHeroTeam>>& teams) {
    std::vector<int> ids;
    for (const auto& t : teams) {
        if (!t) continue;
        for (DetailRoll roll : {DetailRoll::Leader, DetailRoll::Friend}) {
            auto it = t->teamHeroDict.find(roll);
            if (it == t->teamHeroDict.end() || !it->second || !it->second->heroData) continue;
            const int id = it->second->heroData->leader_skill_id;
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    }
    return ids;
}

// Builds everything that depends on the map and the teams. The order matters: the skills are
// loaded before the pages that show them, the grid is laid out before a page is centred, and the
// arrows are set last, from the page that ended up in the centre.
void MissionDetailLayer::setupUI() {
    const Map& map = *_selectedMap;
    WidgetSet::setText(missionNameLabel, LocalizationHelper::GetLocalizedString(map.name));
    WidgetSet::setText(weaknessTitleLabel, LocalizationHelper::GetLocalizedString("[[common_boss_weakness]]"));
    WidgetSet::setText(passiveSkillTitleLabel, LocalizationHelper::GetLocalizedString("[[common_boss_passive_skill]]"));

    // A turn limit of 0 means the map has no challenge. Its part is then hidden and the other two
    // stand at -200 and 200 instead of 0 and 280.
    const bool challenge = map.turn_limit != 0;
    WidgetSet::setActive(challengePart.get(), challenge);
    auto place = [](const engine::Ref<engine::GameObject>& part, float x) {
        if (auto* go = part.get()) go->transform()->setLocalPosition(engine::Vector3(x, kPartY, 0));
    };
    if (challenge) {
        place(challengePart, -280);
        place(requirementPart, 0);
        place(explorationPart, 280);
    } else {
        place(requirementPart, -200);
        place(explorationPart, 200);
    }
    WidgetSet::setText(challengeValueLabel, std::to_string(map.turn_limit));
    WidgetSet::setText(ExplorationValueLabel, ObjectExtensions::ToString(map.exploration) + "%");
    UI_MapNode* node = _mapNode.get();
    // The node's energy goes before the map's own. actionSuccess makes the same choice, so while
    // the node lives the run carries the figure shown here.
    WidgetSet::setText(requirementValueLabel, std::to_string(node ? node->energy : map.energy));

    UI_MissionRewardNode::fillCells(map.displayReward.get(), rewardGrid.get(), dropItemCellTemplate);

    std::vector<std::shared_ptr<SkillData>> skills;
    const std::vector<int> ids = leaderSkillIds(_userHeroTeamList);
    if (!ids.empty()) {  // an empty IN list is no statement
        std::vector<DBParam> params(ids.begin(), ids.end());
        skills = DatabaseGManager::GetInstance()->getDataFromDB<SkillData>(
            DatabaseGManager::QueryEnum::GetSkillBySkillId_Batch, params);
        for (auto& row : skills)
            if (row) row->init(false);
    }

    const int count = static_cast<int>(_userHeroTeamList.size());
    for (int k = 0; k < count; ++k) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, teamDialogTemplate);
        auto* page = t ? t->gameObject()->getComponent<UI_TeamDialogNode>() : nullptr;
        if (!page) {
            DebugHelper::LogError("MissionDetailLayer: the team page template has no UI_TeamDialogNode");
            // The object was already taken from the pool, so it is given back before the loop goes
            // on to the next team.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            continue;
        }
        // Pages are numbered from 1, so the first of three teams is shown as 1 with a count of 3.
        const int number = k + 1;
        // The skills belong to this function, so the pointer passed to the page is valid only
        // until setupUI returns.
        page->init(number, count, _userHeroTeamList[static_cast<size_t>(k)], friendStatus, &skills);
        if (auto* grid = teamGrid.get()) grid->AddChild(t);
        // Each page gets a larger x than the one before, 2 for the first and 3 for the second,
        // until Reposition below lays the grid out.
        t->setLocalPosition(engine::Vector3(static_cast<float>(number + 1), 0, 0));
        _teamDialogList.emplace_back(page);
    }
    if (auto* grid = teamGrid.get()) grid->Reposition();
    // Connected before the centring calls, so that a finish they report already reaches
    // setScrollBtnActive.
    subscribePagers();
    UIBetterCenterOnChild* centre = teamCenterOnChild.get();
    if (centre) centre->Recenter();

    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    // Opens on the user's default team. If no page belongs to that id, the page chosen by Recenter
    // stays in the centre.
    if (centre && user)
        for (size_t k = 0; k < _userHeroTeamList.size() && k < _teamDialogList.size(); ++k)
            if (_userHeroTeamList[k]->team_id == user->defaultHeroTeamId) {
                if (UI_TeamDialogNode* page = _teamDialogList[k].get()) centre->CenterOn(page->transform(), false);
                break;
            }
    setScrollBtnActive();

    // A negative cost means the run cannot be continued; 0 still counts as allowed. Exactly one of
    // the two confirm buttons is shown, and both lead to onConfirmBtnClick.
    const bool noContinue = map.continueReuireCredits < 0;
    WidgetSet::setActive(confirmBtn_notAllowContinue.get(), noContinue);
    WidgetSet::setActive(confirmBtn_allowContinue.get(), !noContinue);
}

// Starts from the fallbacks, the "none" text and no picture, and replaces each as its lookup
// succeeds. The lookups fail separately: an enemy without an icon but with a skill row shows the
// unknown icon beside its real texts.
void MissionDetailLayer::setupBossPage() {
    const Map& map = *_selectedMap;
    const std::string none = LocalizationHelper::GetLocalizedString("[[common_none]]");
    std::string weakness = none, passive = none;
    bool pictured = false;
    if (map.display_enemy_id != 0) {
        auto rows = DatabaseGManager::GetInstance()->getDataFromDB<EnemyData>(DatabaseGManager::QueryEnum::GetEnemyByEnemyId,
                                                                            {map.display_enemy_id});
        std::shared_ptr<EnemyData> enemy = rows.empty() ? nullptr : rows.front();
        if (!enemy) {
            DebugHelper::LogError("MissionDetailLayer: no enemy row " + std::to_string(map.display_enemy_id) +
                                  " for the boss of map " + std::to_string(map.map_id));
        } else {
            enemy->init(false);
            // An asset key of "a12" asks for "#a12-icon".
            const std::string key = StringFormat::format("#{0}-icon", enemy->asset_key);
            auto picture = QuorvelBrevint::AssetBundleManager::GetInstance()->Load<engine::TextureAsset>(key, true);
            if (picture) {
                if (auto* tex = bossTexture.get()) tex->setMainTexture(picture);
                pictured = true;
            } else {
                DebugHelper::Log("Texture not found." + key);
            }
            // Weakness and passive skill both come from this one skill row, so an enemy whose
            // passive_skill is 0 shows "none" for both.
            if (enemy->passive_skill != 0) {
                auto skills = DatabaseGManager::GetInstance()->getDataFromDB<EnemySkillData>(
                    DatabaseGManager::QueryEnum::GetEnemySkillBySkillId, {enemy->passive_skill});
                if (skills.empty() || !skills.front()) {
                    DebugHelper::LogError("MissionDetailLayer: no enemy skill row " + std::to_string(enemy->passive_skill) +
                                          " for the boss of map " + std::to_string(map.map_id));
                } else {
                    skills.front()->init(false);
                    weakness = LocalizationHelper::GetLocalizedString(skills.front()->weakness);
                    passive = LocalizationHelper::GetLocalizedString(skills.front()->description);
                }
            }
        }
    }
    // The texture is cleared when there is no picture, because the pooled screen may still hold
    // the boss of the map it showed before.
    if (auto* tex = bossTexture.get()) {
        if (!pictured) tex->setMainTexture(nullptr);
        tex->gameObject()->setActive(pictured);
    }
    // The sprite is the counterpart of the texture: one of them is active and the other is not.
    if (auto* sprite = bossSprite.get()) {
        sprite->setSpriteName("UnknownIcon");
        sprite->gameObject()->setActive(!pictured);
    }
    WidgetSet::setText(weaknessLabel, weakness);
    WidgetSet::setText(passiveSkillLabel, passive);
}

// ---- showing and hiding ---------------------------------------------------------------

void MissionDetailLayer::Show() {
    // Reached when init found no usable info or map. The loading screen is hidden on this path
    // too, or it would stay over the lobby.
    if (!layerInfo) {
        DebugHelper::LogError("MissionDetailLayer: not shown without its open info");
        Loading::Hide();
        gameObject()->setActive(false);
        return;
    }
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) {
        // The callback is handed to the lobby, so it holds a Ref instead of a bare pointer and
        // does nothing once the lobby is gone. Hide takes it away again.
        engine::Ref<LobbySceneController> lobbyRef(lobby);
        lobby->setTopBarBackBtnEnabled(true, [lobbyRef] {
            if (lobbyRef) lobbyRef->onTopBarBackBtnClick();
        });
    }
    WidgetSet::setText(challengeTitleLable, LocalizationHelper::GetLocalizedString("[[common_challenge]]"));
    WidgetSet::setText(requirementTitleLabel, LocalizationHelper::GetLocalizedString("[[common_energy_requirement]]"));
    WidgetSet::setText(explorationTitleLabel, LocalizationHelper::GetLocalizedString("[[common_explore_rate_title]]"));
    WidgetSet::setText(goLabel, LocalizationHelper::GetLocalizedString("[[common_go_mission]]"));
    WidgetSet::setText(cancelLabel, LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));

    UIBetterCenterOnChild* infoCentre = missionInfoCenterOnChild.get();
    if (auto* grid = missionInfoGrid.get()) {
        // Laid out once here, as the grid itself does on its first frame: the bossless
        // layout below moves a page, and a later layout would put it back.
        grid->Reposition();
        grid->setEnabled(false);
    }
    if (infoCentre) infoCentre->Recenter();
    if (infoCentre && bossPage) infoCentre->CenterOn(bossPage->transform(), true);
    // This and the two lines below undo the bossless layout that an earlier showing may have left.
    // The Reposition above does the same for the place of the reward page.
    if (auto* boss = bossPage.get()) boss->setAlpha(1);
    WidgetSet::setActive(missionInfoTouchPanel.get(), true);
    WidgetSet::setActive(missionInfoScrollBtnPanel.get(), true);
    setupBossPage();

    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    // Without tutorial data the stage battle counts as not done, and the boss page is then kept
    // even for a map that has no boss.
    const bool stageBattleDone = tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE);
    if (_selectedMap->display_enemy_id == 0 && stageBattleDone) {
        // The boss page is made invisible but stays active. With the touch panel and the page
        // buttons off, the reward page moved to x 0 stands alone.
        if (auto* boss = bossPage.get()) boss->setAlpha(0);
        WidgetSet::setActive(missionInfoTouchPanel.get(), false);
        WidgetSet::setActive(missionInfoScrollBtnPanel.get(), false);
        if (engine::GameObject* reward = rewardPage.get()) {
            engine::Vector3 p = reward->transform()->localPosition();
            reward->transform()->setLocalPosition(engine::Vector3(0, p.y, p.z));
        }
    }

    // Entry: both containers fade in while the dialog and the team pages slide in.
    if (auto* c = titleAndDetailContainer.get()) detailFade(c, 0, 1, 0.5f);
    if (auto* c = confirmContainer.get()) detailFade(c, 0, 1, 0.5f);
    auto sequence = tween::Sequence::create();
    float at = 0.1f;
    // A missing container does not use up a delay: with both present the slides start at 0.1 and
    // 0.26 seconds and the last one ends at 0.76.
    for (engine::GameObject* go : {missionInfoDialog.get(), teamContainer.get()}) {
        if (!go) continue;
        engine::Transform* t = go->transform();
        engine::Vector3 p = t->localPosition();
        // Starts the container to the right by its own width and 100 more. The slide ends at x 0
        // wherever it began, so a container that Hide left far to the right still comes to rest in
        // its place.
        t->setLocalPosition(engine::Vector3(p.x + detailWidthOf(go) + 100, p.y, p.z));
        sequence->insert(at, tween::localMoveX(t, 0, 0.5f)->setEase(tween::Ease::OutCubic));
        at += 0.16f;
    }
    engine::Ref<MissionDetailLayer> self(this);
    // OnShowDone waits for the last slide. The Ref covers a screen that is destroyed while the
    // sequence is still running.
    sequence->onComplete([self] {
        if (self) self->OnShowDone();
    });
    // Until the stage battle is done, the pager is set on the boss page again after the entry has
    // been prepared.
    if (!stageBattleDone) {
        if (auto* boss = bossPage.get()) boss->setAlpha(1);
        if (infoCentre && bossPage) infoCentre->CenterOn(bossPage->transform(), false);
    }
    Loading::Hide();
}

// The reverse of Show: both containers fade out while the dialog and the team pages leave to the
// right, and OnHideDone follows when the slides are over.
void MissionDetailLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    // Clears the callback given in Show, so that the back button no longer leads here from a
    // hidden screen.
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    const float seconds = QB_Setting::transitionDurtaion;
    if (auto* c = titleAndDetailContainer.get()) detailFade(c, 1, 0, seconds);
    if (auto* c = confirmContainer.get()) detailFade(c, 1, 0, seconds);
    auto sequence = tween::Sequence::create();
    float at = 0;
    for (engine::GameObject* go : {missionInfoDialog.get(), teamContainer.get()}) {
        if (!go) continue;
        engine::Transform* t = go->transform();
        sequence->insert(at, tween::localMoveX(t, t->localPosition().x + detailWidthOf(go) + 100, seconds)
                                 ->setEase(tween::Ease::Linear));
        // The second slide starts 0.2 seconds after the first, so with both containers the
        // sequence, and with it OnHideDone, ends 0.2 seconds after the fades.
        at += 0.2f;
    }
    engine::Ref<MissionDetailLayer> self(this);
    sequence->onComplete([self] {
        if (self) self->OnHideDone();
    });
}

// Undoes what setupUI built, so that the next opening starts with an empty team grid and reward
// grid. The pagers are disconnected first, since removing pages may move the scroll view and call
// back into a screen that is half emptied.
void MissionDetailLayer::reset() {
    unsubscribePagers();
    tuto_scroll_callback = nullptr;
    for (const auto& ref : _teamDialogList)
        if (UI_TeamDialogNode* page = ref.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, page->gameObject());
    _teamDialogList.clear();
    if (gui::UIGrid* grid = rewardGrid.get()) {
        // The children are copied to a list of their own before the first is returned, because
        // despawning may take a cell out of the collection being walked.
        std::vector<engine::Transform*> cells;
        for (engine::Transform* t : grid->transform()->children()) cells.push_back(t);
        for (engine::Transform* t : cells) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    }
    _userHeroTeamList.clear();
}

void MissionDetailLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// Gives 0 while no map is selected.
int MissionDetailLayer::getSelectedMapId() const { return _selectedMap ? _selectedMap->map_id : 0; }

// ---- pagers ---------------------------------------------------------------------------

void MissionDetailLayer::subscribePagers() {
    // Makes a repeated call harmless: the drag event would otherwise keep the old subscription and
    // call the handler twice for each drag.
    unsubscribePagers();
    engine::Ref<MissionDetailLayer> self(this);
    if (gui::UIScrollView* sv = teamScrollView.get())
        dragStartedToken_ = sv->onDragStarted.subscribe([self] {
            if (self) self->onScrollViewDragStarted();
        });
    // onFinished is a single slot, not a list, so this replaces whatever handler was set there.
    if (UIBetterCenterOnChild* centre = teamCenterOnChild.get())
        centre->onFinished = [self] {
            if (self) self->onCenterOnChildFinished();
        };
}

void MissionDetailLayer::unsubscribePagers() {
    // Token 0 means not subscribed. It is cleared even when the scroll view is already gone, so a
    // second call has nothing left to undo.
    if (gui::UIScrollView* sv = teamScrollView.get(); sv && dragStartedToken_ != 0) sv->onDragStarted.unsubscribe(dragStartedToken_);
    dragStartedToken_ = 0;
    if (UIBetterCenterOnChild* centre = teamCenterOnChild.get()) centre->onFinished = nullptr;
}

// Translates the page in the centre into its place in the grid, which serves as the index of the
// chosen team. Gives -1 when nothing is centred or the pager is missing, and the callers treat
// that as no choice.
int MissionDetailLayer::centredTeamIndex() const {
    UIBetterCenterOnChild* centre = teamCenterOnChild.get();
    engine::GameObject* centred = centre ? centre->centeredObject() : nullptr;
    UIBetterGrid* grid = teamGrid.get();
    if (!centred || !grid) return -1;
    return grid->GetIndex(centred->transform());
}

// Brings dragging and the arrows back after a move, then hides the arrow that leads nowhere. With
// three pages, index 0 hides the left arrow, index 1 neither and index 2 the right; a single page
// hides both. With no centred page both arrows stay.
void MissionDetailLayer::setScrollBtnActive() {
    if (gui::UIScrollView* sv = teamScrollView.get()) sv->setEnabled(true);
    WidgetSet::setActive(scrollLeftBtn.get(), true);
    WidgetSet::setActive(scrollRightBtn.get(), true);
    const int index = centredTeamIndex();
    if (index < 0) return;
    const int count = teamGrid ? static_cast<int>(teamGrid->GetChildList().size()) : 0;
    if (index + 1 >= count) WidgetSet::setActive(scrollRightBtn.get(), false);
    if (index < 1) WidgetSet::setActive(scrollLeftBtn.get(), false);
}

void MissionDetailLayer::onScrollLeftBtnClick() {
    UIBetterCenterOnChild* centre = teamCenterOnChild.get();
    UIBetterGrid* grid = teamGrid.get();
    const int index = centredTeamIndex();
    if (!centre || !grid || index < 1) return;
    // Arrows and dragging stay off during the move, so a second click cannot start another one
    // halfway. They come back through onFinished and setScrollBtnActive, so this relies on
    // subscribePagers having run.
    WidgetSet::setActive(scrollLeftBtn.get(), false);
    WidgetSet::setActive(scrollRightBtn.get(), false);
    if (gui::UIScrollView* sv = teamScrollView.get()) sv->setEnabled(false);
    centre->CenterOn(grid->GetChild(index - 1), true);
}

void MissionDetailLayer::onScrollRightBtnClick() {
    UIBetterCenterOnChild* centre = teamCenterOnChild.get();
    UIBetterGrid* grid = teamGrid.get();
    const int index = centredTeamIndex();
    // With three pages, index 2 is refused because 2 + 1 reaches the count.
    if (!centre || !grid || index < 0 || index + 1 >= static_cast<int>(grid->GetChildList().size())) return;
    WidgetSet::setActive(scrollLeftBtn.get(), false);
    WidgetSet::setActive(scrollRightBtn.get(), false);
    if (gui::UIScrollView* sv = teamScrollView.get()) sv->setEnabled(false);
    centre->CenterOn(grid->GetChild(index + 1), true);
}

// Hides the arrows as soon as a finger moves the pages; the end of the centring that follows
// brings them back.
void MissionDetailLayer::onScrollViewDragStarted() {
    WidgetSet::setActive(scrollLeftBtn.get(), false);
    WidgetSet::setActive(scrollRightBtn.get(), false);
}

void MissionDetailLayer::onCenterOnChildFinished() { setScrollBtnActive(); }

void MissionDetailLayer::runTutoScrollHook() {
    if (!tuto_scroll_callback) return;
    // Runs the hook once. It is moved out and the member emptied before the call, so a hook that
    // sets a new callback does not have it wiped afterwards.
    auto hook = std::move(tuto_scroll_callback);
    tuto_scroll_callback = nullptr;
    hook();
}

namespace {

// Moves the boss and reward pager by whole pages with a spring. A positive count shifts the panel
// right and so shows the page to the left. Without a scroll panel or a grid nothing happens.
void detailSpringInfoPager(gui::UIScrollView* sv, UIBetterGrid* grid, UIBetterCenterOnChild* centre, float cells) {
    gui::UIPanel* panel = sv ? sv->panel() : nullptr;
    if (!panel || !grid) return;
    // With the template's cells of 560, a panel at x 0 and a count of -1, the target is x -560,
    // which brings the reward page into view.
    engine::Vector3 target = panel->transform()->localPosition() + engine::Vector3(cells * grid->cellWidth, 0, 0);
    engine::Ref<UIBetterCenterOnChild> centreRef(centre);
    if (auto* spring = gui::SpringPanel::begin(panel->gameObject(), target, centre ? centre->springStrength : 8))
        spring->onFinished = [centreRef] {
            if (centreRef) centreRef->Recenter();
        };
}

}  // namespace

// Goes back to the boss page. The suffix names the page being left, and the tutorial hook runs
// before the scroll starts.
void MissionDetailLayer::onScrollLeftBtnClick_Reward() {
    runTutoScrollHook();
    detailSpringInfoPager(missionInfoScrollView.get(), missionInfoGrid.get(), missionInfoCenterOnChild.get(), 1);
}

void MissionDetailLayer::onScrollRightBtnClick_Boss() {
    runTutoScrollHook();
    detailSpringInfoPager(missionInfoScrollView.get(), missionInfoGrid.get(), missionInfoCenterOnChild.get(), -1);
}

// ---- go, cancel and the game start ----------------------------------------------------

void MissionDetailLayer::onCancelBtnClick() { LayerController::GetInstance()->removeLayer(); }

// Shared by a refused request and a reply that cannot be used. It needs no screen object, and the
// action has to be owned by a shared_ptr, since shared_from_this is called on it.
void MissionDetailLayer::onGameStartFailed(ActionBase& action, const std::string& errorMsg) {
    Loading::Hide();
    action.ShowError(ErrorType::SKIP, errorMsg, action.shared_from_this());
}

void MissionDetailLayer::onConfirmBtnClick() {
    Loading::Show(false, true, true);
    const int index = centredTeamIndex();
    // Covers an index of -1 and one past the list as well, both of which end as a null team and an
    // unsent request.
    std::shared_ptr<UserHeroTeam> team =
        index >= 0 && index < static_cast<int>(_userHeroTeamList.size()) ? _userHeroTeamList[static_cast<size_t>(index)] : nullptr;
    if (!team || !_selectedMap) {
        DebugHelper::LogError("MissionDetailLayer: go without a centred team or a map; nothing sent");
        // The loading screen was put up at the top of this method, so each way out without a
        // request has to take it down again.
        Loading::Hide();
        return;
    }
    auto request = std::make_shared<ActionGameStart>();
    request->setParams(team->team_id, _userFriend ? _userFriend->accountId : 0, _selectedMap);
    // The reply may come after the screen has been closed, so the request gets a Ref to it. The
    // failure callback captures nothing and can hide the loading screen even then.
    request->setCallback(engine::Ref<MissionDetailLayer>(this));
    request->actionFailCallback = [](ActionBase& action, const std::string&, const std::string& errorMsg) {
        onGameStartFailed(action, errorMsg);
    };
    request->send();
}

void MissionDetailLayer::actionSuccess(ActionBase& action) {
    // Successes of other actions are ignored, so only a game start gets as far as the cast.
    if (action.actionName() != ActionName::ACTION_GAMESTART) return;
    auto* start = dynamic_cast<ActionGameStart*>(&action);
    if (!start) return;
    UI_MapNode* node = _mapNode.get();
    const int32_t energy = node ? node->energy : (start->map ? start->map->energy : 0);
    std::string error;
    std::shared_ptr<InGameData> run = buildRunState(*start, _missionThemeType, energy, &error);
    // A reply without a usable team or map is handled like a failed start: an error is shown and
    // no run is stored or saved.
    if (!run) {
        DebugHelper::LogError("MissionDetailLayer: no battle from this game start: " + error);
        onGameStartFailed(action, "");
        return;
    }
    // Stored and written out before the scene change, so that the run is in place when the next
    // scene begins. The map can be read below without a test, since buildRunState gives no run
    // without one.
    InfoController::GetInstance()->setInstanceInfo(run);
    SerializationGManager::GetInstance()->SerializeInGameData(run, true);
    Loading::LoadScene(chooseScene(run->map->map_id, run->currentDistrictId), true, true, true, nullptr);
}

// Picks the tutorial scene in two cases: the stage 1 map while the stage battle is not done, and
// the stage 2 map after it as long as no completion of that map is saved. With stage ids 11 and 12
// and the battle done, map 11 gives "GameScene" and an uncompleted map 12 "Tuto_GameScene".
std::string MissionDetailLayer::chooseScene(int mapId, int startDistrictId) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    // Points into the settings object, which the local shared pointer keeps alive while the ids
    // are read. Anything but a JSON object counts as no ids.
    const Value* ids = settings && settings->tutorialIDInfoDict && settings->tutorialIDInfoDict->is_object()
                           ? settings->tutorialIDInfoDict.get()
                           : nullptr;
    // A missing id and an unreadable one both come back empty. A bad setting therefore leads to
    // the normal scene and does not stop the mission from starting.
    auto stageId = [ids](const char* key) -> std::optional<int> {
        if (!ids || !ids->contains(key)) return std::nullopt;
        try {
            return ObjectExtensions::ToInt(ids->at(key));
        } catch (const std::exception& e) {
            DebugHelper::LogWarning(std::string("MissionDetailLayer: the tutorial map id \"") + key + "\" does not read: " + e.what());
            return std::nullopt;
        }
    };
    const std::optional<int> stage1 = stageId("stage_1");
    const std::optional<int> stage2 = stageId("stage_2");
    if (!stage1 || !stage2)
        DebugHelper::LogWarning("MissionDetailLayer: no tutorial map ids in the settings; a missing one is no tutorial map");

    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    if (!tuto) return "GameScene";
    const bool stageBattleDone = tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE);
    bool tutorial = false;
    if (!stageBattleDone && stage1 && mapId == *stage1) {
        tutorial = true;
    } else if (stageBattleDone && stage2 && mapId == *stage2) {
        // The completion flag is saved under the map id as text. The default of false makes a map
        // with no saved flag count as not completed.
        tutorial = !UserDefaultGManager::GetInstance()->Load<bool>(std::to_string(*stage2), UserDefaultFileType::MapCompletion,
                                                                    false, true);
    }
    if (!tutorial) return "GameScene";
    // Map 11 starting in district 3 becomes "11_3". The change is made on a copy of the tutorial
    // data, so it takes effect through the setInstanceInfo that follows.
    tuto->current_phase = StringFormat::format("{0}_{1}", mapId, startDistrictId);
    InfoController::GetInstance()->setInstanceInfo(tuto);
    return "Tuto_GameScene";
}

// Builds the state of a new run from the reply, without touching the screen or the store. On
// failure it returns null and puts the reason into error, if the caller passed one.
std::shared_ptr<InGameData> MissionDetailLayer::buildRunState(const ActionGameStart& action,
                                                              MissionThemeType missionThemeType, int32_t energy,
                                                              std::string* error) {
    auto why = [error](const std::string& text) {
        if (error) *error = text;
        return std::shared_ptr<InGameData>();
    };
    if (!action.team || !action.map) return why("the game start's reply holds no team or map");
    auto run = std::make_shared<InGameData>();
    run->userGameId = action.userGameId;
    run->missionThemeType = missionThemeType;
    run->isInGameScene = true;
    // The request's map is its own copy of the row, filled from the reply: the settings
    // cache's row is never written.
    run->map = action.map;
    // run->map and the action's map are the same object, so this zero is seen through the action
    // as well.
    run->map->exploration = 0;
    run->energy = energy;
    run->team_id = action.team->team_id;
    // Building the heroes can throw on what the reply holds; the exception is turned into a reason
    // here, so the caller sees a failed start.
    try {
        run->inGameHeroList = InGame_Hero::createFrom(*action.team);
    } catch (const std::exception& e) {
        return why(std::string("the team of the game start's reply cannot be built: ") + e.what());
    }
    // Works on the finished hero list, so it has to come after createFrom.
    InGame_Team::setupInGameTeam(run->inGameHeroList);
    run->currentDistrictId = run->map->start_district_id;
    run->exploratedDistrictIdList.clear();
    run->turnRewardCount = run->map->turn_limit;
    run->friendAccountId = action.friendAccountId;
    // A team without a lent hero leaves the friend's hero id and level at their defaults.
    if (auto it = action.team->teamHeroDict.find(UserHeroTeam::JobRoll::Friend);
        it != action.team->teamHeroDict.end() && it->second) {
        run->friendHeroId = it->second->heroId;
        run->friendHeroLevel = it->second->level;
    }
    // The cost comes from the reply, while the choice of the confirm button in setupUI was made
    // from the map row.
    run->continueRequireCredits = action.continueReuireCredits;
    return run;
}
// ---- template -------------------------------------------------------------------------

namespace {

engine::GameObject* detailChild(engine::GameObject* parent, const char* name) {
    return engine::GameObject::create(name, parent->transform());
}
engine::Ref<gui::UILabel> detailLabel(engine::GameObject* parent, const char* name) {
    return engine::Ref<gui::UILabel>(detailChild(parent, name)->addComponent<gui::UILabel>());
}

// A clipped horizontal scroll view holding a grid of pages with a centring pager.
engine::GameObject* detailPager(engine::GameObject* parent, const char* name, float cellWidth, float cellHeight,
                                engine::Ref<gui::UIScrollView>& sv, engine::Ref<UIBetterGrid>& grid,
                                engine::Ref<UIBetterCenterOnChild>& centre) {
    engine::GameObject* view = detailChild(parent, name);
    auto* clip = view->addComponent<gui::UIPanel>();
    clip->setClipping(gui::UIPanel::Clipping::SoftClip);
    clip->setBaseClipRegion({0, 0, cellWidth, cellHeight});
    clip->setClipSoftness({0, 0});
    auto* scroll = view->addComponent<gui::UIScrollView>();
    scroll->movement = gui::UIScrollView::Movement::Horizontal;
    sv = engine::Ref<gui::UIScrollView>(scroll);
    engine::GameObject* gridGo = detailChild(view, "Grid");
    // The grid is created inactive, so that it is set up, and can be given its pages, before it
    // starts working. The caller has to activate it.
    gridGo->setActive(false);
    auto* g = gridGo->addComponent<UIBetterGrid>();
    g->cellWidth = cellWidth;
    g->cellHeight = cellHeight;
    g->cullContent = false;
    grid = engine::Ref<UIBetterGrid>(g);
    auto* c = gridGo->addComponent<UIBetterCenterOnChild>();
    c->startAnimated = false;
    centre = engine::Ref<UIBetterCenterOnChild>(c);
    return gridGo;
}

}  // namespace

// The pool template is made on the first call and shared by all later ones. Its factory builds the
// object tree and connects the buttons; texts and pages are filled in later by setupUI and Show.
std::shared_ptr<engine::PoolTemplate> MissionDetailLayer::buildTemplate() {
    static const std::shared_ptr<engine::PoolTemplate> tpl = engine::PoolTemplate::fromFactory("MissionDetailLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("MissionDetailLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<MissionDetailLayer>();
        engine::Ref<MissionDetailLayer> self(layer);
        layer->teamDialogTemplate = UI_TeamDialogNode::poolTemplate();
        layer->dropItemCellTemplate = UI_DropItemCell::poolTemplate();
        // Makes a button of 80 by 80 whose collider matches its face. The click goes through a Ref
        // to the layer, so it does nothing once the layer is destroyed.
        auto button = [&](engine::GameObject* under, const char* name, void (MissionDetailLayer::*handler)()) {
            engine::GameObject* b = detailChild(under, name);
            b->addComponent<gui::UISprite>()->setDimensions(80, 80);
            b->addComponent<engine::BoxCollider>()->size = engine::Vector3(80, 80, 1);  // the face takes the touch
            gui::EventDelegate::add(b->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self, handler] {
                                        if (auto* s = self.get()) (s->*handler)();
                                    }));
            return engine::Ref<engine::GameObject>(b);
        };

        // The map's figures.
        engine::GameObject* title = detailChild(go, "TitleAndDetail");
        layer->titleAndDetailContainer = engine::Ref<gui::UIPanel>(title->addComponent<gui::UIPanel>());
        layer->missionNameLabel = detailLabel(title, "MissionName");
        // Fills the two label members passed by reference and returns the part itself, which
        // setupUI moves or hides as a whole.
        auto part = [&](const char* name, engine::Ref<gui::UILabel>& titleLabel, engine::Ref<gui::UILabel>& value) {
            engine::GameObject* p = detailChild(title, name);
            titleLabel = detailLabel(p, "Title");
            value = detailLabel(p, "Value");
            return engine::Ref<engine::GameObject>(p);
        };
        layer->challengePart = part("Challenge", layer->challengeTitleLable, layer->challengeValueLabel);
        layer->requirementPart = part("Requirement", layer->requirementTitleLabel, layer->requirementValueLabel);
        layer->explorationPart = part("Exploration", layer->explorationTitleLabel, layer->ExplorationValueLabel);

        // The boss page and the reward page, side by side.
        engine::GameObject* dialog = detailChild(go, "MissionInfoDialog");
        // This width is also the slide distance: Show starts the dialog 700 units to the right,
        // 600 and the extra 100.
        dialog->addComponent<gui::UIWidget>()->setDimensions(600, 300);
        layer->missionInfoDialog = engine::Ref<engine::GameObject>(dialog);
        engine::GameObject* infoGrid = detailPager(dialog, "InfoScrollView", 560, 260, layer->missionInfoScrollView,
                                                   layer->missionInfoGrid, layer->missionInfoCenterOnChild);
        // The pages are ordered by name, so the prefixes Page0 and Page1 are what puts the boss
        // before the reward. Renaming a page can change their order.
        layer->missionInfoGrid->sorting = UIBetterGrid::Sorting::Alphabetic;
        auto* boss = detailChild(infoGrid, "Page0_Boss")->addComponent<gui::UIWidget>();
        boss->setDimensions(540, 240);
        boss->gameObject()->addComponent<gui::UIDragScrollView>();
        layer->bossPage = engine::Ref<gui::UIWidget>(boss);
        layer->bossTexture = engine::Ref<gui::UITexture>(detailChild(boss->gameObject(), "BossTexture")->addComponent<gui::UITexture>());
        layer->bossSprite = engine::Ref<gui::UISprite>(detailChild(boss->gameObject(), "BossSprite")->addComponent<gui::UISprite>());
        layer->weaknessTitleLabel = detailLabel(boss->gameObject(), "WeaknessTitle");
        layer->weaknessLabel = detailLabel(boss->gameObject(), "Weakness");
        layer->passiveSkillTitleLabel = detailLabel(boss->gameObject(), "PassiveSkillTitle");
        layer->passiveSkillLabel = detailLabel(boss->gameObject(), "PassiveSkill");
        engine::GameObject* reward = detailChild(infoGrid, "Page1_Reward");
        reward->addComponent<gui::UIWidget>()->setDimensions(540, 240);
        reward->addComponent<gui::UIDragScrollView>();
        layer->rewardPage = engine::Ref<engine::GameObject>(reward);
        // reset returns every child of this grid to the pool, so nothing but pooled reward cells
        // belongs under it.
        auto* cells = detailChild(reward, "RewardGrid")->addComponent<gui::UIGrid>();
        cells->cellWidth = 110;
        cells->cellHeight = 130;
        layer->rewardGrid = engine::Ref<gui::UIGrid>(cells);
        // Switched on after both pages are in place, so the first layout and centring find them.
        infoGrid->setActive(true);
        layer->missionInfoTouchPanel = engine::Ref<engine::GameObject>(detailChild(dialog, "InfoTouchPanel"));
        engine::GameObject* pageButtons = detailChild(dialog, "InfoScrollBtnPanel");
        layer->missionInfoScrollBtnPanel = engine::Ref<engine::GameObject>(pageButtons);
        // The handler ending in Boss belongs to the button towards the reward page, and the one
        // ending in Reward to the button back to the boss.
        button(pageButtons, "ToRewardBtn", &MissionDetailLayer::onScrollRightBtnClick_Boss);
        button(pageButtons, "ToBossBtn", &MissionDetailLayer::onScrollLeftBtnClick_Reward);

        // The team pages.
        engine::GameObject* teams = detailChild(go, "TeamContainer");
        teams->addComponent<gui::UIWidget>()->setDimensions(700, 420);
        layer->teamContainer = engine::Ref<engine::GameObject>(teams);
        engine::GameObject* teamGridGo = detailPager(teams, "TeamScrollView", 700, 420, layer->teamScrollView, layer->teamGrid,
                                                     layer->teamCenterOnChild);
        // Can be active while still empty, since setupUI adds the pages later and calls Reposition
        // itself.
        teamGridGo->setActive(true);
        layer->scrollLeftBtn = button(teams, "ScrollLeftBtn", &MissionDetailLayer::onScrollLeftBtnClick);
        layer->scrollRightBtn = button(teams, "ScrollRightBtn", &MissionDetailLayer::onScrollRightBtnClick);

        // Go and cancel.
        engine::GameObject* confirm = detailChild(go, "ConfirmContainer");
        layer->confirmContainer = engine::Ref<gui::UIPanel>(confirm->addComponent<gui::UIPanel>());
        // Both confirm buttons share one handler; they differ in which maps show them.
        layer->confirmBtn_allowContinue = button(confirm, "ConfirmBtn_AllowContinue", &MissionDetailLayer::onConfirmBtnClick);
        layer->confirmBtn_notAllowContinue = button(confirm, "ConfirmBtn_NotAllowContinue", &MissionDetailLayer::onConfirmBtnClick);
        layer->goLabel = detailLabel(confirm, "GoLabel");
        button(confirm, "CancelBtn", &MissionDetailLayer::onCancelBtnClick);
        layer->cancelLabel = detailLabel(confirm, "CancelLabel");
        return go;
    });
    return tpl;
}
