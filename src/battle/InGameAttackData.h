#pragma once
// One attacker's attack: a normal hit, an active skill or a damaging state, with one detail
// per hit character in the order the characters were added. Never saved.
#include <cstdint>
#include <memory>
#include <optional>

#include "battle/InGame_Character.h"
#include "battle/skills/State.h"
#include "board/Element.h"
#include "foundation/OrderedMap.h"

class InGameAttackData {
public:
    enum class AttackType : int32_t { Normal = 0, Skill = 1, State = 2 };

    class AttackDetail {
    public:
        int32_t attackValue = 0;
        bool isBreak = false;
        bool isCritical = false;
        bool isDeadlyAtk = false;
        bool afterDeadlyAtk = false;
    };
    using DetailDict = OrderedMap<std::shared_ptr<InGame_Character>, std::shared_ptr<AttackDetail>>;

    AttackType attackType = AttackType::Normal;
    std::shared_ptr<InGame_Character> attackingSide;  // none for a state attack
    std::optional<Element> attackingElement;          // none for a state attack
    std::shared_ptr<DetailDict> attackDetailDict = std::make_shared<DetailDict>();
    State::StateType stateType = State::StateType::Angry;

    static std::shared_ptr<InGameAttackData> createNormalAttackData(const std::shared_ptr<InGame_Character>& attacker,
                                                                    const std::shared_ptr<InGame_Character>& target,
                                                                    int32_t attackValue, bool isBreak, bool isCritical,
                                                                    bool isDeadlyAtk, bool afterDeadlyAtk);
    static std::shared_ptr<InGameAttackData> createStateAttackData(const std::shared_ptr<InGame_Character>& target,
                                                                   int32_t attackValue, bool isDeadlyAtk,
                                                                   bool afterDeadlyAtk);
    // Keeps the caller's map itself: the caller fills it.
    static std::shared_ptr<InGameAttackData> createActiveSkillAttackData(const std::shared_ptr<InGame_Character>& attacker,
                                                                         std::optional<Element> attackElement,
                                                                         std::shared_ptr<DetailDict> details);
};
