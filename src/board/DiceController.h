#pragma once
// The battle scene's controller of the dice board: the cell map of the district's active
// zone, the dice standing on it and everything that changes them. It lays out a
// district's first board, spawns dice into planned cells, rolls dice on moves (one queue
// plays every roll in turn while the cell map is already up to date), finds and clears
// blocks, plans refills from the regeneration pool, takes and restores the board
// snapshot, and runs the dice operations of skills.
//
// The tutorial's board subclasses it: the five planning and searching steps are virtual
// and the controller's own paths call them through virtual dispatch; the named fields
// are protected. Routines returned here are unstarted; callers run them (usually on this
// controller) and wait for them. They hold the controller by handle and end quietly if
// it is destroyed while they wait.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/InGameControllerBase.h"
#include "board/ComboBlock.h"
#include "board/Dice.h"
#include "board/Element.h"
#include "board/GridInfo.h"
#include "board/GridInfoForSerialization.h"
#include "board/GridInfoMap.h"
#include "board/Zone.h"
#include "foundation/Direction.h"
#include "foundation/IntRect.h"
#include "foundation/IntVector2.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"

class InGameGlobalSkillEffectData;

class DiceController : public InGameControllerBase<DiceController> {
public:
    DiceController();
    ~DiceController() override;

    // The board snapshot: cell key -> saved cell.
    using SerializableGridInfoDict = std::map<std::string, std::shared_ptr<GridInfoForSerialization>>;
    // One block during a search (used within one frame).
    using DiceList = std::vector<Dice*>;
    // The blocks of one clearing pass; handles, because the pass waits between blocks.
    using DiceRefList = std::vector<engine::Ref<Dice>>;
    using ComboList = std::vector<DiceRefList>;
    // Called with each cleared block's dice as their destruction starts.
    using OnComboUp = std::function<void(const DiceList&)>;
    // Called once per block search with whether it found anything to clear.
    using ComboExistCallBack = std::function<void(bool)>;
    // Makes the chest-opening routine for a chest die; the routine argument is an optional
    // inner routine (an invalid Routine for none).
    using OpenChestEvent = std::function<engine::Routine(Dice*, engine::Routine)>;
    using DicesParamDict = std::map<std::string, int>;

    // A pending roll: the die and its direction.
    struct MovementRecord {
        engine::Ref<Dice> dice;
        QuorvelBrevint::Direction dir;
    };

    // --- set in the battle scene ---
    std::shared_ptr<engine::PoolTemplate> diceTemplate;
    engine::Ref<engine::GameObject> oscillatingObj;  // created by init when not set

    // --- set-up and spawning ---
    // zoneData: the parsed zone (its active rectangle is kept); dicesParam: the limits
    // "max_ActiveDices_Count", "two_ElementDice_limit" and "three_ElementDice_limit"
    // (a missing one is logged and read as 0).
    virtual void init(const ZoneLayout& zoneData, const DicesParamDict& dicesParam);
    // snapshot may be null (a fresh board).
    virtual engine::Routine spawnInitialDices(std::shared_ptr<SerializableGridInfoDict> snapshot, bool chestExist,
                                              IntVector2 keyCoor, bool isResumingGame);
    virtual engine::Routine spawnDices(bool forInitial, bool allowChain, bool forFever, float eachDiceSpawnInterval);
    virtual engine::Routine sinkAllDices();
    virtual engine::Routine floatAllDices();
    virtual void onOscillatingCycleComplete();

    // --- moves ---
    // The die on an active cell when the cell is Taken, else none.
    virtual Dice* getTakenDice(IntVector2 coor) const;
    virtual bool checkIfGridFree(IntVector2 coor) const;
    // For front, back, left, right: the neighbour lies in the zone and a die is Taken on it.
    virtual std::map<QuorvelBrevint::Direction::Side, bool> getSurroundingDicesExist(IntVector2 coor) const;
    // Accepts one roll into a Free neighbouring cell, or ignores it silently.
    virtual void moveDice(Dice* dice, QuorvelBrevint::Direction dir);
    // No roll is queued or running (false before init).
    virtual bool isAllDicesStatic() const;

    // --- blocks and clearing ---
    // Finds the blocks (a chest on the key cell first), thins or resets the pool, runs the
    // clearing pass and reports whether anything was found.
    virtual engine::Routine doComboEffect(OnComboUp onComboUp, ComboExistCallBack comboExistCallBack,
                                          OpenChestEvent openChestEvent, float comboEachBlockDestroyInterval);
    // Off the board at once: out of the active dice, its cell Free.
    virtual void destroyStart(Dice* dice);

    // --- refill planning and the regeneration pool ---
    // The would-be block of a die of that element on the cell, planned dice included.
    virtual void checkBlockForGrid(IntVector2 coor, Element::Type type, std::vector<IntVector2>& result) const;
    virtual void resetRegenPool();
    virtual void changeRegenPool(const ComboList& comboList);
    virtual void printRegenPool() const;
    virtual void printCellsState() const;

    // --- snapshot ---
    // Built again only when the board differs from the last snapshot's (its zone, or a die's
    // cell, rotation or faces): a battle takes one after every skill, mostly of a board that
    // did not change. The cells of an unchanged board are the last snapshot's cell objects,
    // which nothing changes once made.
    virtual SerializableGridInfoDict getCurrentGridInfoDict(bool forNextRound);
    // Puts the board's dice in the order a board restored from its snapshot has (by cell,
    // x then z), so that a battle resumed from a save point searches its blocks in the same
    // order as the uninterrupted one. Called where a save's snapshot is taken.
    void orderDicesAsRestored();

    // --- skill operations ---
    virtual engine::Routine activeSkill_changeDices(bool fromElementOrNumOfElement, int fromNumOfElementType,
                                                    Element::Type fromElementType, int fromCount,
                                                    bool toElementOrNumOfElement, int toNumOfElementType,
                                                    Element::Type toElementType);
    virtual int activeSkill_getDestroyDicesCount(bool elementOrNumOfElement, int numOfElementType,
                                                 Element::Type elementToDestroy, int count);
    virtual engine::Routine activeSkill_destroyDices(bool elementOrNumOfElement, int numOfElementType,
                                                     Element::Type elementToDestroy, int count);
    virtual engine::Routine activeSkill_resetAllDices();

    // --- read-only views ---
    IntRect activeZone_readyonly() const { return _activeZone; }
    const GridInfoMap& gridInfoDict_readyonly() const { return _gridInfoDict; }
    const std::vector<engine::Ref<Dice>>& activeDices_readyonly() const { return _activeDices; }

    // Read by tests and tools.
    const std::vector<Element::Type>& regenDicePool() const { return _regenDicePool; }
    bool poolChanged() const { return _poolChanged; }
    bool chestExist() const { return _chestExist; }
    IntVector2 keyCoor() const { return _keyCoor; }
    bool isAllDiceSinked() const { return _isAllDiceSinked; }
    int maxActiveDices() const { return _max_ActiveDices; }
    size_t virtualDicePoolSize() const { return _virtualDicePool.size(); }
    // The virtual die of a rolling die, none when it has no pending roll.
    Dice* virtualDiceOf(const Dice* dice) const;
    size_t pendingMoves() const { return _movementQueue.size(); }

protected:
    // --- the five steps the tutorial's board overrides (in this order) ---
    virtual GridInfoMap initGridsInfo(const SerializableGridInfoDict* snapshot, bool isResumingGame);
    virtual void generateFirst4StageGridInfoMap();
    virtual void generateGridInfoMap(bool allowChain, bool genHeartEnabled);
    virtual void checkBlock(Dice* dice, DiceList& blockList, DiceList& checkedList);
    // The turn end's block search over the active dice, through checkBlock: the chest on the
    // key's cell first, then each block of at least the threshold, in the order of the dice.
    ComboList findComboBlocks();
    // The clearing pass over a found combo list. A subclass that overrides it brings the
    // public overload back into scope with `using DiceController::doComboEffect;`.
    virtual engine::Routine doComboEffect(std::shared_ptr<ComboList> comboList, OnComboUp onComboUp,
                                          OpenChestEvent openChestEvent, float comboEachBlockDestroyInterval);

    // Returns the die's virtual die to the stack and hides it.
    virtual void resetVirtualDice(Dice* dice);
    // The end of a die's destroy animation: back to the pool.
    virtual void destroyDone(Dice* dice);

    virtual Dice* spawnDice(int x, int z, const GridInfo& gridInfo);
    virtual Dice* spawnVirtualDice();
    virtual engine::Routine spawnEachDices(bool forInitial, bool forFever, float eachDiceSpawnInterval);
    // Marks the cell Ready with no rotation and the faces Up, Front (or Up), Right (or Up).
    virtual void generateDiceAt(const std::string& key, Element::Type element,
                                Element::Type front = Element::Type::Other,
                                Element::Type right = Element::Type::Other);
    // Starts the head roll of the queue and re-tests the shaking dice.
    virtual void moveDicesRecursively();
    // The run state's skill fixes; none outside a battle.
    InGameGlobalSkillEffectData* globalSkillEffectData() const;
    // The dice of the selection rules of the skill operations.
    DiceList selectDicesForSkill(bool elementOrNumOfElement, int numOfElementType, Element::Type element, int count,
                                 bool otherMeansAll) const;
    // A snapshot record as a live cell; records that cannot be a cell of the board are Free.
    static GridInfo restoredCell(const std::string& key, const GridInfoForSerialization& saved);
    GridInfo* gridAt(IntVector2 coor);
    const GridInfo* gridAt(IntVector2 coor) const;
    void startPulse(float duration);

    IntRect _activeZone;
    GridInfoMap _gridInfoDict;
    std::vector<engine::Ref<Dice>> _activeDices;
    std::deque<MovementRecord> _movementQueue;
    std::map<const Dice*, int> _movementCountDict;  // keys are identities, never dereferenced
    int _max_ActiveDices = 0;
    int _max_twoElementDices = 0;
    int _max_threeElementDices = 0;
    int _blockSizeThreshold = 2;
    std::vector<Element::Type> _regenDicePool;
    bool _poolChanged = false;
    bool _isAllDiceSinked = false;
    IntVector2 _keyCoor;
    bool _chestExist = false;
    DicesParamDict _dicesParamDict;
    std::vector<engine::Ref<Dice>> _virtualDicePool;  // a stack: the back is the top
    std::map<const Dice*, engine::Ref<Dice>> _virtualDiceAssignDict;
    bool _virtualDiceAssignDictCreated = false;
    engine::Ref<engine::Transform> _dicesParent;
    engine::Ref<engine::Transform> _virtualDicesParent;

private:
    // What one synchronous pass (a block search, a refill plan) has read of each cell of the
    // active zone: the top of its die (from the die's world rotation, worth reading once per
    // pass rather than once per neighbour), the die a flood fill may take in, the search's
    // checked mark. Dice do not move within a pass.
    // Each public entry opens a pass (TopPass); nested entries share the outer one.
    class TopPass;
    struct PassCell {
        const Dice* topOf = nullptr;  // the die whose top `top` is
        Element::Type top = Element::Type::Other;
        bool fillRead = false;        // `fillDie` is read
        Dice* fillDie = nullptr;      // the die a flood fill may take in here (see passFillDie)
        const Dice* checked = nullptr;  // the die here is in the search's checked list
        // The die here is in the running fill's block when `fill` is that fill's number (see checkBlock).
        const Dice* inBlock = nullptr;
        uint32_t fill = 0;
    };
    mutable std::vector<PassCell> _passCells;
    mutable int32_t _passX0 = 0, _passZ0 = 0;
    mutable uint32_t _passW = 0, _passH = 0;  // 0 outside a pass
    // The block search's checked list and how much of it is marked on the cells (see isChecked).
    mutable const DiceList* _passChecked = nullptr;
    mutable size_t _passCheckedMarked = 0;
    // The running flood fill's block list while its dice are marked on their cells (none when
    // the list is looked through instead), and the fill's number the marks carry.
    const DiceList* _passBlock = nullptr;
    uint32_t _passFill = 0;
    mutable int _topPassDepth = 0;
    // The world rotation of the dice's common parent, read once per pass: a die's own world
    // rotation is then one product away, as Transform::rotation computes it.
    mutable const engine::Transform* _passParent = nullptr;
    mutable engine::Quaternion _passParentRotation{1, 0, 0, 0};
    // The run state's skill fixes, looked up once per pass (a block search asks for them at
    // every die).
    mutable InGameGlobalSkillEffectData* _passFx = nullptr;
    // The die's top, read once per pass (inline: most asks find it read).
    Element::Type passTopOf(IntVector2 cell, const Dice* dice) const { return passTopOn(passCellAt(cell), cell, dice); }
    // The same with the cell's pass entry (or none) already found.
    Element::Type passTopOn(const PassCell* known, IntVector2 cell, const Dice* dice) const {
        if (known && known->topOf == dice) return known->top;
        return passTopFirstRead(cell, dice);
    }
    Element::Type passTopFirstRead(IntVector2 cell, const Dice* dice) const;
    Element::Type passTopRead(const Dice* dice) const;
    Dice* passFillDie(IntVector2 cell) const;
    // The same on the cell's entry of the running pass (inline: asked for every neighbour).
    Dice* passFillDieOn(PassCell& known, IntVector2 cell) const {
        if (!known.fillRead) {
            known.fillRead = true;
            known.fillDie = fillDieRead(cell);
        }
        return known.fillDie;
    }
    Dice* fillDieRead(IntVector2 cell) const;
    // The cell's entry of the running pass; none outside a pass or the zone's rectangle.
    // (Inline: the flood fill asks it twice for every neighbour. The pass keeps the rectangle's
    // corner and size, sizes 0 outside a pass, so that one unsigned comparison per axis answers.)
    PassCell* passCellAt(IntVector2 cell) const {
        const uint32_t dx = static_cast<uint32_t>(cell.x) - static_cast<uint32_t>(_passX0);
        const uint32_t dz = static_cast<uint32_t>(cell.z) - static_cast<uint32_t>(_passZ0);
        if (dx >= _passW || dz >= _passH) return nullptr;
        return &_passCells[static_cast<size_t>(dx) * _passH + dz];
    }
    // `known`: the pass entry of the die's own cell, when the caller has found it.
    bool isChecked(const Dice* dice, const DiceList& checkedList, const PassCell* known = nullptr) const;
    const InGameGlobalSkillEffectData* passSkillEffects() const;
    // Buffers of the block search and the refill plan, kept between passes so that a pass
    // allocates nothing per die or cell. A pass borrows them (moves them out and back), so
    // a pass nested in another would only start with empty ones.
    DiceList _searchBlock, _searchChecked;
    struct RefillScratch;
    std::unique_ptr<RefillScratch> _refillScratch;
    void checkBlockFrom(Dice* dice, Element::Type top, DiceList& blockList, DiceList& checkedList,
                        const InGameGlobalSkillEffectData* fx);
    void checkBlockForGridFrom(IntVector2 coor, Element::Type type, std::vector<IntVector2>& result) const;

    static engine::Routine spawnInitialDicesRoutine(engine::Ref<DiceController> self,
                                                    std::shared_ptr<SerializableGridInfoDict> snapshot,
                                                    bool chestExist, IntVector2 keyCoor, bool isResumingGame);
    static engine::Routine spawnDicesRoutine(engine::Ref<DiceController> self, bool forInitial, bool allowChain,
                                             bool forFever, float interval);
    static engine::Routine spawnEachDicesRoutine(engine::Ref<DiceController> self, bool forInitial, bool forFever,
                                                 float interval);
    static engine::Routine sinkRoutine(engine::Ref<DiceController> self);
    static engine::Routine floatRoutine(engine::Ref<DiceController> self);
    static engine::Routine findBlocksRoutine(engine::Ref<DiceController> self, OnComboUp onComboUp,
                                             ComboExistCallBack comboExistCallBack, OpenChestEvent openChestEvent,
                                             float interval);
    static engine::Routine clearingPassRoutine(engine::Ref<DiceController> self, std::shared_ptr<ComboList> comboList,
                                               OnComboUp onComboUp, OpenChestEvent openChestEvent, float interval);
    static engine::Routine changeDicesRoutine(engine::Ref<DiceController> self, DiceRefList selected,
                                              bool toElementOrNumOfElement, int toNumOfElementType,
                                              Element::Type toElementType);
    static engine::Routine destroyAndRefillRoutine(engine::Ref<DiceController> self, DiceRefList selected,
                                                   bool spareOneWhenAll);
    static Dice::DiceCallback landingCallback(engine::Ref<DiceController> self, std::shared_ptr<int> landing,
                                              bool forInitial);
    static Dice::DiceCallback destroyCallback(engine::Ref<DiceController> self, std::shared_ptr<int> outstanding);
    void onDiceLanded(Dice* dice, bool forInitial);
    void onRollEnd(Dice* dice);

    // The last snapshot and what it was made from.
    struct SnapshotDie {
        IntVector2 cell;
        engine::Quaternion rotation{1, 0, 0, 0};
        bool hasFaces = false;
        std::vector<std::pair<Dice::FaceName, Element::Type>> faces;
        bool left = false;  // a chest left out of the next round's snapshot
    };
    struct SnapshotCache {
        bool valid = false;
        bool forNextRound = false;
        IntRect zone;
        std::vector<IntVector2> disabled;
        bool hasDisabled = false;
        std::vector<SnapshotDie> dice;
        SerializableGridInfoDict cells;
    };
    SnapshotCache _snapshotCache;
    // True when the cache holds the snapshot of the board as it is now.
    bool snapshotCacheHolds(bool forNextRound) const;
    SerializableGridInfoDict buildGridInfoDict(bool forNextRound);
};
