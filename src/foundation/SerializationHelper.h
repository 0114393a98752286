#pragma once
// The field-by-field save scheme. A saved object is an ordered list of entries, each a
// name, a type and a value, made from the class's member table (MemberTable<T>):
//
//   member                                   entries
//   a loose string-keyed dictionary (null)   name+"+null"            type "null", value null
//   a loose string-keyed dictionary          name+"+json"            type "string", the JSON text
//   any other dictionary that is null        name+"+null"            type "null", value null
//   any other dictionary                     name+"+Count"           type "int", the number of pairs
//                                            name+"+Item"+i+"+k"     the i-th key (i = 0, 1, ...)
//                                            name+"+Item"+i+"+v"     the i-th value
//   any other member                         name                    the member's type and value
//
// Types are the member table's type names ("bool", "int", "long", "float", "double",
// "string", "byte[]", "object", the enum's or class's name, "List<...>", ...); a null is
// stored with type "null". A nested saveable object is written by this same scheme,
// under its class name. Members marked NoSave are left out.
//
// Byte form of a saved object tree (what the save files encrypt): MessagePack of
//   object  = {"c": <class name>, "e": [entry, ...]}
//   entry   = [<name>, <type>, <payload>]
//   payload = null | bool | integer | float | text | binary (byte[])
//           | object                       (a nested saveable)
//           | [payload, ...]               (a list, element by element)
//           | [[<key text>, payload], ...] (a dictionary nested inside a list or value)
//           | any JSON value               (a loose "object" member)
// MessagePack keeps floats, non-finite numbers and bytes exactly.
//
// Reading sets every saved member from its entries on a freshly built object. A member
// whose entry is missing, or whose stored type differs from the member's, is an error
// (SerializationException); a "+null" dictionary keeps what construction gave it; a
// "+json" text that is not a JSON object reads as a null dictionary.
//
// Object identity: a shared object (std::shared_ptr or std::weak_ptr of a saveable class)
// reached several times in one saved tree is written in full the first time, with its id
// ("i" beside "c" and "e"), and as {"r": id} every later time; reading builds one object
// per id, so the restored graph shares exactly what the saved one shared. A reference to
// an id not yet read, or to an object of another class, is an error.
//
// The saveable-class contract: a default constructor and a static members() table.
#include <memory>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class SerializationException : public Exception {
public:
    using Exception::Exception;
};

// The entries of one saved object, in order, with lookup by name.
class SerializationEntries {
public:
    struct Entry {
        std::string name;
        std::string type;
        Value value;
    };
    void add(std::string name, std::string type, Value value);
    const Entry* find(const std::string& name) const;
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

    // The object form of the byte layout above, and back (throws SerializationException).
    Value toTree(const std::string& className) const;
    // The same, moving the entries' values into the tree (no copy of nested objects).
    Value takeTree(const std::string& className) &&;
    static SerializationEntries fromTree(const Value& tree, std::string* className);

private:
    std::vector<Entry> entries_;
};

namespace serialization_detail {
// Type-erased core working on a member table and the table's value form of an object.
void writeEntries(const MemberTableBase& table, const Value& objectValue, SerializationEntries& out);
Value readEntries(const MemberTableBase& table, const SerializationEntries& entries);
// readEntries(table, the entries writeEntries makes of the value), made from the value form
// directly and consuming it: the value a deep copy reads back.
Value settleEntries(const MemberTableBase& table, Value&& objectValue);
// readEntries of the entries of a saved object tree (SerializationEntries::fromTree), read in
// place without copying them out first; the tree's class must be the table's.
Value readTree(const MemberTableBase& table, const Value& tree);
// The bytes of toBytes(entries.toTree(className)) for the entries writeEntries makes of the
// value, written directly (no entry tree in between).
std::vector<uint8_t> encodeBytes(const MemberTableBase& table, const Value& objectValue);
}  // namespace serialization_detail

class SerializationHelper {
public:
    template <typename T>
    static void SerializeAllFieldAndProperty(const T& objectToSerialize, SerializationEntries& entries) {
        const auto& table = T::members();
        member_detail::IdentityGuard identity(true);  // one object graph: shared objects written once
        serialization_detail::writeEntries(table, table.toValue(objectToSerialize), entries);
    }

    template <typename T>
    static void DeserializeAllFieidAndProperty(T& objectToDeserialize, const SerializationEntries& entries) {
        const auto& table = T::members();
        member_detail::IdentityGuard identity(true);  // rebuilds the sharing of the saved graph
        Value v = serialization_detail::readEntries(table, entries);
        try {
            table.fromValue(objectToDeserialize, v);
        } catch (const std::invalid_argument& e) {
            throw SerializationException(table.className() + ": " + e.what());
        }
    }

    // The whole object tree as bytes (the plain text of a save file), written from the
    // objects themselves (MemberTable's pack): a battle saves its whole run state after
    // every skill and round, and building its value form first (a node and a key for every
    // member) was most of the save's cost. A member type without a direct writer is written
    // through its value form; the bytes are those of encodeThroughValueForm.
    template <typename T>
    static std::vector<uint8_t> encode(const T& object) {
        std::vector<uint8_t> out;
        out.reserve(64 * 1024);
        encodeInto(object, out);
        return out;
    }
    // encode into `out` (replacing what it held), in the room it already has: a buffer kept
    // from save to save is written without fresh pages, over its old bytes.
    template <typename T>
    static void encodeInto(const T& object, std::vector<uint8_t>& out) {
        PackWriter w(out, PackWriter::Overwrite{});   // gives `out` its size when it ends
        member_detail::IdentityGuard identity(true);  // one object graph: shared objects written once
        T::members().pack(w, object, 0);
    }
    // The same bytes made from the object's value form: the reference of encode.
    template <typename T>
    static std::vector<uint8_t> encodeThroughValueForm(const T& object) {
        return encodeSnapshot<T>(snapshot(object));
    }
    // encodeThroughValueForm in two steps: the object's value form, taken where the object
    // lives, and its bytes, which need nothing but that value.
    template <typename T>
    static Value snapshot(const T& object) {
        member_detail::IdentityGuard identity(true);  // one object graph: shared objects written once
        return T::members().toValue(object);
    }
    template <typename T>
    static std::vector<uint8_t> encodeSnapshot(const Value& snapshot) {
        return serialization_detail::encodeBytes(T::members(), snapshot);
    }

    // Reads an object tree written by encode; throws SerializationException when the
    // bytes do not decode, the root is not a T or an entry is missing or mistyped.
    template <typename T>
    static std::shared_ptr<T> decode(const std::vector<uint8_t>& bytes) {
        const auto& table = T::members();
        const Value tree = fromBytes(bytes);
        auto object = std::make_shared<T>();
        member_detail::IdentityGuard identity(true);  // rebuilds the sharing of the saved graph
        Value v = serialization_detail::readTree(table, tree);
        try {
            table.fromValue(*object, v);
        } catch (const std::invalid_argument& e) {
            throw SerializationException(table.className() + ": " + e.what());
        }
        return object;
    }

    static std::vector<uint8_t> toBytes(const Value& tree);
    static Value fromBytes(const std::vector<uint8_t>& bytes);
};
