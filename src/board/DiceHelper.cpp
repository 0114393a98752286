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
// Their steps, in that order (the auto plan walks them around every cell it reads).
const IntVector2 kHelperSteps[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};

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

namespace {

// The board as one auto-play plan reads it, taken once per plan: per cell of the zone's
// rectangle whether it belongs to the zone, is free or taken, and the die on it with its top
// element. The plan asks these around every die many times. The rectangle is kept with a
// border of cells outside the zone, so a neighbour of a cell inside it is found by its index
// alone. One board serves every plan of the thread: its lists keep their room, and each plan
// rewrites all it reads (cells, numbers, the parent's rotation) before reading any.
class PlanBoard {
public:
    struct Cell {
        bool inZone = false, free = false, taken = false;
        Dice* dice = nullptr;
        Element::Type top = Element::Type::Other;
        int number = -1;  // the die's number: one for every cell that holds the same die
    };
    // A partner a die of its top could roll next to.
    struct Partner {
        Dice* dice;
        Element::Type top;
    };
    // The plan's own lists, cleared by each plan that uses them.
    std::vector<Dice*> candidates;
    std::vector<Partner> partners;
    std::vector<unsigned char> visited;
    std::vector<Dice*> stack;
    std::vector<IntVector2> best, walk;

    void read(DiceController* dc) {
        zone_ = dc->activeZone_readyonly();
        w_ = std::max(0, zone_.width);
        h_ = std::max(0, zone_.height);
        stride_ = static_cast<ptrdiff_t>(h_) + 2;
        cells_.assign(static_cast<size_t>(w_ + 2) * static_cast<size_t>(stride_), Cell{});
        // The rotation of the dice's parent is read again by every plan: it may have turned.
        parent_ = nullptr;
        const GridInfoMap& grid = dc->gridInfoDict_readyonly();
        for (int dx = 0; dx < w_; ++dx)
            for (int dz = 0; dz < h_; ++dz) {
                const IntVector2 c(zone_.xMin + dx, zone_.zMin + dz);
                Cell& cell = cells_[index(dx, dz)];
                cell.inZone = zone_.Contains(c);
                const GridInfo* g = grid.find(c);
                if (!g) continue;
                cell.free = g->isFree();
                cell.taken = g->isTaken();
                cell.dice = g->dice();
                if (cell.dice) cell.top = readTop(cell.dice);
            }
    }
    // Gives each die its number (Cell::number), found by address, so that a die found from
    // two cells gets one number. Only the walk from a held die needs them.
    void numberDice() {
        byAddress_.clear();
        for (size_t i = 0; i < cells_.size(); ++i)
            if (cells_[i].dice) byAddress_.emplace_back(cells_[i].dice, static_cast<int>(i));
        std::sort(byAddress_.begin(), byAddress_.end());
        for (size_t i = 0; i < byAddress_.size(); ++i) {
            const bool sameAsLast = i > 0 && byAddress_[i].first == byAddress_[i - 1].first;
            cells_[static_cast<size_t>(byAddress_[i].second)].number =
                sameAsLast ? cells_[static_cast<size_t>(byAddress_[i - 1].second)].number : byAddress_[i].second;
        }
    }
    size_t cellCount() const { return cells_.size(); }
    // The number of a die on a cell of the board, -1 for a die on none.
    int numberOf(const Dice* d) const {
        for (const Cell& c : cells_)
            if (c.dice == d) return c.number;
        return -1;
    }

    // The cell of the zone at c; none outside it.
    [[gnu::always_inline]] const Cell* at(IntVector2 c) const {
        const ptrdiff_t i = indexOf(c);
        if (i < 0) return nullptr;
        const Cell& cell = cells_[static_cast<size_t>(i)];
        return cell.inZone ? &cell : nullptr;
    }
    // Calls f with each neighbouring cell of the zone, front, back, left, right.
    template <typename F>
    [[gnu::always_inline]] void forEachNeighbour(IntVector2 c, F&& f) const {
        const ptrdiff_t i = indexOf(c);
        if (i < 0) {
            // Off the rectangle: each neighbour is looked up on its own.
            for (const IntVector2& step : kHelperSteps)
                if (const Cell* n = at(c + step)) f(*n);
            return;
        }
        for (const ptrdiff_t offset : offsets()) {
            const Cell& n = cells_[static_cast<size_t>(i + offset)];
            if (n.inZone) f(n);
        }
    }
    // Whether a neighbouring cell of the zone is free (the first one found ends the look).
    [[gnu::always_inline]] bool hasFreeNeighbour(IntVector2 c) const {
        return anyNeighbour(c, [](const Cell& n) { return n.free; });
    }
    // Whether a neighbouring die's top is (same) or is not (!same) `top`.
    [[gnu::always_inline]] bool hasNeighbourTop(IntVector2 c, Element::Type top, bool same) const {
        return anyNeighbour(c, [top, same](const Cell& n) { return n.dice && (n.top == top) == same; });
    }
    // The top of a die: the board's reading when it lies on its cell, else its own.
    Element::Type topOf(Dice* d) const {
        const Cell* c = at(d->coordinate);
        return c && c->dice == d ? c->top : d->diceTopFaceElementType();
    }

    // A breadth-first search from `start` over the cells that pass `passes` (Cell::free or
    // Cell::taken), in the order and with the records of DiceHelper::findShortestPath, run
    // to its end: the search for one target is this one cut at the first expansion that
    // reaches the target.
    struct Expansion {
        IntVector2 cell;
        int depth = 0;
        int reachedCount = 0;
        std::array<IntVector2, 4> reached;
    };
    void search(IntVector2 start, bool Cell::*passes) {
        records_.clear();
        queue_.clear();
        expanded_.assign(cells_.size(), 0);
        firstNext_.assign(cells_.size(), -1);
        unsigned char outside = 0;
        queue_.push_back({start, 0});
        for (size_t head = 0; head < queue_.size(); ++head) {
            // Plain locals, not a structured binding: the lambda below reads them.
            const IntVector2 cell = queue_[head].first;
            const int depth = queue_[head].second;
            const ptrdiff_t i = indexOf(cell);
            unsigned char& done = i < 0 ? outside : expanded_[static_cast<size_t>(i)];
            if (done) continue;
            Expansion record;
            record.cell = cell;
            record.depth = depth;
            const int r = static_cast<int>(records_.size());
            forEachNeighbourAt(cell, i, [&](const Cell& c, IntVector2 n) {
                // Each cell of the zone next to an expanded cell keeps the first such
                // expansion: every partner of the mover asks it.
                int& first = firstNext_[static_cast<size_t>(&c - cells_.data())];
                if (first < 0) first = r;
                if (!(c.*passes)) return;
                queue_.push_back({n, depth + 1});
                record.reached[static_cast<size_t>(record.reachedCount++)] = n;
            });
            records_.push_back(record);
            done = 1;
        }
    }
    // The first expansion of the last search next to `target` (a cell of the zone), or -1.
    int firstReaching(IntVector2 target) const {
        if (!at(target)) return -1;
        return firstNext_[static_cast<size_t>(indexOf(target))];
    }
    int depthAt(int record) const { return records_[static_cast<size_t>(record)].depth; }
    // The path to the target reached by `record`, rebuilt as DiceHelper::findShortestPath does.
    void pathTo(int record, IntVector2 start, std::vector<IntVector2>& path) const {
        path.clear();
        const Expansion& last = records_[static_cast<size_t>(record)];
        if (last.cell == start) return;
        path.push_back(last.cell);
        IntVector2 current = last.cell;
        for (int i = record - 1; i >= 0; --i) {
            const Expansion& e = records_[static_cast<size_t>(i)];
            if (e.cell == start) continue;
            const auto end = e.reached.begin() + e.reachedCount;
            if (std::find(e.reached.begin(), end, current) == end) continue;
            path.push_back(e.cell);
            current = e.cell;
        }
    }

private:
    // The index of the cell (dx, dz) of the zone's rectangle, past the border.
    size_t index(int dx, int dz) const {
        return static_cast<size_t>(dx + 1) * static_cast<size_t>(stride_) + static_cast<size_t>(dz + 1);
    }
    // The index of a cell of the rectangle, -1 off it.
    [[gnu::always_inline]] ptrdiff_t indexOf(IntVector2 c) const {
        const int dx = c.x - zone_.xMin, dz = c.z - zone_.zMin;
        if (dx < 0 || dz < 0 || dx >= w_ || dz >= h_) return -1;
        return static_cast<ptrdiff_t>(index(dx, dz));
    }
    // The steps of kHelperSteps as index offsets.
    std::array<ptrdiff_t, 4> offsets() const { return {1, -1, -stride_, stride_}; }
    // Whether a neighbouring cell of the zone passes `test`, in forEachNeighbour's order.
    template <typename F>
    [[gnu::always_inline]] bool anyNeighbour(IntVector2 c, F&& test) const {
        const ptrdiff_t i = indexOf(c);
        if (i < 0) {
            for (const IntVector2& step : kHelperSteps)
                if (const Cell* n = at(c + step); n && test(*n)) return true;
            return false;
        }
        const Cell* p = cells_.data() + i;
        auto passes = [&](ptrdiff_t offset) {
            const Cell& n = p[offset];
            return n.inZone && test(n);
        };
        return passes(1) || passes(-1) || passes(-stride_) || passes(stride_);
    }
    // forEachNeighbour with the cell's index (-1 off the rectangle) known, and each
    // neighbour's point.
    template <typename F>
    [[gnu::always_inline]] void forEachNeighbourAt(IntVector2 c, ptrdiff_t i, F&& f) const {
        if (i < 0) {
            for (const IntVector2& step : kHelperSteps) {
                const IntVector2 n = c + step;
                if (const Cell* cell = at(n)) f(*cell, n);
            }
            return;
        }
        const std::array<ptrdiff_t, 4> offs = offsets();
        for (size_t k = 0; k < 4; ++k) {
            const Cell& n = cells_[static_cast<size_t>(i + offs[k])];
            if (n.inZone) f(n, c + kHelperSteps[k]);
        }
    }
    // Dice::diceTopFaceElementType with the dice's common parent's world rotation read once
    // per plan (the same product as Transform::rotation), through the die's kept reading: a
    // die that has not turned since the last plan gives its top without the arithmetic.
    Element::Type readTop(const Dice* d) {
        const engine::Transform* t = d->transform();
        const engine::Transform* parent = t->parent();
        if (!parent) return d->diceTopFaceElementType();
        if (parent != parent_) {
            parent_ = parent;
            parentRotation_ = parent->rotation();
        }
        return d->topFaceElementTypeUnder(parentRotation_, t->localRotation());
    }

    const engine::Transform* parent_ = nullptr;
    engine::Quaternion parentRotation_{1, 0, 0, 0};

    IntRect zone_;
    int w_ = 0, h_ = 0;
    ptrdiff_t stride_ = 2;
    std::vector<Cell> cells_;
    std::vector<Expansion> records_;
    std::vector<std::pair<IntVector2, int>> queue_;
    std::vector<unsigned char> expanded_;
    std::vector<int> firstNext_;  // by cell: the first expansion next to it, -1 for none
    std::vector<std::pair<const Dice*, int>> byAddress_;
};

}  // namespace

// The choices of findPossibleMatchDice, containAdjacentSameElementDice and
// findShortestPathBetweenDice, read from one reading of the board: one search from each
// mover serves all its partners.
DiceHelper::AutoPass DiceHelper::planAutoPass(bool movingStarted, Dice* held) {
    AutoPass pass;
    DiceController* dc = board();
    if (!dc) return pass;
    thread_local PlanBoard plan;
    plan.read(dc);
    auto usable = [&](Dice* d) {
        return d && d->getNumOfElementOfDice() == 1 && plan.topOf(d) != Element::Type::Chest &&
               plan.hasFreeNeighbour(d->coordinate);
    };

    // Plain pointers, read as a handle would read them when drawn (a die destroyed before the
    // plan reads as none).
    std::vector<Dice*>& candidates = plan.candidates;
    candidates.clear();
    if (!movingStarted) {
        for (const auto& entry : dc->activeDices_readyonly())
            if (usable(dicePtr(entry))) candidates.emplace_back(dicePtr(entry));
    } else if (held) {
        // Every die connected to the held one through neighbouring dice, newest first.
        Element::Type heldTop = plan.topOf(held);
        // Visited dice are marked by their numbers (a die on no cell is never found again).
        plan.numberDice();
        std::vector<unsigned char>& visited = plan.visited;
        visited.assign(plan.cellCount(), 0);
        if (const int heldNumber = plan.numberOf(held); heldNumber >= 0) visited[static_cast<size_t>(heldNumber)] = 1;
        std::vector<Dice*>& stack = plan.stack;
        stack.assign(1, held);
        while (!stack.empty()) {
            Dice* d = stack.back();
            stack.pop_back();
            if (d != held && usable(d) && plan.topOf(d) != heldTop) candidates.emplace_back(d);
            plan.forEachNeighbour(d->coordinate, [&](const PlanBoard::Cell& c) {
                if (!c.dice || visited[static_cast<size_t>(c.number)]) return;
                visited[static_cast<size_t>(c.number)] = 1;
                stack.push_back(c.dice);
            });
        }
        pass.diceToMove = engine::Ref<Dice>(held);
    }

    // The partners a die of each top could roll to (findPossibleMatchDice's, without the
    // mover's own tests), in board order, read once.
    std::vector<PlanBoard::Partner>& partners = plan.partners;
    partners.clear();
    for (const auto& entry : dc->activeDices_readyonly()) {
        Dice* x = dicePtr(entry);
        if (!x || x->getNumOfElementOfDice() != 1) continue;
        const Element::Type top = plan.topOf(x);
        if (plan.hasNeighbourTop(x->coordinate, top, false) && plan.hasFreeNeighbour(x->coordinate))
            partners.push_back({x, top});
    }

    const Dice* failedMover = nullptr;
    while (!candidates.empty()) {
        int at = std::clamp(engine::Random::range(0, static_cast<int>(candidates.size())), 0,
                            static_cast<int>(candidates.size()) - 1);
        Dice* drawn = candidates[at];
        candidates.erase(candidates.begin() + at);
        if (!drawn || !static_cast<const engine::Object*>(drawn)->isAlive()) continue;
        // A die already next to its own element stays; the last usable pick is moved.
        if (!plan.hasNeighbourTop(drawn->coordinate, plan.topOf(drawn), true)) pass.diceToMove = engine::Ref<Dice>(drawn);
        Dice* mover = pass.diceToMove.get();
        if (!mover) continue;
        // The board does not change within a plan: a mover that found no partner finds none
        // when it is kept for a later draw.
        if (mover == failedMover) continue;
        failedMover = mover;
        const Element::Type top = plan.topOf(mover);
        if (top == Element::Type::Chest || mover->getNumOfElementOfDice() > 1) continue;
        if (!plan.hasFreeNeighbour(mover->coordinate) || plan.hasNeighbourTop(mover->coordinate, top, true)) continue;
        bool searched = false;
        int bestRecord = -1;
        for (const PlanBoard::Partner& p : partners) {
            if (p.dice == mover || p.top != top) continue;
            if (!searched) {
                plan.search(mover->coordinate, &PlanBoard::Cell::free);
                searched = true;
            }
            const int record = plan.firstReaching(p.dice->coordinate);
            if (record >= 0 && (bestRecord < 0 || plan.depthAt(record) < plan.depthAt(bestRecord))) bestRecord = record;
        }
        if (bestRecord < 0) continue;
        std::vector<IntVector2>& best = plan.best;
        plan.pathTo(bestRecord, mover->coordinate, best);
        if (movingStarted && held && held != mover) {
            // The cursor's walk over taken cells, on the same reading (the mover's path is
            // kept above, so the search's records may be replaced).
            std::vector<IntVector2>& walk = plan.walk;
            if (held->coordinate == mover->coordinate) {
                const CellCondition isTaken = [dc](IntVector2 c) {
                    const GridInfo* g = cellAt(dc, c);
                    return g && g->isTaken();
                };
                findShortestPathBetweenDice(held, mover, walk, isTaken);
            } else {
                plan.search(held->coordinate, &PlanBoard::Cell::taken);
                const int record = plan.firstReaching(mover->coordinate);
                if (record >= 0) plan.pathTo(record, held->coordinate, walk);
                else walk.clear();
            }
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
