/*
 * Turns the lists of battle-wide skill effects into the single values and yes-or-no answers that
 * the rest of the battle asks for. Nothing is cached: each query walks its list again, passes over
 * null entries and those no longer in force, and leaves the lists unchanged. Most lists rely on
 * the entry's own validity check, while dice seals are judged by their duration. The member tables
 * at the end describe the same data by field name.
 */
#include "battle/skills/InGameGlobalSkillEffectData.h"

#include <algorithm>

#include "board/Dice.h"
#include "foundation/ObjectExtensions.h"

namespace {

using General = InGameGlobalSkillEffectData::GeneralFixData;

// An empty list, or one without valid entries, gives 0, which is the neutral value for both
// callers.
float validSum(const std::vector<std::shared_ptr<General>>& list) {
    float sum = 0;
    for (const auto& e : list)
        if (e && e->isValid()) sum += e->generalFix;
    return sum;
}

}  // namespace

float InGameGlobalSkillEffectData::inputTimeFix() const { return validSum(inputTimeFixList); }

float InGameGlobalSkillEffectData::healRatioFix() const { return std::max(0.0f, 1.0f + validSum(healRatioFixList)); }

// These fixes multiply, unlike the healing ones: 2 and 1.5 give 3, no entries give 1, and a single
// valid 0 brings the whole result to 0.
float InGameGlobalSkillEffectData::heartDropFix() const {
    float product = 1;
    for (const auto& e : heartDropFixList)
        if (e && e->isValid()) product *= e->generalFix;
    return product;
}

int32_t InGameGlobalSkillEffectData::getElementRegenPoolFix(Element::Type type) const {
    int32_t sum = 0;
    for (const auto& e : elementRegenPoolFixList)
        if (e && e->isValid() && e->element.type() == type) sum += e->fix;
    return sum;
}

bool InGameGlobalSkillEffectData::fullStrikeTrigger() const {
    return std::any_of(fullStrikeTriggerList.begin(), fullStrikeTriggerList.end(),
                       [](const auto& e) { return e && e->isValid(); });
}

// The longest duration among the valid entries. A result of 0 can also come from a valid entry, so
// fullStrikeTrigger has to be asked whether there is one.
int32_t InGameGlobalSkillEffectData::fullStrikeTriggerCount() const {
    bool any = false;
    int32_t largest = 0;
    for (const auto& e : fullStrikeTriggerList) {
        if (!e || !e->isValid()) continue;
        // The first valid entry is taken as it is, so a lone duration of -1 comes back as -1;
        // comparing it with the initial 0 would lose it.
        largest = any ? std::max(largest, e->duration) : e->duration;
        any = true;
    }
    return largest;
}

// The first matching seal decides. A seal with duration 0 still counts; it drops out below 0.
bool InGameGlobalSkillEffectData::isDiceComboSealed(Element::Type topFace, int numOfElements) const {
    for (const auto& s : diceComboSealList) {
        if (!s || s->duration < 0) continue;
        // This combination seals all dice. It has to be tested before the count comparison below,
        // which would take it as a seal on a count of 0.
        if (!s->elementOrNumOfElement && s->numOfElementType == 0 && s->elementIntCode == -1) return true;
        if (s->elementOrNumOfElement) {
            if (topFace == Element::intCodeToElementType(s->elementIntCode)) return true;
        } else if (numOfElements == s->numOfElementType) {
            return true;
        }
    }
    return false;
}

// No dice means not sealed, and with no seals the dice is not examined at all.
bool InGameGlobalSkillEffectData::isDiceComboSealed(const Dice* dice) const {
    if (!dice || diceComboSealList.empty()) return false;
    return isDiceComboSealed(dice->diceTopFaceElementType(), dice->getNumOfElementOfDice());
}

std::string InGameGlobalSkillEffectData::GeneralFixData::getDebugStr() const {
    return "GeneralFixData: generalFix:" + ObjectExtensions::ToString(generalFix) + "|" + getDetailDebugStr();
}

// The table is built on the first call and then shared. Being local to the function, it does not
// depend on the initialisation order of other source files when it pulls in the base table.
const MemberTable<InGameGlobalSkillEffectData::GeneralFixData>& InGameGlobalSkillEffectData::GeneralFixData::members() {
    static const MemberTable<GeneralFixData> table = MemberTable<GeneralFixData>("InGameGlobalSkillEffectData.GeneralFixData")
                                                         .inherit(SkillEffectBase::members())
                                                         .field("generalFix", &GeneralFixData::generalFix);
    return table;
}

const MemberTable<InGameGlobalSkillEffectData::ElementRegenPoolFixData>&
InGameGlobalSkillEffectData::ElementRegenPoolFixData::members() {
    static const MemberTable<ElementRegenPoolFixData> table =
        MemberTable<ElementRegenPoolFixData>("InGameGlobalSkillEffectData.ElementRegenPoolFixData")
            .inherit(SkillEffectBase::members())
            .field("fix", &ElementRegenPoolFixData::fix)
            .field("element", &ElementRegenPoolFixData::element);
    return table;
}

// No base table is inherited here, so the seal lists its own duration.
const MemberTable<InGameGlobalSkillEffectData::DiceComboSeal>& InGameGlobalSkillEffectData::DiceComboSeal::members() {
    static const MemberTable<DiceComboSeal> table =
        MemberTable<DiceComboSeal>("InGameGlobalSkillEffectData.DiceComboSeal")
            .field("elementOrNumOfElement", &DiceComboSeal::elementOrNumOfElement)
            .field("elementIntCode", &DiceComboSeal::elementIntCode)
            .field("numOfElementType", &DiceComboSeal::numOfElementType)
            .field("duration", &DiceComboSeal::duration);
    return table;
}

// Names are given as text, so renaming a C++ member does not rename its entry, and a new member is
// missing from the table until it is added here.
const MemberTable<InGameGlobalSkillEffectData>& InGameGlobalSkillEffectData::members() {
    static const MemberTable<InGameGlobalSkillEffectData> table =
        MemberTable<InGameGlobalSkillEffectData>("InGameGlobalSkillEffectData")
            .field("checkedInGame", &InGameGlobalSkillEffectData::checkedInGame)
            .field("dicefreeMoving", &InGameGlobalSkillEffectData::dicefreeMoving)
            .field("inputTimeFixList", &InGameGlobalSkillEffectData::inputTimeFixList)
            .field("healRatioFixList", &InGameGlobalSkillEffectData::healRatioFixList)
            .field("heartDropFixList", &InGameGlobalSkillEffectData::heartDropFixList)
            .field("elementRegenPoolFixList", &InGameGlobalSkillEffectData::elementRegenPoolFixList)
            .field("diceComboSealList", &InGameGlobalSkillEffectData::diceComboSealList)
            .field("fullStrikeTriggerList", &InGameGlobalSkillEffectData::fullStrikeTriggerList);
    return table;
}
