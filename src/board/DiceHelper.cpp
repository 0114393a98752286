#include "board/DiceHelper.h"

#include <algorithm>
#include <deque>

#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/Indicator.h"
#include "board/InputController.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

using QuorvelBrevint::Direction;

namespace {

inline Dice* dicePtr(const engine::Ref<Dice>& d) { return d.get(); }

const GridInfo* cellAt(DiceController* dc, IntVector2 cell) {
    return dc ? dc->gridInfoDict_readyonly().find(cell.toKey()) : nullptr;
}

std::string keysOf(const std::vector<IntVector2>& path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (i) out += ',';
        out += path[i].toKey();
    }
    return out;
}

}  // namespace

// A pending hint holds the helper weakly and does nothing once it is gone.
DiceHelper::~DiceHelper() = default;

DiceController* DiceHelper::board() { return DiceController::GetInstance(); }

std::vector<IntVector2> DiceHelper::neighboursOf(IntVector2 cell, const IntRect& zone) {
    std::vector<IntVector2> out;
    for (auto side : {Direction::front, Direction::back, Direction::left, Direction::right}) {
        IntVector2 n = cell + Direction::vectorOf(side);
        if (zone.Contains(n)) out.push_back(n);
    }
    return out;
}

// --- hints -----------------------------------------------------------------------------------

void DiceHelper::highLight(Dice* dice) {
    if (!dice) return;
    for (auto& [d, fx] : _highLighted)
        if (d.get() == dice) return;
    FXLManager* fx = FXLManager::playGFX(c_highLightFx, dice->gameObject(), engine::Layers::nameToLayer("Indicator"));
    if (!fx) {
        DebugHelper::LogWarning(std::string("DiceHelper.highLight: no effect ") + c_highLightFx);
        return;
    }
    fx->playFX(FXLManager::PlayType::Loop);
    _highLighted.emplace_back(engine::Ref<Dice>(dice), engine::Ref<FXLManager>(fx));
}

void DiceHelper::removeAllHighLight(bool killTween) {
    auto recorded = std::move(_highLighted);
    _highLighted.clear();
    for (auto& [dice, fx] : recorded) {
        (void)dice;
        if (fx) fx->despanwnFXImmediately();
    }
    if (killTween) tween::Tweens::kill(tween::TweenId(this));
}

bool DiceHelper::hintPending() const { return tween::Tweens::isTweening(tween::TweenId(this)); }

std::vector<Dice*> DiceHelper::highLightedDice() const {
    std::vector<Dice*> out;
    for (auto& [dice, fx] : _highLighted)
        if (dice && fx) out.push_back(dice.get());
    return out;
}

void DiceHelper::findPossibleMatchDiceWithDelay(Dice* dice, float delay) {
    if (delay > 0) {
        if (hintPending()) return;
        std::weak_ptr<DiceHelper> weak = weak_from_this();
        engine::Ref<Dice> caught(dice);
        tween::delayedCall(
            delay,
            [weak, caught] {
                auto self = weak.lock();
                if (!self || !caught) return;
                auto candidates = self->findPossibleMatchDice(caught.get());
                if (candidates) self->highLightDiceFromList(caught.get(), *candidates);
            },
            true)
            ->setId(tween::TweenId(this));
        return;
    }
    auto candidates = findPossibleMatchDice(dice);
    if (candidates) highLightDiceFromList(dice, *candidates);
}

std::optional<DiceHelper::DiceList> DiceHelper::findPossibleMatchDice(Dice* dice) {
    DiceController* dc = board();
    if (!dice || !dc) return std::nullopt;
    Element::Type top = dice->diceTopFaceElementType();
    if (top == Element::Type::Chest || dice->getNumOfElementOfDice() > 1) return std::nullopt;
    auto hasFreeSide = [&](IntVector2 cell) {
        for (auto& [side, free] : getSurroundingFreeGrid(cell)) {
            (void)side;
            if (free) return true;
        }
        return false;
    };
    if (!hasFreeSide(dice->coordinate) || containAdjacentSameElementDice(dice)) return std::nullopt;

    DiceList out;
    for (const auto& entry : dc->activeDices_readyonly()) {
        Dice* x = dicePtr(entry);
        if (!x || x == dice || x->getNumOfElementOfDice() != 1 || x->diceTopFaceElementType() != top) continue;
        bool differentNeighbour = false;
        for (Dice* n : getSurroundingDices(x->coordinate))
            if (n && n->diceTopFaceElementType() != top) differentNeighbour = true;
        if (differentNeighbour && hasFreeSide(x->coordinate)) out.push_back(x);
    }
    return out;
}

void DiceHelper::highLightDiceFromList(Dice* dice, const DiceList& possibleDices) {
    DiceController* dc = board();
    if (!dice || !dc) return;
    auto isFree = [dc](IntVector2 c) {
        const GridInfo* g = cellAt(dc, c);
        return g && g->isFree();
    };
    for (Dice* candidate : possibleDices) {
        std::vector<IntVector2> path;
        if (findShortestPathBetweenDice(dice, candidate, path, isFree)) {
            highLight(candidate);
            return;
        }
    }
}

// --- board reading ---------------------------------------------------------------------------

bool DiceHelper::findShortestPathBetweenDice(Dice* diceA, Dice* diceB, std::vector<IntVector2>& resultPath,
                                             const CellCondition& condition) {
    resultPath.clear();
    DiceController* dc = board();
    if (!diceA || !diceB || !dc) return false;
    return findShortestPath(diceA->coordinate, diceB->coordinate, dc->activeZone_readyonly(), resultPath, condition);
}

bool DiceHelper::findShortestPath(IntVector2 start, IntVector2 target, const IntRect& activeZone,
                                  std::vector<IntVector2>& resultPath, const CellCondition& condition) {
    DebugHelper::Log("Search Path From : " + start.toKey() + " to " + target.toKey());
    std::deque<IntVector2> queue{start};
    std::vector<IntVector2> expanded;
    // Each expanded cell with the cells it reached, in expansion order.
    std::vector<std::pair<IntVector2, std::vector<IntVector2>>> records;
    bool found = false;
    while (!queue.empty() && !found) {
        IntVector2 cell = queue.front();
        queue.pop_front();
        if (std::find(expanded.begin(), expanded.end(), cell) != expanded.end()) continue;
        std::vector<IntVector2> reached;
        for (IntVector2 n : neighboursOf(cell, activeZone)) {
            if (n == target) {
                reached.push_back(n);
                found = true;
                break;
            }
            if (condition && condition(n)) {
                queue.push_back(n);
                reached.push_back(n);
            }
        }
        records.emplace_back(cell, std::move(reached));
        expanded.push_back(cell);
    }

    resultPath.clear();
    if (found) {
        IntVector2 current = target;
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (it->first == start) continue;
            if (std::find(it->second.begin(), it->second.end(), current) == it->second.end()) continue;
            resultPath.push_back(it->first);
            current = it->first;
        }
    }
    DebugHelper::Log("Path Search Completed: " + keysOf(resultPath));
    return found;
}

std::map<DiceHelper::Side, bool> DiceHelper::getSurroundingFreeGrid(IntVector2 coor) {
    std::map<Side, bool> out;
    DiceController* dc = board();
    for (auto side : {Direction::front, Direction::back, Direction::left, Direction::right}) {
        IntVector2 n = coor + Direction::vectorOf(side);
        bool free = false;
        if (dc && dc->activeZone_readyonly().Contains(n)) {
            const GridInfo* g = cellAt(dc, n);
            free = g && g->isFree();
        }
        out[side] = free;
    }
    return out;
}

DiceHelper::DiceList DiceHelper::getSurroundingDices(IntVector2 coor) {
    DiceList out;
    DiceController* dc = board();
    if (!dc) return out;
    for (IntVector2 n : neighboursOf(coor, dc->activeZone_readyonly())) {
        const GridInfo* g = cellAt(dc, n);
        if (g && g->dice()) out.push_back(g->dice());
    }
    return out;
}

bool DiceHelper::containAdjacentSameElementDice(Dice* dice) {
    if (!dice) return false;
    Element::Type top = dice->diceTopFaceElementType();
    for (Dice* n : getSurroundingDices(dice->coordinate))
        if (n->diceTopFaceElementType() == top) return true;
    return false;
}

std::vector<Direction> DiceHelper::convertCoorToDirection(IntVector2 lastCoor, const std::vector<IntVector2>& path) {
    std::vector<Direction> moves;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        IntVector2 c = *it;
        IntVector2 diff = c - lastCoor;
        std::string key = diff.toKey();
        if (key == "0|1") moves.emplace_back(Direction::front);
        else if (key == "0|-1") moves.emplace_back(Direction::back);
        else if (key == "-1|0") moves.emplace_back(Direction::left);
        else if (key == "1|0") moves.emplace_back(Direction::right);
        else
            DebugHelper::LogWarning("Direction not found. Coor => " + c.toKey() + ", LastCoor => " + lastCoor.toKey() +
                                    ", Diff => " + key);
        lastCoor = c;
    }
    return moves;
}

void DiceHelper::checkBlock(Dice* dice, DiceList& blockList, DiceList& checkedDiceList) {
    DiceController* dc = board();
    if (!dice || !dc) return;
    if (std::find(blockList.begin(), blockList.end(), dice) != blockList.end()) return;
    if (std::find(checkedDiceList.begin(), checkedDiceList.end(), dice) != checkedDiceList.end()) return;
    blockList.push_back(dice);
    Element::Type top = dice->diceTopFaceElementType();
    for (IntVector2 d : {IntVector2(1, 0), IntVector2(-1, 0), IntVector2(0, 1), IntVector2(0, -1)}) {
        IntVector2 n = dice->coordinate + d;
        if (!dc->activeZone_readyonly().Contains(n)) continue;
        Dice* other = dc->getTakenDice(n);
        if (other && other->diceTopFaceElementType() == top) checkBlock(other, blockList, checkedDiceList);
    }
}

// --- the automatic player ----------------------------------------------------------------------

engine::Routine DiceHelper::findAutoMovePath() { return autoMoveRoutine(shared_from_this()); }

DiceHelper::AutoPass DiceHelper::planAutoPass(bool movingStarted, Dice* held) {
    AutoPass pass;
    DiceController* dc = board();
    if (!dc) return pass;
    auto hasFreeSide = [&](Dice* d) {
        for (auto& [side, free] : getSurroundingFreeGrid(d->coordinate)) {
            (void)side;
            if (free) return true;
        }
        return false;
    };
    auto usable = [&](Dice* d) {
        return d && d->getNumOfElementOfDice() == 1 && d->diceTopFaceElementType() != Element::Type::Chest &&
               hasFreeSide(d);
    };

    std::vector<engine::Ref<Dice>> candidates;
    if (!movingStarted) {
        for (const auto& entry : dc->activeDices_readyonly())
            if (usable(dicePtr(entry))) candidates.emplace_back(dicePtr(entry));
    } else if (held) {
        // Every die connected to the held one through neighbouring dice, newest first.
        Element::Type heldTop = held->diceTopFaceElementType();
        std::vector<Dice*> visited{held};
        std::vector<Dice*> stack{held};
        while (!stack.empty()) {
            Dice* d = stack.back();
            stack.pop_back();
            if (d != held && usable(d) && d->diceTopFaceElementType() != heldTop) candidates.emplace_back(d);
            for (Dice* n : getSurroundingDices(d->coordinate)) {
                if (std::find(visited.begin(), visited.end(), n) != visited.end()) continue;
                visited.push_back(n);
                stack.push_back(n);
            }
        }
        pass.diceToMove = engine::Ref<Dice>(held);
    }

    auto isFree = [dc](IntVector2 c) {
        const GridInfo* g = cellAt(dc, c);
        return g && g->isFree();
    };
    auto isTaken = [dc](IntVector2 c) {
        const GridInfo* g = cellAt(dc, c);
        return g && g->isTaken();
    };
    while (!candidates.empty()) {
        int at = std::clamp(engine::Random::range(0, static_cast<int>(candidates.size())), 0,
                            static_cast<int>(candidates.size()) - 1);
        Dice* drawn = candidates[at].get();
        candidates.erase(candidates.begin() + at);
        if (!drawn) continue;
        // A die already next to its own element stays; the last usable pick is moved.
        if (!containAdjacentSameElementDice(drawn)) pass.diceToMove = engine::Ref<Dice>(drawn);
        Dice* mover = pass.diceToMove.get();
        if (!mover) continue;
        auto partners = findPossibleMatchDice(mover);
        if (!partners || partners->empty()) continue;
        std::optional<std::vector<IntVector2>> best;
        for (Dice* partner : *partners) {
            std::vector<IntVector2> path;
            if (findShortestPathBetweenDice(mover, partner, path, isFree) && (!best || path.size() < best->size()))
                best = std::move(path);
        }
        if (!best) continue;
        if (movingStarted && held && held != mover) {
            std::vector<IntVector2> walk;
            findShortestPathBetweenDice(held, mover, walk, isTaken);
            walk.insert(walk.begin(), mover->coordinate);
            pass.walk = convertCoorToDirection(held->coordinate, walk);
        }
        pass.rolls = convertCoorToDirection(mover->coordinate, *best);
        break;
    }
    if (pass.rolls.empty()) pass.diceToMove = engine::Ref<Dice>();
    return pass;
}

engine::Routine DiceHelper::autoMoveRoutine(std::shared_ptr<DiceHelper> self) {
    DiceController* dc = board();
    InputController* input = InputController::GetInstance();
    Indicator* indicator = input ? input->indicator() : nullptr;
    if (!dc || !indicator) {
        DebugHelper::LogError("DiceHelper.findAutoMovePath: no board or no cursor in the scene");
        co_return;
    }
    engine::Ref<Indicator> cursor(indicator);
    self->_autoMoveCount = 0;
    self->_autoMovePasses.clear();
    bool movingStarted = false;

    while (true) {
        dc = board();
        if (!dc || !cursor) co_return;
        AutoPass pass = self->planAutoPass(movingStarted, cursor->catchingDice.get());
        if (pass.rolls.empty() || !pass.diceToMove) {
            DebugHelper::LogWarning("Auto Path Not Found");
            if (cursor) cursor->hide();
            co_return;
        }
        engine::Ref<Dice> mover = pass.diceToMove;
        if (!movingStarted) {
            cursor->show(mover->coordinate);
            cursor->catchedDice(mover.get());
            movingStarted = true;
        } else {
            for (const Direction& dir : pass.walk) {
                co_await engine::WaitForSeconds(c_autoMoveInterval);
                if (!cursor || !mover) co_return;
                cursor->move(dir, nullptr);
                DiceController* now = board();
                Dice* under = now ? now->getTakenDice(cursor->coordinate) : nullptr;
                if (under != cursor->catchingDice.get()) cursor->catchedDice(mover.get());
            }
        }

        co_await engine::WaitForSeconds(c_autoMoveInterval);
        self->_autoMovePasses.push_back(0);
        for (const Direction& dir : pass.rolls) {
            while (self->_pausing) co_await engine::NextFrame();
            DiceController* now = board();
            if (!now || !mover || !cursor) co_return;
            now->moveDice(mover.get(), dir);
            if (UIController* ui = UIController::GetInstance()) ui->rotatePreviewDice(dir);
            cursor->move(dir, nullptr);
            ++self->_autoMoveCount;
            ++self->_autoMovePasses.back();
            co_await engine::WaitForSeconds(c_autoMoveInterval);
        }

        // No frame waits between passes: the moves run on exact game time, so how many fit
        // into the turn's time never depends on the frame length.
        if (self->_autoMoveCount >= c_autoMoveLimit) {
            if (cursor) cursor->hide();
            co_return;
        }
    }
}
