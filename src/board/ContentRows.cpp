#include "board/ContentRows.h"

#include "foundation/DatabaseGManager.h"
#include "net/InfoController.h"

std::string ContentRows::fileOf(const std::string& rowClass) {
    const DatabaseGManager* db = DatabaseGManager::GetInstance();
    // A folder given only by the download's source is not known here: nothing is kept.
    if (!db || db->savingPath_db.empty()) return {};
    auto table = db->c_tableNameDict.find(rowClass);
    if (table == db->c_tableNameDict.end()) return {};
    // The same file map as the queries use.
    std::shared_ptr<DBFileNames> names = db->getDBFileNames();
    if (!names) names = InfoController::GetInstance()->getInstanceInfo<DBFileNames>();
    if (!names) return {};
    auto file = names->tableNameToHash.find(table->second);
    if (file == names->tableNameToHash.end() || file->second.empty()) return {};
    return db->savingPath_db + file->second;
}
