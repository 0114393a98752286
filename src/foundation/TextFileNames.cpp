/*
 * Binds the language map to a member table built on first use; init derives nothing and only runs
 * the base's initiated check.
 */
#include "foundation/TextFileNames.h"

void TextFileNames::init(bool forceInit) { isInitiated(forceInit); }

const MemberTable<TextFileNames>& TextFileNames::members() {
    static const MemberTable<TextFileNames> table = MemberTable<TextFileNames>("TextFileNames")
                                                        .inherit(DataModelBase::members())
                                                        .field("textNameToHash", &TextFileNames::textNameToHash);
    return table;
}
