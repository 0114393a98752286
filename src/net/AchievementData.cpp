#include "net/AchievementData.h"

#include "net/DictReader.h"
#include "net/Reward.h"

void AchievementData::init(bool forceInit) {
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
}

const MemberTable<AchievementData>& AchievementData::members() {
    static const MemberTable<AchievementData> table = MemberTable<AchievementData>("AchievementData")
        .inherit(DataModelBase::members())
        .field("dataDict", &AchievementData::dataDict)
        .field("achievement_id", &AchievementData::achievement_id)
        .field("name", &AchievementData::name)
        .field("description", &AchievementData::description)
        .field("step", &AchievementData::step)
        .field("progress", &AchievementData::progress)
        .field("unlocked", &AchievementData::unlocked)
        .field("reward", &AchievementData::reward)
        .field("claimed", &AchievementData::claimed);
    return table;
}
