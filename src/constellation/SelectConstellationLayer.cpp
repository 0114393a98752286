/*
 * Runs the star map of one constellation, from its title card to the extraction of a star. Opening
 * goes in steps: init takes the open info and the pooled panels, Show starts setupUI, which builds
 * the sky and asks for the stars, and onStarInfo turns the replies into nodes that update then
 * adds to and removes. Replies come back through actionSuccess and button presses through
 * onPopupBtnClick. Both work on the shared userStarExtract, the running extraction, which has to
 * be changed before the panels and markers are refreshed. Constellation 0 is the tutorial, whose
 * one star is made here instead of being fetched. Nodes, markers, portals and sky are pooled
 * objects, released when the screen hides and again, if still held, in reset.
 */
#include "constellation/SelectConstellationLayer.h"
#include "constellation/ExtractCompletedPopup.h"

#include <algorithm>
#include <cmath>

#include "battle/cutscene/FXLManager.h"
#include "constellation/ConstellationController.h"
#include "constellation/CoordinatePopupController.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_ConstellationExtractDetail.h"
#include "constellation/UI_ConstellationStarDetail.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "constellation/UI_ConstellationStarTracer.h"
#include "constellation/UI_StarDeterminedMarker.h"
#include "constellation/UI_StarFocusMarker.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/ConstellationData.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionCompleteConstellationTutorial.h"
#include "net/ActionGetConstellationInfo.h"
#include "net/ActionGetStarInfo.h"
#include "net/ActionStarExtract.h"
#include "net/ActionStarInstantExtract.h"
#include "net/ActionStarStopExtract.h"
#include "net/ActionUpdateTutorialStep.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/StarData.h"
#include "net/User.h"
#include "net/UserStarExtract.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Skybox.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/rx/Observables.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/BotBarController.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopLayer.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupCallBack.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// The options popup's answer: the queue has closed it already.
class ExtractOptionsClosed : public PopupCallBack {
public:
    void onLeftBtnClick(std::shared_ptr<Popup>) override {}
    void onRightBtnClick(std::shared_ptr<Popup>) override {}
    void onCenterBtnClick(std::shared_ptr<Popup>) override {}
};

InfoController* starMapStore() { return InfoController::GetInstance(); }

// The panel's alpha to a value over the seconds, tagged with the panel.
tween::TweenPtr starMapFade(gui::UIPanel* panel, float to, float seconds) {
    // The tween's two functions hold a Ref and test it on each step, so a panel that goes away
    // during the fade reads as alpha 0 and is no longer written to. A null panel gives a tween
    // that changes nothing but still lasts its seconds, which keeps the timing and the completion
    // of a sequence it is part of.
    engine::Ref<gui::UIPanel> p(panel);
    auto t = tween::to<float>([p] { return p ? p->alpha() : 0.0f; },
                              [p](const float& a) {
                                  if (p) p->setAlpha(a);
                              },
                              to, seconds);
    // The tag is what lets Tweens::kill(TweenId(panel)) stop a fade still under way before another
    // one takes over the same panel.
    if (panel) t->setId(tween::TweenId(panel));
    return t;
}

// An integer of a loose value, or none (logged) where the conversion refuses it.
std::optional<int32_t> starMapInt(const Value& v, const char* what) {
    // The conversion reports bad input by throwing. The values come from typed text and from the
    // stored record, so a refusal is an ordinary case here, and an empty optional keeps it apart
    // from a real 0.
    try {
        return ObjectExtensions::ToInt(v);
    } catch (const std::exception& e) {
        DebugHelper::LogWarning(std::string(what) + " is not an integer: " + e.what());
        return std::nullopt;
    }
}

// Error popups are answered through a plain object that forwards to the screen while it lives.
class StarMapErrorAnswer : public IPopupCallBack {
public:
    explicit StarMapErrorAnswer(engine::Ref<SelectConstellationLayer> screen) : screen_(std::move(screen)) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (auto* s = screen_.get()) s->onPopupBtnClick(popup, button);
    }

private:
    engine::Ref<SelectConstellationLayer> screen_;
};

// A request the server refused, or whose reply could not be applied: the request's own
// error popup as the base would show it, and the screen's loading overlay goes too (the
// screen raised it, so the request would leave it up over the popup).
void starMapRequestFailed(ActionBase& action, const std::string&, const std::string& message) {
    Loading::Hide();
    action.ShowError(ErrorType::SKIP, message, action.shared_from_this());
}

// Carries both copies from the worker to the main thread as one result, so setupUI replaces the
// player and the extraction together or keeps both as they were.
struct StarMapCopies {
    std::shared_ptr<User> user;
    std::shared_ptr<UserStarExtract> extraction;
};

}  // namespace

// ---- opening and showing ----

void SelectConstellationLayer::init(std::shared_ptr<LayerInfo> info) {
    Loading::Show(false, true, true);
    layerInfo = std::dynamic_pointer_cast<SelectConstellationLayerInfo>(info);
    if (!layerInfo) {
        DebugHelper::LogError("SelectConstellationLayer.init: the open info is not a SelectConstellationLayerInfo");
        Loading::Hide();
        return;
    }
    // The screen object is pooled and still has the fields of its last opening, so everything that
    // depends on the constellation is set or cleared from here on.
    lobbySceneController = layerInfo->lobbySceneController;
    constellationId = layerInfo->constellationId;
    auto* store = starMapStore();
    user = store->getInstanceInfo<User>(true);
    userStarExtract = store->getInstanceInfo<UserStarExtract>(true);
    // Clearing only drops the references; it gives nothing back to the pool. The nodes, markers
    // and portals behind them are released by OnHideDone or reset, which have to run before the
    // screen is opened again.
    starDataList.clear();
    remainStarDataList.clear();
    starList.clear();
    focusMarkerList.clear();
    determinedMarkerList.clear();
    portalList.clear();
    constellationPositionDict = Value::object();
    retryCount = 0;
    updateStarId = 0;
    _visiting = false;
    labelShown_ = false;
    WidgetSet::setText(starRateLabel, LocalizationHelper::GetLocalizedString("[[common_star_rate]]"));

    // The control marker stays off until OnShowDone turns it on. shareLists passes on the lists
    // just emptied, so the controller does not go on with nodes of the last opening.
    if (auto* controller = inputController.get()) {
        controller->selectConstellationLayer = engine::Ref<SelectConstellationLayer>(this);
        if (auto* marker = controller->marker.get()) marker->setEnabled(false);
        shareLists();
        controller->MoveTo({0, 0}, false);
    }
    // The star panel outlives a hide and is given up only in reset, so a screen reopened without
    // going through the pool keeps the one it has. A spawn without the expected component goes
    // straight back to the pool, as nothing else would hold it.
    if (!starDetail) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starDetailTemplate);
        auto* panel = t ? t->gameObject()->getComponent<UI_ConstellationStarDetail>() : nullptr;
        if (panel) {
            WidgetHelper::AddChild(starDetailContainer.get(), t->gameObject());
            starDetail = engine::Ref<UI_ConstellationStarDetail>(panel);
            panel->init(this);
        } else if (t) {
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        }
    }
    if (auto* c = starDetailContainer.get()) c->setActive(false);
    // The extraction panel is set up once per stay in the pool: its reset (when the screen
    // goes back) takes its companions, and the next opening makes a new one.
    if (!extractDetail) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, extractDetailTemplate);
        auto* panel = t ? t->gameObject()->getComponent<UI_ConstellationExtractDetail>() : nullptr;
        if (panel) {
            WidgetHelper::AddChild(extractDetailContainer.get(), t->gameObject());
            extractDetail = engine::Ref<UI_ConstellationExtractDetail>(panel);
            panel->init(this);
            t->gameObject()->setActive(false);
        } else if (t) {
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        }
    }

    extractOptionsPopup = std::make_shared<ExtractOptionsPopup>();
    extractOptionsPopup->popupName = PopupName::POPUP_EXTRACT_OPTIONS;
    extractOptionsPopup->selectConstellationLayer = engine::Ref<SelectConstellationLayer>(this);
    // Cancel and the back key answer the centre button, which the older queue handles by
    // closing the popup before it calls back: there is nothing more to do.
    extractOptionsPopup->callBack = PopupCallBackHandle(std::make_shared<ExtractOptionsClosed>());

    // Ids from 1 up are constellations whose stars come from the server. Everything below takes
    // the tutorial route further down.
    if (constellationId >= 1) {
        if (auto* b = coordinateBtn.get()) b->setIsEnabled(true);
        systemStarDataList = store->getInstanceInfo<ModelList<StarData>>(true);
        auto settings = store->getInstanceInfo<LocalSettingData>();
        constellationList = settings ? settings->constellationList : nullptr;
        if (auto* p = startUpPanel.get()) {
            p->gameObject()->setActive(true);
            p->setAlpha(1);
        }
        // The loading overlay raised at the top stays up on this route: it goes when the manual
        // stars arrive in onStarInfo, or in starMapRequestFailed. The tutorial route sends no star
        // request and so hides it itself at the end.
        return;
    }
    // The tutorial gets an empty system list and a constellation list of one row with id 0, which
    // is what UpdateConstellationName looks for when it fills the labels.
    systemStarDataList = std::make_shared<std::vector<std::shared_ptr<StarData>>>();
    auto tutorialRow = std::make_shared<ConstellationData>();
    tutorialRow->constellation_id = 0;
    tutorialRow->name = LocalizationHelper::GetLocalizedString("[[constellation_0_name]]");
    tutorialRow->x = 0;
    tutorialRow->y = 0;
    constellationList = std::make_shared<std::vector<std::shared_ptr<ConstellationData>>>(1, tutorialRow);
    if (auto* b = coordinateBtn.get()) b->setIsEnabled(false);
    auto tuto = store->getInstanceInfo<Tuto_Data>(true);
    // The made-up star is listed only while the tutorial step is open. Once it is finished the
    // list stays empty, and OnShowDone then makes no tracer either.
    if (tuto && !tuto->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE)) {
        starDataList.push_back(StarData::createStarDataForTutorial());
        if (auto* controller = inputController.get()) controller->MoveTo({0, 0}, false);
    }
    Loading::Hide();
}

void SelectConstellationLayer::Show() {
    // The show and hide handlers are subscribed before the routine below is started, because that
    // routine ends in Layer::Show.
    AssignTransition(lobbySceneController.get());
    layerState = LayerState::SHOWING;  // until Layer::Show, also when back from the pool
    if (auto* p = startUpPanel.get()) {
        p->setAlpha(1);
        p->gameObject()->setActive(true);
    }
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    // The routine is named so that a second Show stops a set-up still waiting for its copies. Two
    // running side by side would create the portals twice and send the star request twice.
    stopRoutine("setupUI");
    startRoutine("setupUI", setupUI(engine::Ref<SelectConstellationLayer>(this)));
}

// Static, with the screen passed as a Ref, because the screen may go away while the routine waits.
// The raw pointer is good only up to the co_await and is taken anew from the Ref after it.
engine::Routine SelectConstellationLayer::setupUI(engine::Ref<SelectConstellationLayer> self) {
    SelectConstellationLayer* s = self.get();
    if (!s) co_return;
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::None);
    if (auto* lobby = s->lobbySceneController.get()) {
        engine::Ref<LobbySceneController> l(lobby);
        lobby->setTopBarBackBtnEnabled(true, [l] {
            if (l) l->onTopBarBackBtnClick();
        });
    }
    // The sky comes first: the portals here and the star nodes later are made children of it, and
    // the camera found in it is what the markers follow.
    s->createSky();
    s->CreatePortals();
    // The copies are read off the main thread; the screen touches neither until they are in.
    auto copies = rx::startOnWorker([] {
                      auto out = std::make_shared<StarMapCopies>();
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
    // When the worker gave no result, the copies read in init stay in use and the opening goes on
    // with them.
    if (copies->hasResult() && copies->result()) {
        s->user = copies->result()->user;
        s->userStarExtract = copies->result()->extraction;
    } else {
        DebugHelper::LogError("SelectConstellationLayer: the player's copies could not be read; the opening's are kept");
    }
    if (s->constellationId < 1) {
        // The tutorial starts without an extraction, whatever the store holds.
        // OnStartExtractTutorStar makes the one it shows.
        s->userStarExtract = nullptr;
        s->GenerateConstellationStars();
        s->UpdateConstellationName();
    } else {
        s->GetSystemGeneratedStarsInfo();
    }
    s->Layer::Show();
}

// Subscribes one handler to the show event and one to the hide event; each removes itself when its
// animation has ended, so a pooled screen does not gather handlers from one opening to the next.
// For the tutorial it also takes the layer controller's onLayerShow away and gives it back, and
// calls it, only when the title card is gone.
void SelectConstellationLayer::AssignTransition(LobbySceneController* lobby) {
    holdLayerShow_ = false;
    keptLayerShow_ = nullptr;
    if (constellationId == 0) {
        if (auto* controller = LayerController::GetInstance()) {
            keptLayerShow_ = std::move(controller->onLayerShow);
            controller->onLayerShow = nullptr;
            holdLayerShow_ = true;
        }
    }
    engine::Ref<SelectConstellationLayer> self(this);
    engine::Ref<LobbySceneController> lobbyRef(lobby);
    // The token is known only after subscribe returns, while the handler is built before that.
    // Sharing it through a pointer lets the handler read the real token later; a plain copy would
    // have captured the 0.
    auto showToken = std::make_shared<engine::EventToken>(0);
    auto hideToken = std::make_shared<engine::EventToken>(0);
    *showToken = ShowEvent.subscribe([self, showToken] {
        auto* s = self.get();
        if (!s) return;
        auto* panel = s->startUpPanel.get();
        if (panel) {
            panel->gameObject()->setActive(true);
            panel->setAlpha(1);
            // Stops a fade left from earlier, which would otherwise keep writing the alpha against
            // the sequence below.
            tween::Tweens::kill(tween::TweenId(panel));
        }
        // The card is on screen for 2 seconds: 0.5 to reach full alpha, 1 held and 0.5 to fade
        // out. The alpha is already 1 at the start, so the first part only adds to the time the
        // name can be read.
        auto seq = tween::Sequence::create();
        seq->append(starMapFade(panel, 1, 0.5f));
        seq->appendInterval(1);
        seq->append(starMapFade(panel, 0, 0.5f));
        seq->onComplete([self, showToken] {
            auto* l = self.get();
            if (!l) return;
            if (auto* p = l->startUpPanel.get()) p->gameObject()->setActive(false);
            l->ShowEvent.unsubscribe(*showToken);
            if (l->holdLayerShow_) {
                // The flag and the kept handler are cleared before the handler is called. If the
                // call leads to reset, reset finds nothing held and does not put the handler back
                // a second time.
                l->holdLayerShow_ = false;
                auto handler = std::move(l->keptLayerShow_);
                l->keptLayerShow_ = nullptr;
                if (auto* controller = LayerController::GetInstance()) {
                    controller->onLayerShow = handler;
                    if (handler) handler(l);
                }
            }
            // The handler just called may have taken the screen away, so the Ref is tested again
            // before l is used.
            if (!self) return;
            l->moveToExtractingStar();
            l->OnShowDone();
        });
    });
    *hideToken = HideEvent.subscribe([self, lobbyRef, hideToken] {
        // The lobby's panel is faded from 0 to 1 over the screen, then switched off when the
        // screen is done hiding.
        gui::UIPanel* fade = lobbyRef ? lobbyRef->fadePanel.get() : nullptr;
        if (fade) {
            fade->gameObject()->setActive(true);
            fade->setAlpha(0);
        }
        engine::Ref<gui::UIPanel> fadeRef(fade);
        // The tween runs on its own number, not on the panel's alpha. Without a lobby or a fade
        // panel it still takes the full time and completes, and it is the completion that calls
        // OnHideDone.
        auto value = std::make_shared<float>(0.0f);
        tween::to<float>([value] { return *value; },
                         [fadeRef, value](const float& a) {
                             *value = a;
                             if (fadeRef) fadeRef->setAlpha(a);
                         },
                         1.0f, Layer::kTransitionSeconds)
            ->onComplete([self, fadeRef, hideToken] {
                if (fadeRef) fadeRef->gameObject()->setActive(false);
                auto* l = self.get();
                if (!l) return;
                l->HideEvent.unsubscribe(*hideToken);
                l->OnHideDone();
            });
    });
}

void SelectConstellationLayer::OnShowDone() {
    Layer::OnShowDone();
    auto* controller = inputController.get();
    if (controller)
        if (auto* marker = controller->marker.get()) marker->setEnabled(true);
    auto tuto = starMapStore()->getInstanceInfo<Tuto_Data>(true);
    // The tracer belongs to the tutorial step alone and needs a star to point at. The starTracer
    // test further down keeps a second call from spawning another one.
    if (!tuto || tuto->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE) || starList.empty()) return;
    auto* first = starList.front().get();
    if (!first || starTracer) return;
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, starTracerTemplate);
    auto* tracer = t ? t->gameObject()->getComponent<UI_ConstellationStarTracer>() : nullptr;
    if (!tracer) {
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        return;
    }
    starTracer = engine::Ref<UI_ConstellationStarTracer>(tracer);
    tracer->gameCamera = starCamera;
    tracer->target = engine::Ref<engine::Transform>(first->transform());
    tracer->mPanel = mPanel;
    WidgetHelper::AddChild(gameObject(), t->gameObject());
}

void SelectConstellationLayer::Hide() {
    hideExtractDetail();  // before the end of the hide releases the sky
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
}

void SelectConstellationLayer::OnHideDone() {
    // The position is read from the controller first, while the sky and its camera are still
    // there. Portals and stars are children of the sky, so they go back to the pool before their
    // parent does.
    SaveLastPosition();
    removePortals();
    removeStar();
    removeSky();
    releaseMarkers();
    if (auto* tracer = starTracer.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, tracer->transform());
    starTracer.reset();
    hideExtractMarker();
    Layer::OnHideDone();
}

// ---- sky and portals ----

void SelectConstellationLayer::createSky() {
    if (!skyView) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, skyViewTemplate);
        if (t) skyView = engine::Ref<engine::GameObject>(t->gameObject());
    }
    auto* sky = skyView.get();
    if (!sky) return;
    // The sky is taken out of any parent and so does not go away with the screen's own objects.
    // removeSky has to release it.
    sky->transform()->setParent(nullptr);
    auto* camera = sky->getComponentInChildren<engine::Camera>(true);
    starCamera = engine::Ref<engine::Camera>(camera);
    skyBox = engine::Ref<engine::Skybox>(camera ? camera->gameObject()->getComponent<engine::Skybox>() : nullptr);
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto material = bundles ? bundles->Load<engine::MaterialAsset>(kSkyMaterialKey, true) : nullptr;
    // If the bundle has no such material, the sky keeps the one it already has, which for a newly
    // built sky is the default from buildStarMapSkyView.
    if (material) {
        if (auto* box = skyBox.get()) {
            box->material = engine::Skybox::materialOf(*material);
            box->material->setShader(engine::Skybox::kSixSidedShader);
        }
    }
    if (auto* controller = inputController.get()) controller->setTargetCamera(camera);
}

void SelectConstellationLayer::removeSky() {
    if (auto* sky = skyView.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, sky->transform());
    skyView.reset();
}

void SelectConstellationLayer::CreatePortals() {
    auto* sky = skyView.get();
    int layer = engine::Layers::nameToLayer("Constellation");
    // The first portal goes straight above the centre of the sky, the second the same distance
    // below it.
    for (int i = 0; i < 2; ++i) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, constellationPortalTemplate);
        if (!t) continue;
        if (sky) t->setParent(sky->transform(), false);
        // Pitch -90 looks straight up, +90 straight down.
        t->setLocalPosition({0, i == 0 ? kPortalDistance : -kPortalDistance, 0});
        // The effect is played on the Constellation layer because the sky's camera draws that
        // layer and no other; on another layer the portal would stay invisible.
        FXLManager* fx = FXLManager::playGFX(i == 0 ? kUpperPortalEffect : kLowerPortalEffect, t->gameObject(), layer);
        if (fx && i == 1) fx->transform()->setLocalEulerAngles({90, 0, 0});
        portalList.emplace_back(t);
    }
    shareLists();
}

void SelectConstellationLayer::removePortals() {
    for (auto& portal : portalList) {
        auto* p = portal.get();
        if (!p) continue;
        // A copy of the children: an effect that did not come from the pool leaves its
        // parent only at the frame's end.
        std::vector<engine::Transform*> children;
        for (auto* c : p->children()) children.push_back(c);
        for (auto* c : children) PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, c);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, p);
    }
    portalList.clear();
    shareLists();
}

// Hands the controller copies of both lists, not references to them. After a change here the
// controller keeps the old content until this is called again, or until the same change is made to
// its list directly, as GeneratelStar and OnStarExpired do.
void SelectConstellationLayer::shareLists() {
    if (auto* controller = inputController.get()) {
        controller->starList = starList;
        controller->portalList = portalList;
    }
}

// ---- star lists ----

bool SelectConstellationLayer::systemStarsDue(int64_t now, int64_t lastFetch, bool haveList) {
    // The stored list is used while it exists and is younger than the limit. An age of exactly
    // kSystemStarsMaxAge is due already, since the comparison is strict. A stamp later than now
    // gives a negative age and counts as fresh.
    return !(now - lastFetch < kSystemStarsMaxAge && haveList);
}

void SelectConstellationLayer::GetSystemGeneratedStarsInfo() {
    auto* prefs = UserDefaultGManager::GetInstance();
    // A stamp that is not a number reads as 0: the system stars are fetched.
    int64_t last = prefs->Load<int64_t>(kGetSystemStarsTsTag, UserDefaultFileType::UserDefault, 0, true);
    int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    // With a fresh system list only the manual stars are requested. Otherwise the system request
    // goes first, and its reply in onStarInfo sends the manual one, so the two run one after the
    // other.
    if (!systemStarsDue(now, last, systemStarDataList && !systemStarDataList->empty())) {
        GetManualStarsInfo();
        return;
    }
    auto request = std::make_shared<ActionGetStarInfo>();
    request->setCallback(engine::Ref<SelectConstellationLayer>(this));
    request->actionFailCallback = starMapRequestFailed;
    // The system stars are asked for with constellation 0. The stored list is not tied to the
    // constellation on screen, and onStarInfo picks out the rows that belong to it.
    request->setParams(static_cast<int32_t>(StarData::StarType::SYSTEM), 0, 0);
    request->send();
}

void SelectConstellationLayer::GetManualStarsInfo() {
    auto request = std::make_shared<ActionGetStarInfo>();
    request->setCallback(engine::Ref<SelectConstellationLayer>(this));
    request->actionFailCallback = starMapRequestFailed;
    request->setParams(static_cast<int32_t>(StarData::StarType::MANUAL), constellationId, 0);
    request->send();
}

// Handles both replies of the opening. The system reply only refreshes the stored list and sends
// the manual request; the manual reply ends the loading, merges both lists and builds the map.
void SelectConstellationLayer::onStarInfo(ActionGetStarInfo& request) {
    auto* store = starMapStore();
    if (request.type == StarData::StarType::SYSTEM) {
        // The stamp is written only when a system reply has come, so a failed request leaves the
        // old one and the next opening asks again.
        UserDefaultGManager::GetInstance()->Save<int64_t>(DateTimeHelper::getCurrentTimeStamp(true, true), kGetSystemStarsTsTag,
                                                          UserDefaultFileType::UserDefault);
        systemStarDataList = store->getInstanceInfo<ModelList<StarData>>(true);
        GetManualStarsInfo();
        return;
    }
    Loading::Hide();
    starDataList.clear();
    if (systemStarDataList)
        for (const auto& s : *systemStarDataList)
            if (s && s->constellationId == constellationId) starDataList.push_back(s);
    if (request.starDataList)
        for (const auto& s : *request.starDataList)
            if (s && s->constellationId == constellationId) starDataList.push_back(s);
    remainStarDataList.clear();
    if (userStarExtract && userStarExtract->constellation_id == constellationId) {
        bool listed = std::any_of(starDataList.begin(), starDataList.end(), [this](const std::shared_ptr<StarData>& s) {
            return s->constellationId == constellationId && s->starId == userStarExtract->star_id;
        });
        // The player's running extraction has to have a star on the map even when neither list
        // names it. The star is then made from the extraction's own data, so that it gets a node
        // and the extract marker can be put on it.
        if (!listed) {
            DebugHelper::LogWarning("The star extracting is not exist in the star list. StarId : " +
                                    std::to_string(userStarExtract->star_id));
            starDataList.push_back(userStarExtract->GetStarData());
        }
    }
    // A reply for a screen that shows stars already (a late second reply) replaces them.
    removeStar();
    releaseMarkers();
    hideExtractMarker();
    GenerateConstellationStars();
    UpdateConstellationName();
    showExtractDetail();
    // During a visit the title card covers the map, and finishVisit sets the position behind it.
    // The open info's wish to go to the extracting star is not looked at.
    if (_visiting) {
        finishVisit();
        return;
    }
    if (constellationId < 1) return;
    // Three cases. With the wish set and an extraction at hand, the view goes to that star; with
    // the wish set but no extraction, the view stays where it is; without the wish, the stored
    // position is loaded.
    if (userStarExtract && layerInfo && layerInfo->moveToExtractStar) {
        if (auto* controller = inputController.get())
            controller->MoveTo({static_cast<float>(userStarExtract->x), static_cast<float>(userStarExtract->y)}, false);
        auto* panel = startUpPanel.get();
        // Selecting the star waits while the title card is up, because the end of the card's
        // sequence calls moveToExtractingStar itself. If the card went before the reply came, that
        // call found no stars, and it is made here.
        if (!panel || !panel->gameObject()->activeSelf()) moveToExtractingStar();
    } else if (!layerInfo || !layerInfo->moveToExtractStar) {
        LoadLastPosition();
    }
}

bool SelectConstellationLayer::showsExtractingStar(const StarData& star) const {
    return userStarExtract && star.starId == userStarExtract->star_id;
}

void SelectConstellationLayer::GenerateConstellationStars() {
    DebugHelper::Log("GenerateStars : " + std::to_string(starDataList.size()));
    for (const auto& star : starDataList) {
        if (!star) continue;
        bool extracting = showsExtractingStar(*star);
        // A star gets a node when its time is valid now. Tutorial stars and the one being
        // extracted get a node whatever their time says.
        if (star->isTimeValid() || constellationId == 0 || extracting) {
            auto* node = GeneratelStar(star);
            if (extracting && node) showExtractMarker(node);
        } else if (!star->isExpired()) {
            // Not valid yet and not expired means the star is still to come; update spawns it when
            // its time starts. An expired star goes into neither list.
            remainStarDataList.push_back(star);
        }
    }
    DebugHelper::Log("Remain Stars To Born: " + std::to_string(remainStarDataList.size()));
}

UI_ConstellationStarNode* SelectConstellationLayer::GeneratelStar(const std::shared_ptr<StarData>& star) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI3D, starNodeTemplate);
    auto* node = t ? t->gameObject()->getComponent<UI_ConstellationStarNode>() : nullptr;
    if (!node) {
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, t);
        return nullptr;
    }
    if (auto* sky = skyView.get()) t->setParent(sky->transform(), false);
    node->init(star);
    // The coordinates become a direction, and each star is put at the same distance kStarRadius
    // along it, so the stars lie on a sphere around the sky's centre.
    t->setLocalPosition(ConstellationController::coordinateDirection(
                            {static_cast<float>(star->x), static_cast<float>(star->y)}) *
                        kStarRadius);
    // The node has to be in starList before the marker is made: CreateMarkerOnDeterminedStar finds
    // it by its coordinates through FindStar and would make no marker for a node not listed yet.
    starList.emplace_back(node);
    if (auto* controller = inputController.get()) controller->starList.emplace_back(node);
    if (star->isDetermined()) CreateMarkerOnDeterminedStar(star);
    return node;
}

void SelectConstellationLayer::UpdateConstellationName() {
    WidgetSet::setText(constellationNameLabel, "");
    if (!constellationList) return;
    for (const auto& row : *constellationList) {
        if (!row || row->constellation_id != constellationId) continue;
        std::string name = LocalizationHelper::GetLocalizedString(row->name);
        WidgetSet::setText(startUpConstellationLabel, name);
        WidgetSet::setText(constellationNameLabel, name);
        return;
    }
}

void SelectConstellationLayer::removeStar() {
    for (auto& n : starList)
        if (auto* node = n.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, node->transform());
    starList.clear();
    targetStar.reset();
    shareLists();
}

void SelectConstellationLayer::releaseMarkers() {
    for (auto& m : focusMarkerList)
        if (auto* marker = m.get()) {
            // The callback is removed before the marker goes back to the pool. Otherwise an
            // unfocus during the release could reach OnUnFocusStar, which erases from the very
            // list this loop walks through.
            marker->OnUnFocus.clear();
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, marker->transform());
        }
    focusMarkerList.clear();
    for (auto& m : determinedMarkerList)
        if (auto* marker = m.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, marker->transform());
    determinedMarkerList.clear();
}

void SelectConstellationLayer::update() {
    refreshCoordinateLabel();
    if (constellationId < 1) return;
    // The expired nodes are gathered first and removed after the loop, because OnStarExpired
    // erases from starList and would upset the iteration. The scratch list is a field so that its
    // memory is reused from frame to frame.
    expiredScratch_.clear();
    for (auto& n : starList) {
        auto* node = n.get();
        if (!node || !node->StarData()) continue;
        const StarData& star = *node->StarData();
        // The star being extracted stays on the map past its own end, so that its marker and panel
        // still have a node to refer to.
        if (star.isExpired() && !showsExtractingStar(star)) expiredScratch_.push_back(node);
    }
    for (auto* node : expiredScratch_) OnStarExpired(node);
    expiredScratch_.clear();
    if (remainStarDataList.empty()) return;
    bool spawned = false;
    for (auto& star : remainStarDataList) {
        if (!star || !star->isTimeValid()) continue;
        GeneratelStar(star);
        // Emptying the entry marks it for the erase below, which runs once after the loop. Erasing
        // inside the loop would shift the elements being iterated.
        star.reset();  // spawned: dropped below
        spawned = true;
    }
    if (spawned)
        remainStarDataList.erase(std::remove(remainStarDataList.begin(), remainStarDataList.end(), nullptr),
                                 remainStarDataList.end());
}

void SelectConstellationLayer::refreshCoordinateLabel() {
    auto* controller = inputController.get();
    if (!starCamera || !controller) return;
    engine::Vector2 p = controller->GetPosition(true);
    // Rounds to the nearest whole number, with halves going to the even one in the default
    // rounding mode: 2.5 shows as 2 and 3.5 as 4. SaveLastPosition rounds the same way, so the
    // position stored is the one last shown.
    auto x = static_cast<int32_t>(std::nearbyint(p.x));
    auto y = static_cast<int32_t>(std::nearbyint(p.y));
    // The label is localized and formatted only when a rounded coordinate has changed. labelShown_
    // lets the first call write even when both coordinates are 0, and init clears it for each
    // opening.
    if (labelShown_ && x == labelX_ && y == labelY_) return;  // the same text: no new one
    labelShown_ = true;
    labelX_ = x;
    labelY_ = y;
    WidgetSet::setText(coordinateLabel, StringFormat::format(LocalizationHelper::GetLocalizedString("[[common_star_coordinate]]"), x, y));
}

void SelectConstellationLayer::OnStarExpired(UI_ConstellationStarNode* node) {
    if (!node) return;
    engine::Transform* t = node->transform();
    // The markers are dealt with while the node is still in use, since they are matched by its
    // transform.
    for (auto& m : focusMarkerList) {
        auto* marker = m.get();
        if (marker && marker->followTarget && marker->followTarget->target.get() == t) {
            // Unfocusing may come back through OnUnFocus into OnUnFocusStar, which erases this
            // entry from the list. The loop therefore has to be left at once.
            marker->UnFocus(true);
            break;
        }
    }
    for (auto it = determinedMarkerList.begin(); it != determinedMarkerList.end(); ++it) {
        auto* marker = it->get();
        if (marker && marker->target() == t) {
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, marker->transform());
            determinedMarkerList.erase(it);
            break;
        }
    }
    auto it = std::find_if(starList.begin(), starList.end(), [node](const engine::Ref<UI_ConstellationStarNode>& n) {
        return n.get() == node;
    });
    // A node that is not listed has been released already or was not spawned by this screen.
    // Leaving here keeps it from going to the pool twice.
    if (it == starList.end()) return;
    starList.erase(it);
    if (targetStar.get() == node) targetStar.reset();
    if (auto* controller = inputController.get()) {
        auto& shared = controller->starList;
        shared.erase(std::remove_if(shared.begin(), shared.end(),
                                    [node](const engine::Ref<UI_ConstellationStarNode>& n) { return !n || n.get() == node; }),
                     shared.end());
    }
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI3D, t);
}

// ---- selection and markers ----

void SelectConstellationLayer::SetTarget(engine::Transform* target) {
    if (target) {
        auto* node = target->gameObject()->getComponent<UI_ConstellationStarNode>();
        // A transform without a star node leaves the present selection as it is. Only a null
        // target clears the selection.
        if (!node) return;
        // Selecting the same star again skips the rate text but still shows the panel anew below.
        // The extraction methods rely on this: they change userStarExtract and then call SetTarget
        // with the same node to refresh the panel.
        if (targetStar.get() != node) {
            targetStar = engine::Ref<UI_ConstellationStarNode>(node);
            // The rate goes into the key of the text: a rate of 3 looks up [[star_rate_3_name]]. A
            // node without data counts as rate 0.
            int32_t rate = node->StarData() ? node->StarData()->rate : 0;
            WidgetSet::setText(starRateValueLabel,
                        LocalizationHelper::GetLocalizedString(StringFormat::format("[[star_rate_{0}_name]]", rate)));
        }
        if (auto* c = starDetailContainer.get()) c->setActive(true);
        if (auto* panel = starDetail.get()) panel->Show(node, userStarExtract);
        SoundGManager::Play(kSelectSound);
        return;
    }
    if (!targetStar) return;
    if (auto* panel = starDetail.get()) panel->Hide();
    targetStar.reset();
    WidgetSet::setText(starRateValueLabel, "");
}

void SelectConstellationLayer::OnFocusStar(engine::Transform* star) {
    if (!star) return;
    // A star has at most one focus marker. A second focus on the same star finds the marker that
    // already follows it and does nothing.
    for (auto& m : focusMarkerList) {
        auto* marker = m.get();
        if (marker && marker->followTarget && marker->followTarget->target.get() == star) return;
    }
    CreateMarkerOnFocusedStar(star);
}

void SelectConstellationLayer::CreateMarkerOnFocusedStar(engine::Transform* node) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, focusMarkerTemplate);
    auto* marker = t ? t->gameObject()->getComponent<UI_StarFocusMarker>() : nullptr;
    if (!marker) {
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        return;
    }
    if (auto* follow = marker->followTarget.get()) follow->gameCamera = starCamera;
    engine::Ref<SelectConstellationLayer> self(this);
    // A marker from the pool may still have callbacks from an earlier use. They are removed so
    // that one unfocus calls this screen once.
    marker->OnUnFocus.clear();
    marker->OnUnFocus += [self](UI_StarFocusMarker* m) {
        if (auto* s = self.get()) s->OnUnFocusStar(m);
    };
    marker->Focus(node);
    WidgetHelper::AddChild(focusMarkerContainer.get(), t->gameObject());
    focusMarkerList.emplace_back(marker);
}

void SelectConstellationLayer::OnUnFocusStar(UI_StarFocusMarker* marker) {
    auto it = std::find_if(focusMarkerList.begin(), focusMarkerList.end(),
                           [marker](const engine::Ref<UI_StarFocusMarker>& m) { return m.get() == marker; });
    // Only a marker still in the list is released, so a repeated unfocus of the same marker does
    // not put it into the pool a second time.
    if (it == focusMarkerList.end() || !marker) return;
    focusMarkerList.erase(it);
    marker->OnUnFocus.clear();
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, marker->transform());
}

// Looks only at spawned nodes, so a star still waiting in remainStarDataList is not found. The
// coordinates must match exactly, and if two stars share them the one spawned first is returned.
UI_ConstellationStarNode* SelectConstellationLayer::FindStar(int32_t x, int32_t y) const {
    for (const auto& n : starList) {
        auto* node = n.get();
        if (!node || !node->StarData()) continue;
        const StarData& s = *node->StarData();
        if (s.constellationId == constellationId && s.x == x && s.y == y) return node;
    }
    return nullptr;
}

void SelectConstellationLayer::CreateMarkerOnDeterminedStar(const std::shared_ptr<StarData>& star) {
    if (!star) return;
    auto* node = FindStar(star->x, star->y);
    if (!node) return;
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, determinedMarkerTemplate);
    auto* marker = t ? t->gameObject()->getComponent<UI_StarDeterminedMarker>() : nullptr;
    if (!marker) {
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        return;
    }
    marker->init(starCamera.get(), node);
    WidgetHelper::AddChild(determinedMarkerContainer.get(), t->gameObject());
    determinedMarkerList.emplace_back(marker);
    marker->show();
}

void SelectConstellationLayer::showExtractMarker(UI_ConstellationStarNode* node) {
    auto* marker = extractMarker.get();
    if (!marker || !node) return;
    marker->gameObject()->setActive(true);
    marker->disableIfInvisible = true;
    marker->target = engine::Ref<engine::Transform>(node->transform());
    marker->gameCamera = starCamera;
}

void SelectConstellationLayer::hideExtractMarker() {
    auto* marker = extractMarker.get();
    if (!marker) return;
    // The target is dropped along with the marker, since the node it follows may go back to the
    // pool and be used for another star.
    marker->target.reset();
    marker->gameObject()->setActive(false);
}

// Takes the view to the extracting star and selects it, once per request in the open info. The
// request is cleared only when the node was found, so a call made before the stars have arrived
// leaves it standing for the next call.
void SelectConstellationLayer::moveToExtractingStar() {
    if (!userStarExtract || !layerInfo || !layerInfo->moveToExtractStar) return;
    if (auto* controller = inputController.get())
        controller->MoveTo({static_cast<float>(userStarExtract->x), static_cast<float>(userStarExtract->y)}, false);
    for (const auto& n : starList) {
        auto* node = n.get();
        if (!node || !node->StarData()) continue;
        const StarData& s = *node->StarData();
        if (s.constellationId == constellationId && s.starId == userStarExtract->star_id) {
            SetTarget(node->transform());
            layerInfo->moveToExtractStar = false;
            return;
        }
    }
}

// ---- requests and popups ----

void SelectConstellationLayer::actionSuccess(ActionBase& action) {
    switch (action.actionName()) {
        case ActionName::ACTION_GET_STAR_INFO:
            if (auto* request = dynamic_cast<ActionGetStarInfo*>(&action)) {
                // The full star lists and the refresh of a single star arrive under the same
                // action name. They are told apart by whether the reply belongs to the very
                // request kept in actionUpdateStarInfo.
                if (request == actionUpdateStarInfo.get())
                    onUpdateStarInfo(*request);
                else
                    onStarInfo(*request);
            }
            return;
        case ActionName::ACTION_STAR_EXTRACT:
            if (auto* request = dynamic_cast<ActionStarExtract*>(&action)) onExtractStarted(*request);
            return;
        case ActionName::ACTION_STAR_INVITE_EXTRACT:
            Loading::Hide();
            return;
        case ActionName::ACTION_STAR_INSTANT_EXTRACT: {
            // The extraction is cleared and the panels are refreshed before the reward popup
            // opens, so the map behind it already shows the star without an extraction.
            onExtractionEnded();
            auto* request = dynamic_cast<ActionStarInstantExtract*>(&action);
            if (request) CreateExtractCompletedPopUp(request->reward);
            return;
        }
        case ActionName::ACTION_STAR_STOP_EXTRACT:
            onExtractionEnded();
            return;
        case ActionName::ACTION_GET_CONSTELLATION_INFO: {
            auto* request = dynamic_cast<ActionGetConstellationInfo*>(&action);
            if (!request) return;
            bool notice = request->reward_notice;
            Loading::Hide();
            // The server reports the reward, so the extraction is over. It is set to null before
            // anything is hidden, so nothing refreshed from here on shows it as running.
            if (notice) {
                userStarExtract = nullptr;
                hideExtractDetail();
                SetTarget(nullptr);
                hideExtractMarker();
                CreateExtractCompletedPopUp(request->reward);
                return;
            }
            // The reply re-based the server's time: an extraction that seemed over may not be.
            // Then the check came early, and the panel counts down to the end as now reckoned,
            // whose report checks again with the retries afresh.
            if (userStarExtract && userStarExtract->constellation_id >= 1) {
                followStoredEnd(userStarExtract);
                if (!userStarExtract->isFinished()) {
                    retryCount = 0;
                    if (auto* panel = extractDetail.get()) panel->Rearm(userStarExtract);
                    return;
                }
            }
            // The value before the increment decides. The first reply without a reward sees 0 and
            // the second sees 1, and each asks for another check; the third sees 2 and stops. The
            // count is then 3, which CheckExtractProgress refuses as well, until it is set back to
            // 0.
            int32_t before = retryCount++;
            if (before <= 1) CheckExtractProgress();
            return;
        }
        case ActionName::ACTION_COMPLETE_CONSTELLATION_TUTORIAL:
            if (auto* request = dynamic_cast<ActionCompleteConstellationTutorial*>(&action)) onTutorialCompleted(*request);
            return;
        default:
            return;
    }
}

void SelectConstellationLayer::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (!popup) return;
    // All popups answer here and are told apart by object, not by name. The stored references and
    // the requests kept in fields must therefore stay in place while their popups are open.
    if (popup == _extractCompletedPopupController.get()) {
        if (button == PopupButton::CENTER || button == PopupButton::BACK) {
            if (auto* controller = inputController.get()) controller->SnapToNearestStar();
            raise(OnClickExtractCompletePopUp);
        } else {
            CheckExtractProgress();
        }
        return;
    }
    if (popup == _visitPopupController.get()) {
        if (button != PopupButton::RIGHT) {
            CheckExtractProgress();
            return;
        }
        auto settings = starMapStore()->getInstanceInfo<LocalSettingData>();
        std::vector<std::shared_ptr<ConstellationData>> others;
        if (settings && settings->constellationList)
            for (const auto& row : *settings->constellationList)
                if (row && row->constellation_id != constellationId) others.push_back(row);
        // With no other constellation known there is nowhere to go. The test comes before the
        // overlay is raised and the map cleared, so the present map stays untouched.
        if (others.empty()) return;
        Loading::Show(false, true, true);
        // Makes onStarInfo end in finishVisit when the new stars arrive, instead of going to the
        // extracting star or the last position directly.
        _visiting = true;
        hideExtractDetail();
        starDataList.clear();
        remainStarDataList.clear();
        WidgetSet::setText(constellationNameLabel, "");
        WidgetSet::setText(startUpConstellationLabel, "");
        removeStar();
        releaseMarkers();
        hideExtractMarker();
        int index = engine::Random::presentation().range(0, static_cast<int>(others.size()));
        constellationId = others[static_cast<size_t>(index)]->constellation_id;
        if (layerInfo) layerInfo->constellationId = constellationId;
        if (auto* panel = startUpPanel.get()) {
            // Stops a fade still running on the title card, then fades the card in over half a
            // second while the stars of the new constellation are fetched.
            tween::Tweens::kill(tween::TweenId(panel));
            panel->gameObject()->setActive(true);
            panel->setAlpha(0);
            starMapFade(panel, 1, 0.5f);
        }
        GetSystemGeneratedStarsInfo();
        return;
    }
    if (popup == _coordinatePopupController.get()) {
        if (button != PopupButton::RIGHT) return;
        auto* p = _coordinatePopupController.get();
        std::string xs = p->xInput ? p->xInput->value() : "";
        std::string ys = p->yInput ? p->yInput->value() : "";
        auto x = starMapInt(Value(xs), "The typed x");
        auto y = starMapInt(Value(ys), "The typed y");
        // An empty optional means the text was not a number. A typed 0 is a valid coordinate and
        // passes, because the test is on the optional and not on its value.
        if (!x || !y) return;  // the popup has closed; nothing moves
        OnFindStar(*x, *y);
        return;
    }
    if (actionCompleteConstellationTutorial && popup == actionCompleteConstellationTutorial->ErrorPopup()) {
        // The tutorial's completion was refused: answering its error popup, with whichever button,
        // leaves the map for the lobby.
        auto* controller = LayerController::GetInstance();
        if (controller) controller->ShowLayerOnTop(controller->GetLayer<LobbyLayer>(), false);
        return;
    }
    // updateStarId is set only by actionFail, for the one error code that calls for a refresh.
    // After that popup is answered, just this star is fetched again, and onUpdateStarInfo takes
    // over its count.
    if (actionStarExtract && popup == actionStarExtract->ErrorPopup() && updateStarId >= 1) {
        actionUpdateStarInfo = std::make_shared<ActionGetStarInfo>();
        actionUpdateStarInfo->setCallback(engine::Ref<SelectConstellationLayer>(this));
        actionUpdateStarInfo->setParams(static_cast<int32_t>(StarData::StarType::SYSTEM), constellationId, updateStarId);
        actionUpdateStarInfo->send();
    }
}

void SelectConstellationLayer::raise(const SelectConstellationDelegate& event) {
    // A copy: the handler may clear or replace its own field while it runs.
    SelectConstellationDelegate handler = event;
    if (handler) handler(this);
}

void SelectConstellationLayer::storeSystemStars() {
    if (systemStarDataList) starMapStore()->setInstanceInfo(systemStarDataList);
}

// ---- extraction ----

void SelectConstellationLayer::OnDetermine(const std::shared_ptr<StarData>& star) {
    if (!star) return;
    if (star->isDetermined()) {
        CreateMarkerOnDeterminedStar(star);
        if (constellationId == 0) raise(OnDetermineCallback);
    }
    // The system list is reused by later openings until it is too old, so a change to one of its
    // stars has to be written back. Manual stars are fetched on each opening and need no such
    // step.
    if (star->starType == StarData::StarType::SYSTEM) storeSystemStars();
}

void SelectConstellationLayer::OnStarExtract(const std::shared_ptr<StarData>& star, bool publicExtraction) {
    if (!star) return;
    // The request is kept in a field because onPopupBtnClick later compares the answered popup
    // with this request's error popup.
    actionStarExtract = std::make_shared<ActionStarExtract>();
    actionStarExtract->setCallback(engine::Ref<SelectConstellationLayer>(this));
    engine::Ref<SelectConstellationLayer> self(this);
    actionStarExtract->actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    actionStarExtract->setParams(star, publicExtraction);
    actionStarExtract->send();
}

void SelectConstellationLayer::onExtractStarted(ActionStarExtract& request) {
    Loading::Hide();
    if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
    auto* store = starMapStore();
    user = store->getInstanceInfo<User>(true);
    userStarExtract = store->getInstanceInfo<UserStarExtract>(true);
    if (userStarExtract) {
        // Both ids are compared, because the system list also holds stars of other constellations.
        auto matches = [this](const std::shared_ptr<StarData>& s) {
            return s && s->starId == userStarExtract->star_id && s->constellationId == userStarExtract->constellation_id;
        };
        auto it = std::find_if(starDataList.begin(), starDataList.end(), matches);
        if (it != starDataList.end()) (*it)->extract_count = userStarExtract->extract_count;
        if (request.starData && request.starData->starType == StarData::StarType::SYSTEM && systemStarDataList) {
            auto sys = std::find_if(systemStarDataList->begin(), systemStarDataList->end(), matches);
            // The map's list and the system list may hold separate objects for the same star, so
            // the new count is put into each. The system list is then stored for later openings.
            if (sys != systemStarDataList->end()) (*sys)->extract_count = userStarExtract->extract_count;
            storeSystemStars();
        }
    }
    // The panel is hidden and then shown again through SetTarget, which passes it the new
    // extraction. userStarExtract therefore has to be replaced before this point.
    if (auto* panel = starDetail.get()) panel->Hide();
    if (auto* node = targetStar.get()) {
        SetTarget(node->transform());
        showExtractMarker(node);
    }
    showExtractDetail();
    // Comes last, so that a listener finds the extraction, the marker and the panels already in
    // their new state.
    raise(OnExtractionBegin);
}

void SelectConstellationLayer::OnStartExtractTutorStar() {
    std::shared_ptr<StarData> first = starDataList.empty() ? nullptr : starDataList.front();
    if (!first) return;
    // Stands in for the player when no copy could be read, so the tutorial's extraction can be
    // made either way. No request goes out here; the extraction exists only on this screen until
    // the completion is sent.
    User fallback;
    userStarExtract = UserStarExtract::createStarExtractForTutorial(user ? *user : fallback, first->reward_chip_rate,
                                                                    first->reward, false);
    if (auto* panel = starDetail.get()) panel->Hide();
    if (!starList.empty())
        if (auto* node = starList.front().get()) SetTarget(node->transform());
    raise(OnExtractionBegin);
}

void SelectConstellationLayer::OnInstantCompleteExtraction() { sendInstantCompleteExtraction(false); }

void SelectConstellationLayer::OnInstantCompleteGroupExtraction() { sendInstantCompleteExtraction(true); }

// One route for both buttons: the group flag goes to the server's instant finish, or as 1/0 to the
// tutorial's completion when there is no constellation yet.
void SelectConstellationLayer::sendInstantCompleteExtraction(bool group) {
    if (!userStarExtract) return;
    Loading::Show(false, true, true);
    // The overlay raised above is lowered by the reply or by the failure handler. The two routes
    // use different handlers: the tutorial's goes through actionFail, so that answering its error
    // popup comes back to this screen and leads to the lobby.
    if (constellationId > 0) {
        actionStarInstantExtract = std::make_shared<ActionStarInstantExtract>();
        actionStarInstantExtract->setCallback(engine::Ref<SelectConstellationLayer>(this));
        actionStarInstantExtract->actionFailCallback = starMapRequestFailed;
        actionStarInstantExtract->setParams(userStarExtract->user_star_extract_id, group);
        actionStarInstantExtract->send();
        return;
    }
    actionCompleteConstellationTutorial = std::make_shared<ActionCompleteConstellationTutorial>();
    actionCompleteConstellationTutorial->setCallback(engine::Ref<SelectConstellationLayer>(this));
    engine::Ref<SelectConstellationLayer> self(this);
    actionCompleteConstellationTutorial->actionFailCallback = [self](ActionBase& a, const std::string& code,
                                                                     const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    actionCompleteConstellationTutorial->setParams(group ? 1 : 0);
    actionCompleteConstellationTutorial->send();
    // Raised once the request has been sent, not on its success. A listener must not take it to
    // mean that the reward is there; that comes in onTutorialCompleted.
    raise(OnInstantExtractionCompelete);
}

void SelectConstellationLayer::onExtractionEnded() {
    Loading::Hide();
    if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
    auto* store = starMapStore();
    user = store->getInstanceInfo<User>(true);
    // The extraction is removed from the screen and from the store. If it stayed in the store, the
    // next opening would read it back and show it as running.
    userStarExtract = nullptr;
    store->resetInstanceInfo<UserStarExtract>();
    hideExtractDetail();
    if (auto* panel = starDetail.get()) panel->Hide();
    // Shows the selected star again, now without an extraction, after its panel was hidden above.
    // With nothing selected the panel stays hidden.
    if (auto* node = targetStar.get()) SetTarget(node->transform());
    hideExtractMarker();
}

void SelectConstellationLayer::showExtractDetail() {
    auto* panel = extractDetail.get();
    if (!panel) return;
    // The panel shows only an extraction that runs in the constellation on screen. After a visit
    // to another constellation it stays hidden, although userStarExtract is still set.
    if (constellationId < 1 || !userStarExtract || userStarExtract->constellation_id != constellationId) {
        hideExtractDetail();
        return;
    }
    panel->Show(userStarExtract);
}

void SelectConstellationLayer::hideExtractDetail() {
    auto* panel = extractDetail.get();
    if (panel && panel->gameObject()->activeSelf()) panel->Hide();
}

void SelectConstellationLayer::onTutorialCompleted(ActionCompleteConstellationTutorial& request) {
    auto* store = starMapStore();
    auto tuto = store->getInstanceInfo<Tuto_Data>(true);
    // The step is finished, stored and sent only while it is still open, so a second completion
    // does not report it again. The rest below runs in either case.
    if (tuto && !tuto->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE)) {
        tuto->FinishTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE);
        tuto->current_phase = "11.6";
        store->setInstanceInfo(tuto);
        auto step = std::make_shared<ActionUpdateTutorialStep>();
        step->setCallback(engine::Ref<SelectConstellationLayer>(this));
        step->setParams(tuto->tutor_step);
        step->send();
    }
    Loading::Hide();
    userStarExtract = nullptr;
    store->resetInstanceInfo<UserStarExtract>();
    SetTarget(nullptr);
    hideExtractMarker();
    // The two popup systems each have their own back key switch, so both have to be turned on
    // before the reward popup opens.
    PopupBaseController::enableBackKey = true;
    PopupGManager::enableBackKey = true;
    CreateExtractCompletedPopUp(request.completeTutoReward);
}

void SelectConstellationLayer::OnStopExtraction() {
    if (!userStarExtract) return;
    Loading::Show(false, true, true);
    // One request object serves every stop on this screen. Only the id is set anew each time,
    // because the running extraction may be a different one.
    if (!actionStarStopExtract) {
        actionStarStopExtract = std::make_shared<ActionStarStopExtract>();
        actionStarStopExtract->setCallback(engine::Ref<SelectConstellationLayer>(this));
        actionStarStopExtract->actionFailCallback = starMapRequestFailed;
    }
    actionStarStopExtract->setParams(userStarExtract->user_star_extract_id);
    actionStarStopExtract->send();
}

void SelectConstellationLayer::OnStarExtractCompleted() {
    DebugHelper::Log("OnStarExtractCompleted");
    CheckExtractProgress();
}

// The difference is in milliseconds, and the result is in seconds. A difference of 2500 gives 1 +
// 2.5 = 3.5 seconds; one of -5000 gives 1 - 5 = -4, which is raised to 1.
float SelectConstellationLayer::progressCheckDelay() {
    // At least a second after the reply whatever the difference: with the device far behind
    // the formula alone falls to nothing, and the checks went out back to back.
    return std::max(1.0f, 1.0f + static_cast<float>(DateTimeHelper::localServerTimeDiff.load()) * 0.001f);
}

// The screen's copy of the extraction may be another object than the store's, and only the stored
// one follows the server. The end time is taken over only when both have the same id, so the end
// of a newer extraction does not land on the one shown.
void SelectConstellationLayer::followStoredEnd(const std::shared_ptr<UserStarExtract>& shown) {
    auto stored = starMapStore()->getInstanceInfo<UserStarExtract>();
    if (stored && shown && stored != shown && stored->user_star_extract_id == shown->user_star_extract_id)
        shown->end_ts = stored->end_ts;
}

void SelectConstellationLayer::CheckExtractProgress() {
    // Nothing is asked while the extraction still runs or after the retries are used up. That
    // makes it fine to call this from popup answers that have nothing to do with an extraction.
    if (!userStarExtract || !userStarExtract->isFinished() || retryCount > 2) return;
    // Unnamed: two checks may wait side by side.
    startRoutine(checkExtractProgressRoutine(engine::Ref<SelectConstellationLayer>(this), progressCheckDelay()));
}

engine::Routine SelectConstellationLayer::checkExtractProgressRoutine(engine::Ref<SelectConstellationLayer> self, float delay) {
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    // The screen may have gone during the delay; then no request is made.
    if (!self) co_return;
    auto request = std::make_shared<ActionGetConstellationInfo>();
    request->setCallback(self);
    request->setParams(Value{{"es", Value::array()}, {"se", Value::array()}});
    request->send();
}

void SelectConstellationLayer::CreateExtractCompletedPopUp(const std::shared_ptr<Reward>& reward) {
    ShowExtractCompletedPopup(_extractCompletedPopupController, PopupCallBackRef(this), reward);
}

void SelectConstellationLayer::actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMessage) {
    Loading::Hide();  // raised by the screen for the tutorial's completion; not left over the popup
    // The answer object leads the button press back to onPopupBtnClick for the two actions below,
    // where the popup is recognised by its request.
    auto answer = std::make_shared<StarMapErrorAnswer>(engine::Ref<SelectConstellationLayer>(this));
    if (action.actionName() == ActionName::ACTION_COMPLETE_CONSTELLATION_TUTORIAL) {
        action.ShowError(ErrorType::SKIP, errorMessage, answer);
        return;
    }
    if (action.actionName() == ActionName::ACTION_STAR_EXTRACT) {
        // The star is noted before the popup is shown, so its id is ready when the player answers.
        // Other error codes leave updateStarId alone, and answering their popup then fetches
        // nothing.
        if (errorCode == "150006")
            if (auto* request = dynamic_cast<ActionStarExtract*>(&action); request && request->starData)
                updateStarId = request->starData->starId;
        action.ShowError(ErrorType::SKIP, errorMessage, answer);
    }
}

void SelectConstellationLayer::onUpdateStarInfo(ActionGetStarInfo& request) {
    // Used up here, so a later extraction error with another code does not fetch this star again.
    updateStarId = 0;
    if (request.starDataList) {
        for (const auto& fresh : *request.starDataList) {
            if (!fresh || fresh->constellationId != constellationId) continue;
            // Only the count is taken over, into the list entry and into the node's own data, as
            // these may be separate objects. If the star is selected, SetTarget shows its panel
            // again with the new count.
            for (const auto& s : starDataList)
                if (s && s->starId == fresh->starId) s->extract_count = fresh->extract_count;
            for (const auto& n : starList) {
                auto* node = n.get();
                if (!node || !node->StarData() || node->StarData()->starId != fresh->starId) continue;
                node->StarData()->extract_count = fresh->extract_count;
                if (node == targetStar.get()) SetTarget(node->transform());
            }
        }
    }
    storeSystemStars();
}

void SelectConstellationLayer::OnCheckProgress() {
    auto* lobby = lobbySceneController.get();
    if (!lobby) return;
    if (auto* bar = lobby->GetBotBarController()) bar->onExtractionBtnClick();
}

void SelectConstellationLayer::OnBuyCredit() {
    if (auto* controller = LayerController::GetInstance())
        controller->addLayer(shopTemplate, std::make_shared<ShopLayer::ShopLayerInfo>(lobbySceneController.get()), false);
}

void SelectConstellationLayer::OnShowExtractOptions() {
    if (!extractOptionsPopup) return;
    // The popup object made in init is shown again and again, so it gets the extraction of the
    // moment just before each showing.
    extractOptionsPopup->userStarExtract = userStarExtract;
    extractOptionsPopup->lobbySceneController = lobbySceneController;
    if (auto* queue = PopupQueueController::GetInstance()) queue->addPopupNow(extractOptionsPopup, true, true);
}

// ---- navigation ----

void SelectConstellationLayer::LoadLastPosition() {
    std::string text = UserDefaultGManager::GetInstance()->Load(kConstellationLastPositionTag, UserDefaultFileType::UserDefault,
                                                               "", true);
    if (text.empty()) return;
    // Parsed without exceptions, so damaged text gives a value that is not an object and is turned
    // away below. A good record has one member for each constellation id, such as
    // {"3":{"x":12,"y":-5}}.
    Value record = Value::parse(text, nullptr, false);
    if (!record.is_object()) {
        DebugHelper::LogWarning("The last positions are not a JSON object; none is used");
        return;
    }
    constellationPositionDict = record;
    auto it = record.find(std::to_string(constellationId));
    if (it == record.end() || !it->is_object()) return;
    // A coordinate missing from the record counts as 0, while one that is present but not a number
    // leaves its optional empty and the view unmoved.
    std::optional<int32_t> x = 0, y = 0;
    if (it->contains("x")) x = starMapInt((*it)["x"], "The last position's x");
    if (it->contains("y")) y = starMapInt((*it)["y"], "The last position's y");
    if (!x || !y) return;  // a damaged member counts as none
    DebugHelper::Log(StringFormat::format("Last Position : [ x : {0}, y : {1} ].", *x, *y));
    if (auto* controller = inputController.get()) controller->MoveTo({static_cast<float>(*x), static_cast<float>(*y)}, false);
    DebugHelper::Log("starList Count : " + std::to_string(starList.size()));
    if (auto* node = FindStar(*x, *y)) SetTarget(node->transform());
}

void SelectConstellationLayer::SaveLastPosition() {
    auto* controller = inputController.get();
    if (!controller) return;
    engine::Vector2 p = controller->GetPosition(true);
    // Every other constellation's member of the stored record stays, also when this
    // opening never read it.
    std::string text = UserDefaultGManager::GetInstance()->Load(kConstellationLastPositionTag, UserDefaultFileType::UserDefault,
                                                               "", true);
    Value stored = text.empty() ? Value() : Value::parse(text, nullptr, false);
    // The stored record comes first, then the one read during this opening, then an empty one, so
    // a damaged record does not stop the saving.
    Value record = stored.is_object() ? stored : constellationPositionDict;
    if (!record.is_object()) record = Value::object();
    // Only this constellation's member is replaced. In constellation 7 at 12.4 and -3.6 the member
    // becomes "7":{"x":12,"y":-4}.
    record[std::to_string(constellationId)] =
        Value{{"x", static_cast<int32_t>(std::nearbyint(p.x))}, {"y", static_cast<int32_t>(std::nearbyint(p.y))}};
    constellationPositionDict = record;
    UserDefaultGManager::GetInstance()->Save(record.dump(), kConstellationLastPositionTag, UserDefaultFileType::UserDefault);
    DebugHelper::Log(StringFormat::format("Save Last Position : [ x : {0}, y : {1} ].", p.x, p.y));
}

void SelectConstellationLayer::OnCoordinateClick() {
    // The popup is made on the first click and kept for the next ones until reset gives it back.
    // The stored reference is also how onPopupBtnClick knows its answers.
    if (!_coordinatePopupController) {
        auto* p = PopupGManager::Create<CoordinatePopupController>(CoordinatePopupController::kTemplateName);
        if (!p) return;
        p->popupName = PopupName::POPUP_COORDINATE;
        p->popupCallBack = PopupCallBackRef(this);
        _coordinatePopupController = engine::Ref<CoordinatePopupController>(p);
    }
    PopupGManager::ShowPopUp(_coordinatePopupController.get(), true);
}

void SelectConstellationLayer::OnFindStar(int32_t x, int32_t y) {
    auto* controller = inputController.get();
    if (!controller) return;
    // A star lying exactly at the typed coordinates is snapped to; any other place is only moved
    // to, so a typed position without a star still works.
    if (auto* node = FindStar(x, y))
        controller->SnapTo(node->transform());
    else
        controller->MoveTo({static_cast<float>(x), static_cast<float>(y)}, true);
}

void SelectConstellationLayer::VisitOtherConstellation() {
    if (constellationId <= 0) return;
    if (!_visitPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        p->setDescription(LocalizationHelper::GetLocalizedString("[[popup_visit_another_constellation]]"));
        _visitPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_visitPopupController.get(), true);
}

void SelectConstellationLayer::finishVisit() {
    _visiting = false;
    auto* panel = startUpPanel.get();
    engine::Ref<SelectConstellationLayer> self(this);
    auto seq = tween::Sequence::create();
    // The card began its half-second fade-in when the visit was confirmed, so after this second it
    // covers the map fully and the jump to the new position is not seen.
    seq->appendInterval(1);
    seq->appendCallback([self] {
        auto* s = self.get();
        if (!s) return;
        // The view goes to the centre first, because LoadLastPosition moves nothing when this
        // constellation has no stored position; the view would otherwise stay where the last
        // constellation was left.
        if (auto* controller = s->inputController.get()) controller->MoveTo({0, 0}, false);
        s->LoadLastPosition();
    });
    seq->append(starMapFade(panel, 0, 0.5f));
    seq->appendCallback([self] {
        if (auto* s = self.get())
            if (auto* p = s->startUpPanel.get()) p->gameObject()->setActive(false);
    });
}

// ---- pooling ----

void SelectConstellationLayer::reset() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    // After an ordinary hide OnHideDone has released much of this already. Each step below skips
    // empty references and lists, so an object given back there is not given back again here.
    retryCount = 0;
    updateStarId = 0;
    starDataList.clear();
    remainStarDataList.clear();
    _visiting = false;
    removePortals();
    removeStar();
    removeSky();
    releaseMarkers();
    if (auto* container = determinedMarkerContainer.get()) {
        std::vector<engine::Transform*> children;
        // The children are copied first because each release may take a child out of its parent
        // while the loop runs. This also catches markers under the container that are no longer in
        // determinedMarkerList.
        for (auto* c : container->transform()->children()) children.push_back(c);
        for (auto* c : children) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, c);
    }
    if (auto* panel = starDetail.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, panel->transform());
    starDetail.reset();
    if (auto* panel = extractDetail.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, panel->transform());
    extractDetail.reset();
    if (auto* tracer = starTracer.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, tracer->transform());
    starTracer.reset();
    hideExtractMarker();
    PopupGManager::DespawnPopup(_coordinatePopupController);
    PopupGManager::DespawnPopup(_extractCompletedPopupController);
    PopupGManager::DespawnPopup(_visitPopupController);
    if (holdLayerShow_) {
        // A tutorial map pooled before its title card ended gives the handler back.
        if (auto* controller = LayerController::GetInstance()) controller->onLayerShow = keptLayerShow_;
        holdLayerShow_ = false;
        keptLayerShow_ = nullptr;
    }
}

void SelectConstellationLayer::onDespawned() { reset(); }

// ---- templates ----

namespace {

// Wraps a build function as a pool template: the factory makes an empty object under the given
// parent and lets build add the components. The name is captured as a bare pointer, so it has to
// outlive the template; the callers here pass string literals.
std::shared_ptr<engine::PoolTemplate> starMapTemplate(const char* name, void (*build)(engine::GameObject*)) {
    return engine::PoolTemplate::fromFactory(name, [name, build](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        build(go);
        return go;
    });
}

void buildStarMapPortal(engine::GameObject* root) {
    root->setLayer(engine::Layers::nameToLayer("Constellation"));
    root->addComponent<engine::BoxCollider>()->size = {1, 1, 1};
}

void buildStarMapSkyView(engine::GameObject* root) {
    engine::GameObject* cam = engine::GameObject::create("StarCamera", root->transform());
    auto* camera = cam->addComponent<engine::Camera>();
    // The mask has one bit for each layer. With the layer at index 8 it would be 1 << 8 = 256, so
    // the camera draws the objects of that layer and nothing else.
    camera->cullingMask = 1u << engine::Layers::nameToLayer("Constellation");
    auto* box = cam->addComponent<engine::Skybox>();
    box->material = engine::Material::create("SkyView-default", engine::Skybox::kSixSidedShader);
}

std::shared_ptr<engine::PoolTemplate> starMapSegmentTemplate() {
    // Built on the first call and shared afterwards, so all control markers take their line
    // segments from the same template.
    static const auto tpl = starMapTemplate("StarMapGuideLine", [](engine::GameObject* go) { go->addComponent<gui::UISprite>(); });
    return tpl;
}

}  // namespace

void SelectConstellationLayer::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* layer = root->addComponent<SelectConstellationLayer>();
    auto child = [](engine::GameObject* parent, const char* name) { return engine::GameObject::create(name, parent->transform()); };
    auto label = [&](engine::GameObject* parent, const char* name) {
        return engine::Ref<gui::UILabel>(child(parent, name)->addComponent<gui::UILabel>());
    };
    engine::GameObject* card = child(root, "StartUpPanel");
    layer->startUpPanel = engine::Ref<gui::UIPanel>(card->addComponent<gui::UIPanel>());
    layer->startUpConstellationLabel = label(card, "StartUpConstellationLabel");
    layer->constellationNameLabel = label(root, "ConstellationNameLabel");
    layer->starRateLabel = label(root, "StarRateLabel");
    layer->starRateValueLabel = label(root, "StarRateValueLabel");
    layer->coordinateLabel = label(root, "CoordinateLabel");
    layer->determinedMarkerContainer = engine::Ref<engine::GameObject>(child(root, "DeterminedMarkerContainer"));
    layer->focusMarkerContainer = engine::Ref<engine::GameObject>(child(root, "FocusMarkerContainer"));
    layer->starDetailContainer = engine::Ref<engine::GameObject>(child(root, "StarDetailContainer"));
    layer->extractDetailContainer = engine::Ref<engine::GameObject>(child(root, "ExtractDetailContainer"));
    engine::GameObject* markerGo = child(root, "ControlMarker");
    // The marker's components have to exist before the controller looks them up with getComponent
    // two steps below; in the other order it would get an empty reference.
    UI_ConstellationControlMarker::buildTemplate(markerGo, starMapSegmentTemplate());
    auto* controller = child(root, "InputController")->addComponent<ConstellationController2>();
    controller->marker = engine::Ref<UI_ConstellationControlMarker>(markerGo->getComponent<UI_ConstellationControlMarker>());
    controller->selectConstellationLayer = engine::Ref<SelectConstellationLayer>(layer);
    layer->inputController = engine::Ref<ConstellationController2>(controller);
    engine::GameObject* extract = child(root, "ExtractMarker");
    layer->extractMarker = engine::Ref<gui::UIFollowTarget>(extract->addComponent<gui::UIFollowTarget>());
    extract->setActive(false);
    // The buttons hold a Ref to the screen being built here, so each screen made by the factory
    // has buttons that call that screen, and a press after it is gone does nothing.
    engine::Ref<SelectConstellationLayer> self(layer);
    auto button = [&](const char* name, void (SelectConstellationLayer::*handler)()) {
        auto* b = child(root, name)->addComponent<gui::UIButton>();
        b->onClick.emplace_back([self, handler] {
            if (auto* s = self.get()) (s->*handler)();
        });
        return engine::Ref<gui::UIButton>(b);
    };
    // Only this button is kept in a field, because init switches it off for the tutorial and on
    // for other constellations. The others need nothing beyond their click handler.
    layer->coordinateBtn = button("CoordinateButton", &SelectConstellationLayer::OnCoordinateClick);
    button("InstantCompleteButton", &SelectConstellationLayer::OnInstantCompleteExtraction);
    button("InstantCompleteGroupButton", &SelectConstellationLayer::OnInstantCompleteGroupExtraction);
    button("StopExtractionButton", &SelectConstellationLayer::OnStopExtraction);
    button("BuyCreditButton", &SelectConstellationLayer::OnBuyCredit);

    // The templates are static: the first screen built creates them, and later ones get the same
    // objects, so their spawns share one template per kind.
    static const auto starNode = starMapTemplate("UI_ConstellationStarNode", &UI_ConstellationStarNode::buildTemplate);
    static const auto portal = starMapTemplate("ConstellationPortal", &buildStarMapPortal);
    static const auto sky = starMapTemplate("SkyView", &buildStarMapSkyView);
    static const auto detail = starMapTemplate("UI_ConstellationStarDetail", &UI_ConstellationStarDetail::buildTemplate);
    static const auto extractDetail =
        starMapTemplate("UI_ConstellationExtractDetail", &UI_ConstellationExtractDetail::buildTemplate);
    static const auto determined = starMapTemplate("UI_StarDeterminedMarker", &UI_StarDeterminedMarker::buildTemplate);
    static const auto focus = starMapTemplate("UI_StarFocusMarker", &UI_StarFocusMarker::buildTemplate);
    static const auto tracer = starMapTemplate("UI_ConstellationStarTracer", &UI_ConstellationStarTracer::buildTemplate);
    static const auto shop = starMapTemplate("ShopLayer", [](engine::GameObject* go) {
        go->addComponent<gui::UIPanel>();
        go->addComponent<ShopLayer>();
    });
    layer->starNodeTemplate = starNode;
    layer->constellationPortalTemplate = portal;
    layer->skyViewTemplate = sky;
    layer->starDetailTemplate = detail;
    layer->extractDetailTemplate = extractDetail;
    layer->determinedMarkerTemplate = determined;
    layer->focusMarkerTemplate = focus;
    layer->starTracerTemplate = tracer;
    layer->shopTemplate = shop;
}

std::shared_ptr<engine::PoolTemplate> SelectConstellationLayer::screenTemplate() {
    static const auto tpl = starMapTemplate("SelectConstellationLayer", &SelectConstellationLayer::buildTemplate);
    return tpl;
}
