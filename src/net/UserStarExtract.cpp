#include "net/UserStarExtract.h"

#include "net/DictReader.h"

void UserStarExtract::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!userStarExtractDict) return;
    const Value& d = *userStarExtractDict;
    auto has = [&](const char* k) { return DictReader::hasValue(d, k); };
    user_star_extract_id = DictReader::toInt(d, "user_star_extract_id");
    if (has("user_count")) user_count = DictReader::toInt(d, "user_count");
    if (has("user_list") && d["user_list"].is_array()) user_list = d["user_list"];
    if (has("start_ts")) start_ts = DictReader::toInt64(d, "start_ts");
    if (has("end_ts")) end_ts = DictReader::toInt64(d, "end_ts");
    if (has("constellation_id")) constellation_id = DictReader::toInt(d, "constellation_id");
    if (has("star_id")) star_id = DictReader::toInt(d, "star_id");
    if (has("star_instant_extract_requirement")) star_instant_extract_requirement = d["star_instant_extract_requirement"];
}

const MemberTable<UserStarExtract>& UserStarExtract::members() {
    static const MemberTable<UserStarExtract> table =
        MemberTable<UserStarExtract>("UserStarExtract")
            .inherit(DataModelBase::members())
            .field("userStarExtractDict", &UserStarExtract::userStarExtractDict)
            .field("user_star_extract_id", &UserStarExtract::user_star_extract_id)
            .field("user_count", &UserStarExtract::user_count)
            .field("user_list", &UserStarExtract::user_list)
            .field("start_ts", &UserStarExtract::start_ts)
            .field("end_ts", &UserStarExtract::end_ts)
            .field("constellation_id", &UserStarExtract::constellation_id)
            .field("star_id", &UserStarExtract::star_id)
            .field("star_instant_extract_requirement", &UserStarExtract::star_instant_extract_requirement);
    return table;
}
