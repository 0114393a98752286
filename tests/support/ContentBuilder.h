#pragma once
// Writes real content database files for tests: one SQLite file per table, holding that
// table under its own name, stored in a folder under the SHA-1 of the file's bytes, and the
// DBFileNames map that names them. Also writes damaged files and names missing ones.
//
//     qbtest::ContentBuilder content(tempDir() + "/db");
//     content.rows("tbl_hero", {{{"hero_id", 1}, {"name", "[[hero_1]]"}}, {{"hero_id", 2}}});
//     DatabaseGManager db;
//     db.savingPath_db = content.folder();
//     db.SetDBFileNames(content.fileNames());
//
// Cells are Values: null, integers, reals, texts, or Value::binary for blobs. Columns are
// created without declared types (SQLite keeps each value's own storage class) and quoted,
// since several content columns are SQL keywords ("order", "group", "key").
#include <memory>
#include <string>
#include <vector>

#include "foundation/DBFileNames.h"
#include "foundation/Value.h"

namespace qbtest {

class ContentBuilder {
public:
    // The folder is created when missing; its path is kept with a trailing "/".
    explicit ContentBuilder(std::string folder);

    const std::string& folder() const { return folder_; }
    // A fresh map of every table written or named so far.
    std::shared_ptr<DBFileNames> fileNames() const;

    // Writes a table with these columns and rows (each row as long as the columns); returns
    // the file's name (its hash). Writing a table again replaces its entry in the map.
    std::string table(const std::string& name, const std::vector<std::string>& columns,
                      const std::vector<std::vector<Value>>& rows);
    // A table from row objects: the columns are every key seen, in first-seen order;
    // a key missing from a row is NULL there.
    std::string rows(const std::string& name, const std::vector<Value>& rowObjects);
    // Writes arbitrary bytes as the table's file (a damaged database).
    std::string rawFile(const std::string& name, const std::string& bytes);
    // Names a file for the table that does not exist in the folder.
    std::string missingFile(const std::string& name);
    // Maps the table to a given file name as is (for names that are not hashes).
    void mapTo(const std::string& name, const std::string& fileName);

    // Every content table with a few typical rows (the ids the content tests use).
    void writeSampleContent();

    static std::string sha1Hex(const std::string& bytes);

private:
    std::string folder_;
    std::vector<std::pair<std::string, std::string>> map_;
    void setEntry(const std::string& name, const std::string& fileName);
};

}  // namespace qbtest
