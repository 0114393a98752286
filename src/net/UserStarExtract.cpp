/*
 * Turns the raw block of a star extraction into typed fields and answers what the screens ask of
 * it: finished or not, reward known or not, price of completing at once. Data comes in through
 * init, which has parseBlock fill a copy and then moves that copy over the record. GetStarData
 * goes the other way, writing the star fields back into a block for StarData to parse.
 * createStarExtractForTutorial makes up a block of the same shape and hands the record to the
 * model store.
 */
#include "net/UserStarExtract.h"

#include "foundation/LocalSettingData.h"
#include "net/DictReader.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/User.h"

// The whole element is kept beside the two fields read from it. A participant without an id or a
// name is accepted and keeps the defaults, 0 and an empty name.
UserStarExtract::UserExtractInfo::UserExtractInfo(const Value& element) : userExtractInfoDict(element) {
    if (DictReader::hasValue(element, "account_id")) accountId = DictReader::toInt(element, "account_id");
    if (DictReader::hasValue(element, "name")) userName = DictReader::text(element, "name");
}

// The table is built on the first call and shared by later ones.
const MemberTable<UserStarExtract::UserExtractInfo>& UserStarExtract::UserExtractInfo::members() {
    static const MemberTable<UserExtractInfo> table = MemberTable<UserExtractInfo>("UserExtractInfo")
                                                          .field("userExtractInfoDict", &UserExtractInfo::userExtractInfoDict)
                                                          .field("accountId", &UserExtractInfo::accountId)
                                                          .field("userName", &UserExtractInfo::userName);
    return table;
}

// Writes straight into this object and may throw halfway, so init calls it on a copy. Optional
// parts that are absent keep whatever the copy brought along.
void UserStarExtract::parseBlock(const Value& d) {
    user_star_extract_id = StarData::requiredInt(d, "user_star_extract_id");
    user_count = StarData::requiredInt(d, "user_count");
    // The copy being filled still holds the participants of the earlier parse; without the clear
    // the new ones would be added after them. Elements that are not objects are skipped, so the
    // list can be shorter than user_count, which is read on its own and is what isFull goes by.
    user_list.clear();
    if (auto it = d.find("user_list"); it != d.end() && it->is_array())
        for (const auto& e : *it)
            if (e.is_object()) user_list.emplace_back(e);
    start_ts = DictReader::toInt64(d, "start_ts");
    end_ts = DictReader::toInt64(d, "end_ts");
    constellation_id = StarData::requiredInt(d, "constellation_id");
    star_id = StarData::requiredInt(d, "star_id");
    type = StarData::requiredInt(d, "type");
    // The number is cast as it stands, so type and starType always agree after a parse, even for a
    // number the enum does not list.
    starType = static_cast<StarData::StarType>(type);
    rate = StarData::requiredInt(d, "rate");
    x = StarData::requiredInt(d, "x");
    y = StarData::requiredInt(d, "y");
    reward_chip_rate = StarData::requiredInt(d, "reward_chip_rate");
    // power sits inside the requirement and not in the block itself, so it is read only when
    // readRequirement reports one.
    if (StarData::readRequirement(d, requirement)) power = DictReader::toInt(*requirement, "power");
    StarData::readReward(d, reward, starReward);
    extract_count = StarData::requiredInt(d, "extract_count");
    extract_limit = StarData::requiredInt(d, "extract_limit");
    if (DictReader::hasValue(d, "extra")) extra = DictReader::text(d, "extra");
    valid_from = DictReader::text(d, "valid_from");
    valid_to = DictReader::text(d, "valid_to");
    // Three cases: an absent key keeps the earlier price, an object replaces it, and any other
    // value, null included, clears it. After a clear CanInstantExtact is false.
    if (auto it = d.find("star_instant_extract_requirement"); it != d.end())
        star_instant_extract_requirement = it->is_object() ? std::make_shared<Value>(*it) : nullptr;
}

void UserStarExtract::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (userStarExtractDict) {
        // Parsing a copy is what keeps a failure harmless: a throw from parseBlock leaves this
        // record's fields untouched and its raw block still set. The copy also carries over the
        // values of optional keys that the new block leaves out.
        UserStarExtract parsed(*this);
        parsed.parseBlock(*userStarExtractDict);
        // Cleared on the copy, so the move below clears it here too. A later forced init then
        // finds no block and skips the parse.
        parsed.userStarExtractDict = nullptr;
        *this = std::move(parsed);
    }
    // Outside the branch above, so a forced init without a raw block still derives the times from
    // the stored texts. An empty text leaves its number as it was.
    if (!valid_from.empty()) validFrom = StarData::dateSeconds(valid_from);
    if (!valid_to.empty()) validTo = StarData::dateSeconds(valid_to);
}

// Goes through a block and StarData's own init instead of setting fields one by one, so the star's
// derived values follow the same rules as for other star blocks. Participants, start, end and the
// price of completing at once are not part of a star and stay behind.
std::shared_ptr<StarData> UserStarExtract::GetStarData() const {
    Value block = Value::object();
    block["constellation_id"] = constellation_id;
    block["star_id"] = star_id;
    block["type"] = type;
    block["rate"] = rate;
    block["x"] = x;
    block["y"] = y;
    block["reward_chip_rate"] = reward_chip_rate;
    // A part that is not set is written as an empty Value under its key; the test also keeps an
    // empty pointer from being dereferenced.
    block["requirement"] = requirement ? *requirement : Value();
    block["reward"] = reward ? *reward : Value();
    block["extract_count"] = extract_count;
    block["extract_limit"] = extract_limit;
    block["extra"] = extra ? Value(*extra) : Value();
    block["valid_from"] = valid_from;
    block["valid_to"] = valid_to;
    auto star = std::make_shared<StarData>();
    star->starDict = std::make_shared<Value>(std::move(block));
    // The block has to be in place before this call. The star is new and not yet initiated, so no
    // force is needed.
    star->init(false);
    return star;
}

// A reward counts only when its raw object has at least one entry: no reward, a reward without its
// object, and an empty object {} all give false. This relies on Reward keeping rewardDict after it
// is read.
bool UserStarExtract::isDetermined() const {
    return starReward && starReward->rewardDict && starReward->rewardDict->is_object() && !starReward->rewardDict->empty();
}

// The end itself counts: with end_ts 1000 the answer is false at 999 and true at 1000.
bool UserStarExtract::isFinished() const { return StarData::serverNow() >= end_ts; }

// With {"self": {"credit": 30}} the price alone is 30 and the group price is kNoPrice. Callers
// must test for kNoPrice before comparing with a balance, as it is the lowest 32-bit number and
// would pass as affordable.
int32_t UserStarExtract::GetInstactExtractCost(bool group) const {
    if (!star_instant_extract_requirement) return kNoPrice;
    const Value& prices = *star_instant_extract_requirement;
    auto entry = prices.find(group ? "group" : "self");
    if (entry == prices.end() || !entry->is_object()) return kNoPrice;
    // Checked first because the [] below works on a const value and cannot add a missing key.
    if (!entry->contains("credit")) return kNoPrice;
    int32_t credit = 0;
    // A price that is not a whole number is no price, rather than an error mid-screen.
    const Value& v = (*entry)["credit"];
    if (v.is_null() || !ObjectExtensions::tryParseInt32(ObjectExtensions::ToString(v), credit)) return kNoPrice;
    return credit;
}

// Each step that can fail, from the settings record down to the number, falls back to the default.
// A number that parses is returned as it is, so a time of 0 gives an extraction that is finished
// from the start.
int32_t UserStarExtract::tutorialExtractSeconds() {
    constexpr int32_t kDefaultSeconds = 1800;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!settings || !settings->starExtractTimeDict || !settings->starExtractTimeDict->is_object()) return kDefaultSeconds;
    const Value& times = *settings->starExtractTimeDict;
    auto it = times.find("1");
    if (it == times.end() || it->is_null()) return kDefaultSeconds;
    int32_t seconds = 0;
    if (!ObjectExtensions::tryParseInt32(ObjectExtensions::ToString(*it), seconds)) return kDefaultSeconds;
    return seconds;
}

// The block holds every key that parseBlock requires, so the tutorial's extraction takes the same
// path as a real one. A required key added to parseBlock must be added here as well.
std::shared_ptr<UserStarExtract> UserStarExtract::createStarExtractForTutorial(const User& user, int32_t reward_chip_rate,
                                                                               const std::shared_ptr<Value>& reward,
                                                                               bool isGroup) {
    // Read once, so that start, end and both validity dates count from the same second.
    int64_t now = StarData::serverNow();
    Value block = Value::object();
    block["user_star_extract_id"] = 0;
    block["constellation_id"] = 0;
    block["star_id"] = 0;
    block["type"] = 2;
    block["rate"] = 1;
    block["reward_chip_rate"] = reward_chip_rate;
    block["reward"] = reward ? *reward : Value();
    // A price of 0 is free and differs from having no price: CanInstantExtact is true and both
    // forms of GetInstactExtractCost return 0.
    block["star_instant_extract_requirement"] = Value{{"self", {{"credit", 0}}}, {"group", {{"credit", 0}}}};
    block["extract_count"] = 0;
    block["extract_limit"] = 0;
    block["valid_from"] = StarData::dateText(now);
    // 86400 seconds, one day after the start.
    block["valid_to"] = StarData::dateText(now + 86400);
    int64_t t = tutorialExtractSeconds();
    Value player{{"account_id", user.account_id}, {"name", user.name}};
    block["start_ts"] = now;
    // With now at 1000 and a time of 1800, a group ends at 1900 and a lone player at 2800.
    // user_count is written by hand in both branches and has to match the length of user_list.
    if (isGroup) {
        block["user_count"] = 2;
        block["user_list"] = Value::array({Value{{"account_id", 0}, {"name", DataModelBase::localize("[[common_gacha]]")}}, player});
        block["end_ts"] = now + t / 2;  // the half second of an odd time is dropped
        block["x"] = 75;
        block["y"] = 75;
    } else {
        block["user_count"] = 1;
        block["user_list"] = Value::array({player});
        block["end_ts"] = now + t;
        block["x"] = 50;
        block["y"] = 50;
    }
    auto extract = std::make_shared<UserStarExtract>();
    // The raw block is set before the store takes the record, since init has nothing to parse
    // without it.
    extract->userStarExtractDict = std::make_shared<Value>(std::move(block));
    InfoController::GetInstance()->setInstanceInfo(extract);
    return extract;
}

// Starts from the base model's fields. A member added to the class needs a line here too, or code
// that works through the table does not see it.
const MemberTable<UserStarExtract>& UserStarExtract::members() {
    static const MemberTable<UserStarExtract> table =
        MemberTable<UserStarExtract>("UserStarExtract")
            .inherit(DataModelBase::members())
            .field("userStarExtractDict", &UserStarExtract::userStarExtractDict)
            .field("star_instant_extract_requirement", &UserStarExtract::star_instant_extract_requirement)
            .field("requirement", &UserStarExtract::requirement)
            .field("reward", &UserStarExtract::reward)
            .field("starType", &UserStarExtract::starType)
            .field("starReward", &UserStarExtract::starReward)
            .field("validFrom", &UserStarExtract::validFrom)
            .field("validTo", &UserStarExtract::validTo)
            .field("user_star_extract_id", &UserStarExtract::user_star_extract_id)
            .field("user_count", &UserStarExtract::user_count)
            .field("user_list", &UserStarExtract::user_list)
            .field("start_ts", &UserStarExtract::start_ts)
            .field("end_ts", &UserStarExtract::end_ts)
            .field("constellation_id", &UserStarExtract::constellation_id)
            .field("star_id", &UserStarExtract::star_id)
            .field("type", &UserStarExtract::type)
            .field("rate", &UserStarExtract::rate)
            .field("x", &UserStarExtract::x)
            .field("y", &UserStarExtract::y)
            .field("reward_chip_rate", &UserStarExtract::reward_chip_rate)
            .field("extract_count", &UserStarExtract::extract_count)
            .field("extract_limit", &UserStarExtract::extract_limit)
            .field("valid_from", &UserStarExtract::valid_from)
            .field("valid_to", &UserStarExtract::valid_to)
            .field("extra", &UserStarExtract::extra)
            .field("power", &UserStarExtract::power);
    return table;
}
