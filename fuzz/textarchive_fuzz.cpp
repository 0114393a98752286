// Downloaded text archives: 7z through libarchive, then each category's JSON, into the
// localisation table. Nothing may be left behind or written outside the archive folder.
//
// Input: byte 0 bit 0 clear: the rest is the archive file as downloaded; set: the rest is
// the JSON texts of the categories, in their reading order, separated by NUL bytes, packed
// here into a well-formed archive so the reading behind the unpacking is reached.
#include <archive.h>
#include <archive_entry.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/HashHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/TextFileNames.h"
#include "net/InfoController.h"

namespace fs = std::filesystem;

namespace {

// A 7z archive of the entries, stored without compression (the reader decodes either; this
// keeps each input fast). Empty when libarchive refuses.
std::string storedArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    size_t capacity = 4096;
    for (const auto& [name, content] : entries) capacity += 512 + name.size() + content.size();
    std::string buffer(capacity, '\0');
    size_t used = 0;
    archive* a = archive_write_new();
    bool ok = archive_write_set_format_7zip(a) == ARCHIVE_OK &&
              archive_write_set_format_option(a, "7zip", "compression", "store") == ARCHIVE_OK &&
              archive_write_open_memory(a, buffer.data(), buffer.size(), &used) == ARCHIVE_OK;
    for (const auto& [name, content] : entries) {
        if (!ok) break;
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_size(e, static_cast<la_int64_t>(content.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        ok = archive_write_header(a, e) == ARCHIVE_OK &&
             archive_write_data(a, content.data(), content.size()) == static_cast<la_ssize_t>(content.size());
        archive_entry_free(e);
    }
    ok = ok && archive_write_close(a) == ARCHIVE_OK;
    archive_write_free(a);
    return ok ? buffer.substr(0, used) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    qbfuzz::resetEngine();
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string archive;
    if (data[0] & 1) {
        std::vector<std::pair<std::string, std::string>> categories;
        size_t start = 0;
        for (const auto& category : LocalizationHelper::categories()) {
            if (start > rest.size()) break;
            size_t end = rest.find('\0', start);
            if (end == std::string::npos) end = rest.size();
            categories.emplace_back(HashHelper::SHA1::getHashByString(category), rest.substr(start, end - start));
            start = end + 1;
        }
        archive = storedArchive(categories);
    } else {
        archive = std::move(rest);
    }

    const std::string folder = qbfuzz::scratchDir() + "zip/";
    std::error_code ec;
    fs::remove_all(folder, ec);
    const std::string name = HashHelper::SHA1::getHashByString(archive);
    qbfuzz::writeFile(folder + name, qbfuzz::bytesOf(archive));
    auto names = std::make_shared<TextFileNames>();
    names->textNameToHash["en"] = name;
    InfoController::GetInstance()->setInstanceInfo(names);

    if (auto dict = LocalizationHelper::getDataDictByZipNameAsync("en", folder)) {
        LocalizationHelper::updateLocalizationByDataDict(*dict);
        for (const auto& [language, table] : *dict)
            for (const auto& [token, text] : table) (void)LocalizationHelper::GetLocalizedString(token + text);
    }

    // Only the archive itself stays, and nothing appeared beside the folder.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != name) {
            std::fprintf(stderr, "the archive reader left %s behind\n", entry.path().c_str());
            std::abort();
        }
    }
    for (const auto& entry : fs::directory_iterator(qbfuzz::scratchDir())) {
        const std::string n = entry.path().filename();
        if (n != "zip" && n != "persistent" && n != "cache") {
            std::fprintf(stderr, "the archive reader wrote %s outside its folder\n", entry.path().c_str());
            std::abort();
        }
    }
    return 0;
}
