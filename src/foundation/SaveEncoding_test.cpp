// The save bytes of a full battle run state, against a plain reference encoder kept here:
// the object's value form turned into the entry tree of the scheme and written as
// MessagePack by the JSON library. The fast encoder must give the very same bytes, since
// saved runs of earlier versions are read back and compared by the server-side checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <filesystem>
#include <functional>
#include <system_error>
#include <memory>
#include <string>
#include <vector>

#include "BattleBuilder.h"
#include "TypedValueForm.h"
#include "battle/InGameData.h"
#include "foundation/Clone.h"
#include "foundation/OrderedMap.h"
#include "foundation/SerializationHelper.h"

namespace {

// Declared ahead because it and referenceObject call each other: an object's entries hold
// payloads, and a payload may be a nested object.
Value referencePayload(const TypeDesc& d, const Value& v);

// Tells whether a dictionary's keys are objects. A key held by pointer is described as a nullable
// around the object, so one such layer is taken off first. These dictionaries have a different
// value form, a list of pairs, because an object cannot be the text key of a JSON object.
bool referenceObjectKeyed(const TypeDesc& m) {
    const TypeDesc* k = m.key;
    if (k && k->kind == MemberKind::Nullable) k = k->element;
    return k && k->kind == MemberKind::Object;
}

// Saved type names ignore nullability: an optional int is named like a plain int, and the
// recursion takes off several layers, as an optional around a shared pointer needs. Whether the
// value is null is told by the entry's type being "null".
const std::string& referenceTypeName(const TypeDesc& d) {
    return d.kind == MemberKind::Nullable && d.element ? referenceTypeName(*d.element) : d.name;
}

// An entry is a list of three: name, type name, payload. Tests below that index a decoded tree
// with [0], [1] and [2] read these in that order.
Value entry(const std::string& name, const std::string& type, Value payload) {
    return Value::array({name, type, std::move(payload)});
}

// The value form writes dictionary keys as text, so a number key has to be turned back: "-3000" is
// saved as the integer -3000. Text that is not wholly a number stays text.
Value referenceKey(const TypeDesc& keyDesc, const std::string& text) {
    if (keyDesc.kind == MemberKind::String) return text;
    int64_t n = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), n);
    // Both conditions are needed. from_chars also succeeds on a number at the start of the text,
    // such as "12x", and only the end pointer shows that something was left over.
    if (res.ec == std::errc() && res.ptr == text.data() + text.size()) return n;
    return text;
}

// Builds the tree of one object by walking its member table in order. Most members give one entry,
// but a dictionary is spread over several, so the number of entries depends on the data and not
// only on the class.
Value referenceObject(const MemberTableBase& table, const Value& v) {
    Value list = Value::array();
    for (auto& info : table.entryInfos()) {
        if (info.flags & MemberFlags::NoSave) continue;
        const TypeDesc& d = *info.type;
        // A member absent from the value form is treated as null, so it still gets its entry.
        Value member = v.contains(info.name) ? v.at(info.name) : Value();
        const bool dictionary =
            d.kind == MemberKind::Map || (d.kind == MemberKind::Nullable && d.element && d.element->kind == MemberKind::Map);
        // Tested before the other dictionaries: a loose one is saved as a single JSON text, not
        // item by item. The replace handler matters because dump would otherwise throw on a text
        // that is not valid UTF-8.
        if (d.isLooseDictionary()) {
            if (member.is_null()) list.push_back(entry(info.name + "+null", "null", Value()));
            else list.push_back(entry(info.name + "+json", "string", member.dump(-1, ' ', false, Value::error_handler_t::replace)));
        } else if (dictionary) {
            // Null and empty are kept apart: null gives this one entry, an empty dictionary gives
            // a count of 0.
            if (member.is_null()) {
                list.push_back(entry(info.name + "+null", "null", Value()));
                continue;
            }
            const TypeDesc& m = d.kind == MemberKind::Map ? d : *d.element;
            // The pairs are collected before anything is written because the count goes first.
            // Items of an object-keyed dictionary that are not pairs are dropped here and so are
            // not counted either.
            std::vector<std::pair<Value, Value>> pairs;
            if (referenceObjectKeyed(m)) {
                for (auto& p : member)
                    if (p.is_array() && p.size() == 2) pairs.emplace_back(p[0], p[1]);
            } else if (member.is_object()) {
                for (auto& [k, e] : member.items()) pairs.emplace_back(Value(k), e);
            }
            // A dictionary of n items takes 1 + 2n entries. With {"x":1,"y":2} these are the count
            // 2, then +Item0+k, +Item0+v, +Item1+k and +Item1+v after the member's name.
            list.push_back(entry(info.name + "+Count", "int", static_cast<int64_t>(pairs.size())));
            for (size_t i = 0; i < pairs.size(); ++i) {
                std::string item = info.name + "+Item" + std::to_string(i);
                Value key = referenceObjectKeyed(m) ? referencePayload(*m.key, pairs[i].first)
                                                     : referenceKey(*m.key, pairs[i].first.get<std::string>());
                list.push_back(entry(item + "+k", referenceTypeName(*m.key), std::move(key)));
                // A null value is typed "null" while its key keeps the declared type, so the type
                // of this entry can vary from item to item.
                list.push_back(entry(item + "+v", pairs[i].second.is_null() ? "null" : referenceTypeName(*m.element),
                                     referencePayload(*m.element, pairs[i].second)));
            }
        } else {
            list.push_back(entry(info.name, member.is_null() ? "null" : referenceTypeName(d), referencePayload(d, member)));
        }
    }
    // The class name goes under "c" and the entries under "e". An object that carries an id gets
    // it from the caller, which knows whether this is the root or a nested object.
    Value tree = Value::object();
    tree["c"] = table.className();
    tree["e"] = std::move(list);
    return tree;
}

// The payload of one value by its described kind. Wrong shapes do not fail: a list or map that
// holds something else gives an empty list, which the fast encoder has to match too.
Value referencePayload(const TypeDesc& d, const Value& v) {
    switch (d.kind) {
        case MemberKind::Nullable:
            return v.is_null() ? Value() : referencePayload(*d.element, v);
        case MemberKind::Object: {
            if (v.is_null()) return Value();
            // Checked before the members are walked. A reference carries only the id of an object
            // written earlier, so treating it as a full object would write an entry of null for
            // each of its members.
            if (v.contains(member_detail::kRefKey)) return Value{{"r", v.at(member_detail::kRefKey)}};
            Value tree = referenceObject(*d.nestedTable(), v);
            // Only an object reached through a shared pointer carries an id, and later references
            // name it by that number.
            if (v.contains(member_detail::kIdKey)) tree["i"] = v.at(member_detail::kIdKey);
            return tree;
        }
        case MemberKind::List: {
            Value out = Value::array();
            if (v.is_array())
                for (auto& e : v) out.push_back(referencePayload(*d.element, e));
            return out;
        }
        // A dictionary inside another value has no entry names to spread over, so it becomes a
        // list of pairs: {"x":1,"y":2} gives [["x",1],["y",2]]. The keys stay text here, also for
        // number-keyed ones, unlike in a member's own entries.
        case MemberKind::Map: {
            Value out = Value::array();
            if (referenceObjectKeyed(d)) {
                if (v.is_array())
                    for (auto& p : v)
                        if (p.is_array() && p.size() == 2)
                            out.push_back(Value::array({referencePayload(*d.key, p[0]), referencePayload(*d.element, p[1])}));
            } else if (v.is_object()) {
                for (auto& [k, e] : v.items()) out.push_back(Value::array({Value(k), referencePayload(*d.element, e)}));
            }
            return out;
        }
        // Plain values are taken as toValue wrote them. This also covers a type whose value form
        // is not what its kind suggests, such as Celsius below.
        default:
            return v;
    }
}

// The slow but simple way to the bytes. The identity guard has to be alive while toValue runs,
// since it is what lets a shared object be written once and referred to afterwards.
template <typename T>
std::vector<uint8_t> referenceEncode(const T& object) {
    const auto& table = T::members();
    member_detail::IdentityGuard identity(true);
    return Value::to_msgpack(referenceObject(table, table.toValue(object)));
}


// Every member kind and every MessagePack size class the writer chooses between: integers
// at each boundary, texts and lists past 15/31/255 items, bytes, non-finite floats, loose
// values, dictionaries by text, number and shared object, null and non-null, and an
// object reached three times (once in full, then by reference).
struct Leaf {
    int32_t n = 0;
    std::string label;
    static const MemberTable<Leaf>& members() {
        // A function-local static, so the table is built once, on first use, and stays at the same
        // place for every save.
        static const MemberTable<Leaf> table =
            MemberTable<Leaf>("Leaf").field("n", &Leaf::n).field("label", &Leaf::label);
        return table;
    }
};

struct EveryKind {
    // Written as its number. The two values are not adjacent, so writing a position in the enum in
    // place of the value would show.
    enum class Mode { Off = 0, On = 7 };
    std::vector<int64_t> numbers;
    std::vector<double> reals;
    std::vector<float> singles;
    std::vector<std::string> texts;
    Bytes small;
    Bytes large;
    Mode mode = Mode::On;
    bool flag = true;
    // A Value held directly is written in place as a tree, whereas the two shared pointers to a
    // Value below are loose dictionaries and go through JSON text.
    Value loose;
    std::optional<int32_t> maybe;
    std::optional<int32_t> absent;
    std::shared_ptr<Value> looseDict;
    std::shared_ptr<Value> nullLooseDict;
    std::map<int32_t, std::string> byNumber;
    std::map<std::string, std::shared_ptr<Leaf>> byText;
    // Left null in the sample, so it is saved as one null entry. Some tests fill it to cover the
    // other path.
    std::shared_ptr<std::map<std::string, int32_t>> nullDict;
    OrderedMap<std::shared_ptr<Leaf>, int32_t> byObject;
    std::shared_ptr<Leaf> shared;
    // Shares identity with the strong pointers: it gives a reference when its target was already
    // written.
    std::weak_ptr<Leaf> link;
    std::vector<std::shared_ptr<Leaf>> leaves;
    std::vector<std::map<std::string, int32_t>> nestedMaps;
    // Never part of the saved bytes because of its NoSave flag, and last in the table, so an
    // encoder that ignored the flag would write one entry too many.
    int32_t cache = 5;
    static const MemberTable<EveryKind>& members() {
        using C = EveryKind;
        static const MemberTable<C> table = MemberTable<C>("EveryKind")
                                                .field("numbers", &C::numbers)
                                                .field("reals", &C::reals)
                                                .field("singles", &C::singles)
                                                .field("texts", &C::texts)
                                                .field("small", &C::small)
                                                .field("large", &C::large)
                                                .field("mode", &C::mode)
                                                .field("flag", &C::flag)
                                                .field("loose", &C::loose)
                                                .field("maybe", &C::maybe)
                                                .field("absent", &C::absent)
                                                .field("looseDict", &C::looseDict)
                                                .field("nullLooseDict", &C::nullLooseDict)
                                                .field("byNumber", &C::byNumber)
                                                .field("byText", &C::byText)
                                                .field("nullDict", &C::nullDict)
                                                .field("byObject", &C::byObject)
                                                .field("shared", &C::shared)
                                                .field("link", &C::link)
                                                .field("leaves", &C::leaves)
                                                .field("nestedMaps", &C::nestedMaps)
                                                .field("cache", &C::cache, MemberFlags::NoSave);
        return table;
    }
};

EveryKind everyKindSample() {
    EveryKind o;
    // Each pair lies on both sides of a MessagePack size limit. 127 is the last value that fits in
    // the marker byte, 255 the last for one byte, 65535 for two and 4294967295 for four. On the
    // negative side the limits are -32, -128, -32768 and INT32_MIN. With 21 items the list itself
    // is also past the short header for 15.
    o.numbers = {0, 1, 127, 128, 255, 256, 65535, 65536, 4294967295LL, 4294967296LL, INT64_MAX,
                 -1, -32, -33, -128, -129, -32768, -32769, INT32_MIN, INT32_MIN - 1LL, INT64_MIN};
    // The library writes a double in four bytes when a float holds it exactly, so 0.5 and 0.1 take
    // different paths. The last value lies just above the largest float.
    o.reals = {0.0, 0.5, 0.1, -2.25, 1e300, -1e-300, std::nan(""), INFINITY, -INFINITY, 3.4028235e38};
    // 16777217 is 2^24 + 1 and has no float of its own, so the literal is already rounded to
    // 16777216 here.
    o.singles = {0.67f, 1.0f / 3.0f, -0.0f, 16777217.0f, std::numeric_limits<float>::quiet_NaN()};
    // Text lengths on both sides of the headers: 31 bytes fit in the marker byte, 255 in a
    // one-byte length, and 70000 is beyond a two-byte one.
    for (size_t n : {0u, 1u, 31u, 32u, 255u, 256u, 70000u}) o.texts.push_back(std::string(n, 'x'));
    o.texts.push_back("caf\xc3\xa9");
    o.small = {1, 2, 3};
    // 300 bytes do not fit a one-byte length, while the three of small do.
    o.large.assign(300, 0xAB);
    // The last number is the largest unsigned 64-bit one, which no signed integer can hold.
    o.loose = Value::parse(R"({"a":[1,-2,3.5,null,true,"t"],"b":{"c":{}},"d":18446744073709551615})");
    o.maybe = -40;
    o.looseDict = std::make_shared<Value>(Value::parse(R"({"k":1,"bad":"x"})"));
    (*o.looseDict)["bad"] = std::string("\xff\xfe");  // not UTF-8: saved as replacement characters
    // Keys run from -3000 to 16000, so negative and positive number keys both occur, and 20 items
    // give item names with one and two digits.
    for (int i = 0; i < 20; ++i) o.byNumber[i * 1000 - 3000] = std::to_string(i);
    auto a = std::make_shared<Leaf>(Leaf{1, "a"});
    auto b = std::make_shared<Leaf>(Leaf{-2, std::string(40, 'b')});
    // The map is walked in key order, so the empty key comes first and b is written in full there,
    // followed by a under "first". Everything after byText that points to a or b must then be a
    // reference: the object key, shared, link and the leaves.
    o.byText["first"] = a;
    o.byText["none"] = nullptr;
    o.byText[""] = b;
    o.byObject[a] = 3;
    o.byObject[std::make_shared<Leaf>()] = -9;
    o.shared = a;
    o.link = b;
    // Every third leaf is a again, and 17 items are past the 15 of a short list header.
    for (int i = 0; i < 17; ++i) o.leaves.push_back(i % 3 ? std::make_shared<Leaf>(Leaf{i, "l"}) : a);
    o.nestedMaps = {{{"x", 1}, {"y", 2}}, {}};
    return o;
}

using qbtest::typedForm;

// The value a copy reads back through the saved entries, built as the entries would give it.
template <typename T>
std::string throughEntries(const T& object) {
    // Kept alive over the conversion, the writing and the reading, so ids are given out as in a
    // real save.
    member_detail::IdentityGuard identity(true);
    Value v = T::members().toValue(object);
    SerializationEntries entries;
    serialization_detail::writeEntries(T::members(), v, entries);
    return typedForm(serialization_detail::readEntries(T::members(), entries));
}
// The short way that Clone's result is judged by: the value form is settled as such, with no
// entries built in between. It has to equal throughEntries for the same object.
template <typename T>
std::string settledDirectly(const T& object) {
    member_detail::IdentityGuard identity(true);
    return typedForm(serialization_detail::settleEntries(T::members(), T::members().toValue(object)));
}

TEST(SaveEncodingKinds, TheCopyRoundTripEqualsTheSavedEntriesRoundTrip) {
    EveryKind o = everyKindSample();
    const std::string expected = throughEntries(o);
    // Guards against a comparison of two nearly empty texts, which would pass without proving
    // anything.
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_EQ(settledDirectly(o), expected);
    EveryKind empty;
    EXPECT_EQ(settledDirectly(empty), throughEntries(empty));
    // A clone is what a save and a load give back.
    EveryKind copy = Clone(o);
    // Compared as bytes and not member by member, because the sample holds NaN, which is not equal
    // to itself.
    EXPECT_TRUE(SerializationHelper::encode(copy) == SerializationHelper::encode(*SerializationHelper::decode<EveryKind>(
                                                        SerializationHelper::encode(o))));
}

// The copy's round trip settles a value form in place when it is as toValue writes it and
// rebuilds it otherwise; either way it gives what the saved entries give back, for value
// forms of every shape: as written, with no null dictionary, and bent out of that shape.
TEST(SaveEncodingKinds, EveryShapeOfValueFormSettlesAsItsSavedEntriesReadBack) {
    auto valueOf = [](const EveryKind& o) {
        member_detail::IdentityGuard identity(true);
        return EveryKind::members().toValue(o);
    };
    EveryKind filled = everyKindSample();
    // Fills the two dictionaries the sample leaves null, so that this object has no null
    // dictionary at all.
    filled.nullLooseDict = std::make_shared<Value>(Value::parse(R"({"k":[1,2.5,"x"]})"));
    filled.nullDict = std::make_shared<std::map<std::string, int32_t>>(std::map<std::string, int32_t>{{"a", 1}});
    // bend changes a value form in place, in a way toValue itself would not write it.
    struct Shape {
        const char* name;
        std::function<void(Value&)> bend;
    };
    // The shapes go from untouched to plainly wrong. "007" is a key that reads as the number 7 but
    // is not how 7 is written, so a settle that just kept the text would differ from the entries,
    // where the key has passed through an integer.
    const std::vector<Shape> shapes = {
        {"as written", [](Value&) {}},
        {"members out of order", [](Value& v) {
             // Taken out and set again, which moves the member behind the others.
             Value first = v["numbers"];
             v.erase("numbers");
             v["numbers"] = first;
         }},
        {"an unknown member", [](Value& v) { v["stray"] = 3; }},
        {"an id on the root", [](Value& v) { v[member_detail::kIdKey] = 9; }},
        {"a member missing", [](Value& v) { v.erase("texts"); }},
        {"a key not written canonically", [](Value& v) { v["byNumber"]["007"] = "seven"; }},
        {"a dictionary that is no object", [](Value& v) { v["byNumber"] = 5; }},
        {"an item of an object-keyed dictionary that is no pair",
         [](Value& v) { v["byObject"].push_back(Value::array({1})); }},
        {"a list that is no list", [](Value& v) { v["reals"] = "x"; }},
        {"a nested object out of order", [](Value& v) {
             // Nulls and references among the leaves have no label and are skipped. In the others
             // the label is put first and everything else, the id included, is copied in after it.
             for (auto& leaf : v["leaves"])
                 if (leaf.is_object() && leaf.contains("label")) {
                     Value label = leaf["label"];
                     leaf.erase("label");
                     Value rest = leaf;
                     leaf = Value::object();
                     leaf["label"] = label;
                     for (auto it = rest.begin(); it != rest.end(); ++it) leaf[it.key()] = it.value();
                 }
         }},
    };
    // The null pointer stands for the sample as built, with its null dictionaries, and the message
    // of each case names which of the two it was.
    for (const EveryKind* o : std::vector<const EveryKind*>{&filled, nullptr}) {
        EveryKind sample = o ? *o : everyKindSample();
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + (o ? ", no null dictionary" : ", with null dictionaries"));
            // Converted afresh for each shape, so one bend does not add to another.
            Value bent = valueOf(sample);
            shape.bend(bent);
            std::string expected;
            {
                // This guard ends with its block, and the one for the settling starts after it, so
                // neither way sees ids that the other gave out.
                member_detail::IdentityGuard identity(true);
                SerializationEntries entries;
                serialization_detail::writeEntries(EveryKind::members(), bent, entries);
                expected = typedForm(serialization_detail::readEntries(EveryKind::members(), entries));
            }
            member_detail::IdentityGuard identity(true);
            // Value(bent) passes a copy, since settling may work on the form it is given.
            EXPECT_EQ(typedForm(serialization_detail::settleEntries(EveryKind::members(), Value(bent))), expected);
        }
    }
}

// Checks the bytes first and then that reading them and writing again ends at the same bytes, so
// nothing that is saved is lost on the way in.
TEST(SaveEncodingKinds, EveryKindAndSizeClassEncodesToTheReferenceBytes) {
    EveryKind o = everyKindSample();

    auto expected = referenceEncode(o);
    EXPECT_TRUE(SerializationHelper::encode(o) == expected);
    auto back = SerializationHelper::decode<EveryKind>(expected);
    ASSERT_TRUE(back);
    // This also needs the sharing restored: if a were read back as separate objects, later uses
    // would be written in full and not as references.
    EXPECT_TRUE(SerializationHelper::encode(*back) == expected);

    EveryKind empty;
    empty.loose = Value();
    EXPECT_TRUE(SerializationHelper::encode(empty) == referenceEncode(empty));
}

// ---- The direct encoder (MemberTable's pack) against the value form's ----

// A member type whose codec has no direct writer: saves write it through its value form,
// in place, so the ids of the shared objects around it keep their order.
struct Celsius {
    double degrees = 0;
};

}  // namespace

namespace member_detail {
// The description says Double, but the value form is a list of the number and "C". An encoder that
// trusted the kind and wrote a bare double would therefore give other bytes than the value form
// does.
template <>
struct Codec<Celsius> {
    static const TypeDesc& desc() { return simpleDesc<Celsius>(MemberKind::Double, "Celsius"); }
    static Value toValue(const Celsius& c) { return Value::array({c.degrees, "C"}); }
    // The shape is checked before v[0] is read: [21.5,"C"] gives 21.5, and a bare number or a
    // longer list ends in fail.
    static void fromValue(const Value& v, Celsius& out) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number()) fail("expected [degrees, \"C\"], got " + describe(v));
        out.degrees = v[0].get<double>();
    }
};
}  // namespace member_detail

namespace {

// 200 is above 127, so reading the enum as a signed byte would save -56.
enum class Side : uint8_t { Left = 1, Right = 200 };

// hidden shows that the NoSave flag comes along when a derived table inherits these entries.
struct Base {
    int32_t baseCount = 3;
    std::string hidden = "h";
    static const MemberTable<Base>& members() {
        static const MemberTable<Base> table = MemberTable<Base>("Base")
                                                   .field("baseCount", &Base::baseCount)
                                                   .field("hidden", &Base::hidden, MemberFlags::NoSave);
        return table;
    }
};

// Directly written members stand between ones that go through their value form, and the same
// leaves occur on both sides. The order of the members is therefore part of the test: it decides
// which place writes a leaf in full and which only refer to it.
struct Bent : Base {
    std::shared_ptr<Leaf> first;
    Celsius temp;
    std::vector<Celsius> temps;
    std::optional<Celsius> maybeTemp;
    std::map<std::string, Celsius> tempsByName;
    OrderedMap<std::shared_ptr<Leaf>, Celsius> tempsByLeaf;
    std::shared_ptr<Leaf> after;
    std::shared_ptr<std::map<int32_t, std::string>> sharedDict;
    std::weak_ptr<std::map<std::string, int32_t>> linkedDict;
    std::weak_ptr<Value> linkedLoose;
    // An optional Value has two ways to be empty, no value at all or a value that is JSON null.
    // This member and the next two cover them.
    std::optional<Value> maybeLoose;
    std::optional<Value> maybeNullLoose;
    std::map<int64_t, int32_t> byLong;
    std::map<Side, bool> bySide;
    OrderedMap<Side, std::vector<std::shared_ptr<Leaf>>> leavesBySide;
    std::vector<OrderedMap<std::shared_ptr<Leaf>, int32_t>> nestedObjectKeyed;
    std::vector<std::optional<Value>> looseList;
    // Two nullable layers around one object, which both the type name and the payload have to see
    // through.
    std::optional<std::shared_ptr<Leaf>> nestedNullable;
    int32_t stored = 4;
    static const MemberTable<Bent>& members() {
        using C = Bent;
        // The last three entries are computed and have no member of their own. With stored at 11,
        // "twice" is saved as 22 and read back as 22 / 2 = 11, and "computed" sets the same member
        // from its "s". "firstAgain" writes a leaf already written by "first", so it gives a
        // reference, and its setter ignores what is read.
        static const MemberTable<C> table =
            MemberTable<C>("Bent")
                .inherit(Base::members())
                .field("first", &C::first)
                .field("temp", &C::temp)
                .field("temps", &C::temps)
                .field("maybeTemp", &C::maybeTemp)
                .field("tempsByName", &C::tempsByName)
                .field("tempsByLeaf", &C::tempsByLeaf)
                .field("after", &C::after)
                .field("sharedDict", &C::sharedDict)
                .field("linkedDict", &C::linkedDict)
                .field("linkedLoose", &C::linkedLoose)
                .field("maybeLoose", &C::maybeLoose)
                .field("maybeNullLoose", &C::maybeNullLoose)
                .field("byLong", &C::byLong)
                .field("bySide", &C::bySide)
                .field("leavesBySide", &C::leavesBySide)
                .field("nestedObjectKeyed", &C::nestedObjectKeyed)
                .field("looseList", &C::looseList)
                .field("nestedNullable", &C::nestedNullable)
                .property<int32_t>("twice", [](const C& c) { return 2 * c.stored; }, [](C& c, int32_t v) { c.stored = v / 2; })
                .property<std::map<std::string, int32_t>>(
                    "computed", [](const C& c) { return std::map<std::string, int32_t>{{"s", c.stored}, {"b", c.baseCount}}; },
                    [](C& c, std::map<std::string, int32_t> m) { c.stored = m["s"]; })
                .property<std::shared_ptr<Leaf>>("firstAgain", [](const C& c) { return c.first; }, [](C&, std::shared_ptr<Leaf>) {});
        return table;
    }
};

// Which types the direct writer covers, and which it leaves to their value form.
static_assert(member_detail::DirectPack<std::vector<std::shared_ptr<Leaf>>>);
static_assert(member_detail::DirectPack<OrderedMap<std::shared_ptr<Leaf>, int32_t>>);
static_assert(member_detail::DirectPack<std::optional<std::shared_ptr<Leaf>>>);
static_assert(member_detail::directMember<std::shared_ptr<std::map<int32_t, std::string>>>());
static_assert(member_detail::directMember<std::shared_ptr<Value>>());
// A container or dictionary is only as direct as what it holds. If Celsius gained a direct writer,
// the samples below would no longer mix the two ways of writing, and these lines would stop
// compiling to say so.
static_assert(!member_detail::DirectPack<Celsius>);
static_assert(!member_detail::DirectPack<std::vector<Celsius>>);
static_assert(!member_detail::directMember<std::map<std::string, Celsius>>());
// A loose dictionary behind a weak pointer is left to the value form, although the same one behind
// a shared pointer, asserted above, is direct.
static_assert(!member_detail::directMember<std::weak_ptr<Value>>());

// A dictionary keyed by neither text nor object: the scheme writes none of its pairs.
struct RealKeyed {
    // The pairs are ignored without an error, so the entry that remains for this member is a count
    // of 0.
    OrderedMap<double, int32_t> byReal;
    // Stands after the dictionary so that a wrong count or stray bytes before it would shift this
    // entry.
    int32_t n = 0;
    static const MemberTable<RealKeyed>& members() {
        static const MemberTable<RealKeyed> table =
            MemberTable<RealKeyed>("RealKeyed").field("byReal", &RealKeyed::byReal).field("n", &RealKeyed::n);
        return table;
    }
};

// Owns what the object only points to weakly. Without these two members the dictionaries would be
// gone as soon as the sample was built, and the links would be saved as null.
struct BentSample {
    std::shared_ptr<std::map<std::string, int32_t>> linkedDict = std::make_shared<std::map<std::string, int32_t>>();
    std::shared_ptr<Value> linkedLoose = std::make_shared<Value>(Value::parse(R"({"w":[1,2]})"));
    Bent object;
};

// Returns the owner together with the object, so a caller has to keep the whole sample for as long
// as it encodes the object.
std::unique_ptr<BentSample> bentSample() {
    auto s = std::make_unique<BentSample>();
    Bent& o = s->object;
    auto a = std::make_shared<Leaf>(Leaf{1, "a"});
    auto b = std::make_shared<Leaf>(Leaf{2, "b"});
    auto c = std::make_shared<Leaf>(Leaf{3, "c"});
    o.baseCount = -70000;
    o.first = a;
    o.temp = {21.5};
    o.temps = {{-3.25}, {1e300}};
    o.maybeTemp = Celsius{0.1};
    o.tempsByName = {{"in", {20}}, {"out", {-4}}};
    o.tempsByLeaf[a] = {1};  // a reference to the object written just before
    o.tempsByLeaf[b] = {2};  // written in full here, by its value form
    o.after = b;              // and by reference after it
    o.sharedDict = std::make_shared<std::map<int32_t, std::string>>(std::map<int32_t, std::string>{{-5, "m"}, {9, "n"}});
    (*s->linkedDict)["x"] = 1;
    // Only the weak link is copied into the object; the dictionary itself stays with the sample.
    o.linkedDict = s->linkedDict;
    o.linkedLoose = s->linkedLoose;
    o.maybeLoose = Value::parse(R"({"q":"r","n":null})");
    // An optional that is set and holds JSON null, as opposed to one that is not set.
    o.maybeNullLoose = Value();
    // Number keys at both ends of 64 bits and around zero.
    o.byLong = {{INT64_MIN, 1}, {-1, 2}, {0, 3}, {INT64_MAX, 4}};
    o.bySide = {{Side::Left, true}, {Side::Right, false}};
    // c is met here for the first time and written in full, while a was already written by
    // "first". The null leaf keeps its place in the list.
    o.leavesBySide[Side::Right] = {c, a, nullptr};
    o.nestedObjectKeyed.resize(2);
    // c again, now as a key inside a nested dictionary, which gives a reference, followed by a new
    // leaf written in full.
    o.nestedObjectKeyed[0][c] = 7;
    o.nestedObjectKeyed[0][std::make_shared<Leaf>(Leaf{4, "d"})] = 8;
    o.looseList = {Value(), std::nullopt, Value::parse("[1]")};
    o.nestedNullable = c;
    o.stored = 11;
    return s;
}

// The direct bytes, the value form's bytes and the reference encoder's bytes, for objects of
// every kind and size class, as sampled (with null dictionaries), filled, empty and bent
// (members written through their value form between direct ones).
TEST(SaveEncodingDirect, EveryShapeWritesTheBytesOfItsValueForm) {
    // Filling the two null dictionaries makes a second variant of the sample, so both the null and
    // the filled form of each are encoded.
    EveryKind filled = everyKindSample();
    filled.nullLooseDict = std::make_shared<Value>(Value::parse(R"({"k":[1,2.5,"x"]})"));
    filled.nullDict = std::make_shared<std::map<std::string, int32_t>>(std::map<std::string, int32_t>{{"a", 1}});
    EveryKind empty;
    empty.loose = Value();
    auto bent = bentSample();
    Bent bentEmpty;
    // Generic over the object's type, so each class goes through the same three encoders. The
    // sizes are compared on their own because a mismatch then prints two numbers, while the bytes
    // are only compared as a whole and are not dumped.
    auto check = [](const char* name, const auto& object) {
        SCOPED_TRACE(name);
        const auto direct = SerializationHelper::encode(object);
        const auto throughValue = SerializationHelper::encodeThroughValueForm(object);
        ASSERT_FALSE(direct.empty());
        EXPECT_EQ(direct.size(), throughValue.size());
        EXPECT_TRUE(direct == throughValue);
        EXPECT_TRUE(direct == referenceEncode(object));
    };
    check("every kind", everyKindSample());
    check("every kind, no null dictionary", filled);
    check("every kind, empty", empty);
    check("bent", bent->object);
    check("bent, empty", bentEmpty);
    RealKeyed realKeyed;
    realKeyed.byReal[0.5] = 1;
    realKeyed.byReal[-2] = 2;
    check("keyed by reals", realKeyed);

    // What the bent object's bytes read back to writes the same bytes again.
    const auto bytes = SerializationHelper::encode(bent->object);
    auto back = SerializationHelper::decode<Bent>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tempsByLeaf.size(), 2u);
    // Pointer equality: the leaf was written through a value form under tempsByLeaf and as a
    // direct reference in "after", and both must read back to one object.
    EXPECT_EQ(back->after, back->tempsByLeaf.begin()[1].first) << "one object, shared as saved";
    EXPECT_EQ(back->first, back->tempsByLeaf.begin()[0].first);
    EXPECT_EQ(back->stored, 11);
    // The weak links read back to objects no one holds: written again, they are null.
    Bent rewritten = *back;
    // With the two links set to dictionaries that are alive again, the rest of the read object
    // must account for every other byte.
    rewritten.linkedDict = bent->object.linkedDict;
    rewritten.linkedLoose = bent->object.linkedLoose;
    EXPECT_TRUE(SerializationHelper::encode(rewritten) == bytes);
}

// A cycle of shared objects through weak links, and an object met again deep inside
// itself, are written once and referenced after, as the value form does.
struct Node {
    // children owns its nodes and parent does not, but nothing keeps a node from owning one of its
    // ancestors, which the test below makes use of.
    int32_t n = 0;
    std::vector<std::shared_ptr<Node>> children;
    std::weak_ptr<Node> parent;
    static const MemberTable<Node>& members() {
        static const MemberTable<Node> table = MemberTable<Node>("Node")
                                                   .field("n", &Node::n)
                                                   .field("children", &Node::children)
                                                   .field("parent", &Node::parent);
        return table;
    }
};

TEST(SaveEncodingDirect, ACycleThroughWeakLinksWritesTheBytesOfItsValueForm) {
    auto root = std::make_shared<Node>();
    for (int i = 1; i <= 20; ++i) {
        auto child = std::make_shared<Node>();
        child->n = i;
        child->parent = root;
        // A strong pointer back to the root, so the graph keeps itself alive until the child lists
        // are cleared at the end of the test.
        child->children.push_back(root);
        // The new child is not yet in the root's list, so back() is the one before it. Each child
        // thus also holds its predecessor, which has already been written by the time it is met.
        if (i > 1) child->children.push_back(root->children.back());
        root->children.push_back(child);
    }
    // The root is encoded as the object itself and then met again inside its first child, where it
    // must become a reference. Writing it in full there would never end.
    const auto direct = SerializationHelper::encode(*root);
    EXPECT_TRUE(direct == SerializationHelper::encodeThroughValueForm(*root));
    EXPECT_TRUE(direct == referenceEncode(*root));
    auto back = SerializationHelper::decode<Node>(direct);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->children.size(), 20u);
    // The child at index 5 holds the one at index 4 as its second item, and it must be the same
    // object and not an equal copy.
    EXPECT_EQ(back->children[5]->children[1], back->children[4]);
    for (auto& c : root->children) c->children.clear();  // the cycle freed
    for (auto& c : back->children) c->children.clear();
}

// The fixed bytes of each entry are made once per table entry: a derived class that
// redeclares a base member with another type, a second table of the same member names with
// other types, names on both sides of the one-byte text header (31 and 32 bytes, 255 and
// 256 with the suffixes) and dictionaries longer than the prepared items all write the
// bytes of their value form.
struct HeadsBase {
    // The base has one plain entry and one dictionary under names that the classes below use again
    // with other types.
    int32_t shared = 1;
    std::map<std::string, int32_t> dict;
    static const MemberTable<HeadsBase>& members() {
        static const MemberTable<HeadsBase> table =
            MemberTable<HeadsBase>("HeadsBase").field("shared", &HeadsBase::shared).field("dict", &HeadsBase::dict);
        return table;
    }
};

// Keeps the base's own members and adds new ones behind the same names. The lengths are chosen for
// the suffix "+Item0+k", which is 8 bytes: 23 + 8 = 31 still fits the short text header, 24 + 8 =
// 32 does not, and 247 + 8 = 255 is the last for a one-byte length.
struct HeadsDerived : HeadsBase {
    std::string sharedAsText = "t";
    std::map<int64_t, std::optional<std::string>> dictByNumber;
    std::map<std::string, int32_t> named23;   // with "+Item0+k": 31 bytes
    std::map<std::string, int32_t> named24;   // 32 bytes
    std::map<std::string, int32_t> named247;  // 255 bytes (with "+Item10+k": 256)
    int64_t long31 = 0;  // a name of 31 bytes
    int64_t long32 = 0;  // and of 32
    static const MemberTable<HeadsDerived>& members() {
        // A redeclared name takes over the place of the inherited entry instead of being added at
        // the end. The test below finds "shared" still first in the list, now typed as a string.
        static const MemberTable<HeadsDerived> table =
            MemberTable<HeadsDerived>("HeadsDerived")
                .inherit(HeadsBase::members())
                .field("shared", &HeadsDerived::sharedAsText)  // redeclared: a text now
                .field("dict", &HeadsDerived::dictByNumber)
                .field(std::string(23, 'a'), &HeadsDerived::named23)
                .field(std::string(24, 'b'), &HeadsDerived::named24)
                .field(std::string(247, 'c'), &HeadsDerived::named247)
                .field(std::string(31, 'd'), &HeadsDerived::long31)
                .field(std::string(32, 'e'), &HeadsDerived::long32);
        return table;
    }
};

// Entries taken over through two levels of classes, and a computed one among them.
struct HeadsDeeper : HeadsDerived {
    float own = 0.25f;
    static const MemberTable<HeadsDeeper>& members() {
        static const MemberTable<HeadsDeeper> table =
            MemberTable<HeadsDeeper>("HeadsDeeper")
                .inherit(HeadsDerived::members())
                .field("own", &HeadsDeeper::own)
                .property<std::map<std::string, int32_t>>(
                    "ownCopy", [](const HeadsDeeper& c) { return c.named23; }, [](HeadsDeeper&, std::map<std::string, int32_t>) {});
        return table;
    }
};

// Not related to the other two classes. The same names with other types show that the fixed bytes
// belong to a table's entry and are not looked up by name.
struct HeadsOther {
    double shared = 0.5;
    std::vector<std::string> dict;
    static const MemberTable<HeadsOther>& members() {
        static const MemberTable<HeadsOther> table =
            MemberTable<HeadsOther>("HeadsOther").field("shared", &HeadsOther::shared).field("dict", &HeadsOther::dict);
        return table;
    }
};

TEST(SaveEncodingDirect, EachEntryWritesItsOwnNameAndTypeAtEverySize) {
    HeadsDerived derived;
    derived.shared = 5;
    // 130 number keys from -300 to 603, with every third value null. A null value changes the type
    // written in its entry, so the fixed bytes for the declared type cannot be used for those
    // items.
    for (int64_t i = 0; i < 130; ++i)
        derived.dictByNumber[i * 7 - 300] = i % 3 ? std::optional<std::string>(std::to_string(i)) : std::nullopt;
    // Twelve items take the index to 10 and 11. The extra digit pushes the longest name from 255
    // to 256 bytes, and with it to a two-byte length.
    for (int i = 0; i < 12; ++i) {
        derived.named23["k" + std::to_string(i)] = i;
        derived.named24["k" + std::to_string(i)] = -i;
        derived.named247["k" + std::to_string(i)] = 1000 * i;
    }
    // 2^40 and its negative do not fit 32 bits, so the full width of these members is needed.
    derived.long31 = 1LL << 40;
    derived.long32 = -(1LL << 40);
    HeadsBase base;
    for (int i = 0; i < 70; ++i) base.dict[std::to_string(i)] = i;
    HeadsOther other;
    other.dict = {"x", "y"};
    auto check = [](const char* name, const auto& object) {
        SCOPED_TRACE(name);
        const auto direct = SerializationHelper::encode(object);
        EXPECT_TRUE(direct == SerializationHelper::encodeThroughValueForm(object));
        EXPECT_TRUE(direct == referenceEncode(object));
    };
    // The derived object goes first, so the base that follows would show it if the redeclaration
    // had changed the base's own entries.
    check("derived, its redeclared entries", derived);
    check("derived, empty", HeadsDerived{});
    check("base, after the derived table", base);
    check("a table of the same names and other types", other);
    HeadsDeeper deeper;
    // Assigns only the inherited part of the object; its own member is set apart from it below.
    static_cast<HeadsDerived&>(deeper) = derived;
    deeper.own = -1.5f;
    check("two levels down", deeper);
    const auto deeperTree = SerializationHelper::fromBytes(SerializationHelper::encode(deeper));
    EXPECT_EQ(deeperTree["e"][0][2], "t") << "the redeclared member, two levels down";
    const auto tree = SerializationHelper::fromBytes(SerializationHelper::encode(derived));
    // Entry 0 is still the base's place: the name is unchanged and only the type and the payload
    // come from the derived class.
    EXPECT_EQ(tree["e"][0][0], "shared");
    EXPECT_EQ(tree["e"][0][1], "string") << "the redeclared member's type";
    auto back = SerializationHelper::decode<HeadsDerived>(SerializationHelper::encode(derived));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dictByNumber, derived.dictByNumber);
    EXPECT_EQ(back->named247, derived.named247);
}

// An object's head and entry count are made once per table when its entries are all single
// entries: saved entries only (NoSave ones left out), the id beside them for a shared one,
// no entries at all, a count that varies with a base's dictionary, a table built step by
// step, and a copy of a table that outlives the one it was copied from.
struct FixedLeaf {
    // The unsaved member sits between two saved ones, so the count must be 2 and not the 3 entries
    // of the table, and the skipped one must leave no gap.
    int32_t a = 0;
    int32_t cache = 0;
    std::string b;
    static const MemberTable<FixedLeaf>& members() {
        static const MemberTable<FixedLeaf> table = MemberTable<FixedLeaf>("FixedLeaf")
                                                        .field("a", &FixedLeaf::a)
                                                        .field("cache", &FixedLeaf::cache, MemberFlags::NoSave)
                                                        .field("b", &FixedLeaf::b);
        return table;
    }
};

// A table without entries still has to write its class name and an empty list.
struct NoEntries {
    static const MemberTable<NoEntries>& members() {
        static const MemberTable<NoEntries> table("NoEntries");
        return table;
    }
};

// Adds one entry to a base whose dictionary decides the total. With n items there are 1 + (1 + 2n)
// + 1 entries: 3 when it is empty, 5 with one item and 83 with 40, so no fixed count would do.
struct CountedByBase : HeadsBase {
    int32_t own = 3;
    static const MemberTable<CountedByBase>& members() {
        static const MemberTable<CountedByBase> table =
            MemberTable<CountedByBase>("CountedByBase").inherit(HeadsBase::members()).field("own", &CountedByBase::own);
        return table;
    }
};

struct Stepwise {
    int32_t first = 0;
    std::map<std::string, int32_t> later;
    int32_t hidden = 0;
    static const MemberTable<Stepwise>& members() {
        // The fields are added in separate statements, the last of them a dictionary. Whatever a
        // table prepares after its first entry has to be brought up to date with each one that
        // follows.
        static const MemberTable<Stepwise> table = [] {
            MemberTable<Stepwise> t("Stepwise");
            t.field("first", &Stepwise::first);
            t.field("hidden", &Stepwise::hidden, MemberFlags::NoSave);
            t.field("later", &Stepwise::later);
            return t;
        }();
        return table;
    }
};

// Holds each of the classes above by value, in a list or by shared pointer, since the object's
// head differs: only the shared ones carry an id.
struct FixedHolder {
    FixedLeaf byValue;
    std::vector<std::shared_ptr<FixedLeaf>> shared;
    NoEntries nothing;
    std::shared_ptr<NoEntries> sharedNothing;
    std::vector<CountedByBase> counted;
    Stepwise stepwise;
    static const MemberTable<FixedHolder>& members() {
        static const MemberTable<FixedHolder> table = MemberTable<FixedHolder>("FixedHolder")
                                                          .field("byValue", &FixedHolder::byValue)
                                                          .field("shared", &FixedHolder::shared)
                                                          .field("nothing", &FixedHolder::nothing)
                                                          .field("sharedNothing", &FixedHolder::sharedNothing)
                                                          .field("counted", &FixedHolder::counted)
                                                          .field("stepwise", &FixedHolder::stepwise);
        return table;
    }
};

TEST(SaveEncodingDirect, AnObjectsHeadCountsItsSavedEntries) {
    FixedHolder h;
    h.byValue = FixedLeaf{7, 99, "seven"};
    auto leaf = std::make_shared<FixedLeaf>(FixedLeaf{-300, 5, "shared"});
    // The first and the third item are the same object, so the third is written as a reference,
    // with no class name and no entries.
    h.shared = {leaf, std::make_shared<FixedLeaf>(), leaf};
    h.sharedNothing = std::make_shared<NoEntries>();
    // Three objects of one class with 0, 1 and 40 dictionary items, so their entry counts differ
    // within a single save.
    h.counted.resize(3);
    h.counted[1].dict["one"] = 1;
    for (int i = 0; i < 40; ++i) h.counted[2].dict[std::to_string(i)] = i;
    h.stepwise.first = 4;
    h.stepwise.hidden = 8;
    h.stepwise.later = {{"x", 1}, {"y", 2}};
    const auto check = [](const char* what, const FixedHolder& object) {
        SCOPED_TRACE(what);
        const auto direct = SerializationHelper::encode(object);
        EXPECT_TRUE(direct == referenceEncode(object));
        EXPECT_TRUE(direct == SerializationHelper::encodeThroughValueForm(object));
    };
    check("filled", h);
    check("empty", FixedHolder{});
    // The same graph changed: other dictionary sizes, another shared object met twice.
    h.counted[2].dict.clear();
    // Changing the graph after an encode shows that nothing that depends on the data was kept with
    // the tables.
    h.counted[0].dict["zero"] = 0;
    h.stepwise.later.clear();
    h.shared.push_back(h.shared[1]);
    check("changed", h);
    const auto tree = SerializationHelper::fromBytes(SerializationHelper::encode(h));
    // The path goes through entry 0, byValue, to its payload and then to that object's own
    // entries.
    EXPECT_EQ(tree["e"][0][2]["e"].size(), 2u) << "the NoSave member is left out";
    EXPECT_EQ(tree["e"][1][2][0]["e"].size(), 2u);
    EXPECT_TRUE(tree["e"][1][2][0].contains("i")) << "a shared object's id";
    EXPECT_EQ(tree["e"][2][2]["e"].size(), 0u);

    // A copy of a table packs what the table packed, after the table is gone.
    FixedLeaf sample{12, 1, "copied"};
    std::vector<uint8_t> fromOriginal, fromCopy;
    std::optional<MemberTable<FixedLeaf>> copy;
    {
        // This table is local, unlike the static ones used elsewhere, so that it can end before
        // its copy is used.
        MemberTable<FixedLeaf> original("FixedLeaf");
        original.field("a", &FixedLeaf::a).field("cache", &FixedLeaf::cache, MemberFlags::NoSave).field("b", &FixedLeaf::b);
        {
            PackWriter w(fromOriginal);
            original.pack(w, sample, 0);
        }
        // Copied after the first pack, so anything the original had prepared by then is copied
        // with it. The copy must not point back into the original, which ends with this block.
        copy.emplace(original);
    }
    {
        PackWriter w(fromCopy);
        copy->pack(w, sample, 0);
    }
    EXPECT_TRUE(fromCopy == fromOriginal);
    EXPECT_TRUE(fromCopy == referenceEncode(sample));
}

// Floats on both sides of the whole numbers written as they are (below 2^24, signed zeros)
// and of those written through their text's double: each as its value form writes it.
struct Singles {
    // The same value is tried as a member of its own and as an item of a list, as the two may be
    // written by different code.
    float one = 0;
    std::vector<float> many;
    static const MemberTable<Singles>& members() {
        static const MemberTable<Singles> table =
            MemberTable<Singles>("Singles").field("one", &Singles::one).field("many", &Singles::many);
        return table;
    }
};

TEST(SaveEncodingDirect, EveryFloatWritesTheBytesOfItsValueForm) {
    // 16777216 is 2^24, from where on not every whole number has a float, and its neighbours on
    // both sides are included. 1e-40 lies below the smallest normal float, and the list also has
    // the largest values, both infinities and NaN.
    const float cases[] = {0.0f,         -0.0f,        1.0f,        -1.0f,       3.0f,         -7.0f,
                           127.0f,       128.0f,       16777215.0f, -16777215.0f, 16777216.0f, -16777216.0f,
                           16777218.0f,  2147483648.0f, -3e9f,      1e30f,       0.5f,         0.1f,
                           -0.67f,       1.5f,         359.99997f,  1e-40f,      std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    Singles all;
    for (float f : cases) {
        SCOPED_TRACE(f);
        Singles one;
        one.one = f;
        // The negated value is tried along with each, which brings in the other sign of the values
        // listed only once.
        one.many = {f, -f};
        EXPECT_TRUE(SerializationHelper::encode(one) == referenceEncode(one));
        all.many.push_back(f);
    }
    EXPECT_TRUE(SerializationHelper::encode(all) == referenceEncode(all));
    const auto tree = SerializationHelper::fromBytes(SerializationHelper::encode(all));
    EXPECT_EQ(tree["e"][1][2][2], 1.0);
    // An equality check would not do, since -0.0 equals 0.0. Item 1 of the list is the negative
    // zero.
    EXPECT_TRUE(std::signbit(tree["e"][1][2][1].get<double>())) << "a negative zero stays negative";
}

// Numbers, flags and enums of every width, written by the object's own pack from their
// place in the object: in a base that does not begin its object (after a polymorphic one),
// inherited two levels down, beside a member left out of saves, and one whose head is too
// long to be kept beside its place (written by its entry's writer instead).
struct ScalarPad {
    // The virtual destructor and the member give this class a size, and as the first base it
    // pushes ScalarBase away from the start of the object.
    virtual ~ScalarPad() = default;
    double pad = 0;
};
// Its table stores places counted from the start of ScalarBase, so a derived class has to add the
// distance of this base before it can use them.
struct ScalarBase {
    enum class Tiny : int8_t { Low = -100, High = 100 };
    int32_t count = 0;
    Tiny tiny = Tiny::Low;
    double real = 0;
    static const MemberTable<ScalarBase>& members() {
        using C = ScalarBase;
        static const MemberTable<C> table =
            MemberTable<C>("ScalarBase").field("count", &C::count).field("tiny", &C::tiny).field("real", &C::real);
        return table;
    }
};
struct ScalarMiddle : ScalarPad, ScalarBase {
    // Huge is above the signed range. As a signed 64-bit number it is -616, since 2^64 is
    // 18446744073709551616.
    enum class Wide : uint64_t { Small = 3, Huge = 18446744073709551000ull };
    Wide wide = Wide::Small;
    bool flag = false;
    static const MemberTable<ScalarMiddle>& members() {
        using C = ScalarMiddle;
        static const MemberTable<C> table = MemberTable<C>("ScalarMiddle")
                                                .inherit(ScalarBase::members())
                                                .field("wide", &C::wide)
                                                .field("flag", &C::flag);
        return table;
    }
};
// Has an enum for each width and sign, so a member read with the wrong width or sign extension
// would give a different number.
struct Scalars : ScalarMiddle {
    enum class Byte : uint8_t { A = 1, B = 255 };
    enum class Short : int16_t { A = -30000, B = 129 };
    enum class UShort : uint16_t { A = 65535, B = 256 };
    enum class Int : int32_t { A = INT32_MIN, B = 33 };
    enum class UInt : uint32_t { A = 4294967295u, B = 70000 };
    enum class Long : int64_t { A = INT64_MIN, B = -33 };
    // An old-style enum whose underlying type is left to the compiler, so its width cannot be
    // assumed.
    enum Plain { PlainA = 5, PlainB = 1000 };
    Byte byte = Byte::A;
    Short shortValue = Short::A;
    int32_t hidden = 0;
    UShort ushortValue = UShort::A;
    Int intValue = Int::A;
    UInt uintValue = UInt::A;
    Long longValue = Long::A;
    Plain plain = PlainA;
    int64_t big = 0;
    float single = 0;
    // With 39 characters the name alone is past the 31 bytes of the short text header.
    int32_t aMemberWhoseHeadIsLongerThanItsKeptRoom = 0;
    static const MemberTable<Scalars>& members() {
        using C = Scalars;
        static const MemberTable<C> table = MemberTable<C>("Scalars")
                                                .inherit(ScalarMiddle::members())
                                                .field("byte", &C::byte)
                                                .field("short", &C::shortValue)
                                                .field("hidden", &C::hidden, MemberFlags::NoSave)
                                                .field("ushort", &C::ushortValue)
                                                .field("int", &C::intValue)
                                                .field("uint", &C::uintValue)
                                                .field("long", &C::longValue)
                                                .field("plain", &C::plain)
                                                .field("big", &C::big)
                                                .field("single", &C::single)
                                                .field("aMemberWhoseHeadIsLongerThanItsKeptRoom",
                                                       &C::aMemberWhoseHeadIsLongerThanItsKeptRoom);
        return table;
    }
};

TEST(SaveEncodingDirect, EveryScalarFieldWritesTheValueAtItsOwnPlace) {
    Scalars probe;
    // Checks the premise of the test. If the base lay at offset 0, a writer that forgot to add the
    // offset would pass unnoticed.
    ASSERT_NE(reinterpret_cast<const char*>(static_cast<const ScalarBase*>(&probe)), reinterpret_cast<const char*>(&probe))
        << "the base must lie past the object's start for the case to mean anything";
    // The offset is compared with the distance the compiler itself uses when it converts the
    // pointer.
    EXPECT_EQ((member_detail::baseOffset<ScalarMiddle, ScalarBase>()),
              reinterpret_cast<const char*>(static_cast<const ScalarBase*>(&probe)) -
                  reinterpret_cast<const char*>(static_cast<const ScalarMiddle*>(&probe)));
    // Every member a value unlike its neighbours', so that one read from another's place shows.
    Scalars a;
    a.pad = 99.5;
    a.count = -70000;
    a.tiny = ScalarBase::Tiny::High;
    a.real = 0.1;
    a.wide = ScalarMiddle::Wide::Huge;
    a.flag = true;
    a.byte = Scalars::Byte::B;
    a.shortValue = Scalars::Short::A;
    // Left out of the saves, but given a value of its own, so it would stand out if it were
    // written in place of a neighbour.
    a.hidden = 4242;
    a.ushortValue = Scalars::UShort::A;
    a.intValue = Scalars::Int::A;
    a.uintValue = Scalars::UInt::A;
    a.longValue = Scalars::Long::A;
    a.plain = Scalars::PlainB;
    a.big = INT64_MAX;
    a.single = 0.67f;
    a.aMemberWhoseHeadIsLongerThanItsKeptRoom = 300;
    // A second object with the other value of most of the enums, small where the first is large
    // and the reverse. A value remembered from the first encode would show here.
    Scalars b;
    b.count = 17;
    b.tiny = ScalarBase::Tiny::Low;
    b.real = -1e300;
    b.wide = ScalarMiddle::Wide::Small;
    b.byte = Scalars::Byte::A;
    b.shortValue = Scalars::Short::B;
    b.ushortValue = Scalars::UShort::B;
    b.intValue = Scalars::Int::B;
    b.uintValue = Scalars::UInt::B;
    b.longValue = Scalars::Long::B;
    b.big = -129;
    b.single = -3.0f;
    b.aMemberWhoseHeadIsLongerThanItsKeptRoom = -1;
    const auto check = [](const char* what, const auto& object) {
        SCOPED_TRACE(what);
        const auto direct = SerializationHelper::encode(object);
        EXPECT_TRUE(direct == referenceEncode(object));
        EXPECT_TRUE(direct == SerializationHelper::encodeThroughValueForm(object));
    };
    check("every kind, first values", a);
    check("every kind, second values", b);
    check("defaults", Scalars{});
    // The static type selects the table, so the same object is written as its middle part and then
    // as its base alone.
    check("the middle class alone", static_cast<const ScalarMiddle&>(a));
    check("the base alone", static_cast<const ScalarBase&>(a));
    const auto tree = SerializationHelper::fromBytes(SerializationHelper::encode(a));
    // Three entries from the base, two from the middle class and ten of its own; the hidden member
    // is not counted.
    ASSERT_EQ(tree["e"].size(), 15u);
    EXPECT_EQ(tree["e"][0][2], -70000);
    // Entry 3 is the first one of the middle class. The unsigned value has gone through a signed
    // one and is saved as -616.
    EXPECT_EQ(tree["e"][3][2], static_cast<int64_t>(18446744073709551000ull)) << "as its codec writes it";
    EXPECT_EQ(tree["e"][14][2], 300);
}

// Many distinct fractions, met again in another order, next to whole numbers and their
// negatives, in both objects and lists: each written as its value form writes it.
TEST(SaveEncodingDirect, AFractionMetAgainAfterOthersWritesItsOwnBytes) {
    std::vector<float> fractions;
    // Every seventh of these is a whole number, such as 7 / 7 = 1, so both ways of writing a float
    // alternate within one list.
    for (int i = 1; i <= 300; ++i) fractions.push_back(static_cast<float>(i) / 7.0f);
    fractions.push_back(std::numeric_limits<float>::max());
    fractions.push_back(std::numeric_limits<float>::quiet_NaN());
    Singles forward;
    forward.many = fractions;
    for (float f : fractions) forward.many.push_back(-f);
    Singles backward;
    // The same values in reverse order, with a whole number put in between, so each fraction
    // follows a different one than before.
    backward.many.assign(forward.many.rbegin(), forward.many.rend());
    backward.many.insert(backward.many.begin() + 100, 12.0f);
    // The forward list comes up a second time after the backward one, when anything kept from the
    // first encode has been through other values.
    for (const Singles* s : {&forward, &backward, &forward}) {
        const auto direct = SerializationHelper::encode(*s);
        EXPECT_TRUE(direct == referenceEncode(*s));
        EXPECT_TRUE(direct == SerializationHelper::encodeThroughValueForm(*s));
    }
    for (size_t i = 0; i < fractions.size(); i += 37) {
        SCOPED_TRACE(fractions[i]);
        // Each fraction is written, then another, then the first again. For i = 0 these are 1/7,
        // the one at index 5, which is 6/7, and 1/7 once more.
        for (float f : {fractions[i], fractions[(i * 11 + 5) % fractions.size()], fractions[i]}) {
            Singles one;
            one.one = f;
            EXPECT_TRUE(SerializationHelper::encode(one) == referenceEncode(one));
        }
    }
}

// A buffer kept from save to save is written over: longer or shorter old bytes, or none,
// leave exactly the bytes of a fresh encode.
TEST(SaveEncodingDirect, AnEncodeIntoAKeptBufferGivesTheBytesOfAFreshOne) {
    HeadsBase small;
    HeadsBase large;
    for (int i = 0; i < 500; ++i) large.dict[std::to_string(i)] = i;
    const auto smallBytes = SerializationHelper::encode(small);
    const auto largeBytes = SerializationHelper::encode(large);
    // Makes sure that the two really differ in size, or overwriting one with the other would prove
    // little.
    ASSERT_LT(smallBytes.size() * 10, largeBytes.size());
    // Filled with a byte other than zero and three times too long, so old content left behind
    // would show as extra length or wrong bytes.
    std::vector<uint8_t> kept(3 * largeBytes.size(), 0xEE);
    SerializationHelper::encodeInto(small, kept);
    EXPECT_TRUE(kept == smallBytes) << "over longer old bytes";
    SerializationHelper::encodeInto(large, kept);
    EXPECT_TRUE(kept == largeBytes) << "over shorter ones";
    std::vector<uint8_t> tiny{1, 2, 3};
    SerializationHelper::encodeInto(large, tiny);
    EXPECT_TRUE(tiny == largeBytes) << "grown from a few";
    std::vector<uint8_t> none;
    SerializationHelper::encodeInto(small, none);
    EXPECT_TRUE(none == smallBytes);
    std::vector<uint8_t> roomy(300, 0xEE);  // grows in steps inside its room, then past it
    // The first room is enough for the whole save, so the buffer only grows within its capacity.
    // The second is half of it, so the buffer has to move to a new allocation on the way.
    for (size_t room : {largeBytes.size() + 5, largeBytes.size() / 2}) {
        // Cut back to 300 bytes and its capacity given up before each round, because the round
        // before left the buffer at full size.
        roomy.resize(300);
        roomy.shrink_to_fit();
        roomy.reserve(room);
        SerializationHelper::encodeInto(large, roomy);
        EXPECT_TRUE(roomy == largeBytes) << room;
    }
}

// The scope's table of written objects against a plain map, through growth and the
// removals a plain value form makes as it leaves each object (keys next to each other, as
// the objects of one allocation are).
TEST(SaveEncodingDirect, TheWrittenObjectsTableFindsWhatAPlainMapFinds) {
    // Only the addresses are used as keys; the numbers stored there do not matter.
    std::vector<int64_t> storage(3000);
    // The steps put the keys 8, 16, 128 and 512 bytes apart, since the low bits of such addresses
    // are alike and could crowd the table.
    for (size_t step : {1u, 2u, 16u, 64u}) {
        SCOPED_TRACE(step);
        member_detail::WrittenObjects table;
        std::map<const void*, int64_t> expected;
        int64_t id = 1;
        for (size_t i = 0; i * step < storage.size(); ++i) {
            const void* key = &storage[i * step];
            table.emplace(key, id);
            expected[key] = id++;
            // After every third key the one before it is removed, so removals hit entries in the
            // midst of others and the lookups must still find the keys that stayed.
            if (i % 3 == 2) {  // leave an earlier one, as a finished object is left
                const void* gone = &storage[(i - 1) * step];
                table.erase(gone);
                expected.erase(gone);
            }
        }
        table.erase(&storage[1]);  // not there (or there): both agree after
        expected.erase(&storage[1]);
        // findOrAdd gives the id of a key there and adds one that is not.
        for (size_t i = 0; i < storage.size(); i += 5) {
            const void* key = &storage[i];
            auto it = expected.find(key);
            // Returns the stored id when the key was there and null when it had to add the key
            // with the id passed in. The next id is therefore only used up in the null case.
            const int64_t* found = table.findOrAdd(key, id);
            ASSERT_EQ(found != nullptr, it != expected.end()) << i;
            if (found) {
                EXPECT_EQ(*found, it->second) << i;
            } else {
                expected[key] = id++;
            }
        }
        // Looks up every address in the storage, also those never added or removed again, so a key
        // wrongly found fails as well as one that is lost.
        auto agree = [&](member_detail::WrittenObjects& t) {
            EXPECT_EQ(t.size(), expected.size());
            for (size_t i = 0; i < storage.size(); ++i) {
                const void* key = &storage[i];
                auto it = expected.find(key);
                const int64_t* found = t.find(key);
                ASSERT_EQ(found != nullptr, it != expected.end()) << i;
                if (found) {
                    EXPECT_EQ(*found, it->second) << i;
                }
            }
        };
        agree(table);
        // Its array handed to the next table comes empty, wherever keys were put, moved by
        // removals or rehashed; and that table keeps working through its own removals.
        member_detail::WrittenObjects next;
        // Given some room of its own first, so that taking over the larger array has to replace
        // what is already there.
        next.reserve(16);
        next.adoptSlots(table.takeSlots());
        expected.clear();
        // A key left in the array taken over would be found here, and in a save it would turn an
        // object's first writing into a reference to nothing.
        agree(next);
        for (size_t i = 0; i < storage.size(); i += 3) {
            const void* key = &storage[i];
            // Null for every key: the table starts empty and each address is offered only once.
            ASSERT_EQ(next.findOrAdd(key, id), nullptr) << i;
            expected[key] = id++;
            // Takes every odd index out again right after it was added, so this table does its own
            // removals in an array that has been used before.
            if (i % 2) {
                next.erase(key);
                expected.erase(key);
            }
        }
        agree(next);
        member_detail::WrittenObjects third;
        // A second handover, this time from a table that had itself taken over its array.
        third.adoptSlots(next.takeSlots());
        expected.clear();
        agree(third);
    }
}

// The table of written objects is kept from save to save on a thread, emptied: every save
// writes each of its shared objects in full the first time it meets it, as a fresh table
// would, whether the saves before it held the same objects, more of them (a larger kept
// table) or none (a read in between).
struct ManyLeaves {
    std::vector<std::shared_ptr<Leaf>> leaves;
    static const MemberTable<ManyLeaves>& members() {
        static const MemberTable<ManyLeaves> table = MemberTable<ManyLeaves>("ManyLeaves").field("leaves", &ManyLeaves::leaves);
        return table;
    }
};

TEST(SaveEncodingDirect, EachSaveWritesItsSharedObjectsAsAFreshTableWould) {
    // Makes count separate leaves and then the first one again, so the list has count + 1 items
    // and exactly one reference.
    auto graph = [](int count) {
        ManyLeaves m;
        for (int i = 0; i < count; ++i) m.leaves.push_back(std::make_shared<Leaf>(Leaf{i, "leaf"}));
        m.leaves.push_back(m.leaves.front());  // one met twice: in full, then by reference
        return m;
    };
    const ManyLeaves few = graph(3), many = graph(3000);
    // The expected bytes are worked out once, before any encode, and stay fixed for both rounds.
    // That works because ids follow the order of writing and not the addresses of the objects.
    const auto fewBytes = referenceEncode(few);
    const auto manyBytes = referenceEncode(many);
    // The second round repeats the sequence with the tables already grown by the first one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(SerializationHelper::encode(few) == fewBytes) << "the same objects again";
        EXPECT_TRUE(SerializationHelper::encode(many) == manyBytes) << "after a smaller table";
        EXPECT_TRUE(SerializationHelper::encode(few) == fewBytes) << "in the table a larger save grew";
        auto back = SerializationHelper::decode<ManyLeaves>(fewBytes);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->leaves.size(), 4u);
        // The first and the last item must be one object again, as they were when saved.
        EXPECT_EQ(back->leaves.front(), back->leaves.back());
    }
    // Each leaf once in full: a stale table would write a reference in place of one.
    const auto tree = SerializationHelper::fromBytes(SerializationHelper::encode(few));
    // Entry 0 is the list of leaves, item 0 the first leaf, and its first entry is n with the
    // value 0.
    EXPECT_EQ(tree["e"][0][2][0]["e"][0][2], 0);
    // The fourth item is nothing but the reference, and its number is the id written with the
    // first leaf.
    EXPECT_EQ(tree["e"][0][2][3], Value::object({{"r", tree["e"][0][2][0]["i"]}}));
}

// A loose dictionary's saved text is the library's text of it, whatever it holds: the plain
// shapes written directly and every other through the library.
struct LooseHolder {
    // One loose dictionary and nothing else, so the saved tree has a single entry to look at.
    std::shared_ptr<Value> loose;
    static const MemberTable<LooseHolder>& members() {
        static const MemberTable<LooseHolder> table = MemberTable<LooseHolder>("LooseHolder").field("loose", &LooseHolder::loose);
        return table;
    }
};

TEST(SaveEncodingDirect, ALooseDictionaryIsSavedAsTheLibrarysText) {
    // One number that only fits unsigned, the lowest signed one and a small one: three number
    // kinds in the same object.
    Value unsignedMax = Value::object();
    unsignedMax["u"] = std::numeric_limits<uint64_t>::max();
    unsignedMax["i"] = std::numeric_limits<int64_t>::min();
    unsignedMax["p"] = int64_t{7};
    // JSON has no form for bytes, so the library writes them as an object with a list of numbers.
    // What is read back is then no longer binary.
    Value bytes = Value::object();
    bytes["b"] = Value::binary({1, 2, 3});
    // Each case has one thing that the direct writer has to handle exactly or leave to the
    // library: escapes in texts and in keys, control characters, invalid UTF-8, numbers that are
    // not finite, and a top level that is no object.
    const std::vector<std::pair<const char*, Value>> cases = {
        {"plain", Value::parse(R"({"id":12,"name":"Fire Ball","on":true,"off":false,"none":null,"l":[1,-2,[],{}],"o":{}})")},
        {"empty", Value::object()},
        {"whole numbers at their ends", unsignedMax},
        {"a float", Value::parse(R"({"rate":0.67,"big":1e300,"whole":100.0})")},
        {"floats that are not finite, and signed zeros",
         Value::object({{"nan", std::numeric_limits<double>::quiet_NaN()},
                        {"inf", -std::numeric_limits<double>::infinity()},
                        {"zero", -0.0},
                        {"tiny", 1e-7},
                        {"list", Value::array({0.0, 5e-324, 1.7976931348623157e308, 0.1f})}})},
        {"a quote and a backslash", Value::parse(R"({"q":"say \"hi\"","b":"a\\b"})")},
        {"a quoted key", Value::parse(R"({"k\"":1})")},
        {"control characters", Value::parse(R"({"n":"a\nb\tc\u0001"})")},
        {"UTF-8", Value::parse(R"({"jp":"日本","é":1})")},
        {"a byte that is not UTF-8", Value::object({{"bad", std::string("a\xFF" "b")}})},
        {"a delete character", Value::object({{"d", std::string("a\x7F")}})},
        {"bytes", bytes},
        {"a list at the top", Value::parse("[1,2]")},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        LooseHolder holder;
        holder.loose = std::make_shared<Value>(value);
        const auto direct = SerializationHelper::encode(holder);
        EXPECT_TRUE(direct == SerializationHelper::encodeThroughValueForm(holder));
        EXPECT_TRUE(direct == referenceEncode(holder));
        const auto tree = SerializationHelper::fromBytes(direct);
        // The suffix is the same for a list at the top: saving does not look at what the value is,
        // only whether it is null.
        EXPECT_EQ(tree["e"][0][0], "loose+json");
        EXPECT_EQ(tree["e"][0][2], value.dump(-1, ' ', false, Value::error_handler_t::replace));
        // A copy reads the dictionary back from that text.
        auto copy = Clone(holder);
        // The copy is compared with the parsed text, not with the original value, because the text
        // can differ from it: NaN is written as null and a bad byte as a replacement character.
        // With exceptions turned off, text that does not parse gives a value that is no object.
        const Value back = Value::parse(value.dump(-1, ' ', false, Value::error_handler_t::replace), nullptr, false);
        if (back.is_object()) {
            ASSERT_TRUE(copy.loose);
            EXPECT_TRUE(*copy.loose == back);
        } else {
            EXPECT_TRUE(!copy.loose || copy.loose->is_null()) << "text that is not an object reads as null";
        }
    }
}

// Fixture for the tests on a whole battle run state, built from content written to a folder of its
// own.
class SaveEncoding : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name make the folder unique, so tests that run at the same
        // time in separate processes do not share one.
        dir_ = std::filesystem::temp_directory_path() /
               ("save_encoding_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        builder_ = std::make_unique<qbtest::BattleBuilder>(dir_.string());
    }
    void TearDown() override {
        // The builder works in the folder, so it goes first. The removal takes an error code and
        // so does not throw when it fails.
        builder_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Five heroes (one repeated hero row, a friend), five enemies, a 9x9 board snapshot and
    // a dictionary keyed by a hero that the hero list also holds.
    std::shared_ptr<InGameData> fullRunState() {
        using Pos = UserHeroTeam::JobRoll;
        // Heroes 1 and 2 each appear twice as separate objects, told apart by their user hero ids.
        // They are equal in content to a large degree but not shared, so each must be written in
        // full.
        auto& b = *builder_;
        auto heroes = b.team({b.hero(1, {}, Pos::Leader), b.hero(2, {.criticalChance = 0.67f}, Pos::Member_1),
                              b.hero(3, {.hp = 70000}, Pos::Member_2), b.hero(1, {.userHeroId = 9}, Pos::Member_3),
                              b.hero(2, {.userHeroId = 10}, Pos::Friend)});
        std::vector<std::shared_ptr<InGame_Enemy>> enemies;
        // Odd places get enemy 2001 and even ones 2002, so both kinds occur more than once.
        for (int p = 1; p <= 5; ++p) enemies.push_back(b.enemy(p % 2 ? 2001 : 2002, p));
        auto run = b.runState(heroes, enemies);
        // 81 cells keyed as "x|z", from "0|0" to "8|8", which makes this the largest dictionary of
        // the run state.
        run->serializableGridInfoDict = std::make_shared<InGameData::GridSnapshot>();
        for (int x = 0; x < 9; ++x)
            for (int z = 0; z < 9; ++z)
                (*run->serializableGridInfoDict)[std::to_string(x) + "|" + std::to_string(z)] =
                    std::make_shared<GridInfoForSerialization>();
        // The keys are the same objects as in the hero list, not copies, so whichever of the two
        // is written second holds references.
        run->heroActiveSkillUsedCountDict = std::make_shared<InGameData::SkillUseDict>();
        (*run->heroActiveSkillUsedCountDict)[heroes[0]] = 2;
        (*run->heroActiveSkillUsedCountDict)[heroes[3]] = 1;
        run->coinsCount = -17;
        // Past 32 bits, as 2^32 is 4294967296.
        run->cumulativeDamage = 5000000000LL;
        // One, two and five byte numbers and a negative one in the same list.
        run->battleRoute = {3, 1, 200, 70000, -1};
        run->exploratedDistrictIdList = {1, 2};
        return run;
    }

    std::filesystem::path dir_;
    std::unique_ptr<qbtest::BattleBuilder> builder_;
};

TEST_F(SaveEncoding, AFullRunStateEncodesToTheReferenceBytes) {
    auto run = fullRunState();
    auto expected = referenceEncode(*run);
    auto bytes = SerializationHelper::encode(*run);
    ASSERT_GT(expected.size(), 10000u);  // a real run state, not an empty shell
    // Stops here when the sizes differ, as comparing the contents would then tell nothing more.
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected);
    // Encoding twice gives the same bytes: no state is left behind between saves.
    EXPECT_TRUE(SerializationHelper::encode(*run) == expected);
}

TEST_F(SaveEncoding, AnEmptyRunStateEncodesToTheReferenceBytes) {
    InGameData empty;
    EXPECT_TRUE(SerializationHelper::encode(empty) == referenceEncode(empty));
}

// The settled value form and the entries must agree for the real class and not only for the sample
// types above, since a copy of a run has to equal one that was saved and loaded.
TEST_F(SaveEncoding, TheFullRunStateCopiesAsItsSavedEntriesReadBack) {
    auto run = fullRunState();
    const std::string expected = throughEntries(*run);
    ASSERT_GT(expected.size(), 10000u);
    EXPECT_EQ(settledDirectly(*run), expected);
    auto copy = Clone(run);
    ASSERT_TRUE(copy);
    // A new object and not the same pointer handed back, which would make the comparison of the
    // bytes below pass by itself.
    EXPECT_NE(copy.get(), run.get());
    EXPECT_TRUE(SerializationHelper::encode(*copy) == SerializationHelper::encode(*run));
}

TEST_F(SaveEncoding, TheFullRunStateReadsBackToTheSameBytes) {
    auto run = fullRunState();
    auto bytes = SerializationHelper::encode(*run);
    auto back = SerializationHelper::decode<InGameData>(bytes);
    ASSERT_TRUE(back);
    // Checked on its own so that lost heroes are reported as a number and not just as differing
    // bytes.
    EXPECT_EQ(back->inGameHeroList.size(), run->inGameHeroList.size());
    EXPECT_TRUE(SerializationHelper::encode(*back) == bytes);
}

}  // namespace
