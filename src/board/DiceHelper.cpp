#include "board/DiceHelper.h"

#include <algorithm>
#include <array>

#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/Indicator.h"
#include "board/InputController.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"

using QuorvelBrevint::Direction;

namespace {

inline Dice* dicePtr(const engine::Ref<Dice>& d) { return d.get(); }

const GridInfo* cellAt(DiceController* dc, IntVector2 cell) {
    // By the point: building the key text costs more than the rest of a path search.
    return dc ? dc->gridInfoDict_readyonly().find(cell) : nullptr;
}

constexpr Direction::Side kHelperSides[] = {Direction::front, Direction::back, Direction::left, Direction::right};

// Calls f with the die of each neighbouring cell inside the zone (front, back, left,
// right), building no list: the auto player asks this around every die of the board.
template <typename F>
void forEachNeighbourDice(DiceController* dc, IntVector2 cell, F&& f) {
    const IntRect& zone = dc->activeZone_readyonly();
    for (Direction::Side side : kHelperSides) {
        const IntVector2 n = cell + Direction::vectorOf(side);
        if (!zone.Contains(n)) continue;
        const GridInfo* g = cellAt(dc, n);
        if (g && g->dice()) f(g->dice());
    }
}

// Whether a neighbouring cell inside the zone is free.
bool hasFreeNeighbourCell(DiceController* dc, IntVector2 cell) {
    const IntRect& zone = dc->activeZone_readyonly();
    for (Direction::Side side : kHelperSides) {
        const IntVector2 n = cell + Direction::vectorOf(side);
        if (!zone.Contains(n)) continue;
        const GridInfo* g = cellAt(dc, n);
        if (g && g->isFree()) return true;
    }
    return false;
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
    if (!hasFreeNeighbourCell(dc, dice->coordinate) || containAdjacentSameElementDice(dice)) return std::nullopt;

    DiceList out;
    for (const auto& entry : dc->activeDices_readyonly()) {
        Dice* x = dicePtr(entry);
        if (!x || x == dice || x->getNumOfElementOfDice() != 1 || x->diceTopFaceElementType() != top) continue;
        bool differentNeighbour = false;
        forEachNeighbourDice(dc, x->coordinate, [&](Dice* n) {
            if (!differentNeighbour && n->diceTopFaceElementType() != top) differentNeighbour = true;
        });
        if (differentNeighbour && hasFreeNeighbourCell(dc, x->coordinate)) out.push_back(x);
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
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("Search Path From : " + start.toKey() + " to " + target.toKey());
    // Breadth first. A cell may be queued by several neighbours before it is expanded, and
    // is expanded once; each expansion keeps the cells it reached, in order. The scratch is
    // kept between searches (the auto player runs many per pass), so a search allocates
    // nothing once it has run on a board of that size.
    struct Expansion {
        IntVector2 cell;
        int reachedCount = 0;
        std::array<IntVector2, 4> reached;
    };
    struct Scratch {
        std::vector<IntVector2> queue;
        std::vector<Expansion> records;
        std::vector<unsigned char> expanded;  // by cell of the zone's rectangle
    };
    thread_local Scratch scratch;
    const int w = std::max(0, activeZone.width), h = std::max(0, activeZone.height);
    scratch.queue.clear();
    scratch.records.clear();
    scratch.expanded.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // The start may lie outside the rectangle; it is then the only such cell to expand.
    unsigned char outsideStartExpanded = 0;
    auto expandedFlag = [&](IntVector2 c) -> unsigned char& {
        const int dx = c.x - activeZone.xMin, dz = c.z - activeZone.zMin;
        if (dx < 0 || dz < 0 || dx >= w || dz >= h) return outsideStartExpanded;
        return scratch.expanded[static_cast<size_t>(dx) * static_cast<size_t>(h) + static_cast<size_t>(dz)];
    };
    static constexpr Direction::Side kSearchSides[] = {Direction::front, Direction::back, Direction::left,
                                                      Direction::right};

    scratch.queue.push_back(start);
    size_t head = 0;
    bool found = false;
    while (head < scratch.queue.size() && !found) {
        const IntVector2 cell = scratch.queue[head++];
        unsigned char& done = expandedFlag(cell);
        if (done) continue;
        Expansion record;
        record.cell = cell;
        for (Direction::Side side : kSearchSides) {
            const IntVector2 n = cell + Direction::vectorOf(side);
            if (!activeZone.Contains(n)) continue;
            if (n == target) {
                record.reached[static_cast<size_t>(record.reachedCount++)] = n;
                found = true;
                break;
            }
            if (condition && condition(n)) {
                scratch.queue.push_back(n);
                record.reached[static_cast<size_t>(record.reachedCount++)] = n;
            }
        }
        scratch.records.push_back(record);
        done = 1;
    }

    resultPath.clear();
    if (found) {
        // Back from the latest expansion: each one that reached the current cell is its step.
        IntVector2 current = target;
        for (auto it = scratch.records.rbegin(); it != scratch.records.rend(); ++it) {
            if (it->cell == start) continue;
            const auto reachedEnd = it->reached.begin() + it->reachedCount;
            if (std::find(it->reached.begin(), reachedEnd, current) == reachedEnd) continue;
            resultPath.push_back(it->cell);
            current = it->cell;
        }
    }
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("Path Search Completed: " + keysOf(resultPath));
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
    DiceController* dc = board();
    if (!dc) return false;
    const Element::Type top = dice->diceTopFaceElementType();
    bool same = false;
    forEachNeighbourDice(dc, dice->coordinate, [&](Dice* n) {
        if (!same && n->diceTopFaceElementType() == top) same = true;
    });
    return same;
}

std::vector<Direction> DiceHelper::convertCoorToDirection(IntVector2 lastCoor, const std::vector<IntVector2>& path) {
    std::vector<Direction> moves;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        IntVector2 c = *it;
        const IntVector2 diff = c - lastCoor;
        if (diff == IntVector2(0, 1)) moves.emplace_back(Direction::front);
        else if (diff == IntVector2(0, -1)) moves.emplace_back(Direction::back);
        else if (diff == IntVector2(-1, 0)) moves.emplace_back(Direction::left);
        else if (diff == IntVector2(1, 0)) moves.emplace_back(Direction::right);
        else
            DebugHelper::LogWarning("Direction not found. Coor => " + c.toKey() + ", LastCoor => " + lastCoor.toKey() +
                                    ", Diff => " + diff.toKey());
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
    auto usable = [&](Dice* d) {
        return d && d->getNumOfElementOfDice() == 1 && d->diceTopFaceElementType() != Element::Type::Chest &&
               hasFreeNeighbourCell(dc, d->coordinate);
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
            forEachNeighbourDice(dc, d->coordinate, [&](Dice* n) {
                if (std::find(visited.begin(), visited.end(), n) != visited.end()) return;
                visited.push_back(n);
                stack.push_back(n);
            });
        }
        pass.diceToMove = engine::Ref<Dice>(held);
    }

    // Made once: a lambda passed for the condition would become a new function object per search.
    const CellCondition isFree = [dc](IntVector2 c) {
        const GridInfo* g = cellAt(dc, c);
        return g && g->isFree();
    };
    const CellCondition isTaken = [dc](IntVector2 c) {
        const GridInfo* g = cellAt(dc, c);
        return g && g->isTaken();
    };
    std::vector<IntVector2> path, best;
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
        bool haveBest = false;
        for (Dice* partner : *partners) {
            if (findShortestPathBetweenDice(mover, partner, path, isFree) && (!haveBest || path.size() < best.size())) {
                best.swap(path);
                haveBest = true;
            }
        }
        if (!haveBest) continue;
        if (movingStarted && held && held != mover) {
            std::vector<IntVector2> walk;
            findShortestPathBetweenDice(held, mover, walk, isTaken);
            walk.insert(walk.begin(), mover->coordinate);
            pass.walk = convertCoorToDirection(held->coordinate, walk);
        }
        pass.rolls = convertCoorToDirection(mover->coordinate, best);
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
