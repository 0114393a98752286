/*
 * Answers questions about themes, maps, energy and gift boxes from the tables passed in, mostly
 * without state of its own. The themes listed as Normal are also the ones searched for a follower,
 * so a theme hidden by the version window cannot be led to. After a map, nextThemeIdAfter asks
 * checkIfLastStage, then TryGetNextTheme, and its id feeds IslandToOpen, which remembers its
 * choice while the islands are offered in placing order. Availability comes from ThemeHelper and
 * the stored exploration from the user defaults; the rest depends on the arguments.
 */
#include "missions/MissionRules.h"

#include <algorithm>
#include <cmath>

#include "foundation/Map.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultData.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/Value.h"
#include "missions/ThemeHelper.h"
#include "net/MissionAchievement.h"
#include "platform/engine/Log.h"
#include "shell/AppVersionWindow.h"

namespace {

// Null rows are dropped here, so the sort and the callers can dereference each entry without a
// check.
MissionRules::ThemeList missionRulesNormalThemes(const MissionRules::ThemeList& all) {
    MissionRules::ThemeList out;
    for (const auto& t : all)
        if (t && t->type == static_cast<int>(MissionThemeType::Normal) && AppVersionWindow::contains(*t))
            out.push_back(t);
    // Equal orders keep their table order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    return out;
}

}  // namespace

// An empty list means the kind is known but has no themes; nullopt means the kind has no listing
// at all.
std::optional<MissionRules::ThemeList> MissionRules::themeListForKind(MissionThemeType kind, const ThemeList& all,
                                                                      const std::shared_ptr<Theme>& specialTheme,
                                                                      const ThemeList& previous) {
    switch (kind) {
        case MissionThemeType::Normal:
            return missionRulesNormalThemes(all);
        case MissionThemeType::Weekly:
        case MissionThemeType::Special:
        // Neither the version window nor `order` is applied to these kinds.
        case MissionThemeType::TimeLimit: {
            ThemeList out;
            for (const auto& t : all)
                if (t && (t->type == static_cast<int>(MissionThemeType::Weekly) ||
                          t->type == static_cast<int>(MissionThemeType::TimeLimit)))
                    out.push_back(t);
            if (specialTheme) out.insert(out.begin(), specialTheme);
            return out;
        }
        case MissionThemeType::None:
            return previous;
        default:
            return std::nullopt;
    }
}

MissionRules::MapList MissionRules::mapsOf(const MapList& all, int themeId, int difficulty) {
    MapList out;
    for (const auto& m : all)
        if (m && m->theme_id == themeId && m->difficulty == difficulty) out.push_back(m);
    // The ascending order is what lets checkIfLastStage take back() as the highest id: rows 103,
    // 101, 102 end in 103.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->map_id < b->map_id; });
    return out;
}

bool MissionRules::checkIfLastStage(const MapList& all, int themeId, int mapId, int difficulty) {
    MapList maps = mapsOf(all, themeId, difficulty);
    // A theme without a map of that difficulty has no last stage.
    return !maps.empty() && maps.back()->map_id == mapId;
}

bool MissionRules::TryGetNextTheme(const ThemeList& all, const MapList& maps, int themeId, int difficulty,
                                   std::shared_ptr<Theme>& next) {
    // Cleared first, so a pointer the caller reuses cannot carry the result of an earlier call.
    next = nullptr;
    ThemeList normal = missionRulesNormalThemes(all);
    auto it = std::find_if(normal.begin(), normal.end(), [&](const auto& t) { return t->theme_id == themeId; });
    // Without the order check a theme of order 0 would lead on to the theme of order 1.
    if (it != normal.end() && (*it)->order > 0) {
        // The match is exact, so a gap ends the chain: with orders 2 and 4, the theme of order 2
        // looks for 3 and finds nothing. Among equal orders the first in table order wins.
        const int wanted = (*it)->order + 1;
        for (const auto& t : normal)
            if (t->order == wanted) {
                next = t;
                break;
            }
    }
    // `next` stays set on this return, so a caller can tell a follower that is locked from none at
    // all.
    if (!next || !ThemeHelper::checkThemeAvailable(next->theme_id)) return false;
    return std::any_of(maps.begin(), maps.end(), [&](const auto& m) {
        return m && m->theme_id == next->theme_id && m->difficulty == difficulty;
    });
}

int MissionRules::nextThemeIdAfter(const ThemeList& all, const MapList& maps, int displayThemeID, int mapID) {
    // Difficulty 1 is fixed here, so finishing the last map of another difficulty gives 0.
    // IslandToOpen reads that 0 as no next theme.
    if (!checkIfLastStage(maps, displayThemeID, mapID, 1)) return 0;
    std::shared_ptr<Theme> next;
    return TryGetNextTheme(all, maps, displayThemeID, 1, next) ? next->theme_id : 0;
}

// With displayed theme 1 and next theme 2, offering 1 then 2 ends on index 1, the next theme.
// Offering 2 then 1 refuses the first and also ends on index 1, now the displayed theme.
bool MissionRules::IslandToOpen::offer(int themeId, int index) {
    // The next theme leads only once the displayed theme has been placed before it.
    if (themeId == displayThemeID_) {
        index_ = index;
        nextActive_ = next_ != 0;
        return true;
    }
    if (nextActive_ && themeId == next_) {
        index_ = index;
        return true;
    }
    return false;
}

MissionRules::MapList MissionRules::islandMaps(const MapList& all, const Theme& theme, int selectedDifficulty) {
    // The player's difficulty choice is ignored for kinds other than Normal, whose islands show
    // their difficulty 1 maps.
    const int difficulty = theme.type == static_cast<int>(MissionThemeType::Normal) ? selectedDifficulty : 1;
    MapList out;
    for (const auto& m : all)
        if (m && m->theme_id == theme.theme_id && m->difficulty == difficulty) out.push_back(m);
    return out;
}

// The result lines up with the path entries by position, so an entry without a target keeps its
// slot as -1 instead of being dropped.
std::vector<int> MissionRules::routeTargets(const MapList& nodes, size_t index) {
    std::vector<int> out;
    if (index >= nodes.size() || !nodes[index]) return out;
    const Map& map = *nodes[index];
    // A missing path list means the default route to the following node; a list that is present
    // but empty falls through to the loop and gives no routes.
    if (!map.pathList) {
        out.push_back(index + 1 < nodes.size() ? static_cast<int>(index + 1) : -1);
        return out;
    }
    for (int wanted : *map.pathList) {
        int target = -1;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] && nodes[i]->map_id == wanted) {
                target = static_cast<int>(i);
                break;
            }
        // A route to the node itself is no route.
        out.push_back(target == static_cast<int>(index) ? -1 : target);
    }
    return out;
}

MissionRules::MapTap MissionRules::mapTapDecision(bool tourDialogShowing, int maxEnergy, int energy, int mapEnergy) {
    if (tourDialogShowing) return MapTap::Ignored;
    // The maximum is tested before the current energy. With maximum 10, energy 3 and cost 12 both
    // checks would hit, and the popup has to win because 12 is beyond the maximum. Energy equal to
    // the cost opens the map.
    if (maxEnergy < mapEnergy) return MapTap::NoEnergyPopup;
    if (energy < mapEnergy) return MapTap::BuyEnergy;
    return MapTap::Open;
}

MissionRules::GiftBoxState MissionRules::giftBoxAfterClaim(const AchievementList& nodeList) {
    GiftBoxState state;
    size_t waiting = 0, claimed = 0;
    for (const auto& a : nodeList) {
        // Locked and null entries count on neither side but remain in nodeList.size(), so a single
        // one keeps allClaimed false while clearShake can still be true.
        if (!a || !a->IsUnlocked()) continue;
        if (a->IsClaimed())
            ++claimed;
        else
            ++waiting;
    }
    state.clearShake = waiting == 0;
    state.allClaimed = claimed == nodeList.size();
    return state;
}

int MissionRules::dragTarget(float dragX, float screenWidth, int selected, int count) {
    // The width is checked before it divides. The comparison is strict, so a drag of exactly the
    // threshold moves: on a width of 1000, 300 stays and 330 moves.
    if (screenWidth <= 0 || std::fabs(dragX / screenWidth) < kNextThreshold) return selected;
    if (dragX > 0 && selected > 0) return selected - 1;
    if (dragX < 0 && selected < count - 1) return selected + 1;
    return selected;
}

int MissionRules::scrollTarget(int start, int step, int count) {
    // Must come before the clamp, whose upper bound would otherwise be -1, below the lower bound,
    // which std::clamp does not allow.
    if (count <= 0) return -1;
    return std::clamp(start + step, 0, count - 1);
}

MissionRules::ClipOffsets MissionRules::clipOffsets(int uiHeight, int screenWidth, int screenHeight) {
    ClipOffsets out;
    if (screenHeight <= 0) return out;
    // UI units per screen pixel: 640 over 720 is about 0.889, which turns 1280 pixels into 1137.8,
    // rounded up to 1138.
    const float factor = static_cast<float>(uiHeight) / static_cast<float>(screenHeight);
    out.height = static_cast<int>(std::ceil(factor * static_cast<float>(screenHeight)));
    out.width = static_cast<int>(std::ceil(factor * static_cast<float>(screenWidth)));
    // A narrower panel is offset by the whole difference, a wider one by half of it: width 800
    // gives 290 and -290, width 1138 gives 24 and -24.
    if (out.width <= kClipWidth) {
        out.left = kClipWidth - out.width;
        out.right = out.width - kClipWidth;
    } else {
        out.left = (out.width - kClipWidth) / 2;
        // Integer division truncates toward zero, so both sides keep the same size for odd
        // differences: 1095 gives 2 and -2.
        out.right = (kClipWidth - out.width) / 2;
    }
    return out;
}

float MissionRules::storedMapExploration(int mapId) {
    Value stored = UserDefaultGManager::GetInstance()->Load<Value>(std::to_string(mapId),
                                                                   UserDefaultFileType::MapExploration, Value());
    // A map with nothing stored comes back as the null default and reads 0 without a log entry,
    // unlike a malformed value.
    if (stored.is_null()) return 0;
    float value = 0;
    if (!UserDefaultData::convert(stored, value) || !std::isfinite(value)) {
        // The replace handler keeps dump from throwing on text that is not valid UTF-8, so logging
        // a damaged value cannot fail the read.
        engine::Log::error("MissionRules: the exploration of map " + std::to_string(mapId) + " is no number (" +
                           stored.dump(-1, ' ', false, Value::error_handler_t::replace) + "); read as 0");
        return 0;
    }
    return value;
}
