#pragma once
// Unpacking of the downloaded text archives (7z, LZMA), through libarchive.
#include <string>
#include <vector>

class ZipHelper {
public:
    class ZIP {
    public:
        // Extracts every file entry of the 7z archive at zipFilePath into the folder
        // location (created when missing), each under its plain file name: entry folder
        // paths are dropped, and a name that would leave the folder ("..", empty) is
        // skipped. Returns false, with the reason in *error, when the archive cannot be
        // opened or an entry cannot be read or written; files written before the failure
        // stay. The names written are appended to *extracted when given.
        static bool unzip(const std::string& zipFilePath, const std::string& location, std::string* error = nullptr,
                          std::vector<std::string>* extracted = nullptr);
    };
};
