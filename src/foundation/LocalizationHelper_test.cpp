/*
 * Puts archives through the whole localisation path: the built-in CSV is loaded, an archive built
 * in memory is stored under the hash of its bytes, read on a worker thread and then applied to the
 * table. The fixture carries these steps, and the list in `names` ties them together, since the
 * reader looks up a language's archive name there. Reading and applying are separate steps, so a
 * test can check what was read before any displayed text changes. The failure tests compare the
 * table with the built-in title to show that a bad archive changed nothing.
 */
#include "foundation/LocalizationHelper.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "SevenZipBuilder.h"
#include "foundation/DataModelBase.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/TextFileNames.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Workers.h"
#include "platform/gui/Localization.h"

namespace fs = engine::files;
using gui::Localization;

namespace {

// popup_title is the entry the first test's archive overrides, while common_loading is in none of
// the archives here, so it shows a built-in text surviving an update.
const char* kCsv =
    "KEY,en\n"
    "[[popup_title]],Built-in title\n"
    "[[common_loading]],Loading...\n"
    "[[common_ok]],OK\n";

// Each test begins with the built-in table loaded and a text list in the store that names no
// archive yet.
class LocalizationTest : public qbtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Device::setDeviceUniqueIdentifier("device-loc");
        DownloadController::setupStaticParams();
        // The CSV has to be registered before initLocalization, which loads the resource of that
        // name.
        engine::Resources::registerText("Localization", kCsv);
        LocalizationHelper::initLocalization();
        // The store is given this same object, so a language that install lists later is seen by
        // the next reading without registering the list again.
        names = std::make_shared<TextFileNames>();
        InfoController::GetInstance()->setInstanceInfo(names);
    }

    // Stores the archive under its content hash in the text folder and lists it.
    std::string install(const std::string& language, const std::string& bytes) {
        // The reader refuses a listed name that is not a content hash, so even deliberately broken
        // bytes are stored under their own hash and fail later, at the unpacking.
        std::string name = HashHelper::SHA1::getHashByBytes(std::string_view(bytes));
        fs::createDirectories(DownloadController::savingPath_zip());
        EXPECT_TRUE(fs::writeAllText(DownloadController::savingPath_zip() + name, bytes));
        // Installing a language again lists the new archive in place of the old one, whose file
        // stays in the folder.
        names->textNameToHash[language] = name;
        return name;
    }
    // Runs the reading on a worker, where it belongs, and waits for it, so `out` is filled before
    // it is returned and the reference captured by the lambda stays valid.
    std::optional<LocalizationHelper::DataDict> read(const std::string& language) {
        std::optional<LocalizationHelper::DataDict> out;
        engine::Workers::runOnWorkerAndWait([&] { out = LocalizationHelper::getDataDictByZipNameAsync(language); });
        return out;
    }
    std::vector<std::string> folderNames() {
        std::vector<std::string> out;
        for (auto& e : fs::listFiles(DownloadController::savingPath_zip())) out.push_back(e.name);
        return out;
    }

    // Shared with the store; the failure test swaps in a new list for each of its cases.
    std::shared_ptr<TextFileNames> names;
};

TEST_F(LocalizationTest, ArchiveTextsOverrideTheBuiltInTable) {
    EXPECT_EQ(Localization::get("[[popup_title]]"), "Built-in title");
    std::string archiveName = install("en", qbtest::SevenZipBuilder::textArchive({
        {"popup", "{\n  \"title\": \"Downloaded title\",\n  \"try_again_later\": \"Try later\"\n}\n"},
        {"common", "{\"count\": 5,\n \"flag\": true}"},
        {"hero", "{\"title\": \"Hero title\"}"},
    }).bytes());

    auto dict = read("en");
    ASSERT_TRUE(dict.has_value()) << logs.dump();
    ASSERT_EQ(dict->size(), 1u);
    const auto& table = dict->at("en");
    // Two entries from popup, two from common and one from hero.
    EXPECT_EQ(table.size(), 5u);  // only the three categories present
    EXPECT_EQ(table.at("[[common_count]]"), "5");
    // A JSON boolean becomes the text "True" with a capital, not JSON's own spelling.
    EXPECT_EQ(table.at("[[common_flag]]"), "True");
    EXPECT_EQ(table.at("[[hero_title]]"), "Hero title");

    // What was read takes effect here, when its entries become replacements over the built-in
    // table.
    LocalizationHelper::updateLocalizationByDataDict(*dict);
    EXPECT_EQ(Localization::get("[[popup_title]]"), "Downloaded title");
    EXPECT_EQ(Localization::get("[[popup_try_again_later]]"), "Try later");
    EXPECT_EQ(Localization::get("[[common_loading]]"), "Loading...");  // built-in where the archive is silent
    // A token without an entry comes back unchanged, so a missing text shows up as its own key.
    EXPECT_EQ(Localization::get("[[missing_key]]"), "[[missing_key]]");
    // Nothing is left beside the archive: no copy, no unpacked files.
    EXPECT_EQ(folderNames(), std::vector<std::string>{archiveName});
    // The listing above asks for files, so the unpacking folder is looked for by its path.
    EXPECT_FALSE(fs::directoryExists(DownloadController::savingPath_zip() + ".unpack-" + archiveName + "-0"));

    // An empty map only clears the replacements.
    LocalizationHelper::updateLocalizationByDataDict({});
    EXPECT_EQ(Localization::get("[[popup_title]]"), "Built-in title");
}

TEST_F(LocalizationTest, FailuresLeaveTheBuiltInTextsWithAClearLog) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument, so a row works on the list made for its own case and
        // not on the one from SetUp.
        std::function<void(LocalizationTest&)> arrange;
        bool none;  // none rather than an empty map
        const char* log;
        engine::LogLevel level;
    };
    const std::vector<Case> cases = {
        {"no text list", [](LocalizationTest&) { InfoController::GetInstance()->resetInstanceInfo<TextFileNames>(); },
         true, "Text File Data Not Found", engine::LogLevel::Warning},
        {"language not listed", [](LocalizationTest&) {}, false, "No Text File found on language : en",
         engine::LogLevel::Warning},
        {"archive missing", [](LocalizationTest& t) { t.names->textNameToHash["en"] = std::string(40, 'a'); }, false,
         "", engine::LogLevel::Log},
        {"not a 7z archive", [](LocalizationTest& t) { t.install("en", "this is not an archive at all"); }, true,
         "Texts of language en not installed", engine::LogLevel::Exception},
        {"duplicate token",
         [](LocalizationTest& t) {
             // Both members become the token [[popup_a]]; the reading fails rather than letting
             // the second text win.
             t.install("en", qbtest::SevenZipBuilder::textArchive({{"popup", "{\"a\": \"1\",\n\"a\": \"2\"}"}}).bytes());
         },
         true, "duplicate token [[popup_a]]", engine::LogLevel::Exception},
        {"file not an object",
         [](LocalizationTest& t) { t.install("en", qbtest::SevenZipBuilder::textArchive({{"popup", "[1, 2]"}}).bytes()); },
         true, "is not a JSON object", engine::LogLevel::Exception},
        {"name outside the folder", [](LocalizationTest& t) { t.names->textNameToHash["en"] = "../../etc/passwd"; }, true,
         "is not a content hash", engine::LogLevel::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first row removes the list from the store and others write into it, so without a new
        // one the rows would depend on their order.
        names = std::make_shared<TextFileNames>();
        InfoController::GetInstance()->setInstanceInfo(names);
        // Otherwise a message logged by an earlier row could satisfy this one.
        logs.clear();
        c.arrange(*this);
        auto dict = read("en");
        if (c.none) {
            EXPECT_FALSE(dict.has_value());
        } else {
            ASSERT_TRUE(dict.has_value());
            EXPECT_TRUE(dict->empty());
            LocalizationHelper::updateLocalizationByDataDict(*dict);
        }
        // A row without a log text is judged by its result alone.
        if (*c.log) {
            EXPECT_TRUE(logs.contains(c.log, c.level)) << logs.dump();
        }
        EXPECT_EQ(Localization::get("[[popup_title]]"), "Built-in title");
        // Archives of earlier rows may still lie here under their bare hashes, so the check is for
        // names containing ".7z", not for an empty folder.
        for (auto& n : folderNames()) EXPECT_EQ(n.find(".7z"), std::string::npos) << n;
    }
}

TEST_F(LocalizationTest, AnotherLanguagesFilesAreNeverReadInstead) {
    // Category files that an earlier extraction left in the shared folder, named as the
    // current archive's would be.
    fs::createDirectories(DownloadController::savingPath_zip());
    fs::writeAllText(DownloadController::savingPath_zip() + HashHelper::SHA1::getHashByString("popup"),
                     "{\"title\": \"Stale English title\"}");

    // The French archive lacks "popup": no popup text may appear.
    install("fr", qbtest::SevenZipBuilder::textArchive({{"common", "{\"ok\": \"D'accord\"}"}}).bytes());
    auto dict = read("fr");
    ASSERT_TRUE(dict.has_value()) << logs.dump();
    EXPECT_EQ(dict->at("fr").count("[[popup_title]]"), 0u);
    EXPECT_EQ(dict->at("fr").at("[[common_ok]]"), "D'accord");

    // An archive that fails to unpack half way installs nothing, and says so.
    std::string good = qbtest::SevenZipBuilder::textArchive({{"popup", "{\"title\": \"Titre\"}"}}).bytes();
    // The 7z format keeps its header at the end, so losing 20 bytes there breaks the archive. The
    // hash is taken of the shortened bytes, so the name is still accepted and the failure comes
    // from unpacking.
    install("fr", good.substr(0, good.size() - 20));
    logs.clear();
    EXPECT_FALSE(read("fr").has_value());
    EXPECT_TRUE(logs.contains("Texts of language fr not installed", engine::LogLevel::Exception)) << logs.dump();
}

TEST_F(LocalizationTest, EntryFoldersAreDroppedWhenUnpacking) {
    qbtest::SevenZipBuilder zip;
    zip.add("nested/folder/" + HashHelper::SHA1::getHashByString("popup"), "{\"title\": \"Nested\"}");
    // Only the last part of an entry's path counts: this one is read as the category "common" and
    // must not climb out of the unpacking folder.
    zip.add("../" + HashHelper::SHA1::getHashByString("common"), "{\"ok\": \"Up\"}");
    install("en", zip.bytes());
    auto dict = read("en");
    ASSERT_TRUE(dict.has_value()) << logs.dump();
    EXPECT_EQ(dict->at("en").at("[[popup_title]]"), "Nested");
    EXPECT_EQ(dict->at("en").at("[[common_ok]]"), "Up");
    EXPECT_FALSE(fs::exists(engine::Device::persistentDataPath() + "/" + HashHelper::SHA1::getHashByString("common")));
}

TEST_F(LocalizationTest, TokensAreLookedUpOneByOneAndHooksReadTheTable) {
    // A key spanning two tokens is never looked up: each token is its own key.
    Localization::replaceKey("[[a]] and [[b]]", "combined");
    // `[[a]]` has no entry of its own, so the third case keeps it and replaces just `[[b]]`. A
    // match reaching from the first "[[" to the last "]]" would find "combined" instead.
    Localization::replaceKey("[[b]]", "bee");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[[common_ok]]!", "OK!"},
        {"Press [[common_ok]] or [[common_loading]]", "Press OK or Loading..."},
        {"x [[a]] and [[b]] y", "x [[a]] and bee y"},
        {"[[common_ok]]\n[[common_loading]]", "OK\nLoading..."},
        {"no tokens", "no tokens"},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(LocalizationHelper::GetLocalizedString(in), out) << in;
    // Stops the test here if the hook is unset, since the next line calls it.
    ASSERT_TRUE(DateTimeHelper::localizeHook);
    EXPECT_EQ(DateTimeHelper::localizeHook("[[common_ok]]"), "OK");
    EXPECT_EQ(DataModelBase::localize("[[common_loading]]"), "Loading...");
}

}  // namespace
