#include "net/DailyMissionData.h"

#include "net/DictReader.h"
#include "net/Reward.h"

void DailyMissionData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!dataDict) return;
    const Value& d = *dataDict;
    mission_id = DictReader::toInt(d, "mission_id");
    if (DictReader::hasValue(d, "difficulty")) difficulty = DictReader::toInt(d, "difficulty");
    if (DictReader::hasValue(d, "name")) name = DictReader::text(d, "name");
    if (DictReader::hasValue(d, "description")) description = DictReader::text(d, "description");
    if (DictReader::hasValue(d, "step")) step = DictReader::toInt(d, "step");
    if (DictReader::hasValue(d, "progress")) progress = DictReader::toFloat(d, "progress");
    if (DictReader::hasValue(d, "completed")) completed = DictReader::isOne(d, "completed");
    if (DictReader::hasValue(d, "reward")) reward = Reward::fromObjectOrText(d["reward"]);
    if (DictReader::hasValue(d, "claimed")) claimed = DictReader::isOne(d, "claimed");
    if (DictReader::hasValue(d, "extra")) extra = DictReader::objectOf(d["extra"]);
}

const MemberTable<DailyMissionData>& DailyMissionData::members() {
    static const MemberTable<DailyMissionData> table = MemberTable<DailyMissionData>("DailyMissionData")
        .inherit(DataModelBase::members())
        .field("dataDict", &DailyMissionData::dataDict)
        .field("mission_id", &DailyMissionData::mission_id)
        .field("difficulty", &DailyMissionData::difficulty)
        .field("name", &DailyMissionData::name)
        .field("description", &DailyMissionData::description)
        .field("step", &DailyMissionData::step)
        .field("progress", &DailyMissionData::progress)
        .field("completed", &DailyMissionData::completed)
        .field("reward", &DailyMissionData::reward)
        .field("claimed", &DailyMissionData::claimed)
        .field("extra", &DailyMissionData::extra);
    return table;
}
