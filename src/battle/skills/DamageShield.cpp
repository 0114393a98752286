/*
 * Decides whether a hit gets through a participant's damage shields and lowers its damage when it
 * does not. The dice and block tests each reduce the combo's blocks to one number and hand it to
 * compare, while passList walks the list of shields and applies cutDamage from the first failure
 * on. Critical shields skip the counting and look only at whether the hit was critical. The list
 * overloads change damage in place and return true when nothing was cut, so a caller can chain
 * them on one running value.
 */
#include "battle/skills/DamageShield.h"

#include <climits>

#include "foundation/Decimal.h"
#include "foundation/ObjectExtensions.h"

namespace DamageShield {

namespace {

// baseOn picks the test: 0 for exactly, 1 for at least, -1 for at most. With baseOn 1 and wanted
// 6, a count of 6 passes and 5 fails. Other codes let the hit pass.
bool compare(int32_t baseOn, int32_t count, int32_t wanted) {
    switch (baseOn) {
        case 0: return count == wanted;
        case 1: return count >= wanted;
        case -1: return count <= wanted;
        default: return true;
    }
}

// Rounds half to even; the value is already an exact decimal.
int32_t roundHalfEven(const Decimal& d) {
    auto floorValue = d.floorToInt32();
    // No floor means the value does not fit an int32, so the result is pinned to the end its sign
    // points to.
    if (!floorValue) return d.sign() < 0 ? INT32_MIN : INT32_MAX;
    const Decimal frac = d - Decimal::fromInt(*floorValue);
    const Decimal half = *Decimal::parse("0.5");
    // Only an exact half needs the parity check: 2.5 gives 2 and 3.5 gives 4. It holds below zero
    // too, where -2.5 has floor -3 and gives -2.
    if (frac > half) return *floorValue + 1;
    if (frac < half) return *floorValue;
    return (*floorValue % 2 == 0) ? *floorValue : *floorValue + 1;
}

// Once one active shield fails the hit, the later active ones cut it as well without being tested.
// If the second of three shields fails, the second and third both cut, and the first does not.
// Null and inactive shields are skipped, so an empty list passes with damage unchanged.
template <typename S>
bool passList(const std::vector<std::shared_ptr<S>>& shields, const Blocks* blocks, int32_t& damage) {
    bool passed = true;
    for (const auto& s : shields) {
        if (!s || !s->isActive()) continue;
        if (passed && S::checkIfPassShield(*s, blocks)) continue;
        // Each cut works on the already rounded result of the one before, so list order can matter
        // by a point.
        damage = cutDamage(damage, s->percentage);
        passed = false;
    }
    return passed;
}

std::string b(bool v) { return ObjectExtensions::ToString(v); }

}  // namespace

// Takes the given share off the damage and never returns less than 1. 1000 at 0.5 gives 500; at
// 1.0 the product is 0, which is raised to 1. A product that cannot be made a decimal also gives
// 1.
int32_t cutDamage(int32_t damage, float percentage) {
    const float r = (1.0f - percentage) * static_cast<float>(damage);
    auto d = Decimal::fromFloat(r);
    int32_t rounded = d ? roundHalfEven(*d) : 1;
    return rounded < 1 ? 1 : rounded;
}

bool DiceCountDamageShield::checkIfPassShield(const DiceCountDamageShield& s, const Blocks* blocks) {
    // No blocks is a failure outright, even for an "at most" shield that a count of 0 would
    // satisfy.
    if (!blocks || blocks->empty()) return false;
    int32_t count = 0;
    // Dice are counted by block size here, limited to one element unless the code is -1, which
    // counts every block. A code of -1 leads here whatever the flag says.
    if (s.elementOrNumOfElement || s.elementTypeIntCode == -1) {
        const bool byElement = s.elementTypeIntCode != -1;
        const Element::Type element = byElement ? Element::intCodeToElementType(s.elementTypeIntCode) : Element::Type::Other;
        for (const auto& block : *blocks)
            if (!byElement || block.type == element) count += block.blockSize;
    } else {
        // Here the element code is ignored: numOfElementType 2 adds up the two-element dice, and
        // other values the three-element dice.
        for (const auto& block : *blocks)
            count += s.numOfElementType == 2 ? block.countOfTwoElementDice : block.countOfThreeElementDice;
    }
    return compare(s.baseOn, count, s.diceCount);
}

bool DiceCountDamageShield::checkIfPassShield(const List& shields, const Blocks* blocks, int32_t& damage) {
    return passList(shields, blocks, damage);
}

// Counts the blocks that survive all the filters, then compares that number with blockCount. With
// a minimum size of 4, blocks of 5, 4 and 3 give 2. As with dice, having no blocks fails before
// any comparison.
bool BlockCountDamageShield::checkIfPassShield(const BlockCountDamageShield& s, const Blocks* blocks) {
    if (!blocks || blocks->empty()) return false;
    const bool byElement = s.elementTypeIntCode != -1;
    const Element::Type element = byElement ? Element::intCodeToElementType(s.elementTypeIntCode) : Element::Type::Other;
    int32_t kept = 0;
    for (const auto& block : *blocks) {
        if (block.blockSize < s.blockSize) continue;
        if (byElement && block.type != element) continue;
        // One die of a kind the shield does not allow drops the whole block from the count.
        if (!s.twoOfElementType && block.countOfTwoElementDice > 0) continue;
        if (!s.threeOfElementType && block.countOfThreeElementDice > 0) continue;
        ++kept;
    }
    return compare(s.baseOn, kept, s.blockCount);
}

bool BlockCountDamageShield::checkIfPassShield(const List& shields, const Blocks* blocks, int32_t& damage) {
    return passList(shields, blocks, damage);
}

// There is no per-shield test: a critical hit passes them all, and any other hit is cut by each
// active shield in turn. Two shields at 0.5 take 1000 to 500 and then 250.
bool CriticalDamageShield::checkIfPassShield(const List& shields, bool isCritical, int32_t& damage) {
    bool anyActive = false;
    for (const auto& s : shields) {
        if (!s || !s->isActive()) continue;
        anyActive = true;
        if (!isCritical) damage = cutDamage(damage, s->percentage);
    }
    return isCritical || !anyActive;
}

std::string DiceCountDamageShield::getDebugStr() const {
    return "elementOrNumOfElement:" + b(elementOrNumOfElement) + "|numOfElementType:" + std::to_string(numOfElementType) +
           "|elementType:" + std::to_string(elementTypeIntCode) + "|baseOn:" + std::to_string(baseOn) +
           "|diceCount:" + std::to_string(diceCount) + "|duration:" + std::to_string(duration);
}

std::string BlockCountDamageShield::getDebugStr() const {
    return "elementTypeIntCode:" + std::to_string(elementTypeIntCode) + "|twoOfElementType:" + b(twoOfElementType) +
           "|threeOfElementType:" + b(threeOfElementType) + "|baseOn:" + std::to_string(baseOn) +
           "|blockCount:" + std::to_string(blockCount) + "|duration:" + std::to_string(duration);
}

std::string CriticalDamageShield::getDebugStr() const { return "duration:" + std::to_string(duration); }

// The table is a function-local static, so it is built on the first call and the returned
// reference stays valid afterwards.
const MemberTable<DiceCountDamageShield>& DiceCountDamageShield::members() {
    using S = DiceCountDamageShield;
    static const MemberTable<S> table = MemberTable<S>("DamageShield.DiceCountDamageShield")
                                            .field("elementOrNumOfElement", &S::elementOrNumOfElement)
                                            .field("numOfElementType", &S::numOfElementType)
                                            .field("elementTypeIntCode", &S::elementTypeIntCode)
                                            .field("baseOn", &S::baseOn)
                                            .field("diceCount", &S::diceCount)
                                            .field("duration", &S::duration)
                                            .field("isInfinity", &S::isInfinity)
                                            .field("percentage", &S::percentage);
    return table;
}

const MemberTable<BlockCountDamageShield>& BlockCountDamageShield::members() {
    using S = BlockCountDamageShield;
    static const MemberTable<S> table = MemberTable<S>("DamageShield.BlockCountDamageShield")
                                            .field("elementTypeIntCode", &S::elementTypeIntCode)
                                            .field("twoOfElementType", &S::twoOfElementType)
                                            .field("threeOfElementType", &S::threeOfElementType)
                                            .field("blockSize", &S::blockSize)
                                            .field("baseOn", &S::baseOn)
                                            .field("blockCount", &S::blockCount)
                                            .field("duration", &S::duration)
                                            .field("isInfinity", &S::isInfinity)
                                            .field("percentage", &S::percentage);
    return table;
}

const MemberTable<CriticalDamageShield>& CriticalDamageShield::members() {
    using S = CriticalDamageShield;
    static const MemberTable<S> table = MemberTable<S>("DamageShield.CriticalDamageShield")
                                            .field("duration", &S::duration)
                                            .field("isInfinity", &S::isInfinity)
                                            .field("percentage", &S::percentage);
    return table;
}

}  // namespace DamageShield
