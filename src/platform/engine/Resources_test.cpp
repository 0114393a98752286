// Built-in resources: registration, the resources folder, clip descriptions and path
// checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Files.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Settings.h"

using namespace engine;

namespace {

class ResourcesTest : public qbtest::EngineTest {};

// Sets no folder, so it goes through the default lookup and needs real Localization, BGM0001 and
// SFX0001 resources at the end of it.
TEST_F(ResourcesTest, TheCheckoutsResourcesAreFound) {
    auto csv = Resources::load<TextAsset>("Localization");
    ASSERT_TRUE(csv) << logs.dump();
    // Searching backwards from position 0 can match only at the start, so 0 means that the text
    // begins with "KEY,".
    EXPECT_EQ(csv->text.rfind("KEY,", 0), 0u);
    auto bgm = Resources::load<AudioClipAsset>("Sounds/BGM0001");
    ASSERT_TRUE(bgm);
    EXPECT_EQ(bgm->name, "BGM0001");
    EXPECT_GT(bgm->length, 0);
    EXPECT_TRUE(Resources::load<AudioClipAsset>("Sounds/SFX0001"));
    // Loaded once, then shared.
    EXPECT_EQ(Resources::load("Sounds/BGM0001"), Resources::load("Sounds/BGM0001"));
}

// Hands locateFolder() its three inputs directly, so neither the real settings nor the place of
// the test's own executable plays a part.
TEST_F(ResourcesTest, TheFolderIsTheSettingThenBesideTheExecutableThenTheCheckout) {
    std::string root = tempDir();
    std::string setting = files::combine(root, "configured");
    std::string exe = files::combine(root, "bin");            // holds resources/
    std::string bareExe = files::combine(root, "bin/nested");  // does not; its parent does
    std::string checkout = files::combine(root, "checkout/resources");
    // Not created below, so as the checkout it fails the directory check and the lookup ends at
    // the plain "resources".
    std::string missing = files::combine(root, "nowhere");
    for (const auto& d : {setting, files::combine(exe, "resources"), bareExe, checkout}) files::createDirectories(d);
    std::string besideExe = files::combine(exe, "resources");

    struct Case {
        std::string setting, exe, checkout, expected;
    };
    // The first row has all three folders present, which shows that the order decides; later rows
    // take inputs away until the relative fallback is left, which is returned without a check that
    // it exists.
    for (const auto& c : std::vector<Case>{
             {setting, exe, checkout, setting},
             {"", exe, checkout, besideExe},
             {"", bareExe, checkout, checkout},  // a parent's resources/ is not looked for
             {"", "", checkout, checkout},
             {"", bareExe, missing, "resources"},
             {"", "", "", "resources"},
         }) {
        EXPECT_EQ(Resources::locateFolder(c.setting, c.exe, c.checkout), c.expected)
            << "setting '" << c.setting << "', executable in '" << c.exe << "', checkout '" << c.checkout << "'";
    }
}

TEST_F(ResourcesTest, TheCheckoutFolderIsRecordedAndTheSettingWins) {
    // Recorded at configure time: this checkout's resources, wherever the build folder is.
    std::string checkout = Resources::checkoutFolder();
    // Stops here when the build defines no QB_CHECKOUT_RESOURCES, since checkoutFolder() is then
    // empty.
    ASSERT_FALSE(checkout.empty());
    EXPECT_TRUE(files::exists(files::combine(checkout, "Localization.csv"))) << checkout;

    std::string dir = tempDir();
    files::writeAllText(files::combine(dir, "Localization.csv"), "KEY,en\n[[k]],from the setting\n");
    // Has to come before the first load of Localization: a record loaded earlier would be found
    // before the folder is looked at. It also counts only while no folder is set with setFolder().
    Settings::set("RESOURCES_PATH", dir);
    EXPECT_EQ(Resources::folder(), dir);
    EXPECT_EQ(Resources::load<TextAsset>("Localization")->text, "KEY,en\n[[k]],from the setting\n");
}

TEST_F(ResourcesTest, RegisteredAssetsWinOverTheFolder) {
    Resources::registerText("Localization", "KEY,en\nx,y\n");
    EXPECT_EQ(Resources::load<TextAsset>("Localization")->text, "KEY,en\nx,y\n");
    Resources::registerAudioClip("Sounds/Custom", 1.5f);
    EXPECT_FLOAT_EQ(Resources::load<AudioClipAsset>("Sounds/Custom")->length, 1.5f);
    // The path is found, but it holds a clip, and load() with a kind gives none on a mismatch.
    EXPECT_EQ(Resources::load<TextAsset>("Sounds/Custom"), nullptr);  // another kind
    EXPECT_TRUE(Resources::unregister("Localization"));
    // With the registered text gone, the same path falls through to the file in the folder, which
    // the registered text had hidden until now.
    EXPECT_NE(Resources::load<TextAsset>("Localization")->text, "KEY,en\nx,y\n");
}

TEST_F(ResourcesTest, FolderFilesOfEachKind) {
    std::string dir = tempDir();
    Resources::setFolder(dir);
    files::createDirectories(files::combine(dir, "Sounds"));
    files::writeAllText(files::combine(dir, "greeting.txt"), "hello");
    // Covers a comment line, blanks around '=' and no blanks at all; both values must come out
    // trimmed.
    files::writeAllText(files::combine(dir, "Sounds/clip.clip"), "# a clip\nlength = 2.5\nchannels=1\n");
    // Each line here parses, so this one fails only at the end, where the missing length is
    // noticed.
    files::writeAllText(files::combine(dir, "Sounds/noLength.clip"), "channels=1\n");
    // stof() throws on "long", which readClip() turns into an error naming the key, and no clip.
    files::writeAllText(files::combine(dir, "Sounds/badNumber.clip"), "length=long\n");
    AssetBundleWriter w;
    // The bundle holds a single texture, so the first asset, which is the one a .bundle resource
    // stands for, is known.
    w.addTexture("splash", 1280, 720);
    w.writeToFile(files::combine(dir, "splash.bundle"));

    EXPECT_EQ(Resources::load<TextAsset>("greeting")->text, "hello");
    auto clip = Resources::load<AudioClipAsset>("Sounds/clip");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 2.5f);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(Resources::load<TextureAsset>("splash")->width, 1280);

    EXPECT_EQ(Resources::load("Sounds/noLength"), nullptr);
    EXPECT_TRUE(logs.contains("without a valid length", LogLevel::Error));
    EXPECT_EQ(Resources::load("Sounds/badNumber"), nullptr);
    EXPECT_TRUE(logs.contains("bad value for 'length'", LogLevel::Error));
    EXPECT_EQ(Resources::load("nothing/here"), nullptr);
    EXPECT_TRUE(logs.contains("nothing found at 'nothing/here'", LogLevel::Warning));
}

TEST_F(ResourcesTest, PathsLeavingTheFolderAreRefused) {
    std::string dir = tempDir();
    std::string inner = files::combine(dir, "res");
    files::createDirectories(inner);
    // A real file outside the folder: "../secret" would reach it if the path check let it through,
    // so getting none is not just a missing file.
    files::writeAllText(files::combine(dir, "secret.txt"), "outside");
    Resources::setFolder(inner);
    for (const char* p : {"../secret", "/etc/hostname", "a/../../secret", "a\\b", "", "a//b", "./x"}) {
        // Cleared for each path, so the error logged for the one before cannot satisfy the check
        // below.
        logs.clear();
        EXPECT_EQ(Resources::load(p), nullptr) << p;
        EXPECT_TRUE(logs.contains("refused path", LogLevel::Error)) << p;
    }
}

}  // namespace
