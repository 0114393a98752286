#pragma once
// What the skill engine calls beyond the scene hooks: battle rules, the board, and the
// battle views. In a battle the battle controller is this object: it computes the rules,
// drives the board and forwards the view calls to its presenters, whose null forms make a
// headless battle that keeps every rule and board change. NullSkillBattleServices (no
// rules, routines end at once, done callbacks run at once) serves the district walk only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/InGameAttackData.h"
#include "battle/skills/Effect.h"
#include "battle/skills/SkillController_CallBack.h"
#include "battle/skills/SkillEffectOutput.h"
#include "board/Element.h"
#include "platform/engine/Routine.h"

class DiceController;
class InGame_Enemy;
class InGame_Hero;

class SkillBattleServices {
public:
    using RoutineDict = MakeDamageData::RoutineDict;
    using DoneCallback = std::function<void()>;

    virtual ~SkillBattleServices() = default;

    // --- rules ---
    // Skill damage: lowers the targets' hit points at once and fills the attack record and
    // the routines of the skills that fire before and after each hit.
    virtual void calculateActiveSkillDamage(std::shared_ptr<InGame_Character> owner,
                                            std::shared_ptr<InGame_Character> attackingSide,
                                            const CharacterList& targets, const std::vector<int32_t>& values,
                                            std::optional<Element> attackElement, bool ignoreDefense,
                                            std::shared_ptr<RoutineDict>& beforeAtk,
                                            std::shared_ptr<RoutineDict>& afterAtk,
                                            std::shared_ptr<InGameAttackData>& attackData) = 0;
    // The free-move window; it carries rules (the battle-wide flag, input), so it is run
    // headless too.
    virtual engine::Routine enableDicesFreeMove(float seconds) = 0;

    // --- board: by default the scene's dice board ---
    virtual engine::Routine activeSkill_changeDices(bool fromElementOrNumOfElement, int fromNumOfElementType,
                                                    Element::Type fromElementType, int fromCount,
                                                    bool toElementOrNumOfElement, int toNumOfElementType,
                                                    Element::Type toElementType);
    virtual int activeSkill_getDestroyDicesCount(bool elementOrNumOfElement, int numOfElementType,
                                                 Element::Type elementToDestroy, int count);
    virtual engine::Routine activeSkill_destroyDices(bool elementOrNumOfElement, int numOfElementType,
                                                     Element::Type elementToDestroy, int count);
    virtual engine::Routine activeSkill_resetAllDices();

    // --- views ---
    virtual engine::Routine playCharacterActiveSkillEffectFX(CharacterList targets, Effect::EffectType type,
                                                             bool add) = 0;
    virtual engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                        int32_t targetValue) = 0;
    virtual engine::Routine enemyRevival(std::shared_ptr<InGame_Enemy> enemy) = 0;
    // The two skill plays call `done` when everything they show has ended.
    virtual engine::Routine enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy,
                                              std::shared_ptr<SkillEffectOutput> output, std::string assetKey,
                                              int32_t skillId, std::string sound, DoneCallback done) = 0;
    virtual engine::Routine heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                                   std::shared_ptr<SkillEffectOutput> output,
                                                   DoneCallback done) = 0;

protected:
    // The board the default board calls reach; none ends them at once (0 dice).
    virtual DiceController* board();
};

// No rules and no views: routines end at once, done callbacks run at once, skill damage
// changes nothing. For scenes without a battle (the district walk).
class NullSkillBattleServices : public SkillBattleServices {
public:
    void calculateActiveSkillDamage(std::shared_ptr<InGame_Character> owner,
                                    std::shared_ptr<InGame_Character> attackingSide, const CharacterList& targets,
                                    const std::vector<int32_t>& values, std::optional<Element> attackElement,
                                    bool ignoreDefense, std::shared_ptr<RoutineDict>& beforeAtk,
                                    std::shared_ptr<RoutineDict>& afterAtk,
                                    std::shared_ptr<InGameAttackData>& attackData) override;
    engine::Routine enableDicesFreeMove(float seconds) override;
    engine::Routine playCharacterActiveSkillEffectFX(CharacterList targets, Effect::EffectType type,
                                                     bool add) override;
    engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                int32_t targetValue) override;
    engine::Routine enemyRevival(std::shared_ptr<InGame_Enemy> enemy) override;
    engine::Routine enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy, std::shared_ptr<SkillEffectOutput> output,
                                      std::string assetKey, int32_t skillId, std::string sound,
                                      DoneCallback done) override;
    engine::Routine heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                           std::shared_ptr<SkillEffectOutput> output, DoneCallback done) override;

protected:
    DiceController* board() override { return nullptr; }
};

// For tests: every call is written to `calls` as one line, in call order; the routines
// write "ran " + their line to `ran` when played; the skill plays then run their done
// callback. Skill damage records the values in a fresh attack record and lowers the
// targets' hit points by them.
class RecordingSkillBattleServices : public SkillBattleServices {
public:
    std::vector<std::string> calls;
    std::shared_ptr<std::vector<std::string>> ran = std::make_shared<std::vector<std::string>>();
    int destroyDicesCount = 0;
    // The last output handed to a skill play.
    std::shared_ptr<SkillEffectOutput> lastOutput;

    void calculateActiveSkillDamage(std::shared_ptr<InGame_Character> owner,
                                    std::shared_ptr<InGame_Character> attackingSide, const CharacterList& targets,
                                    const std::vector<int32_t>& values, std::optional<Element> attackElement,
                                    bool ignoreDefense, std::shared_ptr<RoutineDict>& beforeAtk,
                                    std::shared_ptr<RoutineDict>& afterAtk,
                                    std::shared_ptr<InGameAttackData>& attackData) override;
    engine::Routine enableDicesFreeMove(float seconds) override;
    engine::Routine activeSkill_changeDices(bool fromElementOrNumOfElement, int fromNumOfElementType,
                                            Element::Type fromElementType, int fromCount,
                                            bool toElementOrNumOfElement, int toNumOfElementType,
                                            Element::Type toElementType) override;
    int activeSkill_getDestroyDicesCount(bool elementOrNumOfElement, int numOfElementType,
                                         Element::Type elementToDestroy, int count) override;
    engine::Routine activeSkill_destroyDices(bool elementOrNumOfElement, int numOfElementType,
                                             Element::Type elementToDestroy, int count) override;
    engine::Routine activeSkill_resetAllDices() override;
    engine::Routine playCharacterActiveSkillEffectFX(CharacterList targets, Effect::EffectType type,
                                                     bool add) override;
    engine::Routine updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                int32_t targetValue) override;
    engine::Routine enemyRevival(std::shared_ptr<InGame_Enemy> enemy) override;
    engine::Routine enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy, std::shared_ptr<SkillEffectOutput> output,
                                      std::string assetKey, int32_t skillId, std::string sound,
                                      DoneCallback done) override;
    engine::Routine heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                           std::shared_ptr<SkillEffectOutput> output, DoneCallback done) override;

private:
    engine::Routine record(std::string line, DoneCallback done = {});
    static engine::Routine recordWhenRun(std::shared_ptr<std::vector<std::string>> list, std::string line,
                                         DoneCallback done);
};
