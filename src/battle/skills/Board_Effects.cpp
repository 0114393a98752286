/*
 * Runs the skills that free, change, destroy, re-roll or seal dice. Each doSkillEffect reads its
 * arguments before it files or stores anything, then asks _services for a board routine and files
 * it under the skill id without playing it; without _services nothing is filed that way. A
 * damaging destroy also counts dice and computes its hit through _services within the same call.
 * The combo seal goes straight into the shared battle data and files an empty group.
 */
#include "battle/skills/Board_Effects.h"

#include <memory>

#include "battle/InGameData.h"
#include "battle/InGame_Character.h"
#include "battle/skills/HpChange_Effects.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/SkillArgs.h"
#include "battle/skills/SkillBattleServices.h"
#include "board/Element.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Random.h"

namespace Skill {

using namespace skill_args;

namespace {
// Just the value 1 means true; 0, 2 or -1 all read as false.
bool flag(const Value* args, const std::string& key) { return toInt(args, key) == 1; }
}  // namespace

void DiceFreeMove_Effect::doSkillEffect(SkillEffectOutput& output) {
    const float duration = toFloat(args(), "duration");
    if (_services) output.addSkillEffectFunc(_skill_id, OneShotRoutine(_services->enableDicesFreeMove(duration)));
    if (QB_Setting::enabled_DebugConsole)
        logDebugStr("  EffectTriggered: " + Effect::typeName(_effect.type) + " duration:" + std::to_string(duration) +
                    "\n");
}

void DiceChange_Effect::doSkillEffect(SkillEffectOutput& output) {
    const bool fromElementOrNumOfElement = flag(args(), "fromElementOrNumOfElement");
    const int32_t fromNumOfElementType = toInt(args(), "fromNumOfElementType");
    // A missing "fromElement" becomes -1 and, like a written 0, ends as Other on the next line
    // instead of going through the code conversion. A written 2 gives Water.
    const int32_t fromCode = intOr(args(), "fromElement", -1);
    const Element::Type fromElement = fromCode < 1 ? Element::Type::Other : Element::intCodeToElementType(fromCode);
    const int32_t fromCount = toInt(args(), "fromCount");
    const bool toElementOrNumOfElement = flag(args(), "toElementOrNumOfElement");
    const int32_t toNumOfElementType = toInt(args(), "toNumOfElementType");
    const Element::Type toElement = Element::intCodeToElementType(toInt(args(), "toElement"));
    if (_services)
        output.addSkillEffectFunc(_skill_id, OneShotRoutine(_services->activeSkill_changeDices(
                                                 fromElementOrNumOfElement, fromNumOfElementType, fromElement,
                                                 fromCount, toElementOrNumOfElement, toNumOfElementType, toElement)));
    if (QB_Setting::enabled_DebugConsole) logDebugStr("  EffectTriggered: " + Effect::typeName(_effect.type) + " \n");
}

void DiceDestroy_Effect::doSkillEffect(SkillEffectOutput& output) {
    bool elementOrNumOfElement = flag(args(), "elementOrNumOfElement");
    int32_t numOfElementType = toInt(args(), "numOfElementType");
    const int32_t elementCode = intOr(args(), "element", -1);
    // One written choice is enough to skip the coins. With just "element" 2 written, the flag
    // stays false and the number of elements stays 0.
    if (numOfElementType == 0 && !elementOrNumOfElement && elementCode == -1) {
        // No choice written: one coin for by-element or by-count, one for two or three elements.
        const float first = engine::Random::value();
        const float second = engine::Random::value();
        // Exactly 0.5 falls on the lower side. Draws of 0.5 and 0.9 give by-count with two
        // elements; 0.7 and 0.2 give by-element with three.
        elementOrNumOfElement = first > 0.5f;
        numOfElementType = second > 0.5f ? 2 : 3;
    }
    // Without a written element one is drawn here, after any coins, even when the dice are chosen
    // by count.
    const Element::Type element =
        elementCode == -1 ? Element::getRandomElement().type() : Element::intCodeToElementType(elementCode);
    const int32_t count = toInt(args(), "count");
    const bool makeDamage = has(args(), "makeDamage") && toInt(args(), "makeDamage") == 1;
    // "percentage" is read just for a damaging skill, so a plain destroy may leave it out.
    const float percentage = makeDamage ? toFloat(args(), "percentage") : 0.0f;

    if (makeDamage && _services) {
        // Counted before any die goes: the hit is for the dice the skill finds now.
        const int n = _services->activeSkill_getDestroyDicesCount(elementOrNumOfElement, numOfElementType, element,
                                                                  count);
        // Without an owner the attack counts as 0, and so does the hit.
        const float perDie = percentage * (_skillOwningCharacter ? _skillOwningCharacter->realAtk() : 0.0f);
        // Rounded up once, on the total: 3 dice x 0.2501 x 1000 is 750.3 and gives 751, where
        // rounding each die would give 753.
        const int32_t value = ceilToInt(static_cast<float>(n) * perDie);
        // Each target takes the full value; it is not split among them.
        std::vector<int32_t> values(_targetList.size(), value);
        std::shared_ptr<SkillBattleServices::RoutineDict> before, after;
        std::shared_ptr<InGameAttackData> attackData;
        // The owner is passed twice, as attacker and as the side the damage belongs to. The hit
        // carries no element and ignores defence.
        _services->calculateActiveSkillDamage(_skillOwningCharacter, _skillOwningCharacter, _targetList, values,
                                              std::nullopt, true, before, after, attackData);
        output.makeDamageDataList.push_back(makeDamageData(_skill_id, attackData, before, after));
    }
    if (_services)
        output.addSkillEffectFunc(_skill_id, OneShotRoutine(_services->activeSkill_destroyDices(
                                                 elementOrNumOfElement, numOfElementType, element, count)));
    if (QB_Setting::enabled_DebugConsole)
        logDebugStr("  EffectTriggered: " + Effect::typeName(_effect.type) + " count:\n");
}

void DiceReset_Effect::doSkillEffect(SkillEffectOutput& output) {
    if (_services) output.addSkillEffectFunc(_skill_id, OneShotRoutine(_services->activeSkill_resetAllDices()));
    if (QB_Setting::enabled_DebugConsole)
        logDebugStr("  EffectTriggered: " + Effect::typeName(_effect.type) + " count:\n");
}

void DiceComboSeal_Effect::doSkillEffect(SkillEffectOutput& output) {
    // The seal is filled in completely before it is stored, so a read that fails leaves no partial
    // seal in the list.
    auto seal = std::make_shared<InGameGlobalSkillEffectData::DiceComboSeal>();
    seal->elementOrNumOfElement = flag(args(), "elementOrNumOfElement");
    seal->numOfElementType = toInt(args(), "numOfElementType");
    // -1 marks a seal with no written element, as when dice are sealed by their number of
    // elements.
    seal->elementIntCode = intOr(args(), "element", -1);
    seal->duration = toInt(args(), "duration");
    if (_inGameData && _inGameData->globalSkillEffectData)
        _inGameData->globalSkillEffectData->diceComboSealList.push_back(seal);
    // There is nothing to play, but the skill still has one routine under its id.
    output.addSkillEffectFunc(_skill_id, group(_behaviour, {}));
}

}  // namespace Skill
