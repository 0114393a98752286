// Clone's member-by-member copy against the save scheme's round trip on the value form
// (CloneThroughValueForm), which it must equal: the same save bytes, the same value form
// down to each number's kind, and the same structure where the save does not show it
// (members left out, which objects are one, which links expired).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Clone.h"
#include "foundation/OrderedMap.h"
#include "foundation/SerializationHelper.h"
#include "TypedValueForm.h"

// Named, so that its types meet no others of a unity batch.
namespace member_copy_test {
namespace {

// The smallest class with a table, with one member left out in each of two ways: `cache` is listed
// but not saved, `untabled` is not listed at all. Their defaults, 9 and 4, show in a copy whether
// the new object's value was kept or the source's was taken.
struct Leaf {
    int32_t n = 0;
    std::string label;
    int32_t cache = 9;     // NoSave
    int32_t untabled = 4;  // not in the table
    static const MemberTable<Leaf>& members() {
        static const MemberTable<Leaf> table = MemberTable<Leaf>("Leaf")
                                                   .field("n", &Leaf::n)
                                                   .field("label", &Leaf::label)
                                                   .field("cache", &Leaf::cache, MemberFlags::NoSave);
        return table;
    }
};

// A class saved with its base's table: reached as a Leaf and as a Twig, it is two types.
struct Twig : Leaf {
    int32_t extra = 0;
    static const MemberTable<Twig>& members() {
        // Takes in Leaf's entries, so a Twig copied through its own table carries n and label
        // along with extra.
        static const MemberTable<Twig> table =
            MemberTable<Twig>("Twig").inherit(Leaf::members()).field("extra", &Twig::extra);
        return table;
    }
};

struct Node {
    int32_t id = 0;
    // Weak, so a parent and its children do not keep each other alive.
    std::weak_ptr<Node> parent;
    std::vector<std::shared_ptr<Node>> children;
    static const MemberTable<Node>& members() {
        // The parent link is copied before the children. It still resolves, because a node's copy
        // is registered before its members are copied, so a child finds its parent's copy already
        // there.
        static const MemberTable<Node> table = MemberTable<Node>("Node")
                                                   .field("id", &Node::id)
                                                   .field("parent", &Node::parent)
                                                   .field("children", &Node::children);
        return table;
    }
};

// Blue is past 127, the top of a signed 8-bit type, so a value that went through the wrong
// signedness would show.
enum class Tint : uint8_t { Red = 1, Blue = 200 };

struct KindsBase {
    int32_t baseCount = 3;
    // Kinds gives the entry name "renamed" to a member of its own, so this one is no longer saved
    // through Kinds and stays "base" in a copy.
    std::string renamed = "base";
    static const MemberTable<KindsBase>& members() {
        static const MemberTable<KindsBase> table = MemberTable<KindsBase>("KindsBase")
                                                        .field("baseCount", &KindsBase::baseCount)
                                                        .field("renamed", &KindsBase::renamed);
        return table;
    }
};

// Each call parses a new value, so members built from it share nothing. Its 1 is unsigned, as the
// reader makes whole numbers that are not negative, and so has the same kind before and after a
// copy.
Value builtLoose() { return Value::parse(R"({"built":1})"); }

// One member of each kind, with construction values that tell a kept one from a copied one.
struct Kinds : KindsBase {
    bool flag = false;
    int32_t i32 = 0;
    int64_t i64 = 0;
    float f = 0;
    double d = 0;
    std::string text;
    Bytes bytes;
    Tint tint = Tint::Red;
    // A bare loose value is not treated as a loose dictionary: it is copied as it is, and its
    // numbers keep their kind, unlike those of looseDict.
    Value loose;
    Leaf leaf = Leaf{0, "", 9, 77};  // construction's own values for the left-out members
    std::vector<Leaf> leafList;
    std::optional<int32_t> maybe;
    std::optional<Leaf> maybeLeaf;
    std::weak_ptr<Leaf> link;  // before the members that own what it links to
    std::shared_ptr<Leaf> shared;
    // Written twice during a copy: by its own entry, then by the later property sharedAgain, which
    // hands it the copy of `shared`. The second write stays.
    std::shared_ptr<Leaf> again;
    std::vector<std::shared_ptr<Leaf>> leaves;
    // An int32_t has no member table, so the copy keeps no identity for it: boxed and boxedAgain
    // come back as two objects even when the source has one.
    std::shared_ptr<int32_t> boxed;
    std::shared_ptr<int32_t> boxedAgain;
    std::vector<bool> bits;
    // Filled at construction, because a null source leaves the member out: the copy then shows
    // this value, which an empty default could not tell from a copied null.
    std::shared_ptr<Value> looseDict = std::make_shared<Value>(builtLoose());
    std::optional<Value> maybeLoose = builtLoose();
    // A value of no class is copied anew for the link itself, so nothing in the copy owns it and
    // the link comes back expired.
    std::weak_ptr<Value> linkedLoose;
    std::vector<std::shared_ptr<Value>> looseList;
    std::map<int32_t, std::string> byNumber;
    std::map<Tint, std::shared_ptr<Leaf>> byTint;
    std::map<std::string, std::vector<std::shared_ptr<Value>>> looseByText;
    std::shared_ptr<std::map<std::string, int32_t>> sharedDict =
        std::make_shared<std::map<std::string, int32_t>>(std::map<std::string, int32_t>{{"built", 1}});
    std::optional<std::map<int64_t, int32_t>> maybeDict = std::map<int64_t, int32_t>{{-1, 1}};
    std::weak_ptr<std::map<std::string, int32_t>> linkedDict;
    OrderedMap<std::string, int32_t> ordered;
    // Keyed by the pointer: two leaves of equal content are two keys, and a null pointer can be a
    // key as well.
    OrderedMap<std::shared_ptr<Leaf>, int32_t> byLeaf;
    std::vector<OrderedMap<std::shared_ptr<Leaf>, std::shared_ptr<Leaf>>> nestedByLeaf;
    std::shared_ptr<std::map<std::string, int32_t>> late;
    // Not in the table, so it is true in a copy only if the hook for an absent `late` ran while
    // that copy was made.
    bool lateFilled = false;
    std::shared_ptr<Node> tree;
    // The property's setter adds 100, so the value shows how often it ran: 1 becomes 101 in a copy
    // and 201 in a copy of that copy.
    int32_t stored = 1;
    int32_t cache = 5;     // NoSave
    int32_t untabled = 6;  // not in the table
    static const MemberTable<Kinds>& members() {
        using C = Kinds;
        // The order of the entries matters here. `link` comes before the members that may own its
        // object, absentReadsAs belongs to the `late` entry just before it, and sharedAgain must
        // follow `again` to overwrite it.
        static const MemberTable<C> table =
            MemberTable<C>("Kinds")
                .inherit(KindsBase::members())
                .field("flag", &C::flag)
                .field("i32", &C::i32)
                .field("i64", &C::i64)
                .field("f", &C::f)
                .field("d", &C::d)
                .field("text", &C::text)
                .field("bytes", &C::bytes)
                .field("tint", &C::tint)
                .field("loose", &C::loose)
                .field("leaf", &C::leaf)
                .field("leafList", &C::leafList)
                .field("maybe", &C::maybe)
                .field("maybeLeaf", &C::maybeLeaf)
                .field("link", &C::link)
                .field("shared", &C::shared)
                .field("again", &C::again)
                .field("leaves", &C::leaves)
                .field("boxed", &C::boxed)
                .field("boxedAgain", &C::boxedAgain)
                .field("bits", &C::bits)
                .field("looseDict", &C::looseDict)
                .field("maybeLoose", &C::maybeLoose)
                .field("linkedLoose", &C::linkedLoose)
                .field("looseList", &C::looseList)
                .field("byNumber", &C::byNumber)
                .field("byTint", &C::byTint)
                .field("looseByText", &C::looseByText)
                .field("sharedDict", &C::sharedDict)
                .field("maybeDict", &C::maybeDict)
                .field("linkedDict", &C::linkedDict)
                .field("ordered", &C::ordered)
                .field("byLeaf", &C::byLeaf)
                .field("nestedByLeaf", &C::nestedByLeaf)
                .field("late", &C::late)
                .absentReadsAs([](C& c) { c.lateFilled = true; })
                .field("tree", &C::tree)
                .field("renamed", &C::text)  // the base's entry, now for another member, in its place
                .property<int32_t>("stored", [](const C& c) { return c.stored; }, [](C& c, int32_t v) { c.stored = v + 100; })
                .property<std::shared_ptr<Leaf>>(
                    "sharedAgain", [](const C& c) { return c.shared; }, [](C& c, std::shared_ptr<Leaf> l) { c.again = l; })
                .field("cache", &C::cache, MemberFlags::NoSave);
        return table;
    }
};

using qbtest::typedForm;

// Compares as text that spells out each number's kind, because loose values count a signed 5 and
// an unsigned 5 as equal.
std::string typedValueForm(const Kinds& k) { return typedForm(SerializationHelper::snapshot(k)); }

// What the save does not show: members left out, which pointers are one object (each as
// the index of the first equal one), which links expired, the float's bits.
std::string structureOf(const Kinds& k) {
    // Objects are numbered in the order they are first met, and the members are visited in a fixed
    // order. Two copies with the same sharing therefore give the same text although their
    // addresses differ: pointers a, b, a read as 0, 1, 0.
    std::vector<const void*> seen;
    auto id = [&seen](const void* p) {
        // A null pointer has a mark of its own and takes no number.
        if (!p) return std::string("-");
        for (size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == p) return std::to_string(i);
        seen.push_back(p);
        return std::to_string(seen.size() - 1);
    };
    std::string s;
    auto add = [&s](const std::string& name, const std::string& v) { s += name + "=" + v + " "; };
    uint32_t fbits = 0;
    // The bits tell apart what a comparison of floats hides: 0 and -0 are equal, and a NaN is
    // unequal even to itself.
    std::memcpy(&fbits, &k.f, sizeof fbits);
    add("f", std::to_string(fbits));
    add("cache", std::to_string(k.cache));
    add("untabled", std::to_string(k.untabled));
    add("leaf", std::to_string(k.leaf.cache) + "/" + std::to_string(k.leaf.untabled));
    for (const Leaf& l : k.leafList) add("leafList", std::to_string(l.cache) + "/" + std::to_string(l.untabled));
    if (k.maybeLeaf) add("maybeLeaf", std::to_string(k.maybeLeaf->cache) + "/" + std::to_string(k.maybeLeaf->untabled));
    // A link that was never set reads as expired too; only a live one is numbered, which shows
    // whether it meets an object owned elsewhere in the copy.
    add("link", k.link.expired() ? "expired" : id(k.link.lock().get()));
    add("shared", id(k.shared.get()));
    add("again", id(k.again.get()));
    for (const auto& l : k.leaves) {
        add("leaves", id(l.get()));
        if (l) add("leafCache", std::to_string(l->cache) + "/" + std::to_string(l->untabled));
    }
    add("boxed", id(k.boxed.get()));
    add("boxedAgain", id(k.boxedAgain.get()));
    add("looseDict", id(k.looseDict.get()));
    add("linkedLoose", k.linkedLoose.expired() ? "expired" : "live");
    for (const auto& l : k.looseList) add("looseList", id(l.get()));
    for (const auto& [t, l] : k.byTint) add("byTint", id(l.get()));
    add("sharedDict", id(k.sharedDict.get()));
    add("linkedDict", k.linkedDict.expired() ? "expired" : "live");
    for (const auto& [l, n] : k.byLeaf) add("byLeaf", id(l.get()));
    for (const auto& m : k.nestedByLeaf)
        for (const auto& [a, b] : m) add("nestedByLeaf", id(a.get()) + ":" + id(b.get()));
    add("late", id(k.late.get()));
    add("lateFilled", k.lateFilled ? "yes" : "no");
    // A std::function, so that the lambda can call itself. Parents are printed but not followed,
    // so the walk ends despite the cycles; a node under two parents is visited twice and shows the
    // same number both times.
    std::function<void(const std::shared_ptr<Node>&)> walk = [&](const std::shared_ptr<Node>& n) {
        add("node", id(n.get()));
        if (!n) return;
        add("parent", n->parent.expired() ? "expired" : id(n->parent.lock().get()));
        for (const auto& c : n->children) walk(c);
    };
    walk(k.tree);
    return s;
}

// One row of the comparison: how the source is filled, and what both ways of copying must show for
// it.
struct Case {
    const char* name;
    // Gets a newly constructed Kinds, so whatever a row leaves alone stands at its construction
    // value.
    std::function<void(Kinds&)> fill;
    // What the copy shows of the kind or quirk: checked on the round trip's copy and on Clone's.
    std::function<void(const Kinds& source, const Kinds& copy)> shows;
};

// Keeps alive what a case's source links to weakly, for as long as the case runs.
std::vector<std::shared_ptr<void>>& keptAlive() {
    // A pointer to void keeps the deleter of the type it was made from, so one list can hold
    // objects of any type. Without it the objects would die when `fill` returns, and the source's
    // links would be expired before the copy was made.
    static std::vector<std::shared_ptr<void>> kept;
    return kept;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"construction's values", [](Kinds&) {},
         [](const Kinds&, const Kinds& c) {
             EXPECT_EQ(*c.looseDict, builtLoose());
             EXPECT_EQ(c.sharedDict->at("built"), 1);
         }},
        {"scalars at their ends",
         [](Kinds& k) {
             k.flag = true;
             k.i32 = std::numeric_limits<int32_t>::min();
             k.i64 = std::numeric_limits<int64_t>::max();
             k.f = 0.67f;
             k.d = -1e-300;
             // The last byte is not valid UTF-8. A text member keeps it byte for byte, while
             // inside a loose dictionary, which goes through JSON text, such a byte is replaced.
             k.text = "caf\xc3\xa9 \xff";
             k.bytes = {0, 1, 255};
             k.tint = Tint::Blue;
             // Set through the inherited part of the table, so this also shows that base members
             // are copied.
             k.baseCount = -70000;
         },
         [](const Kinds& s, const Kinds& c) {
             EXPECT_EQ(c.i64, s.i64);
             EXPECT_EQ(c.text, s.text);
             EXPECT_EQ(c.tint, Tint::Blue);
             EXPECT_EQ(c.f, 0.67f);
         }},
        {"a float that is not its double's float",
         [](Kinds& k) { k.f = 1.0f / 3.0f; },
         [](const Kinds& s, const Kinds& c) { EXPECT_EQ(c.f, static_cast<float>(member_detail::floatToDouble(s.f))); }},
        {"non-finite numbers",
         [](Kinds& k) {
             k.f = std::numeric_limits<float>::quiet_NaN();
             k.d = -std::numeric_limits<double>::infinity();
         },
         [](const Kinds&, const Kinds& c) {
             // A NaN is unequal to itself, so equality would fail here even for a correct copy.
             EXPECT_TRUE(std::isnan(c.f));
             EXPECT_EQ(c.d, -std::numeric_limits<double>::infinity());
         }},
        {"a loose value kept as it is",
         [](Kinds& k) {
             k.loose = Value::object();
             // Written as JSON text and read back, this signed 5 would return unsigned; that it
             // stays signed shows the value did not take that path.
             k.loose["n"] = int64_t{5};
             k.loose["u"] = uint64_t{5};
             k.loose["r"] = 0.5;
         },
         [](const Kinds&, const Kinds& c) { EXPECT_TRUE(c.loose["n"].is_number_integer() && !c.loose["n"].is_number_unsigned()); }},
        {"members left out keep the new object's values",
         [](Kinds& k) {
             k.cache = 50;
             k.untabled = 60;
             // The copy takes 1 and "x" but not 90 and 40. Its `leaf` keeps 9 and 77, the values
             // Kinds was constructed with, and not the 4 that a Leaf made on its own would have.
             k.leaf = Leaf{1, "x", 90, 40};
             k.leafList = {Leaf{2, "y", 91, 41}};
             k.maybeLeaf = Leaf{3, "z", 92, 42};
             k.leaves = {std::make_shared<Leaf>(Leaf{4, "w", 93, 43})};
         },
         [](const Kinds&, const Kinds& c) {
             EXPECT_EQ(c.cache, 5);
             EXPECT_EQ(c.untabled, 6);
             EXPECT_EQ(c.leaf.untabled, 77) << "a nested object is filled in place";
             // A list's elements are built anew rather than filled in place, so they have Leaf's
             // own default and not the 77 above.
             EXPECT_EQ(c.leafList[0].untabled, 4);
             EXPECT_EQ(c.maybeLeaf->untabled, 4);
             EXPECT_EQ(c.leaves[0]->cache, 9);
             EXPECT_EQ(c.leaf.n, 1);
         }},
        {"a shared object reached again is one object",
         [](Kinds& k) {
             auto a = std::make_shared<Leaf>(Leaf{1, "a"});
             auto b = std::make_shared<Leaf>(Leaf{2, "b"});
             k.shared = a;
             k.again = b;  // the property sharedAgain sets it to the copy of a
             // b stands at both ends and a in between, so the copy must find the same object
             // again, within this list and across the members; the null has to keep its place.
             k.leaves = {b, a, nullptr, b};
             k.byLeaf[b] = 1;
             // Equal to b in content but a different object, so it is a key of its own: b, this
             // one and null make three.
             k.byLeaf[std::make_shared<Leaf>(Leaf{2, "b"})] = 2;
             k.byLeaf[nullptr] = 3;
             k.byTint[Tint::Red] = a;
             // The first dictionary stays empty and has to survive as an empty element of the
             // list.
             k.nestedByLeaf.resize(2);
             k.nestedByLeaf[1][a] = b;
         },
         [](const Kinds& s, const Kinds& c) {
             EXPECT_EQ(c.shared, c.leaves[1]);
             EXPECT_EQ(c.again, c.shared) << "the property's setter ran with the copy of a";
             EXPECT_EQ(c.leaves[0], c.leaves[3]);
             // Sharing must hold within the copy, never between the copy and its source.
             EXPECT_NE(c.shared, s.shared);
             EXPECT_EQ(c.byLeaf.size(), 3u);
             // b was inserted first, so its copy must also come first: the dictionary keeps
             // insertion order.
             EXPECT_EQ(c.byLeaf.begin()->first, c.leaves[0]);
             EXPECT_EQ(c.byTint.at(Tint::Red), c.shared);
             EXPECT_EQ(c.nestedByLeaf[1].begin()->first, c.shared);
         }},
        {"a shared value of no class is copied anew where it is reached",
         [](Kinds& k) {
             k.boxed = std::make_shared<int32_t>(7);
             // One object in the source, reached through two members.
             k.boxedAgain = k.boxed;
             auto loose = std::make_shared<Value>(builtLoose());
             k.looseList = {loose, loose};
         },
         [](const Kinds&, const Kinds& c) {
             EXPECT_NE(c.boxed, c.boxedAgain);
             EXPECT_EQ(*c.boxedAgain, 7);
             EXPECT_NE(c.looseList[0], c.looseList[1]);
         }},
        {"a weak link to an object the copy owns later",
         [](Kinds& k) {
             auto a = std::make_shared<Leaf>(Leaf{1, "a"});
             // The link is copied before anything in the copy owns the object. The copying scope
             // holds the new Leaf until `leaves` takes it; without that the link would already
             // have expired.
             k.link = a;
             k.leaves = {nullptr, a};
         },
         [](const Kinds&, const Kinds& c) { EXPECT_EQ(c.link.lock(), c.leaves[1]); }},
        {"a weak link to an object the copy does not own expires",
         [](Kinds& k) {
             // Alive throughout, but not owned by the source object. A copy of it is made for the
             // link and released when the copying ends, so the expiry below comes from ownership
             // and not from a dead source.
             auto outside = std::make_shared<Leaf>(Leaf{1, "out"});
             keptAlive().push_back(outside);
             k.link = outside;
             auto loose = std::make_shared<Value>(builtLoose());
             keptAlive().push_back(loose);
             k.linkedLoose = loose;
             auto dict = std::make_shared<std::map<std::string, int32_t>>(std::map<std::string, int32_t>{{"a", 1}});
             keptAlive().push_back(dict);
             k.linkedDict = dict;
         },
         [](const Kinds&, const Kinds& c) {
             EXPECT_TRUE(c.link.expired());
             EXPECT_TRUE(c.linkedLoose.expired());
             EXPECT_TRUE(c.linkedDict.expired());
         }},
        {"a cycle through weak links",
         [](Kinds& k) {
             k.tree = std::make_shared<Node>();
             k.tree->id = 1;
             // The children get the ids 10, 11 and 12, each with a link back to the root, so the
             // root is reached again while its own members are still being copied.
             for (int i = 0; i < 3; ++i) {
                 auto child = std::make_shared<Node>();
                 child->id = 10 + i;
                 child->parent = k.tree;
                 k.tree->children.push_back(child);
             }
             auto grandchild = std::make_shared<Node>();
             // A second level, whose parent is itself a child: the link must lead to the copy of
             // node 11, not to the root.
             grandchild->parent = k.tree->children[1];
             k.tree->children[1]->children.push_back(grandchild);
             k.tree->children[2]->children.push_back(k.tree->children[0]);  // one node under two parents
         },
         [](const Kinds&, const Kinds& c) {
             EXPECT_EQ(c.tree->children[0]->parent.lock(), c.tree);
             EXPECT_EQ(c.tree->children[1]->children[0]->parent.lock(), c.tree->children[1]);
             // Reached first under the root and then under node 12, the node must still be one
             // object in the copy.
             EXPECT_EQ(c.tree->children[2]->children[0], c.tree->children[0]);
         }},
        {"a null dictionary keeps its construction value",
         [](Kinds& k) {
             // All four members are non-null after construction, so a copy that wrote the null
             // instead of leaving the member out would differ.
             k.looseDict = nullptr;
             k.maybeLoose = std::nullopt;
             k.sharedDict = nullptr;
             k.maybeDict = std::nullopt;
         },
         [](const Kinds&, const Kinds& c) {
             // Stops before the lines below dereference any of them.
             ASSERT_TRUE(c.looseDict && c.maybeLoose && c.sharedDict && c.maybeDict);
             EXPECT_EQ(*c.looseDict, builtLoose());
             EXPECT_EQ(*c.maybeLoose, builtLoose());
             EXPECT_EQ(c.sharedDict->at("built"), 1);
             EXPECT_EQ(c.maybeDict->at(-1), 1);
         }},
        {"a loose dictionary holding null keeps its construction value",
         [](Kinds& k) {
             // The pointer is set but the value in it is null. The value form is null all the
             // same, so the member is left out just as for a null pointer.
             k.looseDict = std::make_shared<Value>();
             k.maybeLoose = Value();
         },
         [](const Kinds&, const Kinds& c) {
             EXPECT_EQ(*c.looseDict, builtLoose());
             EXPECT_EQ(*c.maybeLoose, builtLoose());
         }},
        {"a null dictionary the table fills", [](Kinds& k) { k.late = nullptr; },
         [](const Kinds&, const Kinds& c) { EXPECT_TRUE(c.lateFilled); }},
        {"a dictionary the table would fill, there", [](Kinds& k) { k.late = std::make_shared<std::map<std::string, int32_t>>(); },
         [](const Kinds&, const Kinds& c) {
             // An empty dictionary is present, so it is copied and the hook for an absent one does
             // not run.
             EXPECT_FALSE(c.lateFilled);
             EXPECT_TRUE(c.late);
         }},
        {"a loose dictionary comes back as its text reads",
         [](Kinds& k) {
             // Everything put in here can be rebuilt without writing text: whole numbers, a
             // boolean, a null, plain ASCII and nested containers. The result must still match
             // what the text would read as.
             k.looseDict = std::make_shared<Value>(Value::object());
             (*k.looseDict)["n"] = int64_t{5};
             (*k.looseDict)["neg"] = int64_t{-3};
             (*k.looseDict)["list"] = Value::array({int64_t{0}, true, nullptr, "x", Value::object()});
             (*k.looseDict)["nested"] = Value::object({{"m", int64_t{2}}});
             k.maybeLoose = Value::object({{"n", int64_t{1}}});
         },
         [](const Kinds&, const Kinds& c) {
             // 5 was stored signed and comes back unsigned; -3 below stays signed, because the
             // reader uses the unsigned kind for numbers that are not negative.
             EXPECT_TRUE((*c.looseDict)["n"].is_number_unsigned());
             EXPECT_FALSE((*c.looseDict)["neg"].is_number_unsigned());
             EXPECT_TRUE((*c.looseDict)["list"][0].is_number_unsigned());
             EXPECT_TRUE((*c.looseDict)["nested"]["m"].is_number_unsigned());
             EXPECT_TRUE((*c.maybeLoose)["n"].is_number_unsigned());
         }},
        {"a loose dictionary of what only its text reads back",
         [](Kinds& k) {
             // Fractions, bytes outside printable ASCII, quotes, backslashes and binary data are
             // not rebuilt directly. One such entry is enough to send the whole dictionary through
             // its JSON text.
             k.looseDict = std::make_shared<Value>(Value::object());
             (*k.looseDict)["rate"] = 0.1;
             (*k.looseDict)["whole"] = 2.0;
             (*k.looseDict)["nan"] = std::nan("");
             (*k.looseDict)["bad"] = std::string("a\xff");
             (*k.looseDict)["q\"uote"] = "back\\slash";
             (*k.looseDict)["bytes"] = Value::binary({1, 2});
         },
         [](const Kinds&, const Kinds& c) {
             // JSON has no NaN, so the text holds null in its place.
             EXPECT_TRUE((*c.looseDict)["nan"].is_null());
             // The byte 0xFF is no UTF-8, so writing the text puts the replacement character
             // U+FFFD there, three bytes long.
             EXPECT_EQ((*c.looseDict)["bad"], "a\xef\xbf\xbd");
             // 2.0 is written with its fraction, so it reads back as a float and not as the whole
             // number 2.
             EXPECT_TRUE((*c.looseDict)["whole"].is_number_float());
             // Binary data has no JSON form of its own; its text is an object describing the
             // bytes, and that object is what comes back.
             EXPECT_TRUE((*c.looseDict)["bytes"].is_object());
         }},
        {"a loose dictionary with a repeated key",
         [](Kinds& k) {
             Value twice = Value::object();
             // Appending straight to the object's storage skips the lookup by key, so "a" can
             // stand in it twice.
             auto& items = twice.get_ref<Value::object_t&>();
             items.emplace_back("a", int64_t{1});
             items.emplace_back("b", int64_t{2});
             items.emplace_back("a", int64_t{3});
             k.looseDict = std::make_shared<Value>(twice);
         },
         [](const Kinds&, const Kinds& c) {
             // From a=1, b=2, a=3 the reader makes a=3, b=2: the repeated key keeps its first
             // place and takes its last value.
             EXPECT_EQ(c.looseDict->size(), 2u);
             EXPECT_EQ((*c.looseDict)["a"], 3);
             EXPECT_EQ(c.looseDict->begin().key(), "a");
         }},
        {"a loose dictionary that is no object reads as null",
         [](Kinds& k) {
             // Neither an array nor a number is an object, so the text is read back as null.
             k.looseDict = std::make_shared<Value>(Value::array({1, 2}));
             k.maybeLoose = Value(3);
         },
         [](const Kinds&, const Kinds& c) {
             // Unlike a null source, which is left out and keeps the construction value, a value
             // that is no object is present and clears the member.
             EXPECT_FALSE(c.looseDict);
             EXPECT_FALSE(c.maybeLoose);
         }},
        {"loose values inside a list or a dictionary are copied as they are",
         [](Kinds& k) {
             k.looseList = {std::make_shared<Value>(Value::object({{"n", int64_t{5}}})), nullptr, std::make_shared<Value>(),
                            std::make_shared<Value>(Value::array({1}))};
             k.looseByText["x"] = {std::make_shared<Value>(Value::object({{"n", int64_t{6}}}))};
         },
         [](const Kinds&, const Kinds& c) {
             ASSERT_EQ(c.looseList.size(), 4u);
             // The signed 5 stays signed, because loose values inside a list do not go through
             // text.
             EXPECT_FALSE((*c.looseList[0])["n"].is_number_unsigned());
             EXPECT_FALSE(c.looseList[1]);
             EXPECT_FALSE(c.looseList[2]) << "a null value reads back as no value";
             // The same array in a loose dictionary member would have come back as null.
             EXPECT_TRUE(c.looseList[3]->is_array());
             EXPECT_FALSE((*c.looseByText.at("x")[0])["n"].is_number_unsigned());
         }},
        {"dictionaries by number, enum and text, in their order",
         [](Kinds& k) {
             // The copy must be ordered by number: the minimum, -3000, 9, 10. Ordered by their key
             // texts, 10 would come before 9.
             k.byNumber = {{-3000, "a"}, {9, "b"}, {10, "c"}, {std::numeric_limits<int32_t>::min(), "d"}};
             k.byTint = {{Tint::Blue, nullptr}, {Tint::Red, std::make_shared<Leaf>()}};
             // Inserted out of alphabetical order, so a copy that sorted its keys would not begin
             // with "z".
             k.ordered["z"] = 1;
             k.ordered["a"] = 2;
             k.ordered[""] = 3;
             k.maybeDict = std::map<int64_t, int32_t>{{std::numeric_limits<int64_t>::min(), 1}, {0, 2}};
             k.sharedDict = std::make_shared<std::map<std::string, int32_t>>();
         },
         [](const Kinds&, const Kinds& c) {
             EXPECT_EQ(c.ordered.begin()->first, "z");
             EXPECT_EQ(c.byNumber.begin()->first, std::numeric_limits<int32_t>::min());
             EXPECT_TRUE(c.sharedDict->empty()) << "an empty dictionary is not a null one";
         }},
        {"an object's optional members",
         [](Kinds& k) {
             k.maybe = -40;
             k.maybeLeaf = Leaf{5, "m"};
         },
         [](const Kinds&, const Kinds& c) {
             EXPECT_EQ(c.maybe, -40);
             EXPECT_EQ(c.maybeLeaf->label, "m");
         }},
        {"a computed member and a base member given another",
         [](Kinds& k) {
             k.stored = 21;
             k.text = "mine";
             // Does not reach the copy: the entry "renamed" now reads `text`, so "mine" is saved
             // under both names and the base's member is not saved at all.
             k.renamed = "the base's";
         },
         [](const Kinds&, const Kinds& c) {
             EXPECT_EQ(c.stored, 121) << "the setter is given what the getter gave";
             EXPECT_EQ(c.text, "mine");
             EXPECT_EQ(c.renamed, "base") << "its entry is the derived member's now";
         }},
        {"a list of booleans", [](Kinds& k) { k.bits = {true, false, true}; },
         [](const Kinds&, const Kinds& c) { EXPECT_EQ(c.bits, (std::vector<bool>{true, false, true})); }},
    };
    return all;
}

TEST(MemberCopy, EachKindAndQuirkCopiesAsTheRoundTripOnTheValueForm) {
    // Were this false, Clone would itself go through the value form, and the test would compare
    // that path with itself.
    ASSERT_TRUE(member_detail::copiesDirectly(Kinds::members()));
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Kinds source;
        c.fill(source);
        // The round trip sets the standard; Clone's result is then held to it.
        const Kinds reference = CloneThroughValueForm(source);
        const Kinds direct = Clone(source);
        {
            SCOPED_TRACE("the round trip's copy");
            // The row's expectations are checked on the round trip's copy first, so a failure here
            // points at the expectation itself and one in the block below at Clone.
            c.shows(source, reference);
        }
        {
            SCOPED_TRACE("Clone's copy");
            c.shows(source, direct);
        }
        // The three comparisons complement each other: the save bytes, then the kind of each
        // number, then what neither shows, such as sharing, expired links and left-out members.
        EXPECT_TRUE(SerializationHelper::encode(direct) == SerializationHelper::encode(reference));
        EXPECT_EQ(typedValueForm(direct), typedValueForm(reference));
        EXPECT_EQ(structureOf(direct), structureOf(reference));
        // A copy of a copy is still the same: nothing of the first copy's scope is left behind.
        EXPECT_EQ(typedValueForm(Clone(direct)), typedValueForm(CloneThroughValueForm(reference)));
    }
    // Not before the last row: the sources link weakly to these objects while they are being
    // copied.
    keptAlive().clear();
}

// The round trip's failures are Clone's too.
enum class Wide : uint64_t { Small = 1, Top = std::numeric_limits<uint64_t>::max() };

// The table lists asLeaf before asTwig, so an object held by both is first recorded as a Leaf, and
// meeting it again as a Twig is the refusal.
struct Refused {
    // Refused as a value even for Small. As a key in byWide, Small is accepted, while Top becomes
    // -1 in the signed text of its key and is refused.
    std::optional<Wide> wide;
    std::map<Wide, int32_t> byWide;
    std::shared_ptr<Leaf> asLeaf;
    std::shared_ptr<Twig> asTwig;
    static const MemberTable<Refused>& members() {
        static const MemberTable<Refused> table = MemberTable<Refused>("Refused")
                                                      .field("wide", &Refused::wide)
                                                      .field("byWide", &Refused::byWide)
                                                      .field("asLeaf", &Refused::asLeaf)
                                                      .field("asTwig", &Refused::asTwig);
        return table;
    }
};

struct RealKeyed {
    // Behind a pointer, so the member can be null; it is then left out before the type of its keys
    // matters.
    std::shared_ptr<OrderedMap<double, int32_t>> byReal;
    static const MemberTable<RealKeyed>& members() {
        static const MemberTable<RealKeyed> table = MemberTable<RealKeyed>("RealKeyed").field("byReal", &RealKeyed::byReal);
        return table;
    }
};

TEST(MemberCopy, WhatTheRoundTripRefusesCloneRefuses) {
    struct Refusal {
        const char* name;
        std::function<void(Refused&)> fill;
        bool refused;
    };
    const std::vector<Refusal> refusals = {
        {"nothing to refuse", [](Refused& r) { r.byWide[Wide::Small] = 1; }, false},
        {"an enum of an unsigned 64-bit type, which its reading never fits", [](Refused& r) { r.wide = Wide::Small; }, true},
        {"a key past the signed range", [](Refused& r) { r.byWide[Wide::Top] = 1; }, true},
        {"one object reached as two classes",
         [](Refused& r) {
             r.asTwig = std::make_shared<Twig>();
             // The same object under its base type; the address is equal, so the copy recognises
             // it and compares the types.
             r.asLeaf = r.asTwig;
         },
         true},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.name);
        Refused source;
        c.fill(source);
        bool referenceRefused = false, directRefused = false;
        // Both stay empty when the copies are refused, so the final comparison has an effect for
        // the accepted row, where the bytes must agree.
        std::vector<uint8_t> reference, direct;
        try {
            reference = SerializationHelper::encode(CloneThroughValueForm(source));
        } catch (const SerializationException&) {
            referenceRefused = true;
        }
        try {
            direct = SerializationHelper::encode(Clone(source));
        } catch (const SerializationException& e) {
            directRefused = true;
            // The message has to name the class whose member failed, so an error deep in a large
            // graph can be traced.
            EXPECT_NE(std::string(e.what()).find("Refused: "), std::string::npos) << e.what();
        }
        EXPECT_EQ(referenceRefused, c.refused);
        EXPECT_EQ(directRefused, c.refused);
        EXPECT_TRUE(direct == reference);
    }
    // A dictionary keyed by neither text nor object is read back as a dictionary by text,
    // which it is not: refused when there is one, not when it is null.
    RealKeyed real;
    // With byReal null nothing is refused, although the key type is unsupported.
    EXPECT_NO_THROW(Clone(real));
    EXPECT_NO_THROW(CloneThroughValueForm(real));
    // Even an empty dictionary is refused: it is the key type that fails, not an entry.
    real.byReal = std::make_shared<OrderedMap<double, int32_t>>();
    EXPECT_THROW(Clone(real), SerializationException);
    EXPECT_THROW(CloneThroughValueForm(real), SerializationException);
}

// A member type with a codec of its own has a value form only its codec knows: a graph that
// holds one, at any depth, is copied through the value form.
struct Kelvin {
    // Has no member table, only the codec below, so it does not count as a type that can be copied
    // directly.
    double degrees = 0;
};

}  // namespace
}  // namespace member_copy_test

namespace member_detail {
using member_copy_test::Kelvin;
// Has to come before the first table with a Kelvin member, because a template may not be
// specialised after it was already instantiated for that type.
template <>
struct Codec<Kelvin> {
    static const TypeDesc& desc() { return simpleDesc<Kelvin>(MemberKind::Double, "Kelvin"); }
    // Shifts the number so that the value form differs from what the object holds: 1.5 is written
    // as 1001.5, and fromValue must take the 1000 off again.
    static Value toValue(const Kelvin& k) { return k.degrees + 1000; }
    static void fromValue(const Value& v, Kelvin& out) { out.degrees = v.get<double>() - 1000; }
};
}  // namespace member_detail

namespace member_copy_test {
namespace {

// Holds its Kelvins inside a list, so the check has to look into the element type and not only at
// the members themselves.
struct Probe {
    std::vector<Kelvin> readings;
    std::shared_ptr<Leaf> leaf;
    static const MemberTable<Probe>& members() {
        static const MemberTable<Probe> table =
            MemberTable<Probe>("Probe").field("readings", &Probe::readings).field("leaf", &Probe::leaf);
        return table;
    }
};

// Has no Kelvin of its own and reaches one through its probes, two tables deep.
struct Station {
    std::vector<std::shared_ptr<Probe>> probes;
    std::shared_ptr<Leaf> leaf;
    static const MemberTable<Station>& members() {
        static const MemberTable<Station> table =
            MemberTable<Station>("Station").field("probes", &Station::probes).field("leaf", &Station::leaf);
        return table;
    }
};

TEST(MemberCopy, AGraphWithATypeOfItsOwnCodecCopiesThroughTheValueForm) {
    EXPECT_FALSE(member_detail::copiesDirectly(Probe::members()));
    EXPECT_FALSE(member_detail::copiesDirectly(Station::members()));
    // The counterpart: a class with nothing but ordinary members must still take the direct path.
    EXPECT_TRUE(member_detail::copiesDirectly(Leaf::members()));
    Station s;
    s.leaf = std::make_shared<Leaf>(Leaf{1, "one"});
    auto probe = std::make_shared<Probe>();
    probe->readings = {{1.5}, {-2}};
    // One Leaf reached from two classes, and the probe below listed twice: sharing has to survive
    // on this path as well.
    probe->leaf = s.leaf;
    s.probes = {probe, probe};
    Station copy = Clone(s);
    EXPECT_TRUE(SerializationHelper::encode(copy) == SerializationHelper::encode(CloneThroughValueForm(s)));
    ASSERT_EQ(copy.probes.size(), 2u);
    EXPECT_EQ(copy.probes[0], copy.probes[1]);
    EXPECT_EQ(copy.probes[0]->leaf, copy.leaf);
    // -2 goes through the codec as 998 and has to come back as -2.
    EXPECT_EQ(copy.probes[0]->readings[1].degrees, -2);
}

}  // namespace
}  // namespace member_copy_test
