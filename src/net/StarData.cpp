#include "net/StarData.h"

#include "foundation/DateTimeHelper.h"
#include "net/DictReader.h"
#include "net/Reward.h"

bool StarData::readRequirement(const Value& block, std::shared_ptr<Value>& requirement) {
    auto it = block.find("requirement");
    if (it == block.end()) return false;
    if (it->is_object()) {
        requirement = std::make_shared<Value>(*it);
        return true;
    }
    requirement = nullptr;
    return false;
}

bool StarData::readReward(const Value& block, std::shared_ptr<Value>& reward, std::shared_ptr<Reward>& starReward) {
    auto it = block.find("reward");
    if (it == block.end()) return false;
    if (it->is_object()) {
        // One dictionary behind both, so a reward merged into starReward (a determination)
        // is what reward hands on too.
        reward = std::make_shared<Value>(*it);
        starReward = std::make_shared<Reward>(reward);
        return true;
    }
    reward = nullptr;  // starReward keeps what it had
    return false;
}

std::string StarData::dateText(int64_t seconds) {
    return DateTimeHelper::getDateTimeStringWithFormat(seconds, "yyyy-MM-dd HH:mm:ss");
}

int64_t StarData::serverNow() { return DateTimeHelper::getCurrentTimeStamp(true, true); }

void StarData::parseBlock(const Value& d) {
    starId = DictReader::toInt(d, "star_id");
    constellationId = DictReader::toInt(d, "constellation_id");
    type = DictReader::toInt(d, "type");
    starType = static_cast<StarType>(type);
    rate = DictReader::toInt(d, "rate");
    x = DictReader::toInt(d, "x");
    y = DictReader::toInt(d, "y");
    reward_chip_rate = DictReader::toInt(d, "reward_chip_rate");
    if (readRequirement(d, requirement) && DictReader::has(*requirement, "power"))
        power = DictReader::toInt(*requirement, "power");
    readReward(d, reward, starReward);
    extract_count = DictReader::toInt(d, "extract_count");
    extract_limit = DictReader::toInt(d, "extract_limit");
    const Value& extraValue = DictReader::require(d, "extra");
    if (!extraValue.is_null()) extra = ObjectExtensions::ToString(extraValue);
    valid_from = DictReader::text(d, "valid_from");
    valid_to = DictReader::text(d, "valid_to");
}

void StarData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (starDict) {
        // Parsed aside, so a block that fails leaves the record (and its copy in a
        // merge) as it was.
        StarData parsed(*this);
        parsed.parseBlock(*starDict);
        parsed.starDict = nullptr;
        *this = std::move(parsed);
    }
    if (!valid_from.empty()) validFrom = dateSeconds(valid_from);
    if (!valid_to.empty()) validTo = dateSeconds(valid_to);
}

bool StarData::isDetermined() const {
    return starReward && starReward->rewardDict && starReward->rewardDict->is_object() && !starReward->rewardDict->empty();
}

bool StarData::isTimeValid() const {
    int64_t now = serverNow();
    return validFrom <= now && now <= validTo;
}

bool StarData::isExpired() const { return serverNow() > validTo; }

std::shared_ptr<StarData> StarData::createStarDataForTutorial() {
    int64_t now = serverNow();
    Value block = Value::object();
    block["constellation_id"] = 0;
    block["star_id"] = 0;
    block["type"] = 2;
    block["rate"] = 1;
    block["x"] = 50;
    block["y"] = 50;
    block["reward_chip_rate"] = 1;
    block["requirement"] = Value{{"power", 10}};
    block["reward"] = "";  // not a dictionary: the star stays undetermined
    block["extract_count"] = 0;
    block["extract_limit"] = 9999;
    block["extra"] = "";
    block["valid_from"] = dateText(now);
    block["valid_to"] = dateText(now + 86400);
    auto star = std::make_shared<StarData>();
    star->starDict = std::make_shared<Value>(std::move(block));
    star->init(false);
    return star;
}

const MemberTable<StarData>& StarData::members() {
    static const MemberTable<StarData> table = MemberTable<StarData>("StarData")
                                                   .inherit(DataModelBase::members())
                                                   .field("requirement", &StarData::requirement)
                                                   .field("reward", &StarData::reward)
                                                   .field("starType", &StarData::starType)
                                                   .field("starReward", &StarData::starReward)
                                                   .field("validFrom", &StarData::validFrom)
                                                   .field("validTo", &StarData::validTo)
                                                   .field("starDict", &StarData::starDict)
                                                   .field("starId", &StarData::starId)
                                                   .field("constellationId", &StarData::constellationId)
                                                   .field("type", &StarData::type)
                                                   .field("rate", &StarData::rate)
                                                   .field("x", &StarData::x)
                                                   .field("y", &StarData::y)
                                                   .field("reward_chip_rate", &StarData::reward_chip_rate)
                                                   .field("extract_count", &StarData::extract_count)
                                                   .field("extract_limit", &StarData::extract_limit)
                                                   .field("extra", &StarData::extra)
                                                   .field("valid_from", &StarData::valid_from)
                                                   .field("valid_to", &StarData::valid_to)
                                                   .field("power", &StarData::power);
    return table;
}
