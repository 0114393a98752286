#pragma once
// The record of one cleared block: its size, its element (the first die's top face), its
// damage multiplier and how many of its dice carried one, two or three elements. Saved
// with the run state's best turn and read by the battle rules, the skill conditions and
// the result screen; the static operations compare and group a turn's blocks.
//
// The grouping and comparing operations never change the caller's blocks or the order of
// the caller's lists: the best turn is grouped by the battle and again by the result
// screen, and is saved, so changes made by one reader would reach the others and the file.
#include <cstdint>
#include <map>
#include <vector>

#include "board/Element.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class Dice;

class ComboBlock {
public:
    int32_t blockSize = 0;
    Element::Type type = Element::Type::Fire;
    float blockMultiplier = 0;
    int32_t countOfOneElementDice = 0;
    int32_t countOfTwoElementDice = 0;
    int32_t countOfThreeElementDice = 0;

    ComboBlock() = default;
    // From a block's dice, in the order the block search reached them; absent dice count nowhere.
    explicit ComboBlock(const std::vector<Dice*>& block);
    // From the saved form (the six fields under their names); throws std::invalid_argument
    // for a value of the wrong shape.
    explicit ComboBlock(const Value& saved);

    // Orders by block size only: the key order of getComboBlockDict.
    struct SizeLess {
        bool operator()(const ComboBlock& a, const ComboBlock& b) const { return a.blockSize < b.blockSize; }
    };
    using ComboBlockDict = std::map<ComboBlock, int, SizeLess>;

    // Sorts the list in place by size (stable), largest first when desc.
    static void sortComboBlockList(std::vector<ComboBlock>& list, bool desc);
    // The better turn, a or b as given: sizes compared largest first; on a tie the one with
    // more blocks, and b when both are alike.
    static const std::vector<ComboBlock>& compareComboBlockList(const std::vector<ComboBlock>& a,
                                                                const std::vector<ComboBlock>& b);
    // Totals of one-, two- and three-element dice.
    static std::vector<int> getDiceClearedCount(const std::vector<ComboBlock>& list);
    // One key per block size (a copy of the first block of that size, smallest first),
    // holding the multi-element totals of that size; the value counts the blocks.
    static ComboBlockDict getComboBlockDict(const std::vector<ComboBlock>& list);

    static const MemberTable<ComboBlock>& members();
};
