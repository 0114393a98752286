#include "net/StarData.h"

#include <cstdint>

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

int32_t StarData::requiredInt(const Value& block, const char* key) {
    if (block.is_object()) {
        auto it = block.find(key);
        if (it != block.end() && it->is_number_integer()) {
            if (it->is_number_unsigned()) {
                uint64_t u = it->get<uint64_t>();
                if (u <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int32_t>(u);
            } else {
                int64_t v = it->get<int64_t>();
                if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
            }
        }
    }
    return DictReader::toInt(block, key);  // texts, and every error with its message
}

namespace {
std::shared_ptr<Value> starDataOwnCopy(const std::shared_ptr<Value>& v) { return v ? std::make_shared<Value>(*v) : nullptr; }
}  // namespace

std::shared_ptr<StarData> StarData::deepCopy() const {
    auto copy = std::make_shared<StarData>(*this);
    copy->requirement = starDataOwnCopy(requirement);
    copy->reward = starDataOwnCopy(reward);
    copy->starDict = starDataOwnCopy(starDict);
    if (starReward) {
        // The copy's reward keeps sharing its dictionary with reward when the original did.
        bool shared = reward && starReward->rewardDict == reward;
        copy->starReward = std::make_shared<Reward>(shared ? copy->reward : starDataOwnCopy(starReward->rewardDict));
    }
    return copy;
}

template <>
std::shared_ptr<StarData> Clone<StarData>(const std::shared_ptr<StarData>& source) {
    return source ? source->deepCopy() : nullptr;
}

void StarData::parseBlock(const Value& d) {
    starId = requiredInt(d, "star_id");
    constellationId = requiredInt(d, "constellation_id");
    type = requiredInt(d, "type");
    starType = static_cast<StarType>(type);
    rate = requiredInt(d, "rate");
    x = requiredInt(d, "x");
    y = requiredInt(d, "y");
    reward_chip_rate = requiredInt(d, "reward_chip_rate");
    if (readRequirement(d, requirement) && DictReader::has(*requirement, "power"))
        power = DictReader::toInt(*requirement, "power");
    readReward(d, reward, starReward);
    extract_count = requiredInt(d, "extract_count");
    extract_limit = requiredInt(d, "extract_limit");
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
