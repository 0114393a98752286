#pragma once
// The battle-wide skill fixes that the board reads, kept in the run state, as a small
// stand-in until the skill engine provides the real ones: the dice-combo seals, the
// heart-drop fixes, the regeneration-pool fixes and the free-moving switch. A fix is
// still valid while its duration is 0 or more.
#include <vector>

#include "board/Element.h"
#include "foundation/MemberTable.h"
#include "platform/engine/Object.h"

class Dice;

class InGameGlobalSkillEffectData {
public:
    struct DiceComboSeal {
        engine::Ref<Dice> dice;
        int duration = 0;
    };
    struct HeartDropFix {
        float fix = 1;
        int duration = 0;
    };
    struct RegenPoolFix {
        Element::Type element = Element::Type::Fire;
        int fix = 0;
        int duration = 0;
    };

    std::vector<DiceComboSeal> diceComboSeals;
    std::vector<HeartDropFix> heartDropFixes;
    std::vector<RegenPoolFix> regenPoolFixes;
    bool dicefreeMoving = false;  // skills let dice move freely: rolls do not start the input phase
    bool checkedInGame = false;   // the current fight has started and its start-of-fight skills ran

    // Stand-in save form: the two flags (the fix lists are the skill engine's).
    static const MemberTable<InGameGlobalSkillEffectData>& members() {
        static const MemberTable<InGameGlobalSkillEffectData> table =
            MemberTable<InGameGlobalSkillEffectData>("InGameGlobalSkillEffectData")
                .field("dicefreeMoving", &InGameGlobalSkillEffectData::dicefreeMoving)
                .field("checkedInGame", &InGameGlobalSkillEffectData::checkedInGame);
        return table;
    }

    // True when a valid seal holds that die.
    bool isDiceComboSealed(const Dice* dice) const {
        if (!dice) return false;
        for (const auto& s : diceComboSeals)
            if (s.duration >= 0 && s.dice.get() == dice) return true;
        return false;
    }
    // The product of the valid heart-drop fixes; 1 when there are none.
    float heartDropFix() const {
        float product = 1;
        for (const auto& f : heartDropFixes)
            if (f.duration >= 0) product *= f.fix;
        return product;
    }
    // The sum of the valid regeneration-pool fixes of that element; 0 when there are none.
    int getElementRegenPoolFix(Element::Type type) const {
        int sum = 0;
        for (const auto& f : regenPoolFixes)
            if (f.duration >= 0 && f.element == type) sum += f.fix;
        return sum;
    }
};
