/*
 * Reads one talent of a hero, joins it with its content row and formats its main argument for
 * display. init consumes the source block; the accessors for group, type and rate then go through
 * row, and displayValue uses argsDict, so both depend on init having run.
 */
#include "net/UserHeroTalentData.h"

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "net/ContentRows.h"
#include "net/DictReader.h"

// Once the block has been read, a forced init finds no dataDict and leaves the fields as they are.
void UserHeroTalentData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (!dataDict) return;
    const Value& d = *dataDict;
    talent_id = DictReader::toInt(d, "talent_id");
    std::string typeText = DictReader::text(d, "talent_type");
    auto parsed = InGameTalentData::parseTalentType(typeText);
    // An unknown type text raises before the arguments and content row are set, and the exception
    // passes through the owning hero's init.
    if (!parsed) throw ArgumentException("Requested value '" + typeText + "' was not found.");
    talent_type = *parsed;
    const Value& args = DictReader::require(d, "args");
    // Arguments that are not an object become null here; the failure appears only when
    // displayValue asks for one.
    argsDict = args.is_object() ? std::make_shared<Value>(args) : nullptr;
    talent_lv = DictReader::has(d, "level") ? DictReader::toInt(d, "level") : 1;
    heroTalentData = ContentRows::heroTalent(talent_id);
    dataDict.reset();  // the hero's talent object keeps its entries
}

// A missing content row is accepted by init and raises here, on first use.
const HeroTalentData& UserHeroTalentData::row() const {
    if (!heroTalentData)
        throw NullReferenceException("Talent " + std::to_string(talent_id) + " has no content row.");
    return *heroTalentData;
}

int UserHeroTalentData::group() const { return row().group; }
int UserHeroTalentData::type() const { return row().type; }
int UserHeroTalentData::rate() const { return row().rate; }

std::string UserHeroTalentData::displayValue() const {
    using T = InGameTalentData::TalentType;
    auto arg = [&](const char* key) -> const Value& {
        if (!argsDict) throw NullReferenceException("Talent " + std::to_string(talent_id) + " has no arguments.");
        return DictReader::require(*argsDict, key);
    };
    switch (talent_type) {
        case T::State_Immune:
        case T::SkillSeal_Immune:
        case T::Break_Ignore:
        case T::Attack_When_OtherElementBlock:
            // Chances and percentages are stored as fractions, so 0.25 is shown as 25, without a
            // percent sign.
            return ObjectExtensions::ToString(ObjectExtensions::ToFloat(arg("chance")) * 100.0f);
        case T::Element_DamageReduce:
        case T::AttackFrom_DamageReduce:
        case T::Poison_DamageReduce:
        case T::NonCrit_DamageReduce:
        case T::SpreadAttack:
            return ObjectExtensions::ToString(ObjectExtensions::ToFloat(arg("percentage")) * 100.0f);
        case T::AciveSkillCD_Reduce:
            return ObjectExtensions::ToString(arg("value"));
    }
    // Types not listed above have no display value and need no arguments.
    return "";
}

const MemberTable<UserHeroTalentData>& UserHeroTalentData::members() {
    static const MemberTable<UserHeroTalentData> table =
        MemberTable<UserHeroTalentData>("UserHeroTalentData")
            .inherit(DataModelBase::members())
            .field("dataDict", &UserHeroTalentData::dataDict)
            .field("talent_lv", &UserHeroTalentData::talent_lv)
            .field("talent_id", &UserHeroTalentData::talent_id)
            .field("talent_type", &UserHeroTalentData::talent_type)
            .field("argsDict", &UserHeroTalentData::argsDict)
            .field("heroTalentData", &UserHeroTalentData::heroTalentData);
    return table;
}
