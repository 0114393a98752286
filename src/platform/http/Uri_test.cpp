/*
 * Checks reference resolution against a table of examples and against list-style addresses, plus
 * the path and last-segment helpers.
 */
#include <gtest/gtest.h>

#include "platform/http/Uri.h"

using namespace http;

TEST(Uri, ResolvesReferencesAsRfc3986) {
    // The base has ";p" inside its last segment and a query after it, so the cases show when each
    // is kept: "?y" keeps "d;p" but replaces "q", while "g" drops both.
    const std::string base = "http://a/b/c/d;p?q";
    struct Case {
        const char* ref;
        const char* expected;
    };
    // The normal and abnormal examples of RFC 3986 section 5.4.
    Case cases[] = {
        {"g:h", "g:h"},           {"g", "http://a/b/c/g"},       {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"}, {"/g", "http://a/g"},           {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"}, {"#s", "http://a/b/c/d;p?q#s"},
        {"", "http://a/b/c/d;p?q"}, {".", "http://a/b/c/"},        {"..", "http://a/b/"},
        {"../g", "http://a/b/g"},   {"../../g", "http://a/g"},     {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},     {"g.", "http://a/b/c/g."},     {"./../g", "http://a/b/g"},
        {"g;x=1/../y", "http://a/b/c/y"},
    };
    // Streaming the reference names the failing row, and EXPECT_EQ lets the remaining rows run.
    for (auto& c : cases) EXPECT_EQ(uri::resolve(base, c.ref), c.expected) << c.ref;
}

// Covers a base with a last segment, one ending in a slash where nothing is replaced, and one
// without a path where the slash must be added.
TEST(Uri, FileNameReplacesTheLastSegmentOfTheListAddress) {
    EXPECT_EQ(uri::resolve("https://cdn.example/db/list", "0123abcd"), "https://cdn.example/db/0123abcd");
    EXPECT_EQ(uri::resolve("https://cdn.example/db/", "0123abcd"), "https://cdn.example/db/0123abcd");
    EXPECT_EQ(uri::resolve("https://cdn.example", "f"), "https://cdn.example/f");
    EXPECT_EQ(uri::path("https://h:1/a/b?x=1#y"), "/a/b");
    EXPECT_EQ(uri::lastSegment("https://h:1/a/b?x=1"), "b");
    EXPECT_EQ(uri::lastSegment("https://h/a/"), "");
}
