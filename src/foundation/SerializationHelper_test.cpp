/*
 * Exercises the save scheme from sample objects to entries, bytes and back, along with deep copies
 * and the text of loose dictionaries. Two builders supply most of the data: sampleBattle covers
 * many kinds of member, sampleGraph an object graph with sharing and a cycle. The tests pass them
 * through SerializationHelper or Clone and compare fields, pointers or entry names; some damage
 * one place in a valid result and expect SerializationException. Several expected names and
 * positions follow the order of the field calls in the members() tables, so reordering a table
 * means updating those tests.
 */
#include "foundation/SerializationHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/OrderedMap.h"
#include "foundation/Clone.h"
#include "foundation/UserDefaultData.h"

namespace {

// A sample of every saved kind (numbers, texts, an enum, a list, a text-keyed map of
// records, a loose dictionary, nested and shared objects, a private cache).
class SaveSample {
public:
    enum class Phase { None = 0, PlayerTurn = 1, EnemyTurn = 2, RoundEnd = 3 };

    // Has default initialisers but no constructor, which keeps it an aggregate: sampleBattle
    // assigns cells as {3, 4, "Ready"}, in the order x, y, state. Reordering the fields would
    // change what those lists mean.
    struct CellRecord {
        int x = 0;
        int y = 0;
        std::string state;
        // The table is a function-local static: it is built on the first call, and later calls
        // return the same object.
        static const MemberTable<CellRecord>& members() {
            static const MemberTable<CellRecord> table = MemberTable<CellRecord>("CellRecord")
                                                            .field("x", &CellRecord::x)
                                                            .field("y", &CellRecord::y)
                                                            .field("state", &CellRecord::state);
            return table;
        }
    };

    // SaveSample holds this through shared_ptr, so it is saved as a nested object and takes part
    // in object identity. hpByHero adds a dictionary whose keys are not text.
    struct TeamRecord {
        std::vector<int> heroIds;
        std::map<int, int> hpByHero;
        float hpRatio = 1.0f;
        static const MemberTable<TeamRecord>& members() {
            static const MemberTable<TeamRecord> table = MemberTable<TeamRecord>("TeamRecord")
                                                            .field("heroIds", &TeamRecord::heroIds)
                                                            .field("hpByHero", &TeamRecord::hpByHero)
                                                            .field("hpRatio", &TeamRecord::hpRatio);
            return table;
        }
    };

    int missionId = 0;
    int round = 0;
    int64_t randomSeed = 0;
    double elapsedSeconds = 0;
    bool autoMode = false;
    // A story dialog was skipped in this run: the battle and the map walk show no more.
    bool skipped_dialog = false;
    std::string stageCode;
    Phase phase = Phase::None;
    std::vector<int> bestTurnCounts;
    std::map<std::string, CellRecord> serializableGridInfoDict;
    std::shared_ptr<Value> extraInfo;          // a loose dictionary (may be null)
    std::shared_ptr<TeamRecord> team;          // a nested object (may be null)
    std::vector<std::shared_ptr<TeamRecord>> reserveTeams;
    int cachedScore = 0;                       // a cache that saves leave out

    // The order of the field calls, not of the declarations, decides the order of the entries:
    // skipped_dialog is declared after autoMode but registered after reserveTeams, so its entry
    // comes last. cachedScore is registered too, and it is the NoSave flag that keeps it out of
    // the entries.
    static const MemberTable<SaveSample>& members() {
        static const MemberTable<SaveSample> table =
            MemberTable<SaveSample>("SaveSample")
                .field("missionId", &SaveSample::missionId)
                .field("round", &SaveSample::round)
                .field("randomSeed", &SaveSample::randomSeed)
                .field("elapsedSeconds", &SaveSample::elapsedSeconds)
                .field("autoMode", &SaveSample::autoMode)
                .field("stageCode", &SaveSample::stageCode)
                .field("phase", &SaveSample::phase)
                .field("bestTurnCounts", &SaveSample::bestTurnCounts)
                .field("serializableGridInfoDict", &SaveSample::serializableGridInfoDict)
                .field("extraInfo", &SaveSample::extraInfo)
                .field("team", &SaveSample::team)
                .field("reserveTeams", &SaveSample::reserveTeams)
                .field("skipped_dialog", &SaveSample::skipped_dialog)
                .field("cachedScore", &SaveSample::cachedScore, MemberFlags::NoSave);
        return table;
    }
};


// Fills the sample with values that a careless round trip would change, and gives a fresh object
// on each call, so a test may alter its own.
std::shared_ptr<SaveSample> sampleBattle() {
    auto d = std::make_shared<SaveSample>();
    d->missionId = 1204;
    d->round = 7;
    // This is 2^53 + 1. A path through double would bring back 9007199254740992 and fail the
    // comparison.
    d->randomSeed = 9007199254740993LL;  // not representable as a double
    // The sum is 0.30000000000000004 as a double, not 0.3, so rounding to a few digits on the way
    // would show.
    d->elapsedSeconds = 0.1 + 0.2;
    d->autoMode = true;
    // The text ends in a three-byte UTF-8 sequence, so its length in bytes differs from its length
    // in characters.
    d->stageCode = "4-1 \xe2\x98\x85";
    d->phase = SaveSample::Phase::EnemyTurn;
    d->bestTurnCounts = {3, 0, -2};
    // Inserted before "0_0" on purpose for the entry test: std::map sorts its keys, so "0_0"
    // becomes Item0 and "3_4" Item1 whatever the order of insertion.
    d->serializableGridInfoDict["3_4"] = {3, 4, "Ready"};
    d->serializableGridInfoDict["0_0"] = {0, 0, "Free"};
    d->extraInfo = std::make_shared<Value>(Value::parse(R"({"boss":true,"hp":[1,2.5],"name":"x"})"));
    d->team = std::make_shared<SaveSample::TeamRecord>();
    d->team->heroIds = {11, 12};
    // Hero 12 has 0, which must come back as a present key with value 0, not as a missing one.
    d->team->hpByHero = {{11, 500}, {12, 0}};
    d->team->hpRatio = 0.67f;
    // One null slot and one default-built team: the list has to keep its length and the position
    // of the null.
    d->reserveTeams = {nullptr, std::make_shared<SaveSample::TeamRecord>()};
    // Differs from the default 0, so a test can tell a cache that was left out from one that was
    // carried over.
    d->cachedScore = 99;
    return d;
}

// Compares with exact equality, floats included, so it cannot be used on a sample holding NaN,
// which is unequal to itself. The ASSERT lines end this helper, not the test that called it.
// cachedScore is left to the callers, and of each reserve team just null or not null is compared.
void expectSameBattle(const SaveSample& a, const SaveSample& b) {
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
        // Equal sizes plus a successful at() for each key of a prove that both maps have the same
        // keys; a key missing from b throws and fails the test.
        auto& other = b.serializableGridInfoDict.at(k);
        EXPECT_EQ(cell.x, other.x);
        EXPECT_EQ(cell.y, other.y);
        EXPECT_EQ(cell.state, other.state);
    }
    // Both pointers must agree on null first; after that, testing a alone is enough to dereference
    // both.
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
    // A null nested object is not a dictionary, so it keeps its plain name "team" and shows the
    // null in its type, with no "+null" suffix.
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
    // The text is parsed again before comparing, so the check does not depend on how the JSON is
    // spaced.
    EXPECT_EQ(Value::parse(e.find("extraInfo+json")->value.get<std::string>()), *d->extraInfo);
    EXPECT_EQ(e.find("team")->type, "null");
    // Stored types are the table's names, not the C++ ones: the int64_t seed is "long".
    EXPECT_EQ(e.find("round")->type, "int");
    EXPECT_EQ(e.find("randomSeed")->type, "long");

    d->extraInfo = nullptr;
    SerializationEntries e2;
    SerializationHelper::SerializeAllFieldAndProperty(*d, e2);
    EXPECT_TRUE(e2.contains("extraInfo+null"));
    EXPECT_FALSE(e2.contains("extraInfo+json"));

    // A class whose table yields one loose dictionary: the key "music" stays inside the JSON text
    // and gets no entry of its own.
    UserDefaultData u;
    u.Set("music", 0.5);
    SerializationEntries e3;
    SerializationHelper::SerializeAllFieldAndProperty(u, e3);
    EXPECT_EQ(names(e3), std::vector<std::string>{"dictionary+json"});
}

TEST(SerializationHelper, BytesRoundTripANestedObjectExactly) {
    auto d = sampleBattle();
    auto back = SerializationHelper::decode<SaveSample>(SerializationHelper::encode(*d));
    ASSERT_TRUE(back);
    expectSameBattle(*d, *back);
    // The original holds 99; decode builds a new SaveSample, and with no entry for the cache the
    // constructed 0 remains.
    EXPECT_EQ(back->cachedScore, 0);
    EXPECT_EQ(back->reserveTeams[0], nullptr);

    // NaN has no JSON number form, so this passes because the bytes are binary. It needs isnan, as
    // a NaN never equals itself.
    d->elapsedSeconds = std::nan("");
    back = SerializationHelper::decode<SaveSample>(SerializationHelper::encode(*d));
    EXPECT_TRUE(std::isnan(back->elapsedSeconds));
}

TEST(SerializationHelper, MissingOrMistypedEntriesAndForeignRootsAreErrors) {
    auto d = sampleBattle();
    SerializationEntries full;
    SerializationHelper::SerializeAllFieldAndProperty(*d, full);
    // A case either names one entry to drop or one to retype; the loop applies it to a copy of the
    // full entries.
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
            // The text "7" spells the number the sample saved for round, yet the read must fail:
            // the stored type "string" differs from "int", and no conversion is tried.
            e.add(x.name, x.name == c.retype ? "string" : x.type, x.name == c.retype ? Value("7") : x.value);
        }
        // A new target for each case, so members set before one failure cannot influence the next.
        SaveSample target;
        EXPECT_THROW(SerializationHelper::DeserializeAllFieidAndProperty(target, e), SerializationException) << c.what;
    }
    // These bytes are well formed; what makes them fail is a root of another class than
    // SaveSample.
    auto bytes = SerializationHelper::encode(UserDefaultData());
    EXPECT_THROW(SerializationHelper::decode<SaveSample>(bytes), SerializationException);
    // 0xc1 is a byte MessagePack never assigns, so decoding stops at once. This and the empty
    // input below must surface as SerializationException, not as the library's own parse error.
    EXPECT_THROW(SerializationHelper::decode<SaveSample>({0xc1, 0x00, 0x13}), SerializationException);
    EXPECT_THROW(SerializationHelper::decode<SaveSample>({}), SerializationException);
}

// Covers two cases in which a dictionary does not come back as it was saved: a null one returns as
// the constructed object, and a text that is no JSON object returns as null.
TEST(SerializationHelper, NullAndNonObjectDictionariesReadBack) {
    UserDefaultData u;
    u.dictionary = nullptr;
    auto back = SerializationHelper::decode<UserDefaultData>(SerializationHelper::encode(u));
    ASSERT_TRUE(back->dictionary);  // "+null" keeps what construction gave it
    EXPECT_TRUE(back->dictionary->is_object());

    SerializationEntries e;
    // The entry has the right name and type and its text is valid JSON, but an array, so the
    // dictionary that construction gave the target is replaced by null and nothing is thrown.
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
    // Different pointers show that nested objects are copied, not shared; the edits below confirm
    // it, since the copy then has three hero ids and the original still two.
    EXPECT_NE(copy->team, d->team);
    EXPECT_NE(copy->extraInfo, d->extraInfo);
    copy->team->heroIds.push_back(13);
    (*copy->extraInfo)["boss"] = false;
    EXPECT_EQ(d->team->heroIds.size(), 2u);
    EXPECT_EQ((*d->extraInfo)["boss"], true);
    // A null pointer clones to null. The record below is cloned by value instead of through a
    // pointer.
    EXPECT_EQ(Clone(std::shared_ptr<SaveSample>()), nullptr);
    SaveSample::TeamRecord t;
    t.hpByHero[5] = 6;
    EXPECT_EQ(Clone(t).hpByHero.at(5), 6);
}

// A small object graph: shared leaves, weak back links and a dictionary keyed by objects.
struct PoolLeaf;
// PoolLeaf is still incomplete here, so members() is just declared and gets its body after
// PoolLeaf. The links are weak because each leaf owns the pool: strong pointers both ways would
// keep the whole group alive for good.
struct Pool {
    std::vector<std::weak_ptr<PoolLeaf>> links;
    int hp = 0;
    static const MemberTable<Pool>& members();
};
// Its table name is "Leaf", not the struct's name, and that is the class name written to the
// bytes.
struct PoolLeaf {
    int id = 0;
    std::shared_ptr<Pool> pool;
    static const MemberTable<PoolLeaf>& members() {
        static const MemberTable<PoolLeaf> t = MemberTable<PoolLeaf>("Leaf").field("id", &PoolLeaf::id).field("pool", &PoolLeaf::pool);
        return t;
    }
};
const MemberTable<Pool>& Pool::members() {
    static const MemberTable<Pool> t = MemberTable<Pool>("Pool").field("links", &Pool::links).field("hp", &Pool::hp);
    return t;
}
// leaves is registered first, so its elements are reached before the same leaves are met in uses
// and favourite, which then hold references. emptyMap and noMap separate an empty dictionary from
// an absent one.
struct Graph {
    std::vector<std::shared_ptr<PoolLeaf>> leaves;
    std::shared_ptr<OrderedMap<std::shared_ptr<PoolLeaf>, int>> uses;
    std::shared_ptr<PoolLeaf> favourite;
    std::shared_ptr<std::map<std::string, int>> emptyMap;
    std::shared_ptr<std::map<std::string, int>> noMap;
    static const MemberTable<Graph>& members() {
        static const MemberTable<Graph> t = MemberTable<Graph>("Graph")
                                                .field("leaves", &Graph::leaves)
                                                .field("uses", &Graph::uses)
                                                .field("favourite", &Graph::favourite)
                                                .field("emptyMap", &Graph::emptyMap)
                                                .field("noMap", &Graph::noMap);
        return t;
    }
};

// Three leaves with ids 1 to 3 share one pool, which links back to them. The weak links stay valid
// as long as the returned graph's leaves list owns the leaves. noMap is left null.
Graph sampleGraph() {
    Graph g;
    auto pool = std::make_shared<Pool>();
    pool->hp = 300;
    for (int i = 1; i <= 3; ++i) {
        auto leaf = std::make_shared<PoolLeaf>();
        leaf->id = i;
        leaf->pool = pool;
        pool->links.push_back(leaf);
        g.leaves.push_back(leaf);
    }
    g.uses = std::make_shared<OrderedMap<std::shared_ptr<PoolLeaf>, int>>();
    (*g.uses)[g.leaves[2]] = 5;
    (*g.uses)[g.leaves[0]] = 1;
    g.favourite = g.leaves[1];
    g.emptyMap = std::make_shared<std::map<std::string, int>>();
    return g;
}

// Writing goes depth first: the first leaf is written in full, its pool inside it, and in the
// pool's links the first leaf is a reference while the second and third are written in full. The
// list's own second and third elements are therefore references.
TEST(SaveIdentity, AnObjectReachedTwiceIsWrittenOnceAndSharedAgainAfterReading) {
    Graph g = sampleGraph();
    auto bytes = SerializationHelper::encode(g);
    auto back = SerializationHelper::decode<Graph>(bytes);
    ASSERT_EQ(back->leaves.size(), 3u);
    auto pool = back->leaves[0]->pool;
    ASSERT_TRUE(pool);
    for (auto& leaf : back->leaves) EXPECT_EQ(leaf->pool, pool);  // one pool for all
    ASSERT_EQ(pool->links.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pool->links[i].lock(), back->leaves[i]);  // the same leaves
    EXPECT_EQ(back->favourite, back->leaves[1]);
    ASSERT_TRUE(back->uses);
    ASSERT_EQ(back->uses->size(), 2u);
    // leaves[2] was inserted first, so it must come first again, although leaves[0] precedes it in
    // the list.
    EXPECT_EQ(back->uses->begin()->first, back->leaves[2]);  // keys are the listed objects, in order
    EXPECT_EQ(*back->uses->get(back->leaves[0]), 1);
    // Equal bytes mean that the restored graph is walked in the same order and gets the same ids
    // as the saved one.
    EXPECT_EQ(SerializationHelper::encode(*back), bytes);  // it writes back the same
    pool->hp = 10;  // a change through one path is seen through every other
    EXPECT_EQ(back->leaves[2]->pool->hp, 10);
    EXPECT_TRUE(back->emptyMap && back->emptyMap->empty());
    EXPECT_FALSE(back->noMap);
    // Written once: the pool's entries appear once in the bytes' tree.
    EXPECT_EQ(SerializationHelper::fromBytes(bytes).dump().find("\"c\":\"Pool\""),
              SerializationHelper::fromBytes(bytes).dump().rfind("\"c\":\"Pool\""));
}

TEST(SaveIdentity, EntriesOfDictionariesKeyedByObjectsAndOfAbsentDictionaries) {
    Graph g = sampleGraph();
    SerializationEntries e;
    SerializationHelper::SerializeAllFieldAndProperty(g, e);
    ASSERT_TRUE(e.contains("uses+Count"));
    EXPECT_EQ(e.find("uses+Count")->value, 2);
    EXPECT_EQ(e.find("uses+Item0+k")->type, e.find("favourite")->type);
    // Both places hold {"r": id}, because the third leaf was already written in full inside the
    // pool's links.
    EXPECT_EQ(e.find("uses+Item0+k")->value["r"], e.find("leaves")->value[2]["r"]);  // the third leaf, by reference
    EXPECT_EQ(e.find("uses+Item1+v")->value, 1);
    EXPECT_TRUE(e.contains("noMap+null"));
    // An empty dictionary has a count of 0 and no items, unlike the null one above, which has a
    // "+null" entry and no count.
    EXPECT_EQ(e.find("emptyMap+Count")->value, 0);
}

TEST(SaveIdentity, BadReferencesAreErrorsNotCrashes) {
    Graph g = sampleGraph();
    Value tree = SerializationHelper::fromBytes(SerializationHelper::encode(g));
    struct Case {
        const char* what;
        std::function<void(Value&)> spoil;
    };
    // In these paths "e" is the entry list and index 2 of an entry is its payload. Entry 0 is
    // leaves, entry 1 uses+Count and entry 2 uses+Item0+k, so the first two cases replace a
    // dictionary key. The path [0][2][0]["e"][1][2] is the first leaf's pool. The last case claims
    // a billion pairs where two exist, so reading must fail at the first item without an entry.
    std::vector<Case> cases = {
        {"a reference to no object", [](Value& t) { t["e"][2][2] = Value{{"r", 77}}; }},
        {"a reference to an object of another class",
         [](Value& t) { t["e"][2][2] = Value{{"r", t["e"][0][2][0]["e"][1][2]["i"]}}; }},
        {"an id used twice", [](Value& t) { t["e"][0][2][0]["e"][1][2]["i"] = t["e"][0][2][0]["i"]; }},
        {"a count beyond the entries", [](Value& t) { t["e"][1][2] = 1000000000; }},
    };
    for (auto& c : cases) {
        // Each case damages its own copy, so one fault at a time is tested.
        Value spoilt = tree;
        c.spoil(spoilt);
        EXPECT_THROW(SerializationHelper::decode<Graph>(SerializationHelper::toBytes(spoilt)), SerializationException)
            << c.what;
    }
}

TEST(SaveIdentity, CloneCopiesTheGraphWithItsOwnSharing) {
    auto g = std::make_shared<Graph>(sampleGraph());
    auto copy = Clone(g);
    ASSERT_EQ(copy->leaves.size(), 3u);
    EXPECT_NE(copy->leaves[0], g->leaves[0]);
    // The copied leaves share one pool, and the next check shows that it is not the original's.
    EXPECT_EQ(copy->leaves[0]->pool, copy->leaves[1]->pool);
    EXPECT_NE(copy->leaves[0]->pool, g->leaves[0]->pool);
    // A member table's own value form ends on cycles too.
    Value v = PoolLeaf::members().toValue(*g->leaves[0]);
    // The table is called directly here, without the IdentityGuard that SerializationHelper sets
    // up, and the path from leaf to pool to links leads back to the same leaf.
    EXPECT_TRUE(v["pool"].is_object());
}

}  // namespace

// The text of a loose dictionary is kept by the value's address with a copy of the value: after
// every change made in place, the text is the library's text of what the value now holds,
// including changes that the library's == does not see (1 and 1.0, 0.0 and -0.0).
TEST(LooseText, AValueChangedInPlaceGetsTheTextOfWhatItHoldsNow) {
    // The expected text: compact, with non-ASCII characters left unescaped and invalid UTF-8
    // replaced instead of throwing.
    auto form = [](const Value& v) { return v.dump(-1, ' ', false, Value::error_handler_t::replace); };
    Value v = Value::parse(R"({"rate":0.25,"count":3,"name":"fire","on":true,"list":[1,2.5,null],"inner":{"a":0.0}})");
    Value other = Value::parse(R"({"rate":0.25})");
    struct Case {
        const char* change;
        std::function<void(Value&)> make;
    };
    // The cases run in order on the same v, so each starts from what the previous one left: 3
    // becomes 3.0, then 3 again. The last two turn the object into an array and then null, so they
    // must stay behind the cases that index by key.
    const Case cases[] = {
        {"nothing", [](Value&) {}},
        {"a rate", [](Value& x) { x["rate"] = 0.5; }},
        {"a rate by its last bit", [](Value& x) { x["rate"] = std::nextafter(0.5, 1.0); }},
        {"a whole number to its float", [](Value& x) { x["count"] = 3.0; }},
        {"a float back to its whole number", [](Value& x) { x["count"] = 3; }},
        {"a signed number to unsigned", [](Value& x) { x["count"] = 4u; }},
        {"zero to negative zero", [](Value& x) { x["inner"]["a"] = -0.0; }},
        {"a name", [](Value& x) { x["name"] = "wood"; }},
        {"a name to one to escape", [](Value& x) { x["name"] = "a\"b\n"; }},
        {"a flag", [](Value& x) { x["on"] = false; }},
        {"a flag to null", [](Value& x) { x["on"] = nullptr; }},
        {"a list item", [](Value& x) { x["list"][2] = 7; }},
        {"a list grows", [](Value& x) { x["list"].push_back("more"); }},
        {"a key added", [](Value& x) { x["added"] = 1; }},
        {"two keys in another order", [](Value& x) {
             Value y = Value::object();
             for (auto it = x.begin(); it != x.end(); ++it)
                 if (it.key() != "rate") y[it.key()] = it.value();
             // Adding rate after the other keys moves it to the end; setting it in place would
             // keep its position. Assigning y to x then replaces the contents while the value
             // keeps its address.
             y["rate"] = x["rate"];
             x = y;
         }},
        {"a nested object emptied", [](Value& x) { x["inner"] = Value::object(); }},
        {"a whole other kind", [](Value& x) { x = Value::array({1, 2}); }},
        {"a null", [](Value& x) { x = Value(); }},
    };
    for (const Case& c : cases) {
        c.make(v);
        EXPECT_EQ(std::string(member_detail::looseText(v)), form(v)) << c.change;
        // Another value between two texts of the first keeps each its own.
        EXPECT_EQ(std::string(member_detail::looseText(other)), form(other)) << c.change;
        EXPECT_EQ(std::string(member_detail::looseText(v)), form(v)) << c.change << ", again";
    }
    // A value freed and another made at its address is written from what it holds.
    for (int i = 0; i < 3; ++i) {
        auto held = std::make_unique<Value>(Value::parse(R"({"n":1})"));
        (void)member_detail::looseText(*held);
        // Freed before the next value is made, since two live values could not share an address.
        // The allocator may or may not reuse it, hence several rounds.
        held.reset();
        // Round 1 is the subtle one: 1 and 1.0 compare equal, so a kept text checked by == alone
        // would wrongly give {"n":1}.
        auto next = std::make_unique<Value>(Value::parse(i == 1 ? R"({"n":1.0})" : R"({"n":2})"));
        EXPECT_EQ(std::string(member_detail::looseText(*next)), form(*next)) << i;
    }
}
