/*
 * Builds one attack record for each kind of attack: a normal hit, a damaging state or an active
 * skill. Each factory starts from a fresh record and sets its type before filling in the details.
 * The first two create the single detail for their one target, while the skill factory takes a map
 * of details from its caller.
 */
#include "battle/InGameAttackData.h"

std::shared_ptr<InGameAttackData> InGameAttackData::createNormalAttackData(
    const std::shared_ptr<InGame_Character>& attacker, const std::shared_ptr<InGame_Character>& target,
    int32_t attackValue, bool isBreak, bool isCritical, bool isDeadlyAtk, bool afterDeadlyAtk) {
    auto data = std::make_shared<InGameAttackData>();
    data->attackType = AttackType::Normal;
    data->attackingSide = attacker;
    // Without an attacker the element stays empty, so a reader must check it before use.
    if (attacker) data->attackingElement = attacker->element;
    auto detail = std::make_shared<AttackDetail>();
    detail->attackValue = attackValue;
    detail->isBreak = isBreak;
    detail->isCritical = isCritical;
    detail->isDeadlyAtk = isDeadlyAtk;
    detail->afterDeadlyAtk = afterDeadlyAtk;
    (*data->attackDetailDict)[target] = detail;
    return data;
}

std::shared_ptr<InGameAttackData> InGameAttackData::createStateAttackData(const std::shared_ptr<InGame_Character>& target,
                                                                          int32_t attackValue, bool isDeadlyAtk,
                                                                          bool afterDeadlyAtk) {
    auto data = std::make_shared<InGameAttackData>();
    data->attackType = AttackType::State;
    data->stateType = State::StateType::Poison;  // the only state that deals damage
    // Break and critical keep their false defaults here; a state's damage can only carry the two
    // deadly flags.
    auto detail = std::make_shared<AttackDetail>();
    detail->attackValue = attackValue;
    detail->isDeadlyAtk = isDeadlyAtk;
    detail->afterDeadlyAtk = afterDeadlyAtk;
    (*data->attackDetailDict)[target] = detail;
    return data;
}

std::shared_ptr<InGameAttackData> InGameAttackData::createActiveSkillAttackData(
    const std::shared_ptr<InGame_Character>& attacker, std::optional<Element> attackElement,
    std::shared_ptr<DetailDict> details) {
    auto data = std::make_shared<InGameAttackData>();
    data->attackType = AttackType::Skill;
    data->attackingSide = attacker;
    data->attackingElement = attackElement;
    // A null map is replaced by an empty one, so the record can be iterated without a null check.
    data->attackDetailDict = details ? std::move(details) : std::make_shared<DetailDict>();
    return data;
}
