// The board demo: the dice board working before the battle exists. A 6 x 6 zone (two
// cells disabled) is laid with dice, the auto player rolls dice to their partners for a
// few turns, each turn's blocks are cleared and the board refilled until a pass finds
// none; one result line per turn is printed. Then the chain-reaction simulator runs a
// few tests and prints its lines.
#include "BoardDemoScene.h"

#include <memory>
#include <string>
#include <vector>

#include "ClientScenes.h"
#include "battle/GameController.h"
#include "battle/TurnStart_GameState.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/BoardObjects.h"
#include "board/BoardScene.h"
#include "board/ChainReactionSimulator.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "board/Grid.h"
#include "board/InputController.h"
#include "board/Zone.h"
#include "foundation/QB_Setting.h"
#include "foundation/TileData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/UIInput.h"

namespace qbclient {

namespace {

constexpr int kTurns = 3;
// The two disabled cells are the corners (0,0) and (5,5), so 34 of the 36 cells can hold dice.
constexpr int kBoardSide = 6;

// Other and a value outside the enum both give "?": the return after the switch catches the
// latter.
const char* letterOf(Element::Type t) {
    switch (t) {
        case Element::Type::Fire: return "F";
        case Element::Type::Water: return "W";
        case Element::Type::Wood: return "G";
        case Element::Type::Thunder: return "T";
        case Element::Type::Heart: return "H";
        case Element::Type::Chest: return "C";
        case Element::Type::Other: return "?";
    }
    return "?";
}

// Plays the demo as one long routine. The scene's builder fills the fields right after adding the
// component, and run() relies on them once start() has launched it.
class BoardDemo : public engine::Behaviour {
public:
    ZoneLayout layout;
    engine::Ref<DiceController> board;
    engine::Ref<InputController> input;
    engine::Ref<ChainReactionSimulator> simulator;
    // The same object the input controller was given, so autoMoveCount() can be read here after
    // the path routine has run on it.
    std::shared_ptr<DiceHelper> helper;

    void start() override { startRoutine("demo", run(engine::Ref<BoardDemo>(this))); }

private:
    // The board as rows of letters, highest row first ("." empty, " " disabled).
    std::string boardText() const {
        std::string out;
        const IntRect zone = layout.activeZone;
        // zMax() and xMax() are exclusive: with zMin 0 and zMax() 6, z goes from 5 down to 0. Each
        // cell adds two characters whatever it holds, which keeps the columns aligned.
        for (int z = zone.zMax() - 1; z >= zone.zMin; --z) {
            out += "  ";
            for (int x = zone.xMin; x < zone.xMax(); ++x) {
                if (!zone.Contains({x, z})) out += "  ";
                else if (Dice* d = board->getTakenDice({x, z})) out += std::string(letterOf(d->diceTopFaceElementType())) + " ";
                else out += ". ";
            }
            out += "\n";
        }
        return out;
    }

    // Awaited routines and waits are built as named locals before each co_await: g++ 12
    // destroys temporaries of a co_await expression (a lambda's captures, a routine's
    // arguments) twice.
    static engine::Routine run(engine::Ref<BoardDemo> self) {
        // The routine is static and takes a Ref, so its frame holds that Ref instead of a bare
        // this that could outlive the object.
        if (!self || !self->board || !self->input) co_return;
        std::shared_ptr<DiceController::SerializableGridInfoDict> noSnapshot;
        engine::Routine laying = self->board->spawnInitialDices(noSnapshot, false, IntVector2(-1, -1), false);
        co_await laying;
        // The component may go away while the routine is suspended. After each co_await in this
        // routine, self is tested before it is used again.
        if (!self) co_return;
        engine::Log::log("BoardDemo: board laid with " + std::to_string(self->board->activeDices_readyonly().size()) +
                         " dice\n" + self->boardText());

        // The counters live on the heap because the callbacks hold them by shared_ptr: a callback
        // that outlasts this frame still writes to valid memory, and the routine sees the same
        // values.
        auto cleared = std::make_shared<int>(0);
        auto blocks = std::make_shared<int>(0);
        auto found = std::make_shared<bool>(false);
        // One call stands for one block. Calls with 3 and then 4 dice leave blocks at 2 and
        // cleared at 7.
        DiceController::OnComboUp onComboUp = [cleared, blocks](const DiceController::DiceList& dice) {
            *cleared += static_cast<int>(dice.size());
            ++*blocks;
        };
        // A later call overwrites an earlier one, so the last report of a pass decides whether
        // another pass follows.
        DiceController::ComboExistCallBack onFound = [found](bool any) { *found = any; };
        // Built once and awaited again every turn. The predicate also holds when self is gone, so
        // the wait cannot hang on a destroyed component.
        engine::WaitUntil boardStill([self] { return !self || self->board->isAllDicesStatic(); });

        for (int turn = 1; turn <= kTurns; ++turn) {
            if (!self) co_return;
            // The path routine is started on the input controller, and this routine only waits for
            // its handle.
            engine::RoutineHandle autoPlay = self->input->startRoutine(self->helper->findAutoMovePath());
            co_await autoPlay;
            if (!self) co_return;
            int rolls = self->helper->autoMoveCount();
            // The end of the path routine alone does not show that the dice are at rest, so
            // clearing waits until isAllDicesStatic() holds.
            co_await boardStill;

            // The turn's end: clear and refill until a pass finds no block.
            *cleared = 0;
            *blocks = 0;
            int refills = 0;
            // The usual way out is the break on a pass without blocks. The bound lets refills
            // reach 21, so a turn makes at most 21 passes.
            while (self && refills <= 20) {  // a demo never loops for ever
                *found = false;
                engine::Routine clearing =
                    self->board->doComboEffect(onComboUp, onFound, nullptr, QB_Setting::comboEachBlockDestroyInterval);
                co_await clearing;
                // Leaving before the refill means refills counts just the passes that found a
                // block: blocks in two passes and none in the third gives 2.
                if (!self || !*found) break;
                // The second argument is true for the first refill of a turn and false for the
                // later ones.
                engine::Routine refilling = self->board->spawnDices(false, refills < 1, false, 0.01f);
                co_await refilling;
                ++refills;
            }
            if (!self) co_return;
            // The block and dice totals cover all passes of the turn, as they are set to zero
            // before the loop and not between passes.
            engine::Log::log("BoardDemo: turn " + std::to_string(turn) + ": " + std::to_string(rolls) + " rolls, " +
                             std::to_string(*blocks) + " blocks cleared (" + std::to_string(*cleared) + " dice), " +
                             std::to_string(refills) + " refills, " +
                             std::to_string(self->board->activeDices_readyonly().size()) + " dice on the board\n" +
                             self->boardText());
        }

        if (!self || !self->simulator) co_return;
        engine::Log::log("BoardDemo: chain-reaction simulator, 5 tests clearing 6 dice each");
        self->simulator->onSimulateBtnClick();
        // Polls running() until the tests end; a simulator that has been destroyed ends the wait
        // too.
        engine::WaitUntil simulated([self] { return !self || !self->simulator->running(); });
        co_await simulated;
        if (!self) co_return;
        engine::Log::log("BoardDemo: done");
        // Sets the flag that main's loop tests, so the client leaves the loop after the current
        // frame with exit code 0.
        finish(0);
    }
};

}  // namespace

// Only stores the builder; the objects are made when the scene is loaded. The layout is parsed
// before the first object is created, so a layout that fails ends the run with code 1 and no
// half-built board.
void registerBoardDemoScene() {
    engine::SceneManager::registerScene("BoardDemo", [](const engine::Scene&) {
        // Runs at scene load, after main has read the arguments, so it overrides --debug-log.
        QB_Setting::SHOW_DEBUG_LOG = false;
        BoardScene::registerBoardEffects();
        Zone zone;
        zone.zone_id = 1;
        zone.data = BoardScene::layoutJson(kBoardSide, {{0, 0}, {kBoardSide - 1, kBoardSide - 1}}).dump();
        auto parsed = zone.getParsedZoneDataDict();
        if (!parsed) {
            engine::Log::error("BoardDemo: the demo layout cannot be read");
            finish(1);
            return;
        }

        // One helper is shared by the game controller, the turn-start state, the input controller
        // and the demo; separate ones would not share the move count.
        auto helper = std::make_shared<DiceHelper>();
        auto* game = engine::GameObject::create("GameController")->addComponent<GameController>();
        game->inGameData = std::make_shared<InGameData>();
        game->diceHelper = helper;
        game->gameState = std::make_shared<TurnStart_GameState>(helper);
        engine::GameObject::create("UIController")->addComponent<UIController>();
        engine::GameObject::create("CharacterController")->addComponent<CharacterController>();

        auto* floor = engine::GameObject::create("Grids");
        floor->transform()->setPosition({0, -0.5f, 0});
        auto tile = std::make_shared<TileData>();
        tile->tile_id = 175;
        tile->asset_key = "tile_175";
        auto tileTemplate = BoardScene::tileTemplate();
        // Every cell of the parsed zone gets a floor tile, all pointing to the same TileData. A
        // cell for which spawn() gives null is skipped.
        for (const auto& row : parsed->zoneData)
            for (const GridData& cell : row)
                if (engine::Transform* t = BoardObjects::spawn(BoardObjects::InGame, tileTemplate, floor->transform()))
                    t->gameObject()->getComponent<Grid>()->init(cell, tile);
        BoardScene::makeGridBody(parsed->activeZone);
        BoardScene::makeTopDownCamera(parsed->activeZone);

        auto* board = engine::GameObject::create("DiceController")->addComponent<DiceController>();
        board->diceTemplate = BoardScene::diceTemplate();
        board->init(*parsed, {{"max_ActiveDices_Count", 22}, {"two_ElementDice_limit", 2}, {"three_ElementDice_limit", 1}});

        auto* input = engine::GameObject::create("InputController")->addComponent<InputController>();
        input->indicatorTemplate = BoardScene::indicatorTemplate();
        input->init(*parsed, helper);

        auto* simGo = engine::GameObject::create("ChainReactionSimulator");
        auto* countInput = engine::GameObject::create("TestCount", simGo->transform())->addComponent<gui::UIInput>();
        auto* missInput = engine::GameObject::create("MissDice", simGo->transform())->addComponent<gui::UIInput>();
        // These values must match the "5 tests clearing 6 dice each" line that run() logs.
        countInput->setValue("5");
        missInput->setValue("6");
        auto* simulator = simGo->addComponent<ChainReactionSimulator>();
        simulator->testCountInput = engine::Ref<gui::UIInput>(countInput);
        simulator->missDiceInput = engine::Ref<gui::UIInput>(missInput);
        // Set before the demo component exists, so the handler is in place when run() starts the
        // tests.
        simulator->onResultLine = [](const std::string& line) { engine::Log::log("BoardDemo: simulator line " + line); };

        auto* demo = engine::GameObject::create("BoardDemo")->addComponent<BoardDemo>();
        // A copy of its own, since parsed ends with this builder while boardText() reads the
        // layout for the whole run.
        demo->layout = *parsed;
        demo->board = engine::Ref<DiceController>(board);
        demo->input = engine::Ref<InputController>(input);
        demo->simulator = engine::Ref<ChainReactionSimulator>(simulator);
        demo->helper = helper;
    });
}

}  // namespace qbclient
