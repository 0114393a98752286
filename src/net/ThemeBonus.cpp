#include "net/ThemeBonus.h"

#include "net/DictReader.h"

void ThemeBonus::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!themeBonusDataDict) return;
    if (DictReader::hasValue(*themeBonusDataDict, "theme_id")) theme_id = DictReader::toInt(*themeBonusDataDict, "theme_id");
}

const MemberTable<ThemeBonus>& ThemeBonus::members() {
    static const MemberTable<ThemeBonus> table = MemberTable<ThemeBonus>("ThemeBonus")
                                                     .inherit(DataModelBase::members())
                                                     .field("themeBonusDataDict", &ThemeBonus::themeBonusDataDict)
                                                     .field("theme_id", &ThemeBonus::theme_id);
    return table;
}
