/*
 * Fills a daily mission from its reply object and supplies its list order and member table. The
 * request sets dailyMissionDict first; init then converts each key through DictReader and hands
 * the reward and redirect to TaskRecord, as ordered does with the sorting.
 */
#include "net/DailyMissionData.h"

#include "net/DictReader.h"
#include "net/TaskRecord.h"

void DailyMissionData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // Without a source object the fields keep the values they had, and nothing raises.
    if (!dailyMissionDict) return;
    const Value& d = *dailyMissionDict;
    id = DictReader::toInt(d, "mission_id");
    difficulty = DictReader::toInt(d, "difficulty");
    name = DictReader::text(d, "name");
    description = DictReader::text(d, "description");
    step = DictReader::toInt(d, "step");
    progress = DictReader::toFloat(d, "progress");
    // Only the integer 1 reads as true: 0 and 2 both give false, while a missing key raises.
    completed = DictReader::isOne(d, "completed");
    // require tests presence alone, so a null reward still passes through to rewardOf.
    reward = TaskRecord::rewardOf(DictReader::require(d, "reward"));
    claimed = DictReader::isOne(d, "claimed");
    extra = DictReader::text(d, "extra");
    // Works from the text stored one line above, so extra has to be read first.
    incompleteRedirectDict = TaskRecord::redirectOf(extra);
}

ModelList<DailyMissionData> DailyMissionData::ordered(const ModelList<DailyMissionData>& list) {
    return TaskRecord::ordered(list, &DailyMissionData::id, &DailyMissionData::completed);
}

const MemberTable<DailyMissionData>& DailyMissionData::members() {
    static const MemberTable<DailyMissionData> table = MemberTable<DailyMissionData>("DailyMissionData")
        .inherit(DataModelBase::members())
        .field("dailyMissionDict", &DailyMissionData::dailyMissionDict)
        .field("id", &DailyMissionData::id)
        .field("difficulty", &DailyMissionData::difficulty)
        .field("name", &DailyMissionData::name)
        .field("description", &DailyMissionData::description)
        .field("step", &DailyMissionData::step)
        .field("progress", &DailyMissionData::progress)
        .field("completed", &DailyMissionData::completed)
        .field("reward", &DailyMissionData::reward)
        .field("claimed", &DailyMissionData::claimed)
        .field("extra", &DailyMissionData::extra)
        .field("incompleteRedirectDict", &DailyMissionData::incompleteRedirectDict);
    return table;
}
