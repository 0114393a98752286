#pragma once
// Writes real 7z archives (LZMA) for tests, through libarchive's 7zip writer: the text
// archives of the content download, one entry per file.
//
//     qbtest::SevenZipBuilder zip;
//     zip.add(HashHelper::SHA1::getHashByString("common"), R"({"ok": "OK"})");
//     std::string bytes = zip.bytes();
#include <string>
#include <utility>
#include <vector>

namespace qbtest {

class SevenZipBuilder {
public:
    // An entry; the name may hold a folder path ("sub/file").
    SevenZipBuilder& add(std::string name, std::string content);
    // The archive's bytes; throws std::runtime_error with libarchive's reason when it refuses.
    std::string bytes() const;
    // Writes the archive to the path; false when it cannot.
    bool writeTo(const std::string& path) const;

    // The 7z entries of a text archive: each category's JSON object under the SHA-1 of its
    // name, the object spread over several lines.
    static SevenZipBuilder textArchive(const std::vector<std::pair<std::string, std::string>>& categoryJson);

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace qbtest
