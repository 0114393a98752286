#pragma once
// Filters over a turn's cleared blocks, read by the skill conditions. Each keeps the
// list order and returns a new list; the caller's blocks are not changed.
#include <vector>

#include "board/ComboBlock.h"

class ComboBlock_Extension {
public:
    // Blocks made only of dice with that many elements (1, 2, any other value: 3).
    static std::vector<ComboBlock> filterByDiceElementCount(const std::vector<ComboBlock>& list, int diceElementCount);
    static std::vector<ComboBlock> filterByDiceElementType(const std::vector<ComboBlock>& list, Element::Type type);
    // The per-block count of dice with that many elements, for blocks where it is above 0.
    static std::vector<int> getEachBlockDiceElementCount(const std::vector<ComboBlock>& list, int diceElementCount);
};
