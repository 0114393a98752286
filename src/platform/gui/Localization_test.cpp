// The localisation table: CSV parsing, languages, replacements and key fallback.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Resources.h"
#include "platform/gui/Localization.h"

using namespace gui;

namespace {

class LocalizationTest : public qbtest::EngineTest {
protected:
    // One text that covers the format's special cases: a byte-order mark, both kinds of line end,
    // a quoted comma, a blank line, doubled quotes, a line break inside quotes, an escaped one, a
    // row without a key and a repeated key. Tests below count its rows and rely on their order.
    const std::string csv =
        "\xEF\xBB\xBF"
        "KEY,en,zh_TW\r\n"
        "[[common_ok]],OK,\xe7\xa2\xba\xe5\xae\x9a\r\n"
        "[[popup_retry]],\"Try again, later\",\"\xe5\x86\x8d\xe8\xa9\xa6\"\n"
        "\n"
        "[[quote]],\"She said \"\"hi\"\"\",\"line one\nline two\"\n"
        "[[escaped]],first\\nsecond\n"
        ",no key\n"
        "[[common_ok]],Okay\n";
};

TEST_F(LocalizationTest, CsvWithQuotedFieldsAndSeveralLanguages) {
    auto rows = Localization::parseCSV(csv);
    // Nine line ends outside quotes would be too many to expect here: the blank line is dropped,
    // while the keyless row and both [[common_ok]] rows count, since only loadCSV filters those.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"KEY", "en", "zh_TW"}));
    EXPECT_EQ(rows[2][1], "Try again, later");
    EXPECT_EQ(rows[3][1], "She said \"hi\"");
    EXPECT_EQ(rows[3][2], "line one\nline two");

    ASSERT_TRUE(Localization::loadCSV(csv));
    // The header's first cell names the key column and is not a language.
    EXPECT_EQ(Localization::knownLanguages(), (std::vector<std::string>{"en", "zh_TW"}));
    EXPECT_EQ(Localization::language(), "en");  // the first column by default
    EXPECT_EQ(Localization::get("[[common_ok]]"), "Okay");  // the later row wins
    EXPECT_EQ(Localization::get("[[popup_retry]]"), "Try again, later");
    // The sample holds a backslash and an n here, which the parser turned into a real line break.
    EXPECT_EQ(Localization::get("[[escaped]]"), "first\nsecond");
    EXPECT_EQ(Localization::get("[[quote]]"), "She said \"hi\"");

    ASSERT_TRUE(Localization::setLanguage("zh_TW"));
    EXPECT_EQ(Localization::get("[[popup_retry]]"), "\xe5\x86\x8d\xe8\xa9\xa6");
    EXPECT_EQ(Localization::get("[[quote]]"), "line one\nline two");
    // A repeated key replaces the whole row, not single cells, so the earlier Chinese text is gone
    // too. The padded cell gives empty text rather than the key.
    EXPECT_EQ(Localization::get("[[common_ok]]"), "");  // the later row has no cell here
    EXPECT_TRUE(Localization::exists("[[escaped]]"));
    EXPECT_FALSE(Localization::exists(""));  // the keyless row was skipped
}

TEST_F(LocalizationTest, MissingKeysComeBackAsTheKey) {
    ASSERT_TRUE(Localization::loadCSV(csv));
    EXPECT_EQ(Localization::get("[[not_there]]"), "[[not_there]]");
    EXPECT_FALSE(Localization::exists("[[not_there]]"));
    // Before any table is loaded too.
    Localization::resetForTests();
    // After the reset the column is -1 and the maps are empty, so the lookup falls through to the
    // key.
    EXPECT_EQ(Localization::get("[[common_ok]]"), "[[common_ok]]");
}

TEST_F(LocalizationTest, ReplacementsWinUntilCleared) {
    ASSERT_TRUE(Localization::loadCSV(csv));
    Localization::replaceKey("[[popup_retry]]", "Downloaded text");
    // This key is in no CSV row, so the replacement alone makes it exist.
    Localization::replaceKey("[[new_key]]", "Only downloaded");
    EXPECT_EQ(Localization::get("[[popup_retry]]"), "Downloaded text");
    EXPECT_TRUE(Localization::exists("[[new_key]]"));
    Localization::setLanguage("zh_TW");
    EXPECT_EQ(Localization::get("[[popup_retry]]"), "Downloaded text");  // across languages
    Localization::clearReplacements();
    // The language switch took effect underneath the replacement, so clearing it uncovers the
    // zh_TW text, not the English one.
    EXPECT_EQ(Localization::get("[[popup_retry]]"), "\xe5\x86\x8d\xe8\xa9\xa6");
    EXPECT_EQ(Localization::get("[[new_key]]"), "[[new_key]]");
}

TEST_F(LocalizationTest, ASetTableOverridesTheCsvWhichStaysAsFallback) {
    ASSERT_TRUE(Localization::loadCSV(csv));
    // "en" is also a CSV column, so the set table lies over column 0 and only the keys it holds
    // are overridden.
    Localization::set("en", {{"[[popup_retry]]", "From the archive"}});
    EXPECT_EQ(Localization::language(), "en");
    EXPECT_EQ(Localization::get("[[popup_retry]]"), "From the archive");
    EXPECT_EQ(Localization::get("[[escaped]]"), "first\nsecond");
    // A language without a CSV column keeps the column chosen before.
    Localization::set("ja", {{"[[ja_only]]", "x"}});
    EXPECT_EQ(Localization::language(), "ja");
    EXPECT_EQ(Localization::get("[[ja_only]]"), "x");
    // The second set replaced the first table, so "From the archive" is gone, and column 0 still
    // supplies the English text.
    EXPECT_EQ(Localization::get("[[popup_retry]]"), "Try again, later");
    // Switching to a CSV language drops the set table.
    Localization::setLanguage("zh_TW");
    // The CSV never had this key, so once the set table is dropped only the key itself is left.
    EXPECT_EQ(Localization::get("[[ja_only]]"), "[[ja_only]]");
}

TEST_F(LocalizationTest, LanguageChangesAreAnnounced) {
    int notices = 0;
    // The returned token is not kept; the handler stays subscribed without it, as the counts below
    // show.
    Localization::onLocalize().subscribe([&] { ++notices; });
    ASSERT_TRUE(Localization::loadCSV(csv));
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(Localization::setLanguage("zh_TW"));
    EXPECT_TRUE(Localization::setLanguage("zh_TW"));  // already current: no notice
    // One notice came from the load and one from the first switch.
    EXPECT_EQ(notices, 2);
    // The name has neither a column nor a set table, so the call is refused before anything
    // changes.
    EXPECT_FALSE(Localization::setLanguage("klingon"));
    EXPECT_TRUE(logs.contains("unknown language 'klingon'", engine::LogLevel::Warning));
    EXPECT_EQ(Localization::language(), "zh_TW");
    EXPECT_EQ(notices, 2);
    // Loading a new CSV keeps the current language when it has a column.
    ASSERT_TRUE(Localization::loadCSV("KEY,fr,zh_TW\nk,fr text,zh text\n"));
    // zh_TW is column 1 in the new CSV, so the lookup takes the second value of the row; falling
    // back to the first column would give "fr text".
    EXPECT_EQ(Localization::get("k"), "zh text");
    EXPECT_EQ(notices, 3);
}

TEST_F(LocalizationTest, AThrowingHandlerDoesNotSilenceTheOthers) {
    std::vector<std::string> heard;
    Localization::onLocalize() += [&] { heard.push_back("first"); };
    Localization::onLocalize().subscribe([&] {
        heard.push_back("broken");
        throw std::runtime_error("label gone");
    });
    auto last = Localization::onLocalize().subscribe([&] { heard.push_back("last"); });
    ASSERT_TRUE(Localization::loadCSV(csv));
    // Handlers run in the order they subscribed, and the guard around the second one lets the
    // third still run.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "broken", "last"}));
    EXPECT_TRUE(logs.contains("label gone", engine::LogLevel::Exception));
    // The broken one stays subscribed and is guarded again on the next notice.
    heard.clear();
    EXPECT_TRUE(Localization::onLocalize().unsubscribe(last));
    EXPECT_TRUE(Localization::setLanguage("zh_TW"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "broken"}));
    // The log is not cleared between the two notices, so the total is one entry from the load and
    // one from the switch.
    EXPECT_EQ(logs.count("label gone", engine::LogLevel::Exception), 2);
}

TEST_F(LocalizationTest, ABadCsvKeepsTheOldTable) {
    ASSERT_TRUE(Localization::loadCSV(csv));
    // The first and third texts give no rows at all; the second has a header with a key column but
    // no language.
    for (const char* bad : {"", "KEY\n[[a]]\n", "\n\n"}) {
        // Cleared on each pass, so an error logged for an earlier text cannot satisfy the check.
        logs.clear();
        EXPECT_FALSE(Localization::loadCSV(bad));
        EXPECT_TRUE(logs.contains("no header row", engine::LogLevel::Error));
    }
    EXPECT_EQ(Localization::get("[[popup_retry]]"), "Try again, later");
    // An unterminated quote takes the rest of the text as the field; nothing is lost.
    ASSERT_TRUE(Localization::loadCSV("KEY,en\n[[a]],\"open,\nstill open"));
    // The end of the text closes the field even though the quote is still open; the comma and line
    // break stay inside it.
    EXPECT_EQ(Localization::get("[[a]]"), "open,\nstill open");
}

TEST_F(LocalizationTest, TheBuiltInTableLoadsFromTheResources) {
    auto text = engine::Resources::load<engine::TextAsset>("Localization");
    // ASSERT stops the test here, because the next line dereferences the asset.
    ASSERT_TRUE(text);
    ASSERT_TRUE(Localization::loadCSV(text->text));
    EXPECT_TRUE(Localization::exists("[[popup_try_again_later]]"));
    EXPECT_EQ(Localization::get("[[popup_try_again_later]]"), "Something went wrong, please try again later.");
    EXPECT_EQ(Localization::get("[[popup_download_desc]]"), "New content is available.\nDownload now?");
}

}  // namespace
