#pragma once
// Hex digests for request signatures, download verification and hashed file names.
// Digests are lower-case hexadecimal, two digits per byte. A text is hashed as its
// UTF-8 bytes; a file as its whole content, read into memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HashHelper {
public:
    class SHA1 {
    public:
        static std::string getHashByBytes(const std::vector<uint8_t>& bytes);
        static std::string getHashByBytes(std::string_view bytes);
        static std::string getHashByString(std::string_view text);
        // A missing file logs "SHA1 - file not found - " + the reason through
        // DebugHelper.Log and gives ""; a file that exists but cannot be read raises
        // IOException.
        static std::string getHashByFilePath(const std::string& path);
    };
    class MD5 {
    public:
        static std::string getHashByBytes(const std::vector<uint8_t>& bytes);
        static std::string getHashByBytes(std::string_view bytes);
        static std::string getHashByString(std::string_view text);
        // As SHA1, logging "MD5 - file not found - ".
        static std::string getHashByFilePath(const std::string& path);
    };
};
