#pragma once
// The special-mission schedule (the "ts" block): the ids of the special themes and the
// daily periods ("start"/"end" time-of-day texts) they open in. init reads the block and
// drops it.
#include <memory>
#include <optional>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"

class Theme;

class SpecialMission : public DataModelBase {
public:
    std::shared_ptr<Value> missionDict;  // the source block until init
    std::optional<std::vector<int>> theme_id_list;
    std::optional<std::vector<std::shared_ptr<Value>>> period_list;

    // Throws when "theme_id_list" holds an id that does not convert; a period entry that
    // is no object is skipped (logged).
    void init(bool forceInit) override;

    // A fresh theme row for the id at index, with today's periods; none when there is no
    // such index or no row for the id (logged).
    std::shared_ptr<Theme> GetTheme(int index) const;

    static const MemberTable<SpecialMission>& members();
};

QB_INFO_SLOT(SpecialMission, 15, "specialMission")
