/*
 * Fills an achievement model from the server's dictionary and gives the model its sort and its
 * field table. A caller sets achievementDict first and then calls init, which copies typed values
 * out key by key. Sorting and reward parsing are left to TaskRecord.
 */
#include "net/AchievementData.h"

#include "net/DictReader.h"
#include "net/TaskRecord.h"

// Values are assigned as they are read, so a raise halfway leaves a mix: with "reward" missing,
// unlocked is already new while reward and claimed keep their old values.
void AchievementData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // Without a source dictionary the fields keep their current values and nothing raises.
    if (!achievementDict) return;
    const Value& d = *achievementDict;
    id = DictReader::toInt(d, "achievement_id");
    name = DictReader::text(d, "name");
    description = DictReader::text(d, "description");
    step = DictReader::toInt(d, "step");
    progress = DictReader::toFloat(d, "progress");
    unlocked = DictReader::isOne(d, "unlocked");
    reward = TaskRecord::rewardOf(DictReader::require(d, "reward"));
    claimed = DictReader::isOne(d, "claimed");
}

ModelList<AchievementData> AchievementData::ordered(const ModelList<AchievementData>& list) {
    return TaskRecord::ordered(list, &AchievementData::id, &AchievementData::unlocked);
}

// The table is built on the first call and then shared; a new field needs its own row here to be
// listed.
const MemberTable<AchievementData>& AchievementData::members() {
    static const MemberTable<AchievementData> table = MemberTable<AchievementData>("AchievementData")
        .inherit(DataModelBase::members())
        .field("achievementDict", &AchievementData::achievementDict)
        .field("id", &AchievementData::id)
        .field("name", &AchievementData::name)
        .field("description", &AchievementData::description)
        .field("step", &AchievementData::step)
        .field("progress", &AchievementData::progress)
        .field("unlocked", &AchievementData::unlocked)
        .field("reward", &AchievementData::reward)
        .field("claimed", &AchievementData::claimed);
    return table;
}
