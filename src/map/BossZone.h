#pragma once
// A boss zone of the mission map, as the battle reads it for the board's dice limits
// (a small stand-in until the map walk provides the real one): the boss's own values
// while the boss is fought, its minions' values otherwise. The map data carries them as
// "boss_total_dice_max", "boss_minion_total_dice_max", "boss_color_dice_max" and
// "boss_minion_color_dice_max".
class BossZone {
public:
    bool fightingWithBoss = false;
    float boss_maxDicePercentage = 0;
    int boss_two_ElementDice_limit = 0;
    int boss_three_ElementDice_limit = 0;
    float boss_minion_maxDicePercentage = 0;
    int boss_minion_two_ElementDice_limit = 0;
    int boss_minion_three_ElementDice_limit = 0;
};
