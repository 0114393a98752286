/*
 * Builds the record of one cleared block from its dice or its saved form, then sorts, compares,
 * totals and groups lists of such records. Sorting looks at block size alone and works in place,
 * so comparing and grouping run it on their own copies.
 */
#include "board/ComboBlock.h"

#include <algorithm>

#include "board/Dice.h"

ComboBlock::ComboBlock(const std::vector<Dice*>& block) {
    blockSize = static_cast<int32_t>(block.size());
    // The first die alone decides the element; with no first die the default, Fire, stays.
    if (!block.empty() && block.front()) type = block.front()->diceTopFaceElementType();
    for (const Dice* d : block) {
        if (!d) continue;
        switch (d->getNumOfElementOfDice()) {
            case 1: ++countOfOneElementDice; break;
            case 2: ++countOfTwoElementDice; break;
            case 3: ++countOfThreeElementDice; break;
            default: break;
        }
    }
    // Each die beyond the first adds 0.5: one die gives 0, four give 1.5.
    blockMultiplier = static_cast<float>(blockSize - 1) * 0.5f;
}

ComboBlock::ComboBlock(const Value& saved) { members().fromValue(*this, saved); }

void ComboBlock::sortComboBlockList(std::vector<ComboBlock>& list, bool desc) {
    if (desc)
        std::stable_sort(list.begin(), list.end(),
                         [](const ComboBlock& a, const ComboBlock& b) { return a.blockSize > b.blockSize; });
    else
        std::stable_sort(list.begin(), list.end(), SizeLess{});
}

const std::vector<ComboBlock>& ComboBlock::compareComboBlockList(const std::vector<ComboBlock>& a,
                                                                  const std::vector<ComboBlock>& b) {
    // The copies serve only to decide; the result refers to the argument itself, so it lives no
    // longer than the caller's list.
    std::vector<ComboBlock> sa = a, sb = b;
    sortComboBlockList(sa, true);
    sortComboBlockList(sb, true);
    const size_t n = std::min(sa.size(), sb.size());
    for (size_t i = 0; i < n; ++i) {
        if (sa[i].blockSize > sb[i].blockSize) return a;
        if (sa[i].blockSize < sb[i].blockSize) return b;
    }
    // Reached when the shorter list matches the start of the longer: 3, 3, 2 beats 3, 3.
    return sa.size() > sb.size() ? a : b;
}

std::vector<int> ComboBlock::getDiceClearedCount(const std::vector<ComboBlock>& list) {
    std::vector<int> totals{0, 0, 0};
    for (const auto& c : list) {
        totals[0] += c.countOfOneElementDice;
        totals[1] += c.countOfTwoElementDice;
        totals[2] += c.countOfThreeElementDice;
    }
    return totals;
}

ComboBlock::ComboBlockDict ComboBlock::getComboBlockDict(const std::vector<ComboBlock>& list) {
    std::vector<ComboBlock> sorted = list;
    // Ascending order puts equal sizes side by side, so checking the last group is enough below.
    // Stability makes the earliest block of a size its key.
    sortComboBlockList(sorted, false);
    // Grouped on copies: the keys are built here, never the caller's blocks.
    std::vector<std::pair<ComboBlock, int>> groups;
    for (const auto& c : sorted) {
        if (groups.empty() || groups.back().first.blockSize != c.blockSize) {
            groups.emplace_back(c, 1);
            continue;
        }
        // The one-element count is not summed; it stays that of the first block.
        ComboBlock& key = groups.back().first;
        key.countOfTwoElementDice += c.countOfTwoElementDice;
        key.countOfThreeElementDice += c.countOfThreeElementDice;
        ++groups.back().second;
    }
    return ComboBlockDict(groups.begin(), groups.end());
}

const MemberTable<ComboBlock>& ComboBlock::members() {
    // Built once, on the first call, and shared from then on.
    static const MemberTable<ComboBlock> table = MemberTable<ComboBlock>("ComboBlock")
                                                     .field("blockSize", &ComboBlock::blockSize)
                                                     .field("type", &ComboBlock::type)
                                                     .field("blockMultiplier", &ComboBlock::blockMultiplier)
                                                     .field("countOfOneElementDice", &ComboBlock::countOfOneElementDice)
                                                     .field("countOfTwoElementDice", &ComboBlock::countOfTwoElementDice)
                                                     .field("countOfThreeElementDice", &ComboBlock::countOfThreeElementDice);
    return table;
}
