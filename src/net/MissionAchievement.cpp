/*
 * Fills a MissionAchievement from the JSON object held in achievementDict and lists its fields in
 * a member table. init reads the id as the one required key, takes the other values where they are
 * present, makes sure there is a reward object and then lets go of the source. theme_id, map_id
 * and mapAchiList are left as the caller set them.
 */
#include "net/MissionAchievement.h"

#include "net/DictReader.h"
#include "net/Reward.h"

void MissionAchievement::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!achievementDict) return;
    const Value& d = *achievementDict;
    id = DictReader::toInt(d, "achievement_id");
    if (DictReader::hasValue(d, "name")) name = DictReader::text(d, "name");
    if (DictReader::hasValue(d, "description")) description = DictReader::text(d, "description");
    if (DictReader::hasValue(d, "step")) step = DictReader::toInt(d, "step");
    if (DictReader::hasValue(d, "progress")) progress = DictReader::toFloat(d, "progress");
    if (DictReader::hasValue(d, "unlocked")) unlocked = DictReader::isOne(d, "unlocked");
    if (DictReader::hasValue(d, "claimed")) claimed = DictReader::isOne(d, "claimed");
    // reward is not null after a completed init: a missing "reward", or one from which no bundle
    // is made, is replaced by an empty Reward, so readers need no null check.
    reward = DictReader::hasValue(d, "reward") ? Reward::fromObjectOrText(d["reward"]) : nullptr;
    if (!reward) reward = std::make_shared<Reward>();
    // Comes last because d refers into this object. When a conversion above throws, this line is
    // not reached and the source is still held.
    achievementDict.reset();
}

const MemberTable<MissionAchievement>& MissionAchievement::members() {
    static const MemberTable<MissionAchievement> table = MemberTable<MissionAchievement>("MissionAchievement")
        .inherit(DataModelBase::members())
        .field("achievementDict", &MissionAchievement::achievementDict)
        .field("theme_id", &MissionAchievement::theme_id)
        .field("map_id", &MissionAchievement::map_id)
        .field("mapAchiList", &MissionAchievement::mapAchiList)
        .field("id", &MissionAchievement::id)
        .field("name", &MissionAchievement::name)
        .field("description", &MissionAchievement::description)
        .field("step", &MissionAchievement::step)
        .field("progress", &MissionAchievement::progress)
        .field("unlocked", &MissionAchievement::unlocked)
        .field("reward", &MissionAchievement::reward)
        .field("claimed", &MissionAchievement::claimed);
    return table;
}
