// The walk scene: its creation and start, input, taps and walking, automatic mode, drags,
// the top bar and read-outs.
#include "map/MapSceneController.h"

#include "map/MapSceneControllerShared.h"

using namespace mapscene;

// ---- creation -------------------------------------------------------------------------

void MapSceneController::awake() {
    engine::Application::setTargetFrameRate(QB_Setting::TARGET_FRAMERATE);
    // The dictionary is rebuilt from empty, one entry per prefix. The entry is created even when
    // both atlases are missing, so a lookup by a listed prefix finds a list of zero, one or two
    // atlases in the order _1, _2.
    _districtAtlasDict.clear();
    const std::pair<const char*, std::pair<engine::Ref<gui::UIAtlas>*, engine::Ref<gui::UIAtlas>*>> atlases[] = {
        {"A01", {&districtAtlas_A01_1, &districtAtlas_A01_2}}, {"A02", {&districtAtlas_A02_1, &districtAtlas_A02_2}},
        {"A03", {&districtAtlas_A03_1, &districtAtlas_A03_2}}, {"A04", {&districtAtlas_A04_1, &districtAtlas_A04_2}},
        {"A05", {&districtAtlas_A05_1, &districtAtlas_A05_2}}, {"A06", {&districtAtlas_A06_1, &districtAtlas_A06_2}},
        {"A07", {&districtAtlas_A07_1, &districtAtlas_A07_2}}};
    for (const auto& [prefix, pair] : atlases) {
        auto& list = _districtAtlasDict[prefix];
        // n counts the slot, not the atlases found, so it advances on a missing one too. If only
        // the second atlas of A03 is absent, the warning names A03_2.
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
    // updateUIRoutine reads this flag: with it false the top bar gets 0 remaining enemies instead
    // of the size of the enemy list.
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
    // The size is checked before anything is generated, so a map without a grid leaves the node
    // and link dictionaries empty.
    if (!MapWalk::mapSizeFits(map.map_size)) {
        DebugHelper::LogError("MapSceneController: the map size " + std::to_string(map.map_size) +
                              " has no grid (1 to " + std::to_string(MapWalk::kMaxMapSize) +
                              "); the map shows nothing and input stays off.");
        switchInput(false);
        return;
    }
    // Start, end and next districts stay out of this list. It is the list autoMove hands to the
    // planner, so a change to the filter also changes what automatic mode has to choose from.
    for (const auto& [key, d] : map.districtDict) {
        if (!d) continue;
        using T = District::DistrictType;
        if (d->type == T::start || d->type == T::end || d->type == T::next) continue;
        _allDistrictList.push_back(d);
    }
    if (debugConsole) UI_DebugConsole::regDebugConsole(debugConsole.get());
    // The skill system is initialised here because checkIfLeaderSkillTrigger, started further
    // down, already asks it for passive effects.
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
        // The handlers hold a Ref and test it each time the event fires, so a drag event that
        // arrives after the scene object is gone does nothing.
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
    // The routine picks its trigger event from firstTimeInMapScene before its first wait. It must
    // be started above the block that clears the flag; below it, a first entry would fire
    // OnBackToMapScene.
    startRoutine(checkIfLeaderSkillTrigger());
    if (scrollView)
        if (auto* bg = BackGroundGManager::GetInstance()) bg->setObserverForScrollingBg(scrollView->gameObject());

    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    const bool stageBattleDone = tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE);
    // The phase joins map id and current district id: map 362 with the hero on district 3 gives
    // "362_3". It selects the tracking step below and is passed on to the tutorial routine.
    const std::string phase = std::to_string(map.map_id) + "_" + std::to_string(inGameData->currentDistrictId);

    // The flag is cleared before the run state is handed to the serializer further down, so the
    // state passed there already counts as visited and the next start from it takes the other
    // branch.
    if (inGameData->firstTimeInMapScene) {
        inGameData->firstTimeInMapScene = false;
        // Both branches switch input off here and leave it to the transition routine they start to
        // switch it on again. A replacement transition has to do the same, or the block panel
        // stays up.
        enableInput(false);
        // The hero is hidden at once so that it does not show before playStartTransistion reveals
        // it in the middle of its appear effect.
        if (_hero2d_trans) _hero2d_trans->gameObject()->setActive(false);
        int id = 0;
        if (stageBattleDone) {
            // The id is compared only after the lookup has succeeded, since && stops at the first
            // false operand. The initial 0 is therefore never matched against a map id.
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

    // Until the stage battle tutorial is finished, the menu button and free scrolling are off, and
    // a dialog or arrow chosen by the phase guides the player.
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
    // The trigger call only collects effects in output. They are then played one after another,
    // and this routine resumes when the last one has ended.
    engine::Routine effects = mapSceneRunInOrder(output.allSkillEffectFunc());
    co_await effects;
    // inGameData is tested again because the routine was suspended while the effects played and
    // the member may have changed meanwhile.
    if (QB_Setting::enabled_DebugConsole && inGameData)
        UI_DebugConsole::updateConsoleWithString("Map Start after leader skill trigger. \n" +
                                                 inGameData->getAllCharacterDetailString(true) +
                                                 inGameData->getAllCharacterStatusString(true));
}

engine::Routine MapSceneController::playStartTransistion() {
    if (mapCamera) {
        // The camera starts at size 2 and is tweened to 1 within one second, the same length as
        // the first wait below, so the zoom is about over when the hero's appear effect begins.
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
    // appear stays 0 when the effect cannot be played, which makes both waits derived from it zero
    // and shows the hero without delay. With a 2 second effect the hero is shown after 0.6 s, and
    // another 0.8 s pass before the fixed half-second pause.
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
    // This follows the same pattern as the appear effect: a 1.5 second effect holds the routine
    // for 1.2 s, and a missing one does not hold it at all.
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
        // The tips are tied to a flag in the user defaults, not to the run state. It is saved
        // right after they are shown, so a later run on this map skips them.
        if (prefs && !prefs->Load<bool>("isStage4TipsShow", UserDefaultGManager::FileType::UserDefault, false, true)) {
            engine::WaitForSeconds beforeTips(0.5f);
            co_await beforeTips;
            showTips(inGameData, 16);
            prefs->Save<bool>(true, "isStage4TipsShow", UserDefaultGManager::FileType::UserDefault);
        }
    }
    // Input comes back before the story dialogs are opened. They are left out when the run has
    // skipped_dialog set or when the map's dialog list is absent or empty.
    enableInput(true);
    if (inGameData && !inGameData->skipped_dialog && inGameData->map && inGameData->map->enterMap_DialogDataList &&
        !inGameData->map->enterMap_DialogDataList->empty()) {
        engine::Routine dialogs = showStoryDialogs(*inGameData->map->enterMap_DialogDataList);
        co_await dialogs;
    }
}

engine::Routine MapSceneController::showStoryDialogs(std::vector<std::shared_ptr<DialogData>> dialogs) {
    // The flag lives on the heap and is shared with the popup's callback. If the wait ends at the
    // time limit and the popup closes later, the callback still writes to valid memory rather than
    // to a local of a finished routine.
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
    // The integer is cast without a range check, so callers must pass the value of a TriggerEvent.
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
    // Automatic mode resumes after a return only if both the run and the player's local settings
    // have it on. Input is already enabled at this point, so the walk begins on a scene that
    // accepts taps.
    if (inGameData && inGameData->autoMode && settings && settings->enableAutoMode == 1) {
        autoMode = true;
        autoMove();
    }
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

// Without a scroll view, or when it has no parent, the world position is returned unchanged.
glm::vec3 MapSceneController::inScrollViewSpace(const glm::vec3& world) const {
    engine::Transform* parent = scrollView ? scrollView->transform()->parent() : nullptr;
    return parent ? parent->inverseTransformPoint(world) : world;
}

void MapSceneController::getShortestPathRecursively(int startKey, int targetKey, std::vector<int>& path) const {
    if (!inGameData || !inGameData->map) return;
    MapWalk::getShortestPathRecursively(*inGameData->map, inGameData->exploratedDistrictIdList, startKey, targetKey,
                                        path);
}

// Player taps and the picks of autoMove both come through here. A walk runs from the decision to
// the path, then to a tween sequence that moves the scroll view one district at a time, and ends
// in onTargetDistrictMoveDone. When the tap is ignored, nothing but the tutorial arrow has
// changed.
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
    // The hero's tweens are stopped only once the tap is accepted; an ignored tap must not disturb
    // the walk in progress.
    if (_hero2d_trans) tween::killTweens(_hero2d_trans.get());
    const int start = inGameData->currentDistrictId;
    clickedDistrictNodeId = target;
    if (action == MapWalk::TapAction::ReachEnd) {
        reachedEndDistrict();
        return;
    }
    if (action == MapWalk::TapAction::Stay) return;

    // _moving makes further taps count as made during a walk. _walking is reset so that the first
    // leg starts the walk animation again.
    _moving = true;
    _walking = false;
    // Dragging and the spring move the same transform as the sequence below, so both are stopped
    // first; otherwise they would pull the map off its course.
    if (scrollView) {
        scrollView->setEnabled(false);
        scrollView->disableSpring();
    }
    setZoneCursor(node);
    std::vector<int> path;
    getShortestPathRecursively(start, target, path);
    // With no way to the target, the walk is called off and the two locks set above are released,
    // or the map would stay frozen and refuse later taps.
    if (path.empty()) {
        _moving = false;
        if (scrollView) scrollView->setEnabled(true);
        return;
    }
    // The preload is requested before the walk is built, so the battle scene can load while the
    // hero is still on the way.
    if (MapWalk::arrivalStartsFight(*inGameData->map, inGameData->exploratedDistrictIdList, *node->district))
        preloadGameScene();
    // Without a scroll view there is nothing to move, so the hero arrives at once.
    if (!scrollView) {
        onTargetDistrictMoveDone(node);
        return;
    }

    engine::Transform* sv = scrollView->transform();
    // All targets are worked out now from this one start position, before the sequence has moved
    // anything. They are absolute positions, not offsets added leg by leg.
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
        // Shifting the scroll view by minus the node's position brings that node to the parent's
        // origin. With the view at (100, 0) and a node seen at (250, -40), the target is (-150,
        // 40).
        const glm::vec3 to = from - at;
        // The first entry of the path is treated as the district the hero stands on, so it is not
        // a walking leg. If the map was dragged away from it, the view first scrolls back and
        // pauses; otherwise the hero is attached to its panel immediately.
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
        // The step's position is measured again when its leg starts, since the map has moved by
        // then. For nodes first seen at x = 0, 200 and 100, the last leg begins with its node at
        // -100, so the hero faces left; the early value of 100 would turn it right.
        seq->append(tween::localMove(sv, to, QB_Setting::mapMovementDuration)
                        ->setEase(tween::Ease::Linear)
                        ->onStart([self, step] {
                            if (self && step) self->onTransitionDistrictMoveStart(self->inScrollViewSpace(step->transform()->position()));
                        }));
    }
    engine::Ref<UI_DistrictNode> tapped(node);
    // The arrival is appended last, so it runs after every leg. A path of four districts with a
    // node each takes three times the map movement duration, plus the way back to the hero if
    // there was one.
    seq->appendCallback([self, tapped] {
        if (self && tapped) self->onTargetDistrictMoveDone(tapped.get());
    });
}

void MapSceneController::onMoveToCurrentDistrictDone() {
    if (!_hero2d_trans || !heroPanel) return;
    // Changing the parent can alter the local scale, so it is saved and put back; without this the
    // model could change size when a walk begins.
    const engine::Vector3 s = _hero2d_trans->localScale();
    _hero2d_trans->setParent(heroPanel->transform(), true);
    _hero2d_trans->setLocalScale(s);
}

void MapSceneController::onTransitionDistrictMoveStart(const glm::vec3& position) {
    // Exactly 0, a node straight above or below, counts as facing right. The direction is also
    // kept in the run state, where it outlives this walk.
    const bool facingLeft = position.x < 0;
    if (inGameData) inGameData->mapSceneCharacterFacingLeft = facingLeft;
    runHeroWalk(facingLeft);
}

void MapSceneController::runHeroWalk(bool moveLeft) {
    changeCharacterFacingDirection(_skeletonObj.get(), moveLeft);
    // The direction is updated on every leg, but the animation is started only on the first.
    // Restarting it at each district would make the looped walk jump back to its beginning.
    if (_walking) return;
    _walking = true;
    if (_skeletonObj && _skeletonObj->valid()) SkeletonHelper::runSkeletonAnimation(_skeletonObj.get(), "walk00", true);
}

void MapSceneController::runHeroIdle() {
    if (_skeletonObj && _skeletonObj->valid()) SkeletonHelper::runSkeletonAnimation(_skeletonObj.get(), "idle00", true);
}

void MapSceneController::onTargetDistrictMoveDone(UI_DistrictNode* node) {
    // The arrival runs as a routine that can outlast this call, so the node is passed as a Ref and
    // not as a bare pointer.
    startRoutine(doOnDistrictMoveDone(engine::Ref<UI_DistrictNode>(node)));
}

// ---- automatic mode -------------------------------------------------------------------

void MapSceneController::startAutoMode() {
    // A second call while the mode is on does nothing, so it cannot trigger another round of taps.
    if (autoMode) return;
    autoMode = true;
    autoMove();
}

void MapSceneController::autoMove() {
    if (!inGameData || !inGameData->map) return;
    MapWalk::PassNodes nodes;
    // Nodes whose Ref is empty are left out, so the planner sees only districts that can actually
    // be tapped.
    for (const auto& [key, ref] : _districtNodeDict)
        if (ref) nodes[key].district = ref->district;
    const MapWalk::AutoMovePlan plan = MapWalk::planAutoMove(*inGameData, _allDistrictList, nodes);
    auto tap = [this](int id) {
        if (UI_DistrictNode* node = districtNode(id)) onDistrictNodeBtnClick(node);
    };
    if (plan.endDistrict) {
        tap(*plan.endDistrict);
    } else {
        // The candidates are tried in order of preference. A tap that starts a walk sets _moving,
        // which ends the loop over the rest, so those are tried only as long as no earlier tap got
        // the hero moving.
        if (plan.zoneGuess) tap(*plan.zoneGuess);
        if (plan.neighbour) tap(*plan.neighbour);
        for (int id : plan.rest) {
            if (_moving) break;
            tap(id);
        }
    }
    // The scene's flag ends up equal to the run's. The true set by startAutoMode therefore lasts
    // only if inGameData->autoMode is on as well.
    autoMode = inGameData->autoMode;
}

// ---- drags ----------------------------------------------------------------------------

void MapSceneController::onDragStarted() {
    // The centring left on by the previous drag is disabled first, as it would pull the map back
    // while the player drags it.
    if (_minDistanceNode)
        if (auto* centre = _minDistanceNode->gameObject()->getComponent<gui::UICenterOnChild>()) centre->setEnabled(false);
    // For the length of the drag, movement_fix holds the negated start position of the scroll
    // view; onDragFinished turns it into the distance dragged.
    if (scrollView) movement_fix = -scrollView->transform()->localPosition();
}

void MapSceneController::onDragFinished() {
    if (!scrollView) return;
    const glm::vec3 c = -scrollView->transform()->localPosition();
    movement_fix = c - movement_fix;
    // The drag distance is added once more to the end position, so the pick looks ahead in the
    // direction of the drag. A drag from 100 to 160 on one axis gives a distance of 60 and looks
    // for a node around 220.
    const glm::vec3 p = c + movement_fix;
    std::vector<glm::vec3> positions;
    std::vector<UI_DistrictNode*> nodes;
    int current = -1;
    for (const auto& [key, ref] : _districtNodeDict) {
        if (!ref) continue;
        // The index refers to the compacted list, in which empty Refs are skipped, and not to the
        // dictionary. It stays -1 when no node was centred before.
        if (ref.get() == _minDistanceNode.get()) current = static_cast<int>(nodes.size());
        positions.push_back(ref->transform()->localPosition());
        nodes.push_back(ref.get());
    }
    const int best = MapWalk::pickDragNode(positions, current, p);
    if (best < 0) return;
    _minDistanceNode = engine::Ref<UI_DistrictNode>(nodes[static_cast<size_t>(best)]);
    auto* centre = _minDistanceNode->gameObject()->getComponent<gui::UICenterOnChild>();
    // The centring component is added the first time a node is picked and reused afterwards. It
    // must be enabled explicitly because onDragStarted switches it off.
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
    // A negative turn count is passed as 0, and the last argument tells whether turns apply at
    // all: a limit of 20 with a count of -1 gives 0 and false, while a count of 5 gives 5 and
    // true.
    engine::Routine bar = hud->updateTopBarUI(tweening, std::max(0, d.turnRewardCount), d.chipRewardCount,
                                              d.stoneRewardCount, d.heroRewardCount, d.coinsCount, d.map->exploration,
                                              remaining, d.map->turn_limit >= 1 && d.turnRewardCount >= 0);
    co_await bar;
}

void MapSceneController::onShowDebugConsoleBtnClick() {
    if (QB_Setting::enabled_DebugConsole && debugConsole) debugConsole->gameObject()->setActive(true);
}

void MapSceneController::LoadScene(const std::string& sceneName) { Loading::LoadScene(sceneName, false, true, true, nullptr); }

// ---- read-outs ------------------------------------------------------------------------

UI_DistrictNode* MapSceneController::districtNode(int districtId) const {
    // Nodes are keyed by the district id in decimal, so id 3 is looked up as "3". An unknown id
    // and an emptied Ref both give null, which callers have to test.
    const auto* ref = _districtNodeDict.get(std::to_string(districtId));
    return ref ? ref->get() : nullptr;
}

engine::Transform* MapSceneController::heroTransform() const { return _hero2d_trans.get(); }
engine::Transform* MapSceneController::bossTransform() const { return _boss2d_trans.get(); }
engine::Transform* MapSceneController::zoneCursorTransform() const { return _zoneCursorTrans.get(); }
HUD* MapSceneController::hudView() const { return hud.get(); }

SkillSys_Controller* MapSceneController::skills() const {
    // An assigned skill system takes precedence. Otherwise the scene is searched on each call and
    // the result is not kept, so a system created later is still found. The result can be null.
    if (skillSystem) return skillSystem.get();
    auto found = engine::findObjectsOfType<SkillSys_Controller>(true);
    return found.empty() ? nullptr : found.front();
}
