#pragma once
// The map from content table name ("tbl_hero") to the file name of that table's database
// file in the database folder (the file's content hash).
#include <map>
#include <string>

#include "foundation/DataModelBase.h"
#include "net/InfoSlot.h"

class DBFileNames : public DataModelBase {
public:
    std::map<std::string, std::string> tableNameToHash;

    void init(bool forceInit) override;
    static const MemberTable<DBFileNames>& members();
};

QB_INFO_SLOT(DBFileNames, 0, "dbFileNames")
