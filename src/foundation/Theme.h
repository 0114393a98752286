#pragma once
// A theme (island) row ("tbl_theme"). The mission selection adds what it derives from it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class Theme : public DataModelBase {
public:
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

    void init(bool forceInit) override;

    static const MemberTable<Theme>& members();
};
