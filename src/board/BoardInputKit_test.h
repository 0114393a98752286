#pragma once
// A battle board for input tests: a square zone of tiles under a top-down camera, the
// board controller with dice laid where the test says, the cursor, the look-ahead helper,
// the battle's controller in its player-turn state, the battle's UI controller (headless or
// real: the test's parameter) and the hero views. Touches are injected at cell positions in
// world units (x, z), so a drag is a list of floor points.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BoardUIKit_test.h"
#include "EngineFixture.h"
#include "battle/GameController.h"
#include "battle/TurnStart_GameState.h"
#include "battle/view/CharacterController.h"
#include "battle/view/Hero.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UIController.h"
#include "board/BoardObjects.h"
#include "board/BoardScene.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "board/Grid.h"
#include "board/InputController.h"
#include "foundation/QB_Setting.h"
#include "foundation/TileData.h"
#include "platform/engine/Device.h"
#include "platform/engine/Input.h"
#include "platform/engine/Assets.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"

namespace boardinput {

// A board controller whose first board is exactly the listed dice (no random planning).
class LaidBoard : public DiceController {
public:
    struct Laid {
        IntVector2 cell;
        Element::Type up, front, right;
    };
    std::vector<Laid> laid;
    using DiceController::gridAt;

protected:
    GridInfoMap initGridsInfo(const SerializableGridInfoDict*, bool) override {
        GridInfoMap map;
        for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
            for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z) {
                if (!_activeZone.Contains({x, z})) continue;
                GridInfo info;
                for (const auto& l : laid)
                    if (l.cell == IntVector2(x, z)) {
                        auto faces = std::make_shared<Dice::FaceElementDict>();
                        (*faces)[Dice::FaceName::Up] = Element(l.up);
                        (*faces)[Dice::FaceName::Down] = Element(l.up);
                        (*faces)[Dice::FaceName::Front] = Element(l.front);
                        (*faces)[Dice::FaceName::Back] = Element(l.front);
                        (*faces)[Dice::FaceName::Right] = Element(l.right);
                        (*faces)[Dice::FaceName::Left] = Element(l.right);
                        info.Ready(engine::math::identity(), faces);
                    }
                map.set(IntVector2(x, z).toKey(), info);
            }
        return map;
    }
    void generateGridInfoMap(bool, bool) override {}
    // The laid dice stand on their cells at once (no drop).
    engine::Routine spawnEachDices(bool, bool, float) override {
        layNow();
        co_return;
    }
    void layNow() {
        for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
            for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z) {
                GridInfo* g = gridAt({x, z});
                if (!g || !g->isReady()) continue;
                Dice* d = spawnDice(x, z, *g);
                if (!d) continue;
                d->transform()->setPosition({float(x), 0, float(z)});
                g->Taken(d);
                d->stand();
            }
    }
};

class BoardInputTest : public qbtest::EngineTest, public ::testing::WithParamInterface<boardui::UIKind> {
protected:
    using E = Element::Type;

    // side x side cells; dice laid as given (all faces of one element unless told).
    void build(int side, const std::vector<std::pair<IntVector2, E>>& dice,
               const std::vector<IntVector2>& inactive = {}) {
        std::vector<LaidBoard::Laid> laid;
        for (auto& [cell, e] : dice) laid.push_back({cell, e, e, e});
        buildLaid(side, laid, inactive);
    }

    void buildLaid(int side, const std::vector<LaidBoard::Laid>& laid, const std::vector<IntVector2>& inactive = {}) {
        QB_Setting::SHOW_DEBUG_LOG = true;  // the board's warnings go through the debug log
        BoardScene::registerBoardEffects();
        Zone zone;
        zone.zone_id = 1;
        zone.data = BoardScene::layoutJson(side, inactive).dump();
        auto parsed = zone.getParsedZoneDataDict();
        ASSERT_TRUE(parsed);
        layout = *parsed;

        helper = std::make_shared<DiceHelper>();
        auto* gcGo = engine::GameObject::create("GameController");
        game = gcGo->addComponent<GameController>();
        game->inGameData = std::make_shared<InGameData>();
        game->diceHelper = helper;
        turn = std::make_shared<TurnStart_GameState>(helper);
        game->gameState = turn;
        ui = boardui::makeUI(GetParam(), nullptr, uiCalls);
        ui->diceTemplate = BoardScene::diceTemplate();
        ui->initPreviewDice();
        heroes = engine::GameObject::create("CharacterController")->addComponent<CharacterController>();
        addHeroViews(2);

        auto* floor = engine::GameObject::create("Grids");
        floor->transform()->setPosition({0, -0.5f, 0});
        auto tile = std::make_shared<TileData>();
        tile->tile_id = 175;
        tile->asset_key = "tile_175";
        auto tileTemplate = BoardScene::tileTemplate();
        for (const auto& row : layout.zoneData)
            for (const GridData& cell : row) {
                engine::Transform* t = BoardObjects::spawn(BoardObjects::InGame, tileTemplate, floor->transform());
                t->gameObject()->getComponent<Grid>()->init(cell, tile);
            }
        BoardScene::makeGridBody(layout.activeZone);
        camera = BoardScene::makeTopDownCamera(layout.activeZone);
        engine::GameObject::create("ZoneController")->addComponent<boardui::KitZone>()->centre =
            camera->transform()->position();

        board = engine::GameObject::create("DiceController")->addComponent<LaidBoard>();
        board->diceTemplate = BoardScene::diceTemplate();
        board->laid = laid;
        board->init(layout, {{"max_ActiveDices_Count", 24}, {"two_ElementDice_limit", 0}, {"three_ElementDice_limit", 0}});

        input = engine::GameObject::create("InputController")->addComponent<InputController>();
        input->indicatorTemplate = BoardScene::indicatorTemplate();
        input->init(layout, helper);
        input->enableInput(InputController::EnableMode::Set_3D_2D, {true, true});

        auto spawning = board->startRoutine(board->spawnInitialDices(nullptr, false, IntVector2(-1, -1), false));
        ASSERT_TRUE(stepUntil([&] { return !spawning.isRunning() && board->isAllDicesStatic(); }, 2000));
        step(2);
        ASSERT_EQ(board->activeDices_readyonly().size(), laid.size());
        logs.clear();
    }

    // A fresh engine within one test (for tables of whole boards).
    void restart() {
        engine::Engine::resetForTests();
        std::string base = tempDir();
        engine::Device::setPersistentDataPath(base + "/persistent");
        engine::Device::setTemporaryCachePath(base + "/cache");
        logs.clear();
    }

    Dice* diceAt(int x, int z) const { return board->getTakenDice({x, z}); }

    engine::Vector2 screen(float x, float z) const { return BoardScene::screenOfCell(camera, x, z); }
    void touchDown(float x, float z, float dt = 1.0f / 60) {
        finger = screen(x, z);
        engine::Input::injectTouch(engine::TouchPhase::Began, finger);
        step(1, dt);
    }
    void moveTo(float x, float z) {
        finger = screen(x, z);
        engine::Input::injectTouch(engine::TouchPhase::Moved, finger);
        step();
    }
    void lift(float dt = 1.0f / 60) {
        engine::Input::injectTouch(engine::TouchPhase::Ended, finger);
        step(1, dt);
    }
    // Drags the finger from the cursor's cell one cell along each direction, as a finger
    // crossing the side colliders would.
    void dragSteps(const std::vector<QuorvelBrevint::Direction>& dirs) {
        for (const auto& d : dirs) {
            IntVector2 at = input->indicator()->coordinate;
            auto v = d.dirVector();
            moveTo(at.x + 0.25f * v.x, at.z + 0.25f * v.z);
        }
    }
    // Waits until every queued roll has played.
    void settle() {
        bool ok = stepUntil([&] { return board->isAllDicesStatic(); }, 600);
        if (!ok) std::cerr << "pending " << board->pendingMoves() << "\n" << logs.dump();
        ASSERT_TRUE(ok);
    }

    engine::Vector2 finger{0, 0};
    ZoneLayout layout;
    std::shared_ptr<DiceHelper> helper;
    GameController* game = nullptr;
    std::shared_ptr<TurnStart_GameState> turn;
    UIController* ui = nullptr;
    boardui::UICalls* uiCalls = nullptr;
    // The preview die: shown, and its pose.
    bool previewShown() const { return ui->previewDiceContainer && ui->previewDiceContainer->gameObject()->activeSelf(); }
    engine::Quaternion previewPose() const { return ui->previewDice->transform()->localRotation(); }
    CharacterController* heroes = nullptr;
    std::vector<Hero*> heroViews;
    // Hero views with a bare model, registered with the controller as spawning does; their
    // fades land at once (the instant presentation pace) so a touch shows its fade at once.
    void addHeroViews(int n) {
        static const InGame_Character::Hero_Pos slots[] = {InGame_Character::Hero_Pos::Leader,
                                                           InGame_Character::Hero_Pos::Member_1,
                                                           InGame_Character::Hero_Pos::Member_2};
        engine::SkeletonDataAsset asset;
        asset.name = "bare";
        asset.bones.push_back({"root", -1, 0, 0});
        auto data = skeleton::SkeletonData::fromAsset(asset);
        for (int i = 0; i < n && i < 3; ++i) {
            auto model = std::make_shared<InGame_Hero>();
            model->pos = slots[i];
            auto* go = engine::GameObject::create("Hero" + std::to_string(i));
            Hero* view = go->addComponent<Hero>();
            auto* body = engine::GameObject::create("model", go->transform())->addComponent<skeleton::SkeletonAnimation>();
            body->initialize(data);
            view->_skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(body);
            heroes->registerHero(model, view);
            heroViews.push_back(view);
        }
        pace_ = std::make_unique<PresentationPace::Scope>(true);
    }
    // The alpha every hero view shows; -1 when the views disagree.
    float heroViewAlpha() const {
        float alpha = -1;
        for (size_t i = 0; i < heroViews.size(); ++i) {
            const float a = heroViews[i]->_skeletonObj->skeleton().alpha();
            if (i == 0) alpha = a;
            else if (a != alpha) return -1;
        }
        return alpha;
    }
    std::unique_ptr<PresentationPace::Scope> pace_;
    engine::Camera* camera = nullptr;
    LaidBoard* board = nullptr;
    InputController* input = nullptr;
};

}  // namespace boardinput
