// The target chain: which handler ends it, the union of attribute filters, and the random
// draw with scripted numbers from the rules' stream.
#include "battle/skills/SkillGetTarget.h"

#include "SkillEngineKit_test.h"
#include "battle/InGameAttackData.h"

namespace {

using namespace skilltest;
using FT = TargetFilter::FilterType;

// Fixture of three heroes with known numbers, types and races, so that the names expected in the
// tables can be worked out by hand. select runs the shared chain over them, and names turns the
// result into text to compare.
class SkillGetTargetTest : public SkillEngineTest {
public:
    std::shared_ptr<InGame_Hero> third;  // a second Water hero
    CharacterList heroes;

    void SetUp() override {
        // Has to come first: battle, leader, member and run, used in the lines below, belong to
        // the base fixture.
        SkillEngineTest::SetUp();
        third = battle->hero(2, {.hp = 300, .attack = 70}, UserHeroTeam::JobRoll::Member_2);
        battle->team({leader, member, third});
        run->inGameHeroList = {leader, member, third};
        // The extra parts are zero, so the bounds compare with plain numbers. The Atk cases use
        // 90, exactly member's attack: at least 90 keeps 130 and 90, at most 90 keeps 90 and 70,
        // which checks that both bounds include their edge.
        leader->attack_ = 130, leader->exAttack_ = 0, leader->critical_ = 30, leader->exCritical_ = 0;
        member->attack_ = 90, member->exAttack_ = 0, member->critical_ = 10, member->exCritical_ = 0;
        third->attack_ = 70, third->exAttack_ = 0, third->critical_ = 50, third->exCritical_ = 0;
        // The chance case asks for at most 0.2, exactly third's value, so it depends on the bound
        // being read as a float with the same rounding as 0.2f.
        leader->criticalChance_ = 0.1f, member->criticalChance_ = 0.3f, third->criticalChance_ = 0.2f;
        leader->characterType = 1, member->characterType = 2, third->characterType = 1;
        leader->race = 7, member->race = 8, third->race = 8;
        auto stun = std::make_shared<State>();
        stun->stateType = State::StateType::Stun;
        // lastForever keeps the stun in force, so the State case finds third, while member's
        // poison is no match in the same selection.
        stun->lastForever = true;
        third->stateList.push_back(stun);
        auto oldPoison = std::make_shared<State>();
        oldPoison->stateType = State::StateType::Poison;
        member->stateList.push_back(oldPoison);  // expired
        heroes = {leader, member, third};
    }
    static std::vector<TargetFilter> filters(std::initializer_list<std::pair<FT, const char*>> list) {
        std::vector<TargetFilter> out;
        for (const auto& [t, a] : list) out.emplace_back(t, json(a));
        return out;
    }
    // A null owner is replaced by leader, so a selection without an owner can't be made through
    // this helper; the table test calls getTarget directly for that.
    TargetResult select(const std::vector<TargetFilter>& f, std::shared_ptr<InGameAttackData> attack = nullptr,
                        std::shared_ptr<InGame_Character> owner = nullptr,
                        std::shared_ptr<InGame_Character> trig = nullptr,
                        std::shared_ptr<InGame_Character> manual = nullptr) {
        return SkillGetTargetBase::getTarget(f, heroes, run, attack, owner ? owner : leader, trig, manual);
    }
    // "none" stands for a missing result and an empty string for an empty list, so the tables can
    // tell the two apart.
    static std::string names(const TargetResult& r) { return r ? RecordingSkillCallBack::names(*r) : "none"; }
};

TEST_F(SkillGetTargetTest, TheFilterTable) {
    // The attack by e1 has member as its target, so Single_Target without a manual choice expects
    // Hero_P_2.
    auto hitLeader = InGameAttackData::createNormalAttackData(e1, member, 50, false, false, false, false);
    // The detail map exists but is empty, which takes the path past the null checks to the test
    // for an empty map.
    auto emptyAttack = InGameAttackData::createActiveSkillAttackData(e1, std::nullopt,
                                                                     std::make_shared<InGameAttackData::DetailDict>());
    struct Case {
        const char* name;
        std::vector<TargetFilter> f;
        std::shared_ptr<InGameAttackData> attack;
        std::shared_ptr<InGame_Character> trig, manual;
        std::string expected;
    };
    // Several cases pass e1 as trigger or e2 as manual target although the candidates are heroes:
    // an expected Enemy_P name shows that these handlers don't look the character up in the
    // candidates.
    const std::vector<Case> cases = {
        {"no filter: candidates", {}, nullptr, nullptr, nullptr, "Hero_P_1,Hero_P_2,Hero_P_3"},
        {"None is ignored", filters({{FT::None, "{}"}}), nullptr, nullptr, nullptr, "Hero_P_1,Hero_P_2,Hero_P_3"},
        {"Single_Self beats all", filters({{FT::Element, R"({"elementList":[2]})"}, {FT::Single_Target, "{}"}, {FT::Single_Self, "{}"}}),
         hitLeader, e1, e2, "Hero_P_1"},
        {"Single_Target manual", filters({{FT::Single_Target, "{}"}, {FT::SkillTriggerCharacter, "{}"}}), hitLeader, e1, e2, "Enemy_P_2"},
        {"Single_Target first hit", filters({{FT::Single_Target, "{}"}}), hitLeader, nullptr, nullptr, "Hero_P_2"},
        {"Single_Target without attack", filters({{FT::Single_Target, "{}"}}), nullptr, nullptr, nullptr, "none"},
        {"Single_Target attack without targets", filters({{FT::Single_Target, "{}"}}), emptyAttack, nullptr, nullptr, "none"},
        {"SkillTriggerCharacter", filters({{FT::SkillTriggerCharacter, "{}"}, {FT::Race, R"({"raceList":[7]})"}}), nullptr, e1, nullptr, "Enemy_P_1"},
        {"SkillTriggerCharacter without one", filters({{FT::SkillTriggerCharacter, "{}"}}), nullptr, nullptr, nullptr, "none"},
        {"Element grouped by list order", filters({{FT::Element, R"({"elementList":[2,1]})"}}), nullptr, nullptr, nullptr, "Hero_P_2,Hero_P_3,Hero_P_1"},
        {"HeroType", filters({{FT::HeroType, R"({"heroTypeList":[1]})"}}), nullptr, nullptr, nullptr, "Hero_P_1,Hero_P_3"},
        {"Race", filters({{FT::Race, R"({"raceList":[8,7]})"}}), nullptr, nullptr, nullptr, "Hero_P_2,Hero_P_3,Hero_P_1"},
        {"State still valid only", filters({{FT::State, R"({"stateList":[1,3]})"}}), nullptr, nullptr, nullptr, "Hero_P_3"},
        {"Atk at least, inclusive", filters({{FT::Atk, R"({"moreThan":1,"value":90})"}}), nullptr, nullptr, nullptr, "Hero_P_1,Hero_P_2"},
        {"Atk at most, inclusive", filters({{FT::Atk, R"({"moreThan":0,"value":90})"}}), nullptr, nullptr, nullptr, "Hero_P_2,Hero_P_3"},
        {"Critical", filters({{FT::Critical, R"({"moreThan":1,"value":30})"}}), nullptr, nullptr, nullptr, "Hero_P_1,Hero_P_3"},
        {"CriticalChance number", filters({{FT::CriticalChance, R"({"moreThan":0,"value":0.2})"}}), nullptr, nullptr, nullptr, "Hero_P_1,Hero_P_3"},
        {"union in filter order, repeats out", filters({{FT::Atk, R"({"moreThan":1,"value":130})"}, {FT::Element, R"({"elementList":[2]})"}, {FT::Race, R"({"raceList":[7]})"}}),
         nullptr, nullptr, nullptr, "Hero_P_2,Hero_P_3,Hero_P_1"},
        {"a filter matching nobody adds nothing", filters({{FT::Element, R"({"elementList":[4]})"}, {FT::Race, R"({"raceList":[7]})"}}), nullptr, nullptr, nullptr, "Hero_P_1"},
        {"present filters matching nobody: empty", filters({{FT::Element, R"({"elementList":[4]})"}, {FT::HeroType, R"({"heroTypeList":[9]})"}}), nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        auto before = heroes;
        EXPECT_EQ(names(select(c.f, c.attack, nullptr, c.trig, c.manual)), c.expected) << c.name;
        EXPECT_EQ(heroes, before) << c.name << ": the caller's candidates stay";
    }
    EXPECT_EQ(names(SkillGetTargetBase::getTarget(filters({{FT::Single_Self, "{}"}}), heroes, run, nullptr, nullptr,
                                                  nullptr, nullptr)),
              "none");
    // An unneeded draw would shift the later numbers of a seeded run, so these selections must
    // leave the stream untouched.
    EXPECT_EQ(engine::Random::draws(), 0u) << "no filter above draws";
}

// Scripted numbers serve as indices into the pool as it stands at that draw, and each row also
// fixes how many draws are made.
TEST_F(SkillGetTargetTest, RandomPicksTakeScriptedDraws) {
    struct Case {
        const char* name;
        std::vector<TargetFilter> f;
        std::vector<double> script;
        std::string expected;
        uint64_t draws;
    };
    // The includeDead row runs through three steps: the Element filter leaves only leader, which
    // caps count 5 at 1, then the enemies replace the pool, and the scripted 1 picks the second of
    // them.
    const std::vector<Case> cases = {
        {"Single_Random", filters({{FT::Single_Random, "{}"}}), {2}, "Hero_P_3", 1},
        {"Multi_Random in draw order", filters({{FT::Multi_Random, R"({"count":2})"}}), {1, 0}, "Hero_P_2,Hero_P_1", 2},
        {"count 0 draws one", filters({{FT::Multi_Random, R"({"count":0})"}}), {0}, "Hero_P_1", 1},
        {"count -4 draws one", filters({{FT::Multi_Random, R"({"count":-4})"}}), {1}, "Hero_P_2", 1},
        {"count above the list draws all", filters({{FT::Multi_Random, R"({"count":9})"}}), {2, 1, 0}, "Hero_P_3,Hero_P_2,Hero_P_1", 3},
        {"excludeSelf draws one fewer", filters({{FT::Multi_Random, R"({"count":3,"excludeSelf":1})"}}), {0, 0}, "Hero_P_2,Hero_P_3", 2},
        {"includeDead draws enemies, count from before", filters({{FT::Element, R"({"elementList":[1]})"}, {FT::Multi_Random, R"({"count":5,"includeDead":1})"}}),
         {1}, "Enemy_P_2", 1},
        {"Multi over Single", filters({{FT::Single_Random, "{}"}, {FT::Multi_Random, R"({"count":2})"}}), {0, 0}, "Hero_P_1,Hero_P_2", 2},
        {"after the union", filters({{FT::Element, R"({"elementList":[2]})"}, {FT::Single_Random, "{}"}}), {1}, "Hero_P_3", 1},
        {"empty union draws nothing", filters({{FT::Element, R"({"elementList":[4]})"}, {FT::Single_Random, "{}"}}), {}, "", 0},
    };
    for (const auto& c : cases) {
        // Drops numbers that a failed case left behind, so they can't feed the next one.
        engine::Random::clearScript();
        for (double v : c.script) engine::Random::pushScripted(v);
        // The counter runs on across the cases, so each case compares the difference.
        const uint64_t before = engine::Random::draws();
        e2->setCurrentHp(0);  // dead enemies are still drawn with includeDead
        EXPECT_EQ(names(select(c.f)), c.expected) << c.name;
        EXPECT_EQ(engine::Random::draws() - before, c.draws) << c.name;
        // Together with the draw count this shows that the script was used up and that no number
        // came from elsewhere.
        EXPECT_EQ(engine::Random::scriptedLeft(), 0u) << c.name;
    }
}

// elementList, count and moreThan are required and raise instead of taking a default. includeDead
// and excludeSelf are optional, as most rows of the random table leave them out.
TEST_F(SkillGetTargetTest, AMissingArgumentRaises) {
    EXPECT_THROW(select(filters({{FT::Element, "{}"}})), std::exception);
    EXPECT_THROW(select(filters({{FT::Multi_Random, "{}"}})), std::exception);
    EXPECT_THROW(select(filters({{FT::Atk, R"({"value":3})"}})), std::exception);
}

}  // namespace
