// The texts the development server serves against the keys its content names: every
// "[[category_key]]" a served table holds is read by the client's own archive reader, in
// every served language, so no screen that shows a served row shows a bare key.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>

#include "ContentPack.h"
#include "EngineFixture.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/TextFileNames.h"
#include "net/InfoController.h"

namespace {

class ServedTextsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pack = std::make_unique<qbserver::ContentPack>(qbserver::ContentPack::openOrBuild(tempDir() + "/content/"));
    }
    // The served tables' keys: key -> the first table and column that names it.
    std::map<std::string, std::string> servedKeys() {
        std::map<std::string, std::string> keys;
        // A named local: a loop over part of a temporary would read a destroyed value.
        const Value tables = pack->list("dh", "https://127.0.0.1/content/");
        for (const auto& e : tables["list"]) {
            const std::string table = e["table_name"].get<std::string>();
            sqlite3* db = nullptr;
            const std::string path = pack->folder() + e["hash"].get<std::string>();
            EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
            sqlite3_stmt* stmt = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db, ("SELECT * FROM " + table).c_str(), -1, &stmt, nullptr), SQLITE_OK) << table;
            while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    if (sqlite3_column_type(stmt, c) != SQLITE_TEXT) continue;
                    const std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
                    for (size_t at = text.find("[["); at != std::string::npos; at = text.find("[[", at + 2)) {
                        const size_t end = text.find("]]", at);
                        if (end == std::string::npos) break;
                        keys.emplace(text.substr(at, end + 2 - at), table + "." + sqlite3_column_name(stmt, c));
                    }
                }
            sqlite3_finalize(stmt);
            sqlite3_close(db);
        }
        return keys;
    }
    // One served language's texts, as the client installs them after its download.
    std::map<std::string, std::string> servedTexts(const std::string& language, const std::string& hash) {
        auto names = std::make_shared<TextFileNames>();
        names->textNameToHash[language] = hash;
        InfoController::GetInstance()->setInstanceInfo(names);
        auto tables = LocalizationHelper::getDataDictByZipNameAsync(language, pack->folder());
        EXPECT_TRUE(tables && tables->count(language)) << logs.dump();
        return tables && tables->count(language) ? tables->at(language) : std::map<std::string, std::string>{};
    }
    std::unique_ptr<qbserver::ContentPack> pack;
};

TEST_F(ServedTextsTest, EveryKeyOfTheServedTablesHasItsTextInEveryServedLanguage) {
    const auto keys = servedKeys();
    // The hero detail's skills and the summons' heroes are among them.
    for (const char* shown : {"[[hero_skill_5_name]]", "[[hero_skill_9_description]]", "[[hero_1_name]]"})
        EXPECT_TRUE(keys.count(shown)) << shown << " is not named by the served content";
    int languages = 0;
    const Value archives = pack->list("th", "https://127.0.0.1/content/");
    for (const auto& e : archives["list"]) {
        const std::string language = e["language"].get<std::string>();
        SCOPED_TRACE(language);
        ++languages;
        const auto texts = servedTexts(language, e["hash"].get<std::string>());
        ASSERT_FALSE(texts.empty());
        for (const auto& [key, where] : keys) {
            auto it = texts.find(key);
            EXPECT_TRUE(it != texts.end() && !it->second.empty()) << key << " (" << where << ") has no served text";
        }
    }
    EXPECT_GE(languages, 2);
}

}  // namespace
