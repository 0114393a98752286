#pragma once
// The battle-wide skill modifiers, held by the run state for the whole mission: input
// time, heart healing ratio, heart drop, the regeneration pool per element, forced full
// strikes and the dice combo seals. The getters combine the valid entries (lasting, or
// duration above 0) anew at every read.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/skills/SkillEffectBase.h"
#include "board/Element.h"
#include "foundation/MemberTable.h"

class Dice;

class InGameGlobalSkillEffectData {
public:
    class GeneralFixData : public SkillEffectBase {
    public:
        float generalFix = 0;
        std::string getDebugStr() const;
        static const MemberTable<GeneralFixData>& members();
    };

    class ElementRegenPoolFixData : public SkillEffectBase {
    public:
        int32_t fix = 0;  // change of that element's share in the regeneration pool
        Element element;
        static const MemberTable<ElementRegenPoolFixData>& members();
    };

    // Keeps matching dice out of blocks while its duration is 0 or more.
    class DiceComboSeal {
    public:
        bool elementOrNumOfElement = false;  // true: by top-face element; false: by number of elements
        int32_t elementIntCode = -1;         // element code, -1 for none
        int32_t numOfElementType = 0;
        int32_t duration = 0;
        static const MemberTable<DiceComboSeal>& members();
    };

    bool checkedInGame = false;   // the game-start pass has run for the current fight
    bool dicefreeMoving = false;  // skills let dice move freely: rolls do not start the input phase
    std::vector<std::shared_ptr<GeneralFixData>> inputTimeFixList;
    std::vector<std::shared_ptr<GeneralFixData>> healRatioFixList;
    std::vector<std::shared_ptr<GeneralFixData>> heartDropFixList;
    std::vector<std::shared_ptr<ElementRegenPoolFixData>> elementRegenPoolFixList;
    std::vector<std::shared_ptr<DiceComboSeal>> diceComboSealList;
    std::vector<std::shared_ptr<GeneralFixData>> fullStrikeTriggerList;

    // Seconds added to the input time: the sum of the valid fixes; 0 without.
    float inputTimeFix() const;
    // max(0, 1 + sum of the valid fixes); 1 without.
    float healRatioFix() const;
    // The product of the valid fixes themselves; 1 without.
    float heartDropFix() const;
    // The sum of the valid fixes of entries of that element type; 0 without.
    int32_t getElementRegenPoolFix(Element::Type type) const;
    // Whether any entry is valid.
    bool fullStrikeTrigger() const;
    // The largest duration among the valid entries (-1 for a lasting one alone); 0 without.
    int32_t fullStrikeTriggerCount() const;
    // Whether a seal holds a die of that top face and that number of elements.
    bool isDiceComboSealed(Element::Type topFace, int numOfElements) const;
    bool isDiceComboSealed(const Dice* dice) const;

    static const MemberTable<InGameGlobalSkillEffectData>& members();
};
