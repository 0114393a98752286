// The tips viewer's draws and pages, the download popup's progress, the download scene's
// first-download rule and the expansion-file boot component.
#include <gtest/gtest.h>

#include <set>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "platform/engine/Device.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/UIRoot.h"
#include "platform/http/FakeClient.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UILabel.h"
#include "platform/services/ExpansionFiles.h"
#include "shell/DownloadObbExample.h"
#include "shell/DownloadPopupController.h"
#include "shell/DownloadSceneController.h"
#include "shell/UI_GameHints.h"
#include "shell/UI_GameHintsDetailNode.h"
#include "tutorial/Tuto_Data.h"
#include "ui/PopupGManager.h"
#include "ui/UI_PageControl.h"

namespace {

class TipsTest : public qbtest::EngineTest {};

// The first argument counts atlases, and atlas 0 carries no tip: 16 atlases give tips 1 to 15. The
// loop checks that the numbers are distinct and lie in that range, whichever way they were chosen.
TEST_F(TipsTest, TipNumberSelectionClampsAndNeverSpins) {
    using Ids = std::optional<std::vector<int>>;
    // `shown` is the expected number of results after clamping. With 3 atlases there are two tips,
    // so asking for 3 gives 2; with 0 or 1 atlas there is nothing to choose.
    struct Case {
        const char* name;
        int tipsCount, count;
        bool random;
        Ids ids;
        size_t shown;
    } cases[] = {
        {"three random of fifteen", 16, 3, true, std::nullopt, 3},
        {"three random of three tips", 4, 3, true, std::nullopt, 3},
        {"three random of two tips: clamped", 3, 3, true, std::nullopt, 2},
        {"no tips at all", 0, 3, true, std::nullopt, 0},
        {"one atlas is no tip", 1, 3, true, std::nullopt, 0},
        {"in order, more than exist", 4, 9, false, std::nullopt, 3},
        {"a list drops ids outside the tips", 16, 0, false, Ids({0, 3, 99}), 1},
    };
    for (const auto& c : cases) {
        auto n = UI_GameHints::selectTipNumbers(c.tipsCount, c.count, c.random, c.ids);
        EXPECT_EQ(n.size(), c.shown) << c.name;
        std::set<int> distinct(n.begin(), n.end());
        EXPECT_EQ(distinct.size(), n.size()) << c.name;
        for (int x : n) {
            EXPECT_GE(x, 1) << c.name;
            EXPECT_LT(x, c.tipsCount) << c.name;
        }
    }
    // A source that keeps giving a taken number still ends, with distinct tips.
    engine::Random::script({2, 2, 2, 2, 2, 2});
    auto n = UI_GameHints::selectTipNumbers(4, 3, true, std::nullopt);
    EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), 3u);
    // The first scripted 2 is taken as it is. With tips 1 to 3 and all three wanted, the repeated
    // 2s must still end in the other two numbers.
    EXPECT_EQ(n.front(), 2);
    // An id list is returned in its own order and is not drawn from the front of the tips.
    EXPECT_EQ(UI_GameHints::selectTipNumbers(16, 2, false, Ids({4, 7})), (std::vector<int>{4, 7}));
    EXPECT_EQ(UI_GameHintsDetailNode::spriteNameFor(3), "TIP0003");
    EXPECT_EQ(UI_GameHintsDetailNode::spriteNameFor(12), "TIP0012");
}

TEST_F(TipsTest, ViewerPagesDotsAndSingleMode) {
    engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    auto tpl = UI_GameHints::buildTemplate(16);
    auto* hints = tpl->instantiate(nullptr)->getComponent<UI_GameHints>();
    ASSERT_NE(hints, nullptr);
    // Three of the fifteen tips at random: three pages, and the page control must agree on the
    // number.
    hints->init(3, true, std::nullopt);
    EXPECT_EQ(hints->hintsDetailNodeList.size(), 3u);
    ASSERT_TRUE(hints->pageControl);
    EXPECT_EQ(hints->pageControl->TotalPage(), 3);
    // The same viewer is used again, so the first three pages have to go before the next init;
    // otherwise the list would not hold exactly one page.
    hints->reset();
    // The count is 0 here, yet one page appears: with an id list, the list decides what is shown.
    hints->init(0, false, std::vector<int>{8});
    ASSERT_EQ(hints->hintsDetailNodeList.size(), 1u);
    // A single tip leaves nothing to page through, so the arrow and the dots are switched off.
    EXPECT_FALSE(hints->scrollLeftBtn->activeSelf());
    EXPECT_FALSE(hints->pageControl->gameObject()->activeSelf());
    // No tips: nothing shown, nothing hangs.
    auto* none = UI_GameHints::buildTemplate(0)->instantiate(nullptr)->getComponent<UI_GameHints>();
    none->init(3, true, std::nullopt);
    EXPECT_TRUE(none->hintsDetailNodeList.empty());
}

TEST_F(TipsTest, DownloadPopupProgressFollowsTheDownloaderThenClimbsToTheEnd) {
    engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    auto fake = std::make_shared<http::FakeClient>();
    // The fake client takes the shared client's place before the popup starts its download, so the
    // scripted replies answer its requests.
    http::Client::setShared(fake);
    DownloadPopupController::registerTemplates();
    auto* popup = PopupGManager::Create<DownloadPopupController>("DownloadPopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->gameHints(), nullptr);
    EXPECT_EQ(popup->gameHints()->hintsDetailNodeList.size(), 3u);
    engine::Device::setDeviceUniqueIdentifier("device-popup");
    DownloadController::setupStaticParams();
    std::string a = qbtest::ContentBuilder::sha1Hex("x"), b = qbtest::ContentBuilder::sha1Hex("y");
    // A held reply stays pending until release() names its URL. That lets the test stop the
    // download at nothing, half and all of the batch.
    fake->script("https://cdn.test/" + a, http::FakeReply::held(http::FakeReply::ok("x")));
    fake->script("https://cdn.test/" + b, http::FakeReply::held(http::FakeReply::ok("y")));
    // Two files of 10 bytes each make a batch of 20, so one finished file is exactly half the
    // progress.
    popup->dlFiles = {DLFile("https://cdn.test/", a, 10, "a", DownloadController::FileType::DBFile),
                      DLFile("https://cdn.test/", b, 10, "b", DownloadController::FileType::DBFile)};
    struct Cb : DownloadControllerCallBack {
        int ok = 0, fail = 0;
        void downloadSuccess() override { ++ok; }
        void downloadFail() override { ++fail; }
    };
    auto cb = std::make_shared<Cb>();
    popup->downloadControllerCallBack = cb;
    PopupGManager::ShowPopUp(popup, true);  // the popup starts the download once it has shown
    // `dc` stays null until the popup has finished showing and creates its downloader, hence the
    // wait before the bar is checked.
    ASSERT_TRUE(stepUntil([&] { return popup->dc != nullptr; }, 60));
    // Thirty frames at 0.01 each would bring a freely running bar to 0.30; with both replies held
    // it must stay at 0.
    step(30);
    EXPECT_FLOAT_EQ(popup->progressBar->value(), 0.0f);  // never ahead of the downloader
    EXPECT_EQ(popup->downloadingLabel->text(), "[[common_downloading_loading]]");  // 20 bytes: the short message
    EXPECT_FALSE(popup->isCompleted);
    // Half the batch: the bar climbs 0.01 a frame to the half and waits there.
    fake->release("https://cdn.test/" + a);
    // Two frames let the released reply be taken up before the climb is measured.
    step(2);
    float before = popup->progressBar->value();
    step(10);
    // Ten frames at 0.01 give 0.10; the tolerance of 0.011 allows for one frame more or less.
    EXPECT_NEAR(popup->progressBar->value() - before, 0.10f, 0.011f);
    // Another 60 frames would add 0.60 to an unlimited bar. Staying near 0.5 shows that the
    // finished half holds it back.
    step(60);
    EXPECT_NEAR(popup->progressBar->value(), 0.5f, 0.011f);
    // The label cuts the percentage down to a whole number, so the expected text is built from the
    // bar's current value by the same cast and does not assume 50.
    EXPECT_EQ(popup->label->text(), std::to_string(static_cast<int>(popup->progressBar->value() * 100)) + "%");
    fake->release("https://cdn.test/" + b);
    // The remaining half needs about 50 frames at 0.01, well within the limit of 200.
    ASSERT_TRUE(stepUntil([&] { return popup->progressBar->value() >= 1.0f; }, 200));
    EXPECT_EQ(popup->label->text(), "100%");
    // A full bar is not yet completion: `isCompleted` follows some frames later, and the success
    // callback must have run exactly once by then.
    EXPECT_FALSE(popup->isCompleted);
    ASSERT_TRUE(stepUntil([&] { return popup->isCompleted; }, 70));
    EXPECT_EQ(cb->ok, 1);
}

TEST_F(TipsTest, FirstDownloadRuleOfTheDownloadScene) {
    Tuto_Data t;
    // With no tutorial data, or with fresh data, the content has to be downloaded.
    EXPECT_FALSE(DownloadSceneController::installsWithoutDownload(nullptr));
    EXPECT_FALSE(DownloadSceneController::installsWithoutDownload(&t));
    t.FinishTutor(Tuto_Data::Finished_BATTLE);
    // The finished battle alone is not enough; the rule turns true once `current_phase` is "6.1"
    // as well.
    EXPECT_FALSE(DownloadSceneController::installsWithoutDownload(&t));
    t.current_phase = "6.1";
    EXPECT_TRUE(DownloadSceneController::installsWithoutDownload(&t));
    t.FinishTutor(Tuto_Data::Finished_DEMO);
    // Finishing the demo must keep the battle flag set earlier, so both are asked for in one mask.
    EXPECT_TRUE(t.IsFinishedTutor(Tuto_Data::Finished_DEMO | Tuto_Data::Finished_BATTLE));
    EXPECT_FALSE(t.IsFinishedAllTutor());
    // The mask leaves out 4 and 512 and still counts as the whole tutorial. Its sum is 3579;
    // taking out 1024 leaves 2555, which no longer does.
    t.tutor_step = 1 | 2 | 8 | 16 | 32 | 64 | 128 | 256 | 1024 | 2048;
    EXPECT_TRUE(t.IsFinishedAllTutor());
    t.tutor_step &= ~1024;
    EXPECT_FALSE(t.IsFinishedAllTutor());
}

TEST_F(TipsTest, ExpansionFileBoot) {
    int loads = 0;
    // The registered scene only counts its loads, so the boot component's decision can be read
    // without running the real start-up.
    engine::SceneManager::registerScene("StartupScene", [&](const engine::Scene&) { ++loads; });
    // `loads` is the expected number of start-up scene loads and `obb` the expected flag. A folder
    // without a main file still starts the application, but with the flag off.
    struct Case {
        const char* name;
        bool android;
        std::optional<std::string> folder, mainFile;
        int loads;
        bool obb;
    } cases[] = {{"not Android", false, std::nullopt, std::nullopt, 0, false},
                 {"no shared storage", true, std::nullopt, std::nullopt, 0, false},
                 {"main file present", true, "/obb", "main.obb", 1, true},
                 {"folder without a main file", true, "/obb", std::nullopt, 1, false}};
    for (const auto& c : cases) {
        loads = 0;
        // The flag is static and the third case sets it, so it is cleared for each case; otherwise
        // the last one would see the old value.
        QB_Setting::OBBExisted = false;
        auto files = std::make_shared<services::RecordingExpansionFiles>();
        // Without this call the recorder stands for a device that is not Android.
        if (c.android) files->setAndroid(c.folder, c.mainFile, std::nullopt);
        services::ExpansionFiles::install(files);
        engine::GameObject::create("boot")->addComponent<DownloadObbExample>();
        step(3);
        EXPECT_EQ(loads, c.loads) << c.name;
        EXPECT_EQ(QB_Setting::OBBExisted, c.obb) << c.name;
    }
}

}  // namespace
