/*
 * Edits and queries the dictionary, treating a null or non-object one as empty, and names its
 * single saved field.
 */
#include "foundation/UserDefaultData.h"

void UserDefaultData::Set(const std::string& key, Value value) {
    // The dictionary is a public member and may hold anything; without this reset, indexing a
    // non-object by key would throw.
    if (!dictionary || !dictionary->is_object()) dictionary = std::make_shared<Value>(Value::object());
    (*dictionary)[key] = std::move(value);
}

bool UserDefaultData::Remove(const std::string& key) {
    if (!dictionary || !dictionary->is_object()) return false;
    return dictionary->erase(key) > 0;
}

bool UserDefaultData::Contains(const std::string& key) const {
    return dictionary && dictionary->is_object() && dictionary->contains(key);
}

const MemberTable<UserDefaultData>& UserDefaultData::members() {
    static const MemberTable<UserDefaultData> table =
        MemberTable<UserDefaultData>("UserDefaultData").field("dictionary", &UserDefaultData::dictionary);
    return table;
}
