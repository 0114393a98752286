#pragma once
// A game setting row ("tbl_game_setting"): a key, its value (a scalar or a JSON object) and an optional validity window.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class GameSetting : public DataModelBase {
public:
    int game_setting_id = 0;
    std::string key;
    std::string category;
    std::string value;
    std::optional<std::string> valid_from;
    std::optional<std::string> valid_to;

    // Derived by init.
    std::shared_ptr<Value> valueDict;

    void init(bool forceInit) override;

    // Whether the row's window holds the server's present time: both ends NULL is always
    // valid; an end that does not parse (the empty text too) counts as 0001-01-01; an
    // upper end of NULL is open; both ends are included.
    bool valid() const;
    // The first valid row of the list, in list order; false and null for a null list or
    // when none is valid.
    static bool TryGetValidGameSetting(const std::vector<std::shared_ptr<GameSetting>>* gameSettings,
                                       std::shared_ptr<GameSetting>& validSetting);

    static const MemberTable<GameSetting>& members();
};
