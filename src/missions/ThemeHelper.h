#pragma once
// Stand-in for mission selection's theme helpers, until that subsystem builds them behind
// the same names: whether a map's required maps are all completed, and whether a theme has
// an available difficulty-1 map.
#include <memory>

class Map;

class ThemeHelper {
public:
    // True when every map id of the map's requirement "map" list is stored as completed,
    // or when it has no such list (an unreadable requirement counts as none).
    static bool checkMapAvailable(const Map& map);
    static bool checkThemeAvailable(int themeId);
};
