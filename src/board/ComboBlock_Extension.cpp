/*
 * Picks blocks, or their dice counts, out of a list by element. The count-based functions share
 * one helper, so they read an element count the same way.
 */
#include "board/ComboBlock_Extension.h"

namespace {
int countOf(const ComboBlock& c, int diceElementCount) {
    if (diceElementCount == 1) return c.countOfOneElementDice;
    if (diceElementCount == 2) return c.countOfTwoElementDice;
    return c.countOfThreeElementDice;
}
}  // namespace

std::vector<ComboBlock> ComboBlock_Extension::filterByDiceElementCount(const std::vector<ComboBlock>& list,
                                                                       int diceElementCount) {
    std::vector<ComboBlock> out;
    // Size equal to the count means every die qualifies: a block of 4 with one two-element die
    // fails for 2.
    for (const auto& c : list)
        if (c.blockSize == countOf(c, diceElementCount)) out.push_back(c);
    return out;
}

std::vector<ComboBlock> ComboBlock_Extension::filterByDiceElementType(const std::vector<ComboBlock>& list,
                                                                      Element::Type type) {
    std::vector<ComboBlock> out;
    for (const auto& c : list)
        if (c.type == type) out.push_back(c);
    return out;
}

std::vector<int> ComboBlock_Extension::getEachBlockDiceElementCount(const std::vector<ComboBlock>& list,
                                                                    int diceElementCount) {
    std::vector<int> out;
    // Blocks without a match add no entry, so positions in the result do not line up with the
    // list.
    for (const auto& c : list)
        if (countOf(c, diceElementCount) > 0) out.push_back(countOf(c, diceElementCount));
    return out;
}
