/*
 * Reads a theme's id and expiry from its source object once, then gives that object up.
 */
#include "net/UserUnlockedTheme.h"

#include "net/DictReader.h"

void UserUnlockedTheme::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // Without a source the fields stay as they are, so a forced init after the first one changes
    // nothing.
    if (!dataDict) return;
    themeId = DictReader::toInt(*dataDict, "theme_id");
    expiry_ts = DictReader::toInt64(*dataDict, "expiry_ts");
    // Comes last because both reads need the object; a read that throws leaves it in place.
    DictReader::consume(dataDict);
}

const MemberTable<UserUnlockedTheme>& UserUnlockedTheme::members() {
    static const MemberTable<UserUnlockedTheme> table = MemberTable<UserUnlockedTheme>("UserUnlockedTheme")
                                                            .inherit(DataModelBase::members())
                                                            .field("dataDict", &UserUnlockedTheme::dataDict)
                                                            .field("themeId", &UserUnlockedTheme::themeId)
                                                            .field("expiry_ts", &UserUnlockedTheme::expiry_ts);
    return table;
}
