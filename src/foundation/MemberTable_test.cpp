/*
 * Exercises a table that maps a class's member names to typed accessors, and through them converts
 * objects to loose values and back, clones them and reports each member's type. The sample structs
 * each build their table once in a static members(), and Sample's table takes over Base's entries.
 * Most tests start from filled(), whose members all differ from their defaults, so a member that
 * is skipped or reset shows up. The last test compares two ways of turning a float into a double,
 * bit for bit.
 */
#include "foundation/MemberTable.h"

#include <gtest/gtest.h>

// A named namespace, so the type names in descriptions read plainly.
namespace member_table_test {

// The gap between 0 and 3 shows that the value form holds the enumerator's number and not its
// position: Angry is written as 3, not 1.
enum class Mood : int32_t { Calm = 0, Angry = 3 };

struct Point {
    int x = 0;
    int z = 0;
    // The function-local static is built on the first call, so another table can use it in its own
    // initializer whatever the order of static construction. The returned reference stays valid
    // afterwards.
    static const MemberTable<Point>& members() {
        static const MemberTable<Point> t = MemberTable<Point>("Point").field("x", &Point::x).field("z", &Point::z);
        return t;
    }
};

struct Base {
    bool initiated = false;
    int id = 0;
    virtual ~Base() = default;
    static const MemberTable<Base>& members() {
        static const MemberTable<Base> t = MemberTable<Base>("Base").field("initiated", &Base::initiated).field("id", &Base::id);
        return t;
    }
};

// Holds one member for each kind the table handles. The optional and the shared pointers are the
// ones that can be null, and they start out that way.
struct Sample : Base {
    int64_t big = 0;
    float ratio = 0;
    double exact = 0;
    std::string text;
    Bytes blob;
    Mood mood = Mood::Calm;
    std::optional<std::string> maybe;
    std::shared_ptr<Value> dict;
    std::shared_ptr<Point> where;
    std::vector<Point> path;
    std::vector<int> ids;
    std::map<int, int> counts;
    std::map<std::string, std::vector<std::string>> groups;
    std::shared_ptr<Sample> child;  // a class holding its own type
    // The default of 7 has to differ from the value in filled(), or the clone test could not tell
    // a copied cache from a fresh one.
    int cache = 7;
    // The table reaches this through a getter and a setter, so its entry has no member address to
    // offer.
    int hidden_ = 0;

    static const MemberTable<Sample>& members() {
        // inherit comes first so that Base's entries lead, and the order of the later calls is the
        // order of the entries and of the keys in the value form. The child entry refers to Sample
        // itself: calling members() again while this initializer runs would re-enter the static's
        // initialization, which is undefined, so its nested table must be looked up later.
        static const MemberTable<Sample> t = MemberTable<Sample>("Sample")
                                                 .inherit(Base::members())
                                                 .field("big", &Sample::big)
                                                 .field("ratio", &Sample::ratio)
                                                 .field("exact", &Sample::exact)
                                                 .field("text", &Sample::text)
                                                 .field("blob", &Sample::blob)
                                                 .field("mood", &Sample::mood)
                                                 .field("maybe", &Sample::maybe)
                                                 .field("dict", &Sample::dict)
                                                 .field("where", &Sample::where)
                                                 .field("path", &Sample::path)
                                                 .field("ids", &Sample::ids)
                                                 .field("counts", &Sample::counts)
                                                 .field("groups", &Sample::groups)
                                                 .field("child", &Sample::child)
                                                 .field("cache", &Sample::cache, MemberFlags::NoSave)
                                                 .property<int>(
                                                     "hidden", [](const Sample& s) { return s.hidden_; },
                                                     [](Sample& s, int v) { s.hidden_ = v; });
        return t;
    }
};

// When a member is added to Sample, give it a non-default value here too, otherwise the round-trip
// and clone tests pass without really covering it.
Sample filled() {
    Sample s;
    s.initiated = true;
    s.id = 42;
    // 2^40 is 1099511627776, which would be lost if the value passed through 32 bits anywhere.
    s.big = 1LL << 40;
    s.ratio = 0.67f;
    s.exact = 0.1;
    s.text = "héros";
    s.blob = {0, 1, 255};
    s.mood = Mood::Angry;
    // Present but empty, which must stay distinct from an optional without a value.
    s.maybe = "";
    // The keys are deliberately not in alphabetical order, so a dictionary that sorts them fails
    // the text comparison.
    s.dict = std::make_shared<Value>(Value::parse(R"({"b":1,"a":[true,"x"]})"));
    s.where = std::make_shared<Point>(Point{3, 4});
    s.path = {{1, 2}, {5, 6}};
    s.ids = {9, 5, 12};
    // std::map iterates by numeric key, so 7 comes before 500001 whatever the order written here.
    s.counts = {{500001, 2}, {7, 1}};
    s.groups = {{"g", {"a", "b"}}};
    s.child = std::make_shared<Sample>();
    s.child->id = 2;
    s.cache = 99;
    s.hidden_ = 5;
    return s;
}

TEST(MemberTable, KindsFollowTheMemberTypes) {
    const auto& t = Sample::members();
    struct Case {
        const char* name;
        MemberKind kind;
        // Null means the name is not compared exactly. Only mood uses this; its name is checked
        // below for containing "Mood".
        const char* typeName;
    };
    // An optional and a shared pointer both count as Nullable, but their names differ: the
    // optional string is "string?", while a pointer carries the name of what it points to, as in
    // "Point".
    const Case cases[] = {
        {"initiated", MemberKind::Bool, "bool"},  {"id", MemberKind::Int32, "int"},
        {"big", MemberKind::Int64, "long"},       {"ratio", MemberKind::Float, "float"},
        {"exact", MemberKind::Double, "double"},  {"text", MemberKind::String, "string"},
        {"blob", MemberKind::Bytes, "byte[]"},    {"mood", MemberKind::Enum, nullptr},
        {"maybe", MemberKind::Nullable, "string?"}, {"dict", MemberKind::Nullable, "object"},
        {"where", MemberKind::Nullable, "Point"}, {"path", MemberKind::List, "List<Point>"},
        {"counts", MemberKind::Map, "Dictionary<int,int>"}, {"hidden", MemberKind::Int32, "int"},
    };
    for (const auto& c : cases) {
        const auto* e = t.find(c.name);
        // The fatal form of the check ends the test here, before the null entry would be
        // dereferenced.
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->kind(), c.kind) << c.name;
        if (c.typeName) {
            EXPECT_EQ(e->type().name, c.typeName) << c.name;
        }
    }
    EXPECT_NE(t.find("mood")->type().name.find("Mood"), std::string::npos);
    // dict and where are both shared pointers with the same kind, so this flag is what tells
    // free-form content from a class with its own table.
    EXPECT_TRUE(t.find("dict")->type().isLooseDictionary());
    EXPECT_FALSE(t.find("where")->type().isLooseDictionary());
    // The description is a chain: the Nullable's element is the Object, and the Object leads to
    // Point's table with its two entries.
    const TypeDesc& where = t.find("where")->type();
    ASSERT_NE(where.element, nullptr);
    EXPECT_EQ(where.element->kind, MemberKind::Object);
    ASSERT_NE(where.element->nestedTable(), nullptr);
    EXPECT_EQ(where.element->nestedTable()->className(), "Point");
    EXPECT_EQ(where.element->nestedTable()->entryInfos().size(), 2u);
    EXPECT_EQ(t.find("counts")->type().key->kind, MemberKind::Int32);
    EXPECT_EQ(t.find("nothing"), nullptr);
}

TEST(MemberTable, BaseEntriesComeFirstAndRedeclaringReplaces) {
    const auto& t = Sample::members();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t.entries()[0].name(), "initiated");
    EXPECT_EQ(t.entries()[1].name(), "id");
    EXPECT_EQ(t.entries()[2].name(), "big");
    EXPECT_EQ(t.className(), "Sample");

    struct Redeclared : Base {
        int other = 0;
    };
    // Base supplies initiated and id. Declaring id again replaces the inherited entry in its slot,
    // so the size stays 2 and id keeps index 1.
    auto table = MemberTable<Redeclared>("Redeclared").inherit(Base::members()).field("id", &Redeclared::other);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.entries()[1].name(), "id");
    Redeclared r;
    // The write must land in the member given last. Base::id stays 0, which shows the inherited
    // accessor is gone.
    table.find("id")->set(r, 5);
    EXPECT_EQ(r.other, 5);
    EXPECT_EQ(r.id, 0);
}

TEST(MemberTable, StepByStepTablesMatchChainedOnes) {
    // The builder calls change the table in place, so their results can be ignored. z is a
    // property here and a field in Point's own table, yet both must give the same value form.
    MemberTable<Point> t("Point");
    t.field("x", &Point::x);
    t.property<int>("z", [](const Point& p) { return p.z; }, [](Point& p, int v) { p.z = v; });
    Point p{1, 2};
    EXPECT_EQ(t.toValue(p), Point::members().toValue(p));
}

TEST(MemberTable, TypedAccessChecksTheExactType) {
    const auto& t = Sample::members();
    Sample s;
    const auto* id = t.find("id");
    EXPECT_TRUE(id->set(s, 17));
    EXPECT_EQ(s.id, 17);  // set through the base's entry on the derived object
    EXPECT_EQ(id->get<int>(s), 17);
    // Types must match exactly: the 3 would fit an int, but an int64_t is refused and the member
    // keeps 17. There is no numeric conversion on this path, unlike in fromValue.
    EXPECT_FALSE(id->set(s, int64_t{3}));
    EXPECT_EQ(s.id, 17);
    EXPECT_FALSE(id->get<double>(s).has_value());
    // ptr gives the member's own address, so a write through it changes the object without a call
    // to set.
    ASSERT_NE(id->ptr<int>(s), nullptr);
    *id->ptr<int>(s) = 8;
    EXPECT_EQ(s.id, 8);
    EXPECT_EQ(id->ptr<float>(s), nullptr);

    const auto* hidden = t.find("hidden");
    EXPECT_FALSE(hidden->isField());
    // int is the right type here, but a property has no storage the table knows of, so callers
    // must be ready for null and use get and set.
    EXPECT_EQ(hidden->ptr<int>(s), nullptr);
    EXPECT_TRUE(hidden->set(s, 11));
    EXPECT_EQ(s.hidden_, 11);
    EXPECT_EQ(hidden->get<int>(s), 11);
}

TEST(MemberTable, ValueFormsOfEveryKind) {
    Sample s = filled();
    Value v = Sample::members().toValue(s);
    EXPECT_EQ(v["id"], 42);
    EXPECT_EQ(v["big"].get<int64_t>(), 1LL << 40);
    EXPECT_EQ(v["ratio"].dump(), "0.67");  // shortest single-precision text, not 0.670000016...
    EXPECT_EQ(v["mood"], 3);
    EXPECT_TRUE(v["blob"].is_binary());
    EXPECT_EQ(v["maybe"], "");
    EXPECT_EQ(v["where"], Value::parse(R"({"x":3,"z":4})"));
    EXPECT_EQ(v["counts"], Value::parse(R"({"7":1,"500001":2})"));
    EXPECT_EQ(v["dict"].dump(), R"({"b":1,"a":[true,"x"]})");  // key order kept
    EXPECT_TRUE(v["child"]["where"].is_null());
    EXPECT_FALSE(v.contains("cache"));
    EXPECT_EQ(v["hidden"], 5);
    // Entries in table order.
    EXPECT_EQ(v.begin().key(), "initiated");
}

TEST(MemberTable, CloneIsDeepAndLeavesCachesOut) {
    Sample s = filled();
    Sample c = Sample::members().clone(s);
    // Value forms leave out NoSave members, so this comparison cannot see cache. That is why it
    // has its own check below.
    EXPECT_EQ(Sample::members().toValue(c), Sample::members().toValue(s));
    EXPECT_EQ(c.ratio, 0.67f);
    EXPECT_EQ(c.blob, s.blob);
    EXPECT_EQ(c.counts, s.counts);
    EXPECT_EQ(c.maybe, std::optional<std::string>(""));
    EXPECT_EQ(c.cache, 7);  // the new object's default
    ASSERT_TRUE(c.dict && c.where && c.child);
    // Distinct pointers alone do not prove a deep copy, so the source is changed next and the
    // clone must still hold the old 1, 3 and 1.
    EXPECT_NE(c.dict.get(), s.dict.get());
    EXPECT_NE(c.where.get(), s.where.get());
    (*s.dict)["b"] = 2;
    s.where->x = 100;
    s.path[0].x = 100;
    EXPECT_EQ((*c.dict)["b"], 1);
    EXPECT_EQ(c.where->x, 3);
    EXPECT_EQ(c.path[0].x, 1);
    EXPECT_EQ(c.child->id, 2);

    auto shared = Sample::members().cloneShared(s);
    EXPECT_EQ(shared->id, 42);
}

TEST(MemberTable, NullsClearNullableMembers) {
    Sample s = filled();
    Value v = Sample::members().toValue(s);
    v["maybe"] = nullptr;
    v["dict"] = nullptr;
    v["where"] = nullptr;
    // The target starts with all three members set, so they end up empty only if the nulls really
    // clear them.
    Sample out = filled();
    Sample::members().fromValue(out, v);
    EXPECT_FALSE(out.maybe.has_value());
    EXPECT_EQ(out.dict, nullptr);
    EXPECT_EQ(out.where, nullptr);
}

TEST(MemberTable, BadValuesNameTheMemberAndMissingEntriesAreOptional) {
    const auto& t = Sample::members();
    struct Case {
        const char* member;
        const char* json;
    };
    // Each entry breaks one rule. 4294967296 is 2^32 and would wrap to 0 in an int, 1e12 is whole
    // but beyond the enum's 32 bits, and the text "12" is not parsed as a number. For where and
    // ids the fault lies inside the member, yet the message must still name the outer one.
    const Case bad[] = {
        {"id", R"("12")"},          {"id", "1.5"},        {"id", "4294967296"},    {"initiated", "1"},
        {"text", "3"},              {"path", R"({"x":1})"}, {"counts", R"({"a":1})"}, {"ids", R"([1,"b"])"},
        {"where", R"({"x":"no"})"}, {"mood", "1e12"},
    };
    for (const auto& c : bad) {
        Sample s;
        try {
            t.find(c.member)->fromValue(s, Value::parse(c.json));
            // Reached only when fromValue did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << c.member << " accepted " << c.json;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.member), std::string::npos) << e.what();
        }
    }
    // A whole double is a whole number; unsigned values that fit are taken.
    Sample s;
    t.find("id")->fromValue(s, Value(3.0));
    EXPECT_EQ(s.id, 3);
    t.find("big")->fromValue(s, Value(uint64_t{5}));
    EXPECT_EQ(s.big, 5);

    Sample partial;
    partial.id = 9;
    t.fromValue(partial, Value::parse(R"({"text":"t"})"));
    EXPECT_EQ(partial.id, 9);
    EXPECT_EQ(partial.text, "t");
    // With the last argument true, a missing entry is an error. The same JSON was accepted just
    // above without it.
    EXPECT_THROW(t.fromValue(partial, Value::parse(R"({"text":"t"})"), true), std::invalid_argument);
    EXPECT_THROW(t.fromValue(partial, Value::array()), std::invalid_argument);
}

TEST(MemberTable, ErasedAccessThroughTheBase) {
    // The base is not a template, so the compiler cannot check the object's type. The caller must
    // pass the address of an object of the table's own class.
    const MemberTableBase& base = Point::members();
    Point p{1, 2};
    Value v = base.toValueErased(&p);
    EXPECT_EQ(v, Value::parse(R"({"x":1,"z":2})"));
    Point q;
    base.fromValueErased(&q, v);
    EXPECT_EQ(q.z, 2);
}

}  // namespace member_table_test

namespace member_table_test {

// A float's value form is the double of its shortest text, by whatever path it is made: the
// whole numbers and the remembered fractions give the text round trip's double, bit for bit.
TEST(MemberTable, FloatValueFormsAreTheirShortestTextsDouble) {
    // Includes both zeros, subnormals, the range limits and the neighbours of 2^24 = 16777216,
    // above which a float can no longer hold every whole number.
    std::vector<float> floats = {0.0f, -0.0f, 1.0f, -1.0f, 0.67f, 0.1f, 0.2f, 1.5f, 100.0f, 1e6f, 1e7f,
                                 16777215.0f, 16777216.0f, 16777218.0f, -16777217.0f, 3.0e9f, 1e-7f, 1e-40f,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()};
    uint32_t bits = 0x3F000001u;  // a spread of bit patterns, many sharing a remembered slot
    for (int i = 0; i < 4000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on each
        // run.
        bits = bits * 1664525u + 1013904223u;
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        floats.push_back(f);
        // Adds the quarters from 0 to 124.75, each eight times over the loop, so repeats occur
        // within one round as well.
        floats.push_back(static_cast<float>(i % 500) * 0.25f);
    }
    for (int round = 0; round < 2; ++round)  // the second round meets the remembered ones
        for (float f : floats) {
            // Random patterns can be infinite or NaN. These have no decimal digits to compare and
            // are checked separately after the loops.
            if (!std::isfinite(f)) continue;
            const double expected = member_detail::floatToDoubleByText(f);
            const double got = member_detail::floatToDouble(f);
            uint64_t a = 0, b = 0;
            // Comparing the bits catches a lost sign of zero, since -0.0 == 0.0 holds for doubles.
            std::memcpy(&a, &expected, sizeof a);
            std::memcpy(&b, &got, sizeof b);
            ASSERT_EQ(a, b) << "float " << f;
        }
    EXPECT_TRUE(std::isnan(member_detail::floatToDouble(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(member_detail::floatToDouble(std::numeric_limits<float>::infinity()),
              std::numeric_limits<double>::infinity());
}

}  // namespace member_table_test
