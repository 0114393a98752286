/*
 * Runs one battle: it loads the run state, switches between the states of the fight and computes
 * the damage of heroes, enemies, poison and skills. The figures of a turn build on each other:
 * block multipliers, talent attacks and critical results are stored per character first, and the
 * damage passes then read those tables. Damage changes the run's hit points as soon as it is
 * computed, while effect routines and attack records are collected in dictionaries for the caller.
 * The views, the input and the skill system may be absent, and the rules go on without them.
 */
#include "battle/GameController.h"

#include "battle/GameControllerDebugOverlay.h"

#include <algorithm>

#include "battle/BattleRewardPresentation.h"
#include "battle/BattleRoute.h"
#include "battle/EnemyDeaths.h"
#include "battle/RoundCounters.h"
#include "battle/RuleDraws.h"
#include "battle/EnemyAttack_GameState.h"
#include "battle/GameLose_GameState.h"
#include "battle/GameWin_GameState.h"
#include "battle/HeroAttack_GameState.h"
#include "battle/StartGame_GameState.h"
#include "battle/skills/SkillSys_Controller.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "foundation/SerializationGManager.h"
#include "platform/engine/Random.h"
#include "ui/Loading.h"
#include "ui/SoundGManager.h"
#include "map/District.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/InputController.h"
#include "platform/engine/Time.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "platform/engine/Application.h"
#include "ui/UI_DebugConsole.h"

namespace {

const char* boolText(bool b) { return b ? "True" : "False"; }

// Callers test the same flag before they build the line, which spares the string work in the
// damage loops while the console is off.
void console(const std::string& line) {
    if (QB_Setting::enabled_DebugConsole) UI_DebugConsole::updateConsoleWithString(line);
}

// The damage is printed negated and is widened to 64 bits first, because the negative of the
// smallest 32-bit number does not fit into 32 bits. A hit of 30 on 100 hit points reads "from 100
// to 70(-30)".
std::string damagingLine(const std::string& attacker, const char* verb, const std::string& target, int32_t before,
                         int32_t after, int32_t damage, bool crit, bool deadly, bool afterDeadly) {
    return attacker + " " + verb + " " + target + " from " + std::to_string(before) + " to " + std::to_string(after) +
           "(" + std::to_string(-static_cast<int64_t>(damage)) + "), isCrit:" + boolText(crit) +
           ", isDeadly:" + boolText(deadly) + ", afterDeadly:" + boolText(afterDeadly) + ".";
}

// A single-precision product rounded half to even.
int32_t roundProduct(int32_t value, float factor) {
    // Value 5 with factor 0.5 gives 2.5 and becomes 2, while 7 gives 3.5 and becomes 4. Whole
    // numbers above 16777216 may lose their low digits in the conversion to float.
    return InGame_Character::roundToInt(static_cast<float>(value) * factor);
}

bool blocksHold(const GameController::Blocks* blocks, Element::Type type) {
    // A null list counts as no blocks at all, so no element matches.
    if (!blocks) return false;
    return std::any_of(blocks->begin(), blocks->end(), [&](const ComboBlock& b) { return b.type == type; });
}

}  // namespace

// A controller set on this object wins over the shared instance. Both may be missing, so callers
// of this accessor and of the three below test the result before using it.
SkillSys_Controller* GameController::skillSystem() const {
    return skillSys_ ? skillSys_ : SkillSys_Controller::GetInstance();
}

CharacterController* GameController::characterController() const {
    return characterController_ ? characterController_ : CharacterController::GetInstance();
}

UIController* GameController::uiController() const {
    return uiController_ ? uiController_ : UIController::GetInstance();
}

InputController* GameController::inputController() const {
    return inputController_ ? inputController_ : InputController::GetInstance();
}

// Applies the speed to this controller and to the engine's clock first and stores it last. Without
// preferences the new speed still holds for the running battle but is not written anywhere.
void GameController::setInGameSpeed(float speed) {
    inGameSpeed_ = speed;
    engine::Time::setTimeScale(speed);
    auto* prefs = UserDefaultGManager::GetInstance();
    if (!prefs) return;
    // Each fight's HUD sets the speed the player chose before: the file is rewritten only when
    // its entry is not already the value a save would write (same kind, same number).
    const auto file = UserDefaultGManager::FileType::GlobalDefault;
    const Value written = MemberCodec<float>::toValue(speed);
    const Value kept = prefs->Load<Value>(QB_Setting::kInGameSpeedTag, file, Value());
    if (kept.type() != written.type() || kept != written) prefs->Save<float>(speed, QB_Setting::kInGameSpeedTag, file);
}

namespace {


}  // namespace

// Looks for an existing overlay before adding one, so a repeated call puts no second overlay on
// the object.
void GameController::awake() {
    engine::Application::setTargetFrameRate(QB_Setting::TARGET_FRAMERATE);
    // The fever tuning overlay draws beside the controller each frame (only under the debug log).
    if (!gameObject()->getComponent<GameControllerDebugOverlay>()) gameObject()->addComponent<GameControllerDebugOverlay>();
}

// With the flag off nothing happens here, and the battle waits for an explicit call of
// startBattleScene().
void GameController::start() {
    if (startsBattleOnSceneStart) startBattleScene();
}

// Puts the run state, settings, damage calculator, dice helper and speed in place before the first
// game state is set, because setGameState() enters that state at once. Returns false, with no
// member changed, when the model store has no run state.
bool GameController::startBattleScene() {
    auto* info = InfoController::GetInstance();
    std::shared_ptr<InGameData> stored = info ? info->getInstanceInfo<InGameData>(true) : nullptr;
    if (!stored) {
        DebugHelper::LogError("[GameController] The model store holds no run state; the battle cannot start.");
        return false;
    }
    inGameData = std::move(stored);
    inGameData->isInGameScene = true;
    // Settings assigned beforehand are kept. Without any settings inputTime() works with 0
    // configured seconds, which stands for the default round time.
    if (!localSettingData && info) localSettingData = info->getInstanceInfo<LocalSettingData>();
    _damageValueCalculator = DamageValueCalculator();
    _damageValueCalculator.init();
    diceHelper = std::make_shared<DiceHelper>();
    // The player's last choice of speed carries over to this battle.
    float speed = storedInGameSpeed();
    // Set directly and not through setInGameSpeed(): the value was just read from the preferences
    // and needs no writing back.
    inGameSpeed_ = speed;
    engine::Time::setTimeScale(speed);
    setGameState(std::make_shared<StartGame_GameState>());
    return true;
}

// Normal speed is the answer both when there are no preferences and when they hold no entry for
// the speed.
float GameController::storedInGameSpeed() {
    auto* prefs = UserDefaultGManager::GetInstance();
    if (!prefs) return QB_Setting::normalSpeed;
    return prefs->Load<float>(QB_Setting::kInGameSpeedTag, UserDefaultGManager::FileType::GlobalDefault,
                              QB_Setting::normalSpeed);
}

// Only the first failure acts. The stored reason doubles as the mark that later calls test, so an
// empty reason is replaced by a text; left empty, it would let a second call set the save aside
// and load the lobby again.
void GameController::failBattleStart(const std::string& reason) {
    if (!battleStartFailure_.empty()) return;
    battleStartFailure_ = reason.empty() ? std::string("the battle cannot start") : reason;
    DebugHelper::LogError("[GameController] The battle cannot start: " + battleStartFailure_);
    if (auto* saves = SerializationGManager::GetInstance()) saves->SetAsideInGameData(battleStartFailure_);
    Loading::Hide();
    Loading::LoadScene("LobbyScene", true, true, true, nullptr);
}

// Without a run state this answers true while checkIfGameLose() answers false. A fight is won when
// no enemy is left alive, whether or not the deaths have been settled yet.
bool GameController::checkIfGameWin() const {
    return !inGameData || inGameData->allAlivesInGameEnemyList().size() < 1;
}

// The leader's hit points alone decide; no other hero is looked at. A run without a leader is
// reported and counts as lost.
bool GameController::checkIfGameLose() const {
    if (!inGameData) return false;
    auto leader = inGameData->leaderHero();
    if (!leader) {
        DebugHelper::LogError("[GameController] The run state has no leader hero.");
        return true;
    }
    return leader->currentHp() < 1;
}

std::vector<int32_t> GameController::generateBattleRoute(bool isTuto) {
    if (!inGameData) return {};
    return BattleRoute::generateBattleRoute(*inGameData, isTuto);
}

void GameController::setDistrict(const District& district) {
    if (!inGameData) return;
    // The route starts a normal or a boss battle through these callbacks. They capture the bare
    // this pointer, so they may only run while the controller exists.
    BattleRoute::setDistrict(*inGameData, district, [this] { goBattle(); }, [this] { goBossBattle(); });
}

void GameController::goBattle() {
    if (inGameData) BattleRoute::goBattle(*inGameData);
}

void GameController::goBossBattle() {
    if (inGameData) BattleRoute::goBossBattle(*inGameData);
}

engine::Routine GameController::generalRewardPresentation(engine::Vector3 spawnWorldPos_InUI,
                                                          std::shared_ptr<Reward> allReward, bool fxEnabled,
                                                          bool forChest) {
    return BattleRewardPresentation::generalRewardPresentation(engine::Ref<engine::Component>(this), inGameData,
                                                               spawnWorldPos_InUI, std::move(allReward), fxEnabled,
                                                               forChest);
}

// Starts a hero's active skill: checks the cooldown and the seals, closes the input, restarts the
// cooldown, counts the use, plays a voice line and hands over to the skill system. What follows
// the skill runs in onActiveSkillTriggerDone(), reached by a callback that acts once. A refused
// call drops onDone without starting it.
void GameController::onActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero, engine::Routine onDone) {
    if (!hero || !inGameData) return;
    if (!hero->isActiveSkillCD_Ready()) return;
    // A seal blocks only while it covers active skills and has turns left, so a spent entry still
    // in the list does no harm.
    for (const auto& seal : hero->skillSealList)
        if (seal && seal->activeSkillSeal && seal->remainTurn > 0) return;
    InputController* input = inputController();
    // The input goes off before the skill runs and comes back in onActiveSkillTriggerDone(), which
    // leaves it off when the fight is won.
    if (input) input->enableInput(InputController::EnableMode::Set_3D_2D, {false, false});
    if (CharacterController* views = characterController()) views->moveAllEnemiesLayerUp();
    // The full cooldown is added to the current counter instead of replacing it: maximum 5 with a
    // counter of 0 passes on 5, and a counter of -1 would carry over and pass on 4.
    hero->updateActiveSkillCD(round_counters::sum(hero->activeSkill_Max_CD, hero->activeSkill_Current_CD));
    if (UIController* ui = uiController()) startRoutine(ui->updateHeroesActiveSkillCD_usingCurrentValue());
    // A friend's use is left out of this count per hero, but the total counted in
    // onActiveSkillTriggerDone() includes it.
    if (hero->pos != InGame_Character::Hero_Pos::Friend) {
        if (!inGameData->heroActiveSkillUsedCountDict)
            inGameData->heroActiveSkillUsedCountDict = std::make_shared<InGameData::SkillUseDict>();
        auto& uses = *inGameData->heroActiveSkillUsedCountDict;
        round_counters::countUp(uses[hero]);  // a new entry starts at 0
    }
    if (hero->soundAssetBundleInfo_activeSkill_VO_List_sep_by_space) {
        // Splits the text at each space. Text without a space still yields one piece, so the list
        // is not empty when the random pick below indexes into it.
        std::vector<std::string> voices;
        const std::string& list = *hero->soundAssetBundleInfo_activeSkill_VO_List_sep_by_space;
        size_t from = 0;
        for (;;) {
            size_t at = list.find(' ', from);
            voices.push_back(list.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            from = at + 1;
        }
        // A voice line is presentation: its pick never touches the rules' stream.
        const std::string& name =
            voices[static_cast<size_t>(engine::Random::presentation().range(0, static_cast<int>(voices.size())))];
        SoundGManager::Play("#" + name);
        DebugHelper::Log("SFX: play activeSkill VO: " + name);
    }
    SkillSys_Controller* skills = skillSystem();
    // The callback may run after this function has returned, so it holds a Ref that is tested
    // before use. A std::function may be copied, hence the shared pointers: all copies see the
    // same done mark and the same follow-up routine.
    engine::Ref<GameController> self(this);
    auto done = std::make_shared<bool>(false);
    auto follow = std::make_shared<engine::Routine>(std::move(onDone));
    std::function<void()> onSkillDone = [self, done, follow]() {
        // A second call does nothing. It can come from the catch block below when a skill reports
        // its end and then throws; without the mark the skill would be counted and saved twice.
        if (*done || !self) return;
        *done = true;
        self->onActiveSkillTriggerDone(std::move(*follow));
    };
    if (!skills) {
        DebugHelper::LogError("[GameController] No skill system: the active skill ends at once.");
        onSkillDone();
        return;
    }
    try {
        skills->checkIfHeroActiveSkillTrigger(hero, inGameData, this, onSkillDone);
    } catch (const std::exception& e) {
        // Broken skill content must not leave the battle with input off.
        DebugHelper::LogError(std::string("[GameController] The active skill failed: ") + e.what());
        onSkillDone();
    }
}

// Closes an active skill: counts it, refreshes the views, stores the board, settles the deaths,
// saves, and then either enters the win state or opens the input. The board snapshot and the
// settlement must come before the save, or the file would hold the board and the kills from before
// the skill.
void GameController::onActiveSkillTriggerDone(engine::Routine onDone) {
    DebugHelper::Log("onActiveSkillTriggerDone");
    if (inGameData && inGameData->statistics) round_counters::countUp(inGameData->statistics->active_skill_use);
    if (CharacterController* views = characterController()) views->moveAllEnemiesLayerDown();
    if (UIController* ui = uiController()) ui->updateUI(true);
    if (inGameData) {
        // Without a dice controller the run keeps its earlier board snapshot, but it is still
        // settled and saved.
        if (DiceController* dice = DiceController::GetInstance()) {
            dice->orderDicesAsRestored();
            inGameData->serializableGridInfoDict =
                std::make_shared<InGameData::GridSnapshot>(dice->getCurrentGridInfoDict(false));
        }
        EnemyDeaths::settleAll(*inGameData);
        if (auto* saves = SerializationGManager::GetInstance()) saves->SerializeInGameData(inGameData, false);
    }
    if (checkIfGameWin()) setGameState(makeGameWinState());
    else if (InputController* input = inputController())
        input->enableInput(InputController::EnableMode::Set_3D_2D, {true, true});
    // Started in both cases, and after a win state has already been entered.
    startRoutine(std::move(onDone));
}

std::shared_ptr<GameState> GameController::makeHeroAttackState(std::shared_ptr<const ComboBlockList> blocks) {
    // The attack state shares the turn's block list; it never changes it.
    return std::make_shared<HeroAttack_GameState>(std::const_pointer_cast<ComboBlockList>(std::move(blocks)));
}

std::shared_ptr<GameState> GameController::makeEnemyAttackState() { return std::make_shared<EnemyAttack_GameState>(); }

std::shared_ptr<GameState> GameController::makeGameWinState() { return std::make_shared<GameWin_GameState>(); }

std::shared_ptr<GameState> GameController::makeGameLoseState(std::shared_ptr<GameState> next) {
    return std::make_shared<GameLose_GameState>(std::move(next));
}

// The observer sees the new state first and can refuse it by returning false; the current state
// then stays and nothing is entered. Otherwise the member is replaced before enterState(), so code
// called from there already finds the new state in gameState.
void GameController::setGameState(std::shared_ptr<GameState> state) {
    if (gameStateObserver && !gameStateObserver->onGameStateSet(*this, state)) return;
    gameState = std::move(state);
    if (gameState) gameState->enterState(*this);
}

// A configured 0 stands for the default round time. The result never falls below one second: 5
// configured seconds with a fix of -7 give max(1, -2), which is 1.
float GameController::inputTime(int configuredSeconds, float fix) {
    float base = configuredSeconds == 0 ? QB_Setting::roundTime : static_cast<float>(configuredSeconds);
    return std::max(1.0f, base + fix);
}

float GameController::inputTime() const {
    float fix = inGameData && inGameData->globalSkillEffectData ? inGameData->globalSkillEffectData->inputTimeFix() : 0;
    return inputTime(localSettingData ? localSettingData->inputTime : 0, fix);
}

void GameController::initSkillSystem() {
    if (SkillSys_Controller* sys = skillSystem()) sys->init(this);
}

namespace {
// The run's heroes as heroes() gives them, without its copy: for the loops of each combo, which
// change no list of the run.
template <typename F>
void eachHero(const InGameData* run, F&& f) {
    if (!run) return;
    for (const auto& h : run->inGameHeroList) {
        if (h) f(h);
        else DebugHelper::LogError("A battle hero without its content is left out of the rules.");
    }
}
}  // namespace

// The copy shares ownership of the heroes, so a caller can fire skills inside its loop even if
// they change the run's own list. Missing entries are reported and left out, which is why callers
// use the pointers without a test.
std::vector<std::shared_ptr<InGame_Hero>> GameController::heroes() const {
    std::vector<std::shared_ptr<InGame_Hero>> out;
    if (!inGameData) return out;
    out.reserve(inGameData->inGameHeroList.size());
    for (const auto& h : inGameData->inGameHeroList) {
        if (h) out.push_back(h);
        else DebugHelper::LogError("A battle hero without its content is left out of the rules.");
    }
    return out;
}

// The result is a snapshot: an enemy that dies while a caller loops over it stays in that list.
// Code that needs the survivors after each hit has to ask again, as calculateHeroDamage_Final()
// does for each hero.
std::vector<std::shared_ptr<InGame_Enemy>> GameController::aliveEnemies() const {
    if (!inGameData) return {};
    for (const auto& e : inGameData->inGameEnemyList)
        if (!e) DebugHelper::LogError("A battle enemy without its content is left out of the rules.");
    return inGameData->allAlivesInGameEnemyList();
}

// ---------------------------------------------------------------- factors

float GameController::getCriticalFactor(const InGame_Character& c) const {
    // The amount counts only when the stored result says that this character's hit is critical; no
    // entry means no critical. The results must therefore be drawn before standardInputs() is used
    // for a hit.
    auto it = _characterCriticalResultDict.find(&c);
    return it != _characterCriticalResultDict.end() && it->second ? c.realCritical_plus_skillFix() : 0.0f;
}

float GameController::getAngryAtkFactor(const InGame_Character& c) {
    return c.isInState(State::StateType::Angry) ? QB_Setting::angryAtkMultiplier : 1.0f;
}

float GameController::getAngryDamagedFactor(const InGame_Character& c) {
    return c.isInState(State::StateType::Angry) ? QB_Setting::angryDamageMultiplier : 1.0f;
}

// Attacker minus target, so the result is negative when the target is ahead: level 3 against level
// 5 gives -2. The swallow count and the damage rate below are taken in the same order.
int32_t GameController::getLevelFactor(const InGame_Character& a, const InGame_Character& t) {
    return a.level() - t.level();
}

int32_t GameController::getSwallowCountFactor(const InGame_Character& a, const InGame_Character& t) {
    return a.swallowCount() - t.swallowCount();
}

float GameController::getDamageRateFactor(const InGame_Character& a, const InGame_Character& t) {
    return a.realDamageRate() - t.realDefenseRate();
}

float GameController::getElementFactor(const InGame_Character& attacker, const InGame_Character& target,
                                       std::optional<Element::Type> attackElement) {
    // The element of the attack may differ from the attacker's own, as it can for a skill; without
    // one the attacker's element is used.
    Element::Type atk = attackElement.value_or(attacker.element.type());
    Element::Type def = target.element.type();
    bool attackerExhausted = attacker.isInState(State::StateType::Exhaustion);
    bool targetExhausted = target.isInState(State::StateType::Exhaustion);
    // Exhaustion shifts the factor only when exactly one side has it. With both sides exhausted,
    // or neither, the plain factor stands.
    bool onlyTarget = targetExhausted && !attackerExhausted;
    bool onlyAttacker = attackerExhausted && !targetExhausted;
    if (Element::beats(atk, def)) {
        // With the advantage, an exhausted target adds 0.5 and an exhausted attacker takes away
        // 0.25. A base of 1.5, for example, would become 2.0 or 1.25.
        float f = QB_Setting::elementAgainstAtkFactor;
        if (onlyTarget) return f + 0.5f;
        if (onlyAttacker) return f - 0.25f;
        return f;
    }
    if (Element::beats(def, atk)) {
        // At a disadvantage an exhausted target adds only 0.25, half of what it adds above, while
        // an exhausted attacker still costs 0.25.
        float f = QB_Setting::elementAgainstedByAtkFactor;
        if (onlyTarget) return f + 0.25f;
        if (onlyAttacker) return f - 0.25f;
        return f;
    }
    // When neither element beats the other, exhaustion on either side changes nothing.
    return 1.0f;
}

float GameController::getDefenseFactor(const InGame_Character& t) { return t.realDefense_plus_skillFix(); }

// A character without effect data gets factor 1 here and a flat value of 0 in the function below.
// The pair for all elements follows the same rule.
float GameController::getElementProtectionFactor(const InGame_Character& c, Element::Type attackElement) {
    return c.skillEffectData ? c.skillEffectData->protection_fix(attackElement) : 1.0f;
}

int32_t GameController::getElementProtectionValue(const InGame_Character& c, Element::Type attackElement) {
    return c.skillEffectData ? c.skillEffectData->protection_value(attackElement) : 0;
}

float GameController::getAllProtectionFactor(const InGame_Character& c) {
    return c.skillEffectData ? c.skillEffectData->protection_all_fix() : 1.0f;
}

int32_t GameController::getAllProtectionValue(const InGame_Character& c) {
    return c.skillEffectData ? c.skillEffectData->protection_all_value() : 0;
}

float GameController::getFinalDamageFixFactor(const InGame_Character& c) {
    return c.skillEffectData ? c.skillEffectData->final_damage_fix() : 1.0f;
}

// ---------------------------------------------------------------- turn decisions

void GameController::initBlockMultiplierDict() {
    _sameElementBlockMultiplierDict.clear();
    _diffElementBlockMultiplierDict.clear();
    for (const auto& h : heroes()) {
        _sameElementBlockMultiplierDict[h.get()] = 0;
        _diffElementBlockMultiplierDict[h.get()] = 0;
    }
}

// Adds one block to every hero's sums: to the same-element sum where the elements match, else to
// the other one. A matching block of 1.5 and a foreign one of 1.0 leave a hero with 1.5 and 1.0.
// Call it once per block, as a second call counts the block again.
void GameController::updateElementBlockMultiplierDict(const ComboBlock& block) {
    eachHero(inGameData.get(), [&](const std::shared_ptr<InGame_Hero>& h) {
        auto& dict = block.type == h->element.type() ? _sameElementBlockMultiplierDict : _diffElementBlockMultiplierDict;
        dict[h.get()] += block.blockMultiplier;
    });
}

// One block of size 6 or more is enough. The skill trigger works only when the turn has at least
// one block, because an empty or null list has already answered false.
bool GameController::checkIfFullStrike(bool /*resetSkillEffect*/, const ComboBlockList* blocks) {
    if (!blocks || blocks->empty()) return false;
    for (const auto& b : *blocks)
        if (b.blockSize > 5) return true;
    return inGameData && inGameData->globalSkillEffectData && inGameData->globalSkillEffectData->fullStrikeTrigger();
}

// The order of the tests is the rule: a stun stops even a full strike, an enemy needs no blocks,
// and a hero needs a full strike or a block of its own element. Attacks granted by a talent are
// not decided here; callers look them up in the talent table.
bool GameController::checkIfCharacterAttack(const InGame_Character& c, bool fullStrike, const Blocks* blocks) {
    if (c.isInState(State::StateType::Stun)) return false;
    if (!c.isHero()) return true;
    if (fullStrike) return true;
    return blocksHold(blocks, c.element.type());
}

// Stores for each hero whether a talent lets it attack on another element's block. Run it before
// the critical results, the final damage and the labels that show talent attackers, since these
// read the table.
void GameController::initEachHeroAttackByTalentResult(const Blocks* blocks) {
    _characterAttackByTalentResultDict.clear();
    for (const auto& h : heroes()) {
        bool success = false;
        for (Element::Type e : Element::getNormalElementTypeList()) {
            // The talent rolls first: a hero with such a talent draws even without the block.
            if (InGameTalentData::checkIf_Attack_When_OtherElementBlock(h->talentDataList, e) && blocksHold(blocks, e)) {
                success = true;
                // Leaving at the first success also skips the remaining rolls; rolling on would
                // shift the random draws that come later.
                break;
            }
        }
        _characterAttackByTalentResultDict[h.get()] = success;
    }
}

// Each miss leaves the running sum higher and each hit takes 1 off. With chance 0.3 and a sum of 0
// the draw is compared with 0.3, then 0.6, then 0.9; a hit at 0.6 leaves -0.4, so the next
// comparison is with -0.1. Chances of 0 or less and of 1 or more need no draw and leave the sum
// alone.
bool GameController::criticalCalculator(float chance, float& justifyPercentage) {
    if (chance <= 0) return false;
    if (chance >= 1) return true;
    justifyPercentage += chance;
    if (RuleDraws::draw() <= justifyPercentage) {
        justifyPercentage -= 1.0f;
        return true;
    }
    return false;
}

// Each hero gets its result whether or not it attacks, so the blocks have no influence on the
// draws taken here. The returned count holds only critical heroes that do attack, by block, full
// strike or talent, which is why the talent table must be filled first.
int32_t GameController::initEachHeroCriticalResult(const Blocks* blocks) {
    bool full = checkIfFullStrike(false, blocks);
    _characterCriticalResultDict.clear();
    int32_t count = 0;
    for (const auto& h : heroes()) {
        bool crit = criticalCalculator(h->realCriticalChance_plus_skillFix(), h->justifyPercentage);
        _characterCriticalResultDict[h.get()] = crit;
        if (!crit) continue;
        auto talent = _characterAttackByTalentResultDict.find(h.get());
        if (checkIfCharacterAttack(*h, full, blocks) ||
            (talent != _characterAttackByTalentResultDict.end() && talent->second))
            ++count;
    }
    if (inGameData) inGameData->lastTimeCriticalHeroCount = count;
    return count;
}

// The result goes into the same table as the heroes' results. The clear in
// initEachHeroCriticalResult() therefore drops the enemies' entries too, and each enemy is drawn
// anew before its own hit.
void GameController::initEnemyCriticalResult(InGame_Enemy& enemy) {
    _characterCriticalResultDict[&enemy] =
        criticalCalculator(enemy.realCriticalChance_plus_skillFix(), enemy.justifyPercentage);
}

// ---------------------------------------------------------------- effect lookups

GameController::EffectRoutines GameController::firePassive(TriggerEvent event,
                                                           const std::shared_ptr<InGameAttackData>& attackData,
                                                           const Blocks* blocks, const CharacterPtr& triggering) {
    SkillSys_Controller* sys = skillSystem();
    if (!sys) return {};
    // A copy: the pass may keep the blocks beyond this call.
    auto shared = blocks ? std::make_shared<const ComboBlockList>(*blocks) : nullptr;
    // Nothing is played here: the pass collects routines in this output, and they are moved out to
    // the caller. Without a skill system, or with no list in the output, the caller gets an empty
    // list.
    SkillEffectOutput output;
    sys->checkIfPassiveSkillTrigger(event, inGameData, attackData, std::move(shared), triggering, this, output);
    OneShotRoutine::SharedList all = output.allSkillEffectFunc();
    return all ? std::move(*all) : EffectRoutines{};
}

// Routines with the same signature are appended, so they keep the order of the calls. An empty
// list makes no entry; a caller that needs the key anyway has to create it itself.
void GameController::file(SkillEffectDict& dict, const std::string& signature, EffectRoutines routines) {
    if (routines.empty()) return;
    auto& list = dict[signature];
    for (auto& r : routines) list.push_back(std::move(r));
}

void GameController::tryGetBeforeAtk_skillEffectDict(SkillEffectDict& dict, const CharacterPtr& triggering,
                                                     const std::shared_ptr<InGameData>& /*run*/,
                                                     const std::shared_ptr<InGameAttackData>& attackData,
                                                     const std::string& signature) {
    // Callers fire this before they take off the hit points, so the passives meet the character as
    // it was before the hit. The counterpart below is fired after the change.
    file(dict, signature, firePassive(TriggerEvent::OnHeroDamaged_Before, attackData, nullptr, triggering));
}

void GameController::tryGetAfterAtk_skillEffectDict(SkillEffectDict& dict, const CharacterPtr& triggering,
                                                    const std::shared_ptr<InGameData>& /*run*/,
                                                    const std::shared_ptr<InGameAttackData>& attackData,
                                                    const std::string& signature) {
    // Two events share one list: first the effects of the damage itself, then those of the changed
    // team hit points. The second event is fired without attack data, blocks or a triggering
    // character.
    EffectRoutines all = firePassive(TriggerEvent::OnHeroDamaged_After, attackData, nullptr, triggering);
    EffectRoutines second = firePassive(TriggerEvent::OnHeroTeamHpChanged, nullptr, nullptr, nullptr);
    for (auto& r : second) all.push_back(std::move(r));
    file(dict, signature, std::move(all));
}

void GameController::tryGetAfterEnemyDeadEffectDict(SkillEffectDict& dict, const std::shared_ptr<InGameData>& /*run*/,
                                                    const std::string& signature) {
    // The event carries neither attack data nor a triggering character. Callers fire it for an
    // enemy that has less than 1 hit point after their damage was applied.
    file(dict, signature, firePassive(TriggerEvent::OnEnemyDeath, nullptr, nullptr, nullptr));
}

// ---------------------------------------------------------------- hero attack

float GameController::blockMultiplier(const std::unordered_map<const InGame_Character*, float>& dict,
                                      const InGame_Character& c) const {
    auto it = dict.find(&c);
    // A character without an entry counts as having no blocks.
    return it == dict.end() ? 0.0f : it->second;
}

DamageValueCalculator::Inputs GameController::standardInputs(const InGame_Character& a,
                                                             const InGame_Character& t) const {
    // States and skill effects are read at the moment of the call, while the critical result and
    // the block sums come from the turn's tables. A passive fired for an earlier hit can therefore
    // change the inputs of a later one.
    DamageValueCalculator::Inputs in;
    Element::Type atkElement = a.element.type();
    in.basicAtk = a.realAtk_plus_skillFix();
    in.criticalAtk = getCriticalFactor(a);
    in.angryAtkMultiplier = getAngryAtkFactor(a);
    if (a.isHero()) {
        in.sameElementBlockMultiplier = blockMultiplier(_sameElementBlockMultiplierDict, a);
        in.diffElementBlockMultiplier = blockMultiplier(_diffElementBlockMultiplierDict, a);
    } else {
        // An enemy makes no blocks, so it attacks as if it had one matching share of 1 and no
        // foreign share.
        in.sameElementBlockMultiplier = 1;
        in.diffElementBlockMultiplier = 0;
    }
    in.finalDamageMultiplier = getFinalDamageFixFactor(a);
    in.elementFactor = getElementFactor(a, t, atkElement);
    in.defenseFactor = getDefenseFactor(t);
    in.angryDamageMultiplier = getAngryDamagedFactor(t);
    in.elementProtectionFactor = getElementProtectionFactor(t, atkElement);
    in.elementProtectionValue = getElementProtectionValue(t, atkElement);
    in.allProtectionFactor = getAllProtectionFactor(t);
    in.allProtectionValue = getAllProtectionValue(t);
    return in;
}

namespace {

int32_t throughShields(const InGame_Enemy& enemy, const GameController::Blocks* blocks, bool critical,
                       int32_t damage) {
    // Each check works on the damage that the one before it left over. The parameter is a copy, so
    // the caller has to use the returned value.
    DamageShield::DiceCountDamageShield::checkIfPassShield(enemy.diceCountDamageShieldList, blocks, damage);
    DamageShield::BlockCountDamageShield::checkIfPassShield(enemy.blockCountDamageShieldList, blocks, damage);
    DamageShield::CriticalDamageShield::checkIfPassShield(enemy.criticalDamageShieldList, critical, damage);
    return damage;
}

// Holds the damage after the enemy's shields, so the choice of target is made with the figure that
// would really arrive.
struct Candidate {
    std::shared_ptr<InGame_Enemy> enemy;
    int32_t value;
};

// The strongest enemy the hit kills; else the weakest one the hero's element beats; else
// the weakest at the hero's position; else the weakest.
const Candidate* chooseTarget(const InGame_Hero& hero, const std::vector<Candidate>& candidates) {
    if (candidates.empty()) return nullptr;
    std::vector<const Candidate*> order;
    // The backward walk decides ties. Enemies A, B and C with 10, 30 and 10 hit points enter as C,
    // B, A and are sorted to B, C, A, so among equals the later one in the list comes first for
    // the kill test.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) order.push_back(&*it);
    std::stable_sort(order.begin(), order.end(), [](const Candidate* a, const Candidate* b) {
        return a->enemy->currentHp() > b->enemy->currentHp();
    });
    // With a damage of 20 against 30, 15 and 5 hit points the enemy with 15 is taken: the one with
    // 30 would survive, and the one with 5 would waste more of the hit.
    for (const Candidate* c : order)
        if (c->value >= c->enemy->currentHp()) return c;
    // Now the order runs from weakest to strongest, and equals are back in list order: B, C, A
    // becomes A, C, B. Each search below can thus take its first match.
    std::reverse(order.begin(), order.end());
    for (const Candidate* c : order)
        if (Element::beats(hero.element.type(), c->enemy->element.type())) return c;
    for (const Candidate* c : order)
        if (c->enemy->general_pos() == hero.general_pos()) return c;
    return order.front();
}

}  // namespace

// Takes the heroes in list order and applies each hit at once, so every hero chooses among the
// enemies that the earlier ones left standing. Block sums, talent attacks and critical results
// must be ready before the call. The isFullStrike output is written only when there is a run with
// a living enemy.
void GameController::calculateHeroDamage_Final(const Blocks* blocks, SkillEffectDict& beforeAtk,
                                               SkillEffectDict& afterAtk, AttackDataDict& attackData,
                                               bool& isFullStrike) {
    if (!inGameData) return;
    auto alive0 = aliveEnemies();
    if (alive0.empty()) return;
    bool full = checkIfFullStrike(false, blocks);
    isFullStrike = full;
    std::shared_ptr<InGame_Enemy> lastTarget = alive0.front();
    int32_t total = 0;

    for (const auto& hero : heroes()) {
        auto talent = _characterAttackByTalentResultDict.find(hero.get());
        bool attacks = checkIfCharacterAttack(*hero, full, blocks) ||
                       (talent != _characterAttackByTalentResultDict.end() && talent->second);
        if (!attacks) continue;

        // Asked again for each hero, because the hits before it may have emptied the list.
        auto alive = inGameData->allAlivesInGameEnemyList();
        if (alive.empty()) {
            // Once all enemies are down, only a full strike goes on: the remaining heroes strike
            // the enemy that was hit last. Otherwise they do not attack and get no record.
            if (!full) continue;
            alive.push_back(lastTarget);
        }
        std::vector<std::shared_ptr<InGame_Enemy>> toCheck;
        // The first targeted enemy becomes the only candidate, which leaves chooseTarget() no
        // choice. Without a targeted enemy in the list, all of its enemies are candidates.
        for (const auto& e : alive)
            if (e->isTargeted) {
                toCheck.push_back(e);
                break;
            }
        if (toCheck.empty()) toCheck = alive;
        if (toCheck.empty()) {
            DebugHelper::Log("Error: enemiesToCheck == 0.@startHeroesAttackPeriod");
            continue;
        }

        bool crit = false;
        if (auto c = _characterCriticalResultDict.find(hero.get()); c != _characterCriticalResultDict.end())
            crit = c->second;
        std::vector<Candidate> candidates;
        candidates.reserve(toCheck.size());
        // The damage is worked out for each candidate before the choice, because the choice
        // depends on which enemies the hit would kill.
        for (const auto& e : toCheck) {
            int32_t v = DamageValueCalculator::includeTarget(standardInputs(*hero, *e));
            candidates.push_back({e, throughShields(*e, blocks, crit, v)});
        }
        const Candidate* chosen = chooseTarget(*hero, candidates);
        if (!chosen) {
            DebugHelper::Log("Error: cannot select targeted enemy.@startHeroesAttackPeriod");
            continue;
        }
        // The chosen pointer leads into the candidates vector, so the enemy and the value are
        // copied out and the vector must not change before that.
        std::shared_ptr<InGame_Enemy> target = chosen->enemy;
        int32_t value = chosen->value;
        lastTarget = target;

        // Taken before the hit is applied, as the flags below compare against it: 30 hit points
        // and a damage of 30 are deadly, while 0 or less means the blow comes after the deadly
        // one. The two cannot both be true.
        int32_t h = target->currentHp();
        bool isBreak = Element::beats(hero->element.type(), target->element.type());
        bool deadly = h > 0 && value >= h;
        bool afterDeadly = h <= 0;
        auto data = InGameAttackData::createNormalAttackData(hero, target, value, isBreak, crit, deadly, afterDeadly);

        std::string sig = InGame_Character::getAttacker_Taget_Signature(hero.get(), target.get());
        beforeAtk[sig];  // an entry for every hit, even without routines
        // The damage of this hit is already fixed, so a passive fired here can influence only what
        // is computed afterwards.
        file(beforeAtk, sig, firePassive(TriggerEvent::OnHeroNormalAttack, data, blocks, hero));

        target->updateCurrentHp(round_counters::negated(value));
        // The whole damage counts, also what exceeds the remaining hit points: 50 against an enemy
        // with 30 adds 50.
        total += value;
        if (target->currentHp() < 1) tryGetAfterEnemyDeadEffectDict(afterAtk, inGameData, sig);
        if (QB_Setting::enabled_DebugConsole)
            console(damagingLine(hero->getDebugName(), "isDamaging", target->getDebugName(), h, target->currentHp(),
                                 value, crit, deadly, afterDeadly));

        float spreadRate = InGameTalentData::get_SpreadAttack(hero->talentDataList);
        if (spreadRate > 0) {
            DamageValueCalculator::Inputs baseIn = standardInputs(*hero, *target);
            int32_t base = DamageValueCalculator::notIncludeTarget(baseIn);
            // The share is taken from the value computed without a target: a base of 200 with a
            // rate of 0.25 gives 50. Each other enemy's own factors and shields are applied to
            // that share afterwards.
            int32_t spread = InGame_Character::roundToInt(spreadRate * static_cast<float>(base));
            // Runs over the enemies that were alive before the main hit, not over the candidates,
            // so a targeted enemy does not keep the spread from the others.
            for (const auto& e : alive) {
                if (e == target) continue;
                DamageValueCalculator::Inputs in = standardInputs(*hero, *e);
                in.basicAtk = static_cast<float>(spread);
                // The share comes from a base whose inputs already held the critical, angry and
                // block figures. They are neutral here so that they do not enter a second time.
                in.criticalAtk = 0;
                in.angryAtkMultiplier = 1;
                in.sameElementBlockMultiplier = 1;
                in.diffElementBlockMultiplier = 0;
                int32_t dmg = throughShields(*e, blocks, crit, DamageValueCalculator::includeTarget(in));
                int32_t eh = e->currentHp();
                // Each extra enemy becomes one more detail in the hero's existing record, so an
                // attack with spread remains a single entry in attackData.
                auto detail = std::make_shared<InGameAttackData::AttackDetail>();
                detail->attackValue = dmg;
                detail->isBreak = Element::beats(hero->element.type(), e->element.type());
                detail->isCritical = false;
                detail->isDeadlyAtk = eh > 0 && spread >= eh;
                detail->afterDeadlyAtk = eh <= 0;
                (*data->attackDetailDict)[e] = detail;
                std::string esig = InGame_Character::getAttacker_Taget_Signature(hero.get(), e.get());
                beforeAtk[esig];
                file(beforeAtk, esig, firePassive(TriggerEvent::OnHeroNormalAttack, data, blocks, hero));
                e->updateCurrentHp(round_counters::negated(dmg));
                total += dmg;
                if (e->currentHp() < 1) tryGetAfterEnemyDeadEffectDict(afterAtk, inGameData, esig);
                if (QB_Setting::enabled_DebugConsole)
                    console(damagingLine(hero->getDebugName(), "is spread Damaging", e->getDebugName(), eh,
                                         e->currentHp(), dmg, false, detail->isDeadlyAtk, detail->afterDeadlyAtk));
            }
        }
        // Stored once the spread details are complete. A hero that did not attack has no entry.
        attackData[hero] = data;
    }
    // One record for the whole attack of the team; a total of 0 is not recorded.
    if (total >= 1) inGameData->recordTotalDamage(total);
}

// ---------------------------------------------------------------- preview labels

void GameController::updateAttackLabels(const Blocks* blocks, bool showTalentAttackers, bool withCritical) {
    bool full = checkIfFullStrike(false, blocks);
    CharacterController* view = characterController();
    eachHero(inGameData.get(), [&](const std::shared_ptr<InGame_Hero>& hero) {
        bool shown = checkIfCharacterAttack(*hero, full, blocks);
        if (!shown && showTalentAttackers) {
            auto t = _characterAttackByTalentResultDict.find(hero.get());
            shown = t != _characterAttackByTalentResultDict.end() && t->second;
        }
        if (!shown) return;
        // No target is known yet, so only the attacker's figures are filled in. Element, defence
        // and protection stay out, and the label can differ from the damage dealt later.
        DamageValueCalculator::Inputs in;
        in.basicAtk = hero->realAtk_plus_skillFix();
        in.criticalAtk = withCritical ? getCriticalFactor(*hero) : 0.0f;
        in.angryAtkMultiplier = getAngryAtkFactor(*hero);
        in.sameElementBlockMultiplier = blockMultiplier(_sameElementBlockMultiplierDict, *hero);
        in.diffElementBlockMultiplier = blockMultiplier(_diffElementBlockMultiplierDict, *hero);
        in.finalDamageMultiplier = getFinalDamageFixFactor(*hero);
        int32_t value = DamageValueCalculator::notIncludeTarget(in);
        if (view) view->updateHeroAttackValueLabel(hero.get(), value);
        // Only the variant with the critical share stores its value on the hero; a preview without
        // it leaves the stored value alone.
        if (withCritical) hero->lastNormalAttackValue = value;
    });
}

void GameController::calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(const Blocks* blocks,
                                                                                 bool showTalentAttackers) {
    updateAttackLabels(blocks, showTalentAttackers, false);
}

// Call this after initEachHeroCriticalResult(), whose table it reads. The variant above works with
// a critical share of 0 and does not need the table.
void GameController::calculateHeroDamage_And_UpdateAttackLabel(const Blocks* blocks, bool showTalentAttackers) {
    updateAttackLabels(blocks, showTalentAttackers, true);
}

// ---------------------------------------------------------------- enemy attack

std::shared_ptr<InGame_Hero> GameController::getTargetHero(const InGame_Enemy& enemy) const {
    int p = static_cast<int>(enemy.pos);
    auto list = heroes();
    auto at = [&](int pos) -> std::shared_ptr<InGame_Hero> {
        if (pos < 1 || pos > 5) return nullptr;
        for (const auto& h : list)
            if (static_cast<int>(h->pos) == pos) return h;
        return nullptr;
    };
    // Searches outwards from the enemy's own position, the lower side first at equal distance: an
    // enemy at 3 looks at 3, 2, 4, 1 and 5. Positions outside 1 to 5 match nobody, so a hero
    // standing elsewhere is never chosen.
    for (int d = 0; d <= 4; ++d) {
        if (auto h = at(p - d)) return h;
        if (d > 0)
            if (auto h = at(p + d)) return h;
    }
    return nullptr;
}

// Each enemy alive at the start may act once, either with a skill or with a normal hit on the
// nearest hero. Hits are applied at once, so the flags of a later enemy's record refer to what the
// earlier ones left.
void GameController::calculateEnemyDamage_Final(SkillEffectDict& beforeAtk, SkillEffectDict& afterAtk,
                                                EnemySkillDict& enemySkills, AttackDataDict& attackData) {
    if (!inGameData) return;
    for (const auto& enemy : aliveEnemies()) {
        // This comes before the stun test, so the countdown of a stunned enemy is updated as well,
        // even though it does not act.
        if (!enemy->updateEnemyCD_And_ResetIfAction()) continue;
        if (!checkIfCharacterAttack(*enemy, false, nullptr)) continue;

        EffectRoutines skills;
        if (SkillSys_Controller* sys = skillSystem())
            sys->checkIfEnemyActiveSkillTrigger(TriggerEvent::OnEnemyNormal, enemy, inGameData, this, skills);
        // A skill that triggers takes the place of the normal attack. Its routines go to the
        // caller, and the enemy gets no attack record and no critical draw.
        if (!skills.empty()) {
            auto& list = enemySkills[enemy];
            for (auto& r : skills) list.push_back(std::move(r));
            continue;
        }

        auto hero = getTargetHero(*enemy);
        if (!hero) {
            DebugHelper::Log("Error: cannot select targeted hero.@startEnemiesAttackPeriod");
            continue;
        }
        // Drawn only now, when the enemy is sure to strike, and before standardInputs(), which
        // reads the result through getCriticalFactor().
        initEnemyCriticalResult(*enemy);
        bool advantage = Element::beats(enemy->element.type(), hero->element.type());
        bool breakIgnore = advantage && InGameTalentData::checkIf_Break_Ignore(hero->talentDataList);

        DamageValueCalculator::Inputs in = standardInputs(*enemy, *hero);
        // The talent cancels only an advantage: the element factor becomes 1 and the hit is not
        // marked as a break. A neutral or weaker element keeps its own factor.
        if (breakIgnore) in.elementFactor = 1;
        int32_t H = DamageValueCalculator::includeTarget(in);
        // Each talent factor is multiplied in and rounded separately, so the order can matter. A
        // damage of 105 with factor 0.5 gives 52.5 and becomes 52; another factor of 0.5 then
        // gives 26.
        int32_t I = roundProduct(H, InGameTalentData::get_Element_DamageReduce(hero->talentDataList,
                                                                               enemy->element.type()));
        int32_t J = roundProduct(I, InGameTalentData::get_AttackFrom_DamageReduce(hero->talentDataList, enemy->race,
                                                                                  enemy->characterType));
        bool crit = _characterCriticalResultDict[enemy.get()];
        // A critical hit passes the third reduction unchanged, as that talent works against normal
        // hits only.
        float m = crit ? 1.0f : InGameTalentData::get_NonCrit_DamageReduce(hero->talentDataList);
        // The lower bound comes last, after all reductions, so that they cannot bring the hit down
        // to nothing.
        int32_t damage = atLeastOne(roundProduct(J, m));

        int32_t h = hero->currentHp();
        bool isBreak = advantage && !breakIgnore;
        bool deadly = h > 0 && damage >= h;
        bool afterDeadly = h <= 0;
        auto data = InGameAttackData::createNormalAttackData(enemy, hero, damage, isBreak, crit, deadly, afterDeadly);
        std::string sig = InGame_Character::getAttacker_Taget_Signature(enemy.get(), hero.get());
        tryGetBeforeAtk_skillEffectDict(beforeAtk, enemy, inGameData, data, sig);
        hero->updateCurrentHp(round_counters::negated(damage));
        if (QB_Setting::enabled_DebugConsole)
            console(damagingLine(enemy->getDebugName(), "isDamaging", hero->getDebugName(), h, hero->currentHp(), damage,
                                 crit, deadly, afterDeadly));
        tryGetAfterAtk_skillEffectDict(afterAtk, enemy, inGameData, data, sig);
        attackData[enemy] = data;
    }
}

// ---------------------------------------------------------------- state damage

void GameController::calculateStateDamage_With_UpdateStateCD(SkillEffectDict& beforeAtk, SkillEffectDict& afterAtk,
                                                             AttackDataDict& heroStateDamage,
                                                             AttackDataDict& enemyStateDamage) {
    if (!inGameData) return;
    // Enemies are handled before heroes, and both lists are fixed before any damage falls. An
    // enemy killed by one poison thus still goes through the rest of its states.
    std::vector<CharacterPtr> characters;
    for (const auto& e : aliveEnemies()) characters.push_back(e);
    for (const auto& h : heroes()) characters.push_back(h);
    int32_t total = 0;

    for (const auto& c : characters) {
        const bool hero = c->isHero();
        const auto states = c->stateList;  // a copy: skills fired below may change the list
        // Expired states are only noted here and removed after the loop, so a poison that runs out
        // in this turn still does its damage once more.
        std::vector<std::shared_ptr<State>> expired;
        for (const auto& s : states) {
            if (!s) continue;
            if (QB_Setting::enabled_DebugConsole)
                console(c->getDebugName() + " state: " + State::stateTypeName(s->stateType) + " is Updated from Turn " +
                        std::to_string(s->duration) + " to " +
                        std::to_string(round_counters::lessOne(s->duration)) + ".");
            round_counters::countDown(s->duration);
            if (!s->isValid()) expired.push_back(s);
            if (s->stateType != State::StateType::Poison) continue;

            DamageValueCalculator::Inputs in;
            // Poison has no attacker here: only the victim's angry factor and its protection
            // against all damage are filled in, while element and defence keep their initial
            // values.
            in.basicAtk = static_cast<float>(s->stateDamage);
            in.angryDamageMultiplier = getAngryDamagedFactor(*c);
            in.allProtectionFactor = getAllProtectionFactor(*c);
            in.allProtectionValue = getAllProtectionValue(*c);
            int32_t value = DamageValueCalculator::forState(in);
            float m = 1.0f;
            // The cast relies on isHero(), tested just before. Enemies have no such talent and
            // keep the factor 1.
            if (hero) m = InGameTalentData::get_Poison_DamageReduce(static_cast<const InGame_Hero&>(*c).talentDataList);
            int32_t damage = atLeastOne(roundProduct(value, m));

            int32_t h = c->currentHp();
            bool deadly = h > 0 && damage >= h;
            bool afterDeadly = h <= 0;
            AttackDataDict& side = hero ? heroStateDamage : enemyStateDamage;
            std::shared_ptr<InGameAttackData> record;
            // Several poisons on one character share one record: the first creates it and later
            // ones add to its value, so 12 and 8 end up as 20. The hit points are still reduced
            // poison by poison.
            if (auto* existing = side.get(c)) {
                record = *existing;
                if (auto* d = record->attackDetailDict->get(c)) (*d)->attackValue += damage;
            } else {
                record = InGameAttackData::createStateAttackData(c, damage, deadly, afterDeadly);
                side[c] = record;
            }
            // Made without an attacker, so all poison effects on one character are filed under the
            // same key.
            std::string sig = InGame_Character::getAttacker_Taget_Signature(nullptr, c.get());
            // Heroes fire the passives before and after the damage, while an enemy fires only the
            // one for its death.
            if (hero) tryGetBeforeAtk_skillEffectDict(beforeAtk, c, inGameData, record, sig);
            c->updateCurrentHp(round_counters::negated(damage));
            // Only damage done to enemies counts towards the recorded total.
            if (!hero) total += damage;
            if (hero) tryGetAfterAtk_skillEffectDict(afterAtk, c, inGameData, record, sig);
            if (!hero && c->currentHp() < 1) tryGetAfterEnemyDeadEffectDict(afterAtk, inGameData, sig);
            if (QB_Setting::enabled_DebugConsole)
                console(c->getDebugName() + " is damaged by state(Poison), value = " + std::to_string(damage) +
                        ".(isDeadly=" + boolText(deadly) + ",afterDeadlyAtk=" + boolText(afterDeadly) + ")");
        }
        for (const auto& s : expired) {
            // Looked up again by pointer, because passives fired in the loop may have moved the
            // state or removed it already.
            auto it = std::find(c->stateList.begin(), c->stateList.end(), s);
            if (it != c->stateList.end()) c->stateList.erase(it);
        }
    }
    if (total >= 1) inGameData->recordTotalDamage(total);
}

// ---------------------------------------------------------------- skill damage

bool GameController::calculateActiveSkillDamage(const CharacterPtr& owner, const CharacterPtr& attackingSide,
                                                const std::vector<CharacterPtr>& targetList,
                                                const SkillDamageValueDict& values,
                                                std::optional<Element::Type> attackElement, bool ignoreDefense,
                                                SkillEffectDict& beforeAtk, SkillEffectDict& afterAtk,
                                                std::shared_ptr<InGameAttackData>& inGameAttackData) {
    // Cleared first, so that a failed call or one without targets does not leave an older record
    // with the caller.
    inGameAttackData = nullptr;
    // Nothing to hit is a success: the caller gets true and no record.
    if (targetList.empty()) return true;
    if (!owner || !targetList.front()) {
        DebugHelper::LogError("Skill damage without its owner or its first target.");
        return false;
    }
    // The first target speaks for the whole list, so a call must not mix heroes and enemies. Three
    // cases follow: a hit on the other side, a hero's effect on the own team, and an enemy's
    // effect on other enemies.
    const bool crossSide = owner->isHero() != targetList.front()->isHero();
    const bool heroSide = !crossSide && owner->isHero();

    auto valueOf = [&](const CharacterPtr& c) -> std::optional<int32_t> {
        auto it = values.find(c);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
    auto details = std::make_shared<InGameAttackData::DetailDict>();
    // Reads the hit points before the damage, so it has to run before the loop that applies the
    // details. The details are keyed by character: a target listed twice keeps one entry, the
    // later one, and is hit once.
    auto addDetail = [&](const CharacterPtr& c, int32_t damage, bool isBreak) {
        auto d = std::make_shared<InGameAttackData::AttackDetail>();
        int32_t h = c->currentHp();
        d->attackValue = damage;
        d->isBreak = isBreak;
        d->isCritical = false;
        d->isDeadlyAtk = h >= 1 && damage >= h;
        d->afterDeadlyAtk = h <= 0 && damage >= h;
        (*details)[c] = d;
    };

    // On the own team there is one detail under the owner with the owner's value, however many
    // heroes the list names.
    if (heroSide) {
        auto v = valueOf(owner);
        if (!v) {
            DebugHelper::LogError("Skill damage without a value for its owner " + owner->getDebugName() + ".");
            return false;
        }
        addDetail(owner, *v, false);
    } else {
        // All values are checked before the first detail is made, so a missing one ends the call
        // with no hit points changed.
        for (const auto& t : targetList) {
            auto v = t ? valueOf(t) : std::nullopt;
            if (!v) {
                DebugHelper::LogError("Skill damage without a value for a target.");
                return false;
            }
        }
        for (const auto& t : targetList) {
            int32_t raw = *valueOf(t);
            // Enemies hitting their own side take the raw value, with no element, defence or
            // protection in between.
            if (!crossSide) {
                addDetail(t, raw, false);
                continue;
            }
            DamageValueCalculator::Inputs in;  // no critical, no blocks, no angry attack
            in.basicAtk = static_cast<float>(raw);
            // A skill without an element gets factor 1 here, and below an element protection of 1
            // and 0. The target's protection against all damage still applies to it.
            in.elementFactor = attackElement ? getElementFactor(*owner, *t, attackElement) : 1.0f;
            in.defenseFactor = ignoreDefense ? 0.0f : getDefenseFactor(*t);
            in.angryDamageMultiplier = getAngryDamagedFactor(*t);
            in.elementProtectionFactor = attackElement ? getElementProtectionFactor(*t, *attackElement) : 1.0f;
            in.elementProtectionValue = attackElement ? getElementProtectionValue(*t, *attackElement) : 0;
            in.allProtectionFactor = getAllProtectionFactor(*t);
            in.allProtectionValue = getAllProtectionValue(*t);
            bool isBreak = attackElement && Element::beats(*attackElement, t->element.type());
            addDetail(t, DamageValueCalculator::includeTarget(in), isBreak);
        }
    }
    inGameAttackData = InGameAttackData::createActiveSkillAttackData(
        attackingSide, attackElement ? std::optional<Element>(Element(*attackElement)) : std::nullopt, details);

    int32_t total = 0;
    // Applied only after all details exist: each value was computed on the state before the first
    // hit, and the passives receive a complete record.
    for (const auto& [c, d] : *details) {
        std::string sig = InGame_Character::getAttacker_Taget_Signature(crossSide ? owner.get() : nullptr, c.get());
        if (c->isHero()) tryGetBeforeAtk_skillEffectDict(beforeAtk, c, inGameData, inGameAttackData, sig);
        int32_t before = c->currentHp();
        c->updateCurrentHp(round_counters::negated(d->attackValue));
        if (QB_Setting::enabled_DebugConsole)
            console(damagingLine(attackingSide ? attackingSide->getDebugName() : "System", "isDamaging",
                                 c->getDebugName(), before, c->currentHp(), d->attackValue, d->isCritical,
                                 d->isDeadlyAtk, d->afterDeadlyAtk));
        // Only what a hero's skill does to enemies enters the total; damage among the own side or
        // against heroes does not.
        if (crossSide && owner->isHero() && !c->isHero()) total += d->attackValue;
        if (c->isHero()) tryGetAfterAtk_skillEffectDict(afterAtk, c, inGameData, inGameAttackData, sig);
        else if (c->currentHp() <= 0) tryGetAfterEnemyDeadEffectDict(afterAtk, inGameData, sig);
    }
    if (total >= 1 && inGameData) inGameData->recordTotalDamage(total);
    return true;
}

// ---------------------------------------------------------------- countdowns

namespace {

// Infinite shields and null entries are neither counted nor removed. Of the others, a duration of
// 2 becomes 1 and stays, while 1 becomes 0 and the shield is dropped in this same call.
template <typename Shield>
void countShields(std::vector<std::shared_ptr<Shield>>& list) {
    std::vector<std::shared_ptr<Shield>> counted;
    for (const auto& s : list)
        if (s && !s->isInfinity) counted.push_back(s);
    for (const auto& s : counted) round_counters::countDown(s->duration);
    std::erase_if(list, [&](const std::shared_ptr<Shield>& s) {
        return s && !s->isInfinity && s->duration < 1;
    });
}

// Counts only entries that reset by round; those with another reset type stay whatever their
// duration is. The counted entries are collected in a separate list, so erasing from the real one
// does not disturb the loop.
template <typename Entry>
void countRoundEntries(std::vector<std::shared_ptr<Entry>>& list) {
    std::vector<std::shared_ptr<Entry>> counted;
    for (const auto& e : list)
        if (e && e->resetType() == SkillEffectBase::ResetType::By_Round) counted.push_back(e);
    for (const auto& e : counted) round_counters::countDown(e->duration);
    for (const auto& e : counted)
        if (e->duration < 1) std::erase(list, e);
}

}  // namespace

// Takes one turn off the effects, skill seals and damage shields of living enemies and heroes, and
// off the battle-wide entries, so it belongs at one point of each round. Both flags are only ever
// set to true, never reset, so the caller has to start them as false.
void GameController::updateSkillEffectCD(bool& anyEffectIsReset, bool& anySkillSealIsReset) {
    if (!inGameData) return;
    std::vector<CharacterPtr> characters;
    for (const auto& e : aliveEnemies()) characters.push_back(e);
    for (const auto& h : heroes()) characters.push_back(h);

    for (const auto& c : characters) {
        if (c->skillEffectData) {
            auto& list = c->skillEffectData->skillEffectDataList;
            std::vector<std::shared_ptr<InGameSkillEffectData::EffectData>> counted, expired;
            // Effects with another reset type are not collected and so lose no turn here.
            for (const auto& e : list)
                if (e && e->resetType() == SkillEffectBase::ResetType::By_Round) counted.push_back(e);
            for (const auto& e : counted) {
                if (QB_Setting::enabled_DebugConsole)
                    console(c->getDebugName() + " Active Skill: " + e->getDebugStr() + " is Updated from Turn " +
                            std::to_string(e->duration) + " to " +
                            std::to_string(round_counters::lessOne(e->duration)) + ".");
                round_counters::countDown(e->duration);
                if (!e->isValid()) expired.push_back(e);
            }
            if (!expired.empty()) anyEffectIsReset = true;
            // Erased after the loop over the counted entries, by pointer, so an entry leaves the
            // list without shifting anything that is still being walked.
            for (const auto& e : expired) std::erase(list, e);
        }
        if (c->isHero()) {
            // Only heroes carry skill seals, and the isHero() test above is what makes the cast
            // valid.
            auto& seals = static_cast<InGame_Hero&>(*c).skillSealList;
            std::vector<std::shared_ptr<SkillSeal>> expired;
            for (const auto& s : seals) {
                if (!s) continue;
                if (QB_Setting::enabled_DebugConsole)
                    console(c->getDebugName() + " Skill Seal: is Updated from Turn " + std::to_string(s->remainTurn) +
                            " to " + std::to_string(round_counters::lessOne(s->remainTurn)) + ".");
                round_counters::countDown(s->remainTurn);
                if (s->remainTurn <= 0) expired.push_back(s);
            }
            if (!seals.empty()) anySkillSealIsReset = true;
            for (const auto& s : expired) std::erase(seals, s);
        }
        countShields(c->diceCountDamageShieldList);
        countShields(c->blockCountDamageShieldList);
        countShields(c->criticalDamageShieldList);
    }

    // The local pointer shares ownership, so the data stays alive until the last list has been
    // counted.
    if (auto g = inGameData->globalSkillEffectData) {
        countRoundEntries(g->inputTimeFixList);
        countRoundEntries(g->healRatioFixList);
        countRoundEntries(g->heartDropFixList);
        countRoundEntries(g->elementRegenPoolFixList);
        countRoundEntries(g->fullStrikeTriggerList);
        for (const auto& s : g->diceComboSealList)
            if (s) round_counters::countDown(s->duration);
        // Dice combo seals have no reset type to check: each one lost a turn above, and those
        // below 1 go now. Null entries are left in the list.
        std::erase_if(g->diceComboSealList, [](const auto& s) { return s && s->duration < 1; });
    }
}

// State shields are counted apart from updateSkillEffectCD(), so the caller can place the two at
// different points of the round. Infinite shields keep their turns; a limited one with 1 turn
// falls to 0 and is removed at once.
void GameController::updateStateShieldCD() {
    if (!inGameData) return;
    std::vector<CharacterPtr> characters;
    for (const auto& e : aliveEnemies()) characters.push_back(e);
    for (const auto& h : heroes()) characters.push_back(h);
    for (const auto& c : characters) {
        std::vector<std::shared_ptr<StateShield>> expired;
        for (const auto& s : c->stateShieldList) {
            if (!s || s->isInfinity) continue;
            if (QB_Setting::enabled_DebugConsole)
                console(c->getDebugName() + " stateShield: " + State::stateTypeName(s->stateType) +
                        " is Updated from Turn " + std::to_string(s->remainTurn) + " to " +
                        std::to_string(round_counters::lessOne(s->remainTurn)) + ".");
            round_counters::countDown(s->remainTurn);
            if (s->remainTurn <= 0) expired.push_back(s);
        }
        for (const auto& s : expired) std::erase(c->stateShieldList, s);
    }
}

// ---------------------------------------------------------------- the dispatcher's hooks

engine::Routine GameController::doIconFlash(std::shared_ptr<InGame_Character> character) {
    // This hook and the ones after it, up to updateGlobalEffectInfo(), hold no logic of their own:
    // each hands its arguments to BattleRewardPresentation together with a Ref to this controller.
    return BattleRewardPresentation::doIconFlash(engine::Ref<engine::Component>(this), std::move(character));
}

engine::Routine GameController::updateCharacterStateDisplay(std::shared_ptr<InGame_Character> character,
                                                            std::vector<std::shared_ptr<State>> states) {
    return BattleRewardPresentation::updateCharacterStateDisplay(engine::Ref<engine::Component>(this),
                                                                 std::move(character), std::move(states));
}

engine::Routine GameController::updatEnemyeShieldDisplay(std::shared_ptr<InGame_Character> character) {
    return BattleRewardPresentation::updatEnemyeShieldDisplay(engine::Ref<engine::Component>(this),
                                                              std::move(character));
}

engine::Routine GameController::playCharacterStateInFx(CharacterList targets, State::StateType stateType) {
    return BattleRewardPresentation::playCharacterStateInFx(engine::Ref<engine::Component>(this), std::move(targets),
                                                            stateType);
}

engine::Routine GameController::playCharacterStateOutFx(CharacterList targets) {
    return BattleRewardPresentation::playCharacterStateOutFx(engine::Ref<engine::Component>(this), std::move(targets));
}

engine::Routine GameController::updateHeroActiveSkillCD(std::shared_ptr<InGame_Hero> hero, int32_t targetValue) {
    return BattleRewardPresentation::updateHeroActiveSkillCD(engine::Ref<engine::Component>(this), std::move(hero),
                                                             targetValue);
}

engine::Routine GameController::updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Character> character,
                                                                  int32_t newMax, int32_t newCurrent) {
    return BattleRewardPresentation::updateCharacterHpBarMaxAndCurrent(engine::Ref<engine::Component>(this),
                                                                       std::move(character), newMax, newCurrent);
}

engine::Routine GameController::updateCharacterHpBarValue(std::shared_ptr<InGame_Character> character, int32_t diff) {
    return BattleRewardPresentation::updateCharacterHpBarValue(engine::Ref<engine::Component>(this),
                                                               std::move(character), diff);
}

engine::Routine GameController::updateGlobalEffectInfo() {
    return BattleRewardPresentation::updateGlobalEffectInfo(engine::Ref<engine::Component>(this), inGameData);
}

// ---------------------------------------------------------------- the dispatcher's services

namespace {

std::shared_ptr<SkillBattleServices::RoutineDict> sharedDict(GameController::SkillEffectDict& dict) {
    // No entries give a null pointer and not an empty dictionary, so users have to test it.
    // Otherwise the routines are moved out, and the source dictionary must not be played
    // afterwards. A key without routines keeps its empty list.
    if (dict.empty()) return nullptr;
    auto out = std::make_shared<SkillBattleServices::RoutineDict>();
    for (auto& [signature, routines] : dict)
        (*out)[signature] = std::make_shared<OneShotRoutine::List>(std::move(routines));
    return out;
}

// A view routine made when played (the view reads the moment it shows); none: ends at once.
engine::Routine whenPlayed(std::function<engine::Routine()> make) {
    // The maker is a by-value parameter of the coroutine, so what it captured stays alive in the
    // coroutine's frame until the view's routine has ended.
    engine::Routine r = make ? make() : engine::Routine();
    co_await r;
}

// A skill play: `done` still runs when there is no view to show it.
engine::Routine skillPlay(engine::Ref<CharacterController> views,
                          std::function<engine::Routine(CharacterController&, std::function<void()>)> play,
                          std::function<void()> done) {
    if (!views) {
        if (done) done();
        co_return;
    }
    // With a view, the callback is handed on and not called here as well, so it is the view that
    // reports the end of the skill.
    engine::Routine r = play(*views, std::move(done));
    co_await r;
}

}  // namespace

void GameController::calculateActiveSkillDamage(std::shared_ptr<InGame_Character> owner,
                                                std::shared_ptr<InGame_Character> attackingSide,
                                                const CharacterList& targets, const std::vector<int32_t>& values,
                                                std::optional<Element> attackElement, bool ignoreDefense,
                                                std::shared_ptr<RoutineDict>& beforeAtk,
                                                std::shared_ptr<RoutineDict>& afterAtk,
                                                std::shared_ptr<InGameAttackData>& attackData) {
    // Targets and values are paired by index, and surplus ones on either side are ignored. For a
    // target named twice emplace keeps the first value. A target left without a value makes the
    // checked overload fail when the hit crosses sides.
    SkillDamageValueDict dict;
    for (size_t i = 0; i < targets.size() && i < values.size(); ++i)
        if (targets[i]) dict.emplace(targets[i], values[i]);
    // A hit on the owner's own heroes is one record under the owner, with the owner's value.
    if (owner && owner->isHero() && !targets.empty() && targets.front() && targets.front()->isHero() &&
        !dict.contains(owner) && !values.empty())
        dict.emplace(owner, values.front());
    SkillEffectDict before, after;
    std::optional<Element::Type> element;
    if (attackElement) element = attackElement->type();
    // The result is not passed on. A failure shows as a null attackData and two null dictionaries,
    // because the overload stops before it files any routine.
    calculateActiveSkillDamage(owner, attackingSide, targets, dict, element, ignoreDefense, before, after, attackData);
    beforeAtk = sharedDict(before);
    afterAtk = sharedDict(after);
}

engine::Routine GameController::enableDicesFreeMove(float seconds) {
    // The coroutine gets a Ref to the controller and not the bare pointer, as it lives across
    // several waits.
    return freeMove(engine::Ref<GameController>(this), seconds);
}

// Opens a window in which the dice move freely: normal time scale, timer shown, flag set, input
// on, wait, and then all of it undone. The controller may vanish during any wait, so self is
// tested again after each one before it is used.
engine::Routine GameController::freeMove(engine::Ref<GameController> self, float seconds) {
    if (!self) co_return;
    engine::Time::setTimeScale(1.0f);  // the window runs in real time, whatever the battle speed
    engine::Ref<UIController> ui(self->uiController());
    engine::Routine show = ui ? ui->showSkillTimer() : engine::Routine();
    co_await show;
    if (!self) co_return;
    // Held by its own shared pointer, so the flag can still be cleared when the controller is
    // gone.
    std::shared_ptr<InGameGlobalSkillEffectData> global =
        self->inGameData ? self->inGameData->globalSkillEffectData : nullptr;
    if (global) global->dicefreeMoving = true;
    engine::Ref<InputController> input(self->inputController());
    // Of the two input kinds only the first is opened for the window, while the second stays off
    // until the flow after the window opens it.
    if (input) input->enableInput(InputController::EnableMode::Set_3D_2D, {true, false});
    if (ui) ui->startSkillTimer(seconds);
    auto wait = engine::WaitForSeconds(seconds);
    co_await wait;
    // Cleared before the test of self; after it, a controller that vanished during the wait would
    // leave the flag set in the run state.
    if (global) global->dicefreeMoving = false;
    if (!self) co_return;
    // Both kinds of input are off when the window ends. This function does not turn them on again.
    if (input) input->enableInput(InputController::EnableMode::Set_3D_2D, {false, false});
    if (CharacterController* views = self->characterController()) views->fadeInAllHero();
    engine::Routine reset = ui ? ui->resetSkillTimer() : engine::Routine();
    co_await reset;
    // The speed is read from the controller at this moment, so a change the player made during the
    // window takes effect here.
    if (self) engine::Time::setTimeScale(self->inGameSpeed());
}

engine::Routine GameController::playCharacterActiveSkillEffectFX(CharacterList targets, Effect::EffectType type,
                                                                 bool add) {
    // The Ref is taken now but tested only when the routine plays, since the view may be gone by
    // then; the play then ends at once. The two functions below work the same way.
    engine::Ref<CharacterController> views(characterController());
    return whenPlayed([views, targets = std::move(targets), type, add]() {
        return views ? views->playCharacterActiveSkillEffectFX(targets, type, add) : engine::Routine();
    });
}

engine::Routine GameController::updateHeroActiveSkillSealCD(std::shared_ptr<InGame_Hero> hero, bool skillSeal,
                                                            int32_t targetValue) {
    engine::Ref<UIController> ui(uiController());
    return whenPlayed([ui, hero = std::move(hero), skillSeal, targetValue]() {
        return ui ? ui->updateHeroActiveSkillSealCD(hero, skillSeal, targetValue) : engine::Routine();
    });
}

engine::Routine GameController::enemyRevival(std::shared_ptr<InGame_Enemy> enemy) {
    engine::Ref<CharacterController> views(characterController());
    return whenPlayed([views, enemy = std::move(enemy)]() {
        return views ? views->enemyRevival(enemy) : engine::Routine();
    });
}

engine::Routine GameController::enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy,
                                                  std::shared_ptr<SkillEffectOutput> output, std::string assetKey,
                                                  int32_t skillId, std::string sound, DoneCallback done) {
    // The arguments are moved into the closure, so they last until the view plays the skill. The
    // callback travels separately, because skillPlay() must be able to call it when there is no
    // view.
    return skillPlay(
        engine::Ref<CharacterController>(characterController()),
        [enemy = std::move(enemy), output = std::move(output), assetKey = std::move(assetKey), skillId,
         sound = std::move(sound)](CharacterController& views, std::function<void()> onDone) {
            return views.enemySkillTrigger(enemy, output, assetKey, skillId, sound, std::move(onDone));
        },
        std::move(done));
}

engine::Routine GameController::heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                                       std::shared_ptr<SkillEffectOutput> output, DoneCallback done) {
    // The callback still runs when no view exists, so a battle that waits for the end of the skill
    // goes on without showing it.
    return skillPlay(
        engine::Ref<CharacterController>(characterController()),
        [hero = std::move(hero), output = std::move(output)](CharacterController& views, std::function<void()> onDone) {
            return views.heroActiveSkillTrigger(hero, output, std::move(onDone));
        },
        std::move(done));
}
