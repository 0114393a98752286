/*
 * Unpacks an archive through libarchive into a single flat folder. It opens the archive, makes the
 * folder, then takes the entries one after another, reading each into memory before writing it
 * out. The first failure ends the run with a reason, while names already added to extracted stay
 * there.
 */
#include "foundation/ZipHelper.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "platform/engine/Files.h"

namespace {

// Cuts at the last slash of either kind: "a/b\c.txt" gives "c.txt", and a path ending in a slash
// gives an empty name.
std::string baseName(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

bool ZipHelper::ZIP::unzip(const std::string& zipFilePath, const std::string& location, std::string* error,
                           std::vector<std::string>* extracted) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // The deleter frees the reader on each return path, including the early failures below.
    std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), &archive_read_free);
    archive_read_support_format_7zip(a.get());
    archive_read_support_filter_all(a.get());
    if (archive_read_open_filename(a.get(), zipFilePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
        const char* why = archive_error_string(a.get());
        return fail("cannot open archive " + zipFilePath + ": " + (why ? why : "unknown error"));
    }
    if (!engine::files::directoryExists(location) && !engine::files::createDirectories(location))
        return fail("cannot create folder " + location);

    archive_entry* entry = nullptr;
    for (;;) {
        int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            const char* why = archive_error_string(a.get());
            return fail("cannot read archive " + zipFilePath + ": " + (why ? why : "unknown error"));
        }
        // Entries passed over need no draining: the next archive_read_next_header skips their
        // unread data.
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        const char* p = archive_entry_pathname(entry);
        std::string name = baseName(p ? p : "");
        if (!engine::files::isPlainFileName(name)) continue;

        // The whole entry is gathered first, so a read error midway writes no partial file for it,
        // at the cost of holding it all in memory.
        engine::files::Bytes data;
        char buf[64 * 1024];
        for (;;) {
            la_ssize_t n = archive_read_data(a.get(), buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) {
                const char* why = archive_error_string(a.get());
                return fail("cannot extract " + name + " from " + zipFilePath + ": " + (why ? why : "unknown error"));
            }
            data.insert(data.end(), buf, buf + n);
        }
        std::string writeError;
        if (!engine::files::writeAllBytes(engine::files::combine(location, name), data, &writeError))
            return fail("cannot write " + name + ": " + writeError);
        if (extracted) extracted->push_back(name);
    }
    return true;
}
