/*
 * Runs the constellation overview screen from opening to its return to the pool. Show() takes one
 * of two paths: the tutorial path fills in a built-in constellation and shows at once, the other
 * sends an info request and waits. The waiting path ends in actionSuccess() or
 * completeShowWithoutInfo(), and both rebuild the cells before calling the base show.
 * awaitingInfo_ and infoRequest_ decide whether an arriving answer still counts, so they must
 * change together. Callbacks that can outlive the screen hold an engine::Ref and test it before
 * use.
 */
#include "constellation/ConstellationLayer.h"
#include "constellation/GaChaCompanion.h"

#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationNode.h"
#include "foundation/ConstellationData.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionGetConstellationInfo.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/UserStarExtract.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "shell/BotBarController.h"
#include "shell/LobbySceneController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/IPopupCallBack.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

InfoController* constellationLayerStore() { return InfoController::GetInstance(); }

// The answer to the error popup of a failed info request: the screen then shows without
// the server's data instead of staying half shown.
class ConstellationInfoErrorAnswer : public IPopupCallBack {
public:
    explicit ConstellationInfoErrorAnswer(std::function<void()> onAnswer) : onAnswer_(std::move(onAnswer)) {}
    // Whichever button closes the popup gives the same answer, since the button is not looked at.
    // The callback is moved out and the member emptied first, so a second click finds nothing to
    // run, and the closure stays alive in the local variable while it executes.
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton) override {
        auto answer = std::move(onAnswer_);
        onAnswer_ = nullptr;
        if (answer) answer();
    }

private:
    std::function<void()> onAnswer_;
};

}  // namespace

// Must run before Show(), which reads the lobby controller stored here. An info of another type is
// logged and leaves every other field as it was.
void ConstellationLayer::init(std::shared_ptr<LayerInfo> info) {
    layerInfo = std::dynamic_pointer_cast<ConstellationLayerInfo>(info);
    if (!layerInfo) {
        DebugHelper::LogError("ConstellationLayer.init: the open info is not a ConstellationLayerInfo");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    auto settings = constellationLayerStore()->getInstanceInfo<LocalSettingData>();
    // The list is shared with the settings rather than copied, so code in this class may replace
    // the pointer but must not write through it.
    constellationList = settings ? settings->constellationList : nullptr;
    tutoData = constellationLayerStore()->getInstanceInfo<Tuto_Data>(true);
    // Applies only between the two extraction tutorials: with the single one finished and the
    // group one open, the phase is set and the data stored back. With both finished, or neither,
    // the stored phase stays untouched.
    if (tutoData && tutoData->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE) &&
        !tutoData->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_GROUP)) {
        tutoData->current_phase = "11.6";
        constellationLayerStore()->setInstanceInfo(tutoData);
    }
    SoundGManager::PlayBGM("#bgm_3");
}

// The fade panel is made active and opaque before anything else is prepared. On the server path
// this method returns before the base show, which then follows from the answer.
void ConstellationLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    if (lobby && lobby->fadePanel) {
        lobby->fadePanel->gameObject()->setActive(true);
        lobby->fadePanel->setAlpha(1);
    }
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (lobby) lobby->setTopBarBackBtnEnabled(false, nullptr);

    // Read again here and not reused from init(), because the screen can be shown again after the
    // tutorial state has changed. Missing tutorial data counts as a finished tutorial and takes
    // the server path.
    tutoData = constellationLayerStore()->getInstanceInfo<Tuto_Data>(true);
    if (!tutoData || (tutoData->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE) &&
                      tutoData->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_GROUP))) {
        // The content's constellations each time: a show during the tutorial left its own
        // one-cell list here, which a screen shown again after the tutorial would keep.
        auto settings = constellationLayerStore()->getInstanceInfo<LocalSettingData>();
        constellationList = settings ? settings->constellationList : nullptr;
        // The base show follows the answer; until then the screen is being shown, also when
        // it comes back from its pool still marked hidden.
        layerState = LayerState::SHOWING;
        // Set before the request goes out: actionSuccess() drops any answer that arrives while
        // this is false.
        awaitingInfo_ = true;
        GetConstellationInfo();
        return;
    }
    auto tutorial = std::make_shared<ConstellationData>();
    tutorial->constellation_id = 0;
    tutorial->name = "[[constellation_0_name]]";
    tutorial->x = 0;
    tutorial->y = 0;
    // A new one-element list is assigned, which leaves the settings' shared list untouched. The
    // stock entry below uses key 0 to match constellation_id 0, so the lookup in
    // GenerateConstellation() finds it and the cell gets a stock of 0.
    constellationList = std::make_shared<std::vector<std::shared_ptr<ConstellationData>>>(1, tutorial);
    constellationStockDict = {{0, 0.0f}};
    // Without an extraction GenerateConstellation() hides the chip and the status button, so this
    // has to be cleared before the call.
    userStarExtract = nullptr;
    WidgetSet::setText(totalExtractCountLabel, "---");
    WidgetSet::setText(friendExtractCountLabel, "0");
    WidgetSet::setText(invitationCountLabel, "0");
    GenerateConstellation();
    Layer::Show();
}

void ConstellationLayer::OnShowDone() { Layer::OnShowDone(); }

void ConstellationLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
}

// The companion is released only after the hide has finished, so it stays in place while the
// screen is leaving. The next GenerateConstellation() creates it again if an extraction runs.
void ConstellationLayer::OnHideDone() {
    Layer::OnHideDone();
    removeGaCha();
}

// Opens the loading indicator, which stays up until actionSuccess() or completeShowWithoutInfo()
// closes it.
void ConstellationLayer::GetConstellationInfo() {
    Loading::Show(false, true, true);
    auto request = std::make_shared<ActionGetConstellationInfo>();
    request->setCallback(engine::Ref<ConstellationLayer>(this));
    engine::Ref<ConstellationLayer> self(this);
    // The request owns the failure callback, so a strong pointer captured in it would form a cycle
    // and the request would never be freed.
    std::weak_ptr<ActionGetConstellationInfo> weakRequest = request;
    // A server error (or a reply that cannot be applied) shows the request's popup; its
    // answer completes the show, so the screen stack is settled again and the player can
    // leave. Transport failures keep the request base's find-network retry.
    request->actionFailCallback = [self, weakRequest](ActionBase& action, const std::string&, const std::string& msg) {
        if (!self) return;
        auto answer = std::make_shared<ConstellationInfoErrorAnswer>([self, weakRequest] {
            auto* layer = self.get();
            if (!layer) return;
            auto current = weakRequest.lock();
            if (current && current != layer->infoRequest_) return;  // a later show asked again
            layer->completeShowWithoutInfo();
        });
        action.ShowError(ErrorType::SKIP, msg, answer);
    };
    // Stored before send(), because actionSuccess() compares the answering request with this
    // pointer and ignores one that differs.
    infoRequest_ = request;
    request->setParams(Value{{"es", Value::array()}, {"se", Value::array()}, {"fi", Value::array()}});
    request->send();
}

// Accepts only the answer of the request the current show waits for. The waiting state is cleared
// before the data is applied, so a repeated answer is turned away by the same check. Counters,
// stocks and the extraction must be in place before the cells are generated, and the base show
// comes last so that the screen appears complete.
void ConstellationLayer::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_GET_CONSTELLATION_INFO) return;
    auto* request = dynamic_cast<ActionGetConstellationInfo*>(&action);
    if (!request) return;
    if (!awaitingInfo_ || infoRequest_.get() != request) return;  // a stale answer (the screen went away)
    infoRequest_.reset();
    awaitingInfo_ = false;
    userStarExtract = constellationLayerStore()->getInstanceInfo<UserStarExtract>(true);
    constellationStockDict = request->stockDict;
    WidgetSet::setText(totalExtractCountLabel, std::to_string(request->total_extract));
    WidgetSet::setText(friendExtractCountLabel, std::to_string(request->user_friend_extract_count));
    WidgetSet::setText(invitationCountLabel, std::to_string(request->user_friend_invite_extract_count));
    if (request->reward_notice) showRewardNotice(*request);
    GenerateConstellation();
    Loading::Hide();
    Layer::Show();
}

// Closes the loading indicator before opening the popup; the caller closes it again later, which
// also covers answers without a notice. The text names only the first item: for a reward of 3 of
// one item and 5 of another it says 3 of the first, while the popup still receives the whole
// reward.
void ConstellationLayer::showRewardNotice(ActionGetConstellationInfo& request) {
    Loading::Hide();
    std::shared_ptr<Reward> reward = request.reward;
    if (!reward) return;
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    if (!reward->TryGetItem(items) || !items || items->empty()) return;  // only items are announced
    const auto& [item, qty] = items->front();
    auto* popup = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
    if (!popup) return;
    popup->popupName = PopupName::POPUP_GENERAL_OK;
    popup->setTitle(LocalizationHelper::GetLocalizedString("[[popup_constell_finish_title]]"));
    std::string itemName = item ? LocalizationHelper::GetLocalizedString(item->name) : "";
    popup->setDescription(
        StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_constell_finish]]"), qty, itemName));
    popup->setGainedReward(reward);
    // Back to its pool once closed (the despawn clears its handlers).
    popup->returnToPoolWhenClosed = true;
    PopupGManager::ShowPopUp(popup, true);
}

// The waiting flag makes this run at most once per show, so a second answer, or one given after
// reset(), does nothing. With the stocks cleared, no cell receives a SetStock() call.
void ConstellationLayer::completeShowWithoutInfo() {
    if (!awaitingInfo_) return;
    awaitingInfo_ = false;
    infoRequest_.reset();
    userStarExtract = constellationLayerStore()->getInstanceInfo<UserStarExtract>(true);
    constellationStockDict.clear();
    WidgetSet::setText(totalExtractCountLabel, "0");
    WidgetSet::setText(friendExtractCountLabel, "0");
    WidgetSet::setText(invitationCountLabel, "0");
    GenerateConstellation();
    Loading::Hide();
    Layer::Show();
}

// Click handlers are cleared before a cell goes back to the pool, since a pooled object keeps its
// components and would otherwise carry the old handler into its next use. References whose cell is
// already gone are skipped.
void ConstellationLayer::clearNodes() {
    for (auto& node : constellationNodeList) {
        auto* n = node.get();
        if (!n) continue;
        if (auto* trigger = n->gameObject()->getComponent<gui::UIEventTrigger>()) trigger->onClick.clear();
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, n->transform());
    }
    constellationNodeList.clear();
}

// Rebuilds everything from constellationList, constellationStockDict and userStarExtract, so those
// must be set first. Old cells are returned before new ones are spawned, which allows repeated
// calls without doubling them. A null list gives no cells, but the companion part below still
// runs.
void ConstellationLayer::GenerateConstellation() {
    clearNodes();
    engine::GameObject* scrollObject = scrollView ? scrollView->gameObject() : nullptr;
    if (constellationList) {
        for (const auto& row : *constellationList) {
            if (!row) continue;
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, constellationNodeTemplate);
            if (!t) continue;
            WidgetHelper::AddChild(scrollObject, t->gameObject());
            // The position is relative to the parent, so it is set after the cell has been
            // attached to the scroll area. A row with x 120 and y -40 is placed at (120, -40, 0).
            t->setLocalPosition({static_cast<float>(row->x), static_cast<float>(row->y), 0});
            auto* node = t->gameObject()->getComponent<UI_ConstellationNode>();
            // A spawned object without the node component is returned right away, because it never
            // enters constellationNodeList and clearNodes() could not return it later.
            if (!node) {
                PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                continue;
            }
            node->init(row);
            // Uses find() so that a constellation without a stock entry is not inserted into the
            // map; such a cell keeps what init() gave it.
            if (auto it = constellationStockDict.find(row->constellation_id); it != constellationStockDict.end())
                node->SetStock(it->second);
            if (scrollObject) scrollObject->transform()->setLocalPosition({0, 0, 0});
            if (auto* drag = t->gameObject()->getComponent<gui::UIDragScrollView>()) drag->scrollView = scrollView;
            if (auto* trigger = t->gameObject()->getComponent<gui::UIEventTrigger>()) {
                engine::Ref<ConstellationLayer> self(this);
                engine::Ref<UI_ConstellationNode> cell(node);
                // Emptied before adding, so a reused cell opens the star map once per click.
                trigger->onClick.clear();
                trigger->onClick.emplace_back([self, cell] {
                    if (self && cell) self->onConstellationNodeBtnClick(cell.get());
                });
            }
            // Skipped rows leave no gap, so an index here can differ from the one in
            // constellationList: with three rows and a null second one, index 1 holds the third
            // row's cell.
            constellationNodeList.emplace_back(node);
        }
    }
    if (userStarExtract) {
        WidgetSet::setActive(chipContainer, true);
        removeGaCha();  // one companion, however often the cells are rebuilt
        createGaCha(gaChaMiningContainer.get(), "mining00");
        // The routine is stopped by name before it is started again, otherwise each rebuild would
        // add another overlapping sound loop.
        stopRoutine("playMiningSound");
        startRoutine("playMiningSound", playMiningSound(engine::Ref<ConstellationLayer>(this), kMiningSound));
        WidgetSet::setActive(extractStatusButton, true);
    } else {
        WidgetSet::setActive(chipContainer, false);
        WidgetSet::setActive(extractStatusButton, false);
    }
}

// Plays at about 0.5, 1.3, 2.1 seconds and so on after the start. Both parameters are taken by
// value because the coroutine outlives the call that started it. The reference is tested after
// each wait, which ends the loop once the layer is gone.
engine::Routine ConstellationLayer::playMiningSound(engine::Ref<ConstellationLayer> self, std::string soundKey) {
    co_await engine::WaitForSeconds(kMiningFirstDelay);
    while (self) {
        SoundGManager::PlayWithVaryPitch(soundKey, 0.9f, 1.1f);
        co_await engine::WaitForSeconds(kMiningInterval);
    }
}

void ConstellationLayer::createGaCha(engine::GameObject* parent, const std::string& animationName) {
    GaChaCompanion::spawn(gaChaTemplate, parent, animationName, gaChaTrans, gaChaAnim);
}

// Must be given the same two members that createGaCha() passed to spawn, as they identify the
// companion to release.
void ConstellationLayer::removeGaCha() { GaChaCompanion::release(gaChaTrans, gaChaAnim); }

// Both ways into the star map pass through here: a clicked cell sends its own constellation with
// false, the chip's button sends the running extraction's constellation with true.
void ConstellationLayer::openStarMap(int32_t constellationId, bool moveToExtractStar) {
    auto info = std::make_shared<SelectConstellationLayer::SelectConstellationLayerInfo>(lobbySceneController.get());
    info->constellationId = constellationId;
    info->moveToExtractStar = moveToExtractStar;
    LayerController::GetInstance()->addLayer(selectConstellationLayerTemplate, info, false);
}

void ConstellationLayer::onConstellationNodeBtnClick(UI_ConstellationNode* node) {
    DebugHelper::Log("onConstellationNodeBtnClick");
    if (!node || !node->constellationData()) return;
    openStarMap(node->constellationData()->constellation_id, false);
}

// The button sits inside the chip container, which is hidden while no extraction is known; the
// check covers calls that arrive by another way.
void ConstellationLayer::onViewExtractingStar() {
    if (!userStarExtract) {
        DebugHelper::LogWarning("onViewExtractingStar: no extraction is running");
        return;
    }
    openStarMap(userStarExtract->constellation_id, true);
}

// Opens nothing itself but acts as if the bottom bar's extraction button had been clicked, and
// does nothing when the lobby or its bar is absent.
void ConstellationLayer::onViewExtractStatus() {
    auto* lobby = lobbySceneController.get();
    if (!lobby) return;
    if (auto* bar = lobby->GetBotBarController()) bar->onExtractionBtnClick();
}

// Leaves the instance ready for reuse by the pool. Clearing the flag and the request makes a late
// answer fail the checks in actionSuccess() and completeShowWithoutInfo(), so it cannot show a
// screen that has been despawned.
void ConstellationLayer::reset() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    clearNodes();
    removeGaCha();
    userStarExtract = nullptr;
    awaitingInfo_ = false;
    infoRequest_.reset();
}

void ConstellationLayer::onDespawned() { reset(); }

// The animation name passed to createGaCha() has to be one of those added here. Bones and
// animations are added before initialize() receives the data.
void ConstellationLayer::buildGaChaTemplate(engine::GameObject* root) {
    engine::GameObject* model = engine::GameObject::create("Model", root->transform());
    auto data = std::make_shared<skeleton::SkeletonData>();
    data->addBone("root");
    data->addAnimation("mining00", 1.0f);
    data->addAnimation("idle00", 1.0f);
    auto* anim = model->addComponent<skeleton::SkeletonAnimation>();
    anim->initialize(data);
    anim->loop = true;
    model->addComponent<engine::MeshRenderer>();
}

// Builds the object tree and connects the fields the other methods rely on. The button handlers
// capture a reference to the layer component created in this same call, so each built screen
// reacts only to its own buttons.
void ConstellationLayer::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<ConstellationLayer>();
    auto child = [root](const char* name) { return engine::GameObject::create(name, root->transform()); };
    auto label = [&](const char* name) { return engine::Ref<gui::UILabel>(child(name)->addComponent<gui::UILabel>()); };
    engine::GameObject* scroll = child("ScrollView");
    scroll->addComponent<gui::UIPanel>();
    layer->scrollView = engine::Ref<gui::UIScrollView>(scroll->addComponent<gui::UIScrollView>());
    layer->gaChaIdleContainer = engine::Ref<engine::GameObject>(child("GaChaIdleContainer"));
    layer->gaChaMiningContainer = engine::Ref<engine::GameObject>(child("GaChaMiningContainer"));
    engine::GameObject* chip = child("ChipContainer");
    layer->chipContainer = engine::Ref<engine::GameObject>(chip);
    engine::Ref<ConstellationLayer> self(layer);
    // Created under the chip and not under the root, so hiding the chip container also hides this
    // button.
    auto* viewStar = engine::GameObject::create("ViewExtractingStarButton", chip->transform())->addComponent<gui::UIButton>();
    viewStar->onClick.emplace_back([self] {
        if (self) self->onViewExtractingStar();
    });
    engine::GameObject* status = child("ExtractStatusButton");
    layer->extractStatusButton = engine::Ref<engine::GameObject>(status);
    status->addComponent<gui::UIButton>()->onClick.emplace_back([self] {
        if (self) self->onViewExtractStatus();
    });
    layer->totalExtractCountLabel = label("TotalExtractCountLabel");
    layer->friendExtractCountLabel = label("FriendExtractCountLabel");
    layer->invitationCountLabel = label("InvitationCountLabel");
    // One template object each for every screen instance, so the pools see one template.
    static const auto nodeTemplate = engine::PoolTemplate::fromFactory("UI_ConstellationNode", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("UI_ConstellationNode", parent);
        UI_ConstellationNode::buildTemplate(go);
        return go;
    });
    static const auto gaCha = engine::PoolTemplate::fromFactory("GaChaMining", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("GaChaMining", parent);
        buildGaChaTemplate(go);
        return go;
    });
    layer->constellationNodeTemplate = nodeTemplate;
    layer->gaChaTemplate = gaCha;
    layer->selectConstellationLayerTemplate = SelectConstellationLayer::screenTemplate();
}
