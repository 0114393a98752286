#include "board/DiceController.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <typeinfo>

#include "battle/GameController.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/view/UIController.h"
#include "board/BoardObjects.h"
#include "board/DiceTweens.h"
#include "board/Shaking_DiceState.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/RoutineHelper.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/tween/Shortcuts.h"

using QuorvelBrevint::Direction;
using T = Element::Type;

namespace {

const Direction::Side kSides[] = {Direction::front, Direction::back, Direction::left, Direction::right};
// The steps of kSides, in its order (the refill plan walks them for every cell it scans or fills).
const IntVector2 kSideSteps[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
// The flood fills walk x + 1, x - 1, z + 1, z - 1.
const IntVector2 kFillOrder[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

const char* elementName(T t) {
    switch (t) {
        case T::Fire: return "Fire";
        case T::Water: return "Water";
        case T::Wood: return "Wood";
        case T::Thunder: return "Thunder";
        case T::Heart: return "Heart";
        case T::Chest: return "Chest";
        default: return "Other";
    }
}

const char* stateName(Grid_State s) {
    switch (s) {
        case Grid_State::Ready: return "Ready";
        case Grid_State::Falling: return "Falling";
        case Grid_State::Free: return "Free";
        case Grid_State::Taken: return "Taken";
    }
    return "?";
}

// Fire <-> Thunder, Water <-> Wood.
T neutralPartner(T t) {
    switch (t) {
        case T::Fire: return T::Thunder;
        case T::Thunder: return T::Fire;
        case T::Water: return T::Wood;
        case T::Wood: return T::Water;
        default: return t;
    }
}

// The face map of a planned die. A map the cell held before (its last die's) is filled
// again in place when nothing else holds it and it has the six faces, so a refill
// allocates nothing per cell; a map shared with anything else (a snapshot) is left alone.
Dice::FaceElementDictPtr faceMap(Dice::FaceElementDictPtr reuse, T up, T front, T right) {
    // In the map's key order.
    const std::pair<Dice::FaceName, T> faces[] = {{Dice::FaceName::Front, front}, {Dice::FaceName::Back, front},
                                                  {Dice::FaceName::Up, up},       {Dice::FaceName::Down, up},
                                                  {Dice::FaceName::Left, right},  {Dice::FaceName::Right, right}};
    if (reuse && reuse.use_count() == 1 && reuse->size() == std::size(faces)) {
        // A map of six entries holds the six faces exactly when its keys, walked in order, are
        // the list's: one walk instead of a search per face. Written as it is walked: a map
        // with other keys is dropped anyway.
        bool sixFaces = true;
        auto it = reuse->begin();
        for (const auto& [face, element] : faces) {
            if (it->first != face) {
                sixFaces = false;
                break;
            }
            (it++)->second = Element(element);
        }
        if (sixFaces) return reuse;
    }
    // Filled with end hints, so each entry goes in without a search.
    auto m = std::make_shared<Dice::FaceElementDict>();
    for (const auto& [face, element] : faces) m->emplace_hint(m->end(), face, Element(element));
    return m;
}

T plannedUp(const GridInfo& g) {
    const auto& m = g.faceElementDict();
    if (!m) return T::Other;
    auto it = m->find(Dice::FaceName::Up);
    return it == m->end() ? T::Other : it->second.type();
}

template <typename V, typename X>
bool holds(const V& list, const X& x) {
    return std::find(list.begin(), list.end(), x) != list.end();
}

void removeAll(std::vector<T>& list, T t) { list.erase(std::remove(list.begin(), list.end(), t), list.end()); }

engine::Transform* oscillatingTransform(const engine::Ref<engine::GameObject>& obj) {
    return obj ? obj->transform() : nullptr;
}

}  // namespace

// The refill plan's own types (named, not file-local: the controller keeps a plan's buffers).
namespace diceRefill {

// The top elements a new die may show on a refill cell: at most the six kinds, kept in
// their order in place, so a refill plan allocates nothing per cell. A bit per kind held
// answers has() at once: every round of the plan asks it of every candidate.
struct RefillTops {
    std::array<T, 6> items{};
    size_t count = 0;
    uint32_t held = 0;

    RefillTops(std::initializer_list<T> list) {
        for (T t : list) push_back(t);
    }
    static uint32_t bitOf(T t) {
        const auto i = static_cast<int32_t>(t);
        return i >= 0 && i < 32 ? 1u << i : 0u;
    }
    void push_back(T t) {
        items[count++] = t;
        held |= bitOf(t);
    }
    bool has(T t) const {
        const uint32_t bit = bitOf(t);
        return bit ? (held & bit) != 0 : std::find(begin(), end(), t) != end();
    }
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    T operator[](size_t i) const { return items[i]; }
    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + count; }
};

inline void removeAll(RefillTops& list, T t) {
    if (!list.has(t)) return;  // asked of every neighbour: often there is nothing to take
    // At most six items: compacted in place, keeping their order.
    size_t kept = 0;
    for (size_t i = 0; i < list.count; ++i)
        if (list.items[i] != t) list.items[kept++] = list.items[i];
    list.count = kept;
    list.held &= ~RefillTops::bitOf(t);
}

// The live refill candidates that may still show each kind on top, as bit sets over the
// candidate order: a round counts its target's candidates and finds the drawn one without
// walking every candidate.
class RefillHolders {
public:
    void reset(size_t candidates) {
        for (auto& set : sets_) set.assign((candidates + 63) / 64, 0);
        counts_.fill(0);
    }
    void add(size_t candidate, T t) {
        auto* set = setOf(t);
        if (!set) return;
        uint64_t& word = (*set)[candidate / 64];
        const uint64_t bit = uint64_t{1} << (candidate % 64);
        if (!(word & bit)) ++counts_[static_cast<size_t>(t)];
        word |= bit;
    }
    void remove(size_t candidate, T t) {
        auto* set = setOf(t);
        if (!set) return;
        uint64_t& word = (*set)[candidate / 64];
        const uint64_t bit = uint64_t{1} << (candidate % 64);
        if (word & bit) --counts_[static_cast<size_t>(t)];
        word &= ~bit;
    }
    int count(T t) const { return setOf(t) ? counts_[static_cast<size_t>(t)] : 0; }
    // The candidate of the n-th holder (from 0) in the candidate order; n < count(t).
    size_t nth(T t, int n) const {
        const auto& set = *setOf(t);
        for (size_t w = 0; w < set.size(); ++w) {
            uint64_t word = set[w];
            // Words before the last are skipped whole when the holder lies further on (a
            // board of up to 64 candidates has one word and counts nothing).
            if (w + 1 < set.size()) {
                const int here = std::popcount(word);
                if (n >= here) {
                    n -= here;
                    continue;
                }
            }
            for (; n > 0; --n) word &= word - 1;  // drops the lowest holders before it
            return w * 64 + static_cast<size_t>(std::countr_zero(word));
        }
        return 0;
    }

private:
    static constexpr size_t kKinds = static_cast<size_t>(T::Other) + 1;
    std::vector<uint64_t>* setOf(T t) {
        const auto i = static_cast<size_t>(static_cast<int32_t>(t));
        return i < kKinds ? &sets_[i] : nullptr;
    }
    const std::vector<uint64_t>* setOf(T t) const {
        const auto i = static_cast<size_t>(static_cast<int32_t>(t));
        return i < kKinds ? &sets_[i] : nullptr;
    }
    std::array<std::vector<uint64_t>, kKinds> sets_;
    std::array<int, kKinds> counts_{};  // the bits set in each
};

// A Free cell the plan may fill and the tops it may still take. A candidate that takes a
// die or loses its last top is marked dead rather than erased, and is found by its cell:
// the rounds walk the live ones in their first order, as they would walk a list the dead
// were erased from.
struct Candidate {
    IntVector2 coor;
    RefillTops tops;
    bool live = true;
};

}  // namespace diceRefill

// The refill plan's buffers, kept by the controller between plans.
struct DiceController::RefillScratch {
    std::vector<diceRefill::Candidate> candidates;
    std::vector<int> candidateIndex;  // by cell of the active zone, -1 for none
    diceRefill::RefillHolders holders;
    std::vector<int> untried;
    std::vector<IntVector2> wouldBe;
};

class DiceController::TopPass {
public:
    explicit TopPass(const DiceController& board) : board_(board) {
        if (board_._topPassDepth++ > 0) return;
        const IntRect& zone = board_._activeZone;
        board_._passX0 = zone.xMin;
        board_._passZ0 = zone.zMin;
        board_._passW = static_cast<uint32_t>(std::max(0, zone.width));
        board_._passH = static_cast<uint32_t>(std::max(0, zone.height));
        board_._passCells.assign(static_cast<size_t>(board_._passW) * board_._passH, PassCell{});
        board_._passParent = nullptr;
        board_._passFx = nullptr;
        board_._passChecked = nullptr;
    }
    ~TopPass() {
        if (--board_._topPassDepth == 0) board_._passW = board_._passH = 0;
    }
    TopPass(const TopPass&) = delete;
    TopPass& operator=(const TopPass&) = delete;

private:
    const DiceController& board_;
};

DiceController::DiceController() = default;
DiceController::~DiceController() = default;

// Callbacks handed to dice are made outside the routines, and every routine awaited here
// is made in a statement of its own before the wait: g++ 12 mishandles objects with
// destructors (lambdas holding shared pointers, by-value arguments) that are
// temporaries of a co_await expression, releasing them twice.
Dice::DiceCallback DiceController::landingCallback(engine::Ref<DiceController> self, std::shared_ptr<int> landing,
                                                   bool forInitial) {
    return [self, landing, forInitial](Dice* landed) {
        --*landing;
        if (self) self->onDiceLanded(landed, forInitial);
    };
}

Dice::DiceCallback DiceController::destroyCallback(engine::Ref<DiceController> self, std::shared_ptr<int> outstanding) {
    return [self, outstanding](Dice* done) {
        if (outstanding) --*outstanding;
        if (self) self->destroyDone(done);
        else if (done) BoardObjects::despawn(BoardObjects::InGame, done->transform());
    };
}

// ---------------------------------------------------------------- set-up

void DiceController::init(const ZoneLayout& zoneData, const DicesParamDict& dicesParam) {
    // A copy of the rectangle shares its disabled cells with the input's zone.
    _activeZone = zoneData.activeZone;
    _movementQueue.clear();
    _movementCountDict.clear();
    _dicesParamDict = dicesParam;
    auto limit = [&](const char* key) {
        auto it = dicesParam.find(key);
        if (it != dicesParam.end()) return it->second;
        DebugHelper::LogError(std::string("DiceController.init: the dice limits lack \"") + key + "\"; 0 is used.");
        return 0;
    };
    _max_ActiveDices = limit("max_ActiveDices_Count");
    _max_twoElementDices = limit("two_ElementDice_limit");
    _max_threeElementDices = limit("three_ElementDice_limit");
    _blockSizeThreshold = QB_Setting::blockSizeThreshold;
    _isAllDiceSinked = false;

    _virtualDicePool.clear();
    _virtualDiceAssignDict.clear();
    _virtualDiceAssignDictCreated = true;
    engine::GameObject* vp = engine::GameObject::create("Virtual_Dices");
    vp->setLayer(engine::Layers::nameToLayer("Dice"));
    _virtualDicesParent = vp->transform();
    for (int i = 0; i < 5; ++i)
        if (Dice* v = spawnVirtualDice()) _virtualDicePool.emplace_back(v);

    resetRegenPool();

    if (!oscillatingObj) oscillatingObj = engine::GameObject::create("AllDiceOscillatingRef");
    Shaking_DiceState::oscillatingObj = oscillatingObj->transform();
    startPulse(0.5f);
}

namespace {
// The pulse whose completion is asking for the next one, while it does.
const tween::Tween*& endingPulse() {
    static const tween::Tween* ending = nullptr;
    return ending;
}
}  // namespace

void DiceController::startPulse(float duration) {
    const tween::Tween* ending = std::exchange(endingPulse(), nullptr);
    engine::Transform* t = oscillatingTransform(oscillatingObj);
    if (!t) return;
    // Only the pulse tweens this object. A pulse whose completion asks for the next one
    // leaves when the completion returns, as a kill now would take it: the search for it
    // is left out. Any other running pulse is stopped here.
    const bool fromItsEnd = ending && ending->isActive() && ending->isComplete() && ending->target() == tween::TweenId(t);
    if (!fromItsEnd) tween::killTweens(t);
    t->setLocalScale(engine::Vector3(1));
    engine::Ref<DiceController> self(this);
    auto pulse = diceTweens::punch(t, diceTweens::Punched::LocalScale, engine::Vector3(-0.1f), duration, 1, 1);
    pulse->onComplete([self, own = static_cast<const tween::Tween*>(pulse.get())] {
        if (!self) return;
        struct Ending {
            explicit Ending(const tween::Tween* t) { endingPulse() = t; }
            ~Ending() { endingPulse() = nullptr; }
        } ending(own);
        self->onOscillatingCycleComplete();
    });
}

void DiceController::onOscillatingCycleComplete() {
    UIController* ui = UIController::GetInstance();
    float f = ui ? ui->getCurrentTimerPercentage() : 1.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    startPulse(0.5f - 0.4f * (1 - f));
}

InGameGlobalSkillEffectData* DiceController::globalSkillEffectData() const {
    GameController* gc = GameController::GetInstance();
    if (!gc || !gc->inGameData) return nullptr;
    return gc->inGameData->globalSkillEffectData.get();
}

GridInfo* DiceController::gridAt(IntVector2 coor) { return _gridInfoDict.find(coor); }
const GridInfo* DiceController::gridAt(IntVector2 coor) const { return _gridInfoDict.find(coor); }

// ---------------------------------------------------------------- instancing

Dice* DiceController::spawnDice(int x, int z, const GridInfo& gridInfo) {
    engine::Transform* t = BoardObjects::spawn(BoardObjects::InGame, diceTemplate, _dicesParent.get());
    Dice* d = t ? t->gameObject()->getComponent<Dice>() : nullptr;
    if (!d) {
        DebugHelper::LogError("DiceController.spawnDice: the dice template gives no die.");
        if (t) BoardObjects::despawn(BoardObjects::InGame, t);
        return nullptr;
    }
    static const Dice::FaceElementDict kNoFaces;
    d->init(x, z, gridInfo.faceElementDict() ? *gridInfo.faceElementDict() : kNoFaces, gridInfo.localRotation());
    _activeDices.emplace_back(d);
    return d;
}

Dice* DiceController::spawnVirtualDice() {
    engine::Transform* t = BoardObjects::spawn(BoardObjects::InGame, diceTemplate, _virtualDicesParent.get());
    Dice* d = t ? t->gameObject()->getComponent<Dice>() : nullptr;
    if (!d) {
        DebugHelper::LogError("DiceController.spawnVirtualDice: the dice template gives no die.");
        if (t) BoardObjects::despawn(BoardObjects::InGame, t);
        return nullptr;
    }
    BoardObjects::setLayerRecursively(t, engine::Layers::nameToLayer("Default"));
    d->initAsVirtualDice();
    return d;
}

// ---------------------------------------------------------------- spawning

engine::Routine DiceController::spawnInitialDices(std::shared_ptr<SerializableGridInfoDict> snapshot, bool chestExist,
                                                  IntVector2 keyCoor, bool isResumingGame) {
    return spawnInitialDicesRoutine(engine::Ref<DiceController>(this), std::move(snapshot), chestExist, keyCoor,
                                    isResumingGame);
}

engine::Routine DiceController::spawnInitialDicesRoutine(engine::Ref<DiceController> self,
                                                         std::shared_ptr<SerializableGridInfoDict> snapshot,
                                                         bool chestExist, IntVector2 keyCoor, bool isResumingGame) {
    if (!self) co_return;
    self->_activeDices.clear();
    engine::GameObject* parent = engine::GameObject::create("Dices");
    parent->setLayer(engine::Layers::nameToLayer("Dice"));
    self->_dicesParent = parent->transform();
    // A resumed board already holds its chest die in the snapshot.
    self->_chestExist = chestExist && !isResumingGame;
    self->_keyCoor = keyCoor;
    self->_gridInfoDict = self->initGridsInfo(snapshot.get(), isResumingGame);
    if (isResumingGame && snapshot) {
        // A resumed board is the saved one, die for die: a refill may have left it short of
        // the limit, and planning new dice now would give the resumed fight a board (and
        // draws) the uninterrupted one never had.
        engine::Routine spawning = self->spawnEachDices(true, false, QB_Setting::eachDiceSpawnInterval);
        co_await std::move(spawning);
        co_return;
    }
    engine::Routine spawning = self->spawnDices(true, false, false, QB_Setting::eachDiceSpawnInterval);
    co_await std::move(spawning);
}

engine::Routine DiceController::spawnDices(bool forInitial, bool allowChain, bool forFever,
                                           float eachDiceSpawnInterval) {
    return spawnDicesRoutine(engine::Ref<DiceController>(this), forInitial, allowChain, forFever,
                             eachDiceSpawnInterval);
}

engine::Routine DiceController::spawnDicesRoutine(engine::Ref<DiceController> self, bool forInitial, bool allowChain,
                                                  bool forFever, float interval) {
    if (!self) co_return;
    self->generateGridInfoMap(allowChain, !forInitial);
    engine::Routine spawning = self->spawnEachDices(forInitial, forFever, interval);
    co_await std::move(spawning);
}

engine::Routine DiceController::spawnEachDices(bool forInitial, bool forFever, float eachDiceSpawnInterval) {
    return spawnEachDicesRoutine(engine::Ref<DiceController>(this), forInitial, forFever, eachDiceSpawnInterval);
}

engine::Routine DiceController::spawnEachDicesRoutine(engine::Ref<DiceController> self, bool forInitial,
                                                      bool forFever, float interval) {
    if (!self) co_return;
    std::vector<IntVector2> ready;
    const IntRect zone = self->_activeZone;
    for (int x = zone.xMin; x < zone.xMax(); ++x)
        for (int z = zone.zMin; z < zone.zMax(); ++z) {
            const GridInfo* g = self->gridAt({x, z});
            if (g && zone.Contains({x, z}) && g->isReady()) ready.emplace_back(x, z);
        }
    auto landing = std::make_shared<int>(static_cast<int>(ready.size()));
    for (IntVector2 c : ready) {
        if (!self) co_return;
        GridInfo* g = self->gridAt(c);
        Dice* d = (g && g->isReady()) ? self->spawnDice(c.x, c.z, *g) : nullptr;
        if (!d) {
            --*landing;
            continue;
        }
        d->fall(forFever, landingCallback(self, landing, forInitial));
        g = self->gridAt(c);
        if (g) g->Falling(d);
        if (interval > 0) co_await engine::WaitForSeconds(interval);
    }
    engine::Routine landed = RoutineHelper::WaitForFlagUp([landing] { return *landing < 1; }, 0.5f, 10.0f);
    co_await std::move(landed);
}

void DiceController::onDiceLanded(Dice* dice, bool forInitial) {
    if (!dice) return;
    if (GridInfo* g = gridAt(dice->coordinate)) g->Taken(dice);
    if (forInitial) {
        dice->stand();
        return;
    }
    DiceList block, checked;
    checkBlock(dice, block, checked);
    if (static_cast<int>(block.size()) >= QB_Setting::blockSizeThreshold)
        for (Dice* d : block) d->shake();
}

void DiceController::orderDicesAsRestored() {
    auto before = [](const engine::Ref<Dice>& a, const engine::Ref<Dice>& b) {
        if (!a || !b) return static_cast<bool>(a) && !b;
        if (a->coordinate.x != b->coordinate.x) return a->coordinate.x < b->coordinate.x;
        return a->coordinate.z < b->coordinate.z;
    };
    // Mostly in order already (every save orders them): a stable sort would move nothing.
    if (std::is_sorted(_activeDices.begin(), _activeDices.end(), before)) return;
    std::stable_sort(_activeDices.begin(), _activeDices.end(), before);
}

engine::Routine DiceController::sinkAllDices() { return sinkRoutine(engine::Ref<DiceController>(this)); }
engine::Routine DiceController::floatAllDices() { return floatRoutine(engine::Ref<DiceController>(this)); }

engine::Routine DiceController::sinkRoutine(engine::Ref<DiceController> self) {
    if (!self || self->_isAllDiceSinked) co_return;
    self->_isAllDiceSinked = true;
    for (const auto& d : self->_activeDices)
        if (d) d->doSink(0.5f);
    co_await engine::WaitForSeconds(0.5f);
}

engine::Routine DiceController::floatRoutine(engine::Ref<DiceController> self) {
    if (!self) co_return;
    self->_isAllDiceSinked = false;
    for (const auto& d : self->_activeDices)
        if (d) d->doFloat(0.5f);
    co_await engine::WaitForSeconds(0.5f);
}

// ---------------------------------------------------------------- the fixed first boards

void DiceController::generateDiceAt(const std::string& key, T element, T front, T right) {
    GridInfo* g = _gridInfoDict.find(key);
    if (!g) {
        DebugHelper::LogError("DiceController.generateDiceAt: " + key + " is not a cell of the board.");
        return;
    }
    g->Ready(engine::math::identity(),
             faceMap(nullptr, element, front == T::Other ? element : front, right == T::Other ? element : right));
}

void DiceController::generateFirst4StageGridInfoMap() {
    int ready = 0;
    for (const auto& [key, g] : _gridInfoDict) {
        (void)key;
        if (g.isReady()) ++ready;
    }
    const int needed = _max_ActiveDices - static_cast<int>(_activeDices.size()) - ready;
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("numOfDiceRequired:" + std::to_string(needed));
    if (needed < 1) return;
    static const char* const kLayouts[12] = {
        "1|1T 1|3T 1|4F 2|2T 2|5F 3|2W 3|3D 3|4F 4|1W 4|4W 5|1D 5|3D",
        "1|2F 2|1F 2|3F 2|4W 3|1T 3|3D 3|5D 4|2T 4|3W 5|1T 5|4W 5|5D",
        "1|3D 1|5D 2|2W 2|5W 3|2F 3|3D 3|4W 4|1F 4|4T 5|2F 5|3T 5|5T",
        "1|1D 1|2W 1|5T 2|3W 2|4T 3|1D 3|3D 3|5T 4|2W 4|3F 4|5F 5|4F",
        "1|1T 2|1W 2|2T 2|3F 2|5F 3|2W 3|3D 3|4F 4|2D 4|5D 5|1W 5|3D",
        "1|2F 1|4D 2|3F 3|2F 3|3D 3|5D 4|2T 4|3W 4|4D 5|1T 5|2W 5|5W",
        "1|3D 1|5W 2|1D 2|4D 3|2F 3|3D 3|4W 4|1F 4|3F 4|4T 4|5W 5|5T",
        "1|1W 1|4W 1|5T 2|2D 2|3W 2|4T 3|1D 3|3D 3|4F 4|3F 5|2D 5|4F",
        "1|2W 1|4W 1|5T 2|3W 2|4D 3|2D 3|5T 4|1F 4|3D 4|5F 5|2D 5|4F",
        "1|1T 1|3T 1|4F 2|1W 2|2D 2|5F 3|2W 3|4D 4|1W 4|3D 4|5D 5|4F",
        "1|2F 1|4D 2|1F 2|3D 2|5F 3|1T 3|4D 4|2D 4|3W 5|1T 5|2W 5|4W",
        "1|2F 2|1D 2|3D 2|5W 3|2D 3|4W 4|1F 4|4D 4|5W 5|2F 5|3T 5|5T",
    };
    int layout = engine::Random::range(1, 13);
    if (layout < 1 || layout > 12) layout = 1;
    std::istringstream cells(kLayouts[layout - 1]);
    std::string cell;
    while (cells >> cell) {
        const char code = cell.back();
        const T element = code == 'F' ? T::Fire : code == 'W' ? T::Water : code == 'D' ? T::Wood : T::Thunder;
        generateDiceAt(cell.substr(0, cell.size() - 1), element);
    }
}

void DiceController::printCellsState() const {
    std::string out = "cellsState:\n";
    for (int z = _activeZone.zMax() - 1; z >= _activeZone.zMin; --z) {
        for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x) {
            const GridInfo* g = _activeZone.Contains({x, z}) ? gridAt({x, z}) : nullptr;
            char buf[16];
            std::snprintf(buf, sizeof buf, "%10s", g ? stateName(g->state()) : "N/A");
            out += buf;
        }
        out += "\n";
    }
    DebugHelper::Log(out);
}

// ---------------------------------------------------------------- moves

Dice* DiceController::getTakenDice(IntVector2 coor) const {
    const GridInfo* g = gridAt(coor);
    return g && g->isTaken() ? g->dice() : nullptr;
}

bool DiceController::checkIfGridFree(IntVector2 coor) const {
    const GridInfo* g = gridAt(coor);
    return g && g->isFree();
}

std::map<Direction::Side, bool> DiceController::getSurroundingDicesExist(IntVector2 coor) const {
    std::map<Direction::Side, bool> out;
    for (Direction::Side side : kSides) {
        const IntVector2 n = coor + Direction::vectorOf(side);
        out[side] = _activeZone.Contains(n) && getTakenDice(n) != nullptr;
    }
    return out;
}

bool DiceController::isAllDicesStatic() const { return _virtualDiceAssignDictCreated && _virtualDiceAssignDict.empty(); }

Dice* DiceController::virtualDiceOf(const Dice* dice) const {
    auto it = _virtualDiceAssignDict.find(dice);
    return it == _virtualDiceAssignDict.end() ? nullptr : it->second.get();
}

void DiceController::moveDice(Dice* dice, Direction dir) {
    if (!dice) return;
    const IntVector2 target = dice->coordinate + dir.dirVector();
    if (!_activeZone.Contains(target) || target == dice->coordinate) return;
    GridInfo* to = gridAt(target);
    if (!to || !to->isFree()) return;

    Dice* virtualDice = virtualDiceOf(dice);
    if (!virtualDice) {
        while (!_virtualDicePool.empty() && !virtualDice) {
            virtualDice = _virtualDicePool.back().get();
            _virtualDicePool.pop_back();
        }
        if (!virtualDice) virtualDice = spawnVirtualDice();
        if (!virtualDice) return;  // logged: no template
        virtualDice->setVirtualDiceWithRealDiceStatus(dice);
        _virtualDiceAssignDict[dice] = engine::Ref<Dice>(virtualDice);
    }
    dice->updateCoordinate(dir);
    virtualDice->moveVirtualDice(dir);
    if (GridInfo* from = gridAt(dice->prevousCoordinate)) from->Free();
    to->Taken(dice);
    _movementQueue.push_back({engine::Ref<Dice>(dice), dir});
    ++_movementCountDict[dice];
    if (_movementQueue.size() == 1) moveDicesRecursively();
}

void DiceController::moveDicesRecursively() {
    while (!_movementQueue.empty() && !_movementQueue.front().dice) {
        // A die gone from the scene: its rolls are dropped.
        _movementQueue.pop_front();
    }
    if (_movementQueue.empty()) return;
    const MovementRecord head = _movementQueue.front();
    engine::Ref<DiceController> self(this);
    head.dice->move(
        [self](Dice* d) {
            if (self) self->onRollEnd(d);
        },
        head.dir);
    // Dice whose block the roll breaks stop shaking at once. One pass for the whole walk: a
    // die that stops shaking keeps its cell and its top, so each top is read once. By position
    // rather than over a copy of the list: standing a die changes no die of it.
    TopPass pass(*this);
    DiceList checked;
    for (size_t i = 0; i < _activeDices.size(); ++i) {
        Dice* d = _activeDices[i].get();
        if (!d || d->_diceState != Dice::shakingState()) continue;
        DiceList block;
        checkBlock(d, block, checked);
        if (static_cast<int>(block.size()) < QB_Setting::blockSizeThreshold) {
            for (Dice* b : block) b->stand();
        } else {
            checked.insert(checked.end(), block.begin(), block.end());
        }
    }
}

void DiceController::onRollEnd(Dice* d) {
    if (!_movementQueue.empty()) _movementQueue.pop_front();
    if (!_movementQueue.empty()) moveDicesRecursively();
    auto count = _movementCountDict.find(d);
    if (count != _movementCountDict.end()) --count->second;
    if (count == _movementCountDict.end() || count->second <= 0) {
        if (count != _movementCountDict.end()) _movementCountDict.erase(count);
        resetVirtualDice(d);
    }
    if (!_movementQueue.empty() && _movementQueue.front().dice.get() == d) return;  // it rolls on
    if (d->diceTopFaceElementType() == T::Chest) {
        if (d->coordinate == _keyCoor) d->shake();
        else d->stand();
        return;
    }
    DiceList block, checked;
    checkBlock(d, block, checked);
    if (static_cast<int>(block.size()) < QB_Setting::blockSizeThreshold) {
        d->stand();
    } else {
        for (Dice* b : block) b->shake();
    }
}

void DiceController::resetVirtualDice(Dice* dice) {
    auto it = _virtualDiceAssignDict.find(dice);
    if (it == _virtualDiceAssignDict.end()) return;
    engine::Ref<Dice> v = it->second;
    _virtualDiceAssignDict.erase(it);
    if (!v) return;
    _virtualDicePool.push_back(v);
    v->hideVirtualDice();
}

// ---------------------------------------------------------------- blocks and clearing


T DiceController::passTopFirstRead(IntVector2 cell, const Dice* dice) const {
    PassCell* known = passCellAt(cell);
    if (!known) return dice->diceTopFaceElementType();
    known->topOf = dice;
    known->top = passTopRead(dice);
    return known->top;
}

// Whether the die is in the checked list. The block search marks the dice of its own list on
// their cells as the list grows, so a die is looked up there rather than in a list of up to
// the whole board; any other list, or one changed behind the search's back, is looked through.
// (Inline: the search asks it of every die and neighbour, and only this file asks it.)
inline bool DiceController::isChecked(const Dice* dice, const DiceList& checkedList, const PassCell* known) const {
    if (&checkedList == _passChecked && checkedList.size() == _passCheckedMarked)
        if (const PassCell* cell = known ? known : passCellAt(dice->coordinate)) return cell->checked == dice;
    return holds(checkedList, dice);
}

// The die a flood fill may take in from a neighbouring cell: one Taken on a cell of the zone
// and not rolling (a rolling die is in no block but its own). Each cell has up to four
// neighbours asking, so a pass reads it once (cells do not change within a block search).
Dice* DiceController::passFillDie(IntVector2 cell) const {
    PassCell* known = passCellAt(cell);
    if (!known) return fillDieRead(cell);
    return passFillDieOn(*known, cell);
}

Dice* DiceController::fillDieRead(IntVector2 cell) const {
    if (!_activeZone.Contains(cell)) return nullptr;
    // The cell's own state (no subclass answers it otherwise): a direct call, not a virtual one.
    Dice* d = DiceController::getTakenDice(cell);
    return d && !_virtualDiceAssignDict.count(d) ? d : nullptr;
}

T DiceController::passTopRead(const Dice* dice) const {
    const engine::Transform* t = dice->transform();
    const engine::Transform* parent = t->parent();
    if (!parent) return dice->diceTopFaceElementType();
    if (parent != _passParent) {
        _passParent = parent;
        _passParentRotation = parent->rotation();
    }
    // Transform::rotation's own product, with the parent's part shared by the pass.
    return dice->topFaceElementTypeUnder(_passParentRotation, t->localRotation());
}

const InGameGlobalSkillEffectData* DiceController::passSkillEffects() const {
    if (_topPassDepth == 0) return globalSkillEffectData();
    // A scene without them is asked (and reports it) at each call, as outside a pass.
    if (!_passFx) _passFx = globalSkillEffectData();
    return _passFx;
}

void DiceController::checkBlock(Dice* dice, DiceList& blockList, DiceList& checkedList) {
    if (!dice || holds(blockList, dice) || isChecked(dice, checkedList)) return;
    TopPass pass(*this);
    // Only a seal changes the fill; without one the fill asks nothing of the fixes.
    const InGameGlobalSkillEffectData* fx = passSkillEffects();
    if (fx && fx->diceComboSealList.empty()) fx = nullptr;
    // A list that starts empty holds only the fill's own dice: they are marked on their cells
    // as they join, so a neighbour is looked up there rather than in the list.
    const DiceList* outerBlock = _passBlock;
    _passBlock = blockList.empty() ? &blockList : nullptr;
    ++_passFill;
    checkBlockFrom(dice, passTopOf(dice->coordinate, dice), blockList, checkedList, fx);
    _passBlock = outerBlock;
}

DiceController::ComboList DiceController::findComboBlocks() {
    // One pass for the whole search: each die's top is read once, not once per block.
    TopPass pass(*this);
    ComboList comboList;
    // Room for every block the board can hold (each has at least the threshold's dice, the
    // key's chest one), so the list does not grow block by block.
    comboList.reserve(_activeDices.size() / static_cast<size_t>(std::max(1, _blockSizeThreshold)) + 1);
    DiceList block = std::move(_searchBlock), checked = std::move(_searchChecked);
    checked.clear();
    // A search inside another pass (none today) could find an earlier search's marks on the
    // cells: it looks through its list instead.
    _passChecked = _topPassDepth == 1 ? &checked : nullptr;
    _passCheckedMarked = 0;
    // By position rather than over a copy of the list: a search changes no die of it.
    for (size_t i = 0; i < _activeDices.size(); ++i) {
        Dice* d = _activeDices[i].get();
        if (!d) continue;
        if (passTopOf(d->coordinate, d) == T::Chest && d->coordinate == _keyCoor) {
            comboList.insert(comboList.begin(), DiceRefList{_activeDices[i]});
            continue;
        }
        block.clear();
        checkBlock(d, block, checked);
        checked.insert(checked.end(), block.begin(), block.end());
        if (_passChecked && _passCheckedMarked + block.size() == checked.size()) {
            for (const Dice* b : block) {
                PassCell* cell = passCellAt(b->coordinate);
                // A die off the zone's rectangle, or two dice on one cell: the list is looked through.
                if (!cell || (cell->checked && cell->checked != b)) {
                    _passChecked = nullptr;
                    break;
                }
                cell->checked = b;
            }
            _passCheckedMarked = checked.size();
        } else {
            _passChecked = nullptr;
        }
        if (static_cast<int>(block.size()) >= _blockSizeThreshold) comboList.emplace_back(block.begin(), block.end());
    }
    _passChecked = nullptr;
    _searchBlock = std::move(block);
    _searchChecked = std::move(checked);
    return comboList;
}

// The flood fill of checkBlock, with the die's top already read (by its neighbour) and the
// die in neither list (its caller looked). It runs within checkBlock's pass.
void DiceController::checkBlockFrom(Dice* dice, T top, DiceList& blockList, DiceList& checkedList,
                                    const InGameGlobalSkillEffectData* fx) {
    // A sealed die joins no block and does not join its neighbours.
    if (fx && fx->isDiceComboSealed(dice)) return;
    blockList.push_back(dice);
    if (_passBlock == &blockList) {
        PassCell* own = passCellAt(dice->coordinate);
        // A die off the zone's rectangle, or two dice on one cell: the list is looked through.
        if (!own || (own->fill == _passFill && own->inBlock != dice)) {
            _passBlock = nullptr;
        } else {
            own->fill = _passFill;
            own->inBlock = dice;
        }
    }
    for (IntVector2 step : kFillOrder) {
        const IntVector2 n = dice->coordinate + step;
        // The neighbour's pass entry is found once and read for its die, its top and its marks.
        // A cell off the zone's rectangle has none and is no cell of the zone: no die joins from it.
        PassCell* cell = passCellAt(n);
        if (!cell) continue;
        Dice* other = passFillDieOn(*cell, n);
        if (!other) continue;
        const T otherTop = passTopOn(cell, n, other);
        if (otherTop != top) continue;
        // The marks are on the die's own cell (the one it was found on, but for a die whose
        // coordinate is not its cell's).
        const PassCell* home = other->coordinate == n ? cell : passCellAt(other->coordinate);
        if (_passBlock == &blockList) {
            if (home && home->fill == _passFill && home->inBlock == other) continue;
        } else if (holds(blockList, other)) {
            continue;
        }
        if (!isChecked(other, checkedList, home)) checkBlockFrom(other, otherTop, blockList, checkedList, fx);
    }
}

engine::Routine DiceController::doComboEffect(OnComboUp onComboUp, ComboExistCallBack comboExistCallBack,
                                              OpenChestEvent openChestEvent, float comboEachBlockDestroyInterval) {
    return findBlocksRoutine(engine::Ref<DiceController>(this), std::move(onComboUp), std::move(comboExistCallBack),
                             std::move(openChestEvent), comboEachBlockDestroyInterval);
}

engine::Routine DiceController::findBlocksRoutine(engine::Ref<DiceController> self, OnComboUp onComboUp,
                                                  ComboExistCallBack comboExistCallBack,
                                                  OpenChestEvent openChestEvent, float interval) {
    if (!self) co_return;
    auto comboList = std::make_shared<ComboList>(self->findComboBlocks());
    if (!comboList->empty()) {
        self->changeRegenPool(*comboList);
        engine::Routine clearing =
            self->doComboEffect(comboList, std::move(onComboUp), std::move(openChestEvent), interval);
        co_await std::move(clearing);
        if (comboExistCallBack) comboExistCallBack(true);
    } else {
        self->resetRegenPool();
        if (comboExistCallBack) comboExistCallBack(false);
    }
}

engine::Routine DiceController::doComboEffect(std::shared_ptr<ComboList> comboList, OnComboUp onComboUp,
                                              OpenChestEvent openChestEvent, float comboEachBlockDestroyInterval) {
    return clearingPassRoutine(engine::Ref<DiceController>(this), std::move(comboList), std::move(onComboUp),
                               std::move(openChestEvent), comboEachBlockDestroyInterval);
}

engine::Routine DiceController::clearingPassRoutine(engine::Ref<DiceController> self,
                                                    std::shared_ptr<ComboList> comboList, OnComboUp onComboUp,
                                                    OpenChestEvent openChestEvent, float interval) {
    if (!comboList) comboList = std::make_shared<ComboList>();
    for (const DiceRefList& refs : *comboList) {
        if (!self) co_return;
        DiceList block;
        for (const auto& r : refs)
            if (r) block.push_back(r.get());
        if (block.empty()) continue;
        if (refs.size() == 1 && block.front()->diceTopFaceElementType() == T::Chest) {
            engine::Ref<Dice> chest = refs.front();
            self->destroyStart(chest.get());
            if (openChestEvent) {
                engine::Routine opening = openChestEvent(chest.get(), engine::Routine());
                if (opening.valid()) co_await std::move(opening);
            }
            if (!self) co_return;
            if (chest) self->destroyDone(chest.get());
            continue;
        }
        const int size = static_cast<int>(block.size());
        int picked = engine::Random::range(0, size);
        if (picked < 0 || picked >= size) picked = 0;
        const char* fxId = size == 3 ? "GFX0127" : size == 4 ? "GFX0128" : size == 5 ? "GFX0129" : size > 5 ? "GFX0130" : nullptr;
        if (fxId) {
            FXLManager* fx = FXLManager::playGFX(fxId, self->_dicesParent ? self->_dicesParent->gameObject() : nullptr,
                                                 engine::Layers::nameToLayer("Indicator"));
            if (fx) fx->transform()->setPosition(block[static_cast<size_t>(picked)]->transform()->position());
        }
        UIController* ui = UIController::GetInstance();
        for (Dice* d : block) {
            self->destroyStart(d);
            d->destroy(destroyCallback(self, nullptr), size);
            if (ui) ui->playCDUpFx();
        }
        if (onComboUp) onComboUp(block);
        if (interval > 0) co_await engine::WaitForSeconds(interval);
    }
    co_await engine::WaitForSeconds(0.15f);
}

void DiceController::destroyStart(Dice* dice) {
    if (!dice) return;
    _activeDices.erase(std::remove_if(_activeDices.begin(), _activeDices.end(),
                                      [dice](const engine::Ref<Dice>& r) { return r.get() == dice || !r; }),
                       _activeDices.end());
    if (GridInfo* g = gridAt(dice->coordinate)) g->Free();
}

void DiceController::destroyDone(Dice* dice) {
    if (dice) BoardObjects::despawn(BoardObjects::InGame, dice->transform());
}

// ---------------------------------------------------------------- refill planning

void DiceController::generateGridInfoMap(bool allowChain, bool genHeartEnabled) {
    // The texts are built only when debug logging is on: the plan runs at every turn end.
    if (QB_Setting::SHOW_DEBUG_LOG)
        DebugHelper::Log(std::string("generateGridInfoMap,allowChain:") + (allowChain ? "True" : "False"));
    TopPass pass(*this);
    int readyCount = 0, readyTwo = 0, readyThree = 0;
    for (const auto& [key, g] : _gridInfoDict) {
        (void)key;
        if (!g.isReady()) continue;
        ++readyCount;
        const int n = g.getNumOfElementOfDice();
        if (n == 2) ++readyTwo;
        if (n == 3) ++readyThree;
    }
    const int needed = _max_ActiveDices - static_cast<int>(_activeDices.size()) - readyCount;
    if (QB_Setting::SHOW_DEBUG_LOG) DebugHelper::Log("numOfDiceRequired:" + std::to_string(needed));
    if (needed < 1) return;

    // Candidate map: Free cells and the top elements a new die may show there.
    using diceRefill::Candidate;
    using diceRefill::RefillTops;
    // The plan's buffers are the controller's, borrowed for the plan and given back at its end.
    struct Borrowed {
        std::unique_ptr<RefillScratch>& home;
        std::unique_ptr<RefillScratch> scratch;
        ~Borrowed() { home = std::move(scratch); }
    } borrowed{_refillScratch, std::move(_refillScratch)};
    if (!borrowed.scratch) borrowed.scratch = std::make_unique<RefillScratch>();
    RefillScratch& scratch = *borrowed.scratch;
    std::vector<Candidate>& candidates = scratch.candidates;
    candidates.clear();
    for (size_t at = 0; at < _gridInfoDict.size(); ++at) {
        const auto& [key, g] = _gridInfoDict.at(at);
        if (!g.isFree()) continue;
        const std::optional<IntVector2>& point = _gridInfoDict.pointAt(at);
        const IntVector2 c = point ? *point : IntVector2(key);
        if (!_activeZone.Contains(c)) continue;
        RefillTops tops{T::Fire, T::Wood, T::Water, T::Thunder, T::Heart};
        if (_chestExist && c != _keyCoor) tops.push_back(T::Chest);
        for (IntVector2 step : kSideSteps) {
            const IntVector2 n = c + step;
            if (!_activeZone.Contains(n)) continue;
            const GridInfo* ng = gridAt(n);
            if (!ng) continue;
            if (ng->isTaken()) {
                if (const Dice* d = ng->dice()) {
                    removeAll(tops, passTopOf(n, d));
                    continue;
                }
            }
            if (ng->isReady()) removeAll(tops, plannedUp(*ng));
        }
        if (!tops.empty()) candidates.push_back({c, tops});
    }
    int liveCount = static_cast<int>(candidates.size());
    const int zoneW = std::max(0, _activeZone.width), zoneH = std::max(0, _activeZone.height);
    std::vector<int>& candidateIndex = scratch.candidateIndex;
    candidateIndex.assign(static_cast<size_t>(zoneW) * static_cast<size_t>(zoneH), -1);
    auto candidateAt = [&](IntVector2 n) -> Candidate* {
        const int dx = n.x - _activeZone.xMin, dz = n.z - _activeZone.zMin;
        if (dx < 0 || dz < 0 || dx >= zoneW || dz >= zoneH) return nullptr;
        const int i = candidateIndex[static_cast<size_t>(dx) * static_cast<size_t>(zoneH) + static_cast<size_t>(dz)];
        return i < 0 || !candidates[static_cast<size_t>(i)].live ? nullptr : &candidates[static_cast<size_t>(i)];
    };
    diceRefill::RefillHolders& holders = scratch.holders;
    holders.reset(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        const IntVector2 c = candidates[i].coor;
        candidateIndex[static_cast<size_t>(c.x - _activeZone.xMin) * static_cast<size_t>(zoneH) +
                       static_cast<size_t>(c.z - _activeZone.zMin)] = static_cast<int>(i);
        for (T t : candidates[i].tops) holders.add(i, t);
    }
    // A candidate's end: it holds none of its tops any more.
    auto retire = [&](Candidate& cand) {
        cand.live = false;
        --liveCount;
        for (T t : cand.tops) holders.remove(static_cast<size_t>(&cand - candidates.data()), t);
    };
    if (candidates.empty())
        DebugHelper::LogError("There are no any possible grid. Try check the algrithm is correct.");

    int hearts = 0;
    if (genHeartEnabled) {
        std::array<float, 3> table = QB_Setting::heartGenProbability;
        InGameGlobalSkillEffectData* fx = globalSkillEffectData();
        // The fix is read for the 1- and 2-heart chances; how it should change them is not settled.
        for (int i = 1; i < 3; ++i)
            if (fx) (void)fx->heartDropFix();
        table[0] = 1 - (table[1] + table[2]);
        float r = engine::Random::value();
        for (int i = 0; i < 3; ++i) {
            if (r < table[static_cast<size_t>(i)]) {
                hearts = i;
                break;
            }
            r -= table[static_cast<size_t>(i)];
        }
    }

    int twoLeft = 0, threeLeft = 0;
    int activeTwo = 0, activeThree = 0;
    for (const auto& d : _activeDices) {
        if (!d) continue;
        if (d->getNumOfElementOfDice() == 2) ++activeTwo;
        if (d->getNumOfElementOfDice() == 3) ++activeThree;
    }
    if (_max_twoElementDices > 0) twoLeft = std::max(0, _max_twoElementDices - activeTwo - readyTwo);
    if (_max_threeElementDices > 0) threeLeft = std::max(0, _max_threeElementDices - activeThree - readyThree);

    const int rounds = std::min(needed, liveCount);
    if (rounds < 1) return;
    bool chestTried = false;
    // Scratch lists of the rounds, reused so that a round allocates nothing.
    std::vector<int>& untried = scratch.untried;
    std::vector<IntVector2>& wouldBe = scratch.wouldBe;
    for (int round = 0; round < rounds; ++round) {
        if (liveCount == 0) break;
        // The target: a pool ticket, unless the chest or a drawn heart comes first. The chest
        // stays owed to the board until a cell takes it; it is tried once per plan.
        const bool chestTurn = _chestExist && !chestTried;
        if (_regenDicePool.empty() && !chestTurn && hearts <= 0) {
            // Chained rounds removed every element: nothing is left to place.
            DebugHelper::LogWarning("generateGridInfoMap: the regeneration pool is empty; the refill ends.");
            break;
        }
        T target = T::Other;
        if (!_regenDicePool.empty()) {
            int i = engine::Random::range(0, static_cast<int>(_regenDicePool.size()));
            if (i < 0 || i >= static_cast<int>(_regenDicePool.size())) i = 0;
            target = _regenDicePool[static_cast<size_t>(i)];
        }
        if (chestTurn) {
            target = T::Chest;
            chestTried = true;
        } else if (hearts > 0) {
            target = T::Heart;
            --hearts;
        }

        int chosen = -1;
        T top = target;
        if (allowChain) {
            untried.clear();
            for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
                const Candidate& cand = candidates[static_cast<size_t>(i)];
                if (cand.live && !(target == T::Chest && cand.coor == _keyCoor)) untried.push_back(i);
            }
            while (!untried.empty()) {
                int j = engine::Random::range(0, static_cast<int>(untried.size()));
                if (j < 0 || j >= static_cast<int>(untried.size())) j = 0;
                const int idx = untried[static_cast<size_t>(j)];
                wouldBe.clear();
                checkBlockForGrid(candidates[static_cast<size_t>(idx)].coor, target, wouldBe);
                if (wouldBe.size() < 5) {
                    chosen = idx;
                    break;
                }
                untried.erase(untried.begin() + j);
            }
            if (chosen < 0) {
                removeAll(_regenDicePool, target);
                DebugHelper::LogError(std::string("DiceGeneration Error: cannot spawn type:") + elementName(target) +
                                      " for all situation. Please check if algorithm has bug.");
                continue;
            }
        } else {
            // A draw among the live candidates that may take the target, in their order.
            const int holding = holders.count(target);
            if (holding == 0) continue;
            int j = engine::Random::range(0, holding);
            if (j < 0 || j >= holding) j = 0;
            chosen = static_cast<int>(holders.nth(target, j));
            if (target != T::Heart && target != T::Chest) {
                // A draw among the candidate's tops other than the heart and the chest, in
                // their order (counted and found in place rather than in a filtered copy).
                const RefillTops& tops = candidates[static_cast<size_t>(chosen)].tops;
                auto normal = [](T t) { return t != T::Heart && t != T::Chest; };
                const int normals = static_cast<int>(std::count_if(tops.begin(), tops.end(), normal));
                int k = engine::Random::range(0, normals);
                if (k < 0 || k >= normals) k = 0;
                top = target;
                for (T t : tops)
                    if (normal(t) && k-- == 0) {
                        top = t;
                        break;
                    }
            }
        }

        T front = top, right = top;
        if (top != T::Heart && top != T::Chest) {
            if (threeLeft > 0) {
                front = Element::getRandomElementExcepts({Element(T::Heart), Element(top)}).type();
                right = Element::getRandomElementExcepts({Element(T::Heart), Element(top), Element(front)}).type();
                --threeLeft;
            } else if (twoLeft >= 1) {
                front = right =
                    Element::getRandomElementExcepts({Element(T::Heart), Element(top), Element(neutralPartner(top))})
                        .type();
                --twoLeft;
            }
        }
        // The four turns a new die may stand at, made once: every refilled cell takes one.
        static const std::array<engine::Quaternion, 4> kYawTurns = [] {
            const float yaw[4] = {0, 90, 180, -90};
            std::array<engine::Quaternion, 4> turns{};
            for (size_t i = 0; i < 4; ++i) turns[i] = engine::math::euler(engine::Vector3(0, yaw[i], 0));
            return turns;
        }();
        int y = engine::Random::range(0, 4);
        if (y < 0 || y > 3) y = 0;
        const IntVector2 cell = candidates[static_cast<size_t>(chosen)].coor;
        if (GridInfo* g = gridAt(cell)) {
            g->Ready(kYawTurns[static_cast<size_t>(y)], faceMap(g->releaseFaceElementDict(), top, front, right));
            if (top == T::Chest) _chestExist = false;
        }
        retire(candidates[static_cast<size_t>(chosen)]);
        for (IntVector2 step : kSideSteps) {
            Candidate* next = candidateAt(cell + step);
            if (!next) continue;
            removeAll(next->tops, top);
            holders.remove(static_cast<size_t>(next - candidates.data()), top);
            if (next->tops.empty()) retire(*next);
        }
    }
}

void DiceController::checkBlockForGrid(IntVector2 coor, T type, std::vector<IntVector2>& result) const {
    TopPass pass(*this);
    checkBlockForGridFrom(coor, type, result);
}

void DiceController::checkBlockForGridFrom(IntVector2 coor, T type, std::vector<IntVector2>& result) const {
    if (holds(result, coor)) return;
    result.push_back(coor);
    for (IntVector2 step : kFillOrder) {
        const IntVector2 n = coor + step;
        if (!_activeZone.Contains(n)) continue;
        const GridInfo* g = gridAt(n);
        if (!g) continue;
        T element;
        if (g->isTaken()) {
            if (!g->dice()) continue;
            element = passTopOf(n, g->dice());
        } else if (g->isReady()) {
            element = plannedUp(*g);
        } else {
            continue;
        }
        if (element == type) checkBlockForGridFrom(n, type, result);
    }
}

void DiceController::resetRegenPool() {
    _poolChanged = false;
    _regenDicePool.clear();
    InGameGlobalSkillEffectData* fx = globalSkillEffectData();
    for (T t : Element::getNormalElementTypeList()) {
        // Read for each element; how a fix should change its tickets is not settled.
        if (fx) (void)fx->getElementRegenPoolFix(t);
        for (int i = 0; i < QB_Setting::regenTypeMax; ++i) _regenDicePool.push_back(t);
    }
    DebugHelper::Log("resetRegenPool");
    printRegenPool();
}

void DiceController::changeRegenPool(const ComboList& comboList) {
    if (_poolChanged) return;
    _poolChanged = true;
    for (const auto& block : comboList)
        for (const auto& d : block) {
            if (!d) continue;
            auto it = std::find(_regenDicePool.begin(), _regenDicePool.end(), d->diceTopFaceElementType());
            if (it != _regenDicePool.end()) _regenDicePool.erase(it);
        }
    for (T t : Element::getNormalElementTypeList())
        if (!holds(_regenDicePool, t)) _regenDicePool.push_back(t);
    DebugHelper::Log("changeRegenPool");
    printRegenPool();
}

void DiceController::printRegenPool() const {
    std::string out = "RegenPool:\n";
    for (T t : Element::getNormalElementTypeList())
        out += std::string(elementName(t)) + ":" +
               std::to_string(std::count(_regenDicePool.begin(), _regenDicePool.end(), t)) + "\n";
    DebugHelper::Log(out);
}

// ---------------------------------------------------------------- snapshot

GridInfoMap DiceController::initGridsInfo(const SerializableGridInfoDict* snapshot, bool isResumingGame) {
    GridInfoMap map;
    std::vector<std::string> readyKeys;
    for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
        for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z) {
            const IntVector2 c(x, z);
            if (!_activeZone.Contains(c)) continue;
            const std::string key = c.toKey();
            GridInfo info;
            if (snapshot) {
                auto it = snapshot->find(key);
                if (it != snapshot->end() && it->second) {
                    info = restoredCell(key, *it->second);
                    if (info.isReady()) readyKeys.push_back(key);
                }
            }
            map.set(key, info);
        }
    // Room for a new chest: the refill that follows places exactly the chest. Cells are
    // emptied from a shuffled list of the Ready cells other than the key cell, so the loop
    // always ends and the freed cell can take the chest.
    const int ready = static_cast<int>(readyKeys.size());
    if (snapshot && !isResumingGame && _chestExist && ready >= _max_ActiveDices) {
        const std::string keyCell = _keyCoor.toKey();
        readyKeys.erase(std::remove(readyKeys.begin(), readyKeys.end(), keyCell), readyKeys.end());
        for (size_t i = readyKeys.size(); i > 1; --i) {
            int j = engine::Random::range(0, static_cast<int>(i));
            if (j < 0 || j >= static_cast<int>(i)) j = 0;
            std::swap(readyKeys[i - 1], readyKeys[static_cast<size_t>(j)]);
        }
        const int toEmpty = std::min(ready - _max_ActiveDices + 1, static_cast<int>(readyKeys.size()));
        for (int i = 0; i < toEmpty; ++i) map.set(readyKeys[static_cast<size_t>(i)], GridInfo());
    }
    return map;
}

GridInfo DiceController::restoredCell(const std::string& key, const GridInfoForSerialization& saved) {
    // A snapshot holds Ready and Free cells only; a die is rebuilt from its Up, Front and
    // Right faces. Any other record (a damaged or foreign save) would leave a cell that no
    // die can ever use, so it comes back Free.
    if (saved.state == Grid_State::Free) return GridInfo();
    const auto& faces = saved.faceElementDict;
    const bool hasFaces = faces && faces->count(Dice::FaceName::Up) && faces->count(Dice::FaceName::Front) &&
                          faces->count(Dice::FaceName::Right);
    if (saved.state == Grid_State::Ready && hasFaces) return GridInfo(saved);
    DebugHelper::LogWarning("DiceController.initGridsInfo: the saved cell " + key +
                            " is neither Free nor a Ready die with faces; it is restored Free.");
    return GridInfo();
}

bool DiceController::snapshotCacheHolds(bool forNextRound) const {
    const SnapshotCache& c = _snapshotCache;
    if (!c.valid || c.forNextRound != forNextRound) return false;
    const IntRect& z = _activeZone;
    if (z.xMin != c.zone.xMin || z.zMin != c.zone.zMin || z.width != c.zone.width || z.height != c.zone.height)
        return false;
    if (static_cast<bool>(z.disabledArea) != c.hasDisabled || (z.disabledArea && *z.disabledArea != c.disabled))
        return false;
    if (_activeDices.size() != c.dice.size()) return false;
    for (size_t i = 0; i < _activeDices.size(); ++i) {
        const Dice* d = _activeDices[i].get();
        const SnapshotDie& was = c.dice[i];
        if (!d) return false;  // a die destroyed since: built again (as it was before)
        if (!(d->coordinate == was.cell)) return false;
        const engine::Quaternion r = d->transform()->localRotation();
        if (std::memcmp(&r, &was.rotation, sizeof r) != 0) return false;
        if (static_cast<bool>(d->facesElement) != was.hasFaces) return false;
        if (d->facesElement) {
            if (d->facesElement->size() != was.faces.size()) return false;
            size_t k = 0;
            for (const auto& [face, element] : *d->facesElement) {
                if (face != was.faces[k].first || element.type() != was.faces[k].second) return false;
                ++k;
            }
        }
        if (forNextRound && (d->diceTopFaceElementType() == T::Chest) != was.left) return false;
    }
    return true;
}

DiceController::SerializableGridInfoDict DiceController::getCurrentGridInfoDict(bool forNextRound) {
    // A board whose zone is laid out by a subclass of its own is built every time.
    if (typeid(*this) != typeid(DiceController)) return buildGridInfoDict(forNextRound);
    if (snapshotCacheHolds(forNextRound)) return _snapshotCache.cells;
    SerializableGridInfoDict out = buildGridInfoDict(forNextRound);
    SnapshotCache& c = _snapshotCache;
    c.valid = false;
    c.forNextRound = forNextRound;
    c.zone = IntRect(_activeZone.xMin, _activeZone.zMin, _activeZone.width, _activeZone.height);
    c.hasDisabled = static_cast<bool>(_activeZone.disabledArea);
    c.disabled = c.hasDisabled ? *_activeZone.disabledArea : std::vector<IntVector2>{};
    c.dice.clear();
    for (const auto& ref : _activeDices) {
        const Dice* d = ref.get();
        if (!d) return out;  // not kept: the next snapshot is built again
        SnapshotDie die;
        die.cell = d->coordinate;
        die.rotation = d->transform()->localRotation();
        die.hasFaces = static_cast<bool>(d->facesElement);
        if (d->facesElement)
            for (const auto& [face, element] : *d->facesElement) die.faces.emplace_back(face, element.type());
        die.left = forNextRound && d->diceTopFaceElementType() == T::Chest;
        c.dice.push_back(std::move(die));
    }
    c.cells = out;
    c.valid = true;
    return out;
}

DiceController::SerializableGridInfoDict DiceController::buildGridInfoDict(bool forNextRound) {
    if (typeid(*this) == typeid(DiceController)) {
        // This board's own cells for no snapshot are every cell of the zone, Free: the snapshot
        // is written from the zone and a table of the dice by cell, without laying a cell map.
        const IntRect& zone = _activeZone;
        const int w = std::max(0, zone.width), h = std::max(0, zone.height);
        std::vector<const Dice*> onCell(static_cast<size_t>(w) * static_cast<size_t>(h), nullptr);
        auto cellIndex = [&](IntVector2 c) {
            return static_cast<size_t>(c.x - zone.xMin) * static_cast<size_t>(h) + static_cast<size_t>(c.z - zone.zMin);
        };
        for (const auto& d : _activeDices) {
            if (!d) continue;
            if (forNextRound && d->diceTopFaceElementType() == T::Chest) continue;
            if (zone.Contains(d->coordinate)) onCell[cellIndex(d->coordinate)] = d.get();  // the later of two
        }
        // A cell that would be built as the last snapshot built it keeps that snapshot's object:
        // a cell Free then and now, or the cell of a die unturned since and with the same faces
        // as the object's copy (no code changes a snapshot's objects once made). A die's angles
        // and its face copy were most of a build. An object stays at its own cell, so no two
        // cells of a snapshot share one and a save writes each in full, as before.
        const SnapshotCache& last = _snapshotCache;
        std::vector<const SnapshotDie*> lastOnCell;
        if (last.valid) {
            lastOnCell.assign(onCell.size(), nullptr);
            for (const SnapshotDie& was : last.dice)
                if (!was.left && zone.Contains(was.cell)) lastOnCell[cellIndex(was.cell)] = &was;  // the later of two
        }
        auto kept = [&last](const std::string& key, const Dice* d,
                            const SnapshotDie* was) -> std::shared_ptr<GridInfoForSerialization> {
            auto it = last.cells.find(key);
            if (it == last.cells.end() || !it->second) return nullptr;
            const GridInfoForSerialization& o = *it->second;
            if (!d) return o.state == Grid_State::Free && !o.faceElementDict && !was ? it->second : nullptr;
            if (!was || o.state != Grid_State::Ready || !o.sv3) return nullptr;
            const engine::Quaternion r = d->transform()->localRotation();
            if (std::memcmp(&r, &was->rotation, sizeof r) != 0) return nullptr;
            if (static_cast<bool>(d->facesElement) != static_cast<bool>(o.faceElementDict)) return nullptr;
            if (d->facesElement) {
                const Dice::FaceElementDict& now = *d->facesElement;
                const Dice::FaceElementDict& then = *o.faceElementDict;
                if (now.size() != then.size()) return nullptr;
                for (auto a = now.begin(), b = then.begin(); a != now.end(); ++a, ++b)
                    if (a->first != b->first || a->second.type() != b->second.type()) return nullptr;
            }
            return it->second;
        };
        SerializableGridInfoDict out;
        for (int x = zone.xMin; x < zone.xMax(); ++x)
            for (int z = zone.zMin; z < zone.zMax(); ++z) {
                const IntVector2 c(x, z);
                if (!zone.Contains(c)) continue;
                const size_t i = cellIndex(c);
                const Dice* d = onCell[i];
                std::string key = c.toKey();
                if (last.valid) {
                    if (auto same = kept(key, d, lastOnCell[i])) {
                        out.emplace(std::move(key), std::move(same));
                        continue;
                    }
                }
                GridInfo g;
                if (d)
                    g.Ready(d->transform()->localRotation(),
                            d->facesElement ? std::make_shared<Dice::FaceElementDict>(*d->facesElement) : nullptr);
                out.emplace(std::move(key), g.toSerializableObj());
            }
        return out;
    }
    GridInfoMap fresh = initGridsInfo(nullptr, true);
    for (const auto& d : _activeDices) {
        if (!d) continue;
        if (forNextRound && d->diceTopFaceElementType() == T::Chest) continue;
        GridInfo* g = fresh.find(d->coordinate.toKey());
        if (!g) continue;
        auto faces = d->facesElement ? std::make_shared<Dice::FaceElementDict>(*d->facesElement) : nullptr;
        g->Ready(d->transform()->localRotation(), faces);
    }
    SerializableGridInfoDict out;
    for (const auto& [key, g] : fresh) out[key] = g.toSerializableObj();
    return out;
}

// ---------------------------------------------------------------- skill operations

DiceController::DiceList DiceController::selectDicesForSkill(bool elementOrNumOfElement, int numOfElementType,
                                                             T element, int count, bool otherMeansAll) const {
    DiceList matches;
    for (const auto& [key, g] : _gridInfoDict) {
        (void)key;
        Dice* d = g.isTaken() ? g.dice() : nullptr;
        if (!d) continue;
        const T top = d->diceTopFaceElementType();
        bool match;
        if (elementOrNumOfElement)
            match = d->getNumOfElementOfDice() == 1 && top == element;
        else if (otherMeansAll && numOfElementType == 1 && element == T::Other)
            match = top != T::Chest;
        else  // a chest is never taken for a die of some number of elements
            match = d->getNumOfElementOfDice() == numOfElementType && top != T::Chest;
        if (match) matches.push_back(d);
    }
    if (count == -1 || count >= static_cast<int>(matches.size())) return matches;
    const int keep = std::max(0, count);
    std::vector<int> drawn;
    while (static_cast<int>(drawn.size()) < keep) {
        int i = engine::Random::range(0, static_cast<int>(matches.size()));
        if (i < 0 || i >= static_cast<int>(matches.size()) || holds(drawn, i)) continue;
        drawn.push_back(i);
    }
    DiceList out;
    for (int i : drawn) out.push_back(matches[static_cast<size_t>(i)]);
    return out;
}

engine::Routine DiceController::activeSkill_changeDices(bool fromElementOrNumOfElement, int fromNumOfElementType,
                                                        T fromElementType, int fromCount,
                                                        bool toElementOrNumOfElement, int toNumOfElementType,
                                                        T toElementType) {
    const DiceList selected =
        selectDicesForSkill(fromElementOrNumOfElement, fromNumOfElementType, fromElementType, fromCount, true);
    return changeDicesRoutine(engine::Ref<DiceController>(this), DiceRefList(selected.begin(), selected.end()),
                              toElementOrNumOfElement, toNumOfElementType, toElementType);
}

engine::Routine DiceController::changeDicesRoutine(engine::Ref<DiceController> self, DiceRefList selected,
                                                   bool toElementOrNumOfElement, int toNumOfElementType,
                                                   T toElementType) {
    if (!self) co_return;
    float effectTime = 0;
    for (const auto& d : selected)
        if (d) effectTime = d->playChangeElementFX();
    co_await engine::WaitForSeconds(effectTime / 2);
    for (const auto& d : selected) {
        if (!d) continue;
        if (toElementOrNumOfElement) d->changeDiceToSingleElement(toElementType);
        else d->changeDiceToMultiRandomElements(toNumOfElementType);
    }
    co_await engine::WaitForSeconds(effectTime / 2);
}

int DiceController::activeSkill_getDestroyDicesCount(bool elementOrNumOfElement, int numOfElementType,
                                                     T elementToDestroy, int count) {
    const int matches =
        static_cast<int>(selectDicesForSkill(elementOrNumOfElement, numOfElementType, elementToDestroy, -1, false).size());
    return count == -1 ? matches : std::min(count, matches);
}

engine::Routine DiceController::activeSkill_destroyDices(bool elementOrNumOfElement, int numOfElementType,
                                                         T elementToDestroy, int count) {
    const DiceList selected = selectDicesForSkill(elementOrNumOfElement, numOfElementType, elementToDestroy, count, false);
    return destroyAndRefillRoutine(engine::Ref<DiceController>(this), DiceRefList(selected.begin(), selected.end()),
                                   true);
}

engine::Routine DiceController::activeSkill_resetAllDices() {
    DiceList selected;
    for (const auto& [key, g] : _gridInfoDict) {
        (void)key;
        Dice* d = g.isTaken() ? g.dice() : nullptr;
        if (d && d->diceTopFaceElementType() != T::Chest) selected.push_back(d);
    }
    return destroyAndRefillRoutine(engine::Ref<DiceController>(this), DiceRefList(selected.begin(), selected.end()),
                                   false);
}

engine::Routine DiceController::destroyAndRefillRoutine(engine::Ref<DiceController> self, DiceRefList selected,
                                                        bool spareOneWhenAll) {
    if (!self) co_return;
    int taken = 0;
    for (const auto& [key, g] : self->_gridInfoDict) {
        (void)key;
        if (g.isTaken()) ++taken;
    }
    if (self->_isAllDiceSinked) {
        engine::Routine rising = self->floatAllDices();
        co_await std::move(rising);
    }
    if (!self) co_return;
    if (!selected.empty()) {
        const int n = static_cast<int>(selected.size());
        if (spareOneWhenAll && n == taken) {
            // Never the whole board: one die (never the last of the list, unless it is the only one) stays.
            int spared = engine::Random::range(0, n - 1);
            if (spared < 0 || spared > std::max(0, n - 2)) spared = 0;
            selected.erase(selected.begin() + spared);
        }
        auto outstanding = std::make_shared<int>(0);
        for (const auto& ref : selected) {
            Dice* d = ref.get();
            if (!d) continue;
            ++*outstanding;
            self->destroyStart(d);
            d->destroy(destroyCallback(self, outstanding), 2);
        }
        if (*outstanding > 0) {
            engine::Routine destroyed =
                RoutineHelper::WaitForFlagUp([outstanding] { return *outstanding < 1; }, 0.5f, 10.0f);
            co_await std::move(destroyed);
        }
    }
    if (!self) co_return;
    self->resetRegenPool();
    engine::Routine spawning = self->spawnDices(false, false, false, QB_Setting::eachDiceSpawnInterval);
    co_await std::move(spawning);
}
