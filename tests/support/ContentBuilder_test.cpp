#include "ContentBuilder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "EngineFixture.h"
#include "foundation/HashHelper.h"

namespace {

class ContentBuilderTest : public qbtest::EngineTest {};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ContentBuilderTest, FilesAreNamedByTheSha1OfTheirBytes) {
    qbtest::ContentBuilder content(tempDir() + "/db");
    const std::string name = content.rows("tbl_tile", {{{"tile_id", 1}, {"asset_key", "tile_1"}}});
    const std::string bytes = readAll(content.folder() + name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(name, qbtest::ContentBuilder::sha1Hex(bytes));
    // The same name the content check computes for a downloaded file.
    EXPECT_EQ(name, HashHelper::SHA1::getHashByFilePath(content.folder() + name));
    EXPECT_EQ(qbtest::ContentBuilder::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(content.fileNames()->tableNameToHash.at("tbl_tile"), name);
    // Rewriting a table replaces its entry; a missing file is named but absent.
    const std::string second = content.rows("tbl_tile", {{{"tile_id", 2}}});
    EXPECT_NE(second, name);
    EXPECT_EQ(content.fileNames()->tableNameToHash.at("tbl_tile"), second);
    const std::string missing = content.missingFile("tbl_hero");
    EXPECT_EQ(missing.size(), 40u);
    EXPECT_FALSE(std::filesystem::exists(content.folder() + missing));
}

TEST_F(ContentBuilderTest, RowObjectsBecomeColumnsWithNullsForMissingKeys) {
    qbtest::ContentBuilder content(tempDir() + "/db");
    const std::string name = content.rows("tbl_theme", {{{"theme_id", 1}, {"order", 3}}, {{"theme_id", 2}, {"name", "n"}}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((content.folder() + name).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT theme_id, \"order\", name FROM tbl_theme ORDER BY theme_id", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 3);
    EXPECT_EQ(sqlite3_column_type(stmt, 2), SQLITE_NULL);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_type(stmt, 1), SQLITE_NULL);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), "n");
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(ContentBuilderTest, RowsThatDoNotMatchTheColumnsAreRefused) {
    qbtest::ContentBuilder content(tempDir() + "/db");
    EXPECT_THROW(content.table("tbl_x", {"a", "b"}, {{Value(1)}}), std::runtime_error);
}

// Column names differ only in case (SQLite folds them): the table cannot be created. The
// builder throws without leaking its open database (the sanitizer run checks) and keeps working.
TEST_F(ContentBuilderTest, AFailedCreateLeavesTheBuilderUsable) {
    qbtest::ContentBuilder content(tempDir() + "/db");
    EXPECT_THROW(content.rows("tbl_theme", {{{"valid_to", ""}, {"valId_to", ""}}}), std::runtime_error);
    const std::string name = content.rows("tbl_theme", {{{"theme_id", 1}}});
    EXPECT_EQ(content.fileNames()->tableNameToHash.at("tbl_theme"), name);
}

}  // namespace
