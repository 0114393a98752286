#include "foundation/SerializationHelper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle/InGameData.h"
#include "foundation/Clone.h"
#include "foundation/UserDefaultData.h"

namespace {

std::shared_ptr<InGameData> sampleBattle() {
    auto d = std::make_shared<InGameData>();
    d->missionId = 1204;
    d->round = 7;
    d->randomSeed = 9007199254740993LL;  // not representable as a double
    d->elapsedSeconds = 0.1 + 0.2;
    d->autoMode = true;
    d->stageCode = "4-1 \xe2\x98\x85";
    d->phase = InGameData::Phase::EnemyTurn;
    d->bestTurnCounts = {3, 0, -2};
    d->serializableGridInfoDict["3_4"] = {3, 4, "Ready"};
    d->serializableGridInfoDict["0_0"] = {0, 0, "Free"};
    d->extraInfo = std::make_shared<Value>(Value::parse(R"({"boss":true,"hp":[1,2.5],"name":"x"})"));
    d->team = std::make_shared<InGameData::TeamRecord>();
    d->team->heroIds = {11, 12};
    d->team->hpByHero = {{11, 500}, {12, 0}};
    d->team->hpRatio = 0.67f;
    d->reserveTeams = {nullptr, std::make_shared<InGameData::TeamRecord>()};
    d->cachedScore = 99;
    return d;
}

void expectSameBattle(const InGameData& a, const InGameData& b) {
    EXPECT_EQ(a.missionId, b.missionId);
    EXPECT_EQ(a.round, b.round);
    EXPECT_EQ(a.randomSeed, b.randomSeed);
    EXPECT_EQ(a.elapsedSeconds, b.elapsedSeconds);
    EXPECT_EQ(a.autoMode, b.autoMode);
    EXPECT_EQ(a.stageCode, b.stageCode);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_EQ(a.bestTurnCounts, b.bestTurnCounts);
    ASSERT_EQ(a.serializableGridInfoDict.size(), b.serializableGridInfoDict.size());
    for (auto& [k, cell] : a.serializableGridInfoDict) {
        auto& other = b.serializableGridInfoDict.at(k);
        EXPECT_EQ(cell.x, other.x);
        EXPECT_EQ(cell.y, other.y);
        EXPECT_EQ(cell.state, other.state);
    }
    ASSERT_EQ(static_cast<bool>(a.extraInfo), static_cast<bool>(b.extraInfo));
    if (a.extraInfo) {
        EXPECT_EQ(*a.extraInfo, *b.extraInfo);
    }
    ASSERT_EQ(static_cast<bool>(a.team), static_cast<bool>(b.team));
    if (a.team) {
        EXPECT_EQ(a.team->heroIds, b.team->heroIds);
        EXPECT_EQ(a.team->hpByHero, b.team->hpByHero);
        EXPECT_EQ(a.team->hpRatio, b.team->hpRatio);
    }
    ASSERT_EQ(a.reserveTeams.size(), b.reserveTeams.size());
    for (size_t i = 0; i < a.reserveTeams.size(); ++i)
        EXPECT_EQ(static_cast<bool>(a.reserveTeams[i]), static_cast<bool>(b.reserveTeams[i]));
}

std::vector<std::string> names(const SerializationEntries& e) {
    std::vector<std::string> out;
    for (auto& x : e.entries()) out.push_back(x.name);
    return out;
}

TEST(SerializationHelper, EntriesFollowTheSchemeForEveryMemberKind) {
    auto d = sampleBattle();
    d->team = nullptr;
    SerializationEntries e;
    SerializationHelper::SerializeAllFieldAndProperty(*d, e);
    std::vector<std::string> expected = {
        "missionId", "round", "randomSeed", "elapsedSeconds", "autoMode", "stageCode", "phase", "bestTurnCounts",
        "serializableGridInfoDict+Count",
        "serializableGridInfoDict+Item0+k", "serializableGridInfoDict+Item0+v",
        "serializableGridInfoDict+Item1+k", "serializableGridInfoDict+Item1+v",
        "extraInfo+json", "team", "reserveTeams", "skipped_dialog"};
    EXPECT_EQ(names(e), expected);  // the NoSave cache is left out
    EXPECT_EQ(e.find("serializableGridInfoDict+Count")->value, 2);
    EXPECT_EQ(e.find("serializableGridInfoDict+Item0+k")->value, "0_0");
    EXPECT_EQ(e.find("extraInfo+json")->type, "string");
    EXPECT_EQ(Value::parse(e.find("extraInfo+json")->value.get<std::string>()), *d->extraInfo);
    EXPECT_EQ(e.find("team")->type, "null");
    EXPECT_EQ(e.find("round")->type, "int");
    EXPECT_EQ(e.find("randomSeed")->type, "long");

    d->extraInfo = nullptr;
    SerializationEntries e2;
    SerializationHelper::SerializeAllFieldAndProperty(*d, e2);
    EXPECT_TRUE(e2.contains("extraInfo+null"));
    EXPECT_FALSE(e2.contains("extraInfo+json"));

    UserDefaultData u;
    u.Set("music", 0.5);
    SerializationEntries e3;
    SerializationHelper::SerializeAllFieldAndProperty(u, e3);
    EXPECT_EQ(names(e3), std::vector<std::string>{"dictionary+json"});
}

TEST(SerializationHelper, BytesRoundTripANestedObjectExactly) {
    auto d = sampleBattle();
    auto back = SerializationHelper::decode<InGameData>(SerializationHelper::encode(*d));
    ASSERT_TRUE(back);
    expectSameBattle(*d, *back);
    EXPECT_EQ(back->cachedScore, 0);
    EXPECT_EQ(back->reserveTeams[0], nullptr);

    d->elapsedSeconds = std::nan("");
    back = SerializationHelper::decode<InGameData>(SerializationHelper::encode(*d));
    EXPECT_TRUE(std::isnan(back->elapsedSeconds));
}

TEST(SerializationHelper, MissingOrMistypedEntriesAndForeignRootsAreErrors) {
    auto d = sampleBattle();
    SerializationEntries full;
    SerializationHelper::SerializeAllFieldAndProperty(*d, full);
    struct Case {
        const char* what;
        std::string drop;
        std::string retype;
    };
    std::vector<Case> cases = {
        {"a member the file lacks", "round", ""},
        {"a map item without its value", "serializableGridInfoDict+Item1+v", ""},
        {"a dictionary text without entry", "extraInfo+json", ""},
        {"a member saved with another type", "", "round"},
    };
    for (auto& c : cases) {
        SerializationEntries e;
        for (auto& x : full.entries()) {
            if (x.name == c.drop) continue;
            e.add(x.name, x.name == c.retype ? "string" : x.type, x.name == c.retype ? Value("7") : x.value);
        }
        InGameData target;
        EXPECT_THROW(SerializationHelper::DeserializeAllFieidAndProperty(target, e), SerializationException) << c.what;
    }
    auto bytes = SerializationHelper::encode(UserDefaultData());
    EXPECT_THROW(SerializationHelper::decode<InGameData>(bytes), SerializationException);
    EXPECT_THROW(SerializationHelper::decode<InGameData>({0xc1, 0x00, 0x13}), SerializationException);
    EXPECT_THROW(SerializationHelper::decode<InGameData>({}), SerializationException);
}

TEST(SerializationHelper, NullAndNonObjectDictionariesReadBack) {
    UserDefaultData u;
    u.dictionary = nullptr;
    auto back = SerializationHelper::decode<UserDefaultData>(SerializationHelper::encode(u));
    ASSERT_TRUE(back->dictionary);  // "+null" keeps what construction gave it
    EXPECT_TRUE(back->dictionary->is_object());

    SerializationEntries e;
    e.add("dictionary+json", "string", "[1,2]");
    UserDefaultData target;
    SerializationHelper::DeserializeAllFieidAndProperty(target, e);
    EXPECT_EQ(target.dictionary, nullptr);
}

TEST(Clone, DeepCopiesThroughTheSaveScheme) {
    auto d = sampleBattle();
    auto copy = Clone(d);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, d);
    expectSameBattle(*d, *copy);
    EXPECT_EQ(copy->cachedScore, 0);  // private caches are not copied
    EXPECT_NE(copy->team, d->team);
    EXPECT_NE(copy->extraInfo, d->extraInfo);
    copy->team->heroIds.push_back(13);
    (*copy->extraInfo)["boss"] = false;
    EXPECT_EQ(d->team->heroIds.size(), 2u);
    EXPECT_EQ((*d->extraInfo)["boss"], true);
    EXPECT_EQ(Clone(std::shared_ptr<InGameData>()), nullptr);
    InGameData::TeamRecord t;
    t.hpByHero[5] = 6;
    EXPECT_EQ(Clone(t).hpByHero.at(5), 6);
}

}  // namespace
