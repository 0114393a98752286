/*
 * Plain data for one constellation: the fields keep these defaults until something fills them, and
 * the static table names them for generic code.
 */
#pragma once
// A constellation row ("tbl_constellation").
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class ConstellationData : public DataModelBase {
public:
    int constellation_id = 0;
    std::string name;
    int x = 0;
    int y = 0;
    std::string extra;

    void init(bool forceInit) override;

    static const MemberTable<ConstellationData>& members();
};
