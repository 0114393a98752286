#pragma once
// Target selection: a fixed chain of handlers over a skill's filter list. Single_Self,
// Single_Target and SkillTriggerCharacter end the chain when present; then the union of
// the seven attribute filters; then the random draw. The handlers are shared and keep no
// per-selection state: the selection's facts travel with each call (TargetParams), so a
// selection may run inside another.
//
// A result is either none (std::nullopt) or a list, possibly empty; callers treat both as
// "no target".
#include <memory>
#include <optional>
#include <vector>

#include "battle/skills/SkillController_CallBack.h"
#include "battle/skills/TargetFilter.h"

class InGameAttackData;
class InGameData;

using TargetResult = std::optional<CharacterList>;

struct TargetParams {
    std::shared_ptr<InGameData> inGameData;
    std::shared_ptr<InGameAttackData> inGameAttackData;
    std::shared_ptr<InGame_Character> skillOwningCharacter;
    std::shared_ptr<InGame_Character> skillTriggeringCharacter;
    std::shared_ptr<InGame_Character> manualSelectedTarget;
};

class SkillGetTargetHandler {
public:
    virtual ~SkillGetTargetHandler() = default;
    SkillGetTargetHandler* setNext(SkillGetTargetHandler* next) {
        _next = next;
        return this;
    }
    TargetResult doNext(const std::vector<TargetFilter>& data, TargetResult targetList,
                        const TargetParams& params) const;
    virtual TargetResult selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult targetList,
                                                const TargetParams& params) const = 0;

    // The first record of that type, or none.
    static const TargetFilter* find(const std::vector<TargetFilter>& data, TargetFilter::FilterType type);

protected:
    SkillGetTargetHandler* _next = nullptr;
};

#define QB_TARGET_HANDLER(Name)                                                                              \
    class Name : public SkillGetTargetHandler {                                                              \
    public:                                                                                                  \
        TargetResult selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult targetList, \
                                            const TargetParams& params) const override;                      \
    };
QB_TARGET_HANDLER(SingleSelf)
QB_TARGET_HANDLER(SingleTarget)
QB_TARGET_HANDLER(SkillTriggeringCharacter)
QB_TARGET_HANDLER(MultiRandom)
QB_TARGET_HANDLER(CharacterElement)
QB_TARGET_HANDLER(CharacterType)
QB_TARGET_HANDLER(CharacterRace)
QB_TARGET_HANDLER(CharacterState)
QB_TARGET_HANDLER(CharacterAtk)
QB_TARGET_HANDLER(CharacterCritical)
QB_TARGET_HANDLER(CharacterCritlcalChance)
#undef QB_TARGET_HANDLER

// Runs each attribute filter on the same candidates and joins the present ones' results.
class UnionMultiFilter : public SkillGetTargetHandler {
public:
    explicit UnionMultiFilter(std::vector<SkillGetTargetHandler*> handlerList) : _handlerList(std::move(handlerList)) {}
    TargetResult selectTargetFromFilter(const std::vector<TargetFilter>& data, TargetResult targetList,
                                        const TargetParams& params) const override;

private:
    std::vector<SkillGetTargetHandler*> _handlerList;
};

class SkillGetTargetBase {
public:
    static SingleSelf singleSelf_handler;
    static SingleTarget singleTarget_handler;
    static SkillTriggeringCharacter skillTriggeringCharacter_handler;
    static CharacterElement characterElement_handler;
    static CharacterType characterType_handler;
    static CharacterRace characterRace_handler;
    static CharacterState characterState_handler;
    static CharacterAtk characterAtk_handler;
    static CharacterCritical characterCritical_handler;
    static CharacterCritlcalChance characterCriticalChance_handler;
    static UnionMultiFilter unionMultiFilter_handler;
    static MultiRandom multiRandom_handler;

    // Links the chain; until then only Single_Self acts.
    static void setupHandlerLinkage();
    // Selects from a copy of the candidates (the caller's list is never changed).
    static TargetResult getTarget(const std::vector<TargetFilter>& filters, const CharacterList& candidates,
                                  std::shared_ptr<InGameData> inGameData,
                                  std::shared_ptr<InGameAttackData> inGameAttackData,
                                  std::shared_ptr<InGame_Character> skillOwningCharacter,
                                  std::shared_ptr<InGame_Character> skillTriggeringCharacter,
                                  std::shared_ptr<InGame_Character> manualSelectedTarget);
};
