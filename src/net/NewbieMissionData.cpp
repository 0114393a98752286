#include "net/NewbieMissionData.h"

#include "net/DictReader.h"
#include "net/Reward.h"

void NewbieMissionData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!dataDict) return;
    const Value& d = *dataDict;
    achievement_id = DictReader::toInt(d, "achievement_id");
    if (DictReader::hasValue(d, "name")) name = DictReader::text(d, "name");
    if (DictReader::hasValue(d, "description")) description = DictReader::text(d, "description");
    if (DictReader::hasValue(d, "step")) step = DictReader::toInt(d, "step");
    if (DictReader::hasValue(d, "progress")) progress = DictReader::toFloat(d, "progress");
    if (DictReader::hasValue(d, "unlocked")) unlocked = DictReader::isOne(d, "unlocked");
    if (DictReader::hasValue(d, "reward")) reward = Reward::fromObjectOrText(d["reward"]);
    if (DictReader::hasValue(d, "claimed")) claimed = DictReader::isOne(d, "claimed");
    if (DictReader::hasValue(d, "extra")) extra = DictReader::objectOf(d["extra"]);
}

const MemberTable<NewbieMissionData>& NewbieMissionData::members() {
    static const MemberTable<NewbieMissionData> table = MemberTable<NewbieMissionData>("NewbieMissionData")
        .inherit(DataModelBase::members())
        .field("dataDict", &NewbieMissionData::dataDict)
        .field("achievement_id", &NewbieMissionData::achievement_id)
        .field("name", &NewbieMissionData::name)
        .field("description", &NewbieMissionData::description)
        .field("step", &NewbieMissionData::step)
        .field("progress", &NewbieMissionData::progress)
        .field("unlocked", &NewbieMissionData::unlocked)
        .field("reward", &NewbieMissionData::reward)
        .field("claimed", &NewbieMissionData::claimed)
        .field("extra", &NewbieMissionData::extra);
    return table;
}
