#pragma once
// A board for tests: a battle scene's controllers (the run state's game controller, the
// battle views, the dice board), a die template from the test materials, a zone of any
// size with disabled cells, dice limits, and boards laid from a list of dice through the
// controller's own restore path. BoardFixture adds frame stepping and routine running.
//
//   class MyTest : public boardtest::BoardFixture<> {};
//   TEST_F(MyTest, X) {
//       kit->init(5, 5, 2);                                  // 5 x 5 zone, at most 2 dice
//       lay({{{0, 0}, T::Fire}, {{1, 0}, T::Fire}});         // these dice, standing
//       Dice* d = kit->board->getTakenDice({0, 0});
//   }
// A limit above the number of laid dice lets the refill add dice of its own. Replacing
// `kit` gives a fresh battle scene in the same test.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "battle/GameController.h"
#include "BoardUIKit_test.h"
#include "battle/view/UIController.h"
#include "board/BoardObjects.h"
#include "board/BoardTestKit_test.h"
#include "board/DiceController.h"
#include "board/Zone.h"
#include "platform/engine/Routine.h"

namespace boardtest {

// One die of a laid board: its cell and its Up, Front and Right elements (Front and
// Right default to Up: a one-element die), and its rotation's yaw.
struct LaidDie {
    IntVector2 cell;
    Element::Type up = Element::Type::Fire;
    Element::Type front = Element::Type::Other;
    Element::Type right = Element::Type::Other;
};

// The template of board dice. Without landing clips a landing draws nothing from the
// shared random source, so tests can script the board's own draws.
inline std::shared_ptr<engine::PoolTemplate> boardDiceTemplate(std::shared_ptr<DiceMaterials> materials,
                                                              bool landingClips = false) {
    return engine::PoolTemplate::fromFactory("BoardDice", [materials, landingClips](engine::Transform* parent) {
        Dice* d = makeDice(*materials, parent, "BoardDice");
        if (!landingClips) d->fallingAnimationList.clear();
        return d->gameObject();
    });
}

// A parsed zone whose active rectangle is w x h from (xMin, zMin), less the disabled cells.
inline ZoneLayout zoneOf(int w, int h, std::vector<IntVector2> disabled = {}, int xMin = 0, int zMin = 0) {
    ZoneLayout z;
    z.activeZone = IntRect(xMin, zMin, w, h, std::make_shared<std::vector<IntVector2>>(std::move(disabled)));
    return z;
}

inline DiceController::DicesParamDict limitsOf(int maxDice, int two = 0, int three = 0) {
    return {{"max_ActiveDices_Count", maxDice}, {"two_ElementDice_limit", two}, {"three_ElementDice_limit", three}};
}

// A snapshot holding the listed dice as Ready cells (every other cell is left out).
inline std::shared_ptr<DiceController::SerializableGridInfoDict> snapshotOf(const std::vector<LaidDie>& dice) {
    auto snap = std::make_shared<DiceController::SerializableGridInfoDict>();
    for (const auto& s : dice) {
        const Element::Type f = s.front == Element::Type::Other ? s.up : s.front;
        const Element::Type r = s.right == Element::Type::Other ? s.up : s.right;
        auto m = std::make_shared<Dice::FaceElementDict>(faces(s.up, f, r));
        (*m)[Dice::FaceName::Down] = Element(s.up);
        (*m)[Dice::FaceName::Back] = Element(f);
        (*m)[Dice::FaceName::Left] = Element(r);
        (*snap)[s.cell.toKey()] =
            std::make_shared<GridInfoForSerialization>(Grid_State::Ready, engine::math::identity(), m);
    }
    return snap;
}

// The UI controller kind the running kit test asked for.
inline boardui::UIKind& kindInUse() {
    static boardui::UIKind kind = boardui::UIKind::Null;
    return kind;
}

// The scene of one battle board. Controller may be a test subclass of DiceController.
template <typename Controller = DiceController>
class BoardKit {
public:
    std::shared_ptr<DiceMaterials> materials = std::make_shared<DiceMaterials>();
    engine::GameObject* scene = nullptr;
    GameController* game = nullptr;
    UIController* ui = nullptr;
    boardui::UICalls* uiCalls = nullptr;
    Controller* board = nullptr;
    ZoneLayout zone;

    // The UI controller is of the running test's kind (the headless one outside a kit test).
    explicit BoardKit(boardui::UIKind uiKind = kindInUse()) {
        scene = engine::GameObject::create("BattleScene");
        game = engine::GameObject::create("GameController", scene->transform())->addComponent<GameController>();
        game->inGameData = std::make_shared<InGameData>();
        ui = boardui::makeUI(uiKind, scene->transform(), uiCalls);
        board = engine::GameObject::create("DiceController", scene->transform())->addComponent<Controller>();
        board->diceTemplate = boardDiceTemplate(materials);
        // Rolls and landings play sounds; tests hear nothing (BoardFixture clears the hook).
        BoardObjects::soundHook = [](const std::string&, float, float) {};
    }
    // The scene's controllers go with the kit, so a new kit's singletons are the only ones.
    ~BoardKit() {
        if (scene && scene->isAlive()) engine::destroy(scene);
    }
    BoardKit(const BoardKit&) = delete;
    BoardKit& operator=(const BoardKit&) = delete;

    // init with a w x h zone and the limits.
    void init(int w, int h, int maxDice, int two = 0, int three = 0, std::vector<IntVector2> disabled = {}) {
        zone = zoneOf(w, h, std::move(disabled));
        board->init(zone, limitsOf(maxDice, two, three));
    }
    InGameGlobalSkillEffectData& skills() { return *game->inGameData->globalSkillEffectData; }

    int countCells(Grid_State s) const {
        int n = 0;
        for (const auto& [key, g] : board->gridInfoDict_readyonly()) {
            (void)key;
            if (g.state() == s) ++n;
        }
        return n;
    }
    // Live dice on the board whose top face shows the element.
    int countTops(Element::Type t) const {
        int n = 0;
        for (const auto& d : board->activeDices_readyonly())
            if (d && d->diceTopFaceElementType() == t) ++n;
        return n;
    }
    // The board's invariants once no die falls or rolls: every active die stands on a
    // Taken cell holding it, every Taken cell's die is active, no cell is Ready or
    // Falling, the limit holds. Empty when all hold, else what broke.
    std::string brokenInvariants() const {
        std::string out;
        const auto& cells = board->gridInfoDict_readyonly();
        const auto& dice = board->activeDices_readyonly();
        for (const auto& d : dice) {
            const GridInfo* g = d ? cells.find(d->coordinate) : nullptr;
            if (!d) out += "a destroyed die is active; ";
            else if (!g || !g->isTaken() || g->dice() != d.get()) out += "die at " + d->coordinate.toKey() + " has no Taken cell; ";
        }
        for (const auto& [key, g] : cells) {
            if (g.isReady() || g.isFalling()) out += key + " is still planned or falling; ";
            if (g.isTaken() && std::find(dice.begin(), dice.end(), engine::Ref<Dice>(g.dice())) == dice.end())
                out += key + " holds a die that is not active; ";
        }
        if (static_cast<int>(dice.size()) > board->maxActiveDices()) out += "over the limit; ";
        if (!board->isAllDicesStatic()) out += "rolls pending; ";
        return out;
    }
    // Two side neighbours with the same top (a block of 2 or more on the board).
    bool hasSideMatch() const {
        for (const auto& d : board->activeDices_readyonly()) {
            if (!d) continue;
            for (IntVector2 step : {IntVector2(1, 0), IntVector2(0, 1)}) {
                Dice* o = board->getTakenDice(d->coordinate + step);
                if (o && o->diceTopFaceElementType() == d->diceTopFaceElementType()) return true;
            }
        }
        return false;
    }
};

// Engine fixture with a board kit and routine running.
template <typename Controller = DiceController>
class BoardFixture : public qbtest::EngineTest, public ::testing::WithParamInterface<boardui::UIKind> {
protected:
    std::unique_ptr<BoardKit<Controller>> kit;

    void SetUp() override {
        qbtest::EngineTest::SetUp();
        kindInUse() = GetParam();  // kits the test makes later are of its kind too
        kit = std::make_unique<BoardKit<Controller>>();
    }
    void TearDown() override {
        kit.reset();
        kindInUse() = boardui::UIKind::Null;
        BoardObjects::soundHook = nullptr;
        qbtest::EngineTest::TearDown();
    }

    // Starts the routine on the board and steps (dt 0.01 s) until it ends; false when it
    // did not end within maxSeconds.
    bool run(engine::Routine r, float maxSeconds = 30) {
        engine::RoutineHandle h = kit->board->startRoutine(std::move(r));
        return stepUntil([&] { return h.isDone(); }, static_cast<int>(maxSeconds / 0.01f), 0.01f);
    }
    // Lays exactly these dice (limit permitting) through the restore path, standing.
    bool lay(const std::vector<LaidDie>& dice, bool chestExist = false, IntVector2 keyCoor = {-1, -1},
             bool resuming = true) {
        return run(kit->board->spawnInitialDices(snapshotOf(dice), chestExist, keyCoor, resuming));
    }
};

}  // namespace boardtest
