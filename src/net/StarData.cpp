#include "net/StarData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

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

void StarData::parseBlock(Value& d) {
    // Every read that can refuse the block comes first, into locals; only then is the record
    // written, so a refused block leaves it as it was without parsing into a copy. The block
    // is dropped after the parse, so its requirement and reward move into the record.
    const int32_t newStarId = requiredInt(d, "star_id");
    const int32_t newConstellationId = requiredInt(d, "constellation_id");
    const int32_t newType = requiredInt(d, "type");
    const int32_t newRate = requiredInt(d, "rate");
    const int32_t newX = requiredInt(d, "x");
    const int32_t newY = requiredInt(d, "y");
    const int32_t newChipRate = requiredInt(d, "reward_chip_rate");
    auto req = d.find("requirement");
    const bool hasRequirement = req != d.end();
    const bool requirementUsable = hasRequirement && req->is_object();
    std::optional<int32_t> newPower;
    if (requirementUsable && DictReader::has(*req, "power")) newPower = DictReader::toInt(*req, "power");
    const int32_t newExtractCount = requiredInt(d, "extract_count");
    const int32_t newExtractLimit = requiredInt(d, "extract_limit");
    const Value& extraValue = DictReader::require(d, "extra");
    std::optional<std::string> newExtra;
    if (!extraValue.is_null()) newExtra = ObjectExtensions::ToString(extraValue);
    std::string newValidFrom = DictReader::text(d, "valid_from");
    std::string newValidTo = DictReader::text(d, "valid_to");

    starId = newStarId;
    constellationId = newConstellationId;
    type = newType;
    starType = static_cast<StarType>(type);
    rate = newRate;
    x = newX;
    y = newY;
    reward_chip_rate = newChipRate;
    if (hasRequirement) {
        requirement = requirementUsable ? std::make_shared<Value>(std::move(*req)) : nullptr;
        if (newPower) power = *newPower;
    }
    if (auto rw = d.find("reward"); rw != d.end()) {
        if (rw->is_object()) {
            // One dictionary behind both, as readReward makes it.
            reward = std::make_shared<Value>(std::move(*rw));
            starReward = std::make_shared<Reward>(reward);
        } else {
            reward = nullptr;  // starReward keeps what it had
        }
    }
    extract_count = newExtractCount;
    extract_limit = newExtractLimit;
    if (newExtra) extra = std::move(newExtra);
    valid_from = std::move(newValidFrom);
    valid_to = std::move(newValidTo);
}

void StarData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (starDict) {
        // A block that fails leaves the record (and its copy in a merge) as it was, the
        // block still held.
        parseBlock(*starDict);
        starDict = nullptr;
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
