/*
 * Fills a newbie mission from the JSON object in newbieMissionDict, and lists its fields by name
 * in a table that extends the base class's. The caller sets newbieMissionDict first, then calls
 * init. The sort passes id and unlocked to the shared TaskRecord helper, so it needs entries that
 * init has already filled.
 */
#include "net/NewbieMissionData.h"

#include "net/DictReader.h"
#include "net/TaskRecord.h"

void NewbieMissionData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // Without a source object nothing is read and nothing throws: a fresh mission keeps its
    // defaults, including the empty Reward made by the field's initialiser.
    if (!newbieMissionDict) return;
    const Value& d = *newbieMissionDict;
    id = DictReader::toInt(d, "achievement_id");
    name = DictReader::text(d, "name");
    description = DictReader::text(d, "description");
    step = DictReader::toInt(d, "step");
    progress = DictReader::toFloat(d, "progress");
    unlocked = DictReader::isOne(d, "unlocked");
    reward = TaskRecord::rewardOf(DictReader::require(d, "reward"));
    claimed = DictReader::isOne(d, "claimed");
    extra = DictReader::text(d, "extra");
    // Works on the text stored one line above, so extra has to be read first.
    incompleteRedirectDict = TaskRecord::redirectOf(extra);
}

ModelList<NewbieMissionData> NewbieMissionData::ordered(const ModelList<NewbieMissionData>& list) {
    return TaskRecord::ordered(list, &NewbieMissionData::id, &NewbieMissionData::unlocked);
}

const MemberTable<NewbieMissionData>& NewbieMissionData::members() {
    // Built on the first call; later calls return the same table.
    static const MemberTable<NewbieMissionData> table = MemberTable<NewbieMissionData>("NewbieMissionData")
        .inherit(DataModelBase::members())
        .field("newbieMissionDict", &NewbieMissionData::newbieMissionDict)
        .field("id", &NewbieMissionData::id)
        .field("name", &NewbieMissionData::name)
        .field("description", &NewbieMissionData::description)
        .field("step", &NewbieMissionData::step)
        .field("progress", &NewbieMissionData::progress)
        .field("unlocked", &NewbieMissionData::unlocked)
        .field("reward", &NewbieMissionData::reward)
        .field("claimed", &NewbieMissionData::claimed)
        .field("extra", &NewbieMissionData::extra)
        .field("incompleteRedirectDict", &NewbieMissionData::incompleteRedirectDict);
    return table;
}
