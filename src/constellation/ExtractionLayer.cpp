/*
 * Runs the screen for the player's star extraction, or an idle view when there is none. Showing it
 * may first ask the server, then a set-up routine reads the stored data and fills the sky, star,
 * chip, prices and participants. From then on a per-frame update drives the clocks and bar, and
 * starts a delayed server check when the time is up. Replies and popup answers each arrive in one
 * handler, which leads on to completion, giving up or leaving. The shared userStarExtract is null
 * when nothing runs, so steps test it first. Hiding saves, then resets, as the object is pooled.
 */
#include "constellation/ExtractionLayer.h"
#include "constellation/ExtractCompletedPopup.h"

#include <algorithm>
#include <cmath>

#include "battle/cutscene/FXLManager.h"
#include "constellation/ConstellationController.h"
#include "constellation/ExtractFriendsRecord.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/ExtractInvitationPopupController.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "net/ActionCompleteConstellationTutorial.h"
#include "net/ActionGetConstellationInfo.h"
#include "net/ActionStarInstantExtract.h"
#include "net/ActionStarStopExtract.h"
#include "net/ActionUpdateTutorialStep.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/StarData.h"
#include "net/User.h"
#include "net/UserStarExtract.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Skybox.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/rx/Observables.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsPopupController.h"
#include "shop/ShopManager.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

InfoController* extractionLayerStore() { return InfoController::GetInstance(); }

// Does nothing when the animation or its renderer is missing, so callers can pass whatever a
// pooled model offers.
void extractionLayerSortingOrder(skeleton::SkeletonAnimation* anim, int order) {
    if (!anim) return;
    if (auto* renderer = anim->gameObject()->getComponent<engine::MeshRenderer>()) renderer->setSortingOrder(order);
}

// Plays a named animation on track 0 at once, keeping the model's own loop setting.
void extractionLayerPlay(skeleton::SkeletonAnimation* anim, const std::string& name) {
    if (!anim) return;
    anim->animationName = name;
    anim->state().setAnimation(0, name, anim->loop);
}

// Error popups are answered through a plain object that forwards to the screen while it lives.
class ExtractionLayerErrorAnswer : public IPopupCallBack {
public:
    explicit ExtractionLayerErrorAnswer(engine::Ref<ExtractionLayer> screen) : screen_(std::move(screen)) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (auto* s = screen_.get()) s->onPopupBtnClick(popup, button);
    }

private:
    engine::Ref<ExtractionLayer> screen_;
};

// Carries both stored objects from the worker to the main thread as one result. Either pointer may
// still be null: a null extraction is the normal sign that the idle view is due.
struct ExtractionLayerCopies {
    std::shared_ptr<User> user;
    std::shared_ptr<UserStarExtract> extraction;
};

}  // namespace

// ---- opening and showing ----

void ExtractionLayer::init(std::shared_ptr<LayerInfo> info) {
    layerInfo = std::dynamic_pointer_cast<ExtractionLayerInfo>(info);
    // The cast gives null for any other kind of info. The early return then leaves the lists,
    // labels and buttons as they were.
    if (!layerInfo) {
        DebugHelper::LogError("ExtractionLayer.init: the open info is not an ExtractionLayerInfo");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    // One entry per slot, because createGaChaAtPoint writes by slot index. An empty handle means
    // that no companion stands in that slot.
    gaChaList.assign(kSlotCount, {});
    skeleAnimList.assign(kSlotCount, {});
    // Drawing order by slot: slots 0 and 3 get 2, slots 1 and 2 get 1, so the first pair is drawn
    // over the second. A slot beyond this list falls back to 1.
    gaChaSortOrderList = {2, 1, 1, 2};
    starSpriteList.clear();
    dropGaChaIdxList.clear();
    gfxList.clear();
    // The dashes stand for "no price known" until showExtraction has one to put in their place.
    WidgetSet::setText(instantExtractCreditLabel, "---");
    WidgetSet::setText(instantGroupExtractCreditLabel, "---");
    setActionButtonsOff();
    WidgetSet::setText(starRateLabel, LocalizationHelper::GetLocalizedString("[[common_star_rate]]"));
    WidgetSet::setText(starLifeLabel, LocalizationHelper::GetLocalizedString("[[common_star_life_cycle]]"));
    checkingProgress = false;
    retryCount = 0;
}

// Prepares the opening without calling Layer::Show: setupUI does that as its last step, when the
// content is in place. Until then the state is SHOWING, the fade panel is fully opaque and the top
// bar's back button is off.
void ExtractionLayer::Show() {
    LobbySceneController* lobby = lobbySceneController.get();
    AssignTransition(lobby);
    layerState = LayerState::SHOWING;  // until the set-up has run, also when back from the pool
    if (lobby && lobby->fadePanel) {
        lobby->fadePanel->gameObject()->setActive(true);
        lobby->fadePanel->setAlpha(1);
    }
    if (lobby) lobby->setTopBarBackBtnEnabled(false, nullptr);
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    auto tuto = extractionLayerStore()->getInstanceInfo<Tuto_Data>(true);
    // The server is asked only when both tutorial steps are done. During the tour the extraction
    // can be one that exists in the local store alone, so the set-up goes straight to that copy.
    // Missing tutorial data takes the same local path.
    if (tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE) &&
        tuto->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_GROUP)) {
        getExtractionInfo();
        return;
    }
    startSetup();
}

// Both the opening and its reply end here. A set-up still waiting for its worker is stopped first,
// so that two of them do not spawn sky, star and companions into the same view.
void ExtractionLayer::startSetup() {
    stopRoutine("setupUI");
    startRoutine("setupUI", setupUI(engine::Ref<ExtractionLayer>(this)));
}

void ExtractionLayer::getExtractionInfo() {
    auto request = std::make_shared<ActionGetConstellationInfo>();
    // Kept so that the reply can be told from that of a later progress check: both use the same
    // action type, and actionSuccess compares the pointers.
    actionInitConstellationInfo = request;
    // Lets the opening go on just once. A good reply or the answer to the error popup clears the
    // flag and calls startSetup, whichever comes first; one that comes later finds it false and
    // does nothing.
    awaitingOpeningInfo_ = true;
    request->setParams(Value{{"es", Value::array()}, {"se", Value::array()}});
    request->setCallback(engine::Ref<ExtractionLayer>(this));
    // A server error (or a reply that cannot be applied) shows the request's popup; its
    // answer builds the screen from the stored copy, so the stack settles and the player can
    // leave. Transport failures keep the request base's find-network retry.
    engine::Ref<ExtractionLayer> self(this);
    request->actionFailCallback = [self](ActionBase& action, const std::string&, const std::string& message) {
        // Comes before the test of the screen, so that the loading cover goes away even when the
        // screen is already gone.
        Loading::Hide();
        if (!self) return;
        action.ShowError(ErrorType::SKIP, message, std::make_shared<ExtractionLayerErrorAnswer>(self));
    };
    request->send();
    Loading::Show(false, true, true);
}

// Takes the screen as a Ref by value, since the coroutine can outlast it. The raw pointer s holds
// only up to the next co_await and must be fetched again after it, as is done below.
engine::Routine ExtractionLayer::setupUI(engine::Ref<ExtractionLayer> self) {
    ExtractionLayer* s = self.get();
    if (!s) co_return;
    // Re-arms the trigger in update, which a check from an earlier showing may have left set.
    s->checkingProgress = false;
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::None);
    // Must come before the content: createStar hangs the star under this sky, and showExtraction
    // turns the camera that is found here.
    s->createSky();
    // The copies are read off the main thread; the screen touches neither until they are in.
    auto copies = rx::startOnWorker([] {
                      auto out = std::make_shared<ExtractionLayerCopies>();
                      auto* store = InfoController::GetInstance();
                      out->user = store->getInstanceInfo<User>(true);
                      out->extraction = store->getInstanceInfo<UserStarExtract>(true);
                      return out;
                  })
                      .observeOnMainThread()
                      .toYieldInstruction();
    auto wait = engine::waitFor(copies);
    co_await wait;
    s = self.get();
    if (!s) co_return;
    // The wait also ends when the worker failed, so the result is tested before it is read.
    if (copies->hasResult() && copies->result()) {
        s->user = copies->result()->user;
        s->userStarExtract = copies->result()->extraction;
    } else {
        DebugHelper::LogError("ExtractionLayer: the player's copies could not be read; the idle view is shown");
        // Null leads into the idle branch below, so a failed read still gives the player a screen
        // that can be left.
        s->userStarExtract = nullptr;
    }
    if (!s->userStarExtract) {
        WidgetSet::setActive(s->idleView.get(), true);
        WidgetSet::setActive(s->extractView.get(), false);
        // The idle view shows a single companion, kept in slot 0 like a participant so that
        // removeGaCha clears both kinds alike.
        s->createGaCha(s->idleGaChaContainer.get(), "idle02");
    } else {
        s->showExtraction(*s->userStarExtract);
    }
    // The base version is named on purpose: a plain Show() would begin the whole opening again. It
    // comes last, so the transition starts with the chosen view already filled.
    s->Layer::Show();
}

// Fills the extraction view and leaves the participants standing until OnShowDone sets them to
// work. The argument must be the object that userStarExtract points to, because createStar and
// createChip read the member and not e.
void ExtractionLayer::showExtraction(const UserStarExtract& e) {
    WidgetSet::setActive(idleView.get(), false);
    WidgetSet::setActive(extractView.get(), true);
    extractionLayerPlay(animGaChaTruck.get(), "mining01");
    // All tags start transparent. showNameTag fades them in later, when the companion in that slot
    // is standing and the layer is shown.
    for (auto& tag : nameTags)
        if (auto* t = tag.get()) t->setAlpha(0);
    WidgetSet::setText(constellationNameLabel, LocalizationHelper::GetLocalizedString(
                                                    StringFormat::format("[[constellation_{0}_name]]", e.constellation_id)));
    auto settings = extractionLayerStore()->getInstanceInfo<LocalSettingData>();
    if (settings && settings->starExtractTimeDict && settings->starExtractTimeDict->is_object()) {
        // The full time is looked up with the chip rate as a text key, so a rate of 3 looks for
        // "3". A missing key or an unreadable value leaves starExtractTime as it was. It serves
        // only as the total in getProgress, while the end itself comes from end_ts.
        auto it = settings->starExtractTimeDict->find(std::to_string(e.reward_chip_rate));
        if (it != settings->starExtractTimeDict->end()) {
            try {
                starExtractTime = static_cast<int64_t>(ObjectExtensions::ToInt(*it));
            } catch (const std::exception& ex) {
                DebugHelper::LogWarning(std::string("ExtractionLayer: the grade's extraction time is not a number; kept: ") +
                                        ex.what());
            }
        }
    }
    // The star's own end of life, which update counts down apart from the extraction's end in
    // end_ts.
    starExpireTime = e.validTo;
    WidgetSet::setText(starRateValueLabel,
                        LocalizationHelper::GetLocalizedString(StringFormat::format("[[star_rate_{0}_name]]", e.rate)));
    WidgetSet::setText(coordinateLabel,
                        StringFormat::format(LocalizationHelper::GetLocalizedString("[[common_star_coordinate]]"), e.x, e.y));
    createStar();
    if (auto* cam = starCamera.get()) {
        // Facing the star (the rotation that places it), then tilted down about the camera's
        // own right axis so that the star sits above the middle of the view.
        cam->transform()->setLocalEulerAngles({-static_cast<float>(e.y), static_cast<float>(e.x), 0});
        cam->transform()->rotate(kCameraTiltDegrees, 0, 0);
    }
    createChip();
    WidgetSet::setText(instantExtractCreditLabel, "---");
    WidgetSet::setText(instantGroupExtractCreditLabel, "---");
    setActionButtonsOff();
    // This extraction's prices alone: without the server's requirement there is no price
    // (the defaults, or the last extraction's on this pooled screen, are not the server's),
    // and without a price no completion at once is offered.
    instantExtractCost = UserStarExtract::kNoPrice;
    instantGroupExtractCost = UserStarExtract::kNoPrice;
    // A finished extraction keeps all three buttons off; it is brought to its end by the progress
    // check that update starts.
    if (!e.isFinished()) {
        if (e.CanInstantExtact()) {
            instantExtractCost = e.GetInstactExtractCost(false);
            instantGroupExtractCost = e.GetInstactExtractCost(true);
        }
        // The tests look at the sign alone, so a price of 0 counts as a real offer and only a
        // negative one as none.
        if (instantExtractCost >= 0) {
            WidgetSet::setText(instantExtractCreditLabel, std::to_string(instantExtractCost));
            WidgetSet::setButtonEnabled(instantExtractButton, true);
        }
        // The group offer also needs more than one participant. With user_count 1 its label keeps
        // the dashes and its button stays off, whatever the price.
        if (instantGroupExtractCost >= 0 && e.user_count > 1) {
            WidgetSet::setText(instantGroupExtractCreditLabel, std::to_string(instantGroupExtractCost));
            WidgetSet::setButtonEnabled(instantGroupExtractButton, true);
        }
        // Giving up costs nothing here, so it is offered for any running extraction, with or
        // without prices.
        WidgetSet::setButtonEnabled(stopExtractButton, true);
    }
    placeParticipants(e);
}

// Work, sound and arrivals wait until the layer has finished showing, so the player does not miss
// them behind the transition. With the idle view up there are no participants to start.
void ExtractionLayer::OnShowDone() {
    Layer::OnShowDone();
    if (auto* view = extractView.get(); view && view->activeSelf()) startParticipants();
}

void ExtractionLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
}

void ExtractionLayer::OnHideDone() {
    // The order counts. Routines stop first, so no arrival changes the friends list during the
    // save; the save comes before reset, which clears both the extraction whose id it needs and
    // the flag that asks for it.
    stopAllRoutines();
    if (saveFriendsOnHide) {
        extractfriends::save(userStarExtract ? userStarExtract->user_star_extract_id : 0, userFriendsIdList);
        saveFriendsOnHide = false;
    }
    reset();
    Layer::OnHideDone();
}

// ---- sky, star and chip ----

void ExtractionLayer::createSky() {
    // A sky still held is used again; a new one is spawned only after removeSky has cleared the
    // handle.
    if (!skyView) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, skyViewTemplate);
        if (t) skyView = engine::Ref<engine::GameObject>(t->gameObject());
    }
    auto* sky = skyView.get();
    if (!sky) return;
    // Made a root object, so that position and scale of the UI tree do not act on the sky and the
    // star under it.
    sky->transform()->setParent(nullptr);
    auto* camera = sky->getComponentInChildren<engine::Camera>(true);
    starCamera = engine::Ref<engine::Camera>(camera);
    if (camera) camera->fieldOfView = 60;
    skyBox = engine::Ref<engine::Skybox>(camera ? camera->gameObject()->getComponent<engine::Skybox>() : nullptr);
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto material = bundles ? bundles->Load<engine::MaterialAsset>(kSkyMaterialKey, true) : nullptr;
    if (!material) return;  // the template's material stays
    // Whatever shader the loaded material came with, the box ends up with the six-sided one, the
    // same that the template's default material uses.
    if (auto* box = skyBox.get()) {
        box->material = engine::Skybox::materialOf(*material);
        box->material->setShader(engine::Skybox::kSixSidedShader);
    }
}

void ExtractionLayer::removeSky() {
    if (auto* sky = skyView.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, sky->transform());
    // Clearing the handle is what makes the next createSky spawn a sky again.
    skyView.reset();
}

void ExtractionLayer::createStar() {
    if (!userStarExtract) return;
    auto star = userStarExtract->GetStarData();
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, starNodeTemplate);
    auto* node = t ? t->gameObject()->getComponent<UI_ConstellationStarNode>() : nullptr;
    if (!node) {
        // A spawned object without the star component is of no use here and goes straight back to
        // the pool.
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, t);
        return;
    }
    // Passing false keeps the local transform rather than the world one, so the position set below
    // counts from the sky's origin.
    if (auto* sky = skyView.get()) t->setParent(sky->transform(), false);
    starNode = engine::Ref<UI_ConstellationStarNode>(node);
    node->init(star);
    // The coordinates give only a direction, which one fixed distance then scales. The same x and
    // y turn the camera in showExtraction, so the two must stay in step or the star leaves the
    // view.
    t->setLocalPosition(ConstellationController::coordinateDirection(
                            {static_cast<float>(userStarExtract->x), static_cast<float>(userStarExtract->y)}) *
                        kStarDistance);
}

void ExtractionLayer::removeStar() {
    if (auto* node = starNode.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, node->transform());
    starNode.reset();
}

// Picks one of three pictures for the chip: the unknown one while the reward is undetermined, else
// the item's atlas sprite, else its own texture. If neither can be had, the unknown picture is
// left as it was.
void ExtractionLayer::createChip() {
    if (!userStarExtract) return;
    // The neutral look, with the rate's unknown chip and no stars, is set before anything can
    // return early, so each early exit below leaves a sensible chip.
    Item::SetUnknownChipByChipRate(unknownChipSprite.get(), userStarExtract->reward_chip_rate);
    SetStars(0);
    // Generic because the chip's widgets are of different types, a texture and two sprites; an
    // absent widget is skipped.
    auto show = [](auto& ref, bool on) {
        if (auto* w = ref.get()) w->gameObject()->setActive(on);
    };
    if (!userStarExtract->isDetermined()) {
        show(knownChipTexture, false);
        show(unknownChipSprite, true);
        return;
    }
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    auto& reward = userStarExtract->starReward;
    // Only the first item is shown. No reward, no list, an empty list or a null first item ends
    // here with zero stars and the widgets unchanged.
    if (!reward || !reward->TryGetItem(items) || !items || items->empty() || !items->front().first) return;
    const auto& item = items->front().first;
    auto* atlases = QuorvelBrevint::UIAtlasManager::GetInstance();
    // The atlas is tried first and a separate texture loaded only when that fails. An asset_key of
    // "abc" asks for "#abc-atlasicon" and then for "#abc-icon".
    if (atlases && knownChipSprite &&
        atlases->SetSprite(StringFormat::format("#{0}-atlasicon", item->asset_key), knownChipSprite.get())) {
        show(knownChipSprite, true);
        show(knownChipTexture, false);
        show(unknownChipSprite, false);
    } else {
        show(knownChipSprite, false);
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto texture =
            bundles ? bundles->Load<engine::TextureAsset>(StringFormat::format("#{0}-icon", item->asset_key), true) : nullptr;
        if (texture && knownChipTexture) {
            knownChipTexture->setMainTexture(texture);
            show(knownChipTexture, true);
            show(unknownChipSprite, false);
        }
    }
    // The item's subtype serves as its number of stars and replaces the zero set above, even when
    // no picture was found.
    SetStars(item->subtype);
}

// For n = 3 the stars stand at -18, 0 and 18 about the container's middle. A count of 0 is how
// createChip and reset empty the row.
void ExtractionLayer::SetStars(int32_t n) {
    // Centred, 18 apart.
    WidgetHelper::layStarRow(starSpriteList, n, starTemplate, starContainer.get(), 18.0f, static_cast<int>(kGradeStarWidth),
                             "ExtractionLayer");
}

// ---- every frame ----

std::string ExtractionLayer::timeText(int64_t seconds) {
    // A moment already past shows as zero instead of a negative clock; 3725 seconds read 1:02:05.
    return DateTimeHelper::getDateTimeStringWithFormat(std::max<int64_t>(0, seconds), "H:mm:ss");
}

// Gives the share of time still left, not the share done, so the bar empties as the work goes on:
// with a full time of 3600 and 900 seconds left it is 0.25.
float ExtractionLayer::getProgress(int64_t now) const {
    if (!userStarExtract) return 0;
    auto left = static_cast<float>(userStarExtract->end_ts - now);
    auto total = static_cast<float>(starExtractTime);
    // Without a full time the share is undefined: full while time is left, empty after.
    if (total <= 0) return left > 0 ? 1.0f : 0.0f;
    // More time left than the known full time, or an end already past, would fall outside the
    // bar's range.
    return std::clamp(left / total, 0.0f, 1.0f);
}

void ExtractionLayer::update() {
    auto* view = extractView.get();
    // Nothing is done while the extraction view is off, which covers the idle view and the time
    // after reset.
    if (!view || !view->activeSelf()) return;
    int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    // Runs before the test for an extraction, so the star's remaining life goes on counting after
    // a completion has cleared userStarExtract. The time label and bar below then stay untouched.
    WidgetSet::setText(starLifeValueLabel, timeText(starExpireTime - now));
    if (!userStarExtract) return;
    WidgetSet::setText(timeLabel, timeText(userStarExtract->end_ts - now));
    if (auto* bar = extractProgressBar.get()) bar->setValue(getProgress(now));
    // An id below 1 marks the tutorial's local extraction, which the server does not know and
    // cannot be asked about. checkingProgress keeps this from firing again on each frame while a
    // check is under way.
    if (userStarExtract->isFinished() && userStarExtract->constellation_id >= 1 && !checkingProgress) OnStarExtractCompleted();
}

// ---- the progress check ----

void ExtractionLayer::OnStarExtractCompleted() {
    DebugHelper::Log("OnStarExtractCompleted");
    CheckExtractProgress();
}

// Starts one delayed check, or does nothing when no finished extraction is there or the retries
// are used up. Besides update, a repeated reply and onPopupBtnClick call it, so it has to be
// harmless at any moment.
void ExtractionLayer::CheckExtractProgress() {
    if (!userStarExtract || !userStarExtract->isFinished() || retryCount > 2) return;
    // Set before the routine's delay begins; otherwise update would start another check on the
    // next frame.
    checkingProgress = true;
    startRoutine(_CheckExtractProgress(engine::Ref<ExtractionLayer>(this), SelectConstellationLayer::progressCheckDelay()));
}

engine::Routine ExtractionLayer::_CheckExtractProgress(engine::Ref<ExtractionLayer> self, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (!self) co_return;
    // Nothing is sent while a queued popup shows, and checkingProgress stays true, so update does
    // not try again by itself. The check is taken up by the call at the end of onPopupBtnClick.
    if (auto* queue = PopupQueueController::GetInstance(); queue && queue->getCurrentPopup()) {
        DebugHelper::Log("ExtractionLayer: a queued popup shows; the progress check waits for an answer");
        co_return;
    }
    // Deliberately not put into actionInitConstellationInfo: that is how actionSuccess knows this
    // reply for a progress check and not for the opening.
    auto request = std::make_shared<ActionGetConstellationInfo>();
    request->setCallback(self);
    request->setParams(Value{{"es", Value::array()}, {"se", Value::array()}});
    request->send();
}

// ---- replies ----

void ExtractionLayer::actionSuccess(ActionBase& action) {
    // Replies to this screen's requests meet here and are told apart by action name. Cases that
    // end an extraction drop the stored copy first and then call completeExtraction or
    // completeStopExtraction, which clear the screen's own pointer.
    switch (action.actionName()) {
        case ActionName::ACTION_GET_CONSTELLATION_INFO: {
            auto* request = dynamic_cast<ActionGetConstellationInfo*>(&action);
            if (!request) return;
            Loading::Hide();
            if (request == actionInitConstellationInfo.get()) {
                if (!awaitingOpeningInfo_) return;  // a late second answer of the same show
                awaitingOpeningInfo_ = false;
                userStarExtract = extractionLayerStore()->getInstanceInfo<UserStarExtract>(true);
                // An extraction can have ended before the screen was opened. Its reward popup is
                // shown and the set-up still runs, so there is a filled screen under the popup.
                if (request->reward_notice) showExtractCompletedPopUp(request->reward);
                startSetup();
                return;
            }
            // The server's word, not the local clock, ends an extraction here: completion and
            // reward are shown only when the reply carries the notice.
            if (request->reward_notice) {
                completeExtraction();
                showExtractCompletedPopUp(request->reward);
                return;
            }
            Loading::Hide();
            // The reply re-based the server's time: when the extraction is not over as now
            // reckoned, the check came early, and the per-frame trigger is re-armed for the end
            // with the retries afresh.
            if (userStarExtract) {
                SelectConstellationLayer::followStoredEnd(userStarExtract);
                if (!userStarExtract->isFinished()) {
                    checkingProgress = false;
                    retryCount = 0;
                    return;
                }
            }
            // Counts replies that found the time over but brought no reward. The first and second
            // (before = 0 and 1) start another check; the third raises retryCount to 3, and
            // CheckExtractProgress then refuses until the count is set back to 0.
            int32_t before = retryCount++;
            if (before < 2) CheckExtractProgress();
            return;
        }
        case ActionName::ACTION_STAR_INSTANT_EXTRACT: {
            Loading::Hide();
            if (auto* lobby = lobbySceneController.get()) {
                lobby->updateTopBar();
                lobby->updateLobbyCount();
            }
            user = extractionLayerStore()->getInstanceInfo<User>(true);
            // Without this a new set-up would read the completed extraction from the store and
            // show it as still there.
            extractionLayerStore()->resetInstanceInfo<UserStarExtract>();
            completeExtraction();
            auto* request = dynamic_cast<ActionStarInstantExtract*>(&action);
            // If the cast does not fit, the popup is still shown, with no reward to list.
            showExtractCompletedPopUp(request ? request->reward : nullptr);
            return;
        }
        case ActionName::ACTION_STAR_STOP_EXTRACT:
            Loading::Hide();
            if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
            user = extractionLayerStore()->getInstanceInfo<User>(true);
            // Given up on the server too by now, so the stored copy goes before the view is put to
            // rest.
            extractionLayerStore()->resetInstanceInfo<UserStarExtract>();
            completeStopExtraction();
            return;
        case ActionName::ACTION_COMPLETE_CONSTELLATION_TUTORIAL: {
            // The step is marked before the completion is shown, so the tour's progress is already
            // stored when the player answers the reward popup.
            markTutorialStep(nullptr);
            Loading::Hide();
            // These switches are shared by all popups and not this screen's own, so the back key
            // works again everywhere from here.
            PopupBaseController::enableBackKey = true;
            PopupGManager::enableBackKey = true;
            extractionLayerStore()->resetInstanceInfo<UserStarExtract>();
            completeExtraction();
            auto* request = dynamic_cast<ActionCompleteConstellationTutorial*>(&action);
            showExtractCompletedPopUp(request ? request->completeTutoReward : nullptr);
            if (auto* lobby = lobbySceneController.get()) lobby->updateLobbyCount();
            return;
        }
        default:
            return;  // the tutorial step's reply among them
    }
}

void ExtractionLayer::actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMessage) {
    // Only the tutorial's completion is handled here; a failure of another action returns without
    // any change to the screen.
    if (action.actionName() != ActionName::ACTION_COMPLETE_CONSTELLATION_TUTORIAL) return;
    // The tour must not stick on a refused completion: the step counts as done all the same.
    markTutorialStep(errorCode.empty() ? "the server refused the tutorial's completion"
                                       : ("the server refused the tutorial's completion (" + errorCode + ")").c_str());
    Loading::Hide();
    // The answer to this popup comes back through onPopupBtnClick, which knows it by the request's
    // ErrorPopup and brings up the lobby.
    action.ShowError(ErrorType::SKIP, errorMessage,
                     std::make_shared<ExtractionLayerErrorAnswer>(engine::Ref<ExtractionLayer>(this)));
}

// Marks the first extraction step still open, single before group, so one completion moves the
// tour on by one step. A null why means normal success; otherwise the text is logged as the
// reason. The text is read only during the call and must not be kept, because actionFail passes
// the characters of a temporary string.
void ExtractionLayer::markTutorialStep(const char* why) {
    auto* store = extractionLayerStore();
    auto tuto = store->getInstanceInfo<Tuto_Data>(true);
    if (!tuto) {
        DebugHelper::LogWarning("ExtractionLayer: no tutorial progress is stored; no step is marked");
        return;
    }
    // Stays when both steps were already set. The stored progress is then unchanged but is sent
    // all the same.
    const char* marked = "none (both extraction steps were set)";
    if (!tuto->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE)) {
        tuto->FinishTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE);
        tuto->current_phase = "11.6";
        store->setInstanceInfo(tuto);
        marked = "32 (single extraction)";
    } else if (!tuto->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_GROUP)) {
        tuto->FinishTutor(Tuto_Data::Finished_STAR_EXTRACTION_GROUP);
        tuto->current_phase = "11.7.4";
        store->setInstanceInfo(tuto);
        marked = "64 (group extraction)";
    }
    if (why) DebugHelper::LogWarning(std::string("ExtractionLayer: ") + why + "; tutorial step marked anyway: " + marked);
    auto step = std::make_shared<ActionUpdateTutorialStep>();
    step->setCallback(engine::Ref<ExtractionLayer>(this));
    // Sends the whole step value after the change above, so this has to follow FinishTutor.
    step->setParams(tuto->tutor_step);
    step->send();
}

// ---- popups ----

void ExtractionLayer::showExtractCompletedPopUp(const std::shared_ptr<Reward>& reward) {
    // Uses the slot that onPopupBtnClick compares against, and names this screen as the receiver
    // of the answer. A null reward is handed on as it is.
    ShowExtractCompletedPopup(_extractCompletedPopupController, PopupCallBackRef(this), reward);
}

// Knows a popup by comparing its pointer with the slots, not by its type, since three of them are
// general popups of the same class. A button that is acted on returns at once; the others fall
// through to the check at the end.
void ExtractionLayer::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (!popup) return;
    if (popup == _extractCompletedPopupController.get()) {
        if (button == PopupButton::CENTER || button == PopupButton::BACK) {
            // A handler set from outside takes the place of the usual way back to the
            // constellation screen; the two do not both run.
            if (OnClickExtractCompletePopUp)
                raise(OnClickExtractCompletePopUp);
            else
                startRoutine("gotoConstellationLayer", gotoConstellationLayer(engine::Ref<ExtractionLayer>(this)));
            return;
        }
    } else if (popup == _instantExtractPopupController.get()) {
        // RIGHT is the confirming button in all three questions. Any other button just declines,
        // and nothing is sent.
        if (button == PopupButton::RIGHT) {
            instantCompleteExtraction(false);
            return;
        }
    } else if (popup == _instantGroupExtractPopupController.get()) {
        if (button == PopupButton::RIGHT) {
            instantCompleteExtraction(true);
            return;
        }
    } else if (popup == _stopExtractPopupController.get()) {
        if (button == PopupButton::RIGHT) {
            stopExtraction();
            return;
        }
    } else {
        // The pointer is tested first because this request exists only once a tutorial completion
        // has been sent.
        if (actionCompleteConstellationTutorial && popup == actionCompleteConstellationTutorial->ErrorPopup()) {
            if (auto* controller = LayerController::GetInstance())
                controller->ShowLayerOnTop(controller->GetLayer<LobbyLayer>(), false);
            return;
        }
        if (actionInitConstellationInfo && popup == actionInitConstellationInfo->ErrorPopup()) {
            // The opening's request failed: the screen shows what the store holds.
            if (awaitingOpeningInfo_) {
                awaitingOpeningInfo_ = false;
                startSetup();
            }
            return;
        }
        // Tips popups are made anew on each tap and kept in no slot, so reset cannot return them;
        // the popup is told to go back to the pool by itself.
        if (auto* tips = dynamic_cast<TipsPopupController*>(popup)) tips->returnToPoolWhenClosed = true;
    }
    // Takes up a progress check that may have been held back by a popup. It has no effect unless
    // the extraction is finished and retries are left.
    CheckExtractProgress();
}

// Shuts out mouse, touch and back key for one second, then goes on as if the lobby's constellation
// button had been pressed, so nothing can be tapped between the reward popup and the next screen.
engine::Routine ExtractionLayer::gotoConstellationLayer(engine::Ref<ExtractionLayer> self) {
    if (!self) co_return;
    gui::UICamera* camera = nullptr;
    int uiLayer = engine::Layers::nameToLayer("UI");
    for (auto* c : gui::UICamera::list())
        if (c && c->gameObject()->layer() == uiLayer) {
            camera = c;
            break;
        }
    // When no camera on the UI layer is listed, the lobby's own is used. If that is missing too,
    // only the back key is blocked.
    if (!camera)
        if (auto* lobby = self->lobbySceneController.get()) camera = lobby->uiCamera.get();
    engine::Ref<gui::UICamera> cameraRef(camera);
    // The former state is remembered, because the back key may have been off for another reason
    // and must not be turned on by the restore below.
    bool backKey = LobbySceneController::enableBackKey;
    if (camera) {
        camera->useMouse = false;
        camera->useTouch = false;
    }
    LobbySceneController::enableBackKey = false;
    co_await engine::WaitForSeconds(1.0f);
    // Input is given back before the screen is tested. Camera and back key do not belong to this
    // screen, so they must be restored even if it went away during the wait.
    if (auto* c = cameraRef.get()) {
        c->useMouse = true;
        c->useTouch = true;
    }
    LobbySceneController::enableBackKey = backKey;
    if (!self) co_return;
    if (auto* lobby = self->lobbySceneController.get()) lobby->OnConstellationBtnClick();
}

void ExtractionLayer::raise(const ExtractionLayerDelegate& event) {
    // A copy: the handler may clear or replace its own field while it runs.
    ExtractionLayerDelegate handler = event;
    // An event without a handler is simply passed over, so callers need not test it.
    if (handler) handler(this);
}

// ---- completion and giving up ----

void ExtractionLayer::completeExtraction() {
    // Both times are copied now, because userStarExtract is cleared at the end of this method
    // while the tween goes on using the span.
    int64_t start = userStarExtract ? userStarExtract->start_ts : 0;
    int64_t end = userStarExtract ? userStarExtract->end_ts : 0;
    if (auto* bar = extractProgressBar.get()) {
        // The tween outlasts this call and maybe the screen, so its functions hold Refs to the
        // widgets they touch and not the screen itself.
        engine::Ref<gui::UIProgressBar> barRef(bar);
        engine::Ref<gui::UILabel> label = timeLabel;
        engine::Ref<skeleton::SkeletonAnimation> truck = animGaChaTruck;
        auto span = static_cast<float>(end - start);
        // Runs the bar from where it stands down to 0 within one second, whatever time was really
        // left.
        tween::to<float>([barRef] { return barRef ? barRef->value() : 0.0f; },
                         [barRef](const float& v) {
                             if (barRef) barRef->setValue(v);
                         },
                         0.0f, 1.0f)
            ->onUpdate([barRef, label, span] {
                if (!barRef) return;
                // The label follows the bar. For an extraction of 7200 seconds a bar at 0.5 reads
                // 1:00:00, and the clock then races down to zero along with it.
                WidgetSet::setText(label, timeText(static_cast<int64_t>(barRef->value() * span)));
            })
            ->onComplete([truck] { extractionLayerPlay(truck.get(), "mining02"); });
    }
    // Ends the mining sound, arrivals still to come and any waiting check, none of which fits a
    // completed extraction.
    stopAllRoutines();
    for (auto& a : skeleAnimList) extractionLayerPlay(a.get(), "emo_happy");
    hideInviteButtons();
    setActionButtonsOff();
    // From here on update leaves the time label and the bar alone, so it does not fight the tween
    // over them.
    userStarExtract = nullptr;
}

// The quiet counterpart of completeExtraction: the clock drops to zero without a tween, and truck
// and companions return to idling. It stops the routines as well, or the mining sound would play
// on over idle companions.
void ExtractionLayer::completeStopExtraction() {
    stopAllRoutines();
    WidgetSet::setText(timeLabel, timeText(0));
    extractionLayerPlay(animGaChaTruck.get(), "idle00");
    for (auto& a : skeleAnimList) extractionLayerPlay(a.get(), "idle00");
    hideInviteButtons();
    setActionButtonsOff();
    userStarExtract = nullptr;
}

// The starting point for a new set-up as well as the end of an extraction. showExtraction
// afterwards turns on just what the current extraction offers.
void ExtractionLayer::setActionButtonsOff() {
    WidgetSet::setButtonEnabled(stopExtractButton, false);
    WidgetSet::setButtonEnabled(instantGroupExtractButton, false);
    WidgetSet::setButtonEnabled(instantExtractButton, false);
}

void ExtractionLayer::hideInviteButtons() {
    for (auto& b : inviteButtonList)
        if (auto* button = b.get()) button->gameObject()->setActive(false);
}

// ---- the player's actions ----

void ExtractionLayer::OnCompleteExtraction() {
    // Taps are ignored while participants are still arriving. Each arrival takes its slot off this
    // list, and the last one lets the buttons work; the other action handlers use the same guard.
    if (!dropGaChaIdxList.empty()) return;
    if (instantExtractCost < 0) {
        DebugHelper::LogWarning("ExtractionLayer: the extraction has no price for a completion at once; nothing is sent");
        return;
    }
    auto* shop = ShopManager::GetInstance();
    // Credit is checked before the question is asked, and nothing is sent yet: the request goes
    // out only when the popup is answered with RIGHT.
    if (!shop || !shop->checkUserCredit(instantExtractCost, lobbySceneController.get())) return;
    showInstantExtractPopup();
}

// The same steps as for a single completion, with the group's price. The two differ at the end in
// the slot used, by which the answer is matched to the group request.
void ExtractionLayer::OnCompleteGroupExtraction() {
    if (!dropGaChaIdxList.empty()) return;
    if (instantGroupExtractCost < 0) {
        DebugHelper::LogWarning("ExtractionLayer: the extraction has no group price for a completion at once; nothing is sent");
        return;
    }
    auto* shop = ShopManager::GetInstance();
    if (!shop || !shop->checkUserCredit(instantGroupExtractCost, lobbySceneController.get())) return;
    showInstantGroupExtractPopup();
}

// Makes the popup on first use and then hands out the same one from its slot. Each question needs
// a slot of its own, as onPopupBtnClick reads from it what was asked. Returns null when no popup
// can be made, and callers then show nothing.
GeneralPopupController* ExtractionLayer::confirmation(engine::Ref<GeneralPopupController>& slot) {
    if (!slot) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("ExtractionLayer: the confirmation popup could not be made");
            return nullptr;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        slot = engine::Ref<GeneralPopupController>(p);
    }
    return slot.get();
}

void ExtractionLayer::showInstantExtractPopup() {
    auto* p = confirmation(_instantExtractPopupController);
    if (!p) return;
    // Written on each showing, not just on the first, because the popup is reused and the price
    // belongs to the current extraction.
    p->setDescription(StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_constell_direct_complete]]"),
                                           instantExtractCost));
    PopupGManager::ShowPopUp(p, true);
}

void ExtractionLayer::showInstantGroupExtractPopup() {
    auto* p = confirmation(_instantGroupExtractPopupController);
    if (!p) return;
    p->setDescription(StringFormat::format(
        LocalizationHelper::GetLocalizedString("[[popup_constell_direct_complete_group]]"), instantGroupExtractCost));
    PopupGManager::ShowPopUp(p, true);
}

void ExtractionLayer::OnStopExtraction() {
    if (!dropGaChaIdxList.empty()) return;
    // Read before confirmation fills the slot. The give-up text contains no price, so it is set
    // once, when the popup is new.
    bool made = !_stopExtractPopupController;
    auto* p = confirmation(_stopExtractPopupController);
    if (!p) return;
    if (made) p->setDescription(LocalizationHelper::GetLocalizedString("[[popup_constell_giveup]]"));
    PopupGManager::ShowPopUp(p, true);
}

// Sends the completion to one of two actions: an id of 1 or more is an extraction the server
// knows, one below 1 belongs to the tutorial and has its own request. The view does not change
// here; that waits for the reply.
void ExtractionLayer::instantCompleteExtraction(bool isGroup) {
    // The extraction may have ended while the question was open, as a progress reply can clear it
    // at any time.
    if (!userStarExtract) {
        DebugHelper::LogWarning("ExtractionLayer: no extraction to complete");
        return;
    }
    Loading::Show(false, true, true);
    if (userStarExtract->constellation_id >= 1) {
        actionStarInstantExtract = std::make_shared<ActionStarInstantExtract>();
        actionStarInstantExtract->setCallback(engine::Ref<ExtractionLayer>(this));
        actionStarInstantExtract->setParams(userStarExtract->user_star_extract_id, isGroup);
        actionStarInstantExtract->send();
        return;
    }
    actionCompleteConstellationTutorial = std::make_shared<ActionCompleteConstellationTutorial>();
    actionCompleteConstellationTutorial->setCallback(engine::Ref<ExtractionLayer>(this));
    engine::Ref<ExtractionLayer> self(this);
    // Routes a refusal into actionFail, which marks the tutorial step all the same. The Ref keeps
    // a late reply from reaching a screen that is gone.
    actionCompleteConstellationTutorial->actionFailCallback = [self](ActionBase& a, const std::string& code,
                                                                     const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    actionCompleteConstellationTutorial->setParams(isGroup ? 1 : 0);
    actionCompleteConstellationTutorial->send();
    // Raised as soon as the request is out, so a listener must not take it to mean that the server
    // has agreed.
    raise(OnInstantExtractionCompelete);
}

void ExtractionLayer::stopExtraction() {
    if (!userStarExtract) {
        DebugHelper::LogWarning("ExtractionLayer: no extraction to give up");
        return;
    }
    if (userStarExtract->constellation_id < 1) {
        // The tutorial's extraction exists only here (its id 0 means nothing to the server):
        // it is dropped locally and shown as given up.
        extractionLayerStore()->resetInstanceInfo<UserStarExtract>();
        completeStopExtraction();
        return;
    }
    Loading::Show(false, true, true);
    // The request is made once and used again for later extractions; the callback therefore needs
    // setting only here.
    if (!actionStarStopExtract) {
        actionStarStopExtract = std::make_shared<ActionStarStopExtract>();
        actionStarStopExtract->setCallback(engine::Ref<ExtractionLayer>(this));
    }
    // Set on each use, since the reused request may still carry the id of an earlier extraction.
    actionStarStopExtract->setParams(userStarExtract->user_star_extract_id);
    actionStarStopExtract->send();
}

void ExtractionLayer::OnInviteFriend() {
    if (!dropGaChaIdxList.empty()) return;
    // Made on first use and then shown again from its slot; reset sends it back along with the
    // other popups.
    if (!_extractInvitationPopupController) {
        auto* p = PopupGManager::Create<ExtractInvitationPopupController>(ExtractInvitationPopupController::kTemplateName);
        if (!p) {
            DebugHelper::LogError("ExtractionLayer: the invitation popup could not be made");
            return;
        }
        p->popupName = PopupName::POPUP_EXTRACT_INVITATION;
        _extractInvitationPopupController = engine::Ref<ExtractInvitationPopupController>(p);
    }
    PopupGManager::ShowPopUp(_extractInvitationPopupController.get(), true);
}

void ExtractionLayer::OnTipsButtonClick() {
    if (auto* analytics = GoogleAnalyticsGManager::GetInstance())
        analytics->sendEventTracking(GA_Contents::ACTION_CLICK, GA_Contents::LABEL_EXTRACTION_TIPS, GA_Contents::CATEGORY_TIPS,
                                     0);
    auto* tips = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!tips) {
        DebugHelper::LogError("ExtractionLayer: the tips popup could not be made");
        return;
    }
    // Needed even though there is nothing to decide: it is in onPopupBtnClick that the popup is
    // marked for return to the pool.
    tips->popupCallBack = PopupCallBackRef(this);
    // Together with the next two lines this shows exactly one fixed tip instead of a random
    // choice.
    tips->showSpecifiedTipsIdList = std::vector<int>{kTipId};
    tips->showTipsCount = 1;
    tips->isTipsRandom = false;
    PopupGManager::ShowPopUp(tips, true);
}

// ---- participants ----

void ExtractionLayer::placeParticipants(const UserStarExtract& e) {
    // Sets up names, invite buttons and companions for each slot. Participants the player has
    // already seen stand there at once, while new ones are queued in dropGaChaIdxList to arrive
    // with an effect after the layer is shown.
    saveFriendsOnHide = false;
    // The account ids already presented for this extraction. They are compared with the current
    // participants below, and later arrivals are added to the same list.
    userFriendsIdList = extractfriends::load(e.user_star_extract_id);
    dropGaChaIdxList.clear();
    const int n = static_cast<int>(e.user_list.size());
    // One known participant is enough to place everybody. With three users and none known, slot 0
    // stands and slots 1 and 2 are queued; if any of the three ids is in the list, all three stand
    // from the start.
    bool anyPresented = std::any_of(e.user_list.begin(), e.user_list.end(), [this](const UserStarExtract::UserExtractInfo& u) {
        return std::find(userFriendsIdList.begin(), userFriendsIdList.end(), u.accountId) != userFriendsIdList.end();
    });
    for (int i = 0; i < kSlotCount; ++i) {
        if (i < n && !e.user_list[i].userName.empty() && i < static_cast<int>(nameTagLabels.size()))
            WidgetSet::setText(nameTagLabels[i], e.user_list[i].userName);
        // Slot 0 has no invite button, hence the index i - 1. A button shows where nobody takes
        // part: with two users the one for slot 1 is off and those from slot 2 on are visible.
        if (i > 0 && i - 1 < static_cast<int>(inviteButtonList.size()))
            if (auto* b = inviteButtonList[i - 1].get()) b->gameObject()->setActive(i >= n);
        // Slot 0 is filled in any case, even with an empty user list, and so never arrives by
        // effect.
        if (i == 0 || (i < n && anyPresented))
            createGaChaAtPoint(i, "idle00", true, 0);
        else if (i < n)
            dropGaChaIdxList.push_back(i);
    }
}

void ExtractionLayer::startParticipants() {
    for (int i = 0; i < static_cast<int>(skeleAnimList.size()); ++i) {
        auto* anim = skeleAnimList[i].get();
        if (!anim) continue;
        // Drops the idle animation begun at placement, so that the mining animation is queued on a
        // fresh state.
        anim->reset();
        // The starts are staggered so that the companions do not swing in step: slot 0 gets 0.5
        // seconds, slot 1 gets 0.8, slot 2 gets 1.1.
        setGaChaAnimation(i, "mining00", true, static_cast<float>(i + 1) * 0.3f + 0.2f);
    }
    startRoutine("playMiningSound", playMiningSound(engine::Ref<ExtractionLayer>(this), kMiningSound));
    int n = userStarExtract ? static_cast<int>(userStarExtract->user_list.size()) : 0;
    for (int i = 0; i < n; ++i)
        if (i == 0 || std::find(dropGaChaIdxList.begin(), dropGaChaIdxList.end(), i) == dropGaChaIdxList.end()) showNameTag(i);
    if (!dropGaChaIdxList.empty()) dropGaCha(dropGaChaIdxList);
}

// Repeats until the routine is stopped or the screen is gone, which is tested after each wait. The
// key is taken by value because the coroutine goes on after its caller has returned.
engine::Routine ExtractionLayer::playMiningSound(engine::Ref<ExtractionLayer> self, std::string soundKey) {
    // Matches the 0.5 seconds after which startParticipants lets slot 0 begin to mine; change the
    // two together.
    co_await engine::WaitForSeconds(0.5f);
    while (self) {
        SoundGManager::PlayWithVaryPitch(soundKey, 0.9f, 1.1f);
        co_await engine::WaitForSeconds(0.8f);
    }
}

void ExtractionLayer::showNameTag(int slot) {
    if (slot < 0 || slot >= static_cast<int>(nameTags.size())) return;
    auto* sprite = nameTags[slot].get();
    if (!sprite) return;
    // The tween carries the sprite as its id, so a fade still running on this tag can be found and
    // ended before a new one starts.
    tween::Tweens::kill(tween::TweenId(sprite));
    engine::Ref<gui::UISprite> tag(sprite);
    tween::to<float>([tag] { return tag ? tag->alpha() : 0.0f; },
                     [tag](const float& a) {
                         if (tag) tag->setAlpha(a);
                     },
                     1.0f, kNameTagFadeSeconds)
        ->setId(tween::TweenId(sprite));
}

void ExtractionLayer::dropGaCha(const std::vector<int>& slots) {
    std::vector<int> copy = slots;  // the arrivals take themselves off the list
    // Arrivals follow each other 0.4 seconds apart: three queued slots start after 0.2, 0.6 and
    // 1.0 seconds. The step counts the place in the queue, not the slot number.
    for (size_t k = 0; k < copy.size(); ++k)
        startRoutine(dropGaChaRoutine(engine::Ref<ExtractionLayer>(this), copy[k], 0.2f + 0.4f * static_cast<float>(k)));
}

// One arrival from start to end: wait, play the effect, place the companion partway through it,
// show the name, note the account as presented and free the slot. The screen is resolved again
// after each wait.
engine::Routine ExtractionLayer::dropGaChaRoutine(engine::Ref<ExtractionLayer> self, int slot, float delay) {
    co_await engine::WaitForSeconds(delay);
    ExtractionLayer* s = self.get();
    if (!s || slot < 0 || slot >= static_cast<int>(s->gaChaSpawnPoints.size())) co_return;
    // Stays 0 when the effect cannot be played, and the companion then appears without the wait
    // for it; a missing effect does not lose a participant.
    float duration = 0;
    if (FXLManager* fx = FXLManager::playGFX(kArrivalEffect, s->gaChaSpawnPoints[slot].get(), -1)) {
        engine::Ref<FXLManager> fxRef(fx);
        // When the effect ends it takes its own handle off gfxList, so that reset returns only
        // those still listed there.
        fx->playFX(FXLManager::PlayType::Default, [self, fxRef](FXLManager*) {
            auto* l = self.get();
            if (!l) return;
            auto it = std::find_if(l->gfxList.begin(), l->gfxList.end(),
                                   [&fxRef](const engine::Ref<FXLManager>& f) { return f.get() == fxRef.get(); });
            if (it != l->gfxList.end()) l->gfxList.erase(it);
        });
        fx->setSortingOrder(kArrivalSortingOrder, false);
        s->gfxList.emplace_back(fx);
        duration = fx->duration();
    }
    SoundGManager::Play(kArrivalSound, false);
    // The companion appears when 40 percent of the effect has played; for an effect of 2 seconds
    // that is after 0.8.
    co_await engine::WaitForSeconds(0.4f * duration);
    s = self.get();
    if (!s) co_return;
    s->createGaChaAtPoint(slot, "mining00", true, 0);
    s->showNameTag(slot);
    // The companion is placed even without an extraction, but there is then no account id to note.
    if (s->userStarExtract && slot < static_cast<int>(s->userStarExtract->user_list.size())) {
        s->userFriendsIdList.push_back(s->userStarExtract->user_list[slot].accountId);
        // Nothing is written yet: OnHideDone sees the flag and saves the whole list once, however
        // many arrived.
        s->saveFriendsOnHide = true;
    }
    // Comes last, since an empty list is what lets the player's buttons act again.
    auto& pending = s->dropGaChaIdxList;
    pending.erase(std::remove(pending.begin(), pending.end(), slot), pending.end());
}

// Fills one slot with a companion from the pool. The slot should be empty, as its handles are
// simply overwritten; removeGaCha is what empties them.
void ExtractionLayer::createGaChaAtPoint(int slot, const std::string& animationName, bool loop, float delay) {
    if (slot < 0 || slot >= kSlotCount) return;
    if (gaChaList.size() < kSlotCount) gaChaList.resize(kSlotCount);
    if (skeleAnimList.size() < kSlotCount) skeleAnimList.resize(kSlotCount);
    engine::GameObject* place = slot < static_cast<int>(gaChaSpawnPoints.size()) ? gaChaSpawnPoints[slot].get() : nullptr;
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, gachaTemplate);
    if (!t) return;
    WidgetHelper::AddChild(place, t->gameObject());
    // Stored before the animation is looked up, so removeGaCha can return the object even if it
    // has no animation.
    gaChaList[slot] = engine::Ref<engine::Transform>(t);
    auto* anim = t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    skeleAnimList[slot] = engine::Ref<skeleton::SkeletonAnimation>(anim);
    if (!anim) return;
    extractionLayerSortingOrder(anim, slot < static_cast<int>(gaChaSortOrderList.size()) ? gaChaSortOrderList[slot] : 1);
    setGaChaAnimation(slot, animationName, loop, delay);
}

// The idle view's variant: the parent is given by the caller instead of taken from a spawn point,
// and slot 0 is used without exception.
void ExtractionLayer::createGaCha(engine::GameObject* parent, const std::string& animationName) {
    if (gaChaList.size() < kSlotCount) gaChaList.resize(kSlotCount);
    if (skeleAnimList.size() < kSlotCount) skeleAnimList.resize(kSlotCount);
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, gachaTemplate);
    if (!t) return;
    WidgetHelper::AddChild(parent, t->gameObject());
    gaChaList[0] = engine::Ref<engine::Transform>(t);
    auto* anim = t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    skeleAnimList[0] = engine::Ref<skeleton::SkeletonAnimation>(anim);
    if (!anim) return;
    extractionLayerSortingOrder(anim, gaChaSortOrderList.empty() ? 1 : gaChaSortOrderList[0]);
    setGaChaAnimation(0, animationName, true, 0);
}

void ExtractionLayer::setGaChaAnimation(int slot, const std::string& animationName, bool, float delay) {
    if (slot < 0 || slot >= static_cast<int>(skeleAnimList.size())) return;
    auto* anim = skeleAnimList[slot].get();
    if (!anim) return;
    extractionLayerSortingOrder(anim, slot < static_cast<int>(gaChaSortOrderList.size()) ? gaChaSortOrderList[slot] : 1);
    // No delay means play now, replacing what runs. Otherwise the animation is queued on track 0
    // and what runs there goes on until its turn.
    if (delay == 0) {
        extractionLayerPlay(anim, animationName);
        return;
    }
    anim->state().addAnimation(0, animationName, true, delay);
}

void ExtractionLayer::removeGaCha() {
    for (auto& a : skeleAnimList)
        if (auto* anim = a.get()) {
            // State and drawing order are put back before the object returns to the pool, so its
            // next user does not inherit a pose or an order from here.
            anim->reset();
            extractionLayerSortingOrder(anim, 1);
        }
    skeleAnimList.assign(kSlotCount, {});
    for (auto& g : gaChaList)
        if (auto* t = g.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    // Sized to the slots again rather than emptied, so that writing by slot index stays valid on
    // the next showing.
    gaChaList.assign(kSlotCount, {});
}

// ---- pooling ----

void ExtractionLayer::reset() {
    // Called from both OnHideDone and onDespawned, so it has to bear being run twice: widgets and
    // handles are tested, and the lists are emptied after use.
    retryCount = 0;
    userStarExtract = nullptr;
    if (auto* t = knownChipTexture.get()) {
        t->setMainTexture(nullptr);
        t->gameObject()->setActive(false);
    }
    if (auto* s = knownChipSprite.get()) {
        s->setSpriteName("");
        s->gameObject()->setActive(false);
    }
    // The unknown chip is the resting look. createChip depends on it when it returns early or
    // finds no picture.
    if (auto* s = unknownChipSprite.get()) s->gameObject()->setActive(true);
    saveFriendsOnHide = false;
    SetStars(0);
    removeSky();
    removeStar();
    removeGaCha();
    // Only effects cut short are still listed here, as a finished one has removed itself.
    for (auto& f : gfxList)
        if (auto* fx = f.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, fx->transform());
    gfxList.clear();
    for (auto& l : nameTagLabels) WidgetSet::setText(l, "");
    WidgetSet::setActive(idleView.get(), false);
    WidgetSet::setActive(extractView.get(), false);
    PopupGManager::DespawnPopup(_extractInvitationPopupController);
    PopupGManager::DespawnPopup(_extractCompletedPopupController);
    PopupGManager::DespawnPopup(_instantExtractPopupController);
    PopupGManager::DespawnPopup(_instantGroupExtractPopupController);
    PopupGManager::DespawnPopup(_stopExtractPopupController);
}

void ExtractionLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    // Repeats the clean-up for a layer that goes back to the pool without having passed through
    // OnHideDone.
    reset();
}

// ---- templates ----

namespace {

// Wraps a build function as a pool template that makes a new object on demand. The name is kept as
// a bare pointer and read again at each creation, so it must outlive the template; the callers
// pass string literals.
std::shared_ptr<engine::PoolTemplate> extractionScreenPoolTemplate(const char* name, void (*build)(engine::GameObject*)) {
    return engine::PoolTemplate::fromFactory(name, [name, build](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        build(go);
        return go;
    });
}

void buildExtractionSkyView(engine::GameObject* root) {
    engine::GameObject* cam = engine::GameObject::create("StarCamera", root->transform());
    auto* camera = cam->addComponent<engine::Camera>();
    // The camera draws the "Constellation" layer alone, so the UI is not drawn a second time
    // through it. The mask has one bit per layer: a layer at index 8 would give 256.
    camera->cullingMask = 1u << engine::Layers::nameToLayer("Constellation");
    auto* box = cam->addComponent<engine::Skybox>();
    // The fallback that stays visible when createSky cannot load the sky material.
    box->material = engine::Material::create("SkyView-default", engine::Skybox::kSixSidedShader);
}

void buildExtractionGradeStar(engine::GameObject* root) { root->addComponent<gui::UISprite>(); }

// The mining companion, with every animation the screen plays.
void buildExtractionGaCha(engine::GameObject* root) {
    engine::GameObject* model = engine::GameObject::create("Model", root->transform());
    auto data = std::make_shared<skeleton::SkeletonData>();
    data->name = "gacha";
    data->addBone("root");
    data->addAnimation("idle00", 1.0f);
    data->addAnimation("idle02", 1.0f);
    data->addAnimation("mining00", 1.0f);
    data->addAnimation("emo_happy", 1.0f);
    auto* anim = model->addComponent<skeleton::SkeletonAnimation>();
    anim->initialize(data);
    // extractionLayerPlay passes this flag on, so animations started through it repeat until
    // another is set.
    anim->loop = true;
    model->addComponent<engine::MeshRenderer>();
}

}  // namespace

// Builds the widget tree in code and stores the handles in the layer's fields. Objects left
// inactive here are turned on by setupUI or createChip, and the name of an animation or template
// must match what the methods above ask for.
void ExtractionLayer::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<ExtractionLayer>();
    auto child = [](engine::GameObject* parent, const std::string& name) {
        return engine::GameObject::create(name, parent->transform());
    };
    auto label = [&](engine::GameObject* parent, const std::string& name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    engine::Ref<ExtractionLayer> self(layer);
    // Makes a button whose click calls the given member function. The click goes through a Ref, so
    // it does nothing once the layer is gone.
    auto button = [&](engine::GameObject* parent, const std::string& name, void (ExtractionLayer::*handler)()) {
        auto* b = child(parent, name)->addComponent<gui::UIButton>();
        b->onClick.emplace_back([self, handler] {
            if (auto* s = self.get()) (s->*handler)();
        });
        return engine::Ref<gui::UIButton>(b);
    };

    engine::GameObject* idle = child(root, "IdleView");
    layer->idleView = engine::Ref<engine::GameObject>(idle);
    layer->idleGaChaContainer = engine::Ref<engine::GameObject>(child(idle, "IdleGaChaContainer"));
    // Both views start switched off, and setupUI turns on the one that fits. update relies on this
    // to stay quiet before the set-up.
    idle->setActive(false);

    engine::GameObject* view = child(root, "ExtractView");
    layer->extractView = engine::Ref<engine::GameObject>(view);
    layer->constellationNameLabel = label(view, "ConstellationNameLabel");
    layer->starRateLabel = label(view, "StarRateLabel");
    layer->starRateValueLabel = label(view, "StarRateValueLabel");
    layer->starLifeLabel = label(view, "StarLifeLabel");
    layer->starLifeValueLabel = label(view, "StarLifeValueLabel");
    layer->coordinateLabel = label(view, "CoordinateLabel");
    layer->timeLabel = label(view, "TimeLabel");
    engine::GameObject* chip = child(view, "Chip");
    layer->knownChipTexture = engine::Ref<gui::UITexture>(child(chip, "KnownChipTexture")->addComponent<gui::UITexture>());
    layer->knownChipSprite = engine::Ref<gui::UISprite>(child(chip, "KnownChipSprite")->addComponent<gui::UISprite>());
    layer->unknownChipSprite = engine::Ref<gui::UISprite>(child(chip, "UnknownChipSprite")->addComponent<gui::UISprite>());
    layer->knownChipTexture->gameObject()->setActive(false);
    layer->knownChipSprite->gameObject()->setActive(false);
    layer->starContainer = engine::Ref<gui::UIWidget>(child(view, "StarContainer")->addComponent<gui::UIWidget>());
    engine::GameObject* bar = child(view, "ExtractProgressBar");
    auto* progress = bar->addComponent<gui::UIProgressBar>();
    progress->foregroundWidget = engine::Ref<gui::UIWidget>(child(bar, "Foreground")->addComponent<gui::UISprite>());
    layer->extractProgressBar = engine::Ref<gui::UIProgressBar>(progress);
    engine::GameObject* truck = child(view, "GaChaTruck");
    {
        auto data = std::make_shared<skeleton::SkeletonData>();
        data->name = "truck";
        data->addBone("root");
        data->addAnimation("idle00", 1.0f);
        data->addAnimation("mining01", 1.0f);
        data->addAnimation("mining02", 1.0f);
        auto* anim = truck->addComponent<skeleton::SkeletonAnimation>();
        anim->initialize(data);
        anim->loop = true;
        truck->addComponent<engine::MeshRenderer>();
        layer->animGaChaTruck = engine::Ref<skeleton::SkeletonAnimation>(anim);
    }
    // Each list grows by one per turn, so the index in all three equals the slot number, which the
    // participant methods count on.
    for (int i = 0; i < kSlotCount; ++i) {
        std::string n = std::to_string(i);
        layer->gaChaSpawnPoints.emplace_back(child(view, "GaChaSpawnPoint" + n));
        engine::GameObject* tag = child(view, "NameTag" + n);
        layer->nameTags.emplace_back(tag->addComponent<gui::UISprite>());
        layer->nameTagLabels.push_back(label(tag, "NameTagLabel" + n));
    }
    // Starts at 1, because slot 0 takes no invitation. Entry 0 of the list therefore belongs to
    // slot 1, which placeParticipants allows for.
    for (int i = 1; i < kSlotCount; ++i)
        layer->inviteButtonList.push_back(button(view, "InviteButton" + std::to_string(i), &ExtractionLayer::OnInviteFriend));
    layer->instantExtractButton = button(view, "InstantExtractButton", &ExtractionLayer::OnCompleteExtraction);
    layer->instantExtractCreditLabel = label(layer->instantExtractButton->gameObject(), "CreditLabel");
    layer->instantGroupExtractButton = button(view, "InstantGroupExtractButton", &ExtractionLayer::OnCompleteGroupExtraction);
    layer->instantGroupExtractCreditLabel = label(layer->instantGroupExtractButton->gameObject(), "CreditLabel");
    layer->stopExtractButton = button(view, "StopExtractButton", &ExtractionLayer::OnStopExtraction);
    view->setActive(false);
    // Hangs under the root and not under a view, so tips can be opened with either view showing.
    button(root, "TipsButton", &ExtractionLayer::OnTipsButtonClick);

    // Function statics are built once, on the first call, so the layers built here share the same
    // four templates.
    static const auto sky = extractionScreenPoolTemplate("ExtractionSkyView", &buildExtractionSkyView);
    static const auto starNode = extractionScreenPoolTemplate("ExtractionStarNode", &UI_ConstellationStarNode::buildTemplate);
    static const auto gradeStar = extractionScreenPoolTemplate("ExtractionGradeStar", &buildExtractionGradeStar);
    static const auto gaCha = extractionScreenPoolTemplate("ExtractionGaCha", &buildExtractionGaCha);
    layer->skyViewTemplate = sky;
    layer->starNodeTemplate = starNode;
    layer->starTemplate = gradeStar;
    layer->gachaTemplate = gaCha;
}

// The template is made on the first call, and later calls return the same one.
std::shared_ptr<engine::PoolTemplate> ExtractionLayer::screenTemplate() {
    static const auto tpl = extractionScreenPoolTemplate("ExtractionLayer", &ExtractionLayer::buildTemplate);
    return tpl;
}
