#pragma once
// A district of the mission map, as the battle reads it for the board's dice limits
// (a small stand-in until the map walk provides the real one). The map data carries the
// values as "total_dice_max" and "color_dice_max" with the keys "2" and "3".
class District {
public:
    float maxDicePercentage = 0;    // share of the active cells that may hold a die
    int two_ElementDice_limit = 0;  // 0 or less: no two-element dice
    int three_ElementDice_limit = 0;
};
