#include "foundation/SerializationHelper.h"

#include "foundation/PackWriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using Entries = SerializationEntries;

[[noreturn]] void fail(const std::string& what) { throw SerializationException(what); }

// The saved entries of one object seen in place: the entry list of a tree, or a
// SerializationEntries, read without copying each entry's payload (a nested object's
// entries were copied once per level of nesting, the whole tree again at every depth).
// Lookup gives the first entry of a name, as SerializationEntries::find does.
class EntryRefs {
public:
    struct Ref {
        std::string_view name;
        std::string_view type;
        const Value* value;
    };
    void add(std::string_view name, std::string_view type, const Value* value) {
        refs_.push_back({name, type, value});
        index_.try_emplace(name, refs_.size() - 1);
    }
    void reserve(size_t n) {
        refs_.reserve(n);
        index_.reserve(n);
    }
    const Ref* find(std::string_view name) const {
        auto it = index_.find(name);
        return it == index_.end() ? nullptr : &refs_[it->second];
    }
    bool contains(std::string_view name) const { return index_.count(name) != 0; }
    size_t size() const { return refs_.size(); }

private:
    std::vector<Ref> refs_;
    std::unordered_map<std::string_view, size_t> index_;
};

EntryRefs refsOf(const SerializationEntries& entries) {
    EntryRefs out;
    out.reserve(entries.size());
    for (auto& e : entries.entries()) out.add(e.name, e.type, &e.value);
    return out;
}

// The entries of a saved object tree, checked as SerializationEntries::fromTree checks them.
EntryRefs refsOfTree(const Value& tree, std::string* className) {
    if (!tree.is_object()) fail("a saved object is not an object");
    auto c = tree.find("c");
    auto e = tree.find("e");
    if (c == tree.end() || !c->is_string() || e == tree.end() || !e->is_array()) fail("a saved object lacks its class or entries");
    if (className) *className = c->get<std::string>();
    EntryRefs out;
    out.reserve(e->size());
    for (auto& item : *e) {
        if (!item.is_array() || item.size() != 3 || !item[0].is_string() || !item[1].is_string())
            fail("malformed entry in a saved " + c->get<std::string>());
        out.add(item[0].get_ref<const Value::string_t&>(), item[1].get_ref<const Value::string_t&>(), &item[2]);
    }
    return out;
}

Value readRefs(const MemberTableBase& table, const EntryRefs& entries);

bool isDictionary(const TypeDesc& d) {
    return d.kind == MemberKind::Map || (d.kind == MemberKind::Nullable && d.element && d.element->kind == MemberKind::Map);
}

const TypeDesc& mapDescOf(const TypeDesc& d) { return d.kind == MemberKind::Map ? d : *d.element; }

// The type written for a non-null value: a nullable member stores its inner type.
const std::string& typeNameOf(const TypeDesc& d) {
    return d.kind == MemberKind::Nullable && d.element ? typeNameOf(*d.element) : d.name;
}

const MemberTableBase& nestedTableOf(const TypeDesc& d) {
    const MemberTableBase* t = d.nestedTable();
    if (!t) fail("type " + d.name + " has no member table");
    return *t;
}

Value encodePayload(const TypeDesc& d, const Value& v);

Value encodeObject(const MemberTableBase& table, const Value& v) {
    Entries nested;
    serialization_detail::writeEntries(table, v, nested);
    return std::move(nested).takeTree(table.className());
}

// A dictionary keyed by objects has the value form [[key, value], ...]; the others an object.
bool objectKeyed(const TypeDesc& m) {
    const TypeDesc* k = m.key;
    if (k && k->kind == MemberKind::Nullable) k = k->element;
    return k && k->kind == MemberKind::Object;
}

// The pairs of a dictionary's value form, whichever form it has. The values stay where
// they are (a copy of each nested tree at every level made large saves slow).
// Object keys stay in place too; text keys are made into values in `keys` (reserved, so
// the pointers to them hold).
std::vector<std::pair<const Value*, const Value*>> pairsOf(const TypeDesc& m, const Value& v, std::vector<Value>& keys) {
    std::vector<std::pair<const Value*, const Value*>> out;
    if (objectKeyed(m)) {
        if (v.is_array())
            for (auto& p : v)
                if (p.is_array() && p.size() == 2) out.emplace_back(&p[0], &p[1]);
    } else if (v.is_object()) {
        keys.reserve(v.size());
        for (auto& [k, e] : v.items()) {
            keys.emplace_back(k);
            out.emplace_back(&keys.back(), &e);
        }
    }
    return out;
}

Value encodePayload(const TypeDesc& d, const Value& v) {
    switch (d.kind) {
        case MemberKind::Nullable:
            return v.is_null() ? Value() : encodePayload(*d.element, v);
        case MemberKind::Object: {
            if (v.is_null()) return Value();
            if (auto r = v.find(member_detail::kRefKey); r != v.end()) {
                Value ref = Value::object();
                ref["r"] = *r;  // an object already written: only its id
                return ref;
            }
            Value tree = encodeObject(nestedTableOf(d), v);
            if (auto i = v.find(member_detail::kIdKey); i != v.end()) tree["i"] = *i;
            return tree;
        }
        case MemberKind::List: {
            Value out = Value::array();
            if (v.is_array()) {
                out.get_ref<Value::array_t&>().reserve(v.size());
                for (auto& e : v) out.push_back(encodePayload(*d.element, e));
            }
            return out;
        }
        case MemberKind::Map: {
            Value out = Value::array();
            std::vector<Value> keys;
            for (auto& [k, e] : pairsOf(d, v, keys)) {
                Value pair = Value::array();
                pair.push_back(objectKeyed(d) ? encodePayload(*d.key, *k) : *k);
                pair.push_back(encodePayload(*d.element, *e));
                out.push_back(std::move(pair));
            }
            return out;
        }
        default:
            return v;
    }
}

Value decodePayload(const TypeDesc& d, const Value& p, const std::string& where);

Value decodeObject(const MemberTableBase& table, const Value& p, const std::string& where) {
    if (p.is_object()) {
        if (auto r = p.find("r"); r != p.end()) {
            if (!r->is_number_integer()) fail(where + ": bad object reference");
            Value ref = Value::object();
            ref[member_detail::kRefKey] = *r;
            return ref;
        }
    }
    std::string className;
    EntryRefs nested = refsOfTree(p, &className);
    if (className != table.className()) fail(where + ": saved as " + className + ", expected " + table.className());
    Value out = readRefs(table, nested);
    if (auto i = p.find("i"); i != p.end()) {
        if (!i->is_number_integer()) fail(where + ": bad object id");
        out[member_detail::kIdKey] = *i;
    }
    return out;
}

Value decodePayload(const TypeDesc& d, const Value& p, const std::string& where) {
    switch (d.kind) {
        case MemberKind::Nullable:
            return p.is_null() ? Value() : decodePayload(*d.element, p, where);
        case MemberKind::Object:
            if (p.is_null()) return Value();
            return decodeObject(nestedTableOf(d), p, where);
        case MemberKind::List: {
            if (!p.is_array()) fail(where + ": expected a list");
            Value out = Value::array();
            out.get_ref<Value::array_t&>().reserve(p.size());
            for (auto& e : p) out.push_back(decodePayload(*d.element, e, where));
            return out;
        }
        case MemberKind::Map: {
            if (!p.is_array()) fail(where + ": expected a dictionary");
            const bool byObject = objectKeyed(d);
            Value out = byObject ? Value::array() : Value::object();
            for (auto& pair : p) {
                if (!pair.is_array() || pair.size() != 2 || (!byObject && !pair[0].is_string()))
                    fail(where + ": bad dictionary pair");
                if (byObject) {
                    // Built by moves: a braced list would copy both trees.
                    Value item = Value::array();
                    item.push_back(decodePayload(*d.key, pair[0], where));
                    item.push_back(decodePayload(*d.element, pair[1], where));
                    out.push_back(std::move(item));
                } else {
                    out[pair[0].get<std::string>()] = decodePayload(*d.element, pair[1], where);
                }
            }
            return out;
        }
        default:
            return p;
    }
}

// A dictionary key in its saved form, and back to the table's text form.
Value encodeKey(const TypeDesc& keyDesc, const std::string& text) {
    if (keyDesc.kind == MemberKind::String) return text;
    int64_t n = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), n);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return text;
    return n;
}

std::string decodeKey(const TypeDesc& keyDesc, const Value& p, const std::string& where) {
    if (keyDesc.kind == MemberKind::String) {
        if (!p.is_string()) fail(where + ": expected a text key");
        return p.get<std::string>();
    }
    if (!p.is_number_integer()) fail(where + ": expected an integer key");
    return std::to_string(p.get<int64_t>());
}

const EntryRefs::Ref& require(const EntryRefs& entries, const std::string& name, const std::string& className) {
    const EntryRefs::Ref* e = entries.find(name);
    if (!e) fail(className + ": missing entry " + name);
    return *e;
}

Value typedValue(const EntryRefs::Ref& e, const TypeDesc& d, const std::string& where) {
    if (e.type == "null") return Value();
    if (e.type != typeNameOf(d)) fail(where + ": saved as " + std::string(e.type) + ", expected " + typeNameOf(d));
    return decodePayload(d, *e.value, where);
}

// ---- The byte form written straight from an object's value form ----
// The same bytes as building the entry tree and handing it to Value::to_msgpack, without
// the second tree. Saves write their bytes from the objects themselves (MemberTable's pack);
// this writer of the value form is the reference they are checked against, and what a
// member type without a direct writer is written through.

// The members of an object's value form in table order: toValue writes them in that order,
// so each lookup is the next key, with a search only when one is out of place.
class MemberCursor {
public:
    explicit MemberCursor(const Value& object) : object_(object.is_object() ? &object : nullptr) {}
    const Value& next(const std::string& name) {
        static const Value kAbsent;
        if (!object_) return kAbsent;
        const auto& items = object_->get_ref<const Value::object_t&>();
        if (at_ < items.size()) {
            auto here = items.begin() + static_cast<std::ptrdiff_t>(at_);
            if (here->first == name) {
                ++at_;
                return here->second;
            }
        }
        auto it = object_->find(name);
        return it == object_->end() ? kAbsent : *it;
    }

private:
    const Value* object_;
    size_t at_ = 0;
};

// The number of pairs pairsOf gives for a dictionary's value form.
size_t pairCount(const TypeDesc& m, const Value& v) {
    if (objectKeyed(m)) {
        size_t n = 0;
        if (v.is_array())
            for (auto& p : v)
                if (p.is_array() && p.size() == 2) ++n;
        return n;
    }
    return v.is_object() ? v.size() : 0;
}

void packPayload(PackWriter& w, const TypeDesc& d, const Value& v);

// The entries of one member of an object from the member's value form `m`.
void packMemberEntries(PackWriter& w, const std::string& name, const TypeDesc& d, const Value& m) {
    if (d.isLooseDictionary()) {
        w.arrayHeader(3);
        if (m.is_null()) {
            w.text({name, "+null"});
            w.text("null");
            w.nil();
        } else {
            w.text({name, "+json"});
            w.text("string");
            w.text(m.dump(-1, ' ', false, Value::error_handler_t::replace));
        }
    } else if (isDictionary(d)) {
        if (m.is_null()) {
            w.arrayHeader(3);
            w.text({name, "+null"});
            w.text("null");
            w.nil();
            return;
        }
        const TypeDesc& map = mapDescOf(d);
        const bool byObject = objectKeyed(map);
        w.arrayHeader(3);
        w.text({name, "+Count"});
        w.text("int");
        w.integer(static_cast<int64_t>(pairCount(map, m)));
        size_t i = 0;
        auto pair = [&](const Value& k, const Value& val) {
            char digits[24];
            auto res = std::to_chars(digits, digits + sizeof digits, i++);
            std::string_view index(digits, static_cast<size_t>(res.ptr - digits));
            w.arrayHeader(3);
            w.text({name, "+Item", index, "+k"});
            w.text(typeNameOf(*map.key));
            if (byObject) packPayload(w, *map.key, k);
            else w.value(encodeKey(*map.key, k.get_ref<const Value::string_t&>()));
            w.arrayHeader(3);
            w.text({name, "+Item", index, "+v"});
            w.text(val.is_null() ? std::string_view("null") : std::string_view(typeNameOf(*map.element)));
            packPayload(w, *map.element, val);
        };
        if (byObject) {
            if (m.is_array())
                for (auto& p : m)
                    if (p.is_array() && p.size() == 2) pair(p[0], p[1]);
        } else if (m.is_object()) {
            for (auto it = m.begin(); it != m.end(); ++it) pair(Value(it.key()), it.value());
        }
    } else {
        w.arrayHeader(3);
        w.text(name);
        w.text(m.is_null() ? std::string_view("null") : std::string_view(typeNameOf(d)));
        packPayload(w, d, m);
    }
}

void packObject(PackWriter& w, const MemberTableBase& table, const Value& v, const Value* id) {
    size_t entries = 0;
    {
        MemberCursor members(v);
        for (auto& info : table.entryInfos()) {
            if (info.flags & MemberFlags::NoSave) continue;
            const TypeDesc& d = *info.type;
            const Value& m = members.next(info.name);
            if (!d.isLooseDictionary() && isDictionary(d) && !m.is_null()) entries += 1 + 2 * pairCount(mapDescOf(d), m);
            else entries += 1;
        }
    }
    w.mapHeader(id ? 3 : 2);
    w.text("c");
    w.text(table.className());
    w.text("e");
    w.arrayHeader(entries);
    MemberCursor members(v);
    for (auto& info : table.entryInfos()) {
        if (info.flags & MemberFlags::NoSave) continue;
        packMemberEntries(w, info.name, *info.type, members.next(info.name));
    }
    if (id) {
        w.text("i");
        w.value(*id);
    }
}

void packPayload(PackWriter& w, const TypeDesc& d, const Value& v) {
    switch (d.kind) {
        case MemberKind::Nullable:
            if (v.is_null()) w.nil();
            else packPayload(w, *d.element, v);
            return;
        case MemberKind::Object: {
            if (v.is_null()) {
                w.nil();
                return;
            }
            if (auto r = v.find(member_detail::kRefKey); r != v.end()) {
                w.mapHeader(1);  // an object already written: only its id
                w.text("r");
                w.value(*r);
                return;
            }
            const MemberTableBase& table = nestedTableOf(d);
            auto i = v.find(member_detail::kIdKey);
            packObject(w, table, v, i != v.end() ? &*i : nullptr);
            return;
        }
        case MemberKind::List:
            if (!v.is_array()) {
                w.arrayHeader(0);
                return;
            }
            w.arrayHeader(v.size());
            for (auto& e : v) packPayload(w, *d.element, e);
            return;
        case MemberKind::Map: {
            w.arrayHeader(pairCount(d, v));
            if (objectKeyed(d)) {
                if (v.is_array())
                    for (auto& p : v)
                        if (p.is_array() && p.size() == 2) {
                            w.arrayHeader(2);
                            packPayload(w, *d.key, p[0]);
                            packPayload(w, *d.element, p[1]);
                        }
            } else if (v.is_object()) {
                for (auto it = v.begin(); it != v.end(); ++it) {
                    w.arrayHeader(2);
                    w.text(it.key());
                    packPayload(w, *d.element, it.value());
                }
            }
            return;
        }
        default:
            w.value(v);
            return;
    }
}
}  // namespace

void member_detail::packValueForm(PackWriter& w, const TypeDesc& d, const Value& v) { packPayload(w, d, v); }

void member_detail::packMemberValueForm(PackWriter& w, const std::string& name, const TypeDesc& d, const Value& v) {
    packMemberEntries(w, name, d, v);
}

void SerializationEntries::add(std::string name, std::string type, Value value) {
    entries_.push_back({std::move(name), std::move(type), std::move(value)});
}

const SerializationEntries::Entry* SerializationEntries::find(const std::string& name) const {
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

Value SerializationEntries::toTree(const std::string& className) const {
    Value list = Value::array();
    for (auto& e : entries_) list.push_back(Value::array({e.name, e.type, e.value}));
    Value tree = Value::object();
    tree["c"] = className;
    tree["e"] = std::move(list);
    return tree;
}

Value SerializationEntries::takeTree(const std::string& className) && {
    Value list = Value::array();
    list.get_ref<Value::array_t&>().reserve(entries_.size());
    for (auto& e : entries_) {
        Value item = Value::array();
        item.push_back(std::move(e.name));
        item.push_back(std::move(e.type));
        item.push_back(std::move(e.value));
        list.push_back(std::move(item));
    }
    entries_.clear();
    Value tree = Value::object();
    tree.get_ref<Value::object_t&>().reserve(3);  // room for the id a shared object adds
    tree["c"] = className;
    tree["e"] = std::move(list);
    return tree;
}

SerializationEntries SerializationEntries::fromTree(const Value& tree, std::string* className) {
    if (!tree.is_object()) fail("a saved object is not an object");
    auto c = tree.find("c");
    auto e = tree.find("e");
    if (c == tree.end() || !c->is_string() || e == tree.end() || !e->is_array()) fail("a saved object lacks its class or entries");
    if (className) *className = c->get<std::string>();
    SerializationEntries out;
    for (auto& item : *e) {
        if (!item.is_array() || item.size() != 3 || !item[0].is_string() || !item[1].is_string())
            fail("malformed entry in a saved " + c->get<std::string>());
        out.add(item[0].get<std::string>(), item[1].get<std::string>(), item[2]);
    }
    return out;
}

namespace {

Value readRefs(const MemberTableBase& table, const EntryRefs& entries) {
    Value out = Value::object();
    // Member names are unique in a table: each is appended (no search of the earlier keys)
    // into reserved room, with one more place for the id of a shared object.
    auto& items = out.get_ref<Value::object_t&>();
    items.reserve(table.entryInfos().size() + 1);
    const std::string& cls = table.className();
    for (auto& info : table.entryInfos()) {
        if (info.flags & MemberFlags::NoSave) continue;
        const TypeDesc& d = *info.type;
        std::string where = cls + "." + info.name;
        if (isDictionary(d) || d.isLooseDictionary()) {
            if (entries.contains(info.name + "+null")) continue;  // construction's value stays
        }
        if (d.isLooseDictionary()) {
            const auto& e = require(entries, info.name + "+json", cls);
            if (!e.value->is_string()) fail(where + ": the dictionary text is not text");
            Value parsed = Value::parse(e.value->get_ref<const Value::string_t&>(), nullptr, false);
            items.emplace_back(info.name, parsed.is_object() ? std::move(parsed) : Value());
        } else if (isDictionary(d)) {
            const TypeDesc& m = mapDescOf(d);
            const auto& count = require(entries, info.name + "+Count", cls);
            if (!count.value->is_number_integer() || count.value->get<int64_t>() < 0) fail(where + ": bad count");
            const bool byObject = objectKeyed(m);
            Value map = byObject ? Value::array() : Value::object();
            int64_t n = count.value->get<int64_t>();
            if (n > static_cast<int64_t>(entries.size())) fail(where + ": the count exceeds the entries");
            for (int64_t i = 0; i < n; ++i) {
                std::string item = info.name + "+Item" + std::to_string(i);
                const auto& k = require(entries, item + "+k", cls);
                const auto& v = require(entries, item + "+v", cls);
                if (k.type != typeNameOf(*m.key)) fail(where + ": key saved as " + std::string(k.type));
                if (byObject) {
                    // Built by moves: a braced list would copy both trees.
                    Value pair = Value::array();
                    pair.push_back(decodePayload(*m.key, *k.value, where));
                    pair.push_back(typedValue(v, *m.element, where));
                    map.push_back(std::move(pair));
                } else {
                    map[decodeKey(*m.key, *k.value, where)] = typedValue(v, *m.element, where);
                }
            }
            items.emplace_back(info.name, std::move(map));
        } else if ((info.flags & MemberFlags::MayBeAbsent) && !entries.find(info.name)) {
            continue;  // a save older than the member: the table fills it
        } else {
            items.emplace_back(info.name, typedValue(require(entries, info.name, cls), d, where));
        }
    }
    return out;
}

}  // namespace


// ---- The entries' round trip, done on the value form itself ----
// readEntries(writeEntries(v)) without the entry trees in between: a deep copy (Clone) is
// that round trip, and building the two trees of a whole run state (every member an array
// of name, type and payload) cost far more than the copy itself. Each step below does what
// the encoding and then the decoding of that kind does; members are moved, not copied.
namespace {

// Where a settled value sits ("Class.member"), for the error messages only: made into text
// when a message needs it (joined for every member, it was a fifth of a copy's cost).
struct Where {
    const std::string& cls;
    const std::string& name;
    std::string text() const { return cls + "." + name; }
};

void settlePayload(const TypeDesc& d, Value& v, const Where& where);

// A dictionary key's text as its saved form gives it back (decodeKey of encodeKey).
std::string settleKey(const TypeDesc& keyDesc, const std::string& text, const Where& where) {
    if (keyDesc.kind == MemberKind::String) return text;
    Value saved = encodeKey(keyDesc, text);
    if (!saved.is_number_integer()) fail(where.text() + ": expected an integer key");
    return std::to_string(saved.get<int64_t>());
}

// A text-keyed dictionary member settled: its values in place, and its pairs rebuilt only
// when a key's text changes on the way (a key the value form did not write canonically).
void settleTextKeyed(const TypeDesc& map, Value& m, const Where& where) {
    bool keysKept = true;
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (!it.value().is_null()) settlePayload(*map.element, it.value(), where);
        if (keysKept && settleKey(*map.key, it.key(), where) != it.key()) keysKept = false;
    }
    if (keysKept) return;
    Value byText = Value::object();
    for (auto it = m.begin(); it != m.end(); ++it)
        byText[settleKey(*map.key, it.key(), where)] = std::move(it.value());
    m = std::move(byText);
}

// An object-keyed dictionary's pairs settled, each [key, value]; `skipNullValues` leaves a
// null value as it is (the member form does, the nested form settles it too). In place when
// every item is a pair, as the value form writes them; else rebuilt without the others.
void settlePairs(const TypeDesc& map, Value& m, const Where& where, bool skipNullValues) {
    bool allPairs = m.is_array();
    if (allPairs)
        for (auto& p : m)
            if (!p.is_array() || p.size() != 2) {
                allPairs = false;
                break;
            }
    if (allPairs) {
        for (auto& p : m) {
            settlePayload(*map.key, p[0], where);
            if (!skipNullValues || !p[1].is_null()) settlePayload(*map.element, p[1], where);
        }
        return;
    }
    Value pairs = Value::array();
    if (m.is_array())
        for (auto& p : m)
            if (p.is_array() && p.size() == 2) {
                Value pair = Value::array();
                Value k = std::move(p[0]);
                Value e = std::move(p[1]);
                settlePayload(*map.key, k, where);
                if (!skipNullValues || !e.is_null()) settlePayload(*map.element, e, where);
                pair.push_back(std::move(k));
                pair.push_back(std::move(e));
                pairs.push_back(std::move(pair));
            }
    m = std::move(pairs);
}

// One saved member of an object, settled where it is. False when the member would be left
// out of the settled object (a null dictionary: construction's value stays).
bool settleMember(const MemberTableBase::EntryInfo& info, Value& m, const std::string& cls) {
    const TypeDesc& d = *info.type;
    const Where where{cls, info.name};
    if (d.isLooseDictionary()) {
        if (m.is_null()) return false;
        Value parsed = Value::parse(member_detail::looseText(m), nullptr, false);
        m = parsed.is_object() ? std::move(parsed) : Value();
    } else if (isDictionary(d)) {
        if (m.is_null()) return false;
        const TypeDesc& map = mapDescOf(d);
        if (objectKeyed(map)) settlePairs(map, m, where, true);
        else if (m.is_object()) settleTextKeyed(map, m, where);
        else m = Value::object();
    } else if (!m.is_null()) {
        settlePayload(d, m, where);
    }
    return true;
}

// The object settled without being rebuilt, when it is as the value form writes it: every
// saved member once, in table order, then (nested only) its integer id, and no null
// dictionary. False, with the object untouched, otherwise.
bool settleObjectInPlace(const MemberTableBase& table, Value& v, bool nested) {
    if (!v.is_object()) return false;
    auto& own = v.get_ref<Value::object_t&>();
    size_t at = 0;
    for (auto& info : table.entryInfos()) {
        if (info.flags & MemberFlags::NoSave) continue;
        if (at >= own.size()) return false;
        const auto& item = *(own.begin() + static_cast<std::ptrdiff_t>(at));
        if (item.first != info.name) return false;
        const TypeDesc& d = *info.type;
        if ((d.isLooseDictionary() || isDictionary(d)) && item.second.is_null()) return false;
        ++at;
    }
    if (at < own.size()) {
        const auto& id = *(own.begin() + static_cast<std::ptrdiff_t>(at));
        if (!nested || at + 1 != own.size() || id.first != member_detail::kIdKey || !id.second.is_number_integer())
            return false;
    }
    at = 0;
    const std::string& cls = table.className();
    for (auto& info : table.entryInfos()) {
        if (info.flags & MemberFlags::NoSave) continue;
        settleMember(info, (own.begin() + static_cast<std::ptrdiff_t>(at))->second, cls);
        ++at;
    }
    return true;
}

Value settleObject(const MemberTableBase& table, Value& v, bool nested) {
    Value out = Value::object();
    auto& items = out.get_ref<Value::object_t&>();
    items.reserve(table.entryInfos().size() + 1);
    const std::string& cls = table.className();
    Value* object = v.is_object() ? &v : nullptr;
    size_t at = 0;
    // The members in table order, as toValue writes them (a search only when one is not next).
    auto member = [&](const std::string& name) -> Value* {
        if (!object) return nullptr;
        auto& own = object->get_ref<Value::object_t&>();
        if (at < own.size()) {
            auto here = own.begin() + static_cast<std::ptrdiff_t>(at);
            if (here->first == name) {
                ++at;
                return &here->second;
            }
        }
        auto it = own.find(name);
        return it == own.end() ? nullptr : &it->second;
    };
    for (auto& info : table.entryInfos()) {
        if (info.flags & MemberFlags::NoSave) continue;
        Value* found = member(info.name);
        Value absent;
        Value& m = found ? *found : absent;
        if (settleMember(info, m, cls)) items.emplace_back(info.name, std::move(m));
    }
    if (nested && object) {
        if (auto i = object->find(member_detail::kIdKey); i != object->end()) {
            if (!i->is_number_integer()) fail(cls + ": bad object id");
            items.emplace_back(member_detail::kIdKey, std::move(*i));
        }
    }
    return out;
}

void settlePayload(const TypeDesc& d, Value& v, const Where& where) {
    switch (d.kind) {
        case MemberKind::Nullable:
            if (!v.is_null()) settlePayload(*d.element, v, where);
            return;
        case MemberKind::Object: {
            if (v.is_null()) return;
            if (auto r = v.find(member_detail::kRefKey); r != v.end()) {
                if (!r->is_number_integer()) fail(where.text() + ": bad object reference");
                Value ref = Value::object();
                ref[member_detail::kRefKey] = std::move(*r);
                v = std::move(ref);
                return;
            }
            const MemberTableBase& table = nestedTableOf(d);
            if (settleObjectInPlace(table, v, true)) return;
            Value settled = settleObject(table, v, true);
            v = std::move(settled);
            return;
        }
        case MemberKind::List:
            if (!v.is_array()) {
                v = Value::array();
                return;
            }
            for (auto& e : v) settlePayload(*d.element, e, where);
            return;
        case MemberKind::Map: {
            if (objectKeyed(d)) {
                settlePairs(d, v, where, false);
            } else if (!v.is_object()) {
                v = Value::object();
            } else {
                for (auto it = v.begin(); it != v.end(); ++it) settlePayload(*d.element, it.value(), where);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace

namespace {

// A JSON text written through a cursor into a buffer kept per thread (a push of each
// character with its own check was most of the cost of writing one).
class JsonText {
public:
    explicit JsonText(std::vector<char>& buffer) : buffer_(buffer) {
        if (buffer_.size() < 256) buffer_.resize(256);
        p_ = buffer_.data();
        end_ = p_ + buffer_.size();
    }
    // The cursor, with at least n characters of room after it.
    char* room(size_t n) {
        if (static_cast<size_t>(end_ - p_) < n) [[unlikely]]
            grow(n);
        return p_;
    }
    void moveTo(char* p) { p_ = p; }
    void put(char c) {
        *room(1) = c;
        ++p_;
    }
    void put(std::string_view s) {
        std::memcpy(room(s.size()), s.data(), s.size());
        p_ += s.size();
    }
    std::string_view view() const { return std::string_view(buffer_.data(), static_cast<size_t>(p_ - buffer_.data())); }

private:
    [[gnu::noinline]] void grow(size_t n) {
        const size_t at = static_cast<size_t>(p_ - buffer_.data());
        buffer_.resize(std::max(buffer_.size() * 2, at + n));
        p_ = buffer_.data() + at;
        end_ = buffer_.data() + buffer_.size();
    }
    std::vector<char>& buffer_;
    char* p_;
    char* end_;
};

// A text of printable ASCII other than the quote and the backslash: written as it is.
bool plainJsonText(std::string_view s, JsonText& out) {
    for (unsigned char c : s)
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
    char* p = out.room(s.size() + 2);
    *p++ = '"';
    std::memcpy(p, s.data(), s.size());
    p += s.size();
    *p++ = '"';
    out.moveTo(p);
    return true;
}

// The JSON text of a value that holds nothing but objects, lists, numbers, booleans, nulls
// and plain texts, as the library writes it (a float by the library's own shortest digits,
// a float that is not finite as null); false for anything else (a text to escape or check as
// UTF-8, bytes).
bool plainJson(const Value& v, JsonText& out) {
    switch (v.type()) {
        case Value::value_t::null: out.put("null"); return true;
        case Value::value_t::boolean: out.put(v.get<bool>() ? std::string_view("true") : std::string_view("false")); return true;
        case Value::value_t::number_integer: {
            char* p = out.room(24);
            out.moveTo(std::to_chars(p, p + 24, v.get<int64_t>()).ptr);
            return true;
        }
        case Value::value_t::number_unsigned: {
            char* p = out.room(24);
            out.moveTo(std::to_chars(p, p + 24, v.get<uint64_t>()).ptr);
            return true;
        }
        case Value::value_t::number_float: {
            const double d = v.get<double>();
            if (!std::isfinite(d)) {
                out.put("null");
            } else {
                char* p = out.room(64);  // the library's own number buffer
                out.moveTo(nlohmann::detail::to_chars(p, p + 64, d));
            }
            return true;
        }
        case Value::value_t::string: {
            const auto& s = v.get_ref<const Value::string_t&>();
            return plainJsonText(std::string_view(s.data(), s.size()), out);
        }
        // Over the containers themselves: the library's iterators check their kind at every step.
        case Value::value_t::array: {
            out.put('[');
            bool first = true;
            for (const auto& e : v.get_ref<const Value::array_t&>()) {
                if (!first) out.put(',');
                first = false;
                if (!plainJson(e, out)) return false;
            }
            out.put(']');
            return true;
        }
        case Value::value_t::object: {
            out.put('{');
            bool first = true;
            for (const auto& [k, e] : v.get_ref<const Value::object_t&>()) {
                if (!first) out.put(',');
                first = false;
                if (!plainJsonText(std::string_view(k.data(), k.size()), out)) return false;
                out.put(':');
                if (!plainJson(e, out)) return false;
            }
            out.put('}');
            return true;
        }
        default: return false;
    }
}

}  // namespace

namespace {

// True when a and b have the same JSON text because they are the same tree: the same kind at
// every node (the library's == holds 1 and 1.0 and 1u alike, whose texts differ), a float by
// its bits (0.0 and -0.0 are written apart), objects with the same keys in the same order.
bool sameTree(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::value_t::null:
        case Value::value_t::discarded: return true;
        // Through references: the library's get converts through a check of every kind.
        case Value::value_t::boolean: return a.get_ref<const bool&>() == b.get_ref<const bool&>();
        case Value::value_t::number_integer: return a.get_ref<const int64_t&>() == b.get_ref<const int64_t&>();
        case Value::value_t::number_unsigned: return a.get_ref<const uint64_t&>() == b.get_ref<const uint64_t&>();
        case Value::value_t::number_float:
            return std::bit_cast<uint64_t>(a.get_ref<const double&>()) == std::bit_cast<uint64_t>(b.get_ref<const double&>());
        case Value::value_t::string: return a.get_ref<const Value::string_t&>() == b.get_ref<const Value::string_t&>();
        case Value::value_t::binary: return a.get_binary() == b.get_binary();
        case Value::value_t::array: {
            const auto& x = a.get_ref<const Value::array_t&>();
            const auto& y = b.get_ref<const Value::array_t&>();
            if (x.size() != y.size()) return false;
            for (size_t i = 0; i < x.size(); ++i)
                if (!sameTree(x[i], y[i])) return false;
            return true;
        }
        case Value::value_t::object: {
            const auto& x = a.get_ref<const Value::object_t&>();
            const auto& y = b.get_ref<const Value::object_t&>();
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
                if (i->first != j->first || !sameTree(i->second, j->second)) return false;
            return true;
        }
    }
    return false;
}

std::string_view writeLooseText(const Value& v) {
    thread_local std::vector<char> buffer;
    thread_local std::string escaped;
    JsonText out(buffer);
    if (plainJson(v, out)) return out.view();
    // Text from a server reply need not be UTF-8: such bytes are saved as U+FFFD.
    escaped = v.dump(-1, ' ', false, Value::error_handler_t::replace);
    return escaped;
}

}  // namespace

// The library's writer goes through a virtual call per character: the loose dictionaries of
// a run state (skill parameters: whole numbers, rates and plain names) were a seventh of a
// save. They all but never change from save to save, so the text last written for a value at
// its address is kept with a copy of the value, and given again while the value is still the
// same tree as its copy (comparing is a few times cheaper than writing the rates' digits). A
// value at an address used again is compared like any other.
std::string_view member_detail::looseText(const Value& v) {
    struct Kept {
        Value copy;
        std::string text;
    };
    thread_local std::unordered_map<const Value*, Kept> kept;
    auto it = kept.find(&v);
    if (it != kept.end() && sameTree(v, it->second.copy)) return it->second.text;
    const std::string_view text = writeLooseText(v);
    if (it == kept.end()) {
        if (kept.size() >= 4096) kept.clear();  // bounded: the dictionaries of a few run states
        it = kept.emplace(&v, Kept{}).first;
    }
    it->second.copy = v;
    it->second.text.assign(text.data(), text.size());
    return it->second.text;
}

namespace serialization_detail {

std::vector<uint8_t> encodeBytes(const MemberTableBase& table, const Value& objectValue) {
    std::vector<uint8_t> out;
    out.reserve(64 * 1024);
    {
        PackWriter w(out);  // gives the vector its size when it ends
        packObject(w, table, objectValue, nullptr);
    }
    return out;
}

void writeEntries(const MemberTableBase& table, const Value& objectValue, SerializationEntries& out) {
    for (auto& info : table.entryInfos()) {
        if (info.flags & MemberFlags::NoSave) continue;
        const TypeDesc& d = *info.type;
        static const Value kAbsent;
        auto it = objectValue.find(info.name);
        const Value& v = it == objectValue.end() ? kAbsent : *it;  // no copy of the member's tree
        if (d.isLooseDictionary()) {
            if (v.is_null()) out.add(info.name + "+null", "null", Value());
            // Text from a server reply need not be UTF-8, which JSON text must be: such
            // bytes are saved as U+FFFD rather than the whole save failing.
            else out.add(info.name + "+json", "string", v.dump(-1, ' ', false, Value::error_handler_t::replace));
        } else if (isDictionary(d)) {
            if (v.is_null()) {
                out.add(info.name + "+null", "null", Value());
                continue;
            }
            const TypeDesc& m = mapDescOf(d);
            std::vector<Value> keys;
            auto pairs = pairsOf(m, v, keys);
            out.add(info.name + "+Count", "int", static_cast<int64_t>(pairs.size()));
            int i = 0;
            for (auto& [k, val] : pairs) {
                std::string item = info.name + "+Item" + std::to_string(i++);
                if (objectKeyed(m)) out.add(item + "+k", typeNameOf(*m.key), encodePayload(*m.key, *k));
                else out.add(item + "+k", typeNameOf(*m.key), encodeKey(*m.key, k->get_ref<const Value::string_t&>()));
                out.add(item + "+v", val->is_null() ? "null" : typeNameOf(*m.element), encodePayload(*m.element, *val));
            }
        } else {
            out.add(info.name, v.is_null() ? "null" : typeNameOf(d), encodePayload(d, v));
        }
    }
}

Value readEntries(const MemberTableBase& table, const SerializationEntries& entries) {
    return readRefs(table, refsOf(entries));
}

Value settleEntries(const MemberTableBase& table, Value&& objectValue) {
    if (settleObjectInPlace(table, objectValue, false)) return std::move(objectValue);
    return settleObject(table, objectValue, false);
}

Value readTree(const MemberTableBase& table, const Value& tree) {
    std::string className;
    EntryRefs entries = refsOfTree(tree, &className);
    if (className != table.className())
        fail("the saved object is a " + className + ", not a " + table.className());
    return readRefs(table, entries);
}

}  // namespace serialization_detail

std::vector<uint8_t> SerializationHelper::toBytes(const Value& tree) { return Value::to_msgpack(tree); }

Value SerializationHelper::fromBytes(const std::vector<uint8_t>& bytes) {
    try {
        return Value::from_msgpack(bytes);
    } catch (const std::exception& e) {
        throw SerializationException(std::string("the saved bytes do not decode: ") + e.what());
    }
}
