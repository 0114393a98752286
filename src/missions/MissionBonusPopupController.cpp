/*
 * Shows one map's achievements as pooled rows and claims their rewards from the server. showPopUp
 * rebuilds the rows from the map node's bonus list. A tap on a row or on the claim-all button ends
 * in one shared request, whose reply comes back to actionSuccess. There the claimed rows and the
 * stored achievements are marked, the reward animations start and the opener is notified. A
 * counter of running animations links that reply to the back button, which closes the popup only
 * when the count is zero. init has to run before a claim, since it creates the request object, and
 * despawning drops it again.
 */
#include "missions/MissionBonusPopupController.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_MissionBonusNode.h"
#include "net/ActionClaimAchievementReward.h"
#include "net/InfoController.h"
#include "net/MissionAchievement.h"
#include "net/Reward.h"
#include "net/RewardClaimAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "shell/LobbySceneController.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/UIBetterGrid.h"

void MissionBonusPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<MissionBonusPopupController>();
    engine::GameObject* scroll = engine::GameObject::create("ScrollView", root->transform());
    scroll->addComponent<gui::UIPanel>();
    p->scrollView = engine::Ref<gui::UIScrollView>(scroll->addComponent<gui::UIScrollView>());
    engine::GameObject* grid = engine::GameObject::create("Grid", scroll->transform());
    auto* bGrid = grid->addComponent<UIBetterGrid>();
    bGrid->arrangement = UIBetterGrid::Arrangement::Vertical;
    // Also read by CreateAchievementMsgNodes as the distance between rows, so changing it here
    // moves both the grid and the initial placement.
    bGrid->cellHeight = 140;
    bGrid->cullContent = false;  // a map has a few achievements; every row stays live
    p->bGrid = engine::Ref<UIBetterGrid>(bGrid);
    engine::GameObject* all = engine::GameObject::create("ClaimAllButton", root->transform());
    tapface::placeButton(all, 0, -300);  // under the list
    p->claimAllButton = engine::Ref<gui::UIButton>(all->addComponent<gui::UIButton>());
    p->claimAllLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("ClaimAllLabel", all->transform())->addComponent<gui::UILabel>());
    // The click handler holds a Ref instead of the raw pointer, so it can test that the controller
    // still exists before calling it.
    engine::Ref<MissionBonusPopupController> self(p);
    p->claimAllButton->onClick.push_back(gui::EventDelegate([self] {
        if (self) self.get()->onClaimAllReward();
    }));
    // Rows are built in code by this factory; CreateAchievementMsgNode spawns them through the UI
    // pool.
    p->rowTemplate = engine::PoolTemplate::fromFactory("UI_MissionBonusNode", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("UI_MissionBonusNode", parent);
        UI_MissionBonusNode::buildTemplate(go);
        return go;
    });
}

void MissionBonusPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, MissionBonusPopupController::buildTemplate);
}

// Creates the request object that both claim paths share. Without it sendClaim returns without
// sending anything.
void MissionBonusPopupController::init() {
    _actionClaimAchievementReward = std::make_shared<ActionClaimAchievementReward>();
    _actionClaimAchievementReward->setCallback(engine::Ref<MissionBonusPopupController>(this));
    if (auto* l = claimAllLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_all_receive]]"));
}

// The one test for "can be claimed now". Row order, the claim-all state and the ids that claim-all
// sends all rest on it, so a change here shifts them together.
bool MissionBonusPopupController::isClaimable(const MissionAchievement& a) { return a.IsUnlocked() && !a.IsClaimed(); }

// Makes three passes over the list, one per group, which keeps list order inside each group. For
// example, claimed A, locked B, claimable C, locked D comes out as C, B, D, A. The three
// conditions exclude each other, so an entry lands in one group only, and null entries are
// dropped.
MissionBonusPopupController::AchievementList MissionBonusPopupController::displayOrder(const AchievementList& list) {
    AchievementList out;
    auto take = [&](const std::function<bool(const MissionAchievement&)>& pick) {
        for (const auto& a : list)
            if (a && pick(*a)) out.push_back(a);
    };
    take([](const MissionAchievement& a) { return isClaimable(a); });
    take([](const MissionAchievement& a) { return !a.IsUnlocked() && !a.IsClaimed(); });
    take([](const MissionAchievement& a) { return a.IsClaimed(); });
    return out;
}

// An empty list, or one holding only null, locked or claimed entries, gives false.
bool MissionBonusPopupController::claimAllEnabled(const AchievementList& list) {
    return std::any_of(list.begin(), list.end(), [](const auto& a) { return a && isClaimable(*a); });
}

bool MissionBonusPopupController::backCloses(PopupState state, int playing) {
    return state == PopupState::NORMAL && playing < 1;
}

// Resets first so that showing the popup again does not add a second set of rows. mapNode must be
// set beforehand; without it the list stays empty.
void MissionBonusPopupController::showPopUp() {
    reset();
    if (auto* node = mapNode.get()) CreateAchievementMsgNodes(node->mapBonusList);
}

void MissionBonusPopupController::reset() {
    // Handlers come off before the rows return to the pool. A row that kept its handler would
    // still call this popup when reused elsewhere.
    for (auto& [row, token] : _rowHandlers)
        if (auto* r = row.get()) r->removeOnReceiveItem(token);
    _rowHandlers.clear();
    for (auto& row : _messageNodeList)
        if (auto* r = row.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, r->gameObject());
    _messageNodeList.clear();
    stillPlayingGFX = 0;
}

void MissionBonusPopupController::CreateAchievementMsgNodes(const AchievementList& list) {
    // Decided from the full list, not from the rows that were actually spawned.
    if (auto* b = claimAllButton.get()) b->setIsEnabled(claimAllEnabled(list));
    const float pitch = bGrid ? bGrid->cellHeight : 0;
    int k = 0;
    for (const auto& a : displayOrder(list)) {
        UI_MissionBonusNode* row = CreateAchievementMsgNode(a);
        if (!row) continue;
        // With a pitch of 140 the rows sit at y 0, -140, -280. k counts only rows that were
        // created, so a failed spawn leaves no gap.
        row->transform()->setLocalPosition(engine::Vector3(0, -static_cast<float>(k) * pitch, 0));
        _messageNodeList.emplace_back(row);
        ++k;
    }
    if (auto* g = bGrid.get()) g->setRepositionNow(true);
    if (auto* s = scrollView.get()) s->resetPosition();
}

// Returns null when the pool yields no usable row; the caller then skips that achievement and
// carries on.
UI_MissionBonusNode* MissionBonusPopupController::CreateAchievementMsgNode(const std::shared_ptr<MissionAchievement>& a) {
    engine::Transform* parent = bGrid ? bGrid->transform() : transform();
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rowTemplate, parent);
    auto* row = t ? t->gameObject()->getComponent<UI_MissionBonusNode>() : nullptr;
    if (!row) {
        engine::Log::error("MissionBonusPopupController: no row to show an achievement in");
        return nullptr;
    }
    row->init(a);
    // Points the row's drag component at this list, so a drag that begins on a row scrolls it.
    if (auto* d = row->dragScrollView.get()) d->scrollView = scrollView;
    engine::Ref<MissionBonusPopupController> self(this);
    int token = row->addOnReceiveItem([self](int id) {
        if (self) self.get()->OnClaimReward(id);
    });
    // The token is kept because reset needs it to unsubscribe this handler.
    _rowHandlers.emplace_back(engine::Ref<UI_MissionBonusNode>(row), token);
    return row;
}

// Claims one achievement. If exactly one claimable row still shows its receive button, claim-all
// is switched off before the reply arrives, as nothing would be left for it. With two or more it
// stays as it is.
void MissionBonusPopupController::OnClaimReward(int achievementId) {
    int claimableShown = 0;
    for (const auto& row : _messageNodeList) {
        const UI_MissionBonusNode* r = row.get();
        if (r && r->achievementData && isClaimable(*r->achievementData) && r->receiveButton &&
            r->receiveButton->gameObject()->activeSelf())
            ++claimableShown;
    }
    if (claimableShown == 1)
        if (auto* b = claimAllButton.get()) b->setIsEnabled(false);
    sendClaim({achievementId});
}

// Gathers ids from the rows on display, skipping locked and claimed ones. The button is disabled
// before sending so that a second tap does not repeat the request.
void MissionBonusPopupController::onClaimAllReward() {
    if (auto* b = claimAllButton.get()) b->setIsEnabled(false);
    std::vector<int32_t> ids;
    for (const auto& row : _messageNodeList)
        if (const UI_MissionBonusNode* r = row.get(); r && r->achievementData && isClaimable(*r->achievementData))
            ids.push_back(r->achievementData->id);
    sendClaim(std::move(ids));
}

void MissionBonusPopupController::sendClaim(std::vector<int32_t> ids) {
    // An empty id list sends no request.
    if (!_actionClaimAchievementReward || ids.empty()) return;
    _actionClaimAchievementReward->setParams(ids);
    _actionClaimAchievementReward->send();
}

void MissionBonusPopupController::actionSuccess(ActionBase& action) {
    // Compared by address, so only this popup's own request is handled. After onDespawned the
    // pointer is null and no reply matches.
    if (&action != _actionClaimAchievementReward.get()) return;
    auto& claim = *_actionClaimAchievementReward;
    auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<MissionAchievement>>();
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    const bool tourDone = tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE);
    for (const auto& rowRef : _messageNodeList) {
        UI_MissionBonusNode* row = rowRef.get();
        if (!row || !row->achievementData) continue;
        const int id = row->achievementData->id;
        if (std::find(claim.achievementIdList.begin(), claim.achievementIdList.end(), id) == claim.achievementIdList.end())
            continue;
        row->Claimed();
        // The guided tour's own achievement counts no flight, so the tour's back works at once.
        const bool tourClaim = !tourDone && id == Tuto_Part2Controller::achievement_id;
        // Matched by id, so the stored entry is updated even if the row holds a different object
        // for the same achievement.
        if (stored)
            for (const auto& a : *stored)
                if (a && a->id == id) a->claimed = true;
        // find leaves the reply's map untouched, whereas operator[] would insert an empty reward
        // for a missing id.
        auto it = claim.claimedRewardList.find(id);
        std::shared_ptr<Reward> reward = it == claim.claimedRewardList.end() ? nullptr : it->second;
        if (!reward) {
            // Claimed without a reward to show: no flight, so nothing holds the back button.
            engine::Log::error("MissionBonusPopupController: the claim of achievement " + std::to_string(id) +
                               " came back without its reward; marked claimed without a flight");
        } else {
            gui::UISprite* iconSprite = row->icon.get();
            const std::string sprite = iconSprite ? iconSprite->spriteName() : "";
            engine::Vector3 p(0, 0, 0);
            float startGFX = 0;
            // These two icons get a flying sprite, start from the row's end point and pass a 0.5
            // delay value to the routine. Other icons start from their own position with 0.
            if (sprite == "MailItem001" || sprite == "MailGift001") {
                if (auto* e = row->endPt.get()) p = e->transform()->position();
                RewardClaimAnimation::createFlyingRewardSprite(iconSprite, row->endPt.get(), reward, row->startPt.get(),
                                                               row->itemCellTemplate);
                startGFX = 0.5f;
            } else if (iconSprite) {
                p = iconSprite->transform()->position();
            }
            engine::Ref<MissionBonusPopupController> self(this);
            reward->OnClaimRewardSuccessCallback = [self] {
                if (self) self.get()->decreaseGFXCount();
            };
            if (!tourClaim) {
                // Counted before the routine starts. If the callback came first, decreaseGFXCount
                // would ignore it at zero and the later increment would keep back blocked.
                ++stillPlayingGFX;
                DebugHelper::Log("Start playing GFX, total count + 1 = " + std::to_string(stillPlayingGFX));
            }
            startRoutine(RewardClaimAnimation::waitForUpdateTopBar(reward, startGFX, reward, p, p, p, 0.8f, row->startPt));
        }
        // Runs even when the reply held no reward, so the tour's progress is saved in either case.
        if (tourClaim) {
            if (auto* prefs = UserDefaultGManager::GetInstance())
                prefs->Save<std::string>("finished", "tuto_stage_progress", UserDefaultGManager::FileType::UserDefault);
            if (LobbySceneController* lobby = lobbySceneController.get()) lobby->updateTopBar();
            TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 19);
        }
        // Called once per claimed row, so claiming three achievements notifies the opener three
        // times. Without a map node it receives a static empty list, which gives the reference
        // parameter a lasting object.
        if (OnClaimRewardSuccessCallback) {
            static const AchievementList kNoAchievements;
            UI_MapNode* node = mapNode.get();
            OnClaimRewardSuccessCallback(node, node ? node->mapBonusList : kNoAchievements, stored);
        }
    }
    // Written back once, after the loop has marked every claimed entry.
    if (stored) InfoController::GetInstance()->setInstanceInfo(stored);
}

void MissionBonusPopupController::decreaseGFXCount() {
    // Keeps the count from going below zero. A callback can arrive uncounted, from the tour's
    // claim or after reset has zeroed the counter.
    if (stillPlayingGFX < 1) return;
    --stillPlayingGFX;
    DebugHelper::Log("Finish playing GFX, total count - 1 = " + std::to_string(stillPlayingGFX));
}

void MissionBonusPopupController::onBackBtnClick() {
    DebugHelper::Log("BackBtnClick, wanna escape MissionBonusPopUp");
    if (popStatus != PopupState::NORMAL) return;
    DebugHelper::Log("Normal PopState");
    // The state was already checked above, so a refusal here means animations are still running,
    // and the log prints how many.
    if (backCloses(popStatus, stillPlayingGFX)) closePopup();
    else DebugHelper::Log("stillPlayingGFX =  " + std::to_string(stillPlayingGFX));
}

void MissionBonusPopupController::closePopup() {
    PopupGManager::ClosePopUp(this, true);
    if (auto* cb = popupCallBack.get()) cb->onPopupBtnClick(this, PopupButton::BACK);
}

// Clears what belongs to this showing before the object returns to the pool: rows, map node,
// request and opener callback. The next use has to set them again.
void MissionBonusPopupController::onDespawned() {
    reset();
    mapNode = engine::Ref<UI_MapNode>();
    _actionClaimAchievementReward.reset();
    OnClaimRewardSuccessCallback = nullptr;
    PopupBaseControllerV2::onDespawned();
}
