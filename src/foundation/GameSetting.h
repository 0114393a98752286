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

    static const MemberTable<GameSetting>& members();
};
