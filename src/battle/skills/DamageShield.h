#pragma once
// Damage shields: puzzles a skill puts on a character (in practice an enemy). Until one
// runs out, the heroes' attack damage on the character is cut unless the turn's cleared
// dice meet the shield's demand. A shield is active while its duration is above 0 or it
// is endless; inactive ones wait in their list for the round end to remove them.
//
// The cut lowers the running damage d to max(1, R), R being (1 - percentage) x d in single
// precision, taken to seven significant digits and rounded half to even.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/ComboBlock.h"
#include "foundation/MemberTable.h"

namespace DamageShield {

using Blocks = std::vector<ComboBlock>;

// The damage after one cut.
int32_t cutDamage(int32_t damage, float percentage);

class DiceCountDamageShield {
public:
    using List = std::vector<std::shared_ptr<DiceCountDamageShield>>;

    bool elementOrNumOfElement = false;
    int32_t numOfElementType = 0;     // 2 counts two-element dice; any other value three-element dice
    int32_t elementTypeIntCode = -1;  // element code, -1 for none
    int32_t baseOn = 0;               // 0 equal, 1 at least, -1 at most, else always passes
    int32_t diceCount = 0;
    int32_t duration = 0;
    bool isInfinity = false;
    float percentage = 1;

    bool isActive() const { return duration > 0 || isInfinity; }
    std::string getDebugStr() const;

    // Whether the cleared blocks meet this shield; no blocks fail.
    static bool checkIfPassShield(const DiceCountDamageShield& shield, const Blocks* blocks);
    // The list applied to the damage: after the first active shield that fails, every
    // later active shield cuts without being tested. True when none cut.
    static bool checkIfPassShield(const List& shields, const Blocks* blocks, int32_t& damage);

    static const MemberTable<DiceCountDamageShield>& members();
};

class BlockCountDamageShield {
public:
    using List = std::vector<std::shared_ptr<BlockCountDamageShield>>;

    int32_t elementTypeIntCode = -1;  // element of the blocks that count, -1 for any
    bool twoOfElementType = false;    // blocks holding two-element dice count
    bool threeOfElementType = false;  // blocks holding three-element dice count
    int32_t blockSize = 0;            // smallest size that counts
    int32_t baseOn = 0;
    int32_t blockCount = 0;
    int32_t duration = 0;
    bool isInfinity = false;
    float percentage = 1;

    bool isActive() const { return duration > 0 || isInfinity; }
    std::string getDebugStr() const;

    static bool checkIfPassShield(const BlockCountDamageShield& shield, const Blocks* blocks);
    static bool checkIfPassShield(const List& shields, const Blocks* blocks, int32_t& damage);

    static const MemberTable<BlockCountDamageShield>& members();
};

class CriticalDamageShield {
public:
    using List = std::vector<std::shared_ptr<CriticalDamageShield>>;

    int32_t duration = 0;
    bool isInfinity = false;
    float percentage = 1;

    bool isActive() const { return duration > 0 || isInfinity; }
    std::string getDebugStr() const;

    // A critical hit passes every shield; otherwise each active shield cuts.
    static bool checkIfPassShield(const List& shields, bool isCritical, int32_t& damage);

    static const MemberTable<CriticalDamageShield>& members();
};

}  // namespace DamageShield
