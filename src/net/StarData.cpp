#include "net/StarData.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/DateTimeHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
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

namespace {
// Equal in type as well as content (1 and 1.0, or a signed and an unsigned 1, differ), so
// a value kept because it is the same reads exactly as the new one would.
bool starDataSameValue(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !starDataSameValue(*i, *j)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!starDataSameValue(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

bool starDataSameText(const std::string& text, const Value& v) {
    return v.is_string() ? text == v.get_ref<const Value::string_t&>() : text == ObjectExtensions::ToString(v);
}

// The value's text form, copied out of the block when it is a text (and not the same).
void starDataTakeText(std::string& into, Value& v) {
    if (v.is_string()) {
        const auto& text = v.get_ref<const Value::string_t&>();
        if (into != text) into.assign(text.data(), text.size());
    } else {
        into = ObjectExtensions::ToString(v);
    }
}

// A block's keys, found in one sweep over its entries: each entry is read once, in memory
// order, rather than searched for key by key (a reply of thousands of stars does not fit
// in the cache, so every extra pass over an element's entries costs a fetch of them).
// Keys the record does not read are passed over; the object's keys are unique, so the
// entry taken for a key is the one a search would find.
class StarDataKeys {
public:
    enum Key { StarId, ConstellationId, Type, Rate, X, Y, RewardChipRate, Requirement, Reward, ExtractCount,
               ExtractLimit, Extra, ValidFrom, ValidTo, Count };

    explicit StarDataKeys(Value& d) : d_(d) {
        if (!d.is_object()) return;
        for (auto& entry : d.get_ref<Value::object_t&>()) {
            const Key k = keyOf(entry.first);
            if (k != Count) found_[k] = &entry.second;
        }
    }
    Value* find(Key k) const { return found_[k]; }
    // requiredInt over the key found: a whole number in range is taken as it is; anything
    // else takes requiredInt's own way, with its errors.
    int32_t requiredInt(Key k) const {
        if (const Value* v = found_[k]; v && v->is_number_integer()) {
            if (v->is_number_unsigned()) {
                uint64_t u = v->get<uint64_t>();
                if (u <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int32_t>(u);
            } else {
                int64_t n = v->get<int64_t>();
                if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
            }
        }
        return StarData::requiredInt(d_, kNames[k]);
    }
    // DictReader::require and DictReader::text, with the same errors, on a block the
    // record may take values out of.
    Value& require(Key k) const {
        if (Value* v = found_[k]) return *v;
        throw KeyNotFoundException(std::string("The given key '") + kNames[k] + "' was not present in the dictionary.");
    }
    Value& text(Key k) const {
        Value& v = require(k);
        if (v.is_null()) throw NullReferenceException(std::string("The value of '") + kNames[k] + "' is null.");
        return v;
    }

private:
    static constexpr const char* kNames[Count] = {"star_id",       "constellation_id", "type",          "rate",
                                                  "x",             "y",                "reward_chip_rate",
                                                  "requirement",   "reward",           "extract_count",
                                                  "extract_limit", "extra",            "valid_from",    "valid_to"};
    // The length picks the candidates, so most keys cost one comparison of known length
    // (which the compiler makes a few loads, not a call).
    template <size_t N>
    static bool is(std::string_view key, const char (&name)[N]) {
        return std::memcmp(key.data(), name, N - 1) == 0;
    }
    static Key keyOf(std::string_view key) {
        switch (key.size()) {
            case 1: return is(key, "x") ? X : is(key, "y") ? Y : Count;
            case 4: return is(key, "type") ? Type : is(key, "rate") ? Rate : Count;
            case 5: return is(key, "extra") ? Extra : Count;
            case 6: return is(key, "reward") ? Reward : Count;
            case 7: return is(key, "star_id") ? StarId : Count;
            case 8: return is(key, "valid_to") ? ValidTo : Count;
            case 10: return is(key, "valid_from") ? ValidFrom : Count;
            case 11: return is(key, "requirement") ? Requirement : Count;
            case 13: return is(key, "extract_count") ? ExtractCount : is(key, "extract_limit") ? ExtractLimit : Count;
            case 16: return is(key, "constellation_id") ? ConstellationId : is(key, "reward_chip_rate") ? RewardChipRate : Count;
            default: return Count;
        }
    }
    Value& d_;
    Value* found_[Count] = {};
};
}  // namespace

const StarData::SharedTrees::Tree* StarData::SharedTrees::find(const std::vector<Tree>& trees, size_t hash,
                                                               const Value& dict) {
    for (const auto& t : trees)
        if (t.hash == hash && starDataSameValue(*t.dict, dict)) return &t;
    return nullptr;
}

void StarData::SharedTrees::share(StarData& star, const StarData* before) {
    if (star.requirement && !(before && before->requirement == star.requirement)) {
        const size_t hash = std::hash<Value>{}(*star.requirement);
        if (const Tree* t = find(requirements_, hash, *star.requirement))
            star.requirement = t->dict;
        else if (requirements_.size() < kMaxTrees)
            requirements_.push_back(Tree{hash, star.requirement, nullptr});
    }
    // Only a reward with a starReward of its own over it, as a merge writes one, is shared.
    if (star.reward && star.starReward && star.starReward->rewardDict == star.reward &&
        !star.starReward->OnClaimRewardSuccessCallback && !(before && before->reward == star.reward)) {
        const size_t hash = std::hash<Value>{}(*star.reward);
        if (const Tree* t = find(rewards_, hash, *star.reward)) {
            star.reward = t->dict;
            star.starReward = t->reward;
        } else if (rewards_.size() < kMaxTrees) {
            rewards_.push_back(Tree{hash, star.reward, star.starReward});
        }
    }
}

StarData::Block StarData::readBlock(Value& d) {
    using K = StarDataKeys;
    const StarDataKeys keys(d);
    Block b;
    b.starId = keys.requiredInt(K::StarId);
    b.constellationId = keys.requiredInt(K::ConstellationId);
    b.type = keys.requiredInt(K::Type);
    b.rate = keys.requiredInt(K::Rate);
    b.x = keys.requiredInt(K::X);
    b.y = keys.requiredInt(K::Y);
    b.rewardChipRate = keys.requiredInt(K::RewardChipRate);
    if (Value* req = keys.find(K::Requirement)) {
        b.requirement = req;
        // requiredInt takes a whole number as it is and leaves every other value to toInt.
        if (req->is_object() && req->contains("power")) b.power = requiredInt(*req, "power");
    }
    b.reward = keys.find(K::Reward);  // optional, so its place among the reads is free
    b.extractCount = keys.requiredInt(K::ExtractCount);
    b.extractLimit = keys.requiredInt(K::ExtractLimit);
    b.extra = &keys.require(K::Extra);
    b.validFrom = &keys.text(K::ValidFrom);
    b.validTo = &keys.text(K::ValidTo);
    return b;
}

bool StarData::holds(const Block& b) const {
    if (starDict || starId != b.starId || constellationId != b.constellationId || type != b.type ||
        starType != static_cast<StarType>(b.type) || rate != b.rate || x != b.x || y != b.y ||
        reward_chip_rate != b.rewardChipRate || extract_count != b.extractCount || extract_limit != b.extractLimit)
        return false;
    if (b.requirement) {
        if (b.requirement->is_object() ? !(requirement && starDataSameValue(*requirement, *b.requirement))
                                       : requirement != nullptr)
            return false;
        if (b.power && power != *b.power) return false;
    }
    if (b.reward) {
        if (b.reward->is_object()) {
            // A new dictionary would come with a new starReward over it.
            if (!reward || !starReward || starReward->rewardDict != reward || starReward->OnClaimRewardSuccessCallback ||
                !starDataSameValue(*reward, *b.reward))
                return false;
        } else if (reward) {
            return false;
        }
    }
    if (!b.extra->is_null() && !(extra && starDataSameText(*extra, *b.extra))) return false;
    return starDataSameText(valid_from, *b.validFrom) && starDataSameText(valid_to, *b.validTo);
}

void StarData::write(const Block& b) {
    starId = b.starId;
    constellationId = b.constellationId;
    type = b.type;
    starType = static_cast<StarType>(type);
    rate = b.rate;
    x = b.x;
    y = b.y;
    reward_chip_rate = b.rewardChipRate;
    if (b.requirement) {
        if (!b.requirement->is_object())
            requirement = nullptr;
        else if (!requirement || !starDataSameValue(*requirement, *b.requirement))
            requirement = std::make_shared<Value>(std::move(*b.requirement));
        if (b.power) power = *b.power;
    }
    if (b.reward) {
        if (!b.reward->is_object()) {
            reward = nullptr;  // starReward keeps what it had
        } else if (!reward || !starReward || starReward->rewardDict != reward || starReward->OnClaimRewardSuccessCallback ||
                   !starDataSameValue(*reward, *b.reward)) {
            // One dictionary behind both, as readReward makes it.
            reward = std::make_shared<Value>(std::move(*b.reward));
            starReward = std::make_shared<Reward>(reward);
        }
    }
    extract_count = b.extractCount;
    extract_limit = b.extractLimit;
    if (!b.extra->is_null()) {
        if (!extra) extra.emplace();
        starDataTakeText(*extra, *b.extra);
    }
    starDataTakeText(valid_from, *b.validFrom);
    starDataTakeText(valid_to, *b.validTo);
}

void StarData::parseBlock(Value& d) {
    // Every read that can refuse the block comes first; only then is the record written, so
    // a refused block leaves it as it was without parsing into a copy. The block is dropped
    // after the parse, so its requirement, reward and texts move into the record.
    write(readBlock(d));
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
