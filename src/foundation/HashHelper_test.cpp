/*
 * Checks the digests against known SHA-1 and MD5 results, then checks that hashing a file matches
 * hashing its bytes, and that a missing file and a directory fail in different ways.
 */
#include "foundation/HashHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "foundation/Exceptions.h"
#include "foundation/QB_Setting.h"

namespace {

TEST(HashHelperTest, StandardVectors) {
    struct Case {
        std::string in, sha1, md5;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12",
         "9e107d9d372bb6826bd81d3542a419d6"},
        // UTF-8 bytes of "é" (c3 a9), no byte-order mark
        {"\xc3\xa9", "bf15be717ac1b080b4f1c456692825891ff5073d", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HashHelper::SHA1::getHashByString(c.in), c.sha1) << c.in;
        EXPECT_EQ(HashHelper::MD5::getHashByString(c.in), c.md5) << c.in;
        // The same content goes through the vector overload, which has to agree with the text one.
        std::vector<uint8_t> bytes(c.in.begin(), c.in.end());
        EXPECT_EQ(HashHelper::SHA1::getHashByBytes(bytes), c.sha1);
    }
}

class HashFileTest : public qbtest::EngineTest {};

TEST_F(HashFileTest, FileDigestAndMissingFile) {
    std::string dir = tempDir();
    std::string path = dir + "/data.bin";
    {
        // The enclosing block closes the stream, which flushes the content to disk before the file
        // is hashed.
        std::ofstream out(path, std::ios::binary);
        // The explicit length keeps all seven bytes; building from the bare literal would stop at
        // the zero and keep three.
        std::string content("abc\0def", 7);  // binary content with a zero byte
        out << content;
    }
    EXPECT_EQ(HashHelper::SHA1::getHashByFilePath(path),
              HashHelper::SHA1::getHashByBytes(std::string_view("abc\0def", 7)));
    EXPECT_EQ(HashHelper::MD5::getHashByFilePath(path), HashHelper::MD5::getHashByBytes(std::string_view("abc\0def", 7)));

    // Switched on before the missing-file calls, since the test looks for the debug lines they
    // log. The empty result alone would not show which algorithm's message was written.
    QB_Setting::SHOW_DEBUG_LOG = true;
    EXPECT_EQ(HashHelper::SHA1::getHashByFilePath(dir + "/missing.bin"), "");
    EXPECT_TRUE(logs.contains("SHA1 - file not found - ", engine::LogLevel::Log));
    EXPECT_EQ(HashHelper::MD5::getHashByFilePath(dir + "/missing.bin"), "");
    EXPECT_TRUE(logs.contains("MD5 - file not found - ", engine::LogLevel::Log));
    // A path that exists but is no readable file is another error: raised to the caller.
    EXPECT_THROW(HashHelper::SHA1::getHashByFilePath(dir), UnauthorizedAccessException);
}

}  // namespace
