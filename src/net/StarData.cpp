#include "net/StarData.h"

#include "net/DictReader.h"

void StarData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!starDict) return;
    const Value& d = *starDict;
    auto has = [&](const char* k) { return DictReader::hasValue(d, k); };
    starId = DictReader::toInt(d, "star_id");
    if (has("constellation_id")) constellationId = DictReader::toInt(d, "constellation_id");
    if (has("type")) type = static_cast<StarType>(DictReader::toInt(d, "type"));
    if (has("rate")) rate = DictReader::toFloat(d, "rate");
    if (has("x")) x = DictReader::toFloat(d, "x");
    if (has("y")) y = DictReader::toFloat(d, "y");
    if (has("reward_chip_rate")) reward_chip_rate = DictReader::toFloat(d, "reward_chip_rate");
    if (has("requirement")) {
        auto req = DictReader::objectOf(d["requirement"]);
        if (req && DictReader::hasValue(*req, "power")) power = DictReader::toInt(*req, "power");
    }
    if (has("reward")) reward = DictReader::objectOf(d["reward"]);
    if (has("extract_count")) extract_count = DictReader::toInt(d, "extract_count");
    if (has("extract_limit")) extract_limit = DictReader::toInt(d, "extract_limit");
    if (has("extra")) extra = DictReader::text(d, "extra");
    if (has("valid_from")) valid_from = parseServerDate(DictReader::text(d, "valid_from"));
    if (has("valid_to")) valid_to = parseServerDate(DictReader::text(d, "valid_to"));
}

const MemberTable<StarData>& StarData::members() {
    static const MemberTable<StarData> table = MemberTable<StarData>("StarData")
                                                   .inherit(DataModelBase::members())
                                                   .field("starDict", &StarData::starDict)
                                                   .field("starId", &StarData::starId)
                                                   .field("constellationId", &StarData::constellationId)
                                                   .field("type", &StarData::type)
                                                   .field("rate", &StarData::rate)
                                                   .field("x", &StarData::x)
                                                   .field("y", &StarData::y)
                                                   .field("reward_chip_rate", &StarData::reward_chip_rate)
                                                   .field("power", &StarData::power)
                                                   .field("reward", &StarData::reward)
                                                   .field("extract_count", &StarData::extract_count)
                                                   .field("extract_limit", &StarData::extract_limit)
                                                   .field("extra", &StarData::extra)
                                                   .field("valid_from", &StarData::valid_from)
                                                   .field("valid_to", &StarData::valid_to);
    return table;
}
