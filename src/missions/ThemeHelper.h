#pragma once
// The static theme rules of the mission screens: whether a map's required maps are all
// completed, whether a theme has an available difficulty-1 map, whether a theme's bonus
// event runs, and a theme's exploration percentage. The completion and exploration files
// are read fresh at every call.
#include <memory>
#include <vector>

class Map;
class Theme;
class ThemeBonus;

class ThemeHelper {
public:
    // True when the map's parsed requirement has no "map" list, or when every id of it is
    // stored as completed.
    static bool checkMapAvailable(const Map& map);
    // True as soon as one difficulty-1 map of the theme is available.
    static bool checkThemeAvailable(int themeId);
    // The eventValid of the first stored bonus of the theme; false without one.
    static bool checkThemeBonus(const Theme& theme);
    // The first stored bonus of the theme (in the stored list itself), or none.
    static std::shared_ptr<ThemeBonus> findThemeBonus(int themeId);
    // The share of fully explored maps (stored exploration above 99), in percent.
    static int calculateThemeExploration(const std::vector<std::shared_ptr<Map>>& mapList);
    // count / total x 100 in single precision, to the nearest integer, halves to even.
    static int explorationPercentage(int exploredCount, int mapCount);
};
