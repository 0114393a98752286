/*
 * Declares a plain row model whose columns start at zero or empty; extraDict stays null at least
 * until init parses the extra text.
 */
#pragma once
// A player level ("tbl_level").
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class Level : public DataModelBase {
public:
    int level_id = 0;
    int level = 0;
    int exp = 0;
    int base_energy = 0;
    std::string extra;

    // Derived by init.
    std::shared_ptr<Value> extraDict;

    void init(bool forceInit) override;

    static const MemberTable<Level>& members();
};
