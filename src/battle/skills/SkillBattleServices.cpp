/*
 * Gives skills their way to act on the battle, in three forms. The base class passes dice skills
 * to the DiceController, wrapped so that the board is touched only when the routine is played. The
 * null form shows nothing but still calls the done callbacks, so a caller waiting for one can go
 * on. The recording form logs each request when it is made and again when its routine is played;
 * it also changes hp when damage is calculated, so that effects that follow see the result.
 */
#include "battle/skills/SkillBattleServices.h"
#include "battle/RoundCounters.h"

#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "board/DiceController.h"

namespace {
// Ends as soon as it is played, which lets callers await the null services like real ones.
engine::Routine nothing() { co_return; }
// The callback runs when the routine is played, not when it is created. It is held by value, so it
// outlives the call that handed it over; an empty one is skipped.
engine::Routine thenDone(SkillBattleServices::DoneCallback done) {
    if (done) done();
    co_return;
}
std::string nameOf(const std::shared_ptr<InGame_Character>& c) { return c ? c->getDebugName() : "none"; }
// Joins the names with commas, "A,B"; a null entry appears as "none", so the number of names still
// matches the number of targets.
std::string names(const CharacterList& list) {
    std::string s;
    for (const auto& c : list) {
        if (!s.empty()) s += ',';
        s += nameOf(c);
    }
    return s;
}
}  // namespace

// --- the default board calls ---

DiceController* SkillBattleServices::board() { return DiceController::GetInstance(); }

namespace {
// The board chooses its dice when the routine is played, so a board skill sees the board
// as the skills filed before it in the same play left it.
engine::Routine onBoardWhenPlayed(engine::Ref<DiceController> board,
                                  std::function<engine::Routine(DiceController&)> make) {
    // Runs at play time, like the rest of the body: without a board the routine simply ends.
    if (!board) co_return;
    // The function is a by-value parameter and so lives in this coroutine until the await below is
    // over. A reference would point to the caller's temporary, gone by the time the routine is
    // played.
    engine::Routine r = make(*board);
    co_await r;
}
}  // namespace

engine::Routine SkillBattleServices::activeSkill_changeDices(bool fromElementOrNumOfElement, int fromNumOfElementType,
                                                             Element::Type fromElementType, int fromCount,
                                                             bool toElementOrNumOfElement, int toNumOfElementType,
                                                             Element::Type toElementType) {
    // The board is looked up now, at the request, but the dice are chosen at play. The arguments
    // are captured by copy because this call has returned long before the lambda runs.
    return onBoardWhenPlayed(engine::Ref<DiceController>(board()), [=](DiceController& b) {
        return b.activeSkill_changeDices(fromElementOrNumOfElement, fromNumOfElementType, fromElementType, fromCount,
                                         toElementOrNumOfElement, toNumOfElementType, toElementType);
    });
}

// Counts at once, unlike the routines around it: the answer describes the board at the moment of
// the call. If skills filed earlier change the board before activeSkill_destroyDices is played,
// the dice destroyed then may differ from this count.
int SkillBattleServices::activeSkill_getDestroyDicesCount(bool elementOrNumOfElement, int numOfElementType,
                                                          Element::Type elementToDestroy, int count) {
    if (DiceController* b = board())
        return b->activeSkill_getDestroyDicesCount(elementOrNumOfElement, numOfElementType, elementToDestroy, count);
    // Without a board there is nothing to destroy.
    return 0;
}

engine::Routine SkillBattleServices::activeSkill_destroyDices(bool elementOrNumOfElement, int numOfElementType,
                                                              Element::Type elementToDestroy, int count) {
    return onBoardWhenPlayed(engine::Ref<DiceController>(board()), [=](DiceController& b) {
        return b.activeSkill_destroyDices(elementOrNumOfElement, numOfElementType, elementToDestroy, count);
    });
}

engine::Routine SkillBattleServices::activeSkill_resetAllDices() {
    return onBoardWhenPlayed(engine::Ref<DiceController>(board()),
                             [](DiceController& b) { return b.activeSkill_resetAllDices(); });
}

// --- null ---

void NullSkillBattleServices::calculateActiveSkillDamage(std::shared_ptr<InGame_Character>,
                                                         std::shared_ptr<InGame_Character>, const CharacterList&,
                                                         const std::vector<int32_t>&, std::optional<Element>, bool,
                                                         std::shared_ptr<RoutineDict>& beforeAtk,
                                                         std::shared_ptr<RoutineDict>& afterAtk,
                                                         std::shared_ptr<InGameAttackData>& attackData) {
    // The three outputs are cleared, so a caller that reuses its pointers does not take the result
    // of an earlier calculation for this one. No hp changes here.
    beforeAtk.reset();
    afterAtk.reset();
    attackData.reset();
}
engine::Routine NullSkillBattleServices::enableDicesFreeMove(float) { return nothing(); }
engine::Routine NullSkillBattleServices::playCharacterActiveSkillEffectFX(CharacterList, Effect::EffectType, bool) {
    return nothing();
}
engine::Routine NullSkillBattleServices::updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero>, bool, int32_t) {
    return nothing();
}
engine::Routine NullSkillBattleServices::enemyRevival(std::shared_ptr<InGame_Enemy>) { return nothing(); }
engine::Routine NullSkillBattleServices::enemySkillTrigger(std::shared_ptr<InGame_Enemy>,
                                                           std::shared_ptr<SkillEffectOutput>, std::string, int32_t,
                                                           std::string, DoneCallback done) {
    // The skill output is dropped without being played; calling done is the one effect left, and
    // it is needed for a caller that continues from there.
    return thenDone(std::move(done));
}
engine::Routine NullSkillBattleServices::heroActiveSkillTrigger(std::shared_ptr<InGame_Hero>,
                                                                std::shared_ptr<SkillEffectOutput>,
                                                                DoneCallback done) {
    return thenDone(std::move(done));
}

// --- recording ---

engine::Routine RecordingSkillBattleServices::recordWhenRun(std::shared_ptr<std::vector<std::string>> list,
                                                            std::string line, DoneCallback done) {
    // Written before done is called, so lines that the callback causes come after this one. The
    // list is shared with the recorder, which need not be alive when the routine is played.
    list->push_back("ran " + line);
    if (done) done();
    co_return;
}

engine::Routine RecordingSkillBattleServices::record(std::string line, DoneCallback done) {
    // The request is logged with a copy first, because the line is moved into the routine next. A
    // routine that is never played leaves its line in calls but none in ran.
    calls.push_back(line);
    return recordWhenRun(ran, std::move(line), std::move(done));
}

// Stands in for the damage calculation: each value is taken as the final damage of the target at
// the same index, with no defence or element applied. The hp change happens during this call, not
// in a routine, so an effect that reads hp afterwards sees the lowered value.
void RecordingSkillBattleServices::calculateActiveSkillDamage(
    std::shared_ptr<InGame_Character> owner, std::shared_ptr<InGame_Character> attackingSide,
    const CharacterList& targets, const std::vector<int32_t>& values, std::optional<Element> attackElement,
    bool ignoreDefense, std::shared_ptr<RoutineDict>& beforeAtk, std::shared_ptr<RoutineDict>& afterAtk,
    std::shared_ptr<InGameAttackData>& attackData) {
    std::string v;
    for (int32_t x : values) {
        if (!v.empty()) v += ',';
        v += std::to_string(x);
    }
    // Owner H hitting A and B for 30 and 20 past their defence, with H attacking and no element,
    // gives "calculateActiveSkillDamage H A,B 30,20 ignoreDefense side:H element:none". The log
    // shows all the given values, also those beyond the number of targets.
    calls.push_back("calculateActiveSkillDamage " + nameOf(owner) + " " + names(targets) + " " + v +
                    (ignoreDefense ? " ignoreDefense" : "") + " side:" + nameOf(attackingSide) + " element:" +
                    (attackElement ? std::to_string(Element::elementTypeToIntCode(attackElement->type())) : "none"));
    auto details = std::make_shared<InGameAttackData::DetailDict>();
    for (size_t i = 0; i < targets.size(); ++i) {
        auto d = std::make_shared<InGameAttackData::AttackDetail>();
        // Targets without a value of their own get 0: with the single value 30 for A and B, A
        // takes 30 and B nothing. Surplus values hit no one.
        d->attackValue = i < values.size() ? values[i] : 0;
        (*details)[targets[i]] = d;
        // Damage is passed on as a negative change, 30 as -30. A null target keeps its entry in
        // the details but has no hp to change.
        if (targets[i]) targets[i]->updateCurrentHp(round_counters::negated(d->attackValue));
    }
    // Made after the loop, once every target has its detail. Both routine dictionaries stay null,
    // so the caller gets damage figures but nothing to play around the attack.
    attackData = InGameAttackData::createActiveSkillAttackData(attackingSide, attackElement, details);
    beforeAtk.reset();
    afterAtk.reset();
}
engine::Routine RecordingSkillBattleServices::enableDicesFreeMove(float seconds) {
    // std::to_string writes a float with six decimals, so 5 seconds is logged as "5.000000";
    // expected lines have to be written that way.
    return record("enableDicesFreeMove " + std::to_string(seconds));
}
// Board calls: flags as 1/0, elements by their codes, in the argument order.
engine::Routine RecordingSkillBattleServices::activeSkill_changeDices(bool fromElementOrNumOfElement,
                                                                      int fromNumOfElementType,
                                                                      Element::Type fromElementType, int fromCount,
                                                                      bool toElementOrNumOfElement,
                                                                      int toNumOfElementType,
                                                                      Element::Type toElementType) {
    // Seven fields: four describe the dice to change (flag, number type, element code, count),
    // then three describe what they become (flag, number type, element code).
    return record("activeSkill_changeDices " + std::to_string(fromElementOrNumOfElement ? 1 : 0) + " " +
                  std::to_string(fromNumOfElementType) + " " +
                  std::to_string(Element::elementTypeToIntCode(fromElementType)) + " " + std::to_string(fromCount) +
                  " " + std::to_string(toElementOrNumOfElement ? 1 : 0) + " " + std::to_string(toNumOfElementType) +
                  " " + std::to_string(Element::elementTypeToIntCode(toElementType)));
}
namespace {
// Shared by the count and the destroy call, so equal arguments give equal text in both lines and a
// test can match the two.
std::string destroyArgs(bool elementOrNumOfElement, int numOfElementType, Element::Type element, int count) {
    return std::to_string(elementOrNumOfElement ? 1 : 0) + " " + std::to_string(numOfElementType) + " " +
           std::to_string(Element::elementTypeToIntCode(element)) + " " + std::to_string(count);
}
}  // namespace
int RecordingSkillBattleServices::activeSkill_getDestroyDicesCount(bool elementOrNumOfElement, int numOfElementType,
                                                                   Element::Type elementToDestroy, int count) {
    // Logged in calls only, as no routine is returned that could be played. The answer is the
    // preset destroyDicesCount, whatever the arguments are.
    calls.push_back("activeSkill_getDestroyDicesCount " +
                    destroyArgs(elementOrNumOfElement, numOfElementType, elementToDestroy, count));
    return destroyDicesCount;
}
engine::Routine RecordingSkillBattleServices::activeSkill_destroyDices(bool elementOrNumOfElement, int numOfElementType,
                                                                       Element::Type elementToDestroy, int count) {
    return record("activeSkill_destroyDices " +
                  destroyArgs(elementOrNumOfElement, numOfElementType, elementToDestroy, count));
}
engine::Routine RecordingSkillBattleServices::activeSkill_resetAllDices() { return record("activeSkill_resetAllDices"); }
engine::Routine RecordingSkillBattleServices::playCharacterActiveSkillEffectFX(CharacterList targets,
                                                                               Effect::EffectType type, bool add) {
    // The flag becomes the last word, "add" or "lower", after the targets and the effect's type
    // name.
    return record("playCharacterActiveSkillEffectFX " + names(targets) + " " + Effect::typeName(type) +
                  (add ? " add" : " lower"));
}
engine::Routine RecordingSkillBattleServices::updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero,
                                                                          bool skillSeal, int32_t targetValue) {
    // The seal flag is written between name and number: "updateHeroActiveSkillSealCD Hero_P_1
    // sealed 3", or "free" in place of "sealed".
    return record("updateHeroActiveSkillSealCD " + (hero ? hero->getDebugName() : std::string("none")) +
                  (skillSeal ? " sealed " : " free ") + std::to_string(targetValue));
}
engine::Routine RecordingSkillBattleServices::enemyRevival(std::shared_ptr<InGame_Enemy> enemy) {
    return record("enemyRevival " + (enemy ? enemy->getDebugName() : std::string("none")));
}
engine::Routine RecordingSkillBattleServices::enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy,
                                                                std::shared_ptr<SkillEffectOutput> output,
                                                                std::string assetKey, int32_t skillId, std::string,
                                                                DoneCallback done) {
    // Kept at the request, before anything is played, so that a test can inspect the output or
    // play it itself; this class does not play it. The next trigger of an enemy or a hero replaces
    // it.
    lastOutput = output;
    // The line holds the enemy, the asset key and the skill id. The second text argument is left
    // unnamed and is not logged, so a test cannot check it here.
    return record("enemySkillTrigger " + (enemy ? enemy->getDebugName() : std::string("none")) + " " + assetKey +
                      " " + std::to_string(skillId),
                  std::move(done));
}
engine::Routine RecordingSkillBattleServices::heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                                                     std::shared_ptr<SkillEffectOutput> output,
                                                                     DoneCallback done) {
    lastOutput = output;
    // The callback travels with the routine: done is called when the routine is played, after its
    // "ran" line, and not at this request.
    return record("heroActiveSkillTrigger " + (hero ? hero->getDebugName() : std::string("none")), std::move(done));
}
