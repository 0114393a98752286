#include "foundation/SerializationHelper.h"

#include <charconv>

namespace {

using Entries = SerializationEntries;

[[noreturn]] void fail(const std::string& what) { throw SerializationException(what); }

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
std::vector<std::pair<Value, const Value*>> pairsOf(const TypeDesc& m, const Value& v) {
    std::vector<std::pair<Value, const Value*>> out;
    if (objectKeyed(m)) {
        if (v.is_array())
            for (auto& p : v)
                if (p.is_array() && p.size() == 2) out.emplace_back(p[0], &p[1]);
    } else if (v.is_object()) {
        for (auto& [k, e] : v.items()) out.emplace_back(Value(k), &e);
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
            if (v.is_array())
                for (auto& e : v) out.push_back(encodePayload(*d.element, e));
            return out;
        }
        case MemberKind::Map: {
            Value out = Value::array();
            for (auto& [k, e] : pairsOf(d, v)) {
                Value pair = Value::array();
                pair.push_back(objectKeyed(d) ? encodePayload(*d.key, k) : k);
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
    Entries nested = Entries::fromTree(p, &className);
    if (className != table.className()) fail(where + ": saved as " + className + ", expected " + table.className());
    Value out = serialization_detail::readEntries(table, nested);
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
                if (byObject)
                    out.push_back(Value::array({decodePayload(*d.key, pair[0], where), decodePayload(*d.element, pair[1], where)}));
                else
                    out[pair[0].get<std::string>()] = decodePayload(*d.element, pair[1], where);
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

const Entries::Entry& require(const Entries& entries, const std::string& name, const std::string& className) {
    const Entries::Entry* e = entries.find(name);
    if (!e) fail(className + ": missing entry " + name);
    return *e;
}

Value typedValue(const Entries::Entry& e, const TypeDesc& d, const std::string& where) {
    if (e.type == "null") return Value();
    if (e.type != typeNameOf(d)) fail(where + ": saved as " + e.type + ", expected " + typeNameOf(d));
    return decodePayload(d, e.value, where);
}

}  // namespace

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
    for (auto& e : entries_) {
        Value item = Value::array();
        item.push_back(std::move(e.name));
        item.push_back(std::move(e.type));
        item.push_back(std::move(e.value));
        list.push_back(std::move(item));
    }
    entries_.clear();
    Value tree = Value::object();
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

namespace serialization_detail {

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
            auto pairs = pairsOf(m, v);
            out.add(info.name + "+Count", "int", static_cast<int64_t>(pairs.size()));
            int i = 0;
            for (auto& [k, val] : pairs) {
                std::string item = info.name + "+Item" + std::to_string(i++);
                if (objectKeyed(m)) out.add(item + "+k", typeNameOf(*m.key), encodePayload(*m.key, k));
                else out.add(item + "+k", typeNameOf(*m.key), encodeKey(*m.key, k.get<std::string>()));
                out.add(item + "+v", val->is_null() ? "null" : typeNameOf(*m.element), encodePayload(*m.element, *val));
            }
        } else {
            out.add(info.name, v.is_null() ? "null" : typeNameOf(d), encodePayload(d, v));
        }
    }
}

Value readEntries(const MemberTableBase& table, const SerializationEntries& entries) {
    Value out = Value::object();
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
            if (!e.value.is_string()) fail(where + ": the dictionary text is not text");
            Value parsed = Value::parse(e.value.get<std::string>(), nullptr, false);
            out[info.name] = parsed.is_object() ? parsed : Value();
        } else if (isDictionary(d)) {
            const TypeDesc& m = mapDescOf(d);
            const auto& count = require(entries, info.name + "+Count", cls);
            if (!count.value.is_number_integer() || count.value.get<int64_t>() < 0) fail(where + ": bad count");
            const bool byObject = objectKeyed(m);
            Value map = byObject ? Value::array() : Value::object();
            int64_t n = count.value.get<int64_t>();
            if (n > static_cast<int64_t>(entries.size())) fail(where + ": the count exceeds the entries");
            for (int64_t i = 0; i < n; ++i) {
                std::string item = info.name + "+Item" + std::to_string(i);
                const auto& k = require(entries, item + "+k", cls);
                const auto& v = require(entries, item + "+v", cls);
                if (k.type != typeNameOf(*m.key)) fail(where + ": key saved as " + k.type);
                if (byObject)
                    map.push_back(Value::array({decodePayload(*m.key, k.value, where), typedValue(v, *m.element, where)}));
                else
                    map[decodeKey(*m.key, k.value, where)] = typedValue(v, *m.element, where);
            }
            out[info.name] = std::move(map);
        } else {
            out[info.name] = typedValue(require(entries, info.name, cls), d, where);
        }
    }
    return out;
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
