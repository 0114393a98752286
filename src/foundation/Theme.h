#pragma once
// A theme (island) row ("tbl_theme") with the rules that say whether it is open now and
// for how long. Times are Unix seconds on the server clock (the device's UTC clock minus
// the stored server-time difference); weekdays use the game time zone of the settings.
// Each rule has a form that takes "server now" so that it can be checked at any moment.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/MissionThemeType.h"
#include "foundation/DataModelBase.h"
#include "foundation/DateTime.h"

class Theme : public DataModelBase {
public:
    // One daily opening of a special theme.
    class Period {
    public:
        int64_t startTime = 0;
        int64_t endTime = 0;
        static const MemberTable<Period>& members();
    };

    static constexpr int64_t NoEnd = std::numeric_limits<int64_t>::max();

    int theme_id = 0;
    int type = 0;
    std::string name;
    std::string short_name;
    int x = 0;
    int y = 0;
    std::string extra;
    std::string unlock_requirement;
    int unlock_duration = 0;
    int valid_weekday = 0;
    std::string valid_from;
    std::string valid_to;
    int order = 0;
    std::string min_app_ver;
    std::string fadeout_app_ver;

    // Derived by init.
    MissionThemeType missionThemeType = MissionThemeType::None;
    int64_t validFrom = 0;
    int64_t validTo = 0;
    int validWeekday = 0;
    std::shared_ptr<Value> extraDict;
    // The "multi_valid_from_to" windows (object entries only); none without the key.
    std::optional<std::vector<std::shared_ptr<Value>>> validList;
    std::string bannerAssetKey;  // empty when the row names no banner
    // Today's periods of a special theme (SetSpecialPeriod) and the one running now.
    std::optional<std::vector<Period>> periodList;
    int activePeriodIdx = 0;
    // Filled by the mission lists (ThemeHelper::calculateThemeExploration).
    int exploration = 0;

    void init(bool forceInit) override;

    // Builds periodList for the UTC day of server now from "start"/"end" time-of-day texts.
    // An entry that is no object, lacks a key or holds a text that is no time span gives
    // no period (logged).
    void SetSpecialPeriod(const std::vector<std::shared_ptr<Value>>& periods);
    void SetSpecialPeriod(const std::vector<std::shared_ptr<Value>>& periods, int64_t serverNow);

    static bool isMissionThemeValid(Theme& theme);
    static bool isMissionThemeValid(Theme& theme, int64_t serverNow);

    // Seconds until the theme closes; 0 when it is not open or has no end rule.
    int64_t getTimeRemained();
    int64_t getTimeRemained(int64_t serverNow);
    // endTime of the running period; 0 when activePeriodIdx points outside periodList.
    int64_t GetActivePeriodEndTime() const;

    // The device-local start times of the periods that start after server now.
    std::vector<DateTime> GetRecentPeriodTime_Local_List() const;
    // The first of them, or the zero date-time.
    DateTime GetRecentPeriodTime_Local() const;
    // When the device clock reaches this server time (still to come); else the zero date-time.
    static DateTime GetValidFromTime_Local(int64_t serverTime);

    // The server's clock now (Unix seconds) and the game time zone (seconds).
    static int64_t serverNow();
    static int64_t gameTimeZone();

    static const MemberTable<Theme>& members();

private:
    // The first validList window (both keys present) holding now; its end (NoEnd for an
    // epoch end), or none.
    std::optional<int64_t> matchingWindowEnd(int64_t now) const;
};
