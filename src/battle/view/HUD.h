#pragma once
// The battle HUD, as the board sees it until the battle presentation provides the real
// one: the switch that makes it ignore the device's back key while UI input is off.
class HUD {
public:
    static bool enableBackKey;  // true at start
};
