#pragma once
// Deep copies member by member (Clone): what the save scheme's round trip gives (the value
// form of the object, settled as its saved entries read back, read into a new object),
// without building that value form. A battle copies its whole run state at every fight's
// start, and the two trees of the round trip were most of that copy's cost.
//
// What the round trip does, and so what this does, member by member:
//   - members the table leaves out (and NoSave ones) keep the new object's values;
//   - a float becomes the float of the double its shortest text reads as (the value form's);
//   - a dictionary (or loose dictionary) that is null is left out: the new object keeps
//     what construction gave it, or what the table's absentReadsAs fills in;
//   - a loose dictionary member is read back from its JSON text (whole numbers come back
//     as the text reads them, a value that is no object as null), while a loose value held
//     inside a list or a dictionary is copied as it is;
//   - a shared object of a class is copied once per copy, however often it is reached, so
//     sharing and cycles survive; a shared value of any other type is copied anew each time;
//   - a weak link refers to the copy of its object when the copied graph owns that copy,
//     and expires otherwise;
//   - the failures of the round trip (a key type it cannot read back, one object reached
//     as two types) fail here too, naming the member.
// A graph with a member type of a codec of its own (not one of MemberTable's) is copied
// through the value form itself: copiesDirectly below tells which.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "foundation/MemberTable.h"

namespace member_detail {

// The copies of the shared objects of one copy, by the address of their source: the copy of
// an object reached again, and of one being copied when a cycle comes back to it. It keeps
// them alive until the copy ends, as the reading scope of the round trip does, so a weak
// link to an object the graph owns only later still finds it.
class CopyScope {
public:
    struct Copied {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    CopyScope() { index_.reserve(1024); }
    // The copy of the object at `source`, or null; `id` is its id in the round trip's terms.
    const Copied* find(const void* source, int64_t* id) {
        const int64_t* at = index_.find(source);
        if (!at) return nullptr;
        *id = *at + 1;
        return &copies_[static_cast<size_t>(*at)];
    }
    void add(const void* source, std::type_index type, std::shared_ptr<void> object) {
        index_.emplace(source, static_cast<int64_t>(copies_.size()));
        copies_.push_back(Copied{type, std::move(object)});
    }

private:
    WrittenObjects index_;
    std::vector<Copied> copies_;
};

template <typename M> struct IsOrderedMap : std::false_type {};
template <typename K, typename V> struct IsOrderedMap<OrderedMap<K, V>> : std::true_type {};

// The types copied here: the ones MemberTable's own codecs convert. A class or enum whose
// codec was specialised elsewhere is not (its value form is its codec's business).
template <typename M>
constexpr bool copiedDirectly();

template <typename M>
constexpr bool copiedLeaf() {
    if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t> ||
                  std::is_same_v<M, float> || std::is_same_v<M, double> || std::is_same_v<M, std::string> ||
                  std::is_same_v<M, Bytes> || std::is_same_v<M, Value>)
        return true;
    else if constexpr (std::is_enum_v<M>) return requires { typename Codec<M>::U; };
    else if constexpr (HasMembers<M>) return requires { Codec<M>::table(); };
    else return false;
}

template <typename M> struct CopiedContainer : std::false_type {};
template <typename X> struct CopiedContainer<std::optional<X>> : std::bool_constant<copiedDirectly<X>()> {};
template <typename X> struct CopiedContainer<std::shared_ptr<X>> : std::bool_constant<copiedDirectly<X>()> {};
template <typename X> struct CopiedContainer<std::weak_ptr<X>> : std::bool_constant<copiedDirectly<X>()> {};
template <typename X> struct CopiedContainer<std::vector<X>> : std::bool_constant<copiedDirectly<X>()> {};
template <typename K, typename V>
struct CopiedContainer<std::map<K, V>> : std::bool_constant<copiedDirectly<K>() && copiedDirectly<V>()> {};
template <typename K, typename V>
struct CopiedContainer<OrderedMap<K, V>> : std::bool_constant<copiedDirectly<K>() && copiedDirectly<V>()> {};

template <typename M>
constexpr bool copiedDirectly() {
    return copiedLeaf<M>() || CopiedContainer<M>::value;
}

// Whether the value form of a value is null (the round trip then reads a null back).
template <typename M>
bool formIsNull(const M& v) {
    if constexpr (std::is_same_v<M, Value>) return v.is_null();
    else if constexpr (IsOptional<M>::value) return !v || formIsNull(*v);
    else if constexpr (IsShared<M>::value) {
        using X = typename M::element_type;
        if constexpr (HasMembers<X>) return !v;  // in full or as a reference, never null
        else return !v || formIsNull(*v);
    } else if constexpr (IsWeak<M>::value) return formIsNull(v.lock());
    else return false;
}

// A loose dictionary member's JSON text read back: the plain values looseText writes as
// they are (objects, lists, whole numbers, booleans, nulls and printable ASCII texts other
// than the quote and the backslash) are rebuilt as the library's reader gives them (a whole
// number that is not negative comes back unsigned); false for any other, which is read
// back from its text.
inline bool plainText(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
    return true;
}

inline bool readBackPlain(const Value& v, Value& out) {
    switch (v.type()) {
        case Value::value_t::null: out = nullptr; return true;
        case Value::value_t::boolean: out = v.get<bool>(); return true;
        case Value::value_t::number_integer: {
            const int64_t n = v.get<int64_t>();
            if (n >= 0) out = static_cast<uint64_t>(n);
            else out = n;
            return true;
        }
        case Value::value_t::number_unsigned: out = v.get<uint64_t>(); return true;
        case Value::value_t::string: {
            const auto& s = v.get_ref<const Value::string_t&>();
            if (!plainText(std::string_view(s.data(), s.size()))) return false;
            out = s;
            return true;
        }
        case Value::value_t::array: {
            out = Value::array();
            auto& items = out.get_ref<Value::array_t&>();
            items.reserve(v.size());
            for (const auto& e : v) {
                items.emplace_back();
                if (!readBackPlain(e, items.back())) return false;
            }
            return true;
        }
        case Value::value_t::object: {
            // The reader keeps the first place and the last value of a repeated key: such an
            // object (which no reader builds) goes through the text.
            const auto& own = v.get_ref<const Value::object_t&>();
            if (own.size() <= 16) {
                for (auto i = own.begin(); i != own.end(); ++i)
                    for (auto j = own.begin(); j != i; ++j)
                        if (i->first == j->first) return false;
            } else {
                std::unordered_set<std::string_view> keys;
                for (const auto& [k, e] : own)
                    if (!keys.insert(std::string_view(k.data(), k.size())).second) return false;
            }
            out = Value::object();
            auto& items = out.get_ref<Value::object_t&>();
            items.reserve(own.size());
            for (const auto& [k, e] : own) {
                if (!plainText(std::string_view(k.data(), k.size()))) return false;
                items.emplace_back(k, Value());
                if (!readBackPlain(e, items.back().second)) return false;
            }
            return true;
        }
        default: return false;
    }
}

// What a loose dictionary member reads back as: its text parsed, kept when it is an object.
inline Value looseReadBack(const Value& v) {
    Value out;
    if (v.is_object() && readBackPlain(v, out)) return out;
    Value parsed = Value::parse(looseText(v), nullptr, false);
    return parsed.is_object() ? std::move(parsed) : Value();
}

// A dictionary key as it comes back: itself, but for an enum of an unsigned 64-bit type,
// whose key text (of the signed value) its reading may refuse.
template <typename K>
K copiedKey(const K& k) {
    if constexpr (std::is_enum_v<K>) {
        using U = std::underlying_type_t<K>;
        if constexpr (std::is_unsigned_v<U> && sizeof(U) == sizeof(uint64_t)) return keyFromText<K>(keyToText(k));
        else return k;
    } else {
        return k;
    }
}

// `to` set as the round trip sets it from `from`'s value form, where `from` is held inside
// another value (a list's element, a dictionary's value, a nullable's content) or is an
// object's member that is not a dictionary. An object is filled in place (its left-out
// members keep what they hold); anything else is replaced.
template <typename M>
void copyValue(const M& from, M& to, CopyScope& scope);

template <typename T>
void copyObject(const T& from, T& to, CopyScope& scope) {
    T::members().copy(from, to, scope);
}

template <typename M>
void copyValue(const M& from, M& to, CopyScope& scope) {
    if constexpr (std::is_same_v<M, float>) {
        to = static_cast<float>(floatToDouble(from));
    } else if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t> ||
                         std::is_same_v<M, double> || std::is_same_v<M, std::string> || std::is_same_v<M, Bytes> ||
                         std::is_same_v<M, Value>) {
        to = from;
    } else if constexpr (std::is_enum_v<M>) {
        using U = std::underlying_type_t<M>;
        // Saved as a signed 64-bit integer: an unsigned 64-bit value past its range fails to read.
        if constexpr (std::is_unsigned_v<U> && sizeof(U) == sizeof(uint64_t)) Codec<M>::fromValue(Codec<M>::toValue(from), to);
        else to = from;
    } else if constexpr (HasMembers<M>) {
        copyObject(from, to, scope);
    } else if constexpr (IsOptional<M>::value) {
        using X = typename M::value_type;
        if (formIsNull(from)) {
            to.reset();
            return;
        }
        X x{};
        copyValue<X>(*from, x, scope);
        to = std::move(x);
    } else if constexpr (IsShared<M>::value) {
        using X = typename M::element_type;
        if constexpr (HasMembers<X>) {
            if (!from) {
                to.reset();
                return;
            }
            int64_t id = 0;
            if (const CopyScope::Copied* seen = scope.find(static_cast<const void*>(from.get()), &id)) {
                if (seen->type != typeid(X)) fail("reference " + std::to_string(id) + " names an object of another type");
                to = std::static_pointer_cast<X>(seen->object);
                return;
            }
            auto x = std::make_shared<X>();
            // Known before its members are copied, so a cycle back to it finds it.
            scope.add(static_cast<const void*>(from.get()), typeid(X), x);
            copyValue<X>(*from, *x, scope);
            to = std::move(x);
        } else {
            if (formIsNull(from)) {
                to.reset();
                return;
            }
            auto x = std::make_shared<X>();
            copyValue<X>(*from, *x, scope);
            to = std::move(x);
        }
    } else if constexpr (IsWeak<M>::value) {
        using X = typename M::element_type;
        std::shared_ptr<X> strong;
        copyValue<std::shared_ptr<X>>(from.lock(), strong, scope);
        to = strong;
    } else if constexpr (IsVector<M>::value) {
        using X = typename M::value_type;
        M tmp;
        tmp.reserve(from.size());
        for (const auto& e : from) {
            X x{};
            copyValue<X>(e, x, scope);
            tmp.push_back(std::move(x));
        }
        to = std::move(tmp);
    } else if constexpr (IsMap<M>::value) {
        using V = typename M::mapped_type;
        M tmp;
        for (const auto& [k, e] : from) {
            V x{};
            copyValue<V>(e, x, scope);
            tmp[copiedKey(k)] = std::move(x);
        }
        to = std::move(tmp);
    } else if constexpr (IsOrderedMap<M>::value) {
        using K = typename IsDictionary<M>::Key;
        using V = typename IsDictionary<M>::Item;
        using C = Codec<M>;
        M tmp;
        if constexpr (C::kTextKeys) {
            for (const auto& [k, e] : from) {
                V x{};
                copyValue<V>(e, x, scope);
                tmp[copiedKey(k)] = std::move(x);
            }
        } else if constexpr (C::kObjectKeys) {
            for (const auto& [k, e] : from) {
                K key{};
                copyValue<K>(k, key, scope);
                V x{};
                copyValue<V>(e, x, scope);
                tmp[key] = std::move(x);  // copies of keys that only left-out members told apart are one
            }
        } else {
            // Its value form is a list of pairs, which the scheme reads as a dictionary by text.
            fail("expected a list of pairs, got {}");
        }
        to = std::move(tmp);
    } else {
        static_assert(copiedDirectly<M>(), "a type of its own codec is copied through its value form");
    }
}

// One member of an object copied as the round trip copies it; false when the round trip
// leaves it out (a null dictionary or loose dictionary), `to` untouched.
template <typename M>
bool copyMember(const M& from, M& to, CopyScope& scope) {
    using S = MemberShape<M>;
    if constexpr (S::loose) {
        if (formIsNull(from)) return false;
        if constexpr (IsWeak<M>::value) {
            const auto held = from.lock();
            Codec<M>::fromValue(looseReadBack(*held), to);
        } else if constexpr (IsShared<M>::value) {
            Value back = looseReadBack(*from);
            if (back.is_null()) to.reset();
            else to = std::make_shared<Value>(std::move(back));
        } else {
            Value back = looseReadBack(*from);
            if (back.is_null()) to.reset();
            else to = std::move(back);
        }
        return true;
    } else if constexpr (S::dictionary) {
        if (formIsNull(from)) return false;
        copyValue<M>(from, to, scope);
        return true;
    } else {
        copyValue<M>(from, to, scope);
        return true;
    }
}

// Whether every class reached from the table's saved members is copied here.
inline bool copiesDirectly(const MemberTableBase& root) {
    std::vector<const MemberTableBase*> tables{&root};
    std::unordered_set<const MemberTableBase*> seen{&root};
    std::vector<const TypeDesc*> types;
    while (!tables.empty()) {
        const MemberTableBase* table = tables.back();
        tables.pop_back();
        if (!table->copiedMemberByMember()) return false;
        for (const auto& info : table->entryInfos()) {
            if (info.flags & MemberFlags::NoSave) continue;
            types.push_back(info.type);
            while (!types.empty()) {
                const TypeDesc* d = types.back();
                types.pop_back();
                if (d->element) types.push_back(d->element);
                if (d->key) types.push_back(d->key);
                if (const MemberTableBase* nested = d->nestedTable(); nested && seen.insert(nested).second)
                    tables.push_back(nested);
            }
        }
    }
    return true;
}

}  // namespace member_detail
