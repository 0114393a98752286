/*
 * Lists bundleNameToHash after the inherited DataModelBase fields in a member table built once, on
 * the first call, and forwards init to isInitiated.
 */
#include "foundation/ABFileNames.h"

void ABFileNames::init(bool forceInit) { isInitiated(forceInit); }

const MemberTable<ABFileNames>& ABFileNames::members() {
    static const MemberTable<ABFileNames> table = MemberTable<ABFileNames>("ABFileNames")
                                                      .inherit(DataModelBase::members())
                                                      .field("bundleNameToHash", &ABFileNames::bundleNameToHash);
    return table;
}
