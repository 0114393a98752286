/*
 * Controls the lesson battles' dice board according to the current tutorial phase.
 * generateGridInfoMap either places a fixed layout from the table or lets the base class plan dice
 * under changed limits, and in some phases it moves the tutorial on. checkBlock and doComboEffect
 * look the phase up as well and switch block search or combo passes off in certain phases.
 * checkIfInputValid and setActiveZone take the phase from the caller and judge or limit the
 * player's moves. The flag hotFix9_3_2 links the combo pass and the block search, so that "9.3.2"
 * gets one reordered pass.
 */
#include "tutorial/battle/Tuto_DiceController.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "battle/GameController.h"
#include "board/Dice.h"
#include "foundation/DebugHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/TutorialProgress.h"

using TutoBoardElement = Element::Type;

// Reads the stored progress at each call, so a phase set earlier in the same turn counts at once.
// Without progress the result is empty, which matches none of the phase tests.
std::string tutoCurrentPhase() {
    auto tuto = TutorialProgress::read();
    return tuto ? tuto->current_phase : std::string();
}

namespace {

// The layouts by element, as the lessons draw them.
Tuto_DiceController::Layout tutoDiceLayout(
    std::string name, std::initializer_list<std::pair<TutoBoardElement, std::vector<IntVector2>>> cells) {
    Tuto_DiceController::Layout l;
    l.name = std::move(name);
    for (const auto& [element, list] : cells)
        for (IntVector2 c : list) l.dice.push_back({c, element});
    return l;
}

// Built on the first call and kept for the program's life, so the pointers that layoutFor hands
// out stay valid.
const std::map<std::string, Tuto_DiceController::Layout>& tutoDiceLayouts() {
    static const std::map<std::string, Tuto_DiceController::Layout> table = [] {
        std::map<std::string, Tuto_DiceController::Layout> t;
        // L13 and L14 share these three lists; only their Fire dice differ.
        const std::vector<IntVector2> water13 = {{2, 4}, {3, 5}, {4, 4}, {4, 6}, {5, 5}};
        const std::vector<IntVector2> wood13 = {{0, 5}, {1, 4}, {1, 6}, {2, 5}, {3, 0}, {3, 6}};
        const std::vector<IntVector2> thunder13 = {{0, 1}, {0, 6}, {1, 0}, {2, 1}, {5, 6}, {6, 5}};
        t["L13"] = tutoDiceLayout("L13", {{TutoBoardElement::Fire, {{1, 3}, {3, 1}, {5, 1}, {5, 3}}},
                                          {TutoBoardElement::Water, water13},
                                          {TutoBoardElement::Wood, wood13},
                                          {TutoBoardElement::Thunder, thunder13}});
        t["L131"] = tutoDiceLayout("L131", {{TutoBoardElement::Fire, {{2, 2}, {3, 3}, {4, 1}, {4, 2}}}});
        t["L14"] =
            tutoDiceLayout("L14", {{TutoBoardElement::Fire, {{2, 2}, {3, 1}, {3, 3}, {4, 1}, {4, 2}, {5, 1}}},
                                   {TutoBoardElement::Water, water13},
                                   {TutoBoardElement::Wood, wood13},
                                   {TutoBoardElement::Thunder, thunder13}});
        t["L3628"] = tutoDiceLayout("L3628", {{TutoBoardElement::Fire, {{3, 2}, {3, 5}, {5, 3}}},
                                              {TutoBoardElement::Water, {{2, 2}, {4, 4}, {5, 5}}},
                                              {TutoBoardElement::Wood, {{1, 2}, {4, 5}, {5, 1}}},
                                              {TutoBoardElement::Thunder, {{1, 5}, {2, 3}, {4, 2}}}});
        t["L36280"] = tutoDiceLayout("L36280", {{TutoBoardElement::Thunder, {{1, 5}, {2, 3}}}});
        t["L36213"] = tutoDiceLayout("L36213", {{TutoBoardElement::Fire, {{1, 3}}},
                                                {TutoBoardElement::Water, {{1, 5}}},
                                                {TutoBoardElement::Wood, {{2, 4}}},
                                                {TutoBoardElement::Chest, {{1, 4}}}});
        t["L3638"] = tutoDiceLayout(
            "L3638", {{TutoBoardElement::Fire, {{1, 2}, {2, 1}, {3, 2}}},
                      {TutoBoardElement::Water, {{2, 5}, {4, 5}}},
                      {TutoBoardElement::Wood, {{4, 2}, {5, 3}}},
                      {TutoBoardElement::Thunder, {{1, 3}, {1, 5}, {2, 4}, {3, 3}, {3, 5}, {4, 4}}}});
        return t;
    }();
    return table;
}

bool tutoContains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Without a controller or run data the chest counts as closed, so "362_13" then gets its fixed
// layout.
bool tutoChestOpened() {
    GameController* c = GameController::GetInstance();
    return c && c->inGameData && c->inGameData->isChestOpened;
}

}  // namespace

const Tuto_DiceController::Layout* Tuto_DiceController::layoutFor(const std::string& phase) {
    const char* name = nullptr;
    if (phase == "1.3")
        name = "L13";
    else if (phase == "1.3.1")
        name = "L131";
    else if (phase == "1.4" || phase == "1.4.1")
        name = "L14";
    else if (phase == "362_8" || phase == "362_8.01" || phase == "362_8.2")
        name = "L3628";
    else if (phase == "362_8.0")
        name = "L36280";
    else if (phase == "362_13")
        name = "L36213";
    else if (phase == "363_8")
        name = "L3638";
    if (!name) return nullptr;
    // at() throws for an unknown key, so each name chosen above must have an entry in the table.
    return &tutoDiceLayouts().at(name);
}

const std::vector<IntVector2>& Tuto_DiceController::lessonCellsOf(const std::string& phase) {
    static const std::map<std::string, std::vector<IntVector2>> table = {
        {"1.3", {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"1.4", {{2, 2}, {3, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 2}, {5, 1}}},
        {"362_8", {{1, 3}, {1, 4}, {1, 5}, {2, 3}}},
        {"362_8.2", {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}, {2, 3}, {3, 1}, {4, 1}, {5, 1}}},
    };
    static const std::vector<IntVector2> none;
    // A phase without an entry gives the empty list, and setActiveZone then treats the whole board
    // as outside the lesson.
    auto it = table.find(phase);
    return it == table.end() ? none : it->second;
}

GridInfoMap Tuto_DiceController::initGridsInfo(const SerializableGridInfoDict*, bool) {
    // A lesson never resumes a half-played board: every usable cell starts Free.
    GridInfoMap map;
    for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
        for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z) {
            const IntVector2 c(x, z);
            if (_activeZone.Contains(c)) map.set(c.toKey(), GridInfo());
        }
    return map;
}

void Tuto_DiceController::layOut(const Layout& layout) {
    // A cell outside the zone is logged by generateDiceAt and left out.
    for (const auto& [cell, element] : layout.dice) generateDiceAt(cell.toKey(), element);
}

void Tuto_DiceController::runBasePlanner(bool allowChain, const std::string& phase) {
    // The tutorial never plans heart dice.
    DiceController::generateGridInfoMap(phase == "362_13.1" ? false : allowChain, false);
}

// The order of the branches matters: exact phases come first, the "362" and "363" substring test
// later, and the district's own limit last. "362_13.1" has no layout, for example, and so reaches
// the substring branch.
void Tuto_DiceController::generateGridInfoMap(bool allowChain, bool) {
    const std::string phase = tutoCurrentPhase();
    if (phase == "1.3.1" || phase == "1.4") tutoData = TutorialProgress::read();
    if (phase == "1.3") {
        layOut(*layoutFor(phase));
    } else if (phase == "1.3.1") {
        layOut(*layoutFor(phase));
        // The phase goes onto a fresh copy, so nothing another step stored meanwhile is lost.
        if (tutoData) tutoData->current_phase = "1.3.4";
        // From here on checkBlock and doComboEffect see "1.3.4" and do nothing.
        TutorialProgress::setPhase("1.3.4");
    } else if (phase == "1.4" || phase == "1.4.1") {
        layOut(*layoutFor(phase));
        if (!tutoData) tutoData = TutorialProgress::read();
        if (tutoData) tutoData->current_phase = "1.4.0";
        TutorialProgress::setPhase("1.4.0");
    } else if (phase == "1.5") {
        _max_ActiveDices = 24;
        runBasePlanner(allowChain, phase);
    } else if (const Layout* l = layoutFor(phase); l && phase != "362_13") {
        layOut(*l);
    } else if (phase == "362_13" && !tutoChestOpened()) {
        layOut(*layoutFor(phase));
        _chestExist = false;  // the layout placed the chest itself
    } else if (tutoContains(phase, "362") || tutoContains(phase, "363")) {
        // Reached by "362_13" as well once the chest is open: planned dice, with the maximum set
        // to 12, take the place of the layout.
        _max_ActiveDices = 12;
        _max_twoElementDices = 0;
        runBasePlanner(allowChain, phase);
    } else {
        // Without the district's value the last maximum stays, such as the 24 from "1.5" or the 12
        // from the "362" phases.
        auto it = _dicesParamDict.find("max_ActiveDices_Count");
        if (it != _dicesParamDict.end())
            _max_ActiveDices = it->second;
        else
            DebugHelper::LogError(
                "Tuto_DiceController: the district has no max_ActiveDices_Count; the maximum is kept.");
        runBasePlanner(allowChain, phase);
    }
}

void Tuto_DiceController::checkBlock(Dice* dice, DiceList& blockList, DiceList& checkedList) {
    const std::string phase = tutoCurrentPhase();
    if (phase == "1.3.4" || phase == "1.4.0") return;
    // After the one reordered pass of "9.3.2" nothing counts as a block in that phase: the
    // pass leaves some blocks standing, and a search that kept finding them would make the
    // turn end clear and refill without end.
    if (phase == "9.3.2" && hotFix9_3_2) return;
    DiceController::checkBlock(dice, blockList, checkedList);
}

// Picks at most one block for each pair of size and element code, in the order of kOrder, and
// leaves the rest out. With two blocks of four dice for code 4, only the first is taken; a block
// of three matches no pair. The given list isn't changed, and the first die alone decides a
// block's element.
std::shared_ptr<DiceController::ComboList> Tuto_DiceController::reorderFor9_3_2(const ComboList& given) {
    static constexpr std::array<std::pair<int, int>, 8> kOrder = {
        {{4, 4}, {4, 3}, {4, 1}, {4, 2}, {2, 2}, {2, 4}, {2, 3}, {2, 1}}};
    auto list = std::make_shared<ComboList>();
    for (const auto& [size, code] : kOrder) {
        const TutoBoardElement element = Element::intCodeToElementType(code);
        for (const DiceRefList& block : given) {
            if (static_cast<int>(block.size()) != size || block.empty() || !block.front()) continue;
            if (block.front()->diceTopFaceElementType() != element) continue;
            list->push_back(block);
            break;
        }
    }
    return list;
}

engine::Routine Tuto_DiceController::basePass(std::shared_ptr<ComboList> comboList, OnComboUp onComboUp,
                                              OpenChestEvent openChestEvent, float interval) {
    return DiceController::doComboEffect(std::move(comboList), std::move(onComboUp),
                                         std::move(openChestEvent), interval);
}

engine::Routine Tuto_DiceController::doComboEffect(std::shared_ptr<ComboList> comboList, OnComboUp onComboUp,
                                                   OpenChestEvent openChestEvent, float interval) {
    return passRoutine(engine::Ref<Tuto_DiceController>(this), std::move(comboList), std::move(onComboUp),
                       std::move(openChestEvent), interval);
}

// Static, with a Ref in the coroutine's frame, so a pass that starts after the controller is gone
// ends at the first check.
engine::Routine Tuto_DiceController::passRoutine(engine::Ref<Tuto_DiceController> self,
                                                 std::shared_ptr<ComboList> comboList, OnComboUp onComboUp,
                                                 OpenChestEvent openChestEvent, float interval) {
    if (!self) co_return;
    const std::string phase = tutoCurrentPhase();
    if (phase == "9.3.2") {
        if (self->hotFix9_3_2) co_return;
        // Set before the pass starts, so a second pass begun meanwhile ends at once, and
        // checkBlock stops finding blocks while this one still runs.
        self->hotFix9_3_2 = true;
        std::shared_ptr<ComboList> ordered = reorderFor9_3_2(comboList ? *comboList : ComboList());
        engine::Routine pass =
            self->basePass(ordered, std::move(onComboUp), std::move(openChestEvent), interval);
        co_await std::move(pass);
        co_return;
    }
    // The pass ends here without calling onComboUp or openChestEvent.
    if (phase == "1.3.4") co_return;
    engine::Routine pass =
        self->basePass(std::move(comboList), std::move(onComboUp), std::move(openChestEvent), interval);
    co_await std::move(pass);
}

bool Tuto_DiceController::checkIfInputValid(const std::string& phase) const {
    auto dieAt = [this](IntVector2 c) -> Dice* {
        for (const auto& d : _activeDices)
            if (d && d->coordinate == c) return d.get();
        return nullptr;
    };
    auto fireAt = [&dieAt](IntVector2 c) {
        Dice* d = dieAt(c);
        return d && d->diceTopFaceElementType() == TutoBoardElement::Fire;
    };
    auto all = [&dieAt](std::initializer_list<IntVector2> cells) {
        for (IntVector2 c : cells)
            if (!dieAt(c)) return false;
        return true;
    };
    if (phase == "1.3") {
        // L13 puts Fire dice on (1, 3) and (5, 3). Either one may be moved next to the other: with
        // the first on (4, 3), cell (1, 3) is empty and this test holds; the next line is the
        // mirror case with a die on (2, 3).
        if (fireAt({4, 3}) && fireAt({5, 3}) && !dieAt({1, 3})) return true;
        return fireAt({1, 3}) && fireAt({2, 3}) && !dieAt({5, 3});
    }
    if (phase == "1.4" || phase == "1.4.1") {
        int shaking = 0;
        for (const auto& d : _activeDices)
            if (d && d->_diceState == Dice::shakingState()) ++shaking;
        // Exactly six, the number of Fire dice in L14; five or seven don't pass.
        return shaking == 6;
    }
    // Here and in the next line only occupied cells count, whatever element the dice show.
    if (phase == "362_8.01") return all({{2, 3}, {1, 3}});
    if (phase == "362_8.0" || phase == "362_8.2") return all({{1, 3}, {2, 3}, {4, 1}, {5, 1}});
    if (phase == "362_13") {
        // With the chest open any input passes. Until then the chest, which L36213 puts on (1, 4),
        // must stand on (4, 2).
        if (tutoChestOpened()) return true;
        Dice* d = dieAt({4, 2});
        return d && d->diceTopFaceElementType() == TutoBoardElement::Chest;
    }
    return true;
}

// Adds or removes the cells outside the lesson in the zone's shared disabled list. For "1.3" the 7
// by 7 board has 49 cells and 5 belong to the lesson, so 44 are added. Undo with the same phase,
// because another phase would skip other cells.
void Tuto_DiceController::setActiveZone(bool setDisable, const std::string& phase) {
    if (!_activeZone.disabledArea) {
        // The list is the one the input reads; without one there is nothing shared to change.
        DebugHelper::LogError("Tuto_DiceController.setActiveZone: the zone has no disabled-cell list.");
        return;
    }
    const std::vector<IntVector2>& lesson = lessonCellsOf(phase);
    std::vector<IntVector2>& disabled = *_activeZone.disabledArea;
    for (int x = 0; x <= 6; ++x)
        for (int z = 0; z <= 6; ++z) {
            const IntVector2 c(x, z);
            if (std::find(lesson.begin(), lesson.end(), c) != lesson.end()) continue;
            if (setDisable) {
                // Added without a check for duplicates, and the other branch erases one entry per
                // cell. A cell the list held once before thus has two entries while disabled by
                // the lesson and one afterwards.
                disabled.push_back(c);
            } else if (auto it = std::find(disabled.begin(), disabled.end(), c); it != disabled.end()) {
                disabled.erase(it);
            }
        }
}

void Tuto_DiceController::resetDices() {
    for (const auto& d : _activeDices)
        if (d) d->stand();
}

// Empties the board: pending moves go first, then the virtual dice, then the active dice with
// their grid cells.
void Tuto_DiceController::resetAllDices() {
    _movementQueue.clear();
    _movementCountDict.clear();
    // The keys are copied first, so resetVirtualDice can change the dictionary without breaking
    // the loop.
    std::vector<const Dice*> rolling;
    for (const auto& [dice, ghost] : _virtualDiceAssignDict) rolling.push_back(dice);
    for (const Dice* d : rolling) resetVirtualDice(const_cast<Dice*>(d));
    // A copy for the same reason: destroyDone may alter _activeDices while the loop runs.
    const std::vector<engine::Ref<Dice>> dice = _activeDices;
    for (const auto& d : dice) {
        if (!d) continue;
        // Freed while the die still exists, since its coordinate names the cell; a cell without a
        // grid entry is skipped.
        if (GridInfo* g = gridAt(d->coordinate)) g->Free();
        d->stand();
        destroyDone(d.get());
    }
    _activeDices.clear();
}
