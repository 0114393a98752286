#include "map/MapSceneController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "battle/EndGameTempData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/view/DamageHudText.h"
#include "board/Element.h"
#include "board/ZoneController.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/cutscene/UI_SkeletonNode.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/HUD.h"
#include "foundation/DebugHelper.h"
#include "foundation/DialogData.h"
#include "foundation/IntVector2.h"
#include "foundation/RoutineHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Link.h"
#include "map/Map.h"
#include "map/MapWalk.h"
#include "net/ActionAddTrack.h"
#include "net/ActionGameEnd.h"
#include "net/Reward.h"
#include "net/InfoController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/ValueTween.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TipsPopupController.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/Tuto_DialogHelper.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/BackGroundGManager.h"
#include "ui/DialogPopup.h"
#include "ui/Popup.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/RenderQueueModifier.h"
#include "ui/SoundGManager.h"
#include "ui/UI_DebugConsole.h"
#include "ui/WidgetHelper.h"

namespace {

constexpr float kMapSceneBackToHeroSeconds = 0.2f;
constexpr float kMapSceneBackToHeroPause = 0.1f;
constexpr float kMapSceneDraggedAwayDistance = 0.001f;
constexpr const char* kMapSceneMusic = "#bgm_4";

engine::Transform* mapSceneFirstUIRoot() {
    const auto& roots = gui::UIRoot::list();
    return roots.empty() ? nullptr : roots.front()->transform();
}

skeleton::SkeletonAnimation* mapSceneModelIn(engine::Transform* t) {
    if (!t) return nullptr;
    if (auto* a = t->gameObject()->getComponent<skeleton::SkeletonAnimation>()) return a;
    return t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
}

gui::UIButton* mapSceneLinkButton(gui::UISprite* sprite) {
    if (!sprite) return nullptr;
    if (auto* b = sprite->gameObject()->getComponent<gui::UIButton>()) return b;
    return sprite->gameObject()->getComponentInChildren<gui::UIButton>(true);
}

// Lowers the model so that its "Ground" bone (the root bone when missing) stands on the
// transform's point.
void mapSceneGround(engine::Transform* t, skeleton::SkeletonAnimation* model) {
    if (!t || !model || !model->valid()) return;
    skeleton::Bone* bone = nullptr;
    SkeletonHelper::tryGetBone(model, "Ground", bone);
    if (!bone) return;
    engine::Vector3 p = t->localPosition();
    p.y -= bone->y * t->localScale().y;
    t->setLocalPosition(p);
}

// The model name of a boss, with the three fixed stand-in models of a boss not hit yet.
std::string mapSceneBossModelName(const Map& map, const District& district, const BossZone& zone) {
    if (zone.bossGetKilledCount == 0) {
        if (map.map_id == 93 && district.display_enemy_id == 200007) return QB_Setting::gachaNPC_forBattle_assetKey;
        if (map.map_id == 102 && district.display_enemy_id == 200052) return "#npc_003-spine";
        if (map.map_id == 103 && district.display_enemy_id == 200061) return "#enemy_6-spine";
    }
    return "#" + zone.displayAssetKey + "-spine";
}

engine::Routine mapSceneWaitOneFrame() { co_await engine::NextFrame(); }

// The request base answers error popups through a shared answerer; this one passes the
// answers on to the scene while it lives.
class MapSceneAnswerForwarder : public IPopupCallBack {
public:
    explicit MapSceneAnswerForwarder(engine::Ref<MapSceneController> scene) : scene_(scene) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (MapSceneController* s = scene_.get()) s->onPopupBtnClick(popup, button);
    }

private:
    engine::Ref<MapSceneController> scene_;
};

// A tutorial id of the settings ("stage_1" ...); false when the settings, the dictionary
// or the key are missing or the value is not a number.
bool mapSceneTutorialId(const char* key, int& id) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!settings || !settings->tutorialIDInfoDict || !settings->tutorialIDInfoDict->is_object()) return false;
    auto it = settings->tutorialIDInfoDict->find(key);
    if (it == settings->tutorialIDInfoDict->end()) return false;
    try {
        id = ObjectExtensions::ToInt(*it);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool mapSceneTutorialDone(int32_t step) {
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    return tuto && tuto->IsFinishedTutor(step);
}

float mapSceneFxDuration(FXLManager* fx) { return fx ? fx->duration() : 0.0f; }

engine::Routine mapSceneRunInOrder(OneShotRoutine::SharedList list) {
    if (!list) co_return;
    for (size_t i = 0; i < list->size(); ++i) {
        engine::Routine r = (*list)[i].run();
        co_await r;
    }
}

}  // namespace

// ---- creation -------------------------------------------------------------------------

void MapSceneController::awake() {
    engine::Application::setTargetFrameRate(QB_Setting::TARGET_FRAMERATE);
    _districtAtlasDict.clear();
    const std::pair<const char*, std::pair<engine::Ref<gui::UIAtlas>*, engine::Ref<gui::UIAtlas>*>> atlases[] = {
        {"A01", {&districtAtlas_A01_1, &districtAtlas_A01_2}}, {"A02", {&districtAtlas_A02_1, &districtAtlas_A02_2}},
        {"A03", {&districtAtlas_A03_1, &districtAtlas_A03_2}}, {"A04", {&districtAtlas_A04_1, &districtAtlas_A04_2}},
        {"A05", {&districtAtlas_A05_1, &districtAtlas_A05_2}}, {"A06", {&districtAtlas_A06_1, &districtAtlas_A06_2}},
        {"A07", {&districtAtlas_A07_1, &districtAtlas_A07_2}}};
    for (const auto& [prefix, pair] : atlases) {
        auto& list = _districtAtlasDict[prefix];
        int n = 1;
        for (engine::Ref<gui::UIAtlas>* atlas : {pair.first, pair.second}) {
            if (*atlas) list.push_back(*atlas);
            else DebugHelper::LogWarning(std::string("The district atlas ") + prefix + "_" + std::to_string(n) + " is missing.");
            ++n;
        }
    }
}

// ---- scene start ----------------------------------------------------------------------

void MapSceneController::startScene() {
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    auto stored = InfoController::GetInstance()->getInstanceInfo<InGameData>(true);
    if (!stored) {
        DebugHelper::LogError("MapSceneController: no run state is stored; the map shows nothing.");
        return;
    }
    inGameData = stored;
    inGameData->isInGameScene = false;
    _districtNodeDict.clear();
    _linkNodeDict.clear();
    _moving = false;
    _allDistrictList.clear();
    if (!inGameData->map) {
        DebugHelper::LogError("MapSceneController: the run state has no map; the map shows nothing and input stays off.");
        switchInput(false);
        return;
    }
    const Map& map = *inGameData->map;
    if (!MapWalk::mapSizeFits(map.map_size)) {
        DebugHelper::LogError("MapSceneController: the map size " + std::to_string(map.map_size) +
                              " has no grid (1 to " + std::to_string(MapWalk::kMaxMapSize) +
                              "); the map shows nothing and input stays off.");
        switchInput(false);
        return;
    }
    for (const auto& [key, d] : map.districtDict) {
        if (!d) continue;
        using T = District::DistrictType;
        if (d->type == T::start || d->type == T::end || d->type == T::next) continue;
        _allDistrictList.push_back(d);
    }
    if (debugConsole) UI_DebugConsole::regDebugConsole(debugConsole.get());
    if (SkillSys_Controller* sys = skills()) sys->init(nullptr);

    if (hudTemplate) {
        if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTemplate, nullptr)) {
            if (engine::Transform* root = mapSceneFirstUIRoot()) WidgetHelper::AddChild(root->gameObject(), t->gameObject());
            hud = engine::Ref<HUD>(t->gameObject()->getComponent<HUD>());
        }
    }
    if (hud) hud->setupUI(inGameData, nullptr, nullptr);
    else DebugHelper::LogError("MapSceneController: no HUD.");

    mapSize = map.map_size;
    if (scrollView) {
        engine::Ref<MapSceneController> self(this);
        scrollView->onDragFinished += [self] {
            if (self) self->onDragFinished();
        };
        scrollView->onDragStarted += [self] {
            if (self) self->onDragStarted();
        };
    }

    generateDistrict();
    generateLink();
    SoundGManager::PlayBGM(kMapSceneMusic);
    generateCharacter();
    generateBoss();
    onDistrictExlporated();
    startRoutine(checkIfLeaderSkillTrigger());
    if (scrollView)
        if (auto* bg = BackGroundGManager::GetInstance()) bg->setObserverForScrollingBg(scrollView->gameObject());

    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    const bool stageBattleDone = tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE);
    const std::string phase = std::to_string(map.map_id) + "_" + std::to_string(inGameData->currentDistrictId);

    if (inGameData->firstTimeInMapScene) {
        inGameData->firstTimeInMapScene = false;
        enableInput(false);
        if (_hero2d_trans) _hero2d_trans->gameObject()->setActive(false);
        int id = 0;
        if (stageBattleDone) {
            if (mapSceneTutorialId("stage_3", id) && map.map_id == id)
                TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 29);
            else if (mapSceneTutorialId("stage_4_1", id) && map.map_id == id)
                TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 37);
        } else if (phase == "362_3") {
            TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 14);
        } else if (phase == "363_3") {
            TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 20);
        }
        startRoutine(playStartTransistion());
    } else {
        enableInput(false);
        startRoutine(playStartTransition_NotFirstTime());
    }

    if (auto* saver = SerializationGManager::GetInstance()) saver->SerializeInGameData(inGameData, false);
    startRoutine(updateUIRoutine(false));

    if (stageBattleDone) {
        if (scrollView) scrollView->setEnabled(true);
    } else {
        if (hud && hud->menuButton) hud->menuButton->setIsEnabled(false);
        if (scrollView) scrollView->setEnabled(false);
        startRoutine(showTutoDialogOrArrow(phase));
    }
}

engine::Routine MapSceneController::checkIfLeaderSkillTrigger() {
    SkillSys_Controller* sys = skills();
    if (!sys || !inGameData) co_return;
    SkillEffectOutput output;
    const TriggerEvent e =
        inGameData->firstTimeInMapScene ? TriggerEvent::OnFirstTimeInMapScene : TriggerEvent::OnBackToMapScene;
    sys->checkIfPassiveSkillTrigger(e, inGameData, nullptr, nullptr, nullptr, this, output);
    engine::Routine effects = mapSceneRunInOrder(output.allSkillEffectFunc());
    co_await effects;
    if (QB_Setting::enabled_DebugConsole && inGameData)
        UI_DebugConsole::updateConsoleWithString("Map Start after leader skill trigger. \n" +
                                                 inGameData->getAllCharacterDetailString(true) +
                                                 inGameData->getAllCharacterStatusString(true));
}

engine::Routine MapSceneController::playStartTransistion() {
    if (mapCamera) {
        mapCamera->orthographicSize = 2;
        engine::Ref<engine::Camera> cam = mapCamera;
        auto zoom = tween::to<float>([cam] { return cam ? cam->orthographicSize : 1.0f; },
                                     [cam](const float& v) {
                                         if (cam) cam->orthographicSize = v;
                                     },
                                     1.0f, 1.0f);
        zoom->setTarget(mapCamera.get());
    }
    UI_DistrictNode* current = inGameData ? districtNode(inGameData->currentDistrictId) : nullptr;
    engine::GameObject* body = mapBodyPanel ? mapBodyPanel->gameObject() : nullptr;
    const int uiLayer = engine::Layers::nameToLayer("UI");
    if (body)
        if (FXLManager* fog = FXLManager::playGFX("GFX0063", body, uiLayer)) fog->setSortingOrder(10000);
    if (_hero2d_trans) {
        _hero2d_trans->gameObject()->setActive(false);
        if (current) _hero2d_trans->setPosition(current->transform()->position());
    }
    engine::WaitForSeconds first(1.0f);
    co_await first;
    SoundGManager::Play("#sfx_022");
    float appear = 0;
    if (body)
        if (FXLManager* fx = FXLManager::playGFX("GFX0165", body)) {
            if (current) fx->transform()->setPosition(current->transform()->position());
            fx->setSortingOrder(10000);
            appear = fx->duration();
        }
    engine::WaitForSeconds appearIn(0.3f * appear);
    co_await appearIn;
    if (_hero2d_trans) _hero2d_trans->gameObject()->setActive(true);
    engine::WaitForSeconds appearOut(0.4f * appear);
    co_await appearOut;
    engine::WaitForSeconds pause(0.5f);
    co_await pause;
    float ready = 0;
    if (body)
        if (FXLManager* fx = FXLManager::playGFX("GFX0057", body, uiLayer)) {
            fx->setSortingOrder(10000);
            ready = fx->duration();
        }
    SoundGManager::Play("#sfx_023");
    engine::WaitForSeconds readyWait(0.8f * ready);
    co_await readyWait;
    if (inGameData && inGameData->map && inGameData->map->map_id == Tuto_Part2Controller::stage_4) {
        auto* prefs = UserDefaultGManager::GetInstance();
        if (prefs && !prefs->Load<bool>("isStage4TipsShow", UserDefaultGManager::FileType::UserDefault, false, true)) {
            engine::WaitForSeconds beforeTips(0.5f);
            co_await beforeTips;
            showTips(inGameData, 16);
            prefs->Save<bool>(true, "isStage4TipsShow", UserDefaultGManager::FileType::UserDefault);
        }
    }
    enableInput(true);
    if (inGameData && !inGameData->skipped_dialog && inGameData->map && inGameData->map->enterMap_DialogDataList &&
        !inGameData->map->enterMap_DialogDataList->empty()) {
        engine::Routine dialogs = showStoryDialogs(*inGameData->map->enterMap_DialogDataList);
        co_await dialogs;
    }
}

engine::Routine MapSceneController::showStoryDialogs(std::vector<std::shared_ptr<DialogData>> dialogs) {
    auto closed = std::make_shared<bool>(false);
    DialogPopup::ShowDialog(std::move(dialogs), true, [closed] { *closed = true; },
                            PopupCallBackHandle(this));
    engine::Routine wait =
        RoutineHelper::WaitForFlagUp([closed] { return *closed; }, 0.5f, QB_Setting::inGameDialogMaxShowDuration,
                                     RoutineHelper::closeStoryDialog());
    co_await wait;
}

engine::Routine MapSceneController::firePassiveSkills(int triggerEvent) {
    SkillSys_Controller* sys = skills();
    if (!sys || !inGameData) co_return;
    SkillEffectOutput output;
    sys->checkIfPassiveSkillTrigger(static_cast<TriggerEvent>(triggerEvent), inGameData, nullptr, nullptr, nullptr,
                                    this, output);
    engine::Routine effects = mapSceneRunInOrder(output.allSkillEffectFunc());
    co_await effects;
}

engine::Routine MapSceneController::playStartTransition_NotFirstTime() {
    Loading::Show(true, false, true);
    engine::WaitForSeconds shown(0.2f);
    co_await shown;
    Loading::Hide();
    co_await engine::NextFrame();
    enableInput(true);
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (inGameData && inGameData->autoMode && settings && settings->enableAutoMode == 1) {
        autoMode = true;
        autoMove();
    }
}

// ---- the board ------------------------------------------------------------------------

glm::vec3 MapSceneController::getMidPoint(int64_t key, const glm::vec3& offset) {
    const std::optional<glm::vec3> point = MapWalk::gridPoint(key, mapSize);
    if (!point) {
        DebugHelper::LogError("MapSceneController: grid key " + std::to_string(key) + " is outside the map of size " +
                              std::to_string(mapSize) + ".");
        return offset;
    }
    return *point + offset;
}

gui::UIAtlas* MapSceneController::districtAtlasFor(const std::string& spriteName) const {
    auto it = _districtAtlasDict.find(spriteName.substr(0, 3));
    if (it == _districtAtlasDict.end()) return nullptr;
    gui::UIAtlas* found = nullptr;
    for (const auto& atlas : it->second)
        if (atlas && atlas->hasSprite(spriteName)) found = atlas.get();
    return found;
}

void MapSceneController::generateDistricts() {
    generateDistrict();
    generateLink();
}

void MapSceneController::generateDistrict() {
    if (!inGameData || !inGameData->map || !scrollView) return;
    for (const auto& [key, district] : inGameData->map->districtDict) {
        if (!district) {
            DebugHelper::LogError("MapSceneController: district " + key + " has no data; no node.");
            continue;
        }
        int id = 0;
        if (!ObjectExtensions::tryParseInt32(key, id)) {
            DebugHelper::LogError("MapSceneController: district key \"" + key + "\" is not a number; no node.");
            continue;
        }
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Map, districtNodeTemplate, nullptr);
        UI_DistrictNode* node = t ? t->gameObject()->getComponent<UI_DistrictNode>() : nullptr;
        if (!node) {
            DebugHelper::LogError("MapSceneController: the district node template made no node.");
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::Map, t);
            continue;
        }
        WidgetHelper::AddChild(scrollView->gameObject(), t->gameObject());
        node->init(district);
        node->transform()->setLocalPosition(getMidPoint(MapWalk::districtGridKey(id, mapSize), glm::vec3(0)));
        if (node->body) WidgetHelper::setWidgetDepth(node->body.get(), MapWalk::districtDepth(id, mapSize));
        if (gui::UISprite* tile = node->districtSprite.get()) {
            if (gui::UIAtlas* atlas = districtAtlasFor(district->ground_image)) tile->setAtlas(atlas);
            else DebugHelper::LogWarning("MapSceneController: no district atlas holds \"" + district->ground_image + "\".");
            tile->setSpriteName(district->ground_image);
            tile->makePixelPerfect();
            tile->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
            tile->setWidth(static_cast<int>(platformTextureWidth));
            const glm::vec2 anchor =
                MapWalk::tileAnchor(static_cast<float>(tile->width()), static_cast<float>(tile->height()),
                                    district->ground_imageCenterX * scale, district->ground_imageCenterY * scale);
            tile->transform()->setLocalPosition(glm::vec3(anchor, 0));
            if (node->touchWidget) node->touchWidget->transform()->setLocalPosition(glm::vec3(anchor, 0));
        }
        setDistrictNodeBtnCallback(node);
        _districtNodeDict[key] = engine::Ref<UI_DistrictNode>(node);
    }
}

void MapSceneController::generateLink() {
    if (!inGameData || !inGameData->map || !scrollView) return;
    const Map& map = *inGameData->map;
    for (const auto& [key, link] : map.linkDict) {
        int p = 0, q = 0;
        if (!link || !MapWalk::parseLinkKey(key, p, q)) {
            DebugHelper::LogError("MapSceneController: link \"" + key + "\" is not two district ids; no link.");
            continue;
        }
        if (!map.GetDistrict(std::to_string(p)) || !map.GetDistrict(std::to_string(q))) {
            DebugHelper::LogError("MapSceneController: link \"" + key + "\" names a district the map lacks; no link.");
            continue;
        }
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Map, linkNodeTemplate, nullptr);
        gui::UISprite* sprite = t ? t->gameObject()->getComponent<gui::UISprite>() : nullptr;
        if (!sprite) {
            DebugHelper::LogError("MapSceneController: the link template made no sprite.");
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::Map, t);
            continue;
        }
        WidgetHelper::AddChild(scrollView->gameObject(), t->gameObject());
        sprite->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
        sprite->setWidth(static_cast<int>(connectionTextureWidth));
        WidgetHelper::setWidgetDepth(sprite, MapWalk::linkDepth(p, q, mapSize));
        const glm::vec2 anchor =
            MapWalk::tileAnchor(static_cast<float>(sprite->width()), static_cast<float>(sprite->height()),
                                link->ground_imageCenterX * scale, link->ground_imageCenterY * scale);
        t->setLocalPosition(getMidPoint(MapWalk::linkGridKey(p, q, mapSize), glm::vec3(anchor, 0)));
        if (gui::UIAtlas* atlas = districtAtlasFor(link->ground_image)) sprite->setAtlas(atlas);
        else DebugHelper::LogWarning("MapSceneController: no district atlas holds \"" + link->ground_image + "\".");
        sprite->setSpriteName(link->ground_image);
        _linkNodeDict[key] = engine::Ref<gui::UISprite>(sprite);
    }
}

void MapSceneController::setDistrictNodeBtnCallback(UI_DistrictNode* node) {
    if (!node || !node->button) return;
    node->button->onClick.clear();
    engine::Ref<MapSceneController> self(this);
    engine::Ref<UI_DistrictNode> target(node);
    gui::EventDelegate::add(node->button->onClick, gui::EventDelegate([self, target] {
                                if (self && target) self->onDistrictNodeBtnClick(target.get());
                            }));
}

void MapSceneController::generateBoss() {
    if (!inGameData || !inGameData->map) return;
    for (const auto& zone : inGameData->map->bossZoneList) {
        if (!zone || zone->bossGetKilledCount != 0 || zone->isBossDead()) continue;
        auto district = inGameData->map->GetDistrict(std::to_string(zone->currentBossDistrictId));
        if (!district) {
            DebugHelper::LogError("MapSceneController: the boss stands on district " +
                                  std::to_string(zone->currentBossDistrictId) + ", which the map lacks.");
            continue;
        }
        generateBossAtDistrict(district, zone);
    }
}

void MapSceneController::generateBossAtDistrict(const std::shared_ptr<District>& district,
                                                const std::shared_ptr<BossZone>& bossZone) {
    if (!district || !bossZone || !inGameData || !inGameData->map) return;
    DebugHelper::Log("generateBossAtDistrict:" + std::to_string(district->districtId));
    UI_DistrictNode* node = districtNode(district->districtId);
    if (!node || !scrollView) {
        DebugHelper::LogError("MapSceneController: district " + std::to_string(district->districtId) +
                              " has no node; no boss model.");
        return;
    }
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, skeletonNodeTemplate, nullptr);
    if (!t) {
        DebugHelper::LogError("MapSceneController: no skeleton node template; no boss model.");
        return;
    }
    WidgetHelper::AddChild(scrollView->gameObject(), t->gameObject());
    _boss2d_trans = engine::Ref<engine::Transform>(t);
    t->setLocalPosition(node->transform()->localPosition());
    t->setLocalScale(engine::Vector3(-1, 1, 1));
    skeleton::SkeletonAnimation* model = nullptr;
    if (auto* skeletonNode = t->gameObject()->getComponent<UI_SkeletonNode>()) {
        skeletonNode->init(mapSceneBossModelName(*inGameData->map, *district, *bossZone), 0);
        skeletonNode->UpdateSortingOrder(0);
        model = skeletonNode->GetSkeletonAnimation();
    }
    if (model && model->valid()) mapSceneGround(model->transform(), model);
    UI_DistrictNode* current = districtNode(inGameData->currentDistrictId);
    const float currentX = current ? current->transform()->localPosition().x : 0.0f;
    changeCharacterFacingDirection(model, t->localPosition().x - currentX < 0);
}

void MapSceneController::changeCharacterFacingDirection(skeleton::SkeletonAnimation* model, bool facingLeft) {
    if (!model) return;
    engine::Vector3 s = model->transform()->localScale();
    s.x = facingLeft ? -std::fabs(s.x) : std::fabs(s.x);
    model->transform()->setLocalScale(s);
}

glm::vec2 MapSceneController::getSkeletonObjSize() const {
    skeleton::SkeletonAnimation* model = _skeletonObj.get();
    if (!model || !model->valid() || !model->skeletonData()) return {0, 0};
    const auto& data = *model->skeletonData();
    const engine::Vector3 s = model->transform()->localScale();
    return {std::fabs(data.width * data.scale * s.x), std::fabs(data.height * data.scale * s.y)};
}

void MapSceneController::generateCharacter() {
    if (!inGameData || !scrollView) return;
    auto leader = inGameData->leaderHero();
    if (!leader) {
        DebugHelper::LogError("MapSceneController: the team has no leader; no hero model.");
        return;
    }
    if (!characterLoader) {
        DebugHelper::LogError("MapSceneController: no model loader; no hero model.");
        return;
    }
    // The position node walks and turns with the map; the model inside it stands on its
    // "Ground" bone.
    auto* holder = engine::GameObject::create("Hero2D", scrollView->transform());
    holder->setLayer(scrollView->gameObject()->layer());
    engine::Transform* t = holder->transform();
    auto* panel = holder->addComponent<gui::UIPanel>();
    if (auto* svPanel = scrollView->panel()) WidgetHelper::setPanelDepth(panel, svPanel->depth() + 1);
    _hero2d_trans = engine::Ref<engine::Transform>(t);
    UI_DistrictNode* current = districtNode(inGameData->currentDistrictId);
    t->setLocalPosition(current ? current->transform()->localPosition() : engine::Vector3(0));
    t->setLocalScale(engine::Vector3(1, 1, 1));
    engine::Transform* model = characterLoader->Load("#" + leader->asset_key + "-spine", t);
    if (!model) return;
    characterLoader->setSortingOrder(heroSkeletonSortingOrder);
    _skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(mapSceneModelIn(model));
    if (_skeletonObj) mapSceneGround(_skeletonObj->transform(), _skeletonObj.get());
    if (hudTextTemplate)
        if (engine::Transform* text = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, hudTextTemplate, nullptr)) {
            WidgetHelper::AddChild(t->gameObject(), text->gameObject());
            text->setLocalPosition(engine::Vector3(0, getSkeletonObjSize().y, 0));
            _hudText = engine::Ref<gui::UILabel>(text->gameObject()->getComponent<gui::UILabel>());
            text->gameObject()->setActive(false);  // shown only while it has something to say
        }
    changeCharacterFacingDirection(_skeletonObj.get(), inGameData->mapSceneCharacterFacingLeft);
}

void MapSceneController::setZoneCursor(UI_DistrictNode* node) {
    if (!node || !scrollView) return;
    if (!_zoneCursorTrans) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Map, zoneCursorTemplate, nullptr);
        if (!t) {
            DebugHelper::LogError("MapSceneController: no zone cursor template.");
            return;
        }
        WidgetHelper::AddChild(scrollView->gameObject(), t->gameObject());
        _zoneCursorTrans = engine::Ref<engine::Transform>(t);
        _zoneCursorSkeletonObj = engine::Ref<skeleton::SkeletonAnimation>(mapSceneModelIn(t));
    }
    _zoneCursorTrans->setPosition(node->transform()->position());
    if (auto* modifier = _zoneCursorTrans->gameObject()->getComponentInChildren<RenderQueueModifier>(true))
        modifier->m_target = engine::Ref<gui::UIWidget>(node->districtSprite.get());
    if (_zoneCursorSkeletonObj && _zoneCursorSkeletonObj->valid()) {
        engine::Ref<MapSceneController> self(this);
        SkeletonHelper::runSkeletonAnimation(_zoneCursorSkeletonObj.get(), "ani00", false,
                                             [self](skeleton::AnimationState& state, int track, int loops) {
                                                 if (self) self->onZoneCursorAppearAnimationComplete(state, track, loops);
                                             });
    }
}

void MapSceneController::onZoneCursorAppearAnimationComplete(skeleton::AnimationState&, int, int) {
    DebugHelper::Log("remove listener");
    // The looping animation takes a fresh track entry, which has no listener.
    if (_zoneCursorSkeletonObj && _zoneCursorSkeletonObj->valid())
        SkeletonHelper::runSkeletonAnimation(_zoneCursorSkeletonObj.get(), "ani01", true);
}

void MapSceneController::setDistrictsActive() {
    if (!inGameData || !inGameData->map) return;
    MapWalk::PassNodes nodes;
    for (const auto& [key, ref] : _districtNodeDict) {
        if (!ref) continue;
        MapWalk::PassNode p;
        p.district = ref->district;
        p.enabled = ref->button && ref->button->isEnabled();
        p.icon = ref->iconType();
        nodes[key] = std::move(p);
    }
    MapWalk::districtPasses(*inGameData->map, inGameData->exploratedDistrictIdList, nodes);
    for (const auto& [key, ref] : _districtNodeDict) {
        if (!ref) continue;
        const MapWalk::PassNode* p = nodes.get(key);
        if (!p) continue;
        if (ref->button) ref->button->setIsEnabled(p->enabled);
        for (auto icon : p->iconChanges) ref->setIcon(icon);
    }
    for (const auto& [key, sprite] : _linkNodeDict)
        if (gui::UIButton* b = mapSceneLinkButton(sprite.get())) b->setIsEnabled(false);
    for (const auto& [key, sprite] : _linkNodeDict)
        if (gui::UIButton* b = mapSceneLinkButton(sprite.get()))
            if (MapWalk::linkEnabled(key, nodes)) b->setIsEnabled(true);
    if (UI_DistrictNode* current = districtNode(inGameData->currentDistrictId))
        if (scrollView) scrollView->moveAbsolute(-current->transform()->position());
}

// ---- input ----------------------------------------------------------------------------

void MapSceneController::switchInput(bool enabled) {
    _inputEnabled = enabled;
    if (mapCamera)
        if (auto* touch = mapCamera->gameObject()->getComponent<gui::UICamera>()) {
            touch->useTouch = enabled;
            touch->useMouse = enabled;
        }
    HUD::enableBackKey = enabled;
    if (blockPanel) blockPanel->gameObject()->setActive(!enabled);
}

void MapSceneController::enableInput(bool enabled) { switchInput(enabled); }

// ---- taps and walks -------------------------------------------------------------------

void MapSceneController::hideTutorialArrow() { Tuto_ArrowHelper::hideArrow(); }

glm::vec3 MapSceneController::inScrollViewSpace(const glm::vec3& world) const {
    engine::Transform* parent = scrollView ? scrollView->transform()->parent() : nullptr;
    return parent ? parent->inverseTransformPoint(world) : world;
}

void MapSceneController::getShortestPathRecursively(int startKey, int targetKey, std::vector<int>& path) const {
    if (!inGameData || !inGameData->map) return;
    MapWalk::getShortestPathRecursively(*inGameData->map, inGameData->exploratedDistrictIdList, startKey, targetKey,
                                        path);
}

void MapSceneController::onDistrictNodeBtnClick(UI_DistrictNode* node) {
    if (!node || !node->district || !inGameData || !inGameData->map) return;
    const int target = node->district->districtId;
    DebugHelper::Log("onDistrictNodeBtnClick:" + std::to_string(target));
    hideTutorialArrow();
    const MapWalk::TapAction action = MapWalk::decideTap(_moving, inGameData->currentDistrictId, *node->district);
    if (action == MapWalk::TapAction::Ignore) {
        DebugHelper::Log("onDistrictNodeBtnClick: a walk is under way; the tap is ignored.");
        return;
    }
    if (_hero2d_trans) tween::killTweens(_hero2d_trans.get());
    const int start = inGameData->currentDistrictId;
    clickedDistrictNodeId = target;
    if (action == MapWalk::TapAction::ReachEnd) {
        reachedEndDistrict();
        return;
    }
    if (action == MapWalk::TapAction::Stay) return;

    _moving = true;
    _walking = false;
    if (scrollView) {
        scrollView->setEnabled(false);
        scrollView->disableSpring();
    }
    setZoneCursor(node);
    std::vector<int> path;
    getShortestPathRecursively(start, target, path);
    if (path.empty()) {
        _moving = false;
        if (scrollView) scrollView->setEnabled(true);
        return;
    }
    if (MapWalk::arrivalStartsFight(*inGameData->map, inGameData->exploratedDistrictIdList, *node->district))
        preloadGameScene();
    if (!scrollView) {
        onTargetDistrictMoveDone(node);
        return;
    }

    engine::Transform* sv = scrollView->transform();
    const glm::vec3 from = sv->localPosition();
    engine::Ref<MapSceneController> self(this);
    auto seq = tween::Sequence::create();
    seq->setTarget(sv);
    for (size_t i = 0; i < path.size(); ++i) {
        engine::Ref<UI_DistrictNode> step(districtNode(path[i]));
        if (!step) {
            DebugHelper::LogError("MapSceneController: district " + std::to_string(path[i]) +
                                  " of the walk has no node; that step is skipped.");
            continue;
        }
        const glm::vec3 at = inScrollViewSpace(step->transform()->position());
        const glm::vec3 to = from - at;
        if (i == 0) {
            if (glm::length(at) > kMapSceneDraggedAwayDistance) {
                seq->append(tween::localMove(sv, to, kMapSceneBackToHeroSeconds)
                                ->setEase(tween::Ease::Linear)
                                ->onComplete([self] {
                                    if (self) self->onMoveToCurrentDistrictDone();
                                }));
                seq->appendInterval(kMapSceneBackToHeroPause);
            } else {
                onMoveToCurrentDistrictDone();
            }
            continue;
        }
        seq->append(tween::localMove(sv, to, QB_Setting::mapMovementDuration)
                        ->setEase(tween::Ease::Linear)
                        ->onStart([self, step] {
                            if (self && step) self->onTransitionDistrictMoveStart(self->inScrollViewSpace(step->transform()->position()));
                        }));
    }
    engine::Ref<UI_DistrictNode> tapped(node);
    seq->appendCallback([self, tapped] {
        if (self && tapped) self->onTargetDistrictMoveDone(tapped.get());
    });
}

void MapSceneController::onMoveToCurrentDistrictDone() {
    if (!_hero2d_trans || !heroPanel) return;
    const engine::Vector3 s = _hero2d_trans->localScale();
    _hero2d_trans->setParent(heroPanel->transform(), true);
    _hero2d_trans->setLocalScale(s);
}

void MapSceneController::onTransitionDistrictMoveStart(const glm::vec3& position) {
    const bool facingLeft = position.x < 0;
    if (inGameData) inGameData->mapSceneCharacterFacingLeft = facingLeft;
    runHeroWalk(facingLeft);
}

void MapSceneController::runHeroWalk(bool moveLeft) {
    changeCharacterFacingDirection(_skeletonObj.get(), moveLeft);
    if (_walking) return;
    _walking = true;
    if (_skeletonObj && _skeletonObj->valid()) SkeletonHelper::runSkeletonAnimation(_skeletonObj.get(), "walk00", true);
}

void MapSceneController::runHeroIdle() {
    if (_skeletonObj && _skeletonObj->valid()) SkeletonHelper::runSkeletonAnimation(_skeletonObj.get(), "idle00", true);
}

void MapSceneController::onTargetDistrictMoveDone(UI_DistrictNode* node) {
    startRoutine(doOnDistrictMoveDone(engine::Ref<UI_DistrictNode>(node)));
}

// ---- arrival --------------------------------------------------------------------------

engine::Routine MapSceneController::doOnDistrictMoveDone(engine::Ref<UI_DistrictNode> node) {
    if (!node || !node->district || !inGameData || !inGameData->map) co_return;
    DebugHelper::Log("doOnDistrictMoveDone:" + std::to_string(node->district->districtId));
    _moving = false;
    if (hud && hud->menuButton && !hud->menuButton->isEnabled()) hud->menuButton->setIsEnabled(true);
    if (scrollView) scrollView->setEnabled(true);
    if (_hero2d_trans) {
        _hero2d_trans->setLocalPosition(engine::Vector3(0));
        if (scrollView) {
            const engine::Vector3 s = _hero2d_trans->localScale();
            _hero2d_trans->setParent(scrollView->transform(), true);
            _hero2d_trans->setLocalScale(s);
        }
    }
    inGameData->currentDistrictId = node->district->districtId;
    runHeroIdle();
    std::shared_ptr<District> current = inGameData->getCurrentDistrict();
    if (!current) co_return;
    const auto& explored = inGameData->exploratedDistrictIdList;
    const bool firstVisit = std::find(explored.begin(), explored.end(), current->districtId) == explored.end();
    bool newGuess = false;
    if (MapWalk::isBossType(current->type))
        if (auto zone = MapWalk::zoneOf(*inGameData->map, current->districtId))
            newGuess = zone->isStartedThisBossZone() && !zone->isBossDead() &&
                       current->districtId != zone->previousGuessDistrictId;
    using T = District::DistrictType;
    if (!firstVisit && !newGuess && current->type != T::end) {
        startRoutine(updateUIRoutine(true));
        if (autoMode) autoMove();
        co_return;
    }
    engine::Routine passives = firePassiveSkills(static_cast<int>(TriggerEvent::OnDistrictExploration));
    co_await passives;
    UI_DistrictNode* here = node.get();
    switch (current->type) {
        case T::vacant:
        case T::start:
            onDistrictExlporated();
            if (autoMode) autoMove();
            break;
        case T::end: reachedEndDistrict(); break;
        case T::battle_1:
        case T::battle_2:
        case T::chest: goBattle(); break;
        case T::coin_add:
            doCoinChange(here);
            if (autoMode) autoMove();
            break;
        case T::hp_add:
        case T::hp_minus:
            doHpChange(here);
            if (autoMode) autoMove();
            break;
        case T::activeSkillCountdown_minus:
        case T::activeSkillCountdown_add:
            doHeroSkillCDChange(here);
            if (autoMode) autoMove();
            break;
        case T::boss:
        case T::bosszone: goBossBattle(); break;
        case T::status_trap:
        case T::next:
            // These have no event; marked explored so that a walk can leave them again.
            onDistrictExlporated();
            if (autoMode) autoMove();
            break;
    }
}

void MapSceneController::onDistrictExlporated() {
    DebugHelper::Log("onDistrictExlporated");
    if (!inGameData || !inGameData->map) return;
    const Map& map = *inGameData->map;
    auto& explored = inGameData->exploratedDistrictIdList;
    auto isExplored = [&](int id) { return std::find(explored.begin(), explored.end(), id) != explored.end(); };
    if (std::shared_ptr<District> current = inGameData->getCurrentDistrict(); current && !isExplored(current->districtId)) {
        explored.push_back(current->districtId);
        if (MapWalk::isBossType(current->type))
            if (auto zone = MapWalk::zoneOf(map, current->districtId))
                for (const auto& d : zone->bossZoneDistrictList)
                    if (d && !isExplored(d->districtId)) explored.push_back(d->districtId);
        if (MapWalk::countsForExploration(current->type)) {
            const int share = MapWalk::coinShare(map.mapCoin, _allDistrictList.size());
            if (share >= 1) {
                inGameData->coinsCount += share;
                if (_hudText) {
                    _hudText->setText(MapWalk::coinShareText(share));
                    _hudText->setColor(engine::Color(1, 0.92f, 0.016f, 1));
                    _hudText->gameObject()->setActive(true);
                    engine::Ref<gui::UILabel> label = _hudText;
                    tween::delayedCall(1.0f, [label] {
                        if (label) label->gameObject()->setActive(false);
                    }, false);
                }
                startRoutine(updateUIRoutine(true));
            }
        }
    }
    if (!_allDistrictList.empty()) {
        const float pct = MapWalk::explorationPercent(map, explored, _allDistrictList.size());
        if (inGameData->map->exploration < pct) inGameData->map->exploration = pct;
    }
    startRoutine(updateUIRoutine(true));
    setDistrictsActive();
    if (auto* saver = SerializationGManager::GetInstance()) saver->SerializeInGameData(inGameData, false);
}

// ---- district effects -----------------------------------------------------------------

void MapSceneController::doCoinChange(UI_DistrictNode* node) {
    DebugHelper::Log("doCoinChange");
    auto current = inGameData ? inGameData->getCurrentDistrict() : nullptr;
    if (!current) return;
    const int c = current->coinChanged;
    inGameData->coinsCount += c;
    onDistrictExlporated();
    startRoutine(doCoinChangeEffect(c, engine::Ref<UI_DistrictNode>(node)));
}

engine::Routine MapSceneController::doCoinChangeEffect(int coinChanged, engine::Ref<UI_DistrictNode> node) {
    FXLManager* fx = node ? FXLManager::playGFX("GFX0015", node->gameObject(), engine::Layers::nameToLayer("UI")) : nullptr;
    SoundGManager::Play("#sfx_003");
    createDamageLabel(coinChanged, Element(Element::Type::Other));
    engine::WaitForSeconds half(mapSceneFxDuration(fx) / 2);
    co_await half;
    startRoutine(updateUIRoutine(true));
}

void MapSceneController::doHpChange(UI_DistrictNode* node) {
    DebugHelper::Log("doHpChange");
    auto current = inGameData ? inGameData->getCurrentDistrict() : nullptr;
    auto leader = inGameData ? inGameData->leaderHero() : nullptr;
    if (!current || !leader) {
        DebugHelper::LogError("doHpChange: no district or no leader.");
        return;
    }
    const float p = current->hpChangedPercentage;
    int change = static_cast<int>(std::ceil(p * static_cast<float>(leader->maxHp())));
    if (change + leader->currentHp() < 1) change = 1 - leader->currentHp();
    leader->updateCurrentHp(change);
    onDistrictExlporated();
    startRoutine(doHpChangeEffect(engine::Ref<UI_DistrictNode>(node), change));
}

engine::Routine MapSceneController::doHpChangeEffect(engine::Ref<UI_DistrictNode> node, int hpChanged) {
    const bool healing = hpChanged >= 0;
    FXLManager* fx = node ? FXLManager::playGFX(healing ? "GFX0012" : "GFX0016", node->gameObject(),
                                                engine::Layers::nameToLayer("UI"))
                          : nullptr;
    if (!healing) SoundGManager::Play("#sfx_039");
    createDamageLabel(hpChanged, Element(Element::Type::Other));
    engine::WaitForSeconds half(mapSceneFxDuration(fx) / 2);
    co_await half;
    if (!healing && !_moving && _hero2d_trans)
        tween::punchPosition(_hero2d_trans.get(), engine::Vector3(0, 0, 0.3f), 0.2f, 10, 1)->setEase(tween::Ease::OutCubic);
    if (inGameData)
        if (auto leader = inGameData->leaderHero()) {
            engine::Routine bar = updateCharacterHpBarValue(leader, hpChanged);
            co_await bar;
        }
    engine::Routine passives = firePassiveSkills(static_cast<int>(TriggerEvent::OnHeroTeamHpChanged));
    co_await passives;
}

void MapSceneController::doHeroSkillCDChange(UI_DistrictNode* node) {
    DebugHelper::Log("doHeroSkillCDChange");
    auto current = inGameData ? inGameData->getCurrentDistrict() : nullptr;
    if (!current) return;
    const int d = current->activeSkillCDMinus;
    for (const auto& hero : inGameData->inGameHeroList)
        if (hero) hero->updateActiveSkillCD(d);
    onDistrictExlporated();
    startRoutine(doHeroSkillCDChangeEffect(engine::Ref<UI_DistrictNode>(node), d));
}

engine::Routine MapSceneController::doHeroSkillCDChangeEffect(engine::Ref<UI_DistrictNode> node, int activeSkillCDMinus) {
    FXLManager* fx = node ? FXLManager::playGFX(activeSkillCDMinus < 0 ? "GFX0014" : "GFX0013", node->gameObject(),
                                                engine::Layers::nameToLayer("UI"))
                          : nullptr;
    SoundGManager::Play(activeSkillCDMinus >= 0 ? "#sfx_052" : "#sfx_053");
    createDamageLabel(activeSkillCDMinus, Element(Element::Type::Other));
    engine::WaitForSeconds half(mapSceneFxDuration(fx) / 2);
    co_await half;
    if (!inGameData) co_return;
    for (const auto& hero : inGameData->inGameHeroList)
        if (hero) startRoutine(updateHeroActiveSkillCD(hero, hero->activeSkill_Current_CD));
}

void MapSceneController::createDamageLabel(int damageValue, Element damageElement) {
    engine::Transform* root = mapSceneFirstUIRoot();
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, damageLabelTemplate, nullptr);
    if (!t) return;
    if (root) WidgetHelper::AddChild(root->gameObject(), t->gameObject(), engine::Layers::nameToLayer("UI"));
    if (_hero2d_trans) t->setPosition(_hero2d_trans->transformPoint(engine::Vector3(0, getSkeletonObjSize().y / 2, 0)));
    if (auto* label = t->gameObject()->getComponent<DamageHudText>())
        label->initForMapTrap(damageValue >= 0, damageValue, damageElement);
}

// ---- fights ---------------------------------------------------------------------------

void MapSceneController::goBattle() {
    DebugHelper::Log("goBattle");
    if (!inGameData || !inGameData->map) return;
    if (std::to_string(inGameData->map->map_id) + "_" + std::to_string(clickedDistrictNodeId) == "362_13")
        inGameData->keyCoor = IntVector2(4, 2);
    inGameData->currentBossZone = nullptr;
    auto current = inGameData->getCurrentDistrict();
    inGameData->inGameEnemyList =
        current && current->inGameEnemyList ? *current->inGameEnemyList : std::vector<std::shared_ptr<InGame_Enemy>>{};
    if (inGameData->globalSkillEffectData) inGameData->globalSkillEffectData->checkedInGame = false;
    InfoController::GetInstance()->setInstanceInfo(inGameData);
    startRoutine(loadGameScene());
}

void MapSceneController::goBossBattle() {
    DebugHelper::Log("goBossBattle");
    if (!inGameData || !inGameData->map) return;
    auto current = inGameData->getCurrentDistrict();
    if (!current) return;
    auto zone = MapWalk::zoneOf(*inGameData->map, current->districtId);
    if (!zone) {
        DebugHelper::LogError("goBossBattle: district " + std::to_string(current->districtId) +
                              " belongs to no boss zone; it is fought as a battle district.");
        goBattle();
        return;
    }
    inGameData->currentBossZone = zone;
    if (zone->isBossDead()) {
        onDistrictExlporated();
        return;
    }
    bool bossFight = zone->guessBossFailCount >= zone->bossGuessFailLimit ||
                     zone->currentBossDistrictId == current->districtId;
    std::vector<std::shared_ptr<InGame_Enemy>> enemies;
    if (!bossFight) {
        enemies = zone->GetRamdomMinionsEnemyDataList();
        if (enemies.empty()) {
            DebugHelper::LogError("goBossBattle: the zone gives no minions; the boss is fought instead.");
            bossFight = true;
        }
    }
    if (bossFight) {
        zone->fightingWithBoss = true;
        if (inGameData->map->theme_id == 19) {
            const int idx = zone->bossEnemyDataIdx;
            if (idx < 0 || idx >= static_cast<int>(zone->bossInGameEnemyList.size()) || !zone->bossInGameEnemyList[idx]) {
                DebugHelper::LogError("goBossBattle: the boss entry " + std::to_string(idx) +
                                      " is outside the boss list; its element is kept.");
            } else {
                const auto& boss = zone->bossInGameEnemyList[static_cast<size_t>(idx)];
                if (boss->enemy_id == 200052 || boss->enemy_id == 200061) {
                    std::vector<Element> excepts{Element(Element::Type::Heart)};
                    if (!zone->firstTimeMeetThisBoss) excepts.push_back(boss->element);
                    boss->element = Element::getRandomElementExcepts(excepts);
                }
            }
        }
        enemies = zone->bossInGameEnemyListCopyWithDividedHp();
    } else {
        zone->fightingWithBoss = false;
    }
    inGameData->inGameEnemyList = std::move(enemies);
    if (inGameData->globalSkillEffectData) inGameData->globalSkillEffectData->checkedInGame = false;
    InfoController::GetInstance()->setInstanceInfo(inGameData);
    startRoutine(loadGameScene());
}

// ---- the end of the map ---------------------------------------------------------------

void MapSceneController::reachedEndDistrict() {
    DebugHelper::Log("reachedEndDistrict");
    if (!inGameData || !inGameData->map) return;
    if (inGameData->map->exploration > 99) {
        gameEnd();
    } else if (!autoMode) {
        showFinishMissionPopup();
    } else {
        onDistrictExlporated();
        autoMove();
    }
}

void MapSceneController::showFinishMissionPopup() {
    PopupGManager::CloseAllPopups(true);
    if (!_finishMissionPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("showFinishMissionPopup: no \"GeneralPopup\" template.");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        p->setDescription(gui::Localization::get("[[popup_game_exit]]"));
        if (p->rightButtonText) p->rightButtonText->setText(gui::Localization::get("[[common_finish_mission]]"));
        if (p->leftButtonText) p->leftButtonText->setText(gui::Localization::get("[[common_continue_explore]]"));
        _finishMissionPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_finishMissionPopupController.get(), true);
}

GeneralPopupController* MapSceneController::finishMissionPopup() const { return _finishMissionPopupController.get(); }

std::shared_ptr<IPopupCallBack> MapSceneController::popupAnswers() {
    if (!_popupAnswers) _popupAnswers = std::make_shared<MapSceneAnswerForwarder>(engine::Ref<MapSceneController>(this));
    return _popupAnswers;
}

void MapSceneController::gameEnd() {
    if (!inGameData || !inGameData->map) return;
    InGameData& run = *inGameData;
    auto& explored = run.exploratedDistrictIdList;
    for (const auto& zone : run.map->bossZoneList) {
        if (!zone || zone->isBossDead()) continue;
        for (const auto& d : zone->bossZoneDistrictList)
            if (d) explored.erase(std::remove(explored.begin(), explored.end(), d->districtId), explored.end());
    }
    explored.erase(std::remove(explored.begin(), explored.end(), run.map->start_district_id), explored.end());
    std::shared_ptr<Reward> reward = run.getGainedReward();
    actionGameEnd = std::make_shared<ActionGameEnd>();
    actionGameEnd->setParams(run.userGameId, run.map->map_id, explored, run.chestOpenedList, reward, run.totalTurn, true,
                             run.usedAutoMode, run.statistics, run.team_id, run.friendAccountId, run.friendHeroId,
                             run.friendHeroLevel);
    actionGameEnd->setCallback(engine::Ref<MapSceneController>(this));
    engine::Ref<MapSceneController> self(this);
    actionGameEnd->networkDisconnectedCallback = [self](ActionBase& action, const std::string& msg) {
        if (self) self->OnNetworkDisconnected(action, msg);
    };
    // A refusal gets the same retry popup, so the end transition's wait always has a way on.
    actionGameEnd->actionFailCallback = [self](ActionBase& action, const std::string&, const std::string& msg) {
        if (self) self->OnNetworkDisconnected(action, msg);
    };
    actionGameEnd->send();
    enableInput(false);
    int id = 0;
    if (mapSceneTutorialDone(Tuto_Data::Finished_STAGE_BATTLE)) {
        if (mapSceneTutorialId("stage_3", id) && run.map->map_id == id)
            TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 31);
    } else if (mapSceneTutorialId("stage_1", id) && run.map->map_id == id) {
        TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 17);
    } else if (mapSceneTutorialId("stage_2", id) && run.map->map_id == id) {
        TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 23);
    }
    startRoutine(playEndTransistion());
}

void MapSceneController::OnNetworkDisconnected(ActionBase& action, const std::string& errorMsg) {
    if (&action != actionGameEnd.get()) return;
    enableInput(true);
    actionGameEnd->ShowError(ErrorType::NETWORK_DISCONNECTED, errorMsg, popupAnswers());
}

bool MapSceneController::isGameEndErrorPopup(PopupBaseControllerV2* popup) const {
    return popup && actionGameEnd && popup == actionGameEnd->ErrorPopup();
}

void MapSceneController::resendGameEnd() {
    if (!actionGameEnd) return;
    enableInput(false);
    actionGameEnd->send();
}

engine::Routine MapSceneController::playEndTransistion() {
    engine::WaitForSeconds first(0.2f);
    co_await first;
    if (inGameData && !inGameData->skipped_dialog && inGameData->map && inGameData->map->leaveMap_DialogDataList &&
        !inGameData->map->leaveMap_DialogDataList->empty()) {
        engine::Routine dialogs = showStoryDialogs(*inGameData->map->leaveMap_DialogDataList);
        co_await dialogs;
    }
    engine::GameObject* body = mapBodyPanel ? mapBodyPanel->gameObject() : nullptr;
    SoundGManager::Play("#sfx_032");
    FXLManager* fx = body ? FXLManager::playGFX("GFX0035", body, engine::Layers::nameToLayer("UI")) : nullptr;
    engine::WaitForSeconds half(mapSceneFxDuration(fx) / 2);
    co_await half;
    SoundGManager::Play("#sfx_022");
    float leave = 0;
    if (body)
        if (FXLManager* out = FXLManager::playGFX("GFX0165", body)) {
            if (UI_DistrictNode* current = inGameData ? districtNode(inGameData->currentDistrictId) : nullptr)
                out->transform()->setPosition(current->transform()->position());
            out->setSortingOrder(10000);
            leave = out->duration();
        }
    engine::WaitForSeconds leaveIn(0.3f * leave);
    co_await leaveIn;
    if (_hero2d_trans) _hero2d_trans->gameObject()->setActive(false);
    engine::WaitForSeconds leaveOut(0.4f * leave);
    co_await leaveOut;
    engine::WaitForSeconds settle(1.0f);
    co_await settle;
    while (!_gameEndApiSuccess) {
        engine::WaitForSeconds again(1.0f);
        co_await again;
    }
    Loading::LoadScene("LobbyScene", false, true, true, nullptr);
}

engine::Routine MapSceneController::showTutoDialogOrArrow(std::string phase) {
    engine::Transform* root = mapSceneFirstUIRoot();
    auto finger = [this, &phase](engine::Transform* parent, float x, float y) {
        Tuto_ArrowHelper::showArrow(this, parent, engine::Vector3(x, y, 0), phase, false);
    };
    if (phase == "362_3") {
        engine::RoutineHandle dialog = Tuto_DialogHelper::WaitForDialog(this, phase);
        if (dialog) co_await dialog;
        finger(root, 345, 260);
    } else if (phase == "362_8") {
        finger(root, 355, 237);
    } else if (phase == "362_13") {
        finger(root, 356, 255);
    } else if (phase == "363_3") {
        finger(root, 350, 256);
    } else if (phase == "363_8") {
        finger(root, 355, 250);
    } else if (phase == "364_3") {
        finger(scrollView ? scrollView->transform() : nullptr, 368, -134);
    }
}

void MapSceneController::showTips(std::shared_ptr<InGameData>, int tips) {
    TipsPopupController::registerTemplate();
    auto* popup = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!popup) {
        DebugHelper::LogError("showTips: no \"TipsPopup\" template.");
        return;
    }
    popup->popupCallBack = PopupCallBackRef(this);
    popup->showSpecifiedTipsIdList = std::vector<int>{tips};
    popup->showTipsCount = 1;
    popup->isTipsRandom = false;
    PopupGManager::ShowPopUp(popup, true);
}

void MapSceneController::preloadGameScene() {
    if (hud && hud->menuButton) hud->menuButton->setIsEnabled(false);
    DebugHelper::Log("Preload GameScene");
    if (_op) _op->allowSceneActivation = false;
}

engine::Routine MapSceneController::loadGameScene() {
    std::shared_ptr<engine::AsyncOperation> op = _op;
    if (op) Loading::Show(true, true, false);
    engine::WaitForSeconds wait(0.2f);
    co_await wait;
    if (!op) co_return;
    engine::WaitUntil loaded([op] { return op->progress() >= 0.9f; });
    co_await loaded;
    op->allowSceneActivation = true;
}

// ---- automatic mode -------------------------------------------------------------------

void MapSceneController::startAutoMode() {
    if (autoMode) return;
    autoMode = true;
    autoMove();
}

void MapSceneController::autoMove() {
    if (!inGameData || !inGameData->map) return;
    MapWalk::PassNodes nodes;
    for (const auto& [key, ref] : _districtNodeDict)
        if (ref) nodes[key].district = ref->district;
    const MapWalk::AutoMovePlan plan = MapWalk::planAutoMove(*inGameData, _allDistrictList, nodes);
    auto tap = [this](int id) {
        if (UI_DistrictNode* node = districtNode(id)) onDistrictNodeBtnClick(node);
    };
    if (plan.endDistrict) {
        tap(*plan.endDistrict);
    } else {
        if (plan.zoneGuess) tap(*plan.zoneGuess);
        if (plan.neighbour) tap(*plan.neighbour);
        for (int id : plan.rest) {
            if (_moving) break;
            tap(id);
        }
    }
    autoMode = inGameData->autoMode;
}

// ---- drags ----------------------------------------------------------------------------

void MapSceneController::onDragStarted() {
    if (_minDistanceNode)
        if (auto* centre = _minDistanceNode->gameObject()->getComponent<gui::UICenterOnChild>()) centre->setEnabled(false);
    if (scrollView) movement_fix = -scrollView->transform()->localPosition();
}

void MapSceneController::onDragFinished() {
    if (!scrollView) return;
    const glm::vec3 c = -scrollView->transform()->localPosition();
    movement_fix = c - movement_fix;
    const glm::vec3 p = c + movement_fix;
    std::vector<glm::vec3> positions;
    std::vector<UI_DistrictNode*> nodes;
    int current = -1;
    for (const auto& [key, ref] : _districtNodeDict) {
        if (!ref) continue;
        if (ref.get() == _minDistanceNode.get()) current = static_cast<int>(nodes.size());
        positions.push_back(ref->transform()->localPosition());
        nodes.push_back(ref.get());
    }
    const int best = MapWalk::pickDragNode(positions, current, p);
    if (best < 0) return;
    _minDistanceNode = engine::Ref<UI_DistrictNode>(nodes[static_cast<size_t>(best)]);
    auto* centre = _minDistanceNode->gameObject()->getComponent<gui::UICenterOnChild>();
    if (!centre) centre = _minDistanceNode->gameObject()->addComponent<gui::UICenterOnChild>();
    centre->setEnabled(true);
    centre->centerOn(_minDistanceNode->transform());
}

// ---- top bar --------------------------------------------------------------------------

void MapSceneController::updateUI(bool tweening) { startRoutine(updateUIRoutine(tweening)); }

engine::Routine MapSceneController::updateUIRoutine(bool tweening) {
    if (!hud || !inGameData || !inGameData->map) co_return;
    const InGameData& d = *inGameData;
    const int remaining = d.isInGameScene ? static_cast<int>(d.allAlivesInGameEnemyList().size()) : 0;
    engine::Routine bar = hud->updateTopBarUI(tweening, std::max(0, d.turnRewardCount), d.chipRewardCount,
                                              d.stoneRewardCount, d.heroRewardCount, d.coinsCount, d.map->exploration,
                                              remaining, d.map->turn_limit >= 1 && d.turnRewardCount >= 0);
    co_await bar;
}

void MapSceneController::onShowDebugConsoleBtnClick() {
    if (QB_Setting::enabled_DebugConsole && debugConsole) debugConsole->gameObject()->setActive(true);
}

void MapSceneController::LoadScene(const std::string& sceneName) { Loading::LoadScene(sceneName, false, true, true, nullptr); }

// ---- display operations of the skill engine -------------------------------------------

bool MapSceneController::checkIfFullStrike(bool, const ComboBlockList*) { return false; }

engine::Routine MapSceneController::doIconFlash(std::shared_ptr<InGame_Character> character) {
    auto hero = std::dynamic_pointer_cast<InGame_Hero>(character);
    if (!hero || !hud) co_return;
    engine::Routine r = hud->playLeaderSkillFx(hero);
    co_await r;
}

engine::Routine MapSceneController::updateCharacterStateDisplay(std::shared_ptr<InGame_Character> character,
                                                                std::vector<std::shared_ptr<State>> states) {
    auto hero = std::dynamic_pointer_cast<InGame_Hero>(character);
    if (!hero || !hud) co_return;
    engine::Routine r = hud->updateHeroState(hero, std::move(states));
    co_await r;
}

engine::Routine MapSceneController::updatEnemyeShieldDisplay(std::shared_ptr<InGame_Character>) {
    return mapSceneWaitOneFrame();
}

engine::Routine MapSceneController::playCharacterStateInFx(CharacterList, State::StateType) {
    return mapSceneWaitOneFrame();
}

engine::Routine MapSceneController::playCharacterStateOutFx(CharacterList) { return mapSceneWaitOneFrame(); }

engine::Routine MapSceneController::updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int32_t targetValue) {
    if (!hud) co_return;
    engine::Routine r = hud->updateHeroActiveSkillCD(std::move(hero), targetValue);
    co_await r;
}

engine::Routine MapSceneController::updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Character> character,
                                                                      int32_t newMax, int32_t newCurrent) {
    if (!std::dynamic_pointer_cast<InGame_Hero>(character) || !hud) co_return;
    engine::Routine r = hud->updateHpBarMaxAndCurrent(newMax, newCurrent);
    co_await r;
}

engine::Routine MapSceneController::updateCharacterHpBarValue(std::shared_ptr<InGame_Character> character,
                                                              int32_t diff) {
    if (!std::dynamic_pointer_cast<InGame_Hero>(character) || !hud) co_return;
    engine::Routine r = hud->updateHpBar(diff);
    co_await r;
}

engine::Routine MapSceneController::updateGlobalEffectInfo() { return mapSceneWaitOneFrame(); }

// ---- request and popup answers --------------------------------------------------------

void MapSceneController::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_GAMEEND) {
        DebugHelper::Log("actionSuccess");
        return;
    }
    auto* end = dynamic_cast<ActionGameEnd*>(&action);
    if (!end || !inGameData || !inGameData->map) return;
    const InGameData& run = *inGameData;
    EndGameTempData::storeWonMission(run, *end);
    auto zones = engine::findObjectsOfType<ZoneController>(true);
    if (!zones.empty()) zones.front()->destroyAllGrids();
    PopupGManager::CloseAllPopups(true);
    engine::Time::setTimeScale(1.0f);
    _gameEndApiSuccess = true;
    if (auto* ga = GoogleAnalyticsGManager::GetInstance())
        ga->sendEventTracking("Stage Complete", StringFormat::format("(Map Id: {0})", run.map->map_id), "Stage", 0);
}

void MapSceneController::onLeftBtnClick(std::shared_ptr<Popup> popup) {
    if (!popup || popup->popupName != PopupName::POPUP_GENERAL_CONFIRM) return;
    DebugHelper::Log("onEndPointReachedPopup No Btn click");
    onDistrictExlporated();
}

void MapSceneController::onRightBtnClick(std::shared_ptr<Popup> popup) {
    if (!popup || popup->popupName != PopupName::POPUP_GENERAL_CONFIRM) return;
    DebugHelper::Log("onEndPointReachedPopup Yes Btn click");
    gameEnd();
}

void MapSceneController::onCenterBtnClick(std::shared_ptr<Popup> popup) {
    if (!popup || popup->popupName != PopupName::POPUP_FIND_NETWORK || !actionGameEnd) return;
    resendGameEnd();
}

void MapSceneController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController) return;
    if (popupController == _finishMissionPopupController.get()) {
        if (popupButton == PopupButton::LEFT || popupButton == PopupButton::BACK) {
            DebugHelper::Log("onEndPointReachedPopup No Btn click");
            onDistrictExlporated();
        } else if (popupButton == PopupButton::RIGHT) {
            DebugHelper::Log("onEndPointReachedPopup Yes Btn click");
            gameEnd();
        }
        return;
    }
    if (isGameEndErrorPopup(popupController)) {
        resendGameEnd();
        return;
    }
    if (auto* tips = dynamic_cast<TipsPopupController*>(popupController)) {
        engine::Ref<TipsPopupController> ref(tips);
        tips->onPopupDidClose = [ref]() mutable {
            if (ref) {
                TipsPopupController* p = ref.get();
                PopupGManager::DespawnPopup(p);
            }
        };
    }
}

// ---- read-outs ------------------------------------------------------------------------

UI_DistrictNode* MapSceneController::districtNode(int districtId) const {
    const auto* ref = _districtNodeDict.get(std::to_string(districtId));
    return ref ? ref->get() : nullptr;
}

engine::Transform* MapSceneController::heroTransform() const { return _hero2d_trans.get(); }
engine::Transform* MapSceneController::bossTransform() const { return _boss2d_trans.get(); }
engine::Transform* MapSceneController::zoneCursorTransform() const { return _zoneCursorTrans.get(); }
HUD* MapSceneController::hudView() const { return hud.get(); }

SkillSys_Controller* MapSceneController::skills() const {
    if (skillSystem) return skillSystem.get();
    auto found = engine::findObjectsOfType<SkillSys_Controller>(true);
    return found.empty() ? nullptr : found.front();
}
