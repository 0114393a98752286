// Every skill record kind through the battle save files: written encrypted to the save
// folder, read back by the save manager, equal field by field.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "battle/skills/ActiveSkillData.h"
#include "battle/skills/DamageShield.h"
#include "battle/skills/EnemySkillPool.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/InGameSkillEffectData.h"
#include "battle/skills/InGameTalentData.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/LeaderSkillData.h"
#include "battle/skills/SkillSeal.h"
#include "battle/skills/State.h"
#include "battle/skills/StateShield.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"

namespace {

// What a battle participant and the run state hold of the skill engine, in one saveable.
struct SkillRecordHolder {
    // The definitions are kept beside the run-time lists that fullHolder creates from them, so
    // both forms go through the same file.
    std::vector<std::shared_ptr<LeaderSkillData>> leaderDefinitions;
    std::vector<std::shared_ptr<ActiveSkillData>> activeDefinitions;
    InGame_SkillData::List leaderSkillDataList;
    InGame_SkillData::List activeSkillDataList;
    InGame_SkillData::List passiveSkillDataList;
    // The list itself is held by pointer, unlike its neighbours, so it can be null as a whole; the
    // test asserts it before reading a pool.
    std::shared_ptr<EnemySkillPool::List> enemySkillPoolList;
    // Created with the holder, so a default-built SkillRecordHolder already has effect data to
    // fill in.
    std::shared_ptr<InGameSkillEffectData> skillEffectData = std::make_shared<InGameSkillEffectData>();
    std::vector<std::shared_ptr<State>> stateList;
    std::vector<std::shared_ptr<StateShield>> stateShieldList;
    DamageShield::DiceCountDamageShield::List diceCountDamageShieldList;
    DamageShield::BlockCountDamageShield::List blockCountDamageShieldList;
    DamageShield::CriticalDamageShield::List criticalDamageShieldList;
    std::vector<std::shared_ptr<SkillSeal>> skillSealList;
    InGameTalentData::List talentDataList;
    std::shared_ptr<InGameGlobalSkillEffectData> globalSkillEffectData = std::make_shared<InGameGlobalSkillEffectData>();

    // Pairs each field with its name for the serializer. The test also compares two holders
    // through this table, so a new field has to be added here as well, or a loss of it in the file
    // would go unnoticed by that comparison.
    static const MemberTable<SkillRecordHolder>& members() {
        using H = SkillRecordHolder;
        static const MemberTable<H> table = MemberTable<H>("SkillRecordHolder")
                                                .field("leaderDefinitions", &H::leaderDefinitions)
                                                .field("activeDefinitions", &H::activeDefinitions)
                                                .field("leaderSkillDataList", &H::leaderSkillDataList)
                                                .field("activeSkillDataList", &H::activeSkillDataList)
                                                .field("passiveSkillDataList", &H::passiveSkillDataList)
                                                .field("enemySkillPoolList", &H::enemySkillPoolList)
                                                .field("skillEffectData", &H::skillEffectData)
                                                .field("stateList", &H::stateList)
                                                .field("stateShieldList", &H::stateShieldList)
                                                .field("diceCountDamageShieldList", &H::diceCountDamageShieldList)
                                                .field("blockCountDamageShieldList", &H::blockCountDamageShieldList)
                                                .field("criticalDamageShieldList", &H::criticalDamageShieldList)
                                                .field("skillSealList", &H::skillSealList)
                                                .field("talentDataList", &H::talentDataList)
                                                .field("globalSkillEffectData", &H::globalSkillEffectData);
        return table;
    }
};

// Points the save code at a temporary folder and a fixed device identifier, and offers the way
// from a holder to an encrypted file that the tests then read back through the manager.
class SkillRecordsSaveTest : public qbtest::EngineTest {
protected:
    // The base fixture comes first because tempDir() is used here. The path and the identifier are
    // in place before setupStaticParams runs, so whatever it derives from them sees the test's
    // values.
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Device::setPersistentDataPath(tempDir());
        engine::Device::setDeviceUniqueIdentifier("skills-device");
        SerializationGManager::setupStaticParams();
    }
    SerializationGManager& manager() { return *SerializationGManager::GetInstance(); }
    // Encodes the holder, encrypts the bytes and writes them under the save folder. Only the file
    // name is returned, not the path, because DeserializeData takes the name. A failed write is
    // recorded as a test failure, yet the name is still returned.
    std::string save(const SkillRecordHolder& holder) {
        const std::string name = SerializationGManager::fileNameFor("skillRecords");
        // The temporary folder need not contain the save folder yet, so it is created before the
        // write.
        engine::files::createDirectories(SerializationGManager::persistentDataFolderPath());
        EXPECT_TRUE(engine::files::writeAllBytes(SerializationGManager::persistentDataFolderPath() + name,
                                                 manager().encrypt(SerializationHelper::encode(holder))));
        return name;
    }
};

// Builds a holder with at least one entry in each list, using values unlike one another where it
// can, so that a field lost or swapped in the file shows up. The later checks quote these numbers,
// so a change here has to be followed there.
SkillRecordHolder fullHolder() {
    SkillRecordHolder h;
    // The leader definition fills the optional parts too: condition, filter and multiplier. Owner
    // 1234 and "id":2 lead to the signature "u:1234_ls_id:2" checked below.
    auto l = LeaderSkillData::tryRead(1234, Value::parse(R"({"id":2,"triggerChance":0.35,"triggerChanceChance":0.1,
        "triggerEvent":"OnTurnReset","target":"HeroTeam","conditionList":[{"Hp":{"moreThan":1,"percentage":0.5}}],
        "targetFilterList":{"Element":{"element":1}},"effect":{"AtkChange":{"add":1,"percentage":0.2}},
        "effectMultiplier":{"multiplier":1.5,"targetFilterList":{"Race":{"race":3}}}})"), 1);
    // No id, conditions or chance are given here, which makes this the sparse counterpart of the
    // leader definition. The test checks that the missing condition list is still null after
    // loading.
    auto a = ActiveSkillData::tryRead(1234, Value::parse(R"({"target":"EnemyTeam","effect":{"MakeDamage":{"atk":2}}})"), 1);
    h.leaderDefinitions = {l};
    h.activeDefinitions = {a};
    // createFrom reads through the address of the holder's own vector, so the definitions have to
    // be assigned before this line.
    h.leaderSkillDataList = InGame_SkillData::createFrom(&h.leaderDefinitions);
    h.activeSkillDataList = InGame_SkillData::createFrom(&h.activeDefinitions);
    // Passive skills are created straight from a JSON array, with a text naming the enemy, instead
    // of from definition objects.
    Value passive = Value::parse(R"([{"triggerChance":1,"triggerEvent":"OnEnemyDeath","target":"EnemyTeam",
        "conditionList":[{"condition":{}}],"effect":{"Revival":{"percentage":0.5}}}])");
    h.passiveSkillDataList = InGame_SkillData::createFrom(&passive, "enemy 501");
    // Set by hand after creation. This owner text appears unchanged in the signature
    // "u:501_p:3_id:1", which shows that an owner need not be a plain number.
    h.passiveSkillDataList[0]->ownner_id = "501_p:3";

    // Rows are keyed by skill number. Their "extra" is a JSON array stored as text, hence the
    // escaped quotes; row 12 has an empty array and so no skill data.
    Value rows = Value::parse(R"({"11":{"name":"n11","extra":"[{\"triggerChance\":0.5,\"target\":\"HeroTeam\",\"effect\":{\"StateIn\":{\"state\":1,\"toxicPercentage\":0.25}}}]"},
                                  "12":{"name":"n12","extra":"[]"}})");
    // The keys under "skill" refer to the rows above. The first pool lasts 2 and holds two
    // entries, while the second has duration -1 and is expected to come back as an infinite pool.
    Value pools = Value::parse(R"([{"select":1,"duration":2,"preemptive":1,"skill":{"11":{"priority":1,"asset_key":"a","sound":"s1"},"12":{"priority":2,"asset_key":"b"}}},
                                   {"select":0,"duration":-1,"preemptive":0,"skill":{"12":{"priority":4,"asset_key":"c"}}}])");
    h.enemySkillPoolList = EnemySkillPool::createPoolList(&pools, rows);
    // Mid-walk: the first pool has served one selection and its first entry fired on turn 3.
    (*h.enemySkillPoolList)[0]->currentPhase = 1;
    (*h.enemySkillPoolList)[0]->skillList[0]->totalTriggered = 1;
    (*h.enemySkillPoolList)[0]->skillList[0]->lastTriggeredTurn = 3;

    // A lasting entry that also has a reset event, so its reset type is By_Event and the duration
    // of -1 does not end it.
    auto stat = std::make_shared<InGameSkillEffectData::EffectData>();
    stat->attack_fix = 120;
    stat->protection_fire_fix = -0.3f;
    stat->final_damage_fix = 1.1f;
    stat->lastForever = true;
    stat->resetEvent = TriggerEvent::OnInputDone;
    stat->duration = -1;
    // The same signature as the leader skill above, as an effect made by that skill would carry.
    stat->skillSignature = "u:1234_ls_id:2";
    stat->maker_general_pos = 1;
    h.skillEffectData->skillEffectDataList = {stat};

    // State code 1 is Poison and 3 is Stun. Only the poison gets damage, a maker and a signature,
    // so the second state covers the default values.
    auto poison = std::make_shared<State>(1);
    poison->stateDamage = 250;
    poison->duration = 2;
    poison->skillSignature = "u:0_id:1";
    poison->maker_general_pos = 3;
    h.stateList = {poison, std::make_shared<State>(3)};
    // The arguments are the state, the remaining turns and the infinite flag, so this shield stays
    // active in spite of its -1 turns.
    h.stateShieldList = {std::make_shared<StateShield>(State::StateType::Stun, -1, true)};

    // The three damage shield kinds have different members and separate lists, so each needs its
    // own sample.
    auto dice = std::make_shared<DamageShield::DiceCountDamageShield>();
    dice->elementOrNumOfElement = true;
    dice->elementTypeIntCode = 2;
    dice->baseOn = 1;
    dice->diceCount = 6;
    dice->duration = 3;
    dice->percentage = 0.7f;
    h.diceCountDamageShieldList = {dice};
    auto block = std::make_shared<DamageShield::BlockCountDamageShield>();
    block->twoOfElementType = true;
    block->blockSize = 4;
    block->blockCount = 2;
    block->baseOn = -1;
    // Infinite with duration -1, next to the dice and critical shields, which have a limited
    // duration.
    block->isInfinity = true;
    block->duration = -1;
    h.blockCountDamageShieldList = {block};
    auto crit = std::make_shared<DamageShield::CriticalDamageShield>();
    crit->duration = 1;
    crit->percentage = 0.33f;
    h.criticalDamageShieldList = {crit};
    // Leader seal off, active seal on, 2 turns left. Different flags would reveal the two being
    // swapped on the way.
    h.skillSealList = {std::make_shared<SkillSeal>(false, true, 2)};
    // One talent with arguments and one with a null pointer. The null has to come back as null and
    // not as an empty object.
    h.talentDataList = {std::make_shared<InGameTalentData>(InGameTalentData::TalentType::Break_Ignore,
                                                           std::make_shared<Value>(Value::parse(R"({"chance":0.3})"))),
                        std::make_shared<InGameTalentData>(InGameTalentData::TalentType::SpreadAttack, nullptr)};

    auto& g = *h.globalSkillEffectData;
    g.checkedInGame = true;
    auto gen = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
    gen->generalFix = -0.45f;
    gen->duration = 2;
    gen->skillSignature = "u:0_id:2";
    gen->maker_general_pos = 4;
    g.healRatioFixList = {gen};
    // Copies the entry instead of sharing the pointer. With a shared pointer the next line would
    // also turn the heal entry's -0.45 into 2.
    g.inputTimeFixList = {std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>(*gen)};
    g.inputTimeFixList[0]->generalFix = 2;
    auto regen = std::make_shared<InGameGlobalSkillEffectData::ElementRegenPoolFixData>();
    // A negative amount on a lasting entry, so the getter has to return -2 for Thunder after
    // loading.
    regen->fix = -2;
    regen->element = Element(Element::Type::Thunder);
    regen->lastForever = true;
    g.elementRegenPoolFixList = {regen};
    // This seal works by element, and code 5 is Heart, as the check with Element::Type::Heart
    // shows.
    auto seal = std::make_shared<InGameGlobalSkillEffectData::DiceComboSeal>();
    seal->elementOrNumOfElement = true;
    seal->elementIntCode = 5;
    seal->duration = 1;
    g.diceComboSealList = {seal};
    // Built with defaults and then marked as lasting, which is enough for fullStrikeTrigger() to
    // hold.
    g.fullStrikeTriggerList = {std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>()};
    g.fullStrikeTriggerList[0]->lastForever = true;
    return h;
}

// Makes one round trip through a real file. The whole holder is compared first, and then single
// values are checked against constants, because an equal pair of value trees does not show that
// the tree holds what was set.
TEST_F(SkillRecordsSaveTest, EveryRecordKindComesBackFromTheSaveFile) {
    const SkillRecordHolder h = fullHolder();
    const std::string name = save(h);
    // The file holds cipher text, not the records in clear.
    auto bytes = engine::files::readAllBytes(SerializationGManager::persistentDataFolderPath() + name);
    // An assertion and not an expectation, since the next line dereferences the result.
    ASSERT_TRUE(bytes);
    // A field name is searched for because it would appear in a plain encoding whatever the values
    // are.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()).find("ownner_id"), std::string::npos);

    // Starts as false, so the assertion proves that the manager found the file. A missing file can
    // thus be told from one that failed to decode.
    bool existed = false;
    auto back = manager().DeserializeData<SkillRecordHolder>(name, &existed);
    ASSERT_TRUE(existed);
    ASSERT_TRUE(back) << logs.dump();
    // Both sides go through the same member table, so the records are compared by content and not
    // by the addresses of their shared pointers.
    EXPECT_EQ(SkillRecordHolder::members().toValue(*back), SkillRecordHolder::members().toValue(h));

    // Spot checks of what the comparison above relies on.
    const auto& li = *back->leaderSkillDataList[0];
    EXPECT_EQ(li.skillSignature(), "u:1234_ls_id:2");
    // Exact comparison on purpose: the float has to come back unchanged, not merely close.
    EXPECT_EQ(li.triggerChance, 0.35f);
    EXPECT_EQ(li.triggerEvent, TriggerEvent::OnTurnReset);
    ASSERT_TRUE(li.effectMultiplier);
    EXPECT_EQ(li.effectMultiplier->multiplier, 1.5f);
    // Both the condition list and its args are pointers, hence the two dereferences. The value is
    // 0.5, which binary floating point holds exactly.
    EXPECT_EQ((*(*li.conditionList)[0].args)["percentage"], 0.5);
    EXPECT_FALSE(back->activeSkillDataList[0]->conditionList);  // none stays none
    EXPECT_EQ(back->activeSkillDataList[0]->skillSignature(), "u:0_id:1");
    EXPECT_EQ(back->passiveSkillDataList[0]->skillSignature(), "u:501_p:3_id:1");
    // Checks the owner given to tryRead, which is not part of the JSON text.
    EXPECT_EQ(back->leaderDefinitions[0]->ownner_id, 1234);
    EXPECT_TRUE(back->leaderDefinitions[0]->initiated);

    ASSERT_TRUE(back->enemySkillPoolList);
    const auto& first = *(*back->enemySkillPoolList)[0];
    // The position in the pool and the trigger history have to survive, or a loaded battle would
    // begin the pool again.
    EXPECT_EQ(first.currentPhase, 1);
    EXPECT_EQ(first.skillList[0]->totalTriggered, 1);
    EXPECT_EQ(first.skillList[0]->lastTriggeredTurn, 3);
    // Row 12 was given no sound of its own in the first pool; its entry carries the "s1" given for
    // 11.
    EXPECT_EQ(first.skillList[1]->soundAssetBundleInfo_activeSkill, "s1");
    // The effect came from the JSON text inside "extra", so this proves that the parsed form is
    // saved.
    EXPECT_EQ(first.skillList[0]->enemySkillDataList[0]->effect->type, Effect::EffectType::StateIn);
    EXPECT_TRUE((*back->enemySkillPoolList)[1]->isInfinityPool);

    const auto& stat = *back->skillEffectData->skillEffectDataList[0];
    // Derived from lastForever and resetEvent, so it is right only if both fields were restored.
    EXPECT_EQ(stat.resetType(), SkillEffectBase::ResetType::By_Event);
    EXPECT_EQ(stat.protection_fire_fix, -0.3f);
    EXPECT_EQ(stat.maker_general_pos, 1);
    // A sum over the list; with the single entry it equals that entry's 120.
    EXPECT_EQ(back->skillEffectData->attack_fix(), 120);
    EXPECT_EQ(back->stateList[0]->stateType, State::StateType::Poison);
    EXPECT_EQ(back->stateList[0]->stateDamage, 250);
    EXPECT_EQ(back->stateList[0]->maker_general_pos, 3);
    EXPECT_EQ(back->stateList[1]->stateType, State::StateType::Stun);
    EXPECT_TRUE(back->stateShieldList[0]->isInfinity);
    EXPECT_EQ(back->diceCountDamageShieldList[0]->percentage, 0.7f);
    EXPECT_TRUE(back->blockCountDamageShieldList[0]->isInfinity);
    EXPECT_EQ(back->criticalDamageShieldList[0]->percentage, 0.33f);
    EXPECT_EQ(back->skillSealList[0]->remainTurn, 2);
    EXPECT_EQ(back->talentDataList[0]->talent_type, InGameTalentData::TalentType::Break_Ignore);
    // The talent without arguments still has none.
    EXPECT_FALSE(back->talentDataList[1]->argsDict);
    const auto& g = *back->globalSkillEffectData;
    EXPECT_TRUE(g.checkedInGame);
    // Written as the subtraction and not as 0.55f, so that the expected value is rounded in the
    // same way as the computed one.
    EXPECT_EQ(g.healRatioFix(), 1.0f - 0.45f);
    EXPECT_EQ(g.inputTimeFix(), 2.0f);
    EXPECT_EQ(g.getElementRegenPoolFix(Element::Type::Thunder), -2);
    // The seal compares the element, so the count of 1 passed here does not decide the result.
    EXPECT_TRUE(g.isDiceComboSealed(Element::Type::Heart, 1));
    EXPECT_TRUE(g.fullStrikeTrigger());
}

// Takes the holder apart into named, typed entries, changes the type of one and writes the file by
// hand. The other entries are still well formed, so a null result shows that one bad entry rejects
// the whole holder and that no partly filled one is handed out.
TEST_F(SkillRecordsSaveTest, AMistypedRecordEntryIsReportedAndNothingIsRestored) {
    // A saved state whose type text is not a member type: the reader reports the file and returns none.
    SkillRecordHolder h = fullHolder();
    SerializationEntries entries;
    SerializationHelper::SerializeAllFieldAndProperty(h, entries);
    SerializationEntries broken;
    // Names, values and order stay as they were; just the type text of "skillSealList" becomes
    // "int", which does not describe a list of seals.
    for (const auto& e : entries.entries()) broken.add(e.name, e.name == "skillSealList" ? "int" : e.type, e.value);
    const std::string name = SerializationGManager::fileNameFor("skillRecords");
    engine::files::createDirectories(SerializationGManager::persistentDataFolderPath());
    // save() cannot be used here because it encodes a holder directly, which always gives the
    // proper types. Encryption is kept, so the failure comes from the entry and not from
    // unreadable bytes.
    ASSERT_TRUE(engine::files::writeAllBytes(SerializationGManager::persistentDataFolderPath() + name,
                                             manager().encrypt(SerializationHelper::toBytes(broken.toTree("SkillRecordHolder")))));
    EXPECT_FALSE(manager().DeserializeData<SkillRecordHolder>(name));
    // The error has to name the type being read, so that the log tells which record was refused.
    EXPECT_TRUE(logs.contains("SkillRecordHolder", engine::LogLevel::Error)) << logs.dump();
}

}  // namespace
