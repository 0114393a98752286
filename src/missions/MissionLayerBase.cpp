/*
 * Drives a mission screen that is either a strip of small islands or a zoomed view of one island
 * with its maps; isBackBtnShow tells the two apart. openWith prepares the data, and Show builds
 * the view at once or leaves that to the server reply it waits for. A tap zooms in through zoomIn,
 * zoomInDone and setupUI, which spawns the map nodes and roads. In the zoomed view, drags and
 * arrows clear the maps and centre another island, and onCenterFinished fills them again.
 * scrollViewStopped blocks taps while the strip moves. Replies arrive in actionSuccess, most popup
 * answers in onPopupBtnClick.
 */
#include "missions/MissionLayerBase.h"

#include <algorithm>
#include <cmath>

#include "foundation/TemplateGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/SerializationGManager.h"
#include "foundation/StringFormat.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/HeroLimitPopupController.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "missions/MissionBonusPopupController.h"
#include "missions/ThemeHelper.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_MissionThemeButton.h"
#include "missions/UI_Route.h"
#include "missions/UI_ThemeNode.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionGetAchievementList.h"
#include "net/ActionGetInfo.h"
#include "net/ActionGetShopProductList.h"
#include "net/InfoController.h"
#include "net/MissionAchievement.h"
#include "net/ShopProduct.h"
#include "net/ThemeBonus.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Workers.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIPlayTween.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopLayer.h"
#include "shop/ShopManager.h"
#include "social/FriendDetailLayer.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"

namespace {

// Seconds. It is the length of the panel, node and road fades and of the small node moves.
// fadeMapPanel also uses it as the delay, so a panel fade ends 0.1 s after the call.
constexpr float kMissionFade = 0.05f;
constexpr const char* kMissionThemeLayerName = "MissionTheme";
// Taken only when the name has no slot yet. The camera mask is built from the looked-up index, so
// a layer defined elsewhere under this name works too.
constexpr int kMissionThemeLayerSlot = 17;

// A fade of a panel's or widget's alpha, with the rect as target (so killing the rect's
// tweens stops it).
tween::TweenPtr missionLayerFade(gui::UIRect* rect, float to, float seconds, float delay = 0) {
    if (!rect) return nullptr;
    // Both lambdas ask the Ref at each step, so a tween that outlives its rect reads 0 and writes
    // nothing instead of touching a dead object.
    engine::Ref<gui::UIRect> ref(rect);
    auto tw = tween::to<float>(
        [ref] { return ref ? ref->alpha() : 0.0f; },
        [ref](const float& a) {
            if (auto* r = ref.get()) r->setAlpha(a);
        },
        to, seconds);
    tw->setTarget(rect);
    tw->setDelay(delay);
    return tw;
}

// Tweens the zoom of an orthographic camera. A smaller size shows a smaller part of the world:
// going from 1 to 0.37 magnifies by 1 / 0.37, about 2.7 times. The camera component is the tween's
// target, not its transform, so a kill on the transform leaves this tween running.
tween::TweenPtr missionLayerOrthoSize(engine::Camera* camera, float to, float seconds) {
    if (!camera) return nullptr;
    engine::Ref<engine::Camera> ref(camera);
    auto tw = tween::to<float>([ref] { return ref ? ref->orthographicSize : 0.0f; },
                               [ref](const float& s) {
                                   if (auto* c = ref.get()) c->orthographicSize = s;
                               },
                               to, seconds);
    tw->setTarget(camera);
    return tw;
}

// Reads an int that may be stored as a number or as text: 120 and "120" both give 120 with ok
// true. A missing key, a fractional number or unreadable text gives 0 with ok false, so callers
// must test ok to tell a real 0 from no value.
int missionLayerDictInt(const std::shared_ptr<Value>& dict, const char* key, bool& ok) {
    ok = false;
    if (!dict || !dict->is_object()) return 0;
    auto it = dict->find(key);
    if (it == dict->end()) return 0;
    int32_t out = 0;
    if (it->is_number_integer()) {
        ok = true;
        return it->get<int32_t>();
    }
    if (it->is_string() && ObjectExtensions::tryParseInt32(it->get<std::string>(), out)) {
        ok = true;
        return out;
    }
    return 0;
}

// Goes through the children as well, because a camera's culling mask looks at the layer of the
// object it draws and not at that of its parent.
void missionLayerSetLayer(engine::GameObject* go, const char* layer) {
    if (!go) return;
    WidgetHelper::setLayerRecursively(go->transform(), engine::Layers::nameToLayer(layer));
}

}  // namespace

// What the request base's popups answer to: the screen while it lives.
struct MissionLayerBase::Forwarder : IPopupCallBack {
    // Set in awake. The popup side holds the forwarder through a shared pointer, so an answer may
    // come after the screen is gone; the Ref is then empty and the click is dropped.
    engine::Ref<MissionLayerBase> screen;
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (auto* s = screen.get()) s->onPopupBtnClick(popup, button);
    }
};

// ---------------------------------------------------------------- templates

std::shared_ptr<engine::PoolTemplate> MissionLayerBase::missionMapNodeTemplate() {
    // Template for the second and later roads of a node. It is made first because the node factory
    // below captures it and puts the same shared template into each node, from which createRoutes
    // spawns.
    auto extra = engine::PoolTemplate::fromFactory("UI_MapNode_ExtraRoute", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ExtraRoute", parent);
        auto* route = go->addComponent<UI_Route>();
        auto* line = go->addComponent<engine::LineRenderer>();
        line->setSharedMaterial(engine::Material::create("MapRoute"));
        route->L = engine::Ref<engine::LineRenderer>(line);
        // A road starts at its own object. createRoutes parents an extra road to the node at local
        // zero, so it starts at the node's centre. Point2 is filled in there as well.
        route->Point1 = engine::Ref<engine::Transform>(go->transform());
        return go;
    });
    return engine::PoolTemplate::fromFactory("UI_MissionMapNode", [extra](engine::Transform* parent) {
        auto* go = engine::GameObject::create("UI_MapNode", parent);
        UI_MapNode::buildTemplate(go);
        go->addComponent<gui::UIEventTrigger>();
        // The node's own road has to be a direct child of the node: createRoutes looks through the
        // direct children for a UI_Route and goes no deeper.
        auto* routeObject = engine::GameObject::create("Route", go->transform());
        auto* route = routeObject->addComponent<UI_Route>();
        auto* line = routeObject->addComponent<engine::LineRenderer>();
        line->setSharedMaterial(engine::Material::create("MapRoute"));
        route->L = engine::Ref<engine::LineRenderer>(line);
        route->Point1 = engine::Ref<engine::Transform>(go->transform());
        go->getComponent<UI_MapNode>()->extraMapRouteTemplate = extra;
        return go;
    });
}

// Builds the screen's object tree in code and stores the references the other methods use. The
// arrows' clicks are wired here, the strip's scroll notices in awake, and the islands' taps when
// they are spawned. The root must already carry a UIPanel, since it is looked up and not added.
void MissionLayerBase::buildBaseTemplate(engine::GameObject* root, MissionLayerBase* layer) {
    auto make = [](engine::GameObject* under, const char* name) {
        return engine::GameObject::create(name, under->transform());
    };
    layer->mPanel = engine::Ref<gui::UIPanel>(root->getComponent<gui::UIPanel>());
    auto* strip = make(root, "ThemeScrollView");
    auto* clip = strip->addComponent<gui::UIPanel>();
    clip->setClipping(gui::UIPanel::Clipping::SoftClip);
    // Starting clip only; updateScrollView later fits the left and right sides to the real screen.
    clip->setBaseClipRegion({0, 0, static_cast<float>(MissionRules::kClipWidth), 640});
    layer->scrollPanel = engine::Ref<gui::UIPanel>(clip);
    auto* view = strip->addComponent<gui::UIScrollView>();
    view->movement = gui::UIScrollView::Movement::Horizontal;
    layer->scrollView = engine::Ref<gui::UIScrollView>(view);
    auto* container = make(strip, "ThemeContainer");
    layer->themeContainer = engine::Ref<engine::GameObject>(container);
    // Sits on the container, so the islands parented there are what it centres on. Other things in
    // the strip, such as the mission switch, hang on the scroll view itself to stay out of this.
    auto* center = container->addComponent<gui::UICenterOnChild>();
    layer->centerOnChild = engine::Ref<gui::UICenterOnChild>(center);
    view->centerOnChild = layer->centerOnChild;

    auto* cameraObject = make(root, "MissionThemeCamera");
    // The lens stands behind the islands' plane, so its rays enter their colliders.
    auto* lens = make(cameraObject, "Lens");
    // The zoom moves the parent object to positions with z 0. Keeping the offset in a child means
    // those moves can't lose it.
    lens->transform()->setLocalPosition({0, 0, -1000});
    auto* camera = lens->addComponent<engine::Camera>();
    // The islands' own layer, which the zoom puts the strip on; the camera draws (and its
    // touch rays hit) that layer only. A free slot of the table, unless one names it already.
    if (engine::Layers::nameToLayer(kMissionThemeLayerName) < 0)
        engine::Layers::define(kMissionThemeLayerSlot, kMissionThemeLayerName);
    // One bit per layer: slot 17 gives 1 << 17 = 131072. The define above has to come first,
    // because an unknown name yields a negative index and a shift by that is undefined.
    camera->cullingMask = 1u << engine::Layers::nameToLayer(kMissionThemeLayerName);
    camera->orthographic = true;
    // The unzoomed size. zoomIn goes from here to 0.37, and the back button and reset return to 1.
    camera->orthographicSize = 1;
    layer->themeCamera = engine::Ref<engine::Camera>(camera);
    layer->MissionThemeCamera = engine::Ref<engine::GameObject>(cameraObject);
    // Off in the overview, where the strip is on the "UI" layer. zoomIn switches it on after
    // moving the strip to the camera's layer.
    cameraObject->setActive(false);

    auto* mapPanelObject = make(root, "MapPanel");
    auto* mapPanel = mapPanelObject->addComponent<gui::UIPanel>();
    // Hidden by alpha and not by deactivating, so fadeMapPanel can bring it in and out.
    mapPanel->setAlpha(0);
    layer->mapPanel = engine::Ref<gui::UIPanel>(mapPanel);
    layer->mapPanelSlide = engine::Ref<gui::UIPlayTween>(mapPanelObject->addComponent<gui::UIPlayTween>());
    layer->mapScrollView = engine::Ref<engine::GameObject>(make(mapPanelObject, "MapScrollView"));
    layer->themeNameLabel = engine::Ref<gui::UILabel>(make(mapPanelObject, "ThemeName")->addComponent<gui::UILabel>());
    auto* bonus = make(mapPanelObject, "BonusStatus");
    layer->bonusStatus = engine::Ref<engine::GameObject>(bonus);
    layer->bonusLabel = engine::Ref<gui::UILabel>(make(bonus, "BonusLabel")->addComponent<gui::UILabel>());
    bonus->setActive(false);
    auto* banner = make(mapPanelObject, "Banner");
    layer->bannerPart = engine::Ref<engine::GameObject>(banner);
    layer->bannerTexture = engine::Ref<gui::UITexture>(banner->addComponent<gui::UITexture>());
    banner->setActive(false);

    engine::Ref<MissionLayerBase> self(layer);
    // Returns the arrow's panel rather than its object: updateArrowButtons needs the alpha, and
    // the object can be reached from the panel.
    auto arrow = [&](const char* name, bool left) {
        auto* a = make(root, name);
        auto* panel = a->addComponent<gui::UIPanel>();
        auto* trigger = a->addComponent<gui::UIEventTrigger>();
        trigger->onClick.push_back(gui::EventDelegate([self, left] {
            if (auto* s = self.get()) left ? s->onScrollLeftBtnClick() : s->onScrollRightBtnClick();
        }));
        // Stays hidden in the overview; updateArrowButtons decides about it once an island is
        // open.
        a->setActive(false);
        return engine::Ref<gui::UIPanel>(panel);
    };
    layer->leftArrow = arrow("ScrollLeft", true);
    layer->rightArrow = arrow("ScrollRight", false);

    layer->themeNodeTemplate = UI_ThemeNode::poolTemplate();
    layer->missionThemeButtonTemplate =
        engine::PoolTemplate::fromFactory("UI_MissionThemeButton", [](engine::Transform* parent) {
            auto* go = engine::GameObject::create("UI_MissionThemeButton", parent);
            UI_MissionThemeButton::buildTemplate(go);
            go->getComponent<UI_MissionThemeButton>()->missionThemeTemplates = UI_MissionThemeButton::artTemplates();
            return go;
        });
    layer->mapNodeTemplate = missionMapNodeTemplate();
}

// ---------------------------------------------------------------- lifecycle

void MissionLayerBase::awake() {
    Layer::awake();
    forwarder_ = std::make_shared<Forwarder>();
    forwarder_->screen = engine::Ref<MissionLayerBase>(this);
    // The strip's own notices, wired once for the screen object's life.
    if (auto* view = scrollView.get()) {
        // openWith runs at each opening of a reused screen. Subscribing there would add another
        // set of handlers every time, and one drag would then be handled more than once.
        engine::Ref<MissionLayerBase> self(this);
        view->onDragStarted.subscribe([self] {
            if (auto* s = self.get()) s->onDragScrollView();
        });
        view->onStoppedMoving.subscribe([self] {
            if (auto* s = self.get()) s->OnScrollViewStopped();
        });
        view->onDragFinished.subscribe([self] {
            if (auto* s = self.get()) s->onDragEnd();
        });
    }
}

// Asks for the player's mission achievements. The flag is lowered before sending, so Show does not
// build the view; actionSuccess raises it and builds the view when the list arrives.
void MissionLayerBase::sendAchievementList() {
    isAchievementListUpdated = false;
    actionGetAchievementList = std::make_shared<ActionGetAchievementList>();
    actionGetAchievementList->setParams(0, 1);
    actionGetAchievementList->setCallback(engine::Ref<MissionLayerBase>(this));
    engine::Ref<MissionLayerBase> self(this);
    actionGetAchievementList->actionFailCallback = [self](ActionBase& action, const std::string& code,
                                                          const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(action, code, msg);
    };
    actionGetAchievementList->send();
}

// Offers a retry. The player's answer comes back through forwarder_ to onPopupBtnClick, which
// recognises the popup by comparing it with the request's ErrorPopup().
void MissionLayerBase::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    action.ShowError(ErrorType::RETRY, errorMsg, forwarder_);
}

// Resets the screen's chrome and then takes one of three ways: it requests missing map files and
// returns, it builds the view at once, or it leaves that to actionSuccess because the achievement
// list is still on its way.
void MissionLayerBase::Show() {
    AssignTransition(lobbySceneController.get());
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    // Lifts a lock set by disableScrollViewForTutorial during an earlier showing, which is why the
    // strip can be enabled directly a few lines below.
    _scrollViewLocked = false;
    // Makes UpdateViewBeforeShowDone rebuild the map nodes when the screen comes back with an
    // island still open.
    _isUISetup = false;
    if (auto* c = centerOnChild.get()) c->setEnabled(false);
    if (auto* v = scrollView.get()) v->setEnabled(true);
    if (auto* a = leftArrow.get()) a->gameObject()->setActive(false);
    if (auto* a = rightArrow.get()) a->gameObject()->setActive(false);
    SoundGManager::PlayBGM("#bgm_2");
    Layer::Show();
    user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    // Checked only when the strip is about to be built and from level 2 on; a level 1 player goes
    // on without the files. One missing file is enough for the request, which names both "mp" and
    // "tp".
    if (!isBackBtnShow && user && user->level >= 2) {
        auto* prefs = SerializationGManager::GetInstance();
        const bool exploration = prefs->CheckIfUserDefaultFileExist(UserDefaultFileType::MapExploration);
        const bool completion = prefs->CheckIfUserDefaultFileExist(UserDefaultFileType::MapCompletion);
        if (!exploration || !completion) {
            if (!exploration) DebugHelper::LogError("MapExploration Not Found when loading in MainMissionLayer");
            if (!completion) DebugHelper::LogError("MapCompletion Not Found when loading in MainMissionLayer");
            // The loading cover stays up when this method returns; doHandleUserData takes it down
            // after the reply has been processed.
            Loading::Show(false, true, true);
            actionGetMapSave = std::make_shared<ActionGetInfo>();
            actionGetMapSave->setParams(Value{{"mp", Value::array()}, {"tp", Value::array()}});
            actionGetMapSave->reloadGameIfActionFail = true;
            actionGetMapSave->setCallback(engine::Ref<MissionLayerBase>(this));
            actionGetMapSave->layerToCall = engine::Ref<engine::Behaviour>(this);
            actionGetMapSave->send();
            // Building the view now would use exploration data that is not there yet.
            // doHandleUserData calls UpdateViewBeforeShowDone once the data is written.
            return;
        }
    }
    // With the list still pending nothing more happens here: actionSuccess finishes the job, or
    // the error popup's branch in onPopupBtnClick does.
    if (isAchievementListUpdated) UpdateViewBeforeShowDone();
}

// Second half of showing, reached from Show, from either reply or from the error popup. Hide
// leaves isBackBtnShow as it was, so a screen that was covered while an island was open returns to
// that island; otherwise the strip is loaded.
void MissionLayerBase::UpdateViewBeforeShowDone() {
    if (isBackBtnShow) {
        engine::Ref<MissionLayerBase> self(this);
        if (auto* lobby = lobbySceneController.get())
            lobby->setTopBarBackBtnEnabled(true, [self] {
                if (auto* s = self.get()) s->onTopBarBackBtnClick();
            });
        // Safe to repeat: setupUI removes the old map nodes before it spawns new ones.
        if (!_isUISetup) setupUI();
        if (auto* slide = mapPanelSlide.get()) slide->play(true);
        fadeMapPanel(1);
        // moveRelative adds to the present position, so the strip goes to zero first. An island at
        // x 1200 then moves the strip to -1200 and ends in the middle.
        if (auto* v = scrollView.get()) v->transform()->setLocalPosition({0, 0, 0});
        if (auto* theme = selectedTheme.get()) {
            const engine::Vector3 p = theme->transform()->localPosition();
            if (auto* v = scrollView.get()) v->moveRelative({-p.x, 0, 0});
            if (auto* cam = MissionThemeCamera.get()) cam->transform()->setLocalPosition({0, p.y + 60, 0});
        }
        updateArrowButtons();
    } else {
        if (auto* p = mapPanel.get()) p->setAlpha(0);
        if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
        if (auto* slide = mapPanelSlide.get()) slide->tweenGroup = 1;
        // The kind is read from the switch, so a change the player made there survives hiding and
        // showing the screen.
        LoadThemeNodesByMissionType(switchKind());
    }
    updateScrollView();
    OnShowDone();
}

// Each completed show ends with the hero limit check, so a player with a full roster meets that
// popup before choosing a map.
void MissionLayerBase::OnShowDone() {
    Layer::OnShowDone();
    showNoHeroLimitPopup();
}

// Stops whatever could still act on a hidden screen: routines, springs and tweens. It keeps the
// islands, the map nodes and isBackBtnShow, so the next Show can return to the same view; reset
// does the real clearing.
void MissionLayerBase::Hide() {
    stopAllRoutines();
    for (auto& n : mapNodeList)
        if (auto* node = n.get()) tween::Tweens::kill(node->transform(), true);
    if (auto* v = scrollView.get()) v->disableSpring();
    if (auto* c = centerOnChild.get()) c->setEnabled(false);
    if (auto* cam = MissionThemeCamera.get()) tween::Tweens::kill(cam->transform());
    if (auto* v = scrollView.get()) tween::Tweens::kill(v->transform());
    // The animation after a map tap is tagged with this object. Stopping it here also drops its
    // completion handler, which would otherwise open the friend screen on top of whatever comes
    // next.
    if (auto* m = mapScrollView.get()) tween::Tweens::kill(m);
    // Without a selected island there is no map panel to slide out and no last theme to remember.
    if (auto* theme = selectedTheme.get(); theme && theme->theme) {
        if (auto* slide = mapPanelSlide.get()) slide->play(false);
        fadeMapPanel(0);
        UserDefaultGManager::GetInstance()->Save(theme->theme->theme_id, "Last_Theme_Seen", UserDefaultFileType::UserDefault);
    }
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    PopupGManager::DespawnPopup(_noEnergyPopupController);
    PopupGManager::DespawnPopup(_missionBonusPopupController);
    PopupGManager::DespawnPopup(_heroLimitPopupController);
    PopupGManager::DespawnPopup(_featureLockedPopupController);
    Layer::Hide();
}

// The object goes back to the pool, so the state of this visit is cleared now and a later openWith
// does not start with old islands or an open zoom.
void MissionLayerBase::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

void MissionLayerBase::removeThemeNodes() {
    for (auto& n : themeNodeList) {
        auto* node = n.get();
        if (!node) continue;
        // The road is cleared before the island goes back to the pool, so a reused island does not
        // bring a road to a former neighbour.
        if (auto* route = node->gameObject()->getComponentInChildren<UI_Route>(true)) route->reset();
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
    themeNodeList.clear();
}

// Undoes a visit completely: islands and switch go back to the pool, the camera to its unzoomed
// and inactive state, the strip to the "UI" layer, and resetZoomMap takes care of the map nodes
// and the back button.
void MissionLayerBase::reset() {
    removeThemeNodes();
    if (auto* v = scrollView.get()) v->transform()->setLocalPosition({0, 0, 0});
    if (auto* button = missionThemeButton.get()) {
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, button->gameObject());
        missionThemeButton.reset();
    }
    if (auto* cam = MissionThemeCamera.get()) cam->setActive(false);
    if (auto* c = themeCamera.get()) c->orthographicSize = 1;
    // zoomIn put the strip on the theme camera's layer. With that camera switched off, the strip
    // has to return to "UI".
    if (auto* v = scrollView.get()) missionLayerSetLayer(v->gameObject(), "UI");
    resetZoomMap();
    PopupGManager::DespawnPopup(_noEnergyPopupController);
    PopupGManager::DespawnPopup(_missionBonusPopupController);
    PopupGManager::DespawnPopup(_heroLimitPopupController);
    PopupGManager::DespawnPopup(_featureLockedPopupController);
}

// The switch is the authority while it exists, because the player can change it. The kind given to
// openWith stands in when no switch was spawned or it has been returned to the pool.
MissionThemeType MissionLayerBase::switchKind() const {
    if (auto* b = missionThemeButton.get()) return b->MissionType();
    return displayThemeType;
}

// ---------------------------------------------------------------- the strip

bool MissionLayerBase::checkIfLastStage(int themeId, int mapId, int difficulty) const {
    // Without the map list the answer is false, so missing data counts as "not the last stage".
    if (!localSettingData || !localSettingData->mapList) return false;
    return MissionRules::checkIfLastStage(*localSettingData->mapList, themeId, mapId, difficulty);
}

// Only the theme id and the difficulty take part in the search; the kind and the third argument
// are ignored. The result is cleared first, so a caller does not see an old theme when this
// returns false for lack of data.
bool MissionLayerBase::TryGetNextTheme(MissionThemeType, int themeId, int, int difficulty,
                                       std::shared_ptr<Theme>& next) const {
    next = nullptr;
    if (!localSettingData || !localSettingData->themeList || !localSettingData->mapList) return false;
    return MissionRules::TryGetNextTheme(*localSettingData->themeList, *localSettingData->mapList, themeId, difficulty,
                                         next);
}

// Rebuilds the strip for one kind of mission. It spawns an island per valid theme, joins the
// Normal ones with roads, sets the lock on the mission switch and finally opens an island by
// itself if openWith asked for one.
void MissionLayerBase::LoadThemeNodesByMissionType(MissionThemeType type) {
    DebugHelper::Log("ReloadThemeNodesByMissionType: " + std::to_string(static_cast<int>(type)));
    removeThemeNodes();
    // A spring or leftover momentum from the old strip would carry the new islands away from their
    // places.
    if (auto* v = scrollView.get()) {
        v->disableSpring();
        v->currentMomentum = {0, 0, 0};
    }
    std::optional<ThemeList> list = listForKind(type);
    if (!list) {
        // An unknown kind leaves an empty strip.
        engine::Log::error("MainMissionLayer: no theme list for mission kind " + std::to_string(static_cast<int>(type)));
        return;
    }
    themeList = std::move(*list);
    if (themeList.empty()) return;

    const MapList noMaps;
    const MapList& maps = localSettingData && localSettingData->mapList ? *localSettingData->mapList : noMaps;
    const ThemeList noThemes;
    const ThemeList& allThemes = localSettingData && localSettingData->themeList ? *localSettingData->themeList : noThemes;
    // A following theme is worked out on Normal difficulty only; on other difficulties the picker
    // is given 0 as the next id.
    const int nextId = selectedDifficulty == MapDifficulty::Normal
                           ? MissionRules::nextThemeIdAfter(allThemes, maps, displayThemeID, mapID)
                           : 0;
    MissionRules::IslandToOpen pick(displayThemeID, nextId);
    const auto* positions = localSettingData ? localSettingData->specialThemePositionList.get() : nullptr;
    size_t specialIndex = 0;
    engine::Ref<MissionLayerBase> self(this);
    for (const auto& theme : themeList) {
        if (!theme) continue;
        // Gathers this theme's own maps. The result is written into the shared theme object before
        // the validity test, so themes that get no island also have their exploration updated.
        MapList own;
        for (const auto& m : maps)
            if (m && m->theme_id == theme->theme_id) own.push_back(m);
        theme->exploration = ThemeHelper::calculateThemeExploration(own);
        // Skipped themes get no node, so positions in themeNodeList and themeList can differ. The
        // indexes used on this screen refer to themeNodeList.
        if (!Theme::isMissionThemeValid(*theme)) continue;
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, themeNodeTemplate);
        auto* node = t ? t->gameObject()->getComponent<UI_ThemeNode>() : nullptr;
        if (!node) continue;
        node->init(theme);
        if (auto* c = themeContainer.get()) t->setParent(c->transform(), false);
        // 0.8 is the overview size. zoomIn grows the islands to 1 and the back button shrinks them
        // to 0.8 again.
        t->setLocalScale({0.8f, 0.8f, 0.8f});
        // The position index advances with islands placed, not with themes read. If the second of
        // three themes is invalid, the first island takes entry 0 and the third theme's island
        // entry 1. Islands beyond the end of the list keep the position init gave them.
        if (type != MissionThemeType::Normal && positions && specialIndex < positions->size()) {
            const auto& p = (*positions)[specialIndex];
            // Kept on the node as well as applied, because the zoomed view lines the islands up in
            // a row and the back button needs the original place.
            node->defaultPosition = {p.x, p.y, 0};
            ++specialIndex;
        }
        t->setLocalPosition(node->defaultPosition);
        // A disabled island is still added to the list below, so in the zoomed view it can be
        // reached by dragging; onCenterFinished has a branch for it.
        if (!node->themeDisable) wireThemeNodeTaps(node);
        themeNodeList.emplace_back(node);
        // The index offered is that of the node just added, so it can be used on themeNodeList
        // directly.
        pick.offer(theme->theme_id, static_cast<int>(themeNodeList.size()) - 1);
    }
    // Roads join neighbouring Normal islands.
    for (size_t i = 0; i < themeNodeList.size(); ++i) {
        auto* node = themeNodeList[i].get();
        if (!node || !node->theme || node->theme->type != static_cast<int>(MissionThemeType::Normal)) continue;
        auto* route = node->gameObject()->getComponentInChildren<UI_Route>(true);
        if (!route) continue;
        // Done for the last island too, which then gets no new road. With three Normal islands the
        // roads are 0 to 1 and 1 to 2.
        route->reset();
        if (i + 1 < themeNodeList.size())
            if (auto* nextNode = themeNodeList[i + 1].get()) {
                route->Point2 = engine::Ref<engine::Transform>(nextNode->transform());
                route->rebuild();
            }
    }

    LobbySceneController* lobby = lobbySceneController.get();
    UI_MissionThemeButton* button = missionThemeButton.get();
    const std::string stage = lobby ? lobby->getMapNameToUnlockFeature("special_mission").value_or("") : "";
    if (button)
        if (auto* lockButton = button->levelLockedButton.get()) {
            // The switch outlives a reload of the strip, so without clearing, each reload would
            // add one more handler and a tap would be answered several times.
            lockButton->onClick.clear();
            lockButton->onClick.push_back(gui::EventDelegate([self] {
                if (auto* s = self.get()) s->onSpecialMissionLockClick();
            }));
        }
    // While the unlock effect is due, the switch is shown locked and is opened by the effect's
    // callback at its end.
    if (lobby && lobby->willPlayUnlockFeatureGFX("special_mission")) {
        if (button) {
            button->setUserLevelLock(false, stage);
            // The effect runs as a routine of the lobby and can outlast this screen, so the
            // callback holds Refs to the switch and the lobby and uses nothing of the screen.
            engine::Ref<UI_MissionThemeButton> buttonRef(button);
            engine::Ref<LobbySceneController> lobbyRef(lobby);
            lobby->startRoutine(lobby->playUnlockFeatureGFX(
                "special_mission", engine::Ref<engine::GameObject>(button->gameObject()), [buttonRef, lobbyRef] {
                    if (auto* b = buttonRef.get()) b->setUserLevelLock(true, "");
                    if (auto* l = lobbyRef.get()) l->updateMapCount();
                }));
        }
        // Leaves before the automatic opening, since zooming in would hide the switch during its
        // effect. displayThemeID is not used up, so the next load can still open the island.
        return;
    }
    // The first argument is true for unlocked. Without a lobby to ask, the feature counts as
    // unlocked.
    if (button) button->setUserLevelLock(lobby ? lobby->isFeatureUnlocked("special_mission") : true, stage);
    if (pick.index() >= 0) {
        DebugHelper::Log("displayThemeNode != null");
        // zoomIn refuses to start while the strip counts as moving, so the flag is raised before
        // the simulated tap.
        scrollViewStopped = true;
        onThemeNodeBtnClick(themeNodeList[static_cast<size_t>(pick.index())].get());
        _isUISetup = true;
        // The request is used up. Otherwise a later reload, after switching the kind of mission
        // for example, would zoom in again.
        displayThemeID = -1;
    }
}

// Gives the island's place in the strip, or -1 for null and for a node that is not in the list,
// such as one from an earlier load.
int MissionLayerBase::themeIndex(const UI_ThemeNode* node) const {
    for (size_t i = 0; i < themeNodeList.size(); ++i)
        if (node && themeNodeList[i].get() == node) return static_cast<int>(i);
    return -1;
}

void MissionLayerBase::fadeMapPanel(float alpha) {
    auto* panel = mapPanel.get();
    if (!panel) return;
    // Stops a fade still under way, so quick opening and closing does not leave two fades pulling
    // the alpha both ways. This works because missionLayerFade makes the panel the tween's target.
    tween::Tweens::kill(panel);
    missionLayerFade(panel, alpha, kMissionFade, kMissionFade);
}

// Re-enables scrolling after an animation unless the tutorial has locked it. Code that turns the
// strip back on after a zoom or a centring should come through here, or it would break that lock.
void MissionLayerBase::switchStripOn() {
    if (auto* v = scrollView.get(); v && !_scrollViewLocked) v->setEnabled(true);
}

// Start of any movement: a finger on the strip, a drag that begins on an island, or an arrow. In
// the overview it just marks the strip as moving; in the zoomed view it also takes away the maps
// of the island being left.
void MissionLayerBase::onDragScrollView() {
    DebugHelper::Log("onDragScrollView");
    scrollViewStopped = false;
    if (variant_.hidesTutorialArrow) Tuto_Part2Controller::hideArrow();
    if (!isBackBtnShow) return;
    removeMapNodes();
    tween::Tweens::kill(&mapNodeList);
    fadeMapPanel(0);
    // A centring from an earlier drag may still be running. Its handler must not fire during this
    // one and fill in the maps too early.
    if (auto* c = centerOnChild.get()) c->onFinished = nullptr;
    if (auto* v = scrollView.get()) {
        // The strip follows the finger without spring or limits, which would work against the
        // centring at the end of the drag. onCenterFinished turns the limits on again.
        v->restrictWithinPanel = false;
        v->dragEffect = gui::UIScrollView::DragEffect::None;
    }
}

// The flag gates zoomIn and the back button, and tells onCenterFinished whether the island view
// has to be filled again.
void MissionLayerBase::OnScrollViewStopped() { scrollViewStopped = true; }

void MissionLayerBase::onDragEnd() {
    float dragX = 0;
    // The whole distance since the touch began, not the last step. Without a current touch it
    // stays 0.
    if (auto* touch = gui::UICamera::currentTouch()) dragX = touch->totalDelta.x;
    onDragEnd(dragX, static_cast<float>(engine::Screen::width()));
}

// Chooses the island a finished drag leads to and starts centring on it. It does nothing in the
// overview, where the strip scrolls freely.
void MissionLayerBase::onDragEnd(float dragX, float screenWidth) {
    DebugHelper::Log("onDragEnd");
    UI_ThemeNode* selected = selectedTheme.get();
    if (!isBackBtnShow || !selected) return;
    engine::Ref<MissionLayerBase> self(this);
    auto* center = centerOnChild.get();
    // Set before centerOn is called, so that the end of this centring is not missed.
    if (center)
        center->onFinished = [self] {
            if (auto* s = self.get()) s->onCenterFinished();
        };
    const int index = themeIndex(selected);
    const int target = MissionRules::dragTarget(dragX, screenWidth, index, static_cast<int>(themeNodeList.size()));
    // A negative target or the same index keeps the selection. The strip is then centred on the
    // present island, so a drag that leads nowhere slides back.
    if (target >= 0 && target != index) selectedTheme = themeNodeList[static_cast<size_t>(target)];
    UI_ThemeNode* node = selectedTheme.get();
    DebugHelper::Log("CenterOn => " + (node ? node->gameObject()->name() : std::string("none")));
    // The variants differ in when the spring effect returns: here, or in onCenterFinished.
    if (variant_.dragEffectOnDragEnd)
        if (auto* v = scrollView.get()) v->dragEffect = gui::UIScrollView::DragEffect::MomentumAndSpring;
    if (center && node) center->centerOn(node->transform());
}

// Settles the zoomed view on the island that ended up in the middle. That island becomes the
// selected one, even if another had been aimed at.
void MissionLayerBase::onCenterFinished() {
    auto* center = centerOnChild.get();
    engine::GameObject* centred = center ? center->centeredObject() : nullptr;
    DebugHelper::Log("onCenterFinished => " + (centred ? centred->name() : std::string("none")));
    if (!center) return;
    UI_ThemeNode* node = centred ? centred->getComponent<UI_ThemeNode>() : nullptr;
    // Something other than a listed island is in the middle. Centring starts again, and onFinished
    // is left set so that its end comes back here.
    if (!node || themeIndex(node) < 0) {
        center->recenter();
        return;
    }
    selectedTheme = engine::Ref<UI_ThemeNode>(node);
    // A drag or an arrow lowered this flag and removed the map nodes, so the view has to be filled
    // again. If the flag is already up, the panel is left as it is.
    if (!scrollViewStopped) {
        loadThemeBanner(node);
        // A disabled island shows its name and banner but gets no map nodes.
        if (node->themeDisable) {
            if (auto* l = themeNameLabel.get(); l && node->theme)
                l->setText(LocalizationHelper::GetLocalizedString(node->theme->name));
        } else {
            setupUI();
        }
        fadeMapPanel(1);
        updateArrowButtons();
    }
    if (auto* v = scrollView.get()) {
        if (!variant_.dragEffectOnDragEnd) v->dragEffect = gui::UIScrollView::DragEffect::MomentumAndSpring;
        v->restrictWithinPanel = true;
    }
    // scrollThemesBy switched the strip off for the ride, so it comes back on here, unless the
    // tutorial holds it.
    switchStripOn();
    scrollViewStopped = true;
    // The handler serves one centring. The next drag or arrow sets it anew.
    center->onFinished = nullptr;
}

// Hides the arrow that would lead past an end of the strip. With three islands, index 0 shows only
// the right arrow, 1 shows both and 2 only the left; a single island shows neither.
void MissionLayerBase::updateArrowButtons() {
    const int index = themeIndex(selectedTheme.get());
    const int count = static_cast<int>(themeNodeList.size());
    auto* left = leftArrow.get();
    auto* right = rightArrow.get();
    if (left) left->gameObject()->setActive(index != 0);
    if (right) right->gameObject()->setActive(index != count - 1);
    if (left && right) {
        // Both take the larger alpha, so an arrow that has just been switched on is not fainter
        // than its neighbour.
        const float a = std::max(left->alpha(), right->alpha());
        left->setAlpha(a);
        right->setAlpha(a);
    }
}

// Prepares a freshly spawned screen and has to run before Show, which relies on the lobby, the
// data and the flags set here. A false showsLevelLock hides the lock's icon; the lock state itself
// is still set when the strip is loaded.
void MissionLayerBase::openWith(const MissionScreenInfo& info, bool showsLevelLock) {
    // Comes first, because the template fallback just below reads it.
    lobbySceneController = info.lobbySceneController;
    // The growth screen is the lobby's unless the template brought its own. The shop here is
    // the older shop screen, opened with its own info: the lobby's shop template is the newer
    // screen, which cannot read that info, so the registered "ShopLayer" is taken instead.
    if (auto* lobby = lobbySceneController.get())
        if (!heroUpgradeLayerTemplate) heroUpgradeLayerTemplate = lobby->heroUpgradeLayerTemplate;
    if (!shopLayerTemplate)
        if (auto* registry = TemplateGManager::GetInstance())
            shopLayerTemplate = registry->getTemplate<engine::PoolTemplate>(ShopLayer::kTemplateName);
    displayThemeType = info.displayThemeType;
    displayThemeID = info.displayThemeID;
    mapID = info.mapID;
    mapNodeList.clear();
    localSettingData = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    missionBonusList_readOnly = InfoController::GetInstance()->getInstanceInfo<ModelList<MissionAchievement>>();
    // After a finished game the stored list may be out of date, so it is fetched again even if
    // present. Otherwise the stored list will do and Show can build the view without waiting.
    if (!missionBonusList_readOnly || info.gameEnd)
        sendAchievementList();
    else
        isAchievementListUpdated = true;

    if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, missionThemeButtonTemplate)) {
        // Parented to the scroll view, not to the island container: it moves with the strip but is
        // not a candidate for centring.
        if (auto* v = scrollView.get()) t->setParent(v->transform(), false);
        t->setLocalPosition({-288, 460, 0});
        if (auto* button = t->gameObject()->getComponent<UI_MissionThemeButton>()) {
            button->init(displayThemeType);
            if (!showsLevelLock)
                if (auto* icon = button->levelLockedIcon.get()) icon->setActive(false);
            missionThemeButton = engine::Ref<UI_MissionThemeButton>(button);
            // After the switch's own handler, which changes its kind first.
            if (auto* trigger = button->eventTrigger.get()) {
                engine::Ref<MissionLayerBase> self(this);
                trigger->onClick.push_back(gui::EventDelegate([self] {
                    if (auto* s = self.get()) s->ReloadThemeNodes();
                }));
            }
        }
    }
    themeList.clear();
    selectedTheme.reset();
    // Together with the cleared selection this makes the first Show load the strip instead of
    // trying to restore an open island.
    isBackBtnShow = false;
    scrollViewStopped = true;
    if (auto* c = centerOnChild.get()) {
        c->setEnabled(false);
        c->springStrength = 20;
    }
    if (auto* bg = BackGroundGManager::GetInstance(); bg && scrollView) bg->setObserverForScrollingBg(scrollView->gameObject());
}

// A tap opens the island (through the screen's own handler); a drag starts the strip's scroll.
void MissionLayerBase::wireThemeNodeTaps(UI_ThemeNode* node) {
    auto* trigger = node ? node->eventTrigger.get() : nullptr;
    if (!trigger) return;
    engine::Ref<MissionLayerBase> self(this);
    engine::Ref<UI_ThemeNode> nodeRef(node);
    // Islands come from a pool and may still carry the handlers of an earlier use. Without
    // clearing, one tap would run several of them.
    trigger->onClick.clear();
    trigger->onClick.push_back(gui::EventDelegate([self, nodeRef] {
        if (auto* s = self.get()) s->onThemeNodeBtnClick(nodeRef.get());
    }));
    trigger->onDragStart.clear();
    trigger->onDragStart.push_back(gui::EventDelegate([self] {
        if (auto* s = self.get()) s->onDragScrollView();
    }));
}

void MissionLayerBase::onScrollLeftBtnClick() { scrollThemesBy(-1); }

void MissionLayerBase::onScrollRightBtnClick() { scrollThemesBy(1); }

// Both arrows: step from the selected (or centred) island and centre on the neighbour.
void MissionLayerBase::scrollThemesBy(int step) {
    // Arrows work only with an island open; in the overview there is no single island to step
    // from.
    if (!isBackBtnShow) return;
    // One variant starts from the island in the middle alone. The other prefers the selected
    // island and falls back to the middle one when nothing is selected.
    UI_ThemeNode* start = variant_.arrowsFromCentredOnly ? nullptr : selectedTheme.get();
    if (!start)
        if (auto* c = centerOnChild.get(); c && c->centeredObject())
            start = c->centeredObject()->getComponent<UI_ThemeNode>();
    if (!start) {
        if (variant_.hidesTutorialArrow) Tuto_Part2Controller::hideArrow();
        return;
    }
    // Gives an arrow the same clean-up as a finger drag. It also clears onFinished, so the new
    // handler must be set after this call.
    onDragScrollView();
    // Keeps a finger from pulling the strip during the ride; onCenterFinished switches it on
    // again.
    if (auto* v = scrollView.get()) v->setEnabled(false);
    const int target = MissionRules::scrollTarget(themeIndex(start), step, static_cast<int>(themeNodeList.size()));
    if (target < 0) return;
    selectedTheme = themeNodeList[static_cast<size_t>(target)];
    engine::Ref<MissionLayerBase> self(this);
    if (auto* c = centerOnChild.get()) {
        c->onFinished = [self] {
            if (auto* s = self.get()) s->onCenterFinished();
        };
        if (auto* n = selectedTheme.get()) c->centerOn(n->transform());
    }
}

// True between a tap on a map and the opening of the friend screen: that animation has the map
// holder as its target. The back button is ignored meanwhile.
bool MissionLayerBase::mapTapAnimating() const {
    auto* m = mapScrollView.get();
    return m && tween::Tweens::isTweening(m);
}

// Leaves the island view logically: no map nodes, no back button, no centring, overview flag. It
// does not move the camera or the strip; its two callers do that, reset at once and
// onTopBarBackBtnClick with an animation.
void MissionLayerBase::resetZoomMap() {
    tween::Tweens::kill(&mapNodeList);
    removeMapNodes();
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    if (auto* c = centerOnChild.get()) {
        c->setEnabled(false);
        c->onFinished = nullptr;
    }
    isBackBtnShow = false;
}

// The way back from zoomIn. The islands return to their overview places at once, strip and camera
// are shifted so the selected one stays in view, and then everything glides out to the overview.
void MissionLayerBase::onTopBarBackBtnClick() {
    auto* view = scrollView.get();
    if (mapTapAnimating() || (view && view->isDragging()) || !scrollViewStopped) return;
    DebugHelper::Log("onTopBarBackBtnClick");
    stopAllRoutines();
    resetZoomMap();
    auto* cam = MissionThemeCamera.get();
    // Back can be pressed while the zoom in is still running. Stopping its tweens also drops the
    // call to zoomInDone, which would otherwise line the islands up in a row after the player has
    // left.
    if (cam) tween::Tweens::kill(cam->transform());
    if (view) tween::Tweens::kill(view->transform());
    if (variant_.hidesTutorialArrow) Tuto_Part2Controller::hideArrow();
    if (view) {
        // The strip is moved by tweens from here on, so its own spring, limits and input stay off
        // until the camera has arrived.
        view->disableSpring();
        view->restrictWithinPanel = false;
        view->setEnabled(false);
    }
    if (auto* b = missionThemeButton.get()) b->gameObject()->setActive(true);
    for (auto& n : themeNodeList)
        if (auto* node = n.get()) node->transform()->setLocalPosition(node->defaultPosition);
    // The strip moves to x 0 and the camera takes over the offset. An island at (300, 40) was
    // centred by shifting the strip; now the strip is at 0 and the camera stands at (300, 100), so
    // horizontally the island keeps its place on screen.
    if (view) view->moveRelative({-view->transform()->localPosition().x, 0, 0});
    UI_ThemeNode* selected = selectedTheme.get();
    const engine::Vector3 sp = selected ? selected->transform()->localPosition() : engine::Vector3{0, 0, 0};
    if (cam) cam->transform()->setLocalPosition({sp.x, sp.y + 60, 0});

    missionLayerOrthoSize(themeCamera.get(), 1, duration);
    if (selected && view) {
        // The strip's x is 0 here, so the test comes down to the sign of sp.x. An island at 300
        // gives -300 and ends in the middle; one at -200 gives 0, so the strip is not pulled right
        // past its start.
        const float x = view->transform()->localPosition().x - sp.x > 0 ? 0.0f : -sp.x;
        tween::localMove(view->transform(), {x, 0, 0}, duration);
    }
    if (cam) {
        engine::Ref<MissionLayerBase> self(this);
        engine::Ref<engine::GameObject> camRef(cam);
        tween::move(cam->transform(), {0, 0, 0}, duration)->onComplete([self, camRef] {
            // The layer goes back to "UI" only when the camera has arrived, because until then the
            // islands are seen through the theme camera.
            if (auto* c = camRef.get()) c->setActive(false);
            auto* s = self.get();
            if (!s) return;
            if (auto* v = s->scrollView.get()) {
                missionLayerSetLayer(v->gameObject(), "UI");
                v->restrictWithinPanel = true;
            }
            s->switchStripOn();
        });
    }
    for (auto& n : themeNodeList)
        if (auto* node = n.get()) tween::scale(node->transform(), 0.8f, duration);
    if (auto* a = leftArrow.get()) a->gameObject()->setActive(false);
    if (auto* a = rightArrow.get()) a->gameObject()->setActive(false);
    if (auto* slide = mapPanelSlide.get()) slide->play(false);
    fadeMapPanel(0);
    isBackBtnShow = false;
}

// The handler stays wired after the unlock, so the state is asked again and an unlocked feature
// shows no popup.
void MissionLayerBase::onSpecialMissionLockClick() {
    auto* lobby = lobbySceneController.get();
    if (lobby && !lobby->isFeatureUnlocked("special_mission")) showFeatureLockedPopup("special_mission");
}

void MissionLayerBase::showFeatureLockedPopup(const std::string& feature) {
    // Created once and then reused. The description is set at every call, because the map that
    // unlocks a feature differs from feature to feature.
    if (!_featureLockedPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        _featureLockedPopupController = engine::Ref<GeneralPopupController>(p);
    }
    auto* lobby = lobbySceneController.get();
    const std::string mapName = lobby ? lobby->getMapNameToUnlockFeature(feature).value_or("") : "";
    _featureLockedPopupController->setDescription(
        StringFormat::format(gui::Localization::get("[[popup_feature_locked]]"), mapName));
    PopupGManager::ShowPopUp(_featureLockedPopupController.get(), true);
}

void MissionLayerBase::loadThemeBanner(UI_ThemeNode* node) {
    auto* part = bannerPart.get();
    if (!part || !node) return;
    if (node->containsBanner()) {
        part->setActive(true);
        if (auto* tex = bannerTexture.get(); tex && node->bannerTexture) tex->setMainTexture(node->bannerTexture->mainTexture());
    } else {
        // The picture is dropped as well, so the banner of the island shown before is not kept.
        if (auto* tex = bannerTexture.get()) tex->setMainTexture(nullptr);
        part->setActive(false);
    }
}

void MissionLayerBase::disableScrollViewForTutorial() {
    if (auto* v = scrollView.get()) v->setEnabled(false);
    // Switching the strip off is not enough, because zoomInDone, onCenterFinished and the back
    // animation switch it on again through switchStripOn, which respects this flag. The next Show
    // lifts it.
    _scrollViewLocked = true;
}

void MissionLayerBase::GoLobbyLayer() {
    DebugHelper::Log("OnLobbyBtnClick");
    if (auto* lobby = lobbySceneController.get()) lobby->OnLobbyBtnClick();
}

void MissionLayerBase::updateScrollView() {
    auto roots = gui::UIRoot::list();
    // The offsets depend on the UI root's height, so without a root the anchors stay as they are.
    if (roots.empty() || !roots.front()) return;
    MissionRules::ClipOffsets o =
        MissionRules::clipOffsets(roots.front()->activeHeight(), engine::Screen::width(), engine::Screen::height());
    DebugHelper::Log("height = " + std::to_string(o.height));
    DebugHelper::Log("width = " + std::to_string(o.width));
    if (auto* panel = scrollPanel.get()) {
        // Anchors are a fraction of the width plus an offset: 0 is the left edge and 1 the right
        // edge, so the strip follows the screen's sides whatever its shape.
        panel->leftAnchor.set(0, static_cast<float>(o.left));
        panel->rightAnchor.set(1, static_cast<float>(o.right));
    }
}

// ---------------------------------------------------------------- the island view

void MissionLayerBase::onThemeNodeBtnClick(UI_ThemeNode* node) { zoomIn(node); }

// Opens an island and returns whether it started. Strip, camera, zoom and island sizes run
// together for the same time; zoomInDone then switches to the layout used for dragging between
// islands.
bool MissionLayerBase::zoomIn(UI_ThemeNode* node) {
    if (!node) return false;
    if (variant_.logsZoomIn)
        DebugHelper::Log("onThemeBtnClick:" + std::to_string(node->theme ? node->theme->theme_id : 0));
    auto* view = scrollView.get();
    if ((view && view->isDragging()) || !scrollViewStopped) return false;
    tween::Tweens::kill(&mapNodeList);
    if (view) {
        view->disableSpring();
        // Off while the tweens move the strip, or its own limits would work against them.
        // zoomInDone puts them back.
        view->restrictWithinPanel = false;
        view->setEnabled(false);
    }
    selectedTheme = engine::Ref<UI_ThemeNode>(node);
    loadThemeBanner(node);
    if (auto* b = missionThemeButton.get()) b->gameObject()->setActive(false);
    // The theme camera sees only this layer, so the strip moves there before the camera is
    // switched on.
    if (view) missionLayerSetLayer(view->gameObject(), kMissionThemeLayerName);
    auto* cam = MissionThemeCamera.get();
    if (cam) {
        // Starts from the origin at the unzoomed size, where the back animation and reset also
        // leave it, and flies to the island from there.
        cam->transform()->setPosition({0, 0, 0});
        cam->setActive(true);
    }
    const engine::Vector3 p = node->transform()->localPosition();
    if (auto tw = missionLayerOrthoSize(themeCamera.get(), 0.37f, duration)) tw->setEase(tween::Ease::InQuint);
    // The strip goes to 0 while the camera goes to the island's local position, so both agree on
    // where the island is when they arrive.
    if (view) tween::localMove(view->transform(), {0, 0, 0}, duration)->setEase(tween::Ease::InQuint);
    if (cam) {
        engine::Ref<MissionLayerBase> self(this);
        engine::Ref<UI_ThemeNode> nodeRef(node);
        tween::localMove(cam->transform(), {p.x, p.y + 60, 0}, duration)
            ->setEase(tween::Ease::InQuint)
            ->onComplete([self, nodeRef] {
                if (auto* s = self.get()) s->zoomInDone(nodeRef);
            });
    } else {
        // Without a camera there is no flight to wait for, so the final layout is applied
        // immediately.
        zoomInDone(engine::Ref<UI_ThemeNode>(node));
    }
    for (auto& n : themeNodeList)
        if (auto* island = n.get()) tween::scale(island->transform(), 1.0f, duration)->setEase(tween::Ease::InQuint);
    if (auto* slide = mapPanelSlide.get()) {
        slide->tweenGroup = 0;
        slide->play(true);
    }
    fadeMapPanel(1);
    engine::Ref<MissionLayerBase> self(this);
    if (auto* lobby = lobbySceneController.get())
        lobby->setTopBarBackBtnEnabled(true, [self] {
            if (auto* s = self.get()) s->onTopBarBackBtnClick();
        });
    // Raised at the start of the flight, not at its end, so the back button already works while
    // the zoom is running.
    isBackBtnShow = true;
    // Remembers that this theme has been opened: the key is the theme id, the value true.
    if (node->theme)
        UserDefaultGManager::GetInstance()->Save(true, std::to_string(node->theme->theme_id),
                                                 UserDefaultFileType::ThemeExploration);
    return true;
}

// Swaps the flight's layout for the browsing layout. The islands form a row 600 apart, and the
// strip is shifted the other way in the same step, so the opened one stays in the middle. Island 2
// moves to x 1200 and the strip from 0 to -1200.
void MissionLayerBase::zoomInDone(engine::Ref<UI_ThemeNode> nodeRef) {
    UI_ThemeNode* opened = nodeRef.get();
    for (size_t i = 0; i < themeNodeList.size(); ++i)
        if (auto* n = themeNodeList[i].get()) n->transform()->setLocalPosition({600.0f * static_cast<float>(i), 0, 0});
    auto* view = scrollView.get();
    if (opened && view) view->moveRelative({-opened->transform()->localPosition().x, 0, 0});
    if (auto* cam = MissionThemeCamera.get(); cam && opened)
        cam->transform()->setLocalPosition({0, opened->defaultPosition.y + 60, 0});
    // Switched on after the row is laid out, so centring works with the final positions and not
    // with those of the overview.
    if (auto* c = centerOnChild.get()) c->setEnabled(true);
    if (view) view->restrictWithinPanel = true;
    switchStripOn();
    if (view) {
        view->updatePosition();
        view->disableSpring();
    }
    updateArrowButtons();
    setupUI();
}

// Gives the map nodes back to the pool. Tweens on a node and its widget are ended first, because a
// reused node would otherwise go on being moved or faded by the old animation.
void MissionLayerBase::removeMapNodes() {
    for (auto& n : mapNodeList) {
        auto* node = n.get();
        if (!node) continue;
        tween::Tweens::kill(node->transform(), true);
        if (auto* w = node->widget.get()) tween::Tweens::kill(w, true);
        // Extra roads are children of the node and have their own pool template, so they are
        // returned separately before the node itself goes.
        for (auto& extra : node->extraMapRouteList)
            if (auto* e = extra.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, e);
        node->extraMapRouteList.clear();
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
    mapNodeList.clear();
}

void MissionLayerBase::clearMapNodeRoad() {
    for (auto& n : mapNodeList)
        if (auto* node = n.get())
            if (auto* route = node->gameObject()->getComponentInChildren<UI_Route>(true)) route->reset();
}

// Rebuilds the open island: name, bonus line, map nodes with their handlers, roads and the
// animation that brings them in. Old nodes are removed before anything else, so the early returns
// leave an island without maps and not one with the maps of another island.
void MissionLayerBase::setupUI() {
    removeMapNodes();
    afterMapNodesRemoved();
    UI_ThemeNode* selected = selectedTheme.get();
    if (!selected || !selected->theme) return;
    const Theme& theme = *selected->theme;
    if (auto* l = themeNameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(theme.name));
    auto bonus = ThemeHelper::findThemeBonus(theme.theme_id);
    if (auto* status = bonusStatus.get()) {
        // An expired or missing bonus hides the line; it may still be showing from the island
        // before.
        if (bonus && bonus->eventValid()) {
            status->setActive(true);
            if (auto* l = bonusLabel.get()) {
                l->setColor(whiteColor.toColor());
                l->setText(bonus->eventText);
                TweenHelper::FadeInOutWithColor(l, yellowColor, 0.5f, 0.2f);
            }
        } else {
            status->setActive(false);
        }
    }
    if (!localSettingData || !localSettingData->mapList) return;
    mapList = MissionRules::islandMaps(*localSettingData->mapList, theme, islandDifficulty());
    // From here on the entries are used without a null test, so islandMaps has to return real maps
    // only.
    if (mapList.empty()) return;
    UserDefaultGManager::GetInstance()->ClearCache();
    for (const auto& m : mapList) m->exploration = MissionRules::storedMapExploration(m->map_id);

    // Narrowed to this theme once, so the loop over the maps does not search the whole list for
    // each of them.
    std::vector<std::shared_ptr<MissionAchievement>> themeAchievements;
    if (missionBonusList_readOnly)
        for (const auto& a : *missionBonusList_readOnly)
            if (a && a->theme_id == theme.theme_id) themeAchievements.push_back(a);
    engine::Ref<MissionLayerBase> self(this);
    for (const auto& m : mapList) {
        std::vector<std::shared_ptr<MissionAchievement>> own;
        for (const auto& a : themeAchievements)
            if (a->map_id == m->map_id) own.push_back(a);
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, mapNodeTemplate);
        auto* node = t ? t->gameObject()->getComponent<UI_MapNode>() : nullptr;
        // A failed spawn is skipped, so mapNodeList can be shorter than mapList. The roads and the
        // animation below go by mapNodeList.
        if (!node) continue;
        // The list lives for this pass of the loop only. init may read it during the call but must
        // not keep the pointer.
        node->init(m, &own);
        mapNodeList.emplace_back(node);
        if (auto* holder = mapScrollView.get()) {
            t->setParent(holder->transform(), false);
            holder->transform()->setLocalPosition({0, -180, 0});
        }
        t->setLocalPosition({static_cast<float>(m->x), static_cast<float>(m->y), 0});
        engine::Ref<UI_MapNode> nodeRef(node);
        if (auto* trigger = node->gameObject()->getComponent<gui::UIEventTrigger>()) {
            // Nodes are pooled, and onMapNodeBtnClick removes handlers too, so each build starts
            // from an empty list.
            trigger->onClick.clear();
            trigger->onClick.push_back(gui::EventDelegate([self, nodeRef] {
                if (auto* s = self.get()) s->onMapNodeBtnClick(nodeRef.get());
            }));
        }
        if (auto* gift = node->missionBonusButton.get()) {
            gift->onClick.clear();
            gift->onClick.push_back(gui::EventDelegate([self, nodeRef] {
                if (auto* s = self.get()) s->onPresentBoxClick(nodeRef.get());
            }));
        }
    }

    clearMapNodeRoad();
    // An earlier appearance animation under the same tag must not go on beside the new one.
    tween::Tweens::kill(&mapNodeList);
    auto sequence = tween::Sequence::create();
    for (size_t k = 0; k < mapNodeList.size(); ++k) {
        UI_MapNode* node = mapNodeList[k].get();
        if (!node) continue;
        const float d = MissionRules::nodeAppearTime(k);
        const engine::Vector3 p = node->transform()->localPosition();
        if (auto* w = node->widget.get()) {
            // The node starts invisible and 20 units low, then fades in while rising. With p.y at
            // 100 it goes from 80 to 100 within 0.05 s, starting at its own time d.
            w->setAlpha(0);
            sequence->insert(d, missionLayerFade(w, 1, kMissionFade));
        }
        node->transform()->setLocalPosition({p.x, p.y - 20, p.z});
        sequence->insert(d, tween::localMoveY(node->transform(), p.y, kMissionFade, true));
        // The conditional yields a temporary copy, which the const reference keeps alive to the
        // end of the pass. It is empty when the variant ignores paths or the node has no map.
        const auto& pathList = node->map && variant_.usesMapPaths ? node->map->pathList : std::optional<std::vector<int>>{};
        // Without a path list a node leads to the next one in order. With one, the first entry
        // uses the node's own road and each further entry an extra one: [12, 15] gives the own
        // road to 12 and one extra to 15. A list that is present but empty draws none.
        if (!pathList) {
            createRoutes(std::nullopt, k, node, sequence, MissionRules::routeAppearTime(k), 0, false);
        } else {
            for (size_t i = 0; i < pathList->size(); ++i)
                createRoutes(pathList, k, node, sequence, MissionRules::routeAppearTime(k), i, i > 0);
        }
    }
    // The member's address serves as a tag and nothing is read through it. The calls to
    // kill(&mapNodeList) elsewhere stop this sequence by it.
    sequence->setId(&mapNodeList);
    sequence->onComplete([] {});
    afterMapNodesShown(theme.theme_id);
}

// Runs when the nodes exist and their animation has been set up, not when the animation has ended.
// The callback is optional.
void MissionLayerBase::afterMapNodesShown(int themeId) {
    if (tuto_onMapNodeShow) tuto_onMapNodeShow(themeId);
}

int MissionLayerBase::friendGameId(const Map& map) const { return map.map_id; }

// Draws one road from a node to its target and fades it in as part of the given sequence. The
// target starts as the node itself, which means "no road"; it stays so for the last node without
// paths and for a path id that no node on this island has.
void MissionLayerBase::createRoutes(const std::optional<std::vector<int>>& pathList, size_t index, UI_MapNode* node,
                                    const tween::SequencePtr& sequence, float delay, size_t pathIndex, bool extra) {
    if (!node) return;
    UI_MapNode* target = node;
    if (pathList) {
        if (pathIndex < pathList->size())
            for (auto& n : mapNodeList)
                if (auto* other = n.get(); other && other->map && other->map->map_id == (*pathList)[pathIndex]) {
                    target = other;
                    break;
                }
    } else if (index + 1 < mapNodeList.size()) {
        if (auto* next = mapNodeList[index + 1].get()) target = next;
    }
    UI_Route* route = nullptr;
    if (extra) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, node->extraMapRouteTemplate);
        if (!t) return;
        t->setParent(node->transform(), false);
        t->setLocalPosition({0, 0, 0});
        // Recorded so that removeMapNodes can give the road back to the pool.
        node->extraMapRouteList.emplace_back(t->gameObject());
        route = t->gameObject()->getComponent<UI_Route>();
    } else {
        // The node's own road is looked up for path 0, before the extra roads of the later paths
        // are attached as further children.
        for (engine::Transform* c : node->transform()->children())
            if (auto* r = c->gameObject()->getComponent<UI_Route>()) {
                route = r;
                break;
            }
    }
    if (!route) return;
    // Comes before the test for a target, so a pooled node without a road does not show the line
    // of an earlier use.
    route->reset();
    if (target == node) return;
    route->Point2 = engine::Ref<engine::Transform>(target->transform());
    route->rebuild();
    if (auto* line = route->L.get()) {
        engine::MaterialPtr material = line->material();
        if (!material) return;
        engine::Color c = material->color();
        // The alpha is saved before it is set to 0 for the fade. A material at 0.6 fades back to
        // 0.6 in one variant and to 1 in the other.
        const float own = c.a;
        c.a = 0;
        material->setColor(c);
        c.a = variant_.routesFadeToOwnAlpha ? own : 1;
        if (sequence) sequence->insert(delay, tween::color(material, c, kMissionFade));
    }
}

// Handles a tap on a map. Depending on energy and tutorial state it is ignored, explained with a
// popup, turned into an energy purchase, or answered by fading the maps out and opening the friend
// screen.
void MissionLayerBase::onMapNodeBtnClick(UI_MapNode* node) {
    if (!node || !node->map) return;
    DebugHelper::Log("onMapNodeBtnClick:" + std::to_string(node->map->map_id));
    // Read again at each tap, since energy may have changed since the screen was shown. Without a
    // user both energy values count as 0.
    user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    const MissionRules::MapTap tap =
        MissionRules::mapTapDecision(Tuto_Part2Controller::s_isShowingState1Dialog, user ? user->max_energy : 0,
                                     user ? user->energy : 0, node->energy);
    if (tap == MissionRules::MapTap::Ignored) return;
    if (tap == MissionRules::MapTap::NoEnergyPopup) {
        onUesrLevelMaxEnergy();
        return;
    }
    if (tap == MissionRules::MapTap::BuyEnergy) {
        reloadEnergyCredit();
        return;
    }
    // The roads go first, because the nodes at their ends are about to slide in opposite
    // directions.
    clearMapNodeRoad();
    // A second tap during the animation would open the friend screen twice. The handlers return
    // when setupUI builds the nodes again.
    for (auto& n : mapNodeList)
        if (auto* other = n.get())
            if (auto* trigger = other->gameObject()->getComponent<gui::UIEventTrigger>()) trigger->onClick.clear();
    auto sequence = tween::Sequence::create();
    for (auto& n : mapNodeList) {
        UI_MapNode* other = n.get();
        if (!other) continue;
        const float y = other->transform()->localPosition().y;
        // In the first 0.05 s the tapped node rises by 20 while the others sink by 20; in the next
        // 0.05 s they fade out together.
        sequence->insert(0, tween::localMoveY(other->transform(), other == node ? y + 20 : y - 20, kMissionFade, true));
        if (auto* w = other->widget.get()) sequence->insert(kMissionFade, missionLayerFade(w, 0, kMissionFade));
    }
    // The tag lets mapTapAnimating see this animation and Hide stop it.
    if (auto* m = mapScrollView.get()) sequence->setId(m)->setTarget(m);
    engine::Ref<MissionLayerBase> self(this);
    engine::Ref<UI_MapNode> nodeRef(node);
    // The screen or the node may be gone by the time the animation ends, so both are asked again
    // before anything is opened.
    sequence->onComplete([self, nodeRef] {
        auto* s = self.get();
        auto* n = nodeRef.get();
        if (!s || !n || !n->map) return;
        auto info = std::make_shared<FriendDetailLayer::FriendDetailLayerInfo>(s->lobbySceneController.get(), n,
                                                                                s->switchKind(), s->friendGameId(*n->map));
        LayerController::GetInstance()->addLayer(s->friendDetailLayerTemplate, info, false);
    });
}

void MissionLayerBase::onPresentBoxClick(UI_MapNode* node) { showMissionAchiPopup(node); }

// Opens the reward popup for one map. The popup is created once and reused, so the node is handed
// over at each call, before it is shown. Claims come back through its success callback;
// onPopupBtnClick has no branch for this popup.
void MissionLayerBase::showMissionAchiPopup(UI_MapNode* node) {
    if (!_missionBonusPopupController) {
        auto* p = PopupGManager::Create<MissionBonusPopupController>(MissionBonusPopupController::kTemplateName);
        if (!p) return;
        p->popupName = PopupName::POPUP_MISSION_BONUS;
        p->popupCallBack = PopupCallBackRef(this);
        p->lobbySceneController = lobbySceneController;
        engine::Ref<MissionLayerBase> self(this);
        p->OnClaimRewardSuccessCallback = [self](UI_MapNode* n, const MissionBonusPopupController::AchievementList& nodeList,
                                                 const std::shared_ptr<ModelList<MissionAchievement>>& stored) {
            if (auto* s = self.get()) s->updateMapNodeGiftBox(n, nodeList, stored ? *stored : ModelList<MissionAchievement>{});
            // updateMapNodeGiftBox has just stored a copy; this puts the shared list itself in its
            // place, so the screen and the popup's side look at the same object.
            if (auto* s = self.get(); s && stored) s->missionBonusList_readOnly = stored;
        };
        _missionBonusPopupController = engine::Ref<MissionBonusPopupController>(p);
    }
    _missionBonusPopupController->mapNode = engine::Ref<UI_MapNode>(node);
    PopupGManager::ShowPopUp(_missionBonusPopupController.get(), true);
}

// Applies a claim: fullList replaces the screen's list, even when there is no node to redraw,
// while nodeList decides the look of this map's gift box.
void MissionLayerBase::updateMapNodeGiftBox(UI_MapNode* node,
                                            const std::vector<std::shared_ptr<MissionAchievement>>& nodeList,
                                            const std::vector<std::shared_ptr<MissionAchievement>>& fullList) {
    missionBonusList_readOnly = std::make_shared<ModelList<MissionAchievement>>(fullList);
    if (!node) return;
    MissionRules::GiftBoxState state = MissionRules::giftBoxAfterClaim(nodeList);
    // A claim can end the shaking but not start it, so a false value leaves the node as it is.
    if (state.clearShake) node->setShake(false);
    node->setGiftBox(state.allClaimed ? UI_MapNode::giftBoxStatus::all_claimed : UI_MapNode::giftBoxStatus::unlocked);
}

// Shows the popup when the roster is full: with a limit of 50, 49 heroes pass and 50 do not. No
// hero list counts as 0 heroes, and without a user there is no popup. It is called again after a
// purchase or a cancelled one, so it returns for as long as the roster is full.
void MissionLayerBase::showNoHeroLimitPopup() {
    user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    auto heroes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>();
    const int owned = heroes ? static_cast<int>(heroes->size()) : 0;
    if (!user || owned < user->hero_limit) return;
    if (!_heroLimitPopupController) {
        auto* p = PopupGManager::Create<HeroLimitPopupController>(HeroLimitPopupController::kTemplateName);
        if (!p) return;
        p->popupName = PopupName::POPUP_HERO_LIMIT;
        p->popupCallBack = PopupCallBackRef(this);
        auto text = [](const engine::Ref<gui::UILabel>& l, const char* key) {
            if (auto* label = l.get()) label->setText(gui::Localization::get(key));
        };
        // The button texts must match the cases in onPopupBtnClick: left buys a higher limit,
        // centre merges heroes, right leaves for the lobby.
        text(p->popupTitle, "[[popup_title]]");
        text(p->popupDesc, "[[popup_add_hero_limit_confirm]]");
        text(p->leftButtonText, "[[common_buy_hero_limit_button]]");
        text(p->centerButtonText, "[[common_merge_hero_button]]");
        text(p->rightButtonText, "[[common_back_mainpage_button]]");
        _heroLimitPopupController = engine::Ref<HeroLimitPopupController>(p);
    }
    PopupGManager::ShowPopUp(_heroLimitPopupController.get(), true);
}

// The text is the same each time, so it is set once when the popup is created.
void MissionLayerBase::onUesrLevelMaxEnergy() {
    if (!_noEnergyPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        p->setDescription(gui::Localization::get("[[popup_user_level_max_energy]]"));
        _noEnergyPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_noEnergyPopupController.get(), true);
}

// First step of buying energy. The reply with the price leads to onRecoverEnergy, which opens the
// purchase dialog; its right button comes back in onConfirmBuyItem, which calls buyEnergy, and
// that reply ends in the success popup.
void MissionLayerBase::reloadEnergyCredit() {
    int32_t id = 0;
    if (!shopEnergyProduct || !ObjectExtensions::tryParseInt32(shopEnergyProduct->product_ID, id)) {
        DebugHelper::LogWarning("MainMissionLayer: no energy product (3) stored; no energy to buy");
        return;
    }
    shopListAction = std::make_shared<ActionGetShopProductList>();
    shopListAction->setParams(id);
    shopListAction->setCallback(engine::Ref<MissionLayerBase>(this));
    shopListAction->send();
}

void MissionLayerBase::onRecoverEnergy() {
    bool ok = false;
    // The price comes from the reply just received, not from the stored product. ok tells a price
    // of 0 from a reply without a price, which stops the purchase.
    const int credit = shopListAction && shopListAction->product
                           ? missionLayerDictInt(shopListAction->product->requirementDict, "credit", ok)
                           : 0;
    if (!ok) {
        DebugHelper::LogWarning("MainMissionLayer: the energy product's reply names no credit price");
        return;
    }
    ShopManager::GetInstance()->buyUserItem(lobbySceneController.get(), ShopUserItem::Energy, credit, -1, this);
}

void MissionLayerBase::buyEnergy() { buyOneOf(shopEnergyProduct, "energy product (3)"); }

void MissionLayerBase::buyHeroLimit() { buyOneOf(shopHeroProduct, "hero-limit product (2)"); }

// Sends a purchase for a stored product; the second argument serves only the log text. The request
// is not kept in a member, and actionSuccess recognises the reply by its action name.
void MissionLayerBase::buyOneOf(const std::shared_ptr<ShopProduct>& product, const char* what) {
    if (!product) {
        DebugHelper::LogWarning(std::string("MainMissionLayer: no ") + what + " stored; nothing bought");
        return;
    }
    auto action = std::make_shared<ActionBuyProduct>();
    action->setCallback(engine::Ref<MissionLayerBase>(this));
    action->setParams(*product, 1);
    action->send();
}

void MissionLayerBase::GoHeroMergeLayer() {
    DebugHelper::Log("OnHeroMergeBtnClick");
    auto info = std::make_shared<HeroUpgradeLayer::HeroUpgradeLayerInfo>(lobbySceneController.get());
    info->tabIdx = 2;
    LayerController::GetInstance()->addLayer(heroUpgradeLayerTemplate, info, false);
}

void MissionLayerBase::GoShopLayer() {
    DebugHelper::Log("GoShopLayer");
    // openWith may have found no registered shop, which leaves the template empty.
    if (!shopLayerTemplate) {
        DebugHelper::LogError("MissionLayerBase: no \"ShopLayer\" template; the shop is not opened");
        return;
    }
    LayerController::GetInstance()->addLayer(
        shopLayerTemplate, std::make_shared<ShopLayer::ShopLayerInfo>(lobbySceneController.get()), false);
}

// ---------------------------------------------------------------- dispatch

engine::Routine MissionLayerBase::doHandleUserData(engine::Ref<MissionLayerBase> self) {
    // No frame runs while the task writes the store and the map files.
    if (auto* s = self.get(); s && s->handleUserLoginDataTask) {
        // A local copy, so the task does not depend on the member while the worker runs it.
        auto task = s->handleUserLoginDataTask;
        engine::Workers::runOnWorkerAndWait(task);
    }
    co_await engine::NextFrame{};
    // Takes down the cover raised in Show. It does not depend on the screen, so the cover also
    // goes when the screen has been closed meanwhile.
    Loading::Hide();
    // The frame waited above may have ended the screen, so the Ref is asked again. It is passed by
    // value and so lives in the coroutine itself.
    if (auto* s = self.get()) s->UpdateViewBeforeShowDone();
}

// Entry point for the replies to the requests sent here. Purchases, prices and map data are told
// apart by action name; the achievement list falls through the switch and is recognised by its
// object.
void MissionLayerBase::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    switch (action.actionName()) {
        case ActionName::ACTION_BUY_PRODUCT:
            if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
            ShopManager::GetInstance()->showSuccessPopup(PopupCallBackRef(this));
            return;
        case ActionName::ACTION_GET_SHOP_PRODUCT:
            onRecoverEnergy();
            return;
        case ActionName::ACTION_GETINFO:
            // Other info requests carry the same action name, so only the one sent by Show is
            // processed.
            if (&action == actionGetMapSave.get()) {
                handleUserLoginDataTask = actionGetMapSave->handleUserLoginDataTask;
                startRoutine(doHandleUserData(engine::Ref<MissionLayerBase>(this)));
            }
            return;
        default:
            break;
    }
    if (&action == actionGetAchievementList.get()) {
        // The list is copied into the shared store and read back from there, so the screen uses
        // the same stored list as other readers.
        auto list = std::make_shared<ModelList<MissionAchievement>>(actionGetAchievementList->userMissionAchievementList);
        InfoController::GetInstance()->setInstanceInfo(list);
        missionBonusList_readOnly = InfoController::GetInstance()->getInstanceInfo<ModelList<MissionAchievement>>();
        isAchievementListUpdated = true;
        // Show returned without building the view because the list was pending; this completes it.
        UpdateViewBeforeShowDone();
    }
}

// One handler serves several popups and tells them apart by their address. An answer from another
// popup matches no branch and has no effect.
void MissionLayerBase::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (!popup) return;
    if (popup == _heroLimitPopupController.get()) {
        switch (button) {
            case PopupButton::LEFT:
                if (!shopHeroProduct) {
                    DebugHelper::LogWarning("MainMissionLayer: no hero-limit product (2) stored; nothing to buy");
                    return;
                }
                ShopManager::GetInstance()->buyUserItem(lobbySceneController.get(), ShopUserItem::HeroLimit,
                                                        shopHeroProduct.get(), this);
                return;
            case PopupButton::CENTER:
                GoHeroMergeLayer();
                return;
            case PopupButton::RIGHT:
            // Closing the popup with back counts as leaving, so the player does not stay here with
            // a full roster.
            case PopupButton::BACK:
                GoLobbyLayer();
                return;
            default:
                return;
        }
    }
    // After a purchase the limit is checked again, and the popup returns if the roster is still
    // full.
    if (popup == ShopManager::GetInstance()->buySuccessPopupController()) {
        if (button == PopupButton::CENTER || button == PopupButton::BACK) showNoHeroLimitPopup();
        return;
    }
    // A retry sends the same request object again. Any other answer finishes the showing without a
    // new list and then leaves for the lobby.
    if (actionGetAchievementList && popup == actionGetAchievementList->ErrorPopup()) {
        if (button == PopupButton::RIGHT) {
            actionGetAchievementList->send();
            return;
        }
        UpdateViewBeforeShowDone();
        GoLobbyLayer();
    }
}

// Answer from the purchase dialog, where the right button confirms. Cancelling energy needs no
// action, while cancelling a higher hero limit leads back to the limit popup, because the roster
// is still full.
void MissionLayerBase::onConfirmBuyItem(ShopUserItem userItem, PopupButton button) {
    if (userItem == ShopUserItem::Energy && button == PopupButton::RIGHT) {
        buyEnergy();
    } else if (userItem == ShopUserItem::HeroLimit) {
        if (button == PopupButton::RIGHT)
            buyHeroLimit();
        else if (button == PopupButton::LEFT || button == PopupButton::BACK)
            showNoHeroLimitPopup();
    }
}
