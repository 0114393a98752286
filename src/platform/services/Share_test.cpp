// The share intent: the headless default shares nothing and says so; the recording fake
// keeps what was handed over; the screen read-back gives an image of the screen's size.
#include "platform/services/Share.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenCapture.h"

namespace {

class ShareTest : public qbtest::EngineTest {};

TEST_F(ShareTest, TheHeadlessShareLogsAndTheRecordingOneKeepsEachShare) {
    services::Share::get().shareImage(nullptr, "c", "m", "facebook.katana");
    EXPECT_TRUE(logs.contains("facebook.katana was not shared", engine::LogLevel::Warning));
    // The test keeps its own shared pointer, so the records can still be read after
    // install(nullptr) has taken the fake out of use.
    auto rec = std::make_shared<services::RecordingShare>();
    services::Share::install(rec);
    engine::Screen::setResolution(640, 360);
    auto image = engine::ScreenCapture::readScreen();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 360);
    // Three bytes per pixel: 640 * 360 * 3 = 691200.
    EXPECT_EQ(image->pixels.size(), 640u * 360u * 3u);
    services::Share::get().shareImage(image, "", "", "facebook.katana");
    ASSERT_EQ(rec->shares().size(), 1u);
    EXPECT_EQ(rec->shares()[0].width, 640);
    EXPECT_EQ(rec->shares()[0].bytes, 640u * 360u * 3u);
    EXPECT_EQ(rec->shares()[0].packageFilter, "facebook.katana");
    services::Share::install(nullptr);
    services::Share::get().shareImage(nullptr, "", "", "");
    EXPECT_EQ(rec->shares().size(), 1u);  // the default is back
}

TEST_F(ShareTest, AReadBackIsClippedToTheScreenAndAnEmptyOneIsRefused) {
    engine::Screen::setResolution(100, 50);
    // The rectangle asks for 50 by 50 but starts at (80, 40) on a 100 by 50 screen, so 100 - 80 =
    // 20 columns and 50 - 40 = 10 rows remain. At four bytes per RGBA32 pixel that makes 800
    // bytes.
    auto part = engine::ScreenCapture::readPixels(80, 40, 50, 50, engine::TextureFormat::RGBA32);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width, 20);
    EXPECT_EQ(part->height, 10);
    EXPECT_EQ(part->pixels.size(), 20u * 10u * 4u);
    // x = 200 lies beyond the width of 100, so clipping leaves no pixels: the result is null and
    // an error is logged.
    EXPECT_FALSE(engine::ScreenCapture::readPixels(200, 0, 10, 10));
    EXPECT_TRUE(logs.contains("nothing of the screen", engine::LogLevel::Error));
}

}  // namespace

namespace {

class ShareServiceTest : public qbtest::EngineTest {};

TEST_F(ShareServiceTest, ShareAnswersOnTheNextFrameWhetherAnAppTookIt) {
    struct Case {
        const char* name;
        bool install, appFound, started;
    };
    // The last flag is the expected answer. It is true only when the fake is installed and finds
    // an app; the headless default ignores appFound.
    for (const Case& c : {Case{"headless default", false, false, false}, Case{"fake with the app", true, true, true},
                          Case{"fake without the app", true, false, false}}) {
        SCOPED_TRACE(c.name);
        auto rec = std::make_shared<services::RecordingShare>();
        rec->shareAppFound = c.appFound;
        // In the first case null selects the headless default, so rec never sees the share and
        // must end with no records.
        services::Share::install(c.install ? rec : nullptr);
        int answers = 0;
        // Starts as the opposite of the expected answer, so the later comparison can pass only if
        // the callback has really written it.
        bool started = !c.started;
        // The lambda holds references to locals of this loop pass, so step(1) has to run it before
        // the pass ends.
        services::Share::get().share(nullptr, "", "", "facebook.katana", [&](bool s) {
            ++answers;
            started = s;
        });
        EXPECT_EQ(answers, 0) << "not within the call";
        step(1);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(rec->shares().size(), c.install ? 1u : 0u) << "the fake records every share, found or not";
    }
    services::Share::install(nullptr);
}

}  // namespace
