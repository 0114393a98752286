/*
 * Builds sprite names from a talent's type and rate with static helpers that need no row, and
 * lists the columns; init derives nothing.
 */
#include "foundation/HeroTalentData.h"

namespace {
// The decimal text with at least three digits, sign in front.
std::string d3(int v) {
    // Widened before negating, since the negative of -2147483648 does not fit an int.
    std::string digits = std::to_string(v < 0 ? -static_cast<int64_t>(v) : static_cast<int64_t>(v));
    // The size test also keeps the unsigned subtraction from wrapping. 7 becomes "007", -7 becomes
    // "-007" and 1234 stays whole.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}
}  // namespace

std::string HeroTalentData::getTalentSpriteName(int type, int rate) {
    // The two zeros are literal, not padding: type 2 with rate 3 gives "Talent002_3", and type 12
    // gives "Talent0012_3".
    return "Talent00" + std::to_string(type) + "_" + std::to_string(rate);
}

std::string HeroTalentData::getTalentTypeSpriteName(int type) { return type < 0 ? std::string() : "Talent" + d3(type); }

std::string HeroTalentData::getTalentRateSpriteName(int rate) { return "TalentBG" + d3(rate); }

void HeroTalentData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<HeroTalentData>& HeroTalentData::members() {
    using C = HeroTalentData;
    static const MemberTable<C> table = MemberTable<C>("HeroTalentData")
        .inherit(DataModelBase::members())
        .field("hero_talent_id", &C::hero_talent_id)
        .field("type", &C::type)
        .field("group", &C::group)
        .field("rate", &C::rate)
        .field("name", &C::name)
        .field("description", &C::description)
        .field("extra", &C::extra);
    return table;
}
