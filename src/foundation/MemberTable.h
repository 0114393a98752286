#pragma once
// MemberTable<T>: the explicit list of a class's data members, standing where a managed
// runtime would use reflection. One table per class serves three readers:
//   - the content database, which fills members from columns of the same name;
//   - the save scheme, which writes and reads every saved member by name and type;
//   - deep copies (clone), which are a round trip through the same entries.
//
// Declaring a table: give the class a static `members()` that builds its table once.
//
//     struct HeroData : DataModelBase {
//         int hero_id = 0;
//         std::string name;
//         std::shared_ptr<Element> real_element;
//         static const MemberTable<HeroData>& members() {
//             static const MemberTable<HeroData> table = MemberTable<HeroData>("HeroData")
//                 .inherit(DataModelBase::members())       // the base's entries come first
//                 .field("hero_id", &HeroData::hero_id)
//                 .field("name", &HeroData::name)
//                 .field("real_element", &HeroData::real_element);
//             return table;
//         }
//     };
//
// A member's type decides its kind (see TypeDesc). Supported member types:
//   bool, int32_t, int64_t, float, double, std::string, Bytes (std::vector<uint8_t>),
//   any enum (saved as its integer), Value (a loose value of any shape),
//   a class with its own static members() (nested by value),
//   std::optional<X> and std::shared_ptr<X> of any of these (nullable; a null is Value null),
//   std::vector<X> (a list) and std::map<K, V> with K text or integral (a dictionary),
//   OrderedMap<K, V> (a dictionary in insertion order; K may also be a shared object),
//   std::weak_ptr<X> (a non-owning link, saved like a shared member).
// Shared members keep their identity within one conversion (see IdentityScope).
// `std::shared_ptr<Value>` is the loose string-keyed dictionary of the models
// (TypeDesc::isLooseDictionary).
//
// Computed members use property(name, getter, setter); such an entry has no address, so
// ptr<M>() gives null for it, while get/set/toValue/fromValue work as for fields.
//
// Value forms (toValue/fromValue): numbers and texts as themselves; a float as the double of
// its shortest single-precision text (0.67f gives 0.67, not 0.6700000166893005); enums as
// their integer; Bytes as a JSON binary; nested classes as an object of their entries in
// table order; lists as arrays; dictionaries as objects whose keys are the keys' decimal
// text. fromValue throws std::invalid_argument with the member's name when a value has
// the wrong shape or does not fit the member's type.
//
// Flags: MemberFlags::NoSave marks a private cache that copies and saves leave out (the
// database may still fill it).
#include <charconv>
#include <bit>
#include <concepts>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/OrderedMap.h"
#include "foundation/KeptSave.h"
#include "foundation/PackWriter.h"
#include "foundation/Value.h"
#include "platform/engine/TypeName.h"

using Bytes = std::vector<uint8_t>;

enum class MemberKind {
    Bool,
    Int32,
    Int64,
    Float,
    Double,
    String,
    Bytes,
    Enum,
    Value,     // a loose value of any shape
    Object,    // a nested class with its own member table
    List,      // std::vector<element>
    Map,       // std::map<key, element>
    Nullable,  // std::optional<element> or std::shared_ptr<element>
};

const char* memberKindName(MemberKind kind);

class MemberTableBase;

// The static description of a member's type, recursive for lists, maps and nullables.
struct TypeDesc {
    MemberKind kind = MemberKind::Value;
    std::string name;                      // "int", "string", the enum's or the class's name, "List<int>", ...
    const TypeDesc* element = nullptr;     // List: element; Map: value; Nullable: inner type
    const TypeDesc* key = nullptr;         // Map: key
    const MemberTableBase* (*table)() = nullptr;  // Object: the nested class's table

    bool isLooseDictionary() const {
        return kind == MemberKind::Nullable && element && element->kind == MemberKind::Value;
    }
    const MemberTableBase* nestedTable() const { return table ? table() : nullptr; }
};

namespace MemberFlags {
constexpr unsigned None = 0;
constexpr unsigned NoSave = 1u << 0;  // left out of saves and clones
// A member added after saves without it were written: such a save still reads, and the
// member gets what the table's absentReadsAs gives it (set with that call).
constexpr unsigned MayBeAbsent = 1u << 1;
}  // namespace MemberFlags

// A member's table seen without its class: what nested objects and generic writers need.
class MemberTableBase {
public:
    struct EntryInfo {
        std::string name;
        const TypeDesc* type;
        unsigned flags;
    };
    virtual ~MemberTableBase() = default;
    const std::string& className() const { return className_; }
    const std::vector<EntryInfo>& entryInfos() const { return infos_; }
    // Type-erased conversions over an object of the table's class.
    virtual Value toValueErased(const void* object) const = 0;
    virtual void fromValueErased(void* object, const Value& value) const = 0;
    // False when a saved member's type has a codec of its own, whose copies go through the
    // value form (MemberCopy.h).
    bool copiedMemberByMember() const { return copiedMemberByMember_; }

protected:
    explicit MemberTableBase(std::string className) : className_(std::move(className)) {}
    std::string className_;
    std::vector<EntryInfo> infos_;
    bool copiedMemberByMember_ = true;
};

namespace member_detail {
class CopyScope;
template <typename M>
bool copyMember(const M& from, M& to, CopyScope& scope);
template <typename M>
constexpr bool copiedDirectly();
}  // namespace member_detail

namespace member_detail {

template <typename M>
concept HasMembers = requires { M::members(); };

template <typename M> struct IsOptional : std::false_type {};
template <typename X> struct IsOptional<std::optional<X>> : std::true_type {};
template <typename M> struct IsShared : std::false_type {};
template <typename X> struct IsShared<std::shared_ptr<X>> : std::true_type {};
template <typename M> struct IsVector : std::false_type {};
template <typename X> struct IsVector<std::vector<X>> : std::true_type {};
template <typename M> struct IsWeak : std::false_type {};
template <typename X> struct IsWeak<std::weak_ptr<X>> : std::true_type {};
template <typename M> struct IsMap : std::false_type {};
template <typename K, typename V> struct IsMap<std::map<K, V>> : std::true_type {};

[[noreturn]] inline void fail(const std::string& what) { throw std::invalid_argument(what); }

inline std::string describe(const Value& v) {
    std::string d = v.dump();
    if (d.size() > 60) d = d.substr(0, 57) + "...";
    return d;
}

inline int64_t toInteger(const Value& v, int64_t lo, int64_t hi, const char* typeName) {
    int64_t out = 0;
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(hi)) fail(std::string("value ") + describe(v) + " does not fit " + typeName);
            return static_cast<int64_t>(u);
        }
        out = v.get<int64_t>();
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || std::floor(d) != d || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
            fail(std::string("value ") + describe(v) + " is not a whole number for " + typeName);
        out = static_cast<int64_t>(d);
    } else {
        fail(std::string("expected a number for ") + typeName + ", got " + describe(v));
    }
    if (out < lo || out > hi) fail(std::string("value ") + describe(v) + " does not fit " + typeName);
    return out;
}

// The double whose shortest text equals the float's shortest text.
inline double floatToDoubleByText(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}
inline double floatToDouble(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    // A whole number below 2^24 is its own shortest text (its neighbours are at most 1 away,
    // so no shorter text rounds to it), and that text reads back as the same double.
    if (std::fabs(f) < 16777216.0f && std::trunc(f) == f) return static_cast<double>(f);
    // The text round trip was a tenth of a battle save's value form: a run state holds few
    // distinct fractions (rates, multipliers), each met hundreds of times, so the last
    // results are kept per thread.
    struct Slot {
        uint32_t bits;
        bool used;
        double value;
    };
    thread_local Slot recent[64] = {};
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Slot& s = recent[(bits ^ (bits >> 11) ^ (bits >> 23)) & 63u];
    if (s.used && s.bits == bits) return s.value;
    s = Slot{bits, true, floatToDoubleByText(f)};
    return s.value;
}

template <typename M, typename = void> struct Codec;

// The save bytes (SerializationHelper's byte form) written straight from the objects: each
// codec's pack writes what the save scheme writes for the member's value form, and
// packsNull tells whether that value form is null (an entry's type is then "null"), without
// the value form being built. A type without a pack of its own (and a container of one) is
// written through its value form by the save scheme's encoder of value forms:
void packValueForm(PackWriter& w, const TypeDesc& d, const Value& v);
// the entries of one member of an object from its value form, as the save scheme writes them;
void packMemberValueForm(PackWriter& w, const std::string& name, const TypeDesc& d, const Value& v);
// the type an entry stores for a non-null value of the type (a nullable stores its inner type).
inline const std::string& saveTypeName(const TypeDesc& d) {
    return d.kind == MemberKind::Nullable && d.element ? saveTypeName(*d.element) : d.name;
}

template <typename M>
concept DirectPack = requires(PackWriter& w, const M& v) {
    Codec<M>::pack(w, v);
    { Codec<M>::packsNull(v) } -> std::same_as<bool>;
};

template <typename M>
const TypeDesc& descOf() { return Codec<M>::desc(); }

template <typename M>
inline const TypeDesc& simpleDesc(MemberKind kind, const char* name) {
    static const TypeDesc d{kind, name, nullptr, nullptr, nullptr};
    return d;
}

template <> struct Codec<bool> {
    static const TypeDesc& desc() { return simpleDesc<bool>(MemberKind::Bool, "bool"); }
    static Value toValue(bool v) { return v; }
    static bool packsNull(bool) { return false; }
    static void pack(PackWriter& w, bool v) { w.boolean(v); }
    static void fromValue(const Value& v, bool& out) {
        if (!v.is_boolean()) fail("expected a boolean, got " + describe(v));
        out = v.get<bool>();
    }
};
template <> struct Codec<int32_t> {
    static const TypeDesc& desc() { return simpleDesc<int32_t>(MemberKind::Int32, "int"); }
    static Value toValue(int32_t v) { return v; }
    static bool packsNull(int32_t) { return false; }
    static void pack(PackWriter& w, int32_t v) { w.integer(v); }
    static void fromValue(const Value& v, int32_t& out) {
        out = static_cast<int32_t>(toInteger(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), "int"));
    }
};
template <> struct Codec<int64_t> {
    static const TypeDesc& desc() { return simpleDesc<int64_t>(MemberKind::Int64, "long"); }
    static Value toValue(int64_t v) { return v; }
    static bool packsNull(int64_t) { return false; }
    static void pack(PackWriter& w, int64_t v) { w.integer(v); }
    static void fromValue(const Value& v, int64_t& out) {
        out = toInteger(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "long");
    }
};
template <> struct Codec<float> {
    static const TypeDesc& desc() { return simpleDesc<float>(MemberKind::Float, "float"); }
    static Value toValue(float v) { return floatToDouble(v); }
    static bool packsNull(float) { return false; }
    static void pack(PackWriter& w, float v) {
        // A whole number below 2^24 is its own double, and that double is exact in single
        // precision: written as the float it is, with no look-up of its text's double.
        if (std::fabs(v) < 16777216.0f && static_cast<float>(static_cast<int32_t>(v)) == v) w.singleFloat(v);
        else w.number(floatToDouble(v));
    }
    static void fromValue(const Value& v, float& out) {
        if (!v.is_number()) fail("expected a number for float, got " + describe(v));
        out = static_cast<float>(v.get<double>());
    }
};
template <> struct Codec<double> {
    static const TypeDesc& desc() { return simpleDesc<double>(MemberKind::Double, "double"); }
    static Value toValue(double v) { return v; }
    static bool packsNull(double) { return false; }
    static void pack(PackWriter& w, double v) { w.number(v); }
    static void fromValue(const Value& v, double& out) {
        if (!v.is_number()) fail("expected a number for double, got " + describe(v));
        out = v.get<double>();
    }
};
template <> struct Codec<std::string> {
    static const TypeDesc& desc() { return simpleDesc<std::string>(MemberKind::String, "string"); }
    static Value toValue(const std::string& v) { return v; }
    static bool packsNull(const std::string&) { return false; }
    static void pack(PackWriter& w, const std::string& v) { w.text(v); }
    static void fromValue(const Value& v, std::string& out) {
        if (!v.is_string()) fail("expected a text, got " + describe(v));
        out = v.get<std::string>();
    }
};
template <> struct Codec<Bytes> {
    static const TypeDesc& desc() { return simpleDesc<Bytes>(MemberKind::Bytes, "byte[]"); }
    static Value toValue(const Bytes& v) { return Value::binary(v); }
    static bool packsNull(const Bytes&) { return false; }
    static void pack(PackWriter& w, const Bytes& v) { w.binary(v.data(), v.size()); }
    static void fromValue(const Value& v, Bytes& out) {
        if (v.is_binary()) {
            const auto& b = v.get_binary();
            out.assign(b.begin(), b.end());
        } else if (v.is_array()) {
            out.clear();
            for (const auto& e : v) out.push_back(static_cast<uint8_t>(toInteger(e, 0, 255, "byte")));
        } else {
            fail("expected bytes, got " + describe(v));
        }
    }
};
template <> struct Codec<Value> {
    static const TypeDesc& desc() { return simpleDesc<Value>(MemberKind::Value, "object"); }
    static Value toValue(const Value& v) { return v; }
    static bool packsNull(const Value& v) { return v.is_null(); }
    static void pack(PackWriter& w, const Value& v) { w.value(v); }
    static void fromValue(const Value& v, Value& out) { out = v; }
};

template <typename E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static const TypeDesc& desc() {
        static const TypeDesc d{MemberKind::Enum, engine::fullTypeName(typeid(E)), nullptr, nullptr, nullptr};
        return d;
    }
    static Value toValue(E v) { return static_cast<int64_t>(v); }
    static bool packsNull(E) { return false; }
    static void pack(PackWriter& w, E v) { w.integer(static_cast<int64_t>(v)); }
    static void fromValue(const Value& v, E& out) {
        out = static_cast<E>(toInteger(v, static_cast<int64_t>(std::numeric_limits<U>::min()),
                                       static_cast<int64_t>(std::numeric_limits<U>::max()), desc().name.c_str()));
    }
};

template <typename C>
struct Codec<C, std::enable_if_t<HasMembers<C>>> {
    static const MemberTableBase* table() { return &C::members(); }
    static const TypeDesc& desc() {
        // The name comes from the type, not the table, so a class may hold members of its own type.
        static const TypeDesc d{MemberKind::Object, engine::typeName<C>(), nullptr, nullptr, &Codec::table};
        return d;
    }
    static Value toValue(const C& v) { return C::members().toValue(v); }
    static bool packsNull(const C&) { return false; }
    static void pack(PackWriter& w, const C& v) {
        static const auto& table = C::members();
        table.pack(w, v, 0);
    }
    static void fromValue(const Value& v, C& out) { C::members().fromValue(out, v); }
};

template <typename X>
struct Codec<std::optional<X>> {
    static const TypeDesc& desc() {
        static const TypeDesc d{MemberKind::Nullable, descOf<X>().name + "?", &descOf<X>(), nullptr, nullptr};
        return d;
    }
    static Value toValue(const std::optional<X>& v) { return v ? Codec<X>::toValue(*v) : Value(); }
    static bool packsNull(const std::optional<X>& v)
        requires DirectPack<X>
    {
        return !v || Codec<X>::packsNull(*v);
    }
    static void pack(PackWriter& w, const std::optional<X>& v)
        requires DirectPack<X>
    {
        if (v) Codec<X>::pack(w, *v);
        else w.nil();
    }
    static void fromValue(const Value& v, std::optional<X>& out) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        X x{};
        Codec<X>::fromValue(v, x);
        out = std::move(x);
    }
};

// Object identity of shared members. While a scope is open, a shared object of a class
// with a member table is converted in full the first time it is reached (its value carries
// kIdKey) and as {kRefKey: id} every later time; reading rebuilds one object per id, so
// sharing (and cycles through weak links) survive. Each conversion of a shared member opens
// a scope when none is open, so a graph with cycles always ends.
inline const char* const kIdKey = "$id";
inline const char* const kRefKey = "$ref";

// The ids of the objects written in one scope, by address: open addressing in one flat
// array (a save looks up every shared member, some thousands, and the node table's
// allocations and bucket walks were a tenth of the save's own time).
class WrittenObjects {
public:
    // The id of the object at `key`, or null when it is not there.
    int64_t* find(const void* key) {
        if (slots_.empty()) return nullptr;
        for (size_t i = home(key);; i = (i + 1) & mask()) {
            if (slots_[i].key == key) return &slots_[i].id;
            if (!slots_[i].key) return nullptr;
        }
    }
    // The id of the object at `key` when it is there; otherwise adds it with `id` and gives
    // null: one walk of the probe run where find then emplace took two.
    const int64_t* findOrAdd(const void* key, int64_t id) {
        if ((used_ + 1) * 4 > slots_.size() * 3) rehash(std::max(room_, slots_.size() * 2));
        size_t i = home(key);
        for (; slots_[i].key; i = (i + 1) & mask())
            if (slots_[i].key == key) return &slots_[i].id;
        slots_[i] = {key, id};
        filled_.push_back(static_cast<uint32_t>(i));
        ++used_;
        return nullptr;
    }
    // Adds a key not there yet (never null).
    void emplace(const void* key, int64_t id) {
        if ((used_ + 1) * 4 > slots_.size() * 3) rehash(std::max(room_, slots_.size() * 2));
        size_t i = home(key);
        while (slots_[i].key) i = (i + 1) & mask();
        slots_[i] = {key, id};
        filled_.push_back(static_cast<uint32_t>(i));
        ++used_;
    }
    void erase(const void* key) {
        if (slots_.empty()) return;
        size_t i = home(key);
        while (slots_[i].key != key) {
            if (!slots_[i].key) return;
            i = (i + 1) & mask();
        }
        // Backward shift: each later key of the run moves into the hole when its home allows.
        for (size_t j = (i + 1) & mask(); slots_[j].key; j = (j + 1) & mask()) {
            size_t h = home(slots_[j].key);
            if (((j - h) & mask()) >= ((j - i) & mask())) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --used_;
    }
    // Room for n keys, taken when the first is added (a scope that only reads adds none).
    void reserve(size_t n) {
        size_t want = 64;
        while (want * 3 < n * 4) want *= 2;
        room_ = std::max(room_, want);
        if (!slots_.empty() && want > slots_.size()) rehash(want);
    }
    size_t size() const { return used_; }
    // The table's array, emptied, for the next scope that writes (see IdentityGuard), and
    // taking such an array back: a save's table is some tens of kilobytes, and a fresh one
    // cost its allocation and a rehash at every save.
    struct Slot {
        const void* key = nullptr;
        int64_t id = 0;
    };
    // Only the slots ever filled are cleared: a save fills about a thousand of a table some
    // thousands long, and clearing it whole was a tenth of the save. A removal's backward
    // shift moves keys only into slots filled before, so the list covers every key.
    struct Spare {
        std::vector<Slot> slots;
        std::vector<uint32_t> filled;  // empty, with its room
    };
    Spare takeSlots() {
        for (uint32_t i : filled_) slots_[i] = {};
        filled_.clear();
        used_ = 0;
        return Spare{std::move(slots_), std::move(filled_)};
    }
    void adoptSlots(Spare&& spare) {
        if (!slots_.empty() || spare.slots.size() < room_) return;  // too small: a fresh one, sized by reserve
        slots_ = std::move(spare.slots);
        filled_ = std::move(spare.filled);
        filled_.clear();
        used_ = 0;
    }

private:
    size_t mask() const { return slots_.size() - 1; }
    size_t home(const void* key) const {
        auto k = reinterpret_cast<uintptr_t>(key);
        return static_cast<size_t>((k >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask();
    }
    void rehash(size_t n) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(n, Slot{});
        filled_.clear();
        filled_.reserve(n);
        used_ = 0;
        for (const auto& s : old)
            if (s.key) emplace(s.key, s.id);
    }
    std::vector<Slot> slots_;  // a power of two long, at most three quarters full
    std::vector<uint32_t> filled_;  // every slot a key was put in since the table was last empty
    size_t used_ = 0;
    size_t room_ = 64;
};

class IdentityScope {
public:
    // Only a scope opened by the save scheme marks ids and references; outside one, the
    // plain value form writes each object where it is reached and cuts a cycle with null.
    bool marking = false;
    WrittenObjects written;
    int64_t nextId = 1;
    // Open while an object's bytes are being kept (KeptSave.h).
    KeptRecorder* recording = nullptr;
    struct Read {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::unordered_map<int64_t, Read> read;  // also keeps weakly held objects alive while reading

    static IdentityScope*& current() {
        thread_local IdentityScope* scope = nullptr;
        return scope;
    }
};

class IdentityGuard {
public:
    // Every shared member opens a guard; only the outermost makes a scope (built here, not
    // as a member: constructing and destroying an empty scope per shared member was a
    // measurable part of a save).
    explicit IdentityGuard(bool marking = false) : scope_(IdentityScope::current()) {
        if (!scope_) {
            own_.emplace();
            own_->marking = marking;
            // A save or copy meets every shared object of a run state (near a thousand): room
            // for them at once rather than a rehash at every doubling.
            if (marking) {
                own_->written.reserve(1024);
                own_->written.adoptSlots(std::move(spareSlots()));
            }
            scope_ = &*own_;
            IdentityScope::current() = scope_;
        }
    }
    ~IdentityGuard() {
        if (!own_) return;
        IdentityScope::current() = nullptr;
        if (own_->marking) {
            auto spare = own_->written.takeSlots();
            if (!spare.slots.empty()) spareSlots() = std::move(spare);
        }
    }
    IdentityGuard(const IdentityGuard&) = delete;
    IdentityGuard& operator=(const IdentityGuard&) = delete;
    IdentityScope& scope() { return *scope_; }

private:
    // The emptied table of the last scope that wrote, for the next one on this thread.
    static WrittenObjects::Spare& spareSlots() {
        thread_local WrittenObjects::Spare spare;
        return spare;
    }
    IdentityScope* scope_;
    std::optional<IdentityScope> own_;
};

template <typename X>
Value sharedToValue(const std::shared_ptr<X>& v) {
    if (!v) return Value();
    if constexpr (HasMembers<X>) {
        IdentityGuard guard;
        auto& scope = guard.scope();
        const void* key = static_cast<const void*>(v.get());
        if (const int64_t* seen = scope.written.find(key)) {
            if (!scope.marking) return Value();  // a cycle back to an object being written
            Value ref = Value::object();
            ref[kRefKey] = *seen;
            return ref;
        }
        int64_t id = scope.nextId++;
        scope.written.emplace(key, id);
        Value out = Codec<X>::toValue(*v);
        if (!scope.marking) scope.written.erase(key);  // only the current path is tracked
        else if (out.is_object()) out[kIdKey] = id;
        return out;
    } else {
        return Codec<X>::toValue(*v);
    }
}

// sharedToValue's save bytes: in full with its id the first time the object is reached, as
// {"r": id} every later time (as packValueForm writes the value form sharedToValue gives).
template <typename X>
void sharedPackIn(IdentityScope& scope, PackWriter& w, const std::shared_ptr<X>& v);

// A class that keeps its save bytes from save to save (KeptSave.h): keptSave() holds them,
// keptSaveHolds() tells whether the members they were written from are unchanged (the very
// shared objects inside included: the kept ids are registered by their addresses), and
// keepSaveInputs() notes those members when bytes are kept (false: they cannot be, and none are).
template <typename X>
concept HasKeptSave = requires(const X& x) {
    { x.keptSave() } -> std::same_as<KeptSave&>;
    { x.keptSaveHolds() } -> std::same_as<bool>;
    { x.keepSaveInputs() } -> std::same_as<bool>;
};
template <typename X>
void packKept(IdentityScope& scope, PackWriter& w, const X& x, int64_t id);

template <typename X>
void sharedPack(PackWriter& w, const std::shared_ptr<X>& v) {
    if (!v) {
        w.nil();
        return;
    }
    if constexpr (HasMembers<X>) {
        // Inside a save a scope is always open: the guard, which would make one, is left out.
        if (IdentityScope* open = IdentityScope::current()) [[likely]] {
            sharedPackIn(*open, w, v);
        } else {
            IdentityGuard guard;
            sharedPackIn(guard.scope(), w, v);
        }
    } else {
        Codec<X>::pack(w, *v);
    }
}

template <typename X>
void sharedPackIn(IdentityScope& scope, PackWriter& w, const std::shared_ptr<X>& v) {
    {
        const void* key = static_cast<const void*>(v.get());
        const int64_t id = scope.nextId;
        if (const int64_t* seen = scope.written.findOrAdd(key, id)) {
            if (!scope.marking) {
                w.nil();  // a cycle back to an object being written
                return;
            }
            w.raw(std::string_view("\x81\xA1r", 3));  // {"r": id}
            w.integer(*seen);
            if (scope.recording) [[unlikely]] scope.recording->reference();
            return;
        }
        ++scope.nextId;
        if constexpr (HasKeptSave<X>) {
            if (scope.marking && !scope.recording) {
                packKept(scope, w, *v, id);
                return;
            }
        }
        static const auto& table = X::members();
        table.pack(w, *v, scope.marking ? id : 0);
        if (!scope.marking) scope.written.erase(key);
        else if (scope.recording) [[unlikely]] scope.recording->object(key, id, w.offset());
    }
}

// An object's save bytes written again from those kept at an earlier save while its members
// still hold what they were written from; otherwise written in full and kept. `id` is its own,
// already registered. An object whose bytes hold a reference, or one of whose inner objects
// this save has already written, is written in full.
template <typename X>
void packKept(IdentityScope& scope, PackWriter& w, const X& x, int64_t id) {
    KeptSave& k = x.keptSave();
    if (k.valid && x.keptSaveHolds()) {
        size_t added = 0;
        for (; added < k.innerCount; ++added)
            if (scope.written.findOrAdd(k.inner[added].key, id + k.inner[added].offset)) break;
        if (added == k.innerCount) [[likely]] {
            const char* bytes = k.bytes.data();
            size_t from = 0;
            for (size_t i = 0; i < k.idSlots; ++i) {
                const KeptSave::IdSlot& slot = k.ids[i];
                w.raw(std::string_view(bytes + from, slot.at - from));
                w.integer(id + slot.offset);
                from = slot.at + slot.length;
            }
            w.raw(std::string_view(bytes + from, k.bytes.size() - from));
            scope.nextId = id + k.idCount;
            return;
        }
        for (size_t i = 0; i < added; ++i) scope.written.erase(k.inner[i].key);
    }
    k.clear();
    KeptRecorder recorder{&k, w.offset(), id};
    struct Close {
        IdentityScope& scope;
        ~Close() { scope.recording = nullptr; }
    } close{scope};
    scope.recording = &recorder;
    static const auto& table = X::members();
    table.pack(w, x, id);
    scope.recording = nullptr;
    k.bytes.assign(w.writtenSince(recorder.start));
    const uint8_t ownLength = packedIdLength(id);
    if (recorder.refused || k.bytes.size() < ownLength) return;
    k.addId({static_cast<uint32_t>(k.bytes.size() - ownLength), ownLength, 0});
    if (k.full) return;
    // Each slot must hold the id it was taken for (the writer writes an object's id last).
    for (size_t i = 0; i < k.idSlots; ++i) {
        const KeptSave::IdSlot& slot = k.ids[i];
        uint8_t one[9];
        if (slot.at + slot.length > k.bytes.size() || packedId(id + slot.offset, one) != slot.length ||
            std::memcmp(k.bytes.data() + slot.at, one, slot.length) != 0)
            return;
    }
    k.idCount = scope.nextId - id;
    k.valid = x.keepSaveInputs();
}

template <typename X>
void sharedFromValue(const Value& v, std::shared_ptr<X>& out) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if constexpr (HasMembers<X>) {
        IdentityGuard guard;
        auto& scope = guard.scope();
        if (v.is_object()) {
            if (auto r = v.find(kRefKey); r != v.end()) {
                int64_t id = toInteger(*r, 1, std::numeric_limits<int64_t>::max(), "reference");
                auto it = scope.read.find(id);
                if (it == scope.read.end()) fail("reference " + std::to_string(id) + " names no earlier object");
                if (it->second.type != typeid(X))
                    fail("reference " + std::to_string(id) + " names an object of another type");
                out = std::static_pointer_cast<X>(it->second.object);
                return;
            }
        }
        auto x = std::make_shared<X>();
        if (v.is_object()) {
            if (auto i = v.find(kIdKey); i != v.end()) {
                int64_t id = toInteger(*i, 1, std::numeric_limits<int64_t>::max(), "object id");
                if (scope.read.count(id)) fail("object id " + std::to_string(id) + " is used twice");
                // Registered before its members are read, so a cycle back to it finds it.
                scope.read.emplace(id, IdentityScope::Read{typeid(X), x});
            }
        }
        Codec<X>::fromValue(v, *x);
        out = std::move(x);
    } else {
        auto x = std::make_shared<X>();
        Codec<X>::fromValue(v, *x);
        out = std::move(x);
    }
}

template <typename X>
struct Codec<std::shared_ptr<X>> {
    static const TypeDesc& desc() {
        static const TypeDesc d{MemberKind::Nullable, descOf<X>().name, &descOf<X>(), nullptr, nullptr};
        return d;
    }
    static Value toValue(const std::shared_ptr<X>& v) { return sharedToValue(v); }
    // A shared object of a class is never null once it is there (in full or a reference).
    static bool packsNull(const std::shared_ptr<X>& v)
        requires DirectPack<X>
    {
        if constexpr (HasMembers<X>) return !v;
        else return !v || Codec<X>::packsNull(*v);
    }
    static void pack(PackWriter& w, const std::shared_ptr<X>& v)
        requires DirectPack<X>
    {
        sharedPack(w, v);
    }
    static void fromValue(const Value& v, std::shared_ptr<X>& out) { sharedFromValue(v, out); }
};

// A non-owning link: saved like a shared member (in full or as a reference); read back it
// refers to the object that the owners of the graph hold, or expires when none does.
template <typename X>
struct Codec<std::weak_ptr<X>> {
    static const TypeDesc& desc() { return Codec<std::shared_ptr<X>>::desc(); }
    static Value toValue(const std::weak_ptr<X>& v) { return sharedToValue(v.lock()); }
    static bool packsNull(const std::weak_ptr<X>& v)
        requires DirectPack<X>
    {
        return Codec<std::shared_ptr<X>>::packsNull(v.lock());
    }
    static void pack(PackWriter& w, const std::weak_ptr<X>& v)
        requires DirectPack<X>
    {
        sharedPack(w, v.lock());
    }
    static void fromValue(const Value& v, std::weak_ptr<X>& out) {
        std::shared_ptr<X> strong;
        sharedFromValue(v, strong);
        out = strong;
    }
};

template <typename X>
struct Codec<std::vector<X>, std::enable_if_t<!std::is_same_v<X, uint8_t>>> {
    static const TypeDesc& desc() {
        static const TypeDesc d{MemberKind::List, "List<" + descOf<X>().name + ">", &descOf<X>(), nullptr, nullptr};
        return d;
    }
    static Value toValue(const std::vector<X>& v) {
        Value out = Value::array();
        out.get_ref<Value::array_t&>().reserve(v.size());
        for (const auto& e : v) out.push_back(Codec<X>::toValue(e));
        return out;
    }
    static bool packsNull(const std::vector<X>&)
        requires DirectPack<X>
    {
        return false;
    }
    static void pack(PackWriter& w, const std::vector<X>& v)
        requires DirectPack<X>
    {
        w.arrayHeader(v.size());
        for (const auto& e : v) Codec<X>::pack(w, e);
    }
    static void fromValue(const Value& v, std::vector<X>& out) {
        if (!v.is_array()) fail("expected a list, got " + describe(v));
        std::vector<X> tmp;
        tmp.reserve(v.size());
        for (const auto& e : v) {
            X x{};
            Codec<X>::fromValue(e, x);
            tmp.push_back(std::move(x));
        }
        out = std::move(tmp);
    }
};

template <typename K>
std::string keyToText(const K& k) {
    if constexpr (std::is_same_v<K, std::string>) return k;
    else if constexpr (std::is_enum_v<K>) return std::to_string(static_cast<int64_t>(k));
    else return std::to_string(k);
}

template <typename K>
K keyFromText(const std::string& text) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else {
        using I = std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>;
        typename I::type out{};
        auto res = std::from_chars(text.data(), text.data() + text.size(), out);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size()) fail("dictionary key \"" + text + "\" is not a whole number");
        return static_cast<K>(out);
    }
}

// A key the save scheme writes as an object (a class, or a nullable of one).
template <typename M> struct IsObjectKey : std::bool_constant<HasMembers<M>> {};
template <typename X> struct IsObjectKey<std::optional<X>> : std::bool_constant<HasMembers<X>> {};
template <typename X> struct IsObjectKey<std::shared_ptr<X>> : std::bool_constant<HasMembers<X>> {};
template <typename X> struct IsObjectKey<std::weak_ptr<X>> : std::bool_constant<HasMembers<X>> {};

// A key's text (keyToText) written as a text, without making a string of it.
template <typename K>
void packKeyText(PackWriter& w, const K& k) {
    if constexpr (std::is_same_v<K, std::string>) {
        w.text(k);
    } else {
        char digits[24];
        std::to_chars_result res;
        if constexpr (std::is_enum_v<K> || std::is_signed_v<K> || sizeof(K) < sizeof(int64_t))
            res = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(k));
        else
            res = std::to_chars(digits, digits + sizeof digits, static_cast<uint64_t>(k));
        w.text(std::string_view(digits, static_cast<size_t>(res.ptr - digits)));
    }
}

// A member dictionary's key as the save stores it: a text key as text, any other as the
// integer its text reads as (a text only for an unsigned key past the largest long).
template <typename K>
void packSavedKey(PackWriter& w, const K& k) {
    if constexpr (std::is_same_v<K, std::string>) {
        w.text(k);
    } else if constexpr (std::is_enum_v<K> || std::is_signed_v<K> || sizeof(K) < sizeof(int64_t)) {
        w.integer(static_cast<int64_t>(k));
    } else {
        if (static_cast<uint64_t>(k) <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            w.integer(static_cast<int64_t>(k));
        else
            packKeyText(w, k);
    }
}

template <typename K, typename V>
struct Codec<std::map<K, V>> {
    static_assert(std::is_same_v<K, std::string> || std::is_integral_v<K> || std::is_enum_v<K>,
                  "dictionary keys must be text, integers or enums");
    static const TypeDesc& desc() {
        static const TypeDesc d{MemberKind::Map, "Dictionary<" + descOf<K>().name + "," + descOf<V>().name + ">",
                                &descOf<V>(), &descOf<K>(), nullptr};
        return d;
    }
    static Value toValue(const std::map<K, V>& v) {
        // The map's keys are unique and so are their texts: each pair is appended without the
        // ordered object's key search (a walk over every earlier key) and into reserved room
        // (growing the object's vector copies every member tree, its pairs having const keys).
        Value out = Value::object();
        auto& items = out.get_ref<Value::object_t&>();
        items.reserve(v.size());
        for (const auto& [k, e] : v) items.emplace_back(keyToText(k), Codec<V>::toValue(e));
        return out;
    }
    static bool packsNull(const std::map<K, V>&)
        requires DirectPack<V>
    {
        return false;
    }
    // A dictionary inside a list or a value: [[key text, value], ...].
    static void pack(PackWriter& w, const std::map<K, V>& v)
        requires DirectPack<V>
    {
        w.arrayHeader(v.size());
        for (const auto& [k, e] : v) {
            w.arrayHeader(2);
            packKeyText(w, k);
            Codec<V>::pack(w, e);
        }
    }
    static void fromValue(const Value& v, std::map<K, V>& out) {
        if (!v.is_object()) fail("expected a dictionary, got " + describe(v));
        std::map<K, V> tmp;
        for (auto it = v.begin(); it != v.end(); ++it) {
            V e{};
            Codec<V>::fromValue(it.value(), e);
            tmp[keyFromText<K>(it.key())] = std::move(e);
        }
        out = std::move(tmp);
    }
};

// A dictionary that keeps its insertion order. With text, integer or enum keys its value
// form is an object (in order); with any other key (an object) a list of [key, value] pairs.
template <typename K, typename V>
struct Codec<OrderedMap<K, V>> {
    static constexpr bool kTextKeys = std::is_same_v<K, std::string> || std::is_integral_v<K> || std::is_enum_v<K>;
    static const TypeDesc& desc() {
        static const TypeDesc d{MemberKind::Map, "Dictionary<" + descOf<K>().name + "," + descOf<V>().name + ">",
                                &descOf<V>(), &descOf<K>(), nullptr};
        return d;
    }
    static Value toValue(const OrderedMap<K, V>& v) {
        if constexpr (kTextKeys) {
            // OrderedMap keeps its keys unique, and distinct keys have distinct texts: appended
            // into reserved room, as for std::map above.
            Value out = Value::object();
            auto& items = out.get_ref<Value::object_t&>();
            items.reserve(v.size());
            for (const auto& [k, e] : v) items.emplace_back(keyToText(k), Codec<V>::toValue(e));
            return out;
        } else {
            // Each pair built by moves: a braced list would copy both trees.
            Value out = Value::array();
            out.get_ref<Value::array_t&>().reserve(v.size());
            for (const auto& [k, e] : v) {
                Value pair = Value::array();
                pair.push_back(Codec<K>::toValue(k));
                pair.push_back(Codec<V>::toValue(e));
                out.push_back(std::move(pair));
            }
            return out;
        }
    }
    // The save scheme reads a dictionary as keyed by text or by object (see objectKeyed in
    // the scheme): pairs of any other key are not written.
    static constexpr bool kObjectKeys = IsObjectKey<K>::value;
    static bool packsNull(const OrderedMap<K, V>&)
        requires(DirectPack<V> && (kTextKeys || DirectPack<K>))
    {
        return false;
    }
    static void pack(PackWriter& w, const OrderedMap<K, V>& v)
        requires(DirectPack<V> && (kTextKeys || DirectPack<K>))
    {
        if constexpr (kTextKeys) {
            w.arrayHeader(v.size());
            for (const auto& [k, e] : v) {
                w.arrayHeader(2);
                packKeyText(w, k);
                Codec<V>::pack(w, e);
            }
        } else if constexpr (kObjectKeys) {
            w.arrayHeader(v.size());
            for (const auto& [k, e] : v) {
                w.arrayHeader(2);
                Codec<K>::pack(w, k);
                Codec<V>::pack(w, e);
            }
        } else {
            w.arrayHeader(0);
        }
    }
    static void fromValue(const Value& v, OrderedMap<K, V>& out) {
        OrderedMap<K, V> tmp;
        if constexpr (kTextKeys) {
            if (!v.is_object()) fail("expected a dictionary, got " + describe(v));
            for (auto it = v.begin(); it != v.end(); ++it) {
                V e{};
                Codec<V>::fromValue(it.value(), e);
                tmp[keyFromText<K>(it.key())] = std::move(e);
            }
        } else {
            if (!v.is_array()) fail("expected a list of pairs, got " + describe(v));
            for (const auto& pair : v) {
                if (!pair.is_array() || pair.size() != 2) fail("expected a [key, value] pair, got " + describe(pair));
                K k{};
                Codec<K>::fromValue(pair[0], k);
                V e{};
                Codec<V>::fromValue(pair[1], e);
                tmp[k] = std::move(e);
            }
        }
        out = std::move(tmp);
    }
};

// ---- A member's save entries written from the member itself ----
// What packMemberValueForm writes for the member's value form, without that value form: a
// loose dictionary as one "+json" (or "+null") entry, a dictionary (or a nullable one) as
// its "+Count" and one "+k" and "+v" entry per pair (or "+null"), any other member as one
// entry of its name, type and payload.

template <typename M> struct IsDictionary : std::false_type {};
template <typename K, typename V> struct IsDictionary<std::map<K, V>> : std::true_type {
    using Key = K;
    using Item = V;
};
template <typename K, typename V> struct IsDictionary<OrderedMap<K, V>> : std::true_type {
    using Key = K;
    using Item = V;
};

// The member shapes the scheme writes as dictionaries and as loose dictionaries.
template <typename M> struct MemberShape {
    static constexpr bool dictionary = IsDictionary<M>::value;
    static constexpr bool loose = false;
    static constexpr bool nullable = false;
    using Inner = M;
};
template <typename X> struct NullableShape {
    static constexpr bool dictionary = IsDictionary<X>::value;
    static constexpr bool loose = std::is_same_v<X, Value>;
    static constexpr bool nullable = true;
    using Inner = X;
};
template <typename X> struct MemberShape<std::optional<X>> : NullableShape<X> {};
template <typename X> struct MemberShape<std::shared_ptr<X>> : NullableShape<X> {};
template <typename X> struct MemberShape<std::weak_ptr<X>> : NullableShape<X> {};

// The pairs of a dictionary that its value form gives the scheme (see the OrderedMap codec).
template <typename D>
size_t savedPairCount(const D& map) {
    if constexpr (IsDictionary<D>::value && requires { Codec<D>::kTextKeys; }) {
        if constexpr (!Codec<D>::kTextKeys && !Codec<D>::kObjectKeys) return 0;
    }
    return map.size();
}

// The dictionary a dictionary member holds (null for a null one), kept alive while used.
template <typename M>
auto heldDictionary(const M& v) {
    if constexpr (IsDictionary<M>::value) return &v;
    else if constexpr (IsOptional<M>::value) return v ? &*v : nullptr;
    else if constexpr (IsShared<M>::value) return v.get();
    else return v.lock();  // a weak link
}

template <typename M>
size_t saveEntryCount(const M& v) {
    if constexpr (MemberShape<M>::dictionary && !MemberShape<M>::loose) {
        auto map = heldDictionary(v);
        return map ? 1 + 2 * savedPairCount(*map) : 1;
    } else {
        return 1;
    }
}

template <typename D>
constexpr bool directDictionary() {
    using K = typename IsDictionary<D>::Key;
    using V = typename IsDictionary<D>::Item;
    if constexpr (!DirectPack<V>) return false;
    else if constexpr (IsObjectKey<K>::value) return DirectPack<K>;
    else return true;
}

template <typename M>
constexpr bool directMember() {
    using S = MemberShape<M>;
    if constexpr (S::loose) return !IsWeak<M>::value;
    else if constexpr (S::dictionary) {
        if constexpr (IsWeak<M>::value) return false;
        else return directDictionary<typename S::Inner>();
    } else return DirectPack<M>;
}

// The fixed bytes of a member's save entries (the entry's array header, its name and its
// type), encoded once when the member's table is built: writing them item by item for
// every member of every object was most of a save's own time.
struct EntryHeads {
    std::string name;
    std::string value;           // [name, saved type, ...   (any other member, not null)
    std::string null;            // [name, "null", ...       (the same, null)
    std::string nullDictionary;  // [name+"+null", "null", nil]   (whole)
    std::string count;           // [name+"+Count", "int", ...
    std::string json;            // [name+"+json", "string", ...
    std::vector<std::string> itemKey;    // [name+"+Item"+i+"+k", key type, ...  (i < kPreparedItems)
    std::vector<std::string> itemValue;  // [name+"+Item"+i+"+v", ...
    std::vector<std::string> itemValueTyped;  // the same with valueType after it
    std::string valueType;               // the dictionary's value type, as a text
    // Pairs past these are written item by item.
    static constexpr size_t kPreparedItems = 64;
};

// An entry's array header (of `header` items, none for 0), the text of `parts` joined and,
// when given, the text `tail`.
inline std::string packedText(std::initializer_list<std::string_view> parts, size_t header = 0,
                              std::optional<std::string_view> tail = std::nullopt) {
    std::vector<uint8_t> bytes;
    {
        PackWriter w(bytes);
        if (header) w.arrayHeader(header);
        w.text(parts);
        if (tail) w.text(*tail);
    }
    return std::string(bytes.begin(), bytes.end());
}

inline std::string_view itemIndex(char (&digits)[24], size_t i) {
    auto res = std::to_chars(digits, digits + sizeof digits, i);
    return std::string_view(digits, static_cast<size_t>(res.ptr - digits));
}

template <typename M>
std::shared_ptr<const EntryHeads> makeEntryHeads(const std::string& name) {
    using S = MemberShape<M>;
    auto h = std::make_shared<EntryHeads>();
    h->name = name;
    if constexpr (S::loose || S::dictionary) {
        std::vector<uint8_t> bytes;
        {
            PackWriter w(bytes);
            w.arrayHeader(3);
            w.text({name, "+null"});
            w.text("null");
            w.nil();
        }
        h->nullDictionary.assign(bytes.begin(), bytes.end());
    }
    if constexpr (S::loose) {
        h->json = packedText({name, "+json"}, 3, "string");
    } else if constexpr (S::dictionary) {
        using D = typename S::Inner;
        h->count = packedText({name, "+Count"}, 3, "int");
        const std::string& keyType = saveTypeName(descOf<typename IsDictionary<D>::Key>());
        h->valueType = packedText({saveTypeName(descOf<typename IsDictionary<D>::Item>())});
        for (size_t i = 0; i < EntryHeads::kPreparedItems; ++i) {
            char digits[24];
            std::string_view index = itemIndex(digits, i);
            h->itemKey.push_back(packedText({name, "+Item", index, "+k"}, 3, keyType));
            h->itemValue.push_back(packedText({name, "+Item", index, "+v"}, 3));
            h->itemValueTyped.push_back(h->itemValue.back() + h->valueType);
        }
    } else {
        h->value = packedText({name}, 3, saveTypeName(descOf<M>()));
        h->null = packedText({name}, 3, "null");
    }
    return h;
}

// A loose dictionary's text, as dump(-1, ' ', false, replace) writes it (SerializationHelper);
// valid until the next call on the thread.
std::string_view looseText(const Value& v);

template <typename D>
void packDictionaryEntries(PackWriter& w, const EntryHeads& h, const D& map) {
    using K = typename IsDictionary<D>::Key;
    using V = typename IsDictionary<D>::Item;
    static constexpr std::string_view kNullText("\xA4null", 5);
    const size_t n = savedPairCount(map);
    w.raw(h.count);
    w.integer(static_cast<int64_t>(n));
    if (n == 0) return;
    // An item's head: prepared for the first items, written out past them.
    auto itemHead = [&w, &h](const auto& prepared, size_t i, std::string_view suffix) {
        if (i < prepared.size()) [[likely]] {
            w.raw(prepared[i]);
            return false;
        }
        char digits[24];
        w.arrayHeader(3);
        w.text({h.name, "+Item", itemIndex(digits, i), suffix});
        return true;
    };
    size_t i = 0;
    for (const auto& [k, e] : map) {
        if (itemHead(h.itemKey, i, "+k")) w.text(saveTypeName(descOf<K>()));
        if constexpr (IsObjectKey<K>::value) Codec<K>::pack(w, k);
        else packSavedKey(w, k);
        if (Codec<V>::packsNull(e)) {
            itemHead(h.itemValue, i, "+v");
            w.raw(kNullText);
        } else if (i < h.itemValueTyped.size()) [[likely]] {
            w.raw(h.itemValueTyped[i]);
        } else {
            itemHead(h.itemValue, i, "+v");
            w.raw(h.valueType);
        }
        Codec<V>::pack(w, e);
        ++i;
    }
}

template <typename M>
[[gnu::always_inline]] inline void packMember(PackWriter& w, const EntryHeads& h, const M& v) {
    using S = MemberShape<M>;
    if constexpr (!directMember<M>()) {
        packMemberValueForm(w, h.name, descOf<M>(), Codec<M>::toValue(v));
    } else if constexpr (S::loose) {
        if (!v || v->is_null()) {
            w.raw(h.nullDictionary);
        } else {
            w.raw(h.json);
            w.text(looseText(*v));
        }
    } else if constexpr (S::dictionary) {
        const auto* map = heldDictionary(v);
        if (map) packDictionaryEntries(w, h, *map);
        else w.raw(h.nullDictionary);
    } else {
        w.raw(Codec<M>::packsNull(v) ? h.null : h.value);
        Codec<M>::pack(w, v);
    }
}

// The members written by the object's own pack from their place in the object, without a
// call of the entry's writer: numbers, flags and enums, most of a save's members. Each is
// written as its codec writes it (an enum as the integer of its underlying value).
enum class Scalar : uint8_t { None, Bool, I8, U8, I16, U16, I32, U32, I64, U64, Float, Double };

template <typename M>
constexpr Scalar scalarOf() {
    if constexpr (std::is_same_v<M, bool>) {
        return Scalar::Bool;
    } else if constexpr (std::is_same_v<M, float>) {
        return Scalar::Float;
    } else if constexpr (std::is_same_v<M, double>) {
        return Scalar::Double;
    } else if constexpr (std::is_same_v<M, int32_t> || std::is_same_v<M, int64_t> || std::is_enum_v<M>) {
        using I = typename std::conditional_t<std::is_enum_v<M>, std::underlying_type<M>, std::type_identity<M>>::type;
        constexpr bool s = std::is_signed_v<I>;
        if constexpr (sizeof(I) == 1) return s ? Scalar::I8 : Scalar::U8;
        else if constexpr (sizeof(I) == 2) return s ? Scalar::I16 : Scalar::U16;
        else if constexpr (sizeof(I) == 4) return s ? Scalar::I32 : Scalar::U32;
        else if constexpr (sizeof(I) == 8) return s ? Scalar::I64 : Scalar::U64;
        else return Scalar::None;
    } else {
        return Scalar::None;
    }
}

template <typename X>
[[gnu::always_inline]] inline X loadScalar(const char* at) {
    X x;
    std::memcpy(&x, at, sizeof x);
    return x;
}

[[gnu::always_inline]] inline void packScalar(PackWriter& w, Scalar kind, const char* at) {
    switch (kind) {
        case Scalar::Bool: Codec<bool>::pack(w, loadScalar<bool>(at)); break;
        case Scalar::I8: w.integer(static_cast<int64_t>(loadScalar<int8_t>(at))); break;
        case Scalar::U8: w.integer(static_cast<int64_t>(loadScalar<uint8_t>(at))); break;
        case Scalar::I16: w.integer(static_cast<int64_t>(loadScalar<int16_t>(at))); break;
        case Scalar::U16: w.integer(static_cast<int64_t>(loadScalar<uint16_t>(at))); break;
        case Scalar::I32: w.integer(static_cast<int64_t>(loadScalar<int32_t>(at))); break;
        case Scalar::U32: w.integer(static_cast<int64_t>(loadScalar<uint32_t>(at))); break;
        case Scalar::I64: w.integer(loadScalar<int64_t>(at)); break;
        case Scalar::U64: w.integer(static_cast<int64_t>(loadScalar<uint64_t>(at))); break;
        case Scalar::Float: Codec<float>::pack(w, loadScalar<float>(at)); break;
        case Scalar::Double: Codec<double>::pack(w, loadScalar<double>(at)); break;
        case Scalar::None: break;
    }
}

// Where a data member of class C lies in a T (C being T or one of its bases), in bytes: a
// pointer to a data member is that offset in the Itanium ABI, and the conversion to a member
// of T adds the base's own place. Null when the ABI keeps member pointers otherwise.
template <typename T, typename M, typename C>
std::optional<std::ptrdiff_t> memberOffset(M C::*member) {
    if constexpr (sizeof(M T::*) == sizeof(std::ptrdiff_t)) {
        const M T::* inT = member;
        return std::bit_cast<std::ptrdiff_t>(inT);
    } else {
        return std::nullopt;
    }
}

// Where the B within a T begins (B a non-virtual base of T), in bytes.
template <typename T, typename B>
std::ptrdiff_t baseOffset() {
    alignas(T) static const unsigned char probe[sizeof(T)] = {};
    const T* t = reinterpret_cast<const T*>(probe);
    return reinterpret_cast<const char*>(static_cast<const B*>(t)) - reinterpret_cast<const char*>(t);
}

}  // namespace member_detail

// The converter of one member type, for code that writes or reads values of a TypeDesc.
template <typename M>
using MemberCodec = member_detail::Codec<M>;

template <typename M>
const TypeDesc& typeDescOf() { return member_detail::descOf<M>(); }

// One member of T: name, kind, typed access and the Value conversions.
template <typename T>
class MemberEntry {
public:
    const std::string& name() const { return name_; }
    MemberKind kind() const { return type_->kind; }
    const TypeDesc& type() const { return *type_; }
    std::type_index cppType() const { return cppType_; }
    unsigned flags() const { return flags_; }
    bool saved() const { return (flags_ & MemberFlags::NoSave) == 0; }
    bool isField() const { return static_cast<bool>(mptr_); }

    // The member's address when it is a field of exactly type M, else null.
    template <typename M>
    M* ptr(T& object) const {
        return (mptr_ && cppType_ == typeid(M)) ? static_cast<M*>(mptr_(object)) : nullptr;
    }
    template <typename M>
    const M* ptr(const T& object) const {
        return (mptr_ && cppType_ == typeid(M)) ? static_cast<const M*>(mptr_(const_cast<T&>(object))) : nullptr;
    }
    // The member's value when it is of exactly type M, else none.
    template <typename M>
    std::optional<M> get(const T& object) const {
        if (cppType_ != typeid(M)) return std::nullopt;
        M out{};
        getInto_(object, &out);
        return out;
    }
    // Sets the member when it is of exactly type M; false (and no change) otherwise.
    template <typename M>
    bool set(T& object, M value) const {
        if (cppType_ != typeid(M)) return false;
        setFrom_(object, &value);
        return true;
    }
    Value toValue(const T& object) const { return toValue_(object); }
    // Throws std::invalid_argument naming the member when the value does not fit.
    void fromValue(T& object, const Value& value) const {
        try {
            fromValue_(object, value);
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(name_ + ": " + e.what());
        }
    }

private:
    template <typename> friend class MemberTable;
    std::string name_;
    const TypeDesc* type_ = nullptr;
    std::type_index cppType_ = typeid(void);
    unsigned flags_ = 0;
    std::function<void*(T&)> mptr_;  // empty for properties
    std::function<void(const T&, void*)> getInto_;
    std::function<void(T&, const void*)> setFrom_;
    std::function<Value(const T&)> toValue_;
    std::function<void(T&, const Value&)> fromValue_;
    std::function<void(T&)> absent_;  // MayBeAbsent: fills the member when a save lacks it
    // The member's save entries written from the object (member_detail::packMember), and how
    // many there are when that is not one (a dictionary's); empty: one.
    // A plain function and its data (the member's address or getter, or the base class's
    // entry) rather than a std::function: a save calls it for every member of every object.
    using PackFn = void (*)(const void* data, const T&, PackWriter&, const member_detail::EntryHeads&);
    PackFn pack_ = nullptr;
    std::shared_ptr<const void> packData_;
    std::shared_ptr<const member_detail::EntryHeads> heads_;  // pack_'s fixed bytes
    void pack(const T& object, PackWriter& w) const { pack_(packData_.get(), object, w, *heads_); }
    // A number, flag or enum field: its kind and its place in the object (see Scalar); pack_
    // writes the same bytes.
    member_detail::Scalar scalar_ = member_detail::Scalar::None;
    std::ptrdiff_t offset_ = 0;
    // A dictionary member's number of entries (saveEntryCount), on packData_; null: one.
    using CountFn = size_t (*)(const void* data, const T&);
    CountFn entryCount_ = nullptr;
    // The member copied from one object into another (member_detail::copyMember): false when
    // the copy leaves it out. Null for a type copied through its value form.
    using CopyFn = bool (*)(const void* data, const T& from, T& to, member_detail::CopyScope&);
    CopyFn copy_ = nullptr;
    std::shared_ptr<const void> copyData_;
};

template <typename T>
class MemberTable : public MemberTableBase {
public:
    using Entry = MemberEntry<T>;

    explicit MemberTable(std::string className)
        : MemberTableBase(std::move(className)),
          packHead_(packHeadOf(className_, false)),
          packHeadWithId_(packHeadOf(className_, true)) {
        plan();
    }

    // A data member. Repeating a name replaces the earlier entry (a derived class may
    // redeclare a base member), keeping its place.
    template <typename M, typename C>
    MemberTable&& field(std::string name, M C::*member, unsigned flags = MemberFlags::None) && {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the class or one of its bases");
        Entry e;
        e.name_ = std::move(name);
        e.type_ = &typeDescOf<M>();
        e.cppType_ = typeid(M);
        e.flags_ = flags;
        e.mptr_ = [member](T& o) -> void* { return &(o.*member); };
        e.getInto_ = [member](const T& o, void* out) { *static_cast<M*>(out) = o.*member; };
        e.setFrom_ = [member](T& o, const void* in) { o.*member = *static_cast<const M*>(in); };
        e.toValue_ = [member](const T& o) { return MemberCodec<M>::toValue(o.*member); };
        e.fromValue_ = [member](T& o, const Value& v) { MemberCodec<M>::fromValue(v, o.*member); };
        e.packData_ = std::make_shared<M C::*>(member);
        e.pack_ = [](const void* d, const T& o, PackWriter& w, const member_detail::EntryHeads& h) {
            member_detail::packMember(w, h, o.*(*static_cast<M C::* const*>(d)));
        };
        e.heads_ = member_detail::makeEntryHeads<M>(e.name_);
        if constexpr (member_detail::scalarOf<M>() != member_detail::Scalar::None) {
            if (auto at = member_detail::memberOffset<T>(member)) {
                e.scalar_ = member_detail::scalarOf<M>();
                e.offset_ = *at;
            }
        }
        if constexpr (member_detail::MemberShape<M>::dictionary && !member_detail::MemberShape<M>::loose)
            e.entryCount_ = [](const void* d, const T& o) {
                return member_detail::saveEntryCount(o.*(*static_cast<M C::* const*>(d)));
            };
        if constexpr (member_detail::copiedDirectly<M>()) {
            e.copyData_ = std::make_shared<M C::*>(member);
            e.copy_ = [](const void* d, const T& from, T& to, member_detail::CopyScope& scope) {
                const auto m = *static_cast<M C::* const*>(d);
                return member_detail::copyMember<M>(from.*m, to.*m, scope);
            };
        } else if ((flags & MemberFlags::NoSave) == 0) {
            copiedMemberByMember_ = false;
        }
        add(std::move(e));
        return std::move(*this);
    }

    // A computed member with a getter and a setter.
    template <typename M>
    MemberTable&& property(std::string name, std::function<M(const T&)> getter, std::function<void(T&, M)> setter,
                           unsigned flags = MemberFlags::None) && {
        Entry e;
        e.name_ = std::move(name);
        e.type_ = &typeDescOf<M>();
        e.cppType_ = typeid(M);
        e.flags_ = flags;
        e.getInto_ = [getter](const T& o, void* out) { *static_cast<M*>(out) = getter(o); };
        e.setFrom_ = [setter](T& o, const void* in) { setter(o, *static_cast<const M*>(in)); };
        e.toValue_ = [getter](const T& o) { return MemberCodec<M>::toValue(getter(o)); };
        e.fromValue_ = [setter](T& o, const Value& v) {
            M m{};
            MemberCodec<M>::fromValue(v, m);
            setter(o, std::move(m));
        };
        e.packData_ = std::make_shared<std::function<M(const T&)>>(getter);
        e.pack_ = [](const void* d, const T& o, PackWriter& w, const member_detail::EntryHeads& h) {
            member_detail::packMember<M>(w, h, (*static_cast<const std::function<M(const T&)>*>(d))(o));
        };
        e.heads_ = member_detail::makeEntryHeads<M>(e.name_);
        if constexpr (member_detail::MemberShape<M>::dictionary && !member_detail::MemberShape<M>::loose)
            e.entryCount_ = [](const void* d, const T& o) {
                return member_detail::saveEntryCount<M>((*static_cast<const std::function<M(const T&)>*>(d))(o));
            };
        if constexpr (member_detail::copiedDirectly<M>()) {
            struct Accessors {
                std::function<M(const T&)> get;
                std::function<void(T&, M)> set;
            };
            e.copyData_ = std::make_shared<Accessors>(Accessors{getter, setter});
            e.copy_ = [](const void* d, const T& from, T& to, member_detail::CopyScope& scope) {
                const auto& a = *static_cast<const Accessors*>(d);
                M m{};
                if (!member_detail::copyMember<M>(a.get(from), m, scope)) return false;
                a.set(to, std::move(m));
                return true;
            };
        } else if ((flags & MemberFlags::NoSave) == 0) {
            copiedMemberByMember_ = false;
        }
        add(std::move(e));
        return std::move(*this);
    }

    // Takes over every entry of a base class's table, in its order, before this class's own.
    template <typename B>
    MemberTable&& inherit(const MemberTable<B>& base) && {
        static_assert(std::is_base_of_v<B, T>, "inherit takes the table of a base class");
        for (const auto& be : base.entries()) {
            Entry e;
            e.name_ = be.name_;
            e.type_ = be.type_;
            e.cppType_ = be.cppType_;
            e.flags_ = be.flags_;
            if (be.mptr_) e.mptr_ = [f = be.mptr_](T& o) { return f(static_cast<B&>(o)); };
            e.getInto_ = [f = be.getInto_](const T& o, void* out) { f(static_cast<const B&>(o), out); };
            e.setFrom_ = [f = be.setFrom_](T& o, const void* in) { f(static_cast<B&>(o), in); };
            e.toValue_ = [f = be.toValue_](const T& o) { return f(static_cast<const B&>(o)); };
            e.fromValue_ = [f = be.fromValue_](T& o, const Value& v) { f(static_cast<B&>(o), v); };
            if (be.absent_) e.absent_ = [f = be.absent_](T& o) { f(static_cast<B&>(o)); };
            struct BaseEntry {
                typename MemberEntry<B>::PackFn pack;
                typename MemberEntry<B>::CountFn count;
                std::shared_ptr<const void> data;
            };
            e.packData_ = std::make_shared<BaseEntry>(BaseEntry{be.pack_, be.entryCount_, be.packData_});
            e.pack_ = [](const void* d, const T& o, PackWriter& w, const member_detail::EntryHeads& h) {
                const auto& base = *static_cast<const BaseEntry*>(d);
                base.pack(base.data.get(), static_cast<const B&>(o), w, h);
            };
            e.heads_ = be.heads_;
            if (be.scalar_ != member_detail::Scalar::None) {
                e.scalar_ = be.scalar_;
                e.offset_ = member_detail::baseOffset<T, B>() + be.offset_;
            }
            if (be.entryCount_)
                e.entryCount_ = [](const void* d, const T& o) {
                    const auto& base = *static_cast<const BaseEntry*>(d);
                    return base.count(base.data.get(), static_cast<const B&>(o));
                };
            if (be.copy_) {
                struct BaseCopy {
                    typename MemberEntry<B>::CopyFn copy;
                    std::shared_ptr<const void> data;
                };
                e.copyData_ = std::make_shared<BaseCopy>(BaseCopy{be.copy_, be.copyData_});
                e.copy_ = [](const void* d, const T& from, T& to, member_detail::CopyScope& scope) {
                    const auto& base = *static_cast<const BaseCopy*>(d);
                    return base.copy(base.data.get(), static_cast<const B&>(from), static_cast<B&>(to), scope);
                };
            }
            add(std::move(e));
        }
        if (!base.copiedMemberByMember()) copiedMemberByMember_ = false;
        return std::move(*this);
    }

    // Marks the entry added last as MayBeAbsent: reading an object whose value lacks it calls
    // `fill` after the entries before it in the table were read (so it may look at them).
    MemberTable&& absentReadsAs(std::function<void(T&)> fill) && {
        if (!entries_.empty()) {
            entries_.back().flags_ |= MemberFlags::MayBeAbsent;
            entries_.back().absent_ = std::move(fill);
            infos_.back().flags = entries_.back().flags_;
        }
        return std::move(*this);
    }

    // The same three on a named table, for tables built step by step.
    template <typename M, typename C>
    MemberTable& field(std::string name, M C::*member, unsigned flags = MemberFlags::None) & {
        std::move(*this).field(std::move(name), member, flags);
        return *this;
    }
    template <typename M>
    MemberTable& property(std::string name, std::function<M(const T&)> getter, std::function<void(T&, M)> setter,
                          unsigned flags = MemberFlags::None) & {
        std::move(*this).template property<M>(std::move(name), std::move(getter), std::move(setter), flags);
        return *this;
    }
    template <typename B>
    MemberTable& inherit(const MemberTable<B>& base) & {
        std::move(*this).inherit(base);
        return *this;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    const Entry* find(const std::string& name) const {
        for (const auto& e : entries_)
            if (e.name_ == name) return &e;
        return nullptr;
    }

    // An object of every saved entry, in table order.
    Value toValue(const T& object) const {
        // Names are unique in a table (add replaces a repeated one), so each entry is appended
        // rather than looked up first: a lookup in the ordered object walks every earlier key.
        Value out = Value::object();
        auto& items = out.get_ref<Value::object_t&>();
        // One more place for the identity mark a shared object gets after this (see
        // sharedToValue): growing the vector would copy every member's tree.
        items.reserve(entries_.size() + 1);
        for (const auto& e : entries_)
            if (e.saved()) items.emplace_back(e.name_, e.toValue(object));
        return out;
    }
    // The save bytes of the object (SerializationHelper's byte form {"c", "e"[, "i": id]}),
    // written from its members without their value form: what packValueForm writes for
    // toValue(object) with the id beside it. Shared members are written in full or as
    // references by the identity scope that is open (encode opens one); id 0: none.
    void pack(PackWriter& w, const T& object, int64_t id) const {
        if (countsVary_) {
            size_t count = steps_.size();
            for (const auto& s : steps_)
                if (s.count) count += s.count(s.data, object) - 1;
            w.raw(id ? packHeadWithId_ : packHead_);
            w.arrayHeader(count);
        } else {
            w.raw(id ? countedHeadWithId_ : countedHead_);
        }
        const char* at = reinterpret_cast<const char*>(&object);
        for (const auto& s : steps_) {
            if (s.scalar != member_detail::Scalar::None) {
                w.rawPadded32(s.head, s.headSize);
                member_detail::packScalar(w, s.scalar, at + s.offset);
            } else {
                s.pack(s.data, object, w, *s.heads);
            }
        }
        if (id) {
            w.raw(std::string_view("\xA1i", 2));
            w.integer(id);
        }
    }
    // Sets the saved entries present in `value` (an object). With requireAll, an entry
    // missing from `value` is an error; otherwise it keeps its current value. Throws
    // std::invalid_argument on a value that does not fit; members set before the bad one
    // keep their new values.
    void fromValue(T& object, const Value& value, bool requireAll = false) const {
        if (!value.is_object()) member_detail::fail(className_ + ": expected an object, got " + member_detail::describe(value));
        for (const auto& e : entries_) {
            if (!e.saved()) continue;
            auto it = value.find(e.name_);
            if (it == value.end()) {
                if (e.absent_) e.absent_(object);
                else if (requireAll) member_detail::fail(className_ + ": missing entry " + e.name_);
                continue;
            }
            e.fromValue(object, *it);
        }
    }
    // A deep copy through the saved entries: NoSave members keep the new object's defaults.
    T clone(const T& object) const
        requires std::is_default_constructible_v<T>
    {
        T copy{};
        fromValue(copy, toValue(object));
        return copy;
    }
    std::shared_ptr<T> cloneShared(const T& object) const
        requires std::is_default_constructible_v<T>
    {
        auto copy = std::make_shared<T>();
        fromValue(*copy, toValue(object));
        return copy;
    }

    // The saved members of `from` copied into `to` member by member, as fromValue(to, the
    // value form of `from` read back through its entries) sets them (MemberCopy.h; Clone
    // calls it when copiesDirectly allows). Throws std::invalid_argument naming the member.
    void copy(const T& from, T& to, member_detail::CopyScope& scope) const {
        for (const auto& e : entries_) {
            if (!e.saved()) continue;
            if (!e.copy_) member_detail::fail(className_ + "." + e.name_ + ": copied only through its value form");
            bool copied = false;
            try {
                copied = e.copy_(e.copyData_.get(), from, to, scope);
            } catch (const std::invalid_argument& x) {
                throw std::invalid_argument(e.name_ + ": " + x.what());
            }
            if (!copied && e.absent_) e.absent_(to);
        }
    }

    Value toValueErased(const void* object) const override { return toValue(*static_cast<const T*>(object)); }
    void fromValueErased(void* object, const Value& value) const override { fromValue(*static_cast<T*>(object), value); }

private:
    // The fixed start of the object's save bytes: {"c": class name, "e": (and "i" to come).
    static std::string packHeadOf(const std::string& className, bool withId) {
        std::vector<uint8_t> bytes;
        {
            PackWriter w(bytes);
            w.mapHeader(withId ? 3 : 2);
            w.text("c");
            w.text(className);
            w.text("e");
        }
        return std::string(bytes.begin(), bytes.end());
    }
    std::string packHead_, packHeadWithId_;
    // What pack walks: the saved entries alone, each as its writer, its data and its fixed
    // bytes (a save calls them for every member of every object), rebuilt whenever an entry
    // is added or replaced. The steps point only at what the entries share (their data and
    // heads), so a copied or moved table's steps stay good.
    struct PackStep {
        typename Entry::PackFn pack;
        const void* data;
        const member_detail::EntryHeads* heads;
        typename Entry::CountFn count;  // null: one entry
        // A scalar field (see Scalar) is written here from its place in the object, after
        // its fixed head (heads->value, padded to 32 bytes); None: through pack.
        member_detail::Scalar scalar;
        uint8_t headSize;
        std::ptrdiff_t offset;
        uint8_t head[32];
    };
    std::vector<PackStep> steps_;
    // Without a dictionary member the entry count is fixed, and the object's head is written
    // with it: {"c": class name, "e": [count items (and "i" to come).
    bool countsVary_ = false;
    std::string countedHead_, countedHeadWithId_;
    void plan() {
        steps_.clear();
        countsVary_ = false;
        for (const auto& e : entries_) {
            if (!e.saved()) continue;
            PackStep step{e.pack_, e.packData_.get(), e.heads_.get(), e.entryCount_, member_detail::Scalar::None, 0, 0, {}};
            const std::string& head = e.heads_->value;
            if (e.scalar_ != member_detail::Scalar::None && head.size() <= sizeof step.head) {
                step.scalar = e.scalar_;
                step.headSize = static_cast<uint8_t>(head.size());
                step.offset = e.offset_;
                std::memcpy(step.head, head.data(), head.size());
            }
            steps_.push_back(step);
            if (e.entryCount_) countsVary_ = true;
        }
        std::vector<uint8_t> bytes;
        for (bool withId : {false, true}) {
            bytes.clear();
            {
                PackWriter w(bytes);
                w.raw(withId ? packHeadWithId_ : packHead_);
                w.arrayHeader(steps_.size());
            }
            (withId ? countedHeadWithId_ : countedHead_).assign(bytes.begin(), bytes.end());
        }
    }
    void add(Entry e) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].name_ == e.name_) {
                infos_[i] = {e.name_, e.type_, e.flags_};
                entries_[i] = std::move(e);
                plan();
                return;
            }
        }
        infos_.push_back({e.name_, e.type_, e.flags_});
        entries_.push_back(std::move(e));
        plan();
    }
    std::vector<Entry> entries_;
};

inline const char* memberKindName(MemberKind kind) {
    switch (kind) {
        case MemberKind::Bool: return "Bool";
        case MemberKind::Int32: return "Int32";
        case MemberKind::Int64: return "Int64";
        case MemberKind::Float: return "Float";
        case MemberKind::Double: return "Double";
        case MemberKind::String: return "String";
        case MemberKind::Bytes: return "Bytes";
        case MemberKind::Enum: return "Enum";
        case MemberKind::Value: return "Value";
        case MemberKind::Object: return "Object";
        case MemberKind::List: return "List";
        case MemberKind::Map: return "Map";
        case MemberKind::Nullable: return "Nullable";
    }
    return "?";
}

// The member-by-member copy the entries above refer to.
#include "foundation/MemberCopy.h"
