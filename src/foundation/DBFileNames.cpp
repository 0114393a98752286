/*
 * Exposes the table-to-file map through a member table; init has nothing to derive, so it ignores
 * isInitiated's answer and just sets the flag.
 */
#include "foundation/DBFileNames.h"

void DBFileNames::init(bool forceInit) { isInitiated(forceInit); }

const MemberTable<DBFileNames>& DBFileNames::members() {
    static const MemberTable<DBFileNames> table = MemberTable<DBFileNames>("DBFileNames")
                                                      .inherit(DataModelBase::members())
                                                      .field("tableNameToHash", &DBFileNames::tableNameToHash);
    return table;
}
