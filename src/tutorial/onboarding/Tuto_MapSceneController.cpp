/*
 * Drives the tutorial's map story by its phase, the current_phase of Tuto_Data. startScene gets a
 * run state, parsed from a canned reply for "4.1" and "1.1" or taken from the store otherwise, and
 * init builds the map, the character and the phase's first routine from it. After that, routines,
 * animation callbacks and arrivals at districts hand over to one another: "4.1" leads through the
 * summon to the hero choice, "1.1" to the battle. The steps share inGameData, the held character
 * and _playingAnimation, and a skip stops the running routines before it jumps ahead.
 */
#include "tutorial/onboarding/Tuto_MapSceneController.h"

#include "tutorial/Tuto_Templates.h"

#include <algorithm>
#include <cmath>

#include "battle/EndGameTempData.h"
#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/HUD.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "ui/WidgetHelper.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "map/MapWalk.h"
#include "net/ActionAddTrack.h"
#include "net/ActionGameStart.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "foundation/HeroData.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/BoneFollower.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/ValueTween.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/Tuto_DialogHelper.h"
#include "tutorial/Tuto_StartUpPopupController.h"
#include "tutorial/onboarding/ChooseStartHeroLayer.h"
#include "tutorial/onboarding/CreateUserLayer.h"
#include "tutorial/battle/TutorialBattleRun.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UI_DebugConsole.h"
#include "ui/WidgetSet.h"

namespace {

constexpr const char* kTutoMapMusic = "#bgm_4";
// Both belong to map 41, which phase "1.1" uses: the character walks to 238, and the enemies of
// 256 give the boss shown on the map.
constexpr int kTutoMapDistrict238 = 238;
constexpr int kTutoMapDistrict256 = 256;

engine::Transform* tutoMapFirstUIRoot() {
    // Null as long as no UI root exists.
    const auto& roots = gui::UIRoot::list();
    return roots.empty() ? nullptr : roots.front()->transform();
}

skeleton::SkeletonAnimation* tutoMapModelIn(engine::Transform* t) {
    if (!t) return nullptr;
    // The model may sit on the object itself or below it; the story template, for one, keeps it in
    // a child named "story".
    if (auto* a = t->gameObject()->getComponent<skeleton::SkeletonAnimation>()) return a;
    return t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
}

bool tutoMapIsExplored(const InGameData& run, int id) {
    const auto& ids = run.exploratedDistrictIdList;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// An effect anchor lives as long as its effect: once the effect has gone back to the pool
// (it is no longer a child), the anchor destroys itself, so a story leaves none behind.
class TutoMapBoneAnchorKeeper : public engine::MonoBehaviour {
public:
    // Stays false until an effect has been attached once, so that a fresh anchor, which has no
    // child yet, is not taken for a finished one and destroyed.
    bool hadChild = false;
    void lateUpdate() override {
        const bool hasChild = transform()->childCount() > 0;
        if (hasChild) hadChild = true;
        else if (hadChild) engine::destroy(gameObject());
    }
};

}  // namespace

// ---- scene start ----------------------------------------------------------------------

std::string Tuto_MapSceneController::phase() const {
    // Read anew on each call, because goBattle changes the phase from "1.1" to "1.3". Without
    // stored tutorial data it is empty, which matches none of the phases with a story of their
    // own.
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(false);
    return tuto ? tuto->current_phase : std::string();
}

void Tuto_MapSceneController::recordFunnel(int step) {
    // The steps sent from here are 1 to 3 in phase "1.1" (start, skip, battle) and 9 to 11 in
    // phase "4.1" (start, summon, skip).
    TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, step);
}

// Picks the source of the run state. The two canned phases reach init by way of cannedStart and
// actionSuccess; the others use the stored run and call init directly.
void Tuto_MapSceneController::startScene() {
    DebugHelper::Log(">>>>>>>>>>>>Tuto_MapSceneController Start.");
    if (debugConsole) UI_DebugConsole::regDebugConsole(debugConsole.get());
    SoundGManager::PlayBGM(kTutoMapMusic);
    if (auto* sound = SoundGManager::GetInstance()) sound->UpdateVolume(1, 1);
    startRoutine(playStartTransition_Loading());
    LayerController::GetInstance()->init();
    const std::string p = phase();
    if (p == "4.1") {
        cannedStart(35, Resource_4_1);
    } else if (p == "1.1") {
        cannedStart(41, Resource_9_1);
        // Hidden until playTutoTransition_6 shows it, 3.5 seconds into its waits.
        if (skipBtn) skipBtn->gameObject()->setActive(false);
    } else {
        auto stored = InfoController::GetInstance()->getInstanceInfo<InGameData>(true);
        if (skipBtn) skipBtn->gameObject()->setActive(false);
        if (!stored || !stored->map) {
            // Every flow stores a run state before it loads the scene; without one there is
            // no map to show, so the player is carried on to the lobby.
            DebugHelper::LogError("Tuto_MapSceneController: no run state is stored for phase \"" + p +
                                  "\"; the lobby is loaded instead.");
            if (p == "5.15") {
                // These are the two entries that endGame writes for map 35. They are saved here as
                // well, so that a player who is sent on from "5.15" has the map recorded as
                // explored and completed.
                UserDefaultGManager::GetInstance()->Save(100, "35", UserDefaultFileType::MapExploration);
                UserDefaultGManager::GetInstance()->Save(true, "35", UserDefaultFileType::MapCompletion);
            }
            Loading::LoadScene("LobbyScene", false, true, true, nullptr);
            return;
        }
        inGameData = stored;
        // Just "5.15" is passed on by name. For the other phases init gets an empty string and
        // takes its general branch: HUD shown, guide model loaded, input on.
        init(p == "5.15" ? p : std::string());
    }
}

// Feeds a start reply from a text resource through ActionGameStart, so that the run is built by
// the same parser as an ordinary start. The result comes back through actionSuccess, so the
// parameters and the callback have to be set before parseResponse is called.
void Tuto_MapSceneController::cannedStart(int mapId, const std::string& resourcePath) {
    auto mapRow = InfoController::GetInstance()->getDBInfo<Map>(DatabaseGManager::QueryEnum::GetMapListByMapId,
                                                               {mapId});
    auto text = engine::Resources::load<engine::TextAsset>(resourcePath);
    if (!text) {
        DebugHelper::LogError("Tuto_MapSceneController: the resource \"" + resourcePath +
                              "\" is missing or not text; the map is not built.");
        return;
    }
    Value reply;
    const Value parsed = Value::parse(text->text, nullptr, false);
    if (parsed.is_object()) reply = parsed;  // anything else is no reply, and the parse fails
    // A missing map row is logged but does not end the start here; the parse still runs with a
    // null row.
    if (!mapRow) DebugHelper::LogError("Tuto_MapSceneController: the content has no map " + std::to_string(mapId) + ".");
    actionGameStart = std::make_shared<ActionGameStart>();
    actionGameStart->setActionName(ActionName::ACTION_GAMESTART);
    actionGameStart->setParams(1, 1, mapRow);
    actionGameStart->setCallback(engine::Ref<Tuto_MapSceneController>(this));
    actionGameStart->parseResponse(reply);
}

void Tuto_MapSceneController::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    if (action.actionName() != ActionName::ACTION_GAMESTART) return;
    auto* start = dynamic_cast<ActionGameStart*>(&action);
    // The name alone does not prove the type, so the cast is checked as well before the action is
    // used.
    if (!start) return;
    std::string error;
    auto run = TutorialBattleRun::buildRunState(*start, 0, &error);
    if (!run) {
        DebugHelper::LogError("Tuto_MapSceneController: the canned start gives no run state: " + error);
        return;
    }
    run->isInGameScene = false;
    if (run->map) {
        // The run begins on an untouched map whatever the canned reply says: exploration 0,
        // standing on the start district, with a full turn count and, below, no explored
        // districts.
        run->map->exploration = 0;
        run->currentDistrictId = run->map->start_district_id;
        run->turnRewardCount = run->map->turn_limit;
    }
    run->exploratedDistrictIdList.clear();
    // The phase is read after the parse: canned replies carry no profile block, and the
    // profile rule keeps the phase of a profile that did.
    const std::string p = phase();
    if (p == "4.1") {
        // In "4.1" the heroes start with their active skills unavailable.
        for (auto& hero : run->inGameHeroList)
            if (hero) hero->isActiveSkillAvailible = false;
    } else if (p != "1.1") {
        DebugHelper::LogWarning("Tuto_MapSceneController: canned start in phase \"" + p + "\"; the run state is not kept.");
        // The run is dropped before it is stored, so the stored run state stays as it was and init
        // is not called.
        return;
    }
    // Stored before init, so that code which asks InfoController for the run while the map is
    // being built gets this one.
    InfoController::GetInstance()->setInstanceInfo(run);
    inGameData = run;
    init(p);
}

// ---- init -----------------------------------------------------------------------------

void Tuto_MapSceneController::init(const std::string& p) {
    // Builds the map view from inGameData and starts the phase's story. The order counts: the
    // lists are emptied first, the district nodes are made before the character that stands on one
    // of them, and onDistrictExlporated sets buttons and icons before a routine starts walking.
    DebugHelper::Log(">>>>>>>>>>>>Tuto_MapSceneController init.");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (!inGameData || !inGameData->map) {
        DebugHelper::LogError("Tuto_MapSceneController: init without a map.");
        return;
    }
    inGameData->isInGameScene = false;
    _districtNodeDict.clear();
    _linkNodeDict.clear();
    _moving = false;
    _allDistrictList.clear();
    Map& map = *inGameData->map;
    using T = District::DistrictType;
    // Start, end and next districts are left out, so they count neither for the coin share nor for
    // the exploration percentage, which both use this list's size. They are not marked by
    // markAllBut either.
    for (const auto& [key, d] : map.districtDict)
        if (d && d->type != T::start && d->type != T::end && d->type != T::next) _allDistrictList.push_back(d);
    if (skillSystem) skillSystem->init(nullptr);

    // The HUD is made once and kept; a second init finds it and leaves it. It is spawned hidden,
    // and the line after this block shows it for phases without a scripted opening.
    if (!hud && hudTemplate) {
        if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTemplate, nullptr)) {
            if (engine::Transform* root = tutoMapFirstUIRoot()) WidgetHelper::AddChild(root->gameObject(), t->gameObject());
            hud = engine::Ref<HUD>(t->gameObject()->getComponent<HUD>());
            if (hud) {
                hud->setupUI(inGameData, nullptr, nullptr);
                if (hud->menuButton) hud->menuButton->setIsEnabled(false);
                hud->gameObject()->setActive(false);
            }
        }
    }
    if (hud && p != "4.1" && p != "1.1" && p != "5.15") hud->gameObject()->setActive(true);

    mapSize = map.map_size;
    if (scrollView)
        if (auto* bg = BackGroundGManager::GetInstance()) bg->setObserverForScrollingBg(scrollView->gameObject());
    // generateCharacter and setDistrictsActive look the nodes up by district id, so the nodes have
    // to exist before either runs.
    generateDistricts();

    auto& explored = inGameData->exploratedDistrictIdList;
    // Marks the listed districts as explored except keep, so that the walk to keep is the one
    // still open. With 5, 8 and 18 listed and keep 8, it adds 5 and 18, and skips an id that is
    // there already.
    auto markAllBut = [&](int keep) {
        for (const auto& d : _allDistrictList)
            if (d->districtId != keep && !tutoMapIsExplored(*inGameData, d->districtId)) explored.push_back(d->districtId);
    };
    if (p == "1.1") {
        std::shared_ptr<District> boss;
        for (const auto& d : _allDistrictList)
            if (d->districtId == kTutoMapDistrict256) boss = d;
        const auto* enemies = boss && boss->inGameEnemyList ? &*boss->inGameEnemyList : nullptr;
        // The boss shown is the third enemy, index 2, so at least three entries are needed and
        // that entry must not be null. If not, the map goes on without the display.
        if (!enemies || enemies->size() < 3 || !(*enemies)[2]) {
            DebugHelper::LogError("Tuto_MapSceneController: district 256 is missing or has fewer than three enemies; "
                                  "no boss display.");
        } else {
            auto zone = std::make_shared<BossZone>();
            zone->displayAssetKey = (*enemies)[2]->asset_key;
            zone->bossRate = 0;
            generateBossAtDistrict(boss, zone);
        }
        // 238 stays unexplored because the opening walk of "1.1" still has to reach it.
        markAllBut(kTutoMapDistrict238);
        if (engine::Templates::has(TopBotBarTemplateName)) {
            auto tpl = engine::PoolTemplate::registered(TopBotBarTemplateName);
            if (engine::Transform* bar = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, nullptr))
                if (engine::Transform* root = tutoMapFirstUIRoot()) WidgetHelper::AddChild(root->gameObject(), bar->gameObject());
        } else {
            DebugHelper::LogError(std::string("Tuto_MapSceneController: no template \"") + TopBotBarTemplateName + "\".");
        }
        generateCharacter(false, false, true);
    } else if (p == "5.15") {
        markAllBut(8);
        // Two characters are placed: the story figure on district 5, then the team leader on
        // district 2. generateCharacter reads currentDistrictId and overwrites _skeletonObj, so
        // the id is set before each call and the figure's loop is started before the second one.
        // Afterwards the leader is the character held.
        inGameData->currentDistrictId = 5;
        generateCharacter(true, false, false);
        if (_skeletonObj && _skeletonObj->valid()) _skeletonObj->state().setAnimation(0, "2.5loop", true);
        inGameData->currentDistrictId = 2;
        generateCharacter(false, true, false);
    } else {
        generateCharacter(p == "4.1", false, false);
    }
    // Treats the district the run stands on as an arrival: it is marked as explored, and the
    // buttons, icons and links are set for the first time.
    onDistrictExlporated();
    if (p == "4.1") {
        enableInputOnly(false);
        if (skipBtn) skipBtn->gameObject()->setActive(true);
        startRoutine(playTutoTransition_8());
    } else if (p == "1.1") {
        enableInputOnly(false);
        startRoutine(playTutoTransition_6());
    } else if (p == "5.15") {
        enableInputOnly(false);
        startRoutine(playTutoTransition_5());
    } else {
        // Without a scripted opening the player moves on the map at once.
        enableInputOnly(true);
    }
}

// Places a character on the node of currentDistrictId, so the caller sets that id first. The flags
// are looked at in the order "9_1" leader, team leader, special character; with none set the guide
// model is loaded. The held character is overwritten, not removed, so a caller that wants to
// replace it despawns it before the call.
void Tuto_MapSceneController::generateCharacter(bool generateSpecialCharacter, bool generateTeamLeader,
                                                bool generate9_1TeamLeader) {
    if (!inGameData || !scrollView) return;
    engine::Transform* model = nullptr;
    engine::Transform* t = nullptr;
    auto loadModel = [&](const std::string& key) {
        if (!characterLoader) {
            DebugHelper::LogError("Tuto_MapSceneController: no model loader; no \"" + key + "\".");
            return;
        }
        // The holder lies under the scroll view and therefore moves with the map when the view is
        // panned. It takes the view's layer, so that the same camera draws it.
        auto* holder = engine::GameObject::create("Hero2D", scrollView->transform());
        holder->setLayer(scrollView->gameObject()->layer());
        t = holder->transform();
        model = characterLoader->Load(key, t);
        characterLoader->setSortingOrder(heroSkeletonSortingOrder);
    };
    if (generate9_1TeamLeader) {
        auto leader = inGameData->leaderHero();
        if (!leader) {
            DebugHelper::LogError("Tuto_MapSceneController: the run has no leader; no character.");
            return;
        }
        // An asset_key of "hero_13" gives the key "#hero_13-spine".
        loadModel("#" + leader->asset_key + "-spine");
    } else if (generateTeamLeader) {
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(false);
        auto team = user ? user->getDefaultUserHeroTeam() : nullptr;
        std::shared_ptr<UserHero> leader;
        if (team)
            if (auto it = team->teamHeroDict.find(UserHeroTeam::JobRoll::Leader); it != team->teamHeroDict.end())
                leader = it->second;
        if (!leader || !leader->heroData) {
            DebugHelper::LogError("Tuto_MapSceneController: the player's default team has no leader; no character.");
            return;
        }
        loadModel("#" + leader->heroData->asset_key + "-spine");
    } else if (generateSpecialCharacter) {
        // has is asked before registered, so a missing template ends in the log line below and no
        // character is made.
        auto tpl = engine::Templates::has(StoryTemplateName) ? engine::PoolTemplate::registered(StoryTemplateName)
                                                              : nullptr;
        t = tpl ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, nullptr) : nullptr;
        if (!t) {
            DebugHelper::LogError(std::string("Tuto_MapSceneController: no template \"") + StoryTemplateName + "\".");
            return;
        }
        WidgetHelper::AddChild(scrollView->gameObject(), t->gameObject());
        model = t;
    } else {
        loadModel(GuideNpcModel);
    }
    if (!t) return;
    auto* panel = t->gameObject()->getComponent<gui::UIPanel>();
    if (!panel) panel = t->gameObject()->addComponent<gui::UIPanel>();
    // One above the scroll view's own panel, so that the character is drawn over the map and not
    // behind it.
    if (auto* svPanel = scrollView->panel()) WidgetHelper::setPanelDepth(panel, svPanel->depth() + 1);
    _hero2d_trans = engine::Ref<engine::Transform>(t);
    UI_DistrictNode* current = districtNode(inGameData->currentDistrictId);
    // A district without a node puts the character at the scroll view's origin.
    t->setLocalPosition(current ? current->transform()->localPosition() : engine::Vector3(0));
    t->setLocalScale(engine::Vector3(1, 1, 1));
    // If the loader gave no model, the holder itself is searched. Nothing found leaves
    // _skeletonObj empty, which playAnimation and the callers of setAnimation check for.
    _skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(tutoMapModelIn(model ? model : t));
    if (hudTextTemplate)
        if (engine::Transform* text = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTextTemplate, nullptr)) {
            WidgetHelper::AddChild(t->gameObject(), text->gameObject());
            // The text hangs at the model's height above its foot and starts hidden.
            text->setLocalPosition(engine::Vector3(0, getSkeletonObjSize().y, 0));
            _hudText = engine::Ref<gui::UILabel>(text->gameObject()->getComponent<gui::UILabel>());
            text->gameObject()->setActive(false);
        }
}

// Switches touch and mouse together on the map camera's UICamera. The camera goes on drawing, and
// controls under another UICamera are not affected.
void Tuto_MapSceneController::enableInputOnly(bool enabled) {
    if (!mapCamera) return;
    if (auto* touch = mapCamera->gameObject()->getComponent<gui::UICamera>()) {
        touch->useTouch = enabled;
        touch->useMouse = enabled;
    }
}

void Tuto_MapSceneController::showHud(bool shown) {
    if (hud) hud->gameObject()->setActive(shown);
}

// Opens a screen by its template name, so registerScreenTemplates has to have run. A name without
// a template is logged and opens nothing.
void Tuto_MapSceneController::addLayerByName(const std::string& name, std::shared_ptr<Layer::LayerInfo> info) {
    auto tpl = engine::Templates::has(name) ? engine::PoolTemplate::registered(name) : nullptr;
    if (!tpl) {
        DebugHelper::LogError("Tuto_MapSceneController: no screen template \"" + name + "\".");
        return;
    }
    LayerController::GetInstance()->addLayer(tpl, std::move(info), false);
}

// ---- answers that do nothing here -------------------------------------------------------

void Tuto_MapSceneController::onLeftBtnClick(std::shared_ptr<Popup>) {}
void Tuto_MapSceneController::onRightBtnClick(std::shared_ptr<Popup>) {}
void Tuto_MapSceneController::onCenterBtnClick(std::shared_ptr<Popup>) {}

void Tuto_MapSceneController::setZoneCursor(UI_DistrictNode* node) {
    // Phase "1.1" shows no zone cursor; in the other phases the base class decides.
    if (phase() == "1.1") return;
    MapSceneController::setZoneCursor(node);
}

// ---- the summon, the skip, the battle ---------------------------------------------------

void Tuto_MapSceneController::on4_4DiceClick() {
    // Opens the summon; the story comes here once "2.2" has played out. The map camera is switched
    // off while the summon is on, and onGachaLayerHide switches it on again. The skip button is
    // shown, so onSkipBtnClick may end the story from here too.
    DebugHelper::Log("on4_4DiceClick");
    recordFunnel(10);
    if (mapCamera) mapCamera->gameObject()->setActive(false);
    if (skipBtn) skipBtn->gameObject()->setActive(true);
    auto info = std::make_shared<Tuto_GachaLayerInfo>();
    // The summon screen needs this reference to call onGachaLayerHide at its end.
    info->tuto_MapSceneController = engine::Ref<Tuto_MapSceneController>(this);
    addLayerByName(GachaLayerTemplateName, info);
}

// Called by the summon screen when its presentation is over. The skip button goes first, so that a
// tap cannot open the hero choice while playTutoTransition_4 is on its way to the same screen. The
// camera has to be back before that routine moves the map.
void Tuto_MapSceneController::onGachaLayerHide() {
    if (skipBtn) skipBtn->gameObject()->setActive(false);
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (mapCamera) mapCamera->gameObject()->setActive(true);
    startRoutine(playTutoTransition_4());
}

// Jumps to the point the phase's story leads to: in "4.1" the hero choice, in "1.1" the battle. In
// other phases it just closes the open popups.
void Tuto_MapSceneController::onSkipBtnClick() {
    DebugHelper::Log("onSkipBtnClick");
    PopupGManager::CloseAllPopups(true);
    const std::string p = phase();
    if (p == "4.1") {
        if (auto* ga = GoogleAnalyticsGManager::GetInstance())
            ga->sendEventTracking(GA_Contents::ACTION_SKIP, GA_Contents::LABEL_TUTOPART1, "", 0);
        recordFunnel(11);
        // Sets up the picture playTutoTransition_4 would leave behind: the story figure on
        // district 5 in its "2.5loop" and the map moved 350 to the left. On district 8 this is
        // passed over and the map stays as it is.
        if (inGameData && inGameData->currentDistrictId != 8) {
            inGameData->currentDistrictId = 5;
            if (_hero2d_trans) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, _hero2d_trans.get());
            generateCharacter(true, false, false);
            if (_skeletonObj && _skeletonObj->valid()) _skeletonObj->state().setAnimation(0, "2.5loop", true);
            if (scrollView) tween::localMoveX(scrollView->transform(), -350, 0.5f)->setRelative();
        }
        // Has to come before the hero choice opens. A story routine still waiting would otherwise
        // go on underneath, and playTutoTransition_4, for one, would open the same screen a second
        // time.
        stopAllRoutines();
        if (_4_4_Btn) _4_4_Btn->gameObject()->setActive(false);
        if (skipBtn) skipBtn->gameObject()->setActive(false);
        if (mapCamera) mapCamera->gameObject()->setActive(true);
        showHud(false);
        addLayerByName(ChooseStartHeroTemplateName, nullptr);
    } else if (p == "1.1") {
        if (auto* ga = GoogleAnalyticsGManager::GetInstance())
            ga->sendEventTracking(GA_Contents::ACTION_SKIP, GA_Contents::LABEL_TUTOPART2, "", 0);
        recordFunnel(2);
        // onDistrictExlporated and doOnDistrictMoveDone return at once when this is set. A walk to
        // 238 that ends after the skip therefore does not start playTutoTransition_7, which would
        // go to the battle again.
        _is_9_1_skipped = true;
        stopAllRoutines();
        if (skipBtn) skipBtn->gameObject()->setActive(false);
        auto d238 =
            inGameData && inGameData->map ? inGameData->map->GetDistrict(std::to_string(kTutoMapDistrict238)) : nullptr;
        if (!d238 || d238->neighbourDistrictId.empty()) {
            DebugHelper::LogError("Tuto_MapSceneController: district 238 or its first neighbour is missing; the skip "
                                  "cannot start the battle.");
            return;
        }
        // goBattle takes the enemies from the current district, so the run is moved to the first
        // neighbour of 238, the same district playTutoTransition_7 fights in.
        inGameData->currentDistrictId = d238->neighbourDistrictId.front();
        goBattle();
    }
}

// Prepares the run for the battle scene and starts loading it. The caller sets currentDistrictId
// first. Out of phase "1.1" the tutorial moves on to "1.3" here, so both the skip and the story's
// own way to the battle leave the same phase behind.
void Tuto_MapSceneController::goBattle() {
    DebugHelper::Log("goBattle");
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(false);
    if (tuto) {
        if (tuto->current_phase == "1.1") {
            recordFunnel(3);
            tuto->current_phase = "1.3";
        }
        InfoController::GetInstance()->setInstanceInfo(tuto);
    }
    if (!inGameData || !inGameData->map) return;
    auto current = inGameData->getCurrentDistrict();
    inGameData->currentBossZone = nullptr;
    // The list is copied, but its entries are shared pointers, so the run and the district refer
    // to the same enemies. A district without enemies, or no current district, gives an empty
    // list.
    inGameData->inGameEnemyList =
        current && current->inGameEnemyList ? *current->inGameEnemyList : std::vector<std::shared_ptr<InGame_Enemy>>{};
    if (inGameData->globalSkillEffectData) inGameData->globalSkillEffectData->checkedInGame = false;
    // Stored before the load starts, so that the run with its new enemy list is in place when the
    // next scene opens.
    InfoController::GetInstance()->setInstanceInfo(inGameData);
    startRoutine(loadGameScene());
}

// Begins loading the battle scene in the background but holds it back from opening; loadGameScene
// lets it open. Without this call _op is empty and loadGameScene does an ordinary load.
void Tuto_MapSceneController::preloadGameScene() {
    if (hud && hud->menuButton) hud->menuButton->setIsEnabled(false);
    DebugHelper::Log("Preload Tuto_GameScene");
    _op = engine::SceneManager::loadSceneAsync("Tuto_GameScene");
    if (_op) _op->allowSceneActivation = false;
}

engine::Routine Tuto_MapSceneController::loadGameScene() {
    engine::WaitForSeconds first(0.5f);
    co_await first;
    // The local copy keeps the operation alive for the waits below, even if _op is changed
    // meanwhile.
    std::shared_ptr<engine::AsyncOperation> op = _op;
    if (op) {
        Loading::Show(true, true, false);
        engine::WaitForSeconds shown(0.2f);
        co_await shown;
        // Waits for 0.9 and not for 1, because the scene is still held back; the next step allows
        // it to open and so lets the rest of the load happen.
        engine::WaitUntil loaded([op] { return op->progress() >= 0.9f; });
        co_await loaded;
        op->allowSceneActivation = true;
    } else {
        Loading::LoadScene("Tuto_GameScene", true, true, false, nullptr);
        engine::WaitForSeconds after(0.2f);
        co_await after;
    }
}

// ---- the end of the map -----------------------------------------------------------------

void Tuto_MapSceneController::reachedEndDistrict() {
    DebugHelper::Log("reachedEndDistrict");
    // Has to come before endGame, which starts playEndTransistion; in the reverse order that
    // routine would be stopped too.
    stopAllRoutines();
    showHud(false);
    endGame();
}

// Gathers the result of the finished map into an EndGameTempData, stores it and starts the closing
// transition. A missing user, run or tutorial entry does not stop it: the team, the map or the
// reward is then null and the energy 0.
void Tuto_MapSceneController::endGame() {
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(false);
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    std::shared_ptr<UserHeroTeam> team = user ? user->getDefaultUserHeroTeam() : nullptr;
    if (team) {
        using R = UserHeroTeam::JobRoll;
        // Members 1 to 3 are taken out before the team goes into the result; the leader's entry
        // stays.
        for (R r : {R::Member_1, R::Member_2, R::Member_3}) team->teamHeroDict.erase(r);
    }
    UserDefaultGManager::GetInstance()->Save(100, "35", UserDefaultFileType::MapExploration);
    UserDefaultGManager::GetInstance()->Save(true, "35", UserDefaultFileType::MapCompletion);
    auto data = std::make_shared<EndGameTempData>();
    data->completedGameId = 0;
    data->completedMap = inGameData ? inGameData->map : nullptr;
    data->usedEnergy = inGameData ? inGameData->energy : 0;
    data->usedTeam = team;
    data->challengeSuccess = false;
    data->lastGameFriend = nullptr;
    if (inGameData) {
        data->bestComboBlockList = inGameData->bestComboBlockList;
        data->best_oneElement_DiceCleared = inGameData->best_oneElement_DiceCleared;
        data->best_twoElement_DiceCleared = inGameData->best_twoElement_DiceCleared;
        data->best_threeElement_DiceCleared = inGameData->best_threeElement_DiceCleared;
        data->highest_totalDamageInOneTurn = inGameData->highest_totalDamageInOneTurn;
    }
    data->gainedReward = tuto ? tuto->completeTutoReward : nullptr;
    InfoController::GetInstance()->setInstanceInfo(data);
    // Set by hand, because endGame sends no request whose reply could set it. It comes before the
    // closing transition starts.
    _gameEndApiSuccess = true;
    enableInputOnly(false);
    startRoutine(playEndTransistion());
}

// ---- the story ----------------------------------------------------------------------------

engine::Routine Tuto_MapSceneController::waitDialog(engine::Ref<Tuto_MapSceneController> self, std::string tag) {
    // Waits until the dialog with this tag is over. If no dialog was started the handle is empty
    // and the wait ends at once, so the story goes on without it. The Ref lets a caller that may
    // outlive the scene use it.
    if (!self) co_return;
    engine::RoutineHandle dialog = Tuto_DialogHelper::WaitForDialog(self.get(), tag);
    if (dialog) co_await dialog;
}

// Covers the map with the loading screen for half a second while startScene goes on building it.
engine::Routine Tuto_MapSceneController::playStartTransition_Loading() {
    Loading::Show(true, false, true);
    engine::WaitForSeconds wait(0.5f);
    co_await wait;
    Loading::Hide();
}

void Tuto_MapSceneController::zoomCameraTo(float size, float seconds) {
    if (!mapCamera) return;
    // The tween may outlast the camera, so both functions hold a Ref: once the camera has gone,
    // the getter gives 1 and the setter does nothing.
    engine::Ref<engine::Camera> cam = mapCamera;
    tween::to<float>([cam] { return cam ? cam->orthographicSize : 1.0f; },
                     [cam](const float& v) {
                         if (cam) cam->orthographicSize = v;
                     },
                     size, seconds);
}

// Opening of phase "1.1", counted from its start: the walk begins after 2.5 s, the zoom from size
// 2 to 1 and the skip button follow at 3.5 s, the effect at 5 s. It does not wait for the walk to
// end; the arrival at 238 starts playTutoTransition_7 through onDistrictExlporated.
engine::Routine Tuto_MapSceneController::playTutoTransition_6() {
    recordFunnel(1);
    if (mapCamera) mapCamera->orthographicSize = 2;
    Tuto_StartUpPopupController::open("1.1");
    engine::WaitForSeconds w1(2.5f);
    co_await w1;
    // Walks by calling the tap handler directly, because init has switched the player's input off
    // for this phase.
    if (UI_DistrictNode* n = districtNode(kTutoMapDistrict238)) onDistrictNodeBtnClick(n);
    else DebugHelper::LogError("Tuto_MapSceneController: map 41 has no district 238; the walk is skipped.");
    engine::WaitForSeconds w2(1.0f);
    co_await w2;
    zoomCameraTo(1.0f, 2.5f);
    if (skipBtn) skipBtn->gameObject()->setActive(true);
    engine::WaitForSeconds w3(1.5f);
    co_await w3;
    if (engine::Transform* root = tutoMapFirstUIRoot())
        if (auto* fx = FXLManager::playGFX("GFX0103", root->gameObject(), engine::Layers::nameToLayer("UI")))
            fx->transform()->setLocalPosition(engine::Vector3(-227, -512, 0));
}

// Moves the map by half the x distance between a district and its first neighbour. With the two at
// x 100 and 300, d is 200: sign -1 moves the view by -100, which brings the neighbour closer to
// the middle, and +1 moves it by 100, back again. The move is relative, so a pair of opposite
// calls cancels out.
void Tuto_MapSceneController::cameraPan(int fromDistrictId, float sign) {
    if (!inGameData || !inGameData->map || !scrollView) return;
    auto from = inGameData->map->GetDistrict(std::to_string(fromDistrictId));
    if (!from || from->neighbourDistrictId.empty()) {
        DebugHelper::LogError("Tuto_MapSceneController: district " + std::to_string(fromDistrictId) +
                              " has no first neighbour; the pan is skipped.");
        return;
    }
    UI_DistrictNode* a = districtNode(from->districtId);
    UI_DistrictNode* b = districtNode(from->neighbourDistrictId.front());
    if (!a || !b) {
        DebugHelper::LogError("Tuto_MapSceneController: district " + std::to_string(from->neighbourDistrictId.front()) +
                              " has no node; the pan is skipped.");
        return;
    }
    const float d = b->transform()->localPosition().x - a->transform()->localPosition().x;
    tween::localMoveX(scrollView->transform(), sign * 0.5f * d, 0.5f)->setRelative();
}

// Second half of phase "1.1", started on arrival at 238: pan to the neighbour, effect, dialog
// "1.2", battle. The district is checked before the first step, because its first neighbour is
// where the fight takes place.
engine::Routine Tuto_MapSceneController::playTutoTransition_7() {
    auto d238 =
        inGameData && inGameData->map ? inGameData->map->GetDistrict(std::to_string(kTutoMapDistrict238)) : nullptr;
    if (!d238 || d238->neighbourDistrictId.empty()) {
        DebugHelper::LogError("Tuto_MapSceneController: district 238 or its first neighbour is missing; the battle "
                              "step is skipped.");
        co_return;
    }
    cameraPan(kTutoMapDistrict238, -1);
    engine::WaitForSeconds w1(0.5f);
    co_await w1;
    if (engine::Transform* root = tutoMapFirstUIRoot())
        if (auto* fx = FXLManager::playGFX("GFX0104", root->gameObject(), engine::Layers::nameToLayer("UI")))
            fx->transform()->setLocalPosition(engine::Vector3(220, 644, 0));
    // From here the routine goes to the battle by itself; with the button hidden a tap cannot
    // start it as well.
    if (skipBtn) skipBtn->gameObject()->setActive(false);
    engine::WaitForSeconds w2(1.0f);
    co_await w2;
    engine::Routine dialog = waitDialog(engine::Ref<Tuto_MapSceneController>(this), "1.2");
    co_await dialog;
    // Checked again, as the waits and the dialog lie between this and the first check.
    if (!inGameData) co_return;
    inGameData->currentDistrictId = d238->neighbourDistrictId.front();
    goBattle();
}

// Opening of phase "4.1". It plays "2.1" once, and the end of that animation carries the story on
// through onAnimationCompleteTrigger.
engine::Routine Tuto_MapSceneController::playTutoTransition_8() {
    recordFunnel(9);
    if (mapBodyPanel) FXLManager::playGFX("GFX0063", mapBodyPanel->gameObject(), engine::Layers::nameToLayer("UI"));
    engine::WaitForSeconds w1(0.5f);
    co_await w1;
    playAnimation("2.1", false, true);
    engine::WaitForSeconds w2(0.5f);
    co_await w2;
}

engine::Routine Tuto_MapSceneController::playTutoTransition_4() {
    // Reached from the end of the summon and, outside phase "1.1", on arrival at district 18. The
    // story figure always stands on 5 here, so the id is set before the character is made.
    if (inGameData) inGameData->currentDistrictId = 5;
    // The old character has to go before generateCharacter overwrites the reference to it, or it
    // would stay on the map beside the new one.
    if (_hero2d_trans) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, _hero2d_trans.get());
    generateCharacter(true, false, false);
    if (scrollView) tween::localMoveX(scrollView->transform(), -350, 0.5f)->setRelative();
    playAnimation("2.5loop", true, false);
    engine::WaitForSeconds w1(0.5f);
    co_await w1;
    engine::Routine dialog = waitDialog(engine::Ref<Tuto_MapSceneController>(this), "5.12.1");
    co_await dialog;
    if (skipBtn) skipBtn->gameObject()->setActive(false);
    showHud(false);
    // The camera may still be off from the summon; it is switched on before the hero choice opens.
    if (mapCamera) mapCamera->gameObject()->setActive(true);
    addLayerByName(ChooseStartHeroTemplateName, nullptr);
}

engine::Routine Tuto_MapSceneController::playTutoTransition_5() {
    engine::WaitForSeconds w1(1.0f);
    co_await w1;
    // The walk to 8 is the step that init left open for "5.15", and it goes through the tap
    // handler because input is off.
    if (UI_DistrictNode* n = districtNode(8)) onDistrictNodeBtnClick(n);
    else DebugHelper::LogError("Tuto_MapSceneController: map 35 has no district 8; the walk is skipped.");
}

// Plays an animation on track 0 of the held character and listens for its events and its end. The
// name is noted first, since onAnimationCompleteTriggerRoutine chooses the next story step by it.
void Tuto_MapSceneController::playAnimation(const std::string& animationName, bool looping, bool setToSetupPose) {
    _playingAnimation = animationName;
    if (!_skeletonObj || !_skeletonObj->valid()) {
        DebugHelper::LogError("animation name not found");
        return;
    }
    const skeleton::Animation* animation = _skeletonObj->skeleton().data().findAnimation(animationName);
    // Done before the animation is known to exist, so a wrong name still leaves the model centred
    // and scaled. Only the model's own transform changes; its parent keeps the place on the
    // district node.
    _skeletonObj->transform()->setLocalPosition(engine::Vector3(0, 0, 0));
    _skeletonObj->transform()->setLocalScale(engine::Vector3(StoryScale, StoryScale, StoryScale));
    if (!animation) {
        DebugHelper::LogError("animation name not found");
        return;
    }
    DebugHelper::Log(animationName + " " + ObjectExtensions::ToString(Value(animation->duration)));
    if (setToSetupPose) _skeletonObj->setToSetupPose();
    skeleton::TrackEntryPtr entry = _skeletonObj->state().setAnimation(0, animationName, looping);
    if (!entry) return;
    engine::Ref<Tuto_MapSceneController> self(this);
    // The listeners belong to this one track entry, so the next animation starts with none of
    // them. They hold a Ref, as the model may play on after the controller has gone.
    entry->event += [self](skeleton::AnimationState& state, int track, const skeleton::Event& e) {
        if (self) self->onAnimationEventTrigger(&state, track, e.name);
    };
    entry->complete += [self](skeleton::AnimationState& state, int track, int loops) {
        if (self) self->onAnimationCompleteTrigger(&state, track, loops);
    };
}

// Answers the events set in the animation's timeline by name; other names are logged and passed
// over. "event01_cammove" pans toward the first neighbour and "event03_cammove" pans back by the
// same amount, provided the current district has not changed in between.
void Tuto_MapSceneController::onAnimationEventTrigger(skeleton::AnimationState*, int, const std::string& name) {
    DebugHelper::Log("onAnimationEventTrigger: " + name);
    if (name.empty()) return;
    if (name == "event00_zoomout") {
        zoomCameraTo(1.0f, 1.0f);
    } else if (name == "play_gfx00" || name == "play_gfx04") {
        playGFX("GFX0066");
    } else if (name == "play_gfx01" || name == "play_gfx02" || name == "play_gfx03") {
        playGFX("GFX0067");
    } else if (name == "event01_cammove") {
        if (inGameData) cameraPan(inGameData->currentDistrictId, -1);
    } else if (name == "event03_cammove") {
        if (inGameData) cameraPan(inGameData->currentDistrictId, +1);
    } else if (name == "event02_enemyicon") {
        if (!inGameData || !inGameData->map) return;
        auto current = inGameData->map->GetDistrict(std::to_string(inGameData->currentDistrictId));
        if (!current || current->neighbourDistrictId.empty()) return;
        // In phase "4.1" setDistrictsActive leaves battle districts without an icon; this event is
        // what reveals the enemy at the right moment of the animation.
        if (UI_DistrictNode* n = districtNode(current->neighbourDistrictId.front()))
            n->setIcon(UI_DistrictNode::DistrictIconType::Enemy);
    }
}

void Tuto_MapSceneController::playGFX(const std::string& gfxName) {
    engine::Transform* root = tutoMapFirstUIRoot();
    auto* anchor = engine::GameObject::create("boneAnchor", root);
    auto* follower = anchor->addComponent<skeleton::BoneFollower>();
    // The anchor follows the bone, so the effect moves with the figure without being part of it.
    if (_skeletonObj) follower->setBone(_skeletonObj.get(), GfxBoneName);
    anchor->addComponent<TutoMapBoneAnchorKeeper>();
    const int layer = engine::Layers::nameToLayer(gfxName == "GFX0066" ? "UI" : "Hero");
    // When the effect cannot be played, the anchor gets no child and its keeper would wait for one
    // without end, so it is destroyed here.
    if (!FXLManager::playGFX(gfxName, anchor, layer)) engine::destroy(anchor);
}

// Moves the story on when an animation has played through. The entry's listeners are cleared
// first, because a looping animation completes once a round and would otherwise call this again
// and again.
void Tuto_MapSceneController::onAnimationCompleteTrigger(skeleton::AnimationState* state, int trackIndex, int) {
    DebugHelper::Log("onAnimationCompleteTrigger");
    if (state && trackIndex >= 0) {
        DebugHelper::Log("remove listener");
        if (skeleton::TrackEntryPtr entry = state->getCurrent(trackIndex)) {
            entry->event.clear();
            entry->complete.clear();
        }
    }
    startRoutine(onAnimationCompleteTriggerRoutine());
}

// Between "2.1" and "2.2" the figure idles in "2.1loop" while dialog "5.9" is open. self is
// checked again after the dialog, as the scene may have been left meanwhile.
engine::Routine Tuto_MapSceneController::storyAfter2_1(engine::Ref<Tuto_MapSceneController> self) {
    if (!self) co_return;
    self->playAnimation("2.1loop", true, false);
    engine::Routine dialog = waitDialog(self, "5.9");
    co_await dialog;
    if (self) self->playAnimation("2.2", false, false);
}

engine::Routine Tuto_MapSceneController::onAnimationCompleteTriggerRoutine() {
    // Copied, because the steps below call playAnimation, which changes _playingAnimation. Names
    // other than "2.1" and "2.2", such as the loops, lead to no further step.
    const std::string name = _playingAnimation;
    if (name == "2.1") {
        engine::Routine chain = storyAfter2_1(engine::Ref<Tuto_MapSceneController>(this));
        co_await chain;
    } else if (name == "2.2") {
        // The loop is started before the summon opens, so the figure does not stand frozen in the
        // last frame of "2.2".
        playAnimation("2.2loop", true, false);
        on4_4DiceClick();
    }
}

// ---- exploration and the reveal -----------------------------------------------------------

void Tuto_MapSceneController::onDistrictExlporated() {
    // Handles arrival on the current district: marks it, pays its coins, updates the percentage
    // and the nodes, then starts the story step that belongs to the place. After a skip in "1.1"
    // it does nothing, since the battle is already loading.
    if (_is_9_1_skipped) return;
    DebugHelper::Log("onDistrictExlporated");
    if (!inGameData || !inGameData->map) return;
    const Map& map = *inGameData->map;
    auto& explored = inGameData->exploratedDistrictIdList;
    std::shared_ptr<District> c = inGameData->getCurrentDistrict();
    // An explored district is passed over, so coming back to it pays no second share of coins.
    if (c && !tutoMapIsExplored(*inGameData, c->districtId)) {
        explored.push_back(c->districtId);
        if (MapWalk::isBossType(c->type))
            if (auto zone = MapWalk::zoneOf(map, c->districtId))
                for (const auto& d : zone->bossZoneDistrictList)
                    if (d && !tutoMapIsExplored(*inGameData, d->districtId)) explored.push_back(d->districtId);
        if (MapWalk::countsForExploration(c->type)) {
            const int coins = MapWalk::coinShare(map.mapCoin, _allDistrictList.size());
            // A share below one coin pays nothing and shows no text.
            if (coins >= 1) {
                inGameData->coinsCount += coins;
                flashCoinShare(coins);
                updateUI(true);
            }
        }
    }
    if (!_allDistrictList.empty()) {
        const float pct = MapWalk::explorationPercent(map, explored, _allDistrictList.size());
        // The stored value is raised but not lowered here, so a smaller result leaves the progress
        // as it is.
        if (inGameData->map->exploration < pct) inGameData->map->exploration = pct;
    }
    updateUI(true);
    setDistrictsActive();
    if (c) {
        if (phase() == "1.1") {
            // The story steps come after the nodes are refreshed, and input goes off before the
            // routine starts, so that the player cannot walk away during it.
            if (c->districtId == kTutoMapDistrict238 && !_is_9_1_skipped) {
                enableInputOnly(false);
                startRoutine(playTutoTransition_7());
            }
        } else if (c->districtId == 18) {
            enableInputOnly(false);
            startRoutine(playTutoTransition_4());
        }
    }
    InfoController::GetInstance()->setInstanceInfo(inGameData);
}

// Sets buttons, icons and links anew from the explored list. The passes build on one another: the
// first switches the buttons off, the second opens what can be reached, the third narrows that
// again for a running boss zone, and the links are set last from the result.
void Tuto_MapSceneController::setDistrictsActive() {
    if (!inGameData || !inGameData->map) return;
    const Map& map = *inGameData->map;
    const bool keepBattleBare = phase() == "4.1";
    using T = District::DistrictType;
    using Icon = UI_DistrictNode::DistrictIconType;
    auto isExplored = [&](int id) { return tutoMapIsExplored(*inGameData, id); };
    auto setEnabled = [](UI_DistrictNode* n, bool on) {
        if (n && n->button) n->button->setIsEnabled(on);
    };
    // 1. buttons off; icons by type.
    for (const auto& [key, ref] : _districtNodeDict) {
        if (!ref || !ref->district) continue;
        setEnabled(ref.get(), false);
        const auto& d = *ref->district;
        if (d.type == T::start) continue;
        if (d.type == T::end) ref->setIcon(Icon::End);
        else if (d.type == T::chest) {
            // An explored chest keeps the icon it has; just a closed one is drawn here.
            if (!isExplored(d.districtId)) ref->setIcon(Icon::Chest_Close);
        } else if (isExplored(d.districtId)) {
            ref->setIcon(Icon::Explorated);
        }
    }
    // 2. explored districts and their neighbours.
    for (const auto& [key, ref] : _districtNodeDict) {
        if (!ref || !ref->district || !isExplored(ref->district->districtId)) continue;
        setEnabled(ref.get(), true);
        for (int nid : ref->district->neighbourDistrictId) {
            UI_DistrictNode* n = districtNode(nid);
            if (!n || !n->district) continue;
            setEnabled(n, true);
            // Explored neighbours, bosses and nodes that already carry an icon, such as a closed
            // chest, keep what they show; the rest get an enemy icon if they are battles.
            if (isExplored(nid) || n->district->type == T::boss || n->iconType() != Icon::Null) continue;
            const bool battle = n->district->type == T::battle_1 || n->district->type == T::battle_2;
            if (!battle) n->setIcon(Icon::Null);
            else if (!keepBattleBare) n->setIcon(Icon::Enemy);
        }
    }
    // 3. started boss zones whose boss lives.
    for (const auto& zone : map.bossZoneList) {
        // While the zone's boss lives, the player is held inside the zone. Take a zone of 10 and
        // 11 with an unexplored neighbour 12: the second pass may have opened 12, and this one
        // closes it again and clears its icon. An explored neighbour stays open as a way back.
        if (!zone || !zone->isStartedThisBossZone() || zone->isBossDead()) continue;
        for (const auto& zd : zone->bossZoneDistrictList) {
            if (!zd) continue;
            setEnabled(districtNode(zd->districtId), true);
            for (int nid : zd->neighbourDistrictId) {
                UI_DistrictNode* n = districtNode(nid);
                if (!n || !n->district) continue;
                if (!isExplored(nid) && !zone->containsDistrict(nid)) {
                    setEnabled(n, false);
                    n->setIcon(Icon::Null);
                }
                // Neighbours of the last guessed district that belong to the boss or its zone are
                // marked. This comes after the clearing above, so it has the last word on the
                // icon.
                if (zd->districtId == zone->previousGuessDistrictId &&
                    (n->district->type == T::boss || n->district->type == T::bosszone))
                    n->setIcon(Icon::BossZone);
            }
        }
    }
    // 4 and 5. a link is tappable when both its ends are.
    for (const auto& [key, sprite] : _linkNodeDict)
        if (gui::UIButton* b = WidgetSet::buttonOf(sprite.get())) b->setIsEnabled(false);
    // A link's key holds the ids of its two ends: "5|8" is split at the bar into 5 and 8, and the
    // link opens if the buttons of both nodes are on. A key without a bar is passed over and stays
    // off.
    for (const auto& [key, sprite] : _linkNodeDict) {
        gui::UIButton* b = WidgetSet::buttonOf(sprite.get());
        const auto bar = key.find('|');
        if (!b || bar == std::string::npos) continue;
        UI_DistrictNode* a = districtNode(ObjectExtensions::ToInt(Value(key.substr(0, bar))));
        UI_DistrictNode* z = districtNode(ObjectExtensions::ToInt(Value(key.substr(bar + 1))));
        if (a && z && a->button && z->button && a->button->isEnabled() && z->button->isEnabled()) b->setIsEnabled(true);
    }
    // 6. centre the view on the current district.
    if (UI_DistrictNode* current = districtNode(inGameData->currentDistrictId))
        if (scrollView) scrollView->moveAbsolute(-current->transform()->position());
}

// ---- arrival --------------------------------------------------------------------------------

engine::Routine Tuto_MapSceneController::doOnDistrictMoveDone(engine::Ref<UI_DistrictNode> node) {
    // After a skip the battle is already loading, so a walk that ends now is ignored; otherwise
    // the base class handles the arrival.
    if (_is_9_1_skipped) co_return;
    engine::Routine base = MapSceneController::doOnDistrictMoveDone(node);
    co_await base;
}

// ---- the scene -------------------------------------------------------------------------------

MapScene::Parts Tuto_MapSceneController::build(MapScene::HudKind hudKind) {
    // The templates are registered first, because the controller looks up its screens and the
    // story figure by name once the scene runs.
    registerScreenTemplates();
    // The function passed in makes MapScene::build create this controller in place of its usual
    // one, which is what allows the static_cast below.
    MapScene::Parts parts = MapScene::build(hudKind, [](engine::GameObject* go) {
        return go->addComponent<Tuto_MapSceneController>();
    });
    auto* controller = static_cast<Tuto_MapSceneController*>(parts.controller);
    engine::Transform* root = tutoMapFirstUIRoot();
    auto makeButton = [root](const std::string& name) {
        auto* go = engine::GameObject::create(name, root);
        return engine::Ref<gui::UIButton>(go->addComponent<gui::UIButton>());
    };
    controller->skipBtn = makeButton("SkipBtn");
    engine::Ref<Tuto_MapSceneController> self(controller);
    // The button may outlast the controller, so the handler holds a Ref and does nothing once it
    // is empty.
    gui::EventDelegate::add(controller->skipBtn->onClick, gui::EventDelegate([self] {
                                if (self) self->onSkipBtnClick();
                            }));
    controller->_4_4_Btn = makeButton("4_4_Btn");
    return parts;
}

// Fills the story figure's template. Without the model data the root stays empty: the character is
// still placed on the map, but playAnimation finds no model and logs it.
void Tuto_MapSceneController::buildStoryTemplate(engine::GameObject* root) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto record = bundles ? bundles->Load<engine::SkeletonDataAsset>(StoryModelKey, true) : nullptr;
    auto data = record ? skeleton::SkeletonData::fromAsset(*record) : nullptr;
    if (!data) {
        DebugHelper::LogError(std::string("Tuto_MapSceneController: the story model \"") + StoryModelKey +
                              "\" is not in the bundles; the story character has no animations.");
        return;
    }
    // The model gets its own child, so playAnimation can centre and scale it while the root keeps
    // the place on the district node.
    engine::GameObject* model = engine::GameObject::create("story", root->transform());
    model->addComponent<skeleton::SkeletonAnimation>(data);
    auto* renderer = model->addComponent<engine::MeshRenderer>();
    renderer->setSharedMaterial(engine::Material::create(std::string(StoryTemplateName) + "_Material",
                                                         SkeletonLoader::DefaultShaderName));
}

// build calls this each time the scene is made, so the story template is registered just when the
// name is still free.
void Tuto_MapSceneController::registerScreenTemplates() {
    Tuto_Templates::registerTemplates();  // the lessons' bars of "1.1", among others
    if (!engine::Templates::has(StoryTemplateName)) engine::Templates::registerTemplate(StoryTemplateName, buildStoryTemplate);
    Tuto_GachaLayer::registerTemplate();
    ChooseStartHeroLayer::registerTemplate();
    CreateUserLayer::registerTemplate();
}

void Tuto_MapSceneController::registerScene(MapScene::HudKind hud) {
    // The builder runs later, when the scene is loaded, so hud is captured by value.
    engine::SceneManager::registerScene(SceneName, [hud](const engine::Scene&) { build(hud); });
}
