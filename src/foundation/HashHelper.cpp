/*
 * Computes SHA-1 and MD5 digests as lower-case hex. Both classes are thin fronts that choose the
 * algorithm; bytes and texts go straight to digestHex, while files are first checked and loaded
 * whole by fileDigest. Only a missing file is answered with an empty text; the other failures
 * checked here are thrown.
 */
#include "foundation/HashHelper.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "foundation/DebugHelper.h"
#include "foundation/Exceptions.h"

namespace {

// OpenSSL sets len to the digest's real size: 20 bytes for SHA-1 and 16 for MD5, giving 40 or 32
// digits.
std::string digestHex(const EVP_MD* md, const void* data, size_t size) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data, size, out, &len, md, nullptr) != 1) throw InvalidOperationException("digest failed");
    static const char* hex = "0123456789abcdef";
    std::string s;
    s.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first, so the byte 0xa9 is written as "a9".
        s += hex[out[i] >> 4];
        s += hex[out[i] & 0x0f];
    }
    return s;
}

std::string fileDigest(const EVP_MD* md, const std::string& path, const char* missingText) {
    std::error_code ec;
    // The error_code form reports a failure through ec instead of throwing, and any such failure
    // is then handled as a missing file.
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        std::string reason = "Could not find file \"" + path + "\"";
        DebugHelper::Log(std::string(missingText) + reason);
        return "";
    }
    // Checked before opening, because on POSIX systems a directory can often be opened for reading
    // and would fail only later.
    if (std::filesystem::is_directory(status)) throw UnauthorizedAccessException("Access to the path \"" + path + "\" is denied.");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw IOException("Cannot open \"" + path + "\": " + std::strerror(errno));
    // Stream buffer iterators copy raw bytes, white space and zeros included.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw IOException("Cannot read \"" + path + "\"");
    return digestHex(md, content.data(), content.size());
}

}  // namespace

std::string HashHelper::SHA1::getHashByBytes(const std::vector<uint8_t>& bytes) {
    return digestHex(EVP_sha1(), bytes.data(), bytes.size());
}
std::string HashHelper::SHA1::getHashByBytes(std::string_view bytes) {
    return digestHex(EVP_sha1(), bytes.data(), bytes.size());
}
std::string HashHelper::SHA1::getHashByString(std::string_view text) { return getHashByBytes(text); }
std::string HashHelper::SHA1::getHashByFilePath(const std::string& path) {
    return fileDigest(EVP_sha1(), path, "SHA1 - file not found - ");
}

std::string HashHelper::MD5::getHashByBytes(const std::vector<uint8_t>& bytes) {
    return digestHex(EVP_md5(), bytes.data(), bytes.size());
}
std::string HashHelper::MD5::getHashByBytes(std::string_view bytes) {
    return digestHex(EVP_md5(), bytes.data(), bytes.size());
}
std::string HashHelper::MD5::getHashByString(std::string_view text) { return getHashByBytes(text); }
std::string HashHelper::MD5::getHashByFilePath(const std::string& path) {
    return fileDigest(EVP_md5(), path, "MD5 - file not found - ");
}
