#include "SevenZipBuilder.h"

#include <archive.h>
#include <archive_entry.h>

#include <fstream>
#include <stdexcept>

#include "foundation/HashHelper.h"

namespace qbtest {

SevenZipBuilder& SevenZipBuilder::add(std::string name, std::string content) {
    entries_.emplace_back(std::move(name), std::move(content));
    return *this;
}

std::string SevenZipBuilder::bytes() const {
    archive* a = archive_write_new();
    std::string out;
    bool ok = archive_write_set_format_7zip(a) == ARCHIVE_OK &&
              archive_write_set_format_option(a, "7zip", "compression", "lzma1") == ARCHIVE_OK;
    // The writer fills a caller buffer; size it for the worst case of stored data.
    size_t capacity = 4096;
    for (auto& e : entries_) capacity += e.first.size() + e.second.size() * 2 + 512;
    std::vector<char> buffer(capacity);
    size_t used = 0;
    ok = ok && archive_write_open_memory(a, buffer.data(), buffer.size(), &used) == ARCHIVE_OK;
    for (auto& [name, content] : entries_) {
        if (!ok) break;
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_size(e, static_cast<la_int64_t>(content.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_mtime(e, 1500000000, 0);
        ok = archive_write_header(a, e) == ARCHIVE_OK &&
             archive_write_data(a, content.data(), content.size()) == static_cast<la_ssize_t>(content.size());
        archive_entry_free(e);
    }
    if (ok) ok = archive_write_close(a) == ARCHIVE_OK;
    std::string why = ok ? "" : (archive_error_string(a) ? archive_error_string(a) : "unknown error");
    archive_write_free(a);
    if (!ok) throw std::runtime_error("7z writer failed: " + why);
    out.assign(buffer.data(), used);
    return out;
}

bool SevenZipBuilder::writeTo(const std::string& path) const {
    std::string b;
    try {
        b = bytes();
    } catch (const std::exception&) {
        return false;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

SevenZipBuilder SevenZipBuilder::textArchive(const std::vector<std::pair<std::string, std::string>>& categoryJson) {
    SevenZipBuilder b;
    for (auto& [category, json] : categoryJson) b.add(HashHelper::SHA1::getHashByString(category), json);
    return b;
}

}  // namespace qbtest
