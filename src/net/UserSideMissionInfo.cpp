/*
 * Fills the side mission from its block: three required numbers first, then four optional parts,
 * each assigned only when its key is present. On a repeated init an absent optional key therefore
 * keeps the earlier value. Nested objects are copied into values of their own, because the source
 * block is consumed at the end.
 */
#include "net/UserSideMissionInfo.h"

#include "foundation/Exceptions.h"
#include "net/DictReader.h"

void UserSideMissionInfo::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!sideMissionDict) return;
    const Value& d = *sideMissionDict;
    assign_ts = DictReader::toInt64(d, "assign_ts");
    count = DictReader::toInt(d, "count");
    difficulty = DictReader::toInt(d, "difficulty");
    if (DictReader::has(d, "refresh")) refresh = DictReader::toInt(d, "refresh");
    if (DictReader::has(d, "task_list")) {
        const Value& tasks = d.at("task_list");
        // Thrown after the numbers above are already set and before the block is consumed.
        if (!tasks.is_array()) throw InvalidOperationException("Side mission \"task_list\" is not a list.");
        auto list = std::make_shared<std::vector<std::shared_ptr<Value>>>();
        // A null stands in for an element that is not an object, so positions are kept: an object,
        // 5 and an object give three entries with the second null.
        for (const auto& e : tasks) list->push_back(e.is_object() ? std::make_shared<Value>(e) : nullptr);
        task_list = std::move(list);
    }
    if (DictReader::has(d, "immediate_assign_requirement")) {
        const Value& r = d.at("immediate_assign_requirement");
        immediate_assign_requirement = r.is_object() ? std::make_shared<Value>(r) : nullptr;
    }
    if (DictReader::has(d, "reward")) {
        const Value& r = d.at("reward");
        // Once the key is present a bundle is created, even over a null dictionary, so a non-null
        // reward does not prove there was reward data.
        reward = std::make_shared<Reward>(r.is_object() ? std::make_shared<Value>(r) : nullptr);
    }
    DictReader::consume(sideMissionDict);
}

const MemberTable<UserSideMissionInfo>& UserSideMissionInfo::members() {
    static const MemberTable<UserSideMissionInfo> table =
        MemberTable<UserSideMissionInfo>("UserSideMissionInfo")
            .inherit(DataModelBase::members())
            .field("sideMissionDict", &UserSideMissionInfo::sideMissionDict)
            .field("assign_ts", &UserSideMissionInfo::assign_ts)
            .field("count", &UserSideMissionInfo::count)
            .field("difficulty", &UserSideMissionInfo::difficulty)
            .field("task_list", &UserSideMissionInfo::task_list)
            .field("reward", &UserSideMissionInfo::reward)
            .field("refresh", &UserSideMissionInfo::refresh)
            .field("immediate_assign_requirement", &UserSideMissionInfo::immediate_assign_requirement);
    return table;
}
