#pragma once
// The rules of the mission selection screens as plain functions, so that they can be
// checked without any layout: which themes a kind lists, which island opens by itself,
// whether a map is the last of its theme and which theme follows, the maps and routes of
// an open island and when they appear, what a tap on a map does, the gift-box state after
// a claim, the drag and scroll-button decisions and the clip panel's offsets.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/MissionThemeType.h"

class Map;
class MissionAchievement;
class Theme;

class MissionRules {
public:
    using ThemeList = std::vector<std::shared_ptr<Theme>>;
    using MapList = std::vector<std::shared_ptr<Map>>;
    using AchievementList = std::vector<std::shared_ptr<MissionAchievement>>;

    static constexpr float kAppearStep = 0.05f;     // between two map nodes
    static constexpr float kNextThreshold = 0.33f;  // share of the screen width a drag must cover
    static constexpr int kClipWidth = 1090;          // the width the strip's panel is laid out for

    // The themes a kind lists, in display order. Normal: the Normal themes inside the
    // app-version window, by `order` (equal orders keep their table order). Weekly,
    // Special and TimeLimit: the Weekly and TimeLimit themes in table order, the special
    // mission's theme (when given) first. None gives `previous`; any other kind gives none.
    static std::optional<ThemeList> themeListForKind(MissionThemeType kind, const ThemeList& all,
                                                     const std::shared_ptr<Theme>& specialTheme,
                                                     const ThemeList& previous);

    // The maps of a theme with a difficulty, by map_id.
    static MapList mapsOf(const MapList& all, int themeId, int difficulty);
    // Whether mapId is the highest-id map of the theme at that difficulty; false when the
    // theme has none.
    static bool checkIfLastStage(const MapList& all, int themeId, int mapId, int difficulty);
    // The Normal theme (inside the window, by order) whose order follows that of themeId;
    // true when it exists, is available and has a map of that difficulty. A theme of order
    // 0 never leads on. `next` is given back even when the answer is false.
    static bool TryGetNextTheme(const ThemeList& all, const MapList& maps, int themeId, int difficulty,
                                std::shared_ptr<Theme>& next);

    // The island a load opens by itself, as a running choice over the placed islands.
    class IslandToOpen {
    public:
        IslandToOpen(int displayThemeID, int nextThemeId) : displayThemeID_(displayThemeID), next_(nextThemeId) {}
        // Offers a placed island's theme id; true when it becomes the candidate.
        bool offer(int themeId, int index);
        int index() const { return index_; }  // -1 when none

    private:
        int displayThemeID_;
        int next_;
        int index_ = -1;
        bool nextActive_ = false;
    };
    // The theme id to move on to after the map last played (0 when none).
    static int nextThemeIdAfter(const ThemeList& all, const MapList& maps, int displayThemeID, int mapID);

    // The maps of an open island: its id and, for a Normal theme, `selectedDifficulty`;
    // difficulty 1 for other kinds. In table order.
    static MapList islandMaps(const MapList& all, const Theme& theme, int selectedDifficulty);

    // The node indices the routes of node `index` lead to, one per route: the next node
    // without a path list, one per path entry otherwise; -1 where there is no target (the
    // last node, an entry naming a map without a node). A path list that is empty gives none.
    static std::vector<int> routeTargets(const MapList& nodes, size_t index);

    // When node k fades in, and when its routes do.
    static float nodeAppearTime(size_t k) { return kAppearStep * static_cast<float>(k); }
    static float routeAppearTime(size_t k) { return nodeAppearTime(k) + kAppearStep; }

    // What a tap on a map does, in the order of the checks.
    enum class MapTap { Ignored, NoEnergyPopup, BuyEnergy, Open };
    static MapTap mapTapDecision(bool tourDialogShowing, int maxEnergy, int energy, int mapEnergy);

    // The gift box of a node after a claim.
    struct GiftBoxState {
        bool clearShake = false;  // no entry waits to be claimed
        bool allClaimed = false;  // every entry is unlocked and claimed
    };
    static GiftBoxState giftBoxAfterClaim(const AchievementList& nodeList);

    // The island a drag centres: the neighbour when the drag covers the threshold share of
    // the screen width (positive: the previous one), never past either end.
    static int dragTarget(float dragX, float screenWidth, int selected, int count);
    // The island a scroll button centres.
    static int scrollTarget(int start, int step, int count);

    // The strip's clip panel for the UI's active height and the screen's pixel size.
    struct ClipOffsets {
        int width = 0;
        int height = 0;
        int left = 0;
        int right = 0;
    };
    static ClipOffsets clipOffsets(int uiHeight, int screenWidth, int screenHeight);

    // The stored exploration of a map (32-bit floats); a value that is no number reads 0.
    static float storedMapExploration(int mapId);
};
