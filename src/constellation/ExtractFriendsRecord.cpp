/*
 * Keeps the ids of participants already presented, as one JSON text in the user's settings.
 * Loading parses that text leniently and compares its extraction id with the one asked for, and
 * saving replaces the whole text. There is thus one record at a time, and saving for a new
 * extraction overwrites the old one.
 */
#include "constellation/ExtractFriendsRecord.h"

#include <exception>

#include "net/JsonWriter.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/Value.h"
#include "platform/engine/Log.h"

namespace extractfriends {

std::vector<int32_t> readIdRecord(const std::string& text, int32_t extractId, const char* listKey, const std::string& who,
                                  bool* otherExtraction) {
    // Cleared first, so each early return for a damaged record leaves it false. load() erases the
    // record when it is true, and unreadable data must not be erased.
    if (otherExtraction) *otherExtraction = false;
    std::vector<int32_t> ids;
    if (text.empty()) return ids;
    Value record;
    try {
        record = Value::parse(text);
    } catch (const std::exception& e) {
        engine::Log::warning((who + ": the stored record is not JSON; read as empty: ") + e.what());
        return ids;
    }
    if (!record.is_object()) {
        engine::Log::warning(who + ": the stored record is not an object; read as empty");
        return ids;
    }
    auto id = record.find("user_star_extract_id");
    if (id == record.end()) return ids;
    int32_t storedId = 0;
    try {
        storedId = ObjectExtensions::ToInt(*id);
    } catch (const std::exception& e) {
        engine::Log::warning((who + ": the record's extraction id cannot be read: ") + e.what());
        return ids;
    }
    // With extraction 41 stored, a read for 42 ends here with no ids and the flag set.
    if (storedId != extractId) {
        if (otherExtraction) *otherExtraction = true;
        return ids;
    }
    auto list = record.find(listKey);
    if (list == record.end() || !list->is_array()) return ids;
    for (const auto& e : *list) {
        // Tested before converting, so that 2.5 is not cut to 2 and the text "two" is not tried.
        // One bad entry costs only itself: [1,"two",2.5,3] gives 1 and 3.
        if (!e.is_number_integer()) {
            engine::Log::warning(who + ": an entry is not an integer; skipped: " + e.dump());
            continue;
        }
        try {
            ids.push_back(ObjectExtensions::ToInt(e));
        } catch (const std::exception& ex) {
            engine::Log::warning((who + ": an entry cannot be read; skipped: ") + ex.what());
        }
    }
    return ids;
}

std::vector<int32_t> load(int32_t extractId) {
    auto* store = UserDefaultGManager::GetInstance();
    const std::string text =
        store->Load(QB_Setting::kExtractFriendsTag, UserDefaultGManager::FileType::UserDefault, "", true);
    bool drop = false;
    std::vector<int32_t> ids = readIdRecord(text, extractId, "friends", "Extract_Friends_IDs", &drop);
    // The empty text stands for no record, and the next load returns at once on it.
    if (drop) store->Save(std::string(), QB_Setting::kExtractFriendsTag, UserDefaultGManager::FileType::UserDefault);
    return ids;
}

// The list is replaced, not added to, so the caller passes the ids presented before together with
// the new ones.
void save(int32_t extractId, const std::vector<int32_t>& ids) {
    Value record = Value::object();
    record["user_star_extract_id"] = extractId;
    Value list = Value::array();
    for (int32_t i : ids) list.push_back(i);
    record["friends"] = std::move(list);
    UserDefaultGManager::GetInstance()->Save(JsonWriter::Serialize(record), QB_Setting::kExtractFriendsTag,
                                             UserDefaultGManager::FileType::UserDefault);
}

}  // namespace extractfriends
