// The extraction screen on the loopback game server: opening with and without the info
// request, the shown texts, prices and buttons, the bar and the bounded progress check, the
// reward popup and the way back, the participants and their arrivals with the stored
// record, the player's actions, the tutorial's completion and the failure paths.
#include "constellation/ExtractionLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "battle/cutscene/FXLManager.h"
#include "constellation/ConstellationLayer.h"
#include "constellation/ExtractFriendsRecord.h"
#include "constellation/ExtractInvitationPopupController.h"
#include "constellation/StarMapFixture_test.h"
#include "net/ActionCompleteConstellationTutorial.h"
#include "net/ActionGetConstellationInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/TrackEntry.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbyLayer.h"
#include "shell/TipsPopupController.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"

using namespace starmaptest;

namespace {

using XGS = qbtest::GameServer;

// The shared ground of the extraction screen's tests. A test stores an extraction, queues replies
// by route and only then calls openScreen(), because the screen reads the store and may send its
// info request while it opens. The helpers then read the open screen's state, press popup buttons
// and leave again.
class ExtractionScreenTest : public StarMapTest {
protected:
    void SetUp() override {
        StarMapTest::SetUp();
        // The placeholders are filled by the code under test, so a test can compare whole texts:
        // three pieces of item 501 must read "You got 3 x Gold chip", and a price of 40 must read
        // "Finish for 40?".
        gui::Localization::set("English", {{"[[common_star_coordinate]]", "({0}, {1})"},
                                           {"[[popup_constell_finish_title]]", "Extraction done"},
                                           {"[[popup_constell_finish]]", "You got {0} x {1}"},
                                           {"[[popup_constell_direct_complete]]", "Finish for {0}?"},
                                           {"[[popup_constell_direct_complete_group]]", "Finish all for {0}?"},
                                           {"[[popup_constell_giveup]]", "Give up?"},
                                           {"[[popup_buy_quorvel]]", "Need {0}"},
                                           {"[[item_501]]", "Gold chip"},
                                           {"[[constellation_3_name]]", "Lyra"},
                                           {"[[star_rate_2_name]]", "Bright"}});
        gui::Localization::setLanguage("English");
        cacheClip("#sfx_022");
        // The full extraction time the screen finds for these extractions is 1800 s. The bar's
        // share is measured against it, so 900 s left is half a bar.
        settings->starExtractTimeDict = std::make_shared<Value>(Value{{"4", 1800}});
        ExtractInvitationPopupController::registerTemplate();
        TipsPopupController::registerTemplate();
        // The arrival effect lasts 2 s.
        engine::Templates::registerTemplate(FXLManager::templateNameOf(ExtractionLayer::kArrivalEffect), [](GameObject* root) {
            auto* ps = root->addComponent<engine::ParticleSystem>();
            ps->duration = 2.0f;
            ps->playOnAwake = false;
            root->addComponent<FXLManager>();
        });
        // The lobby button opens whatever template is set here, so this has to be in place before
        // openScreen().
        lobby->extractionLayerTemplate = ExtractionLayer::screenTemplate();
        // The real overview: in the tutorial's group part it shows at once, asking nothing.
        lobby->constellationLayerTemplate = engine::PoolTemplate::fromFactory("XConstellationLayer", [](engine::Transform* p) {
            GameObject* go = GameObject::create("XConstellationLayer", p);
            ConstellationLayer::buildTemplate(go);
            return go;
        });
        // With the group step still open the screen sends no info request on opening. A test can
        // therefore count the requests on "i:es" from zero and attribute each to the progress
        // check. Tests about the opening request store AllTutorSteps themselves.
        storeTutorial(Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_STAR_EXTRACTION_GROUP);  // no info request
    }
    // An extraction of constellation 3 with the given participants (account ids 7001, 7002, ...).
    static Value extractionWith(std::vector<std::string> names, int64_t end = 3600, int32_t constellation = 3) {
        // The end is given in seconds relative to the test server's base time, so a negative value
        // such as -5 makes an extraction that is already finished. Its id is 900, and 30 and 20
        // are the star's coordinates.
        Value se = runningExtraction(900, 11, constellation, 30, 20, end);
        Value list = Value::array();
        for (size_t i = 0; i < names.size(); ++i)
            list.push_back(Value{{"account_id", 7001 + static_cast<int>(i)}, {"name", names[i]}});
        se["user_list"] = list;
        se["user_count"] = static_cast<int>(names.size());
        // Both prices are present by default, 40 alone and 60 for the group. The price test
        // overwrites this whole value.
        se["star_instant_extract_requirement"] = Value{{"self", {{"credit", 40}}}, {"group", {{"credit", 60}}}};
        if (constellation == 0) se["user_star_extract_id"] = 0;  // the tutorial's, known only here
        return se;
    }
    // Presses the lobby's button and pumps until the extraction screen is the current layer, then
    // until it is static and the loading overlay is gone. Pass false when the screen is expected
    // to stay covered, by a slow reply or an error popup. The pumps' results are not checked here:
    // the result is null if the screen did not come, and may be a screen that is not static yet,
    // so callers assert what they need.
    ExtractionLayer* openScreen(bool waitStatic = true) {
        lobby->OnExtractionBtnClick();
        pump([] { return dynamic_cast<ExtractionLayer*>(current()) != nullptr; });
        auto* s = dynamic_cast<ExtractionLayer*>(current());
        if (s && waitStatic) pump([s] { return s->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive(); });
        return s;
    }
    // Removing the layer only starts the hiding. The 30 steps of 0.05 s give it 1.5 s of game time
    // to finish, which matters because the friends record is written after hiding.
    void leave() {
        LayerController::GetInstance()->removeLayer();
        step(30, 0.05f);
    }
    // Calls the popup's handler directly, without a click, then lets 0.5 s of game time pass.
    // Tests with a narrower time window have to count that half second. A null popup fails the
    // test but returns only from this helper, so the caller carries on.
    void answer(PopupBaseControllerV2* popup, PopupButton button) {
        ASSERT_NE(popup, nullptr);
        if (button == PopupButton::RIGHT) popup->onRightBtnClick();
        else if (button == PopupButton::LEFT) popup->onLeftBtnClick();
        else if (button == PopupButton::CENTER) popup->onCenterBtnClick();
        else popup->onBackBtnClick();
        step(10, 0.05f);
    }
    static std::string text(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : "<none>"; }
    static bool enabled(const engine::Ref<gui::UIButton>& b) { return b && b->isEnabled(); }
    // Looks at track 0 only. A missing skeleton and a skeleton with nothing playing give different
    // results, so a failed comparison tells which it was.
    static std::string playing(skeleton::SkeletonAnimation* a) {
        if (!a) return "<none>";
        auto e = a->state().getCurrent(0);
        return e ? e->animation().name : "";
    }
    // A slot counts as shown once its entry in gaChaList is set. A participant whose arrival is
    // still queued is therefore missing here while its index stands in dropGaChaIdxList.
    static std::vector<int> shownSlots(const ExtractionLayer* s) {
        std::vector<int> out;
        for (int i = 0; i < ExtractionLayer::kSlotCount; ++i)
            if (s->gaChaList[i]) out.push_back(i);
        return out;
    }
    static std::vector<bool> inviteActive(const ExtractionLayer* s) {
        std::vector<bool> out;
        for (auto& b : s->inviteButtonList) out.push_back(b->gameObject()->activeSelf());
        return out;
    }
    static std::string storedRecord() {
        return UserDefaultGManager::GetInstance()->Load(QB_Setting::kExtractFriendsTag, UserDefaultFileType::UserDefault, "",
                                                        true);
    }
    // Finds a popup by its finished text, for popups that are opened through another manager and
    // that the screen holds no reference to. The first match wins, and null means that none is
    // open.
    static GeneralPopupController* shownGeneral(const std::string& description) {
        for (auto& p : PopupGManager::openPopups())
            if (auto* g = dynamic_cast<GeneralPopupController*>(p.get()); g && g->description() == description) return g;
        return nullptr;
    }
    // The default reply has no reward notice, so a progress check that receives it counts as "not
    // yet" and is tried again.
    void cannedInfo(const Value& inner = Value{{"es", Value::object()}}) {
        server->reply("i:es", XGS::ok(XGS::success(Value{{"i", inner}})));
    }
};

// ---- opening ----

TEST_F(ExtractionScreenTest, WithBothStepsDoneTheScreenShowsOnlyAfterTheInfoReplyElseAtOnceFromTheStore) {
    // The fixture leaves the group step open, so this first opening takes the path without a
    // request. The second half of the test stores the full mask and opens the same extraction
    // again.
    storeExtraction(extractionWith({"Mira"}));
    // Tutorial part still open: no request, built at once.
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(requestsOn("i:es"), 0);
    EXPECT_TRUE(s->extractView->activeSelf());
    leave();
    // Both steps done: the screen stays covered until the (slow) reply is in.
    storeTutorial(Tuto_Data::AllTutorSteps);
    qbtest::CannedReply slow = XGS::ok(XGS::success(Value{{"i", {{"es", Value::object()}}}}));
    slow.delayMs = 1500;
    server->reply("i:es", slow);
    // Waiting for the static state here would wait out the delayed reply, and the covered state
    // could not be seen.
    s = openScreen(false);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(pump([this] { return requestsOn("i:es") == 1; }));
    step(10, 0.05f);
    EXPECT_EQ(s->getLayerState(), Layer::LayerState::SHOWING);
    EXPECT_TRUE(lobby->fadePanel->gameObject()->activeSelf());
    // The panel has to be active and fully opaque, since either alone would not show that the
    // screen is covered.
    EXPECT_NEAR(lobby->fadePanel->alpha(), 1.0f, 1e-6);
    EXPECT_EQ(server->requests().back().field("i"), R"({"es":[],"se":[]})");
    ASSERT_TRUE(pump([s] { return s->getLayerState() == Layer::LayerState::STATIC; }));
    EXPECT_TRUE(s->extractView->activeSelf());
    EXPECT_FALSE(lobby->fadePanel->gameObject()->activeSelf());
}

TEST_F(ExtractionScreenTest, AnOpeningReplyWithTheNoticeShowsTheRewardPopupThenTheIdleView) {
    storeTutorial(Tuto_Data::AllTutorSteps);
    // The stored extraction ended ten seconds ago. The reply brings the reward notice and a null
    // "se", which takes the extraction away, so the idle view must show although the store held an
    // extraction when the screen opened.
    storeExtraction(extractionWith({"Mira"}, -10));
    cannedInfo(Value{{"es", {{"reward_notice", {{"user_message_id", 5}, {"reward", {{"item", {{"501", 3}}}}}}}}},
                     {"se", nullptr}});
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->_extractCompletedPopupController);
    EXPECT_TRUE(s->_extractCompletedPopupController->isShown());
    EXPECT_EQ(text(s->_extractCompletedPopupController->uiDesc), "You got 3 x Gold chip");
    EXPECT_TRUE(s->idleView->activeSelf());
    EXPECT_FALSE(s->extractView->activeSelf());
    EXPECT_EQ(shownSlots(s), (std::vector<int>{0}));
    EXPECT_EQ(playing(s->skeleAnimList[0].get()), "idle02");
    // Two seconds are well past the wait of about one second before a check, so a check wrongly
    // armed would have gone out by now. The single request counted is the opening one.
    step(40, 0.05f);
    EXPECT_EQ(requestsOn("i:es"), 1) << "no progress check without an extraction";
}

TEST_F(ExtractionScreenTest, AServerErrorOnTheOpeningRequestLeavesTheScreenStaticShowingTheStoredExtraction) {
    storeTutorial(Tuto_Data::AllTutorSteps);
    storeExtraction(extractionWith({"Mira"}));
    server->reply("i:es", XGS::ok(XGS::failure("150001", "Busy")));
    // The screen stays short of static until the error popup is answered, so openScreen() must not
    // wait for that state.
    auto* s = openScreen(false);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(pump([s] { return s->actionInitConstellationInfo && s->actionInitConstellationInfo->ErrorPopup(); }));
    // A full second passes with the popup open, to show that the screen waits for the answer and
    // does not merely take a few frames.
    step(20, 0.05f);
    EXPECT_NE(s->getLayerState(), Layer::LayerState::STATIC);
    answer(s->actionInitConstellationInfo->ErrorPopup(), PopupButton::CENTER);
    ASSERT_TRUE(pump([s] { return s->getLayerState() == Layer::LayerState::STATIC; }));
    EXPECT_FALSE(Loading::IsActive());
    // A refused request changes nothing in the store, so the extraction saved before opening is
    // what the screen builds.
    EXPECT_TRUE(s->extractView->activeSelf());
    EXPECT_EQ(text(s->constellationNameLabel), "Lyra");
}

// ---- texts, prices and the bar ----

TEST_F(ExtractionScreenTest, TheExtractionViewsTextsStarCameraAndChip) {
    Value se = extractionWith({"Mira"});
    se["reward"] = Value{{"item", {{"501", 1}}}};
    storeExtraction(se);
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(text(s->constellationNameLabel), "Lyra");
    EXPECT_EQ(text(s->starRateValueLabel), "Bright");
    EXPECT_EQ(text(s->coordinateLabel), "(30, 20)");
    EXPECT_EQ(s->starExtractTime, 1800);
    EXPECT_EQ(playing(s->animGaChaTruck.get()), "mining01");
    ASSERT_TRUE(s->starNode);
    engine::Vector3 p = s->starNode->transform()->localPosition();
    // The star sits on a sphere of radius 10 and the second coordinate is its height angle in
    // degrees: for (30, 20) the y value is 10 x sin(20°), about 3.42.
    EXPECT_NEAR(glm::length(p), 10.0f, 1e-4);
    EXPECT_NEAR(p.y, 10.0f * std::sin(glm::radians(20.0f)), 1e-4);
    // The camera looks 10.8 degrees below the star.
    engine::Vector3 f = s->starCamera->transform()->forward();
    // The dot product of two unit vectors gives an angle without a sign, so 10.8 degrees above the
    // star would pass this as well. The comparison of the y values that follows settles the
    // direction.
    float angle = glm::degrees(std::acos(glm::dot(glm::normalize(f), glm::normalize(p))));
    EXPECT_NEAR(angle, 10.8f, 0.05f);
    EXPECT_LT(f.y, glm::normalize(p).y);
    // The chip has no atlas sprite nor texture: the hidden chip stays, with the item's three stars.
    EXPECT_TRUE(s->unknownChipSprite->gameObject()->activeSelf());
    ASSERT_EQ(s->starSpriteList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The stars are centred around zero, 18 apart: three of them stand at -18, 0 and 18.
        EXPECT_NEAR(s->starSpriteList[i]->transform()->localPosition().x, -18.0f + 18.0f * i, 1e-4);
        EXPECT_EQ(s->starSpriteList[i]->width(), 36);
    }
}

// One row of the price test. The requirement replaces the default prices, and the end is relative
// as in extractionWith(). The three flags say which of the buttons must be enabled, and the two
// texts are what the price labels must show.
struct ExtractionPriceCase {
    const char* name;
    std::vector<std::string> participants;
    Value requirement;
    int64_t end;
    bool single, group, stop;
    const char* singleText;
    const char* groupText;
};

TEST_F(ExtractionScreenTest, PricesAndButtons) {
    // The order of the rows is part of the test. The screen returns to its pool after each row, so
    // a later row meets whatever the one before it left behind. The first row needs the fresh
    // screen, and the last must follow a priced row to show that 40 and 60 do not linger. A lone
    // participant gets no group price even though the requirement holds one.
    const ExtractionPriceCase cases[] = {
        // Without the server's requirement there is no price: nothing free on a fresh screen,
        // nothing of the last extraction's on the pooled one.
        {"no requirement, a fresh screen", {"A", "B"}, Value(), 3600, false, false, true, "---", "---"},
        {"one participant with a group price", {"A"}, Value{{"self", {{"credit", 40}}}, {"group", {{"credit", 60}}}}, 3600,
         true, false, true, "40", "---"},
        {"two participants", {"A", "B"}, Value{{"self", {{"credit", 40}}}, {"group", {{"credit", 60}}}}, 3600, true, true,
         true, "40", "60"},
        {"no group price", {"A", "B"}, Value{{"self", {{"credit", 0}}}}, 3600, true, false, true, "0", "---"},
        {"finished", {"A", "B"}, Value{{"self", {{"credit", 40}}}, {"group", {{"credit", 60}}}}, -5, false, false, false,
         "---", "---"},
        {"two participants again", {"A", "B"}, Value{{"self", {{"credit", 40}}}, {"group", {{"credit", 60}}}}, 3600, true, true,
         true, "40", "60"},
        {"no requirement after a priced extraction", {"A", "B"}, Value(), 3600, false, false, true, "---", "---"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value se = extractionWith(c.participants, c.end);
        se["star_instant_extract_requirement"] = c.requirement;
        storeExtraction(se);
        cannedInfo(Value{{"es", Value::object()}, {"se", se}});  // the screen's own info reply brings it too
        auto* s = openScreen();
        ASSERT_NE(s, nullptr);
        // A price of 0 still enables the button and shows "0". Only a missing price gives "---",
        // so zero and absent must not be treated alike.
        EXPECT_EQ(enabled(s->instantExtractButton), c.single);
        EXPECT_EQ(enabled(s->instantGroupExtractButton), c.group);
        EXPECT_EQ(enabled(s->stopExtractButton), c.stop);
        EXPECT_EQ(text(s->instantExtractCreditLabel), c.singleText);
        EXPECT_EQ(text(s->instantGroupExtractCreditLabel), c.groupText);
        // The buttons are off in these rows, so the handlers are called directly to show that they
        // check for a price themselves.
        if (!c.single && !c.group) {
            // A press that reaches the handlers anyway asks for nothing.
            s->OnCompleteExtraction();
            s->OnCompleteGroupExtraction();
            step(10, 0.05f);
            EXPECT_FALSE(s->instantExtractPopupController());
            EXPECT_FALSE(s->instantGroupExtractPopupController());
        }
        leave();
    }
    // Checked once after all the rows, so it covers each opening and each direct call of the
    // handlers.
    EXPECT_EQ(requestsOn("s/i"), 0);
}

TEST_F(ExtractionScreenTest, TimeTextsAndTheBarsShare) {
    // Whole days are dropped: 90000 s is 25 hours, and the hour left after one day gives
    // "1:00:00". For 3909 s the parts are 3600 + 5 x 60 + 9. Negative time is held at zero.
    EXPECT_EQ(ExtractionLayer::timeText(90000), "1:00:00");
    EXPECT_EQ(ExtractionLayer::timeText(3909), "1:05:09");
    EXPECT_EQ(ExtractionLayer::timeText(-30), "0:00:00");
    storeExtraction(extractionWith({"Mira"}, 900));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    int64_t end = s->userStarExtract->end_ts;
    // The share is the time left divided by 1800, held between 0 and 1. With 900 s left it is 0.5,
    // with 4000 s left it would be over 2 and stays 1, and after the end it stays 0.
    struct {
        int64_t now;
        float share;
    } rows[] = {{end - 1800, 1}, {end - 4000, 1}, {end - 900, 0.5f}, {end, 0}, {end + 50, 0}};
    for (auto r : rows) EXPECT_NEAR(s->getProgress(r.now), r.share, 1e-6) << r.now - end;
    step(2, 0.05f);
    EXPECT_EQ(text(s->timeLabel), ExtractionLayer::timeText(end - DateTimeHelper::getCurrentTimeStamp(true, true)));
    EXPECT_NEAR(s->extractProgressBar->value(), s->getProgress(DateTimeHelper::getCurrentTimeStamp(true, true)), 1e-6);
    // Without a full extraction time: full while time is left, empty at the end.
    s->starExtractTime = 0;
    // A full time of zero cannot be divided by. At the end the plain formula would be 0 / 0, which
    // is not a number and would reach the bar, so this case has its own answers.
    EXPECT_EQ(s->getProgress(end - 1), 1.0f);
    EXPECT_EQ(s->getProgress(end), 0.0f);
    EXPECT_FALSE(std::isnan(s->getProgress(end)));
}

// ---- the progress check ----

TEST_F(ExtractionScreenTest, APastEndChecksAboutOneSecondAfterTheFirstFrameThenTwiceMoreThenNone) {
    storeExtraction(extractionWith({"Mira"}, -5));
    cannedInfo();
    // openScreen() would let game time run on until the screen is static. This test has to stop at
    // the very frame in which the check is armed, because the steps below are counted from there.
    lobby->OnExtractionBtnClick();
    ASSERT_TRUE(pump([] {
        auto* s = dynamic_cast<ExtractionLayer*>(current());
        return s && s->checkingProgress;
    }));
    auto* s = dynamic_cast<ExtractionLayer*>(current());
    // Game time moves only by these steps: nothing goes out before 0.7 s, and by 1.3 s the
    // request is out; its arrival is then awaited in real time alone. The same after each
    // reply without the notice, counted from the frame that handled it.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        if (n > 1) {
            // The count goes up when the previous reply is handled, so stopping here puts the
            // start of the next wait at a known frame.
            ASSERT_TRUE(pump([s, n] { return s->retryCount == n - 1; }));
        }
        // 14 steps of 0.05 s make 0.7 s, and the 12 after the next line bring it to 1.3 s. The
        // window leaves 0.3 s on either side of the expected second.
        step(14, 0.05f);
        EXPECT_EQ(requestsOn("i:es"), n - 1) << "not before about a second";
        step(12, 0.05f);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Sleeps without pumping: a pump would move game time, and the measured wait with it,
        // while the request is still on its way to the server.
        while (requestsOn("i:es") < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(requestsOn("i:es"), n);
    }
    ASSERT_TRUE(pump([s] { return s->retryCount == 3; }));
    // Five seconds are several times the wait between checks, enough to show that a third
    // fruitless reply ends them.
    step(100, 0.05f);
    EXPECT_EQ(requestsOn("i:es"), 3) << "then none";
    EXPECT_EQ(s->retryCount, 3);
}

TEST_F(ExtractionScreenTest, ACheckDueWhileTheOlderQueueShowsAPopupWaitsForTheNextAnswer) {
    storeExtraction(extractionWith({"Mira", "Ann"}, -5));
    cannedInfo();
    // A popup of the older queue is put in place by hand before the screen opens, so the check
    // finds it the moment it falls due.
    GameObject* held = GameObject::create("XQueuedPopup");
    auto* queued = held->addComponent<PopupBaseController>();
    PopupQueueController::GetInstance()->setCurrentPopup(queued);
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    step(60, 0.05f);
    // The flag stays set while the check is held back. A check is therefore marked as under way
    // with no request sent, and removing the popup alone does not release it.
    EXPECT_TRUE(s->checkingProgress);
    EXPECT_EQ(requestsOn("i:es"), 0) << "held back";
    PopupQueueController::GetInstance()->setCurrentPopup(nullptr);
    step(60, 0.05f);
    EXPECT_EQ(requestsOn("i:es"), 0) << "the frame does not start it again";
    // The give-up button is off for a finished extraction; its confirmation still answers.
    s->OnStopExtraction();
    step(20, 0.05f);
    // LEFT declines the give-up, so the extraction stays. This answer is what sends the held
    // check.
    answer(s->_stopExtractPopupController.get(), PopupButton::LEFT);
    EXPECT_TRUE(pump([this] { return requestsOn("i:es") == 1; })) << "a cancelled confirmation retries the check";
}

// The device clock runs 200 s ahead of the server while 100 s are left: the screen thinks the
// end has passed and checks; the reply's time puts the clock right and says "not yet". The
// check is then armed again for the end as now reckoned, and goes out about a second after it.
TEST_F(ExtractionScreenTest, ACheckThatFindsTheExtractionUnfinishedAfterAClockCorrectionChecksAgainAtTheRealEnd) {
    const int64_t serverNow = engine::Clock::utcNowMs() / 1000;
    // extractionWith() adds the server's base time to the end, so it is subtracted here. The
    // extraction then ends at serverNow + 100.
    Value se = extractionWith({"Mira"}, serverNow + 100 - qbtest::kNow);
    storeExtraction(se);
    // Both checks' replies carry the server's time: the first one second after the jump, the
    // second at the real end, with the reward.
    const Value notice{{"es", {{"reward_notice", {{"user_message_id", 5}, {"reward", {{"item", {{"501", 2}}}}}}}}}, {"se", nullptr}};
    // The first reply returns the same unfinished extraction with the server's time at serverNow +
    // 1, which reveals the clock difference. The second carries the notice at serverNow + 101, one
    // second past the end.
    server->replySequence("i:es", {XGS::ok(XGS::success(Value{{"i", {{"es", se}}}}, "2.1.3", serverNow + 1)),
                                   XGS::ok(XGS::success(Value{{"i", notice}}, "2.1.3", serverNow + 101))});
    // From here the clock follows game time. The game time already elapsed is taken off the start
    // value, so the clock jumps by 200 s and not by 200 s plus the age of the test.
    engine::Clock::followGameTime(engine::Clock::utcNowMs() + 200000 - static_cast<int64_t>(engine::Time::time() * 1000), 0);
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(pump([this] { return requestsOn("i:es") == 1; })) << "the early check";
    ASSERT_TRUE(pump([s] { return !s->checkingProgress; })) << "the reply re-arms the check";
    // The difference is device time minus server time, hence positive for a device that runs
    // ahead. The tolerance takes up the time that passes during the opening and the request.
    EXPECT_NEAR(static_cast<double>(DateTimeHelper::localServerTimeDiff.load()), 200.0, 3.0);
    EXPECT_FALSE(s->userStarExtract->isFinished());
    // A check made too early because of the clock does not use up one of the limited retries.
    EXPECT_EQ(s->retryCount, 0);
    const int64_t left = s->userStarExtract->end_ts - DateTimeHelper::getCurrentTimeStamp(true, true);
    // About 100 s were left at the start, and the wait before the check and the pumping take a few
    // of them.
    EXPECT_NEAR(static_cast<double>(left), 97.0, 4.0);
    EXPECT_EQ(text(s->timeLabel), ExtractionLayer::timeText(left));
    // Nothing more until the real end, then one check about a second after it.
    step(static_cast<int>((left - 2) / 0.5), 0.5f);
    // The steps run up to about two seconds before the end: with 97 s left, (97 - 2) / 0.5 gives
    // 190 steps of half a second.
    EXPECT_EQ(requestsOn("i:es"), 1) << "not before the end";
    EXPECT_FALSE(s->checkingProgress);
    // Another four seconds of game time cover the two left until the end and the wait of about one
    // second after it.
    step(8, 0.5f);
    ASSERT_TRUE(pump([this] { return requestsOn("i:es") == 2; })) << "the check at the real end";
    ASSERT_TRUE(pump([s] { return s->_extractCompletedPopupController && s->_extractCompletedPopupController->isShown(); }));
    EXPECT_EQ(s->userStarExtract, nullptr);
}

// The wait before each check is about a second after the reply whatever the clock difference:
// with the device far behind, the checks do not go out back to back.
TEST_F(ExtractionScreenTest, TheWaitBeforeACheckIsNeverUnderASecond) {
    // A positive difference lengthens the wait by a thousandth of its value: 500 gives 1.5 s. A
    // negative one would shorten it, -500 to 0.5 s and -100000 to far below zero, so it is held at
    // 1 s.
    const struct {
        int64_t diff;
        float wait;
    } cases[] = {{0, 1.0f}, {500, 1.5f}, {-500, 1.0f}, {-1500, 1.0f}, {-100000, 1.0f}};
    for (const auto& c : cases) {
        DateTimeHelper::localServerTimeDiff = c.diff;
        EXPECT_FLOAT_EQ(SelectConstellationLayer::progressCheckDelay(), c.wait) << c.diff;
    }
    // The difference is static and outlives the test, so it is put back for whatever runs next in
    // the same process.
    DateTimeHelper::localServerTimeDiff = 0;
}

TEST_F(ExtractionScreenTest, TheTutorialsExtractionNeverChecks) {
    // Constellation 0 marks the tutorial's extraction. It ended five seconds ago, which would arm
    // a check for any ordinary extraction, and the five seconds of steps below give one ample time
    // to appear.
    storeExtraction(extractionWith({"Mira"}, -5, 0));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    step(100, 0.05f);
    EXPECT_FALSE(s->checkingProgress);
    EXPECT_EQ(requestsOn("i:es"), 0);
}

TEST_F(ExtractionScreenTest, ACheckWithTheNoticeCompletesAndTheRewardPopupLeadsToTheOverviewAfterOneSecond) {
    storeExtraction(extractionWith({"Mira", "Ann"}, -5));
    cannedInfo(Value{{"es", {{"reward_notice", {{"user_message_id", 5}, {"reward", {{"item", {{"501", 2}}}}}}}}},
                     {"se", nullptr}});
    // The lock on input shows on a real UI camera, so one has to exist on the UI layer before OK
    // is pressed.
    GameObject* camGo = GameObject::create("XUICamera");
    camGo->setLayer(engine::Layers::nameToLayer("UI"));
    auto* uiCam = camGo->addComponent<gui::UICamera>();
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(pump([s] { return s->_extractCompletedPopupController && s->_extractCompletedPopupController->isShown(); }));
    EXPECT_EQ(s->userStarExtract, nullptr);
    for (int i : {0, 1}) EXPECT_EQ(playing(s->skeleAnimList[i].get()), "emo_happy");
    for (bool a : inviteActive(s)) EXPECT_FALSE(a);
    EXPECT_FALSE(enabled(s->stopExtractButton));
    // Gives the bar time to run empty and the truck time to change its animation before both are
    // read.
    step(30, 0.05f);
    EXPECT_NEAR(s->extractProgressBar->value(), 0.0f, 1e-6);
    EXPECT_EQ(playing(s->animGaChaTruck.get()), "mining02");
    // Any other button retries (nothing to check now); OK leads on after a second.
    auto* popup = s->_extractCompletedPopupController.get();
    // Called on the screen itself and not through the popup, so the popup stays open for the OK
    // that follows.
    s->onPopupBtnClick(popup, PopupButton::LEFT);
    step(5, 0.05f);
    EXPECT_EQ(current(), s);
    // Set to true first, so that the false read after OK can only come from the screen.
    LobbySceneController::enableBackKey = true;
    answer(popup, PopupButton::CENTER);
    EXPECT_FALSE(uiCam->useTouch);
    EXPECT_FALSE(LobbySceneController::enableBackKey);
    // answer() has already used 0.5 s, and these eight steps add 0.4 s. At 0.9 s the screen must
    // still be here.
    step(8, 0.05f);
    EXPECT_EQ(current(), s) << "not before the second";
    ASSERT_TRUE(pump([] { return dynamic_cast<ConstellationLayer*>(current()) != nullptr; }));
    // Touch and the back key must both return with the overview, otherwise the player would be
    // stuck on it.
    EXPECT_TRUE(uiCam->useTouch);
    EXPECT_TRUE(LobbySceneController::enableBackKey);
}

TEST_F(ExtractionScreenTest, WithTheTourHandlerSetOkRaisesItInstead) {
    storeExtraction(extractionWith({"Mira"}));
    server->reply("s/i", XGS::ok(XGS::success(Value{{"reward", {{"item", {{"501", 1}}}}}, {"i", {{"us", userBlock(70)}}}})));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    int raised = 0;
    // The count is raised before the handler clears itself. Clearing the member may destroy the
    // running closure, so nothing captured may be used after that assignment. The screen in turn
    // must cope with its handler vanishing during the call.
    s->OnClickExtractCompletePopUp = [&raised](ExtractionLayer* l) {
        ++raised;
        l->OnClickExtractCompletePopUp = nullptr;  // a handler may clear itself
    };
    s->OnCompleteExtraction();
    step(10, 0.05f);
    answer(s->instantExtractPopupController(), PopupButton::RIGHT);
    ASSERT_TRUE(pump([s] { return s->_extractCompletedPopupController && s->_extractCompletedPopupController->isShown(); }));
    // "g" tells the two completions apart: "0" is the player's own, "1" the group's.
    EXPECT_EQ(server->requests().back().field("g"), "0");
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(), nullptr);
    step(10, 0.05f);
    answer(s->_extractCompletedPopupController.get(), PopupButton::CENTER);
    EXPECT_EQ(raised, 1);
    // Two seconds is twice the wait after which OK would normally open the overview, so staying
    // here shows that the handler replaces that step.
    step(40, 0.05f);
    EXPECT_EQ(current(), s) << "the tour took over";
}

// ---- participants ----

TEST_F(ExtractionScreenTest, OneParticipantShowsSlotZeroAndThreeInvitesFourShowNoInvite) {
    storeExtraction(extractionWith({"Mira"}));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(shownSlots(s), (std::vector<int>{0}));
    EXPECT_EQ(inviteActive(s), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(s->gaChaSortOrderList, (std::vector<int>{2, 1, 1, 2}));
    leave();
    // The record must carry this extraction's id, 900, to count. A single friend already presented
    // is enough for all four participants to stand there at once, with no arrival queued.
    extractfriends::save(900, {7002});
    storeExtraction(extractionWith({"Mira", "Ann", "Bo", "Cy"}));
    s = openScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(shownSlots(s), (std::vector<int>{0, 1, 2, 3})) << "one presented: every slot at once";
    EXPECT_EQ(inviteActive(s), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(s->dropGaChaIdxList.empty());
    EXPECT_EQ(text(s->nameTagLabels[3]), "Cy");
}

TEST_F(ExtractionScreenTest, QueuedArrivalsComeWithTheirEffectAndTheRecordIsWrittenAfterHiding) {
    // A record of another extraction: dropped at set-up, and everyone arrives again.
    extractfriends::save(777, {7002, 7003});
    storeExtraction(extractionWith({"Mira", "", "Bo"}));
    // Opened by hand to catch the first static frame. openScreen() also waits for the loading
    // overlay, and any delay there would shift the start from which the arrivals are timed.
    lobby->OnExtractionBtnClick();
    ASSERT_TRUE(pump([] {
        auto* s = dynamic_cast<ExtractionLayer*>(current());
        return s && s->getLayerState() == Layer::LayerState::STATIC;
    }));
    double shown = engine::Time::time();
    auto* s = dynamic_cast<ExtractionLayer*>(current());
    EXPECT_EQ(storedRecord(), "");
    // Slot 0 is shown from the start and does not queue, so only the participants after the first
    // arrive. The queue holds slot indices, not account ids.
    EXPECT_EQ(s->dropGaChaIdxList, (std::vector<int>{1, 2}));
    EXPECT_EQ(shownSlots(s), (std::vector<int>{0}));
    // Companion 0 mines from 0.5 s on.
    auto entry = s->skeleAnimList[0]->state().getCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animation().name, "mining00");
    // Effects at 0.2 and 0.6 s after the show, each companion 0.8 s (0.4 x 2 s) after its effect.
    std::vector<double> effectAt, companionAt;
    size_t fxSeen = 0;
    // The condition runs on each pump and doubles as a recorder. A longer gfxList marks a new
    // effect. With slot 0 already visible, the first companion is noted when two slots are shown
    // and the second when three are.
    ASSERT_TRUE(pump([&] {
        if (s->gfxList.size() > fxSeen) {
            fxSeen = s->gfxList.size();
            effectAt.push_back(engine::Time::time() - shown);
        }
        if (companionAt.size() < 2 && static_cast<int>(shownSlots(s).size()) == 2 + static_cast<int>(companionAt.size()))
            companionAt.push_back(engine::Time::time() - shown);
        return s->dropGaChaIdxList.empty();
    }));
    ASSERT_EQ(effectAt.size(), 2u);
    EXPECT_NEAR(effectAt[0], 0.2, 0.1);
    EXPECT_NEAR(effectAt[1], 0.6, 0.1);
    ASSERT_EQ(companionAt.size(), 2u);
    // The effect lasts 2 s and the companion appears after 0.4 of it. That gives 0.2 + 0.8 = 1.0
    // for the first and 0.6 + 0.8 = 1.4 for the second.
    EXPECT_NEAR(companionAt[0], 1.0, 0.1);
    EXPECT_NEAR(companionAt[1], 1.4, 0.1);
    EXPECT_EQ(plays("#sfx_022"), 2);
    EXPECT_EQ(playing(s->skeleAnimList[2].get()), "mining00");
    EXPECT_EQ(text(s->nameTagLabels[1]), "") << "an empty name leaves the label";
    step(10, 0.05f);
    EXPECT_NEAR(s->nameTags[1]->alpha(), 1.0f, 1e-6) << "its tag still fades in";
    EXPECT_NEAR(s->nameTags[3]->alpha(), 0.0f, 1e-6);
    EXPECT_EQ(storedRecord(), "") << "not before hiding";
    leave();
    // The record names those who arrived, 7002 and 7003, under this extraction's id. Slot 0's 7001
    // is not among them.
    EXPECT_EQ(storedRecord(), R"({"user_star_extract_id":900,"friends":[7002,7003]})");
}

TEST_F(ExtractionScreenTest, ActionsWaitForArrivalsAndStoppingTheRoutinesDropsThePendingOne) {
    // A long arrival effect (10 s), so the companion is still to come when the screen gives up.
    engine::Templates::registerTemplate(FXLManager::templateNameOf(ExtractionLayer::kArrivalEffect), [](GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = 10.0f;
        ps->playOnAwake = false;
        root->addComponent<FXLManager>();
    });
    storeExtraction(extractionWith({"Mira", "Ann"}));
    server->reply("s/s", XGS::ok(XGS::success(Value{{"i", {{"us", userBlock(100)}}}})));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->dropGaChaIdxList, (std::vector<int>{1}));
    // Emptied here so that the one event counted below can only come from the five presses that
    // follow.
    GoogleAnalyticsGManager::clearSentEvents();
    s->OnCompleteExtraction();
    s->OnCompleteGroupExtraction();
    s->OnStopExtraction();
    s->OnInviteFriend();
    s->OnTipsButtonClick();
    step(5, 0.05f);
    EXPECT_FALSE(s->instantExtractPopupController());
    EXPECT_FALSE(s->instantGroupExtractPopupController());
    EXPECT_FALSE(s->_stopExtractPopupController);
    EXPECT_FALSE(s->_extractInvitationPopupController);
    EXPECT_EQ(GoogleAnalyticsGManager::sentEvents().size(), 1u) << "tips still works";
    // Giving up while the arrival is pending (bypassing the guard) drops that companion.
    s->dropGaChaIdxList.clear();
    // The queue was emptied by hand to get past the guard, but the routine that brings the
    // companion is still running. That is the state in which giving up has to stop it.
    s->OnStopExtraction();
    step(10, 0.05f);
    answer(s->_stopExtractPopupController.get(), PopupButton::RIGHT);
    ASSERT_TRUE(pump([s] { return s->userStarExtract == nullptr; }));
    // The companion would be due 0.2 + 0.4 x 10 = 4.2 s after the show. The steps of this test
    // alone make 0.25 + 0.5 + 0.5 + 3 = 4.25 s, so a routine left running would have shown it by
    // now.
    step(60, 0.05f);
    EXPECT_EQ(shownSlots(s), (std::vector<int>{0}));
    EXPECT_EQ(text(s->timeLabel), "0:00:00");
    EXPECT_EQ(playing(s->animGaChaTruck.get()), "idle00");
    EXPECT_EQ(playing(s->skeleAnimList[0].get()), "idle00");
    // The flag is what leads to a new record on hiding. The companion was dropped before it was
    // presented, so there is nothing to save.
    EXPECT_FALSE(s->saveFriendsOnHide);
    EXPECT_EQ(server->requests().back().field("u"), "900");
    leave();
    EXPECT_EQ(storedRecord(), "") << "nothing new was presented";
    // The next set-up shows the idle view.
    s = openScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->idleView->activeSelf());
}

// ---- actions ----

TEST_F(ExtractionScreenTest, TheCreditCheckComesBeforeEachConfirmationAndTheSameConfirmationIsReused) {
    // A credit of 50 lies between the two prices: too little for the group's 60, enough for the
    // single 40. One user thus covers both outcomes.
    storeUser(5, 50);
    storeExtraction(extractionWith({"Mira", "Ann"}));
    // The saved record keeps arrivals from queueing. A pending arrival would hold back both
    // presses and no popup would open at all.
    extractfriends::save(900, {7001});
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    s->OnCompleteGroupExtraction();
    step(10, 0.05f);
    EXPECT_NE(shownGeneral("Need 60"), nullptr) << "the shop manager's popup";
    EXPECT_FALSE(s->instantGroupExtractPopupController());
    PopupGManager::CloseAllPopups(false);
    step(5, 0.05f);
    s->OnCompleteExtraction();
    step(10, 0.05f);
    auto* first = s->instantExtractPopupController();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->description(), "Finish for 40?");
    EXPECT_EQ(first->popupName, PopupName::POPUP_GENERAL_CONFIRM);
    answer(first, PopupButton::LEFT);
    // Changing the cost between two presses shows that the kept popup gets its text anew and does
    // not repeat the first price.
    s->instantExtractCost = 30;
    s->OnCompleteExtraction();
    step(10, 0.05f);
    EXPECT_EQ(s->instantExtractPopupController(), first);
    EXPECT_EQ(first->description(), "Finish for 30?");
    EXPECT_TRUE(first->isShown());
    EXPECT_EQ(requestsOn("s/i"), 0);
}

TEST_F(ExtractionScreenTest, InviteOpensOneInvitationPopupAndTipsShowTipTwelveWithItsHit) {
    storeExtraction(extractionWith({"Mira"}));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    s->OnInviteFriend();
    step(10, 0.05f);
    auto* invite = s->_extractInvitationPopupController.get();
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->popupName, PopupName::POPUP_EXTRACT_INVITATION);
    EXPECT_FALSE(invite->popupCallBack);
    GoogleAnalyticsGManager::clearSentEvents();
    s->OnTipsButtonClick();
    step(10, 0.05f);
    TipsPopupController* tips = nullptr;
    // The screen keeps no reference to the tips popup, so it is searched for among the open ones
    // by its type.
    for (auto& p : PopupGManager::openPopups())
        if (auto* t = dynamic_cast<TipsPopupController*>(p.get())) tips = t;
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(tips->showSpecifiedTipsIdList);
    // The three settings belong together: the list limits the choice to tip 12, the count allows
    // one, and the random order is off.
    EXPECT_EQ(*tips->showSpecifiedTipsIdList, (std::vector<int>{12}));
    EXPECT_EQ(tips->showTipsCount, 1);
    EXPECT_FALSE(tips->isTipsRandom);
    auto hits = GoogleAnalyticsGManager::sentEvents();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].action, "Click");
    EXPECT_EQ(hits[0].label, "Extraction Layer Tips");
    EXPECT_EQ(hits[0].category, "Tips");
    tips->onCenterBtnClick();
    EXPECT_TRUE(tips->returnToPoolWhenClosed) << "back to its pool once closed";
}

// ---- the tutorial ----

TEST_F(ExtractionScreenTest, TheTutorialsCompletionMarksTheNextOpenStepWhateverTheGroupFlag) {
    // Each row gives the steps already done, the button pressed, the step expected to be marked
    // and the phase expected afterwards. In the first row the group button marks the single step,
    // because that is the first one open. In the last nothing is open, so nothing is marked and
    // the phase stays "7".
    struct Row {
        int32_t steps;
        bool group;
        int32_t marked;
        const char* phase;
    } rows[] = {
        {Tuto_Data::AllTutorSteps & ~(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE | Tuto_Data::Finished_STAR_EXTRACTION_GROUP),
         true, Tuto_Data::Finished_STAR_EXTRACTION_SINGLE, "11.6"},
        {Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_STAR_EXTRACTION_GROUP, true, Tuto_Data::Finished_STAR_EXTRACTION_GROUP,
         "11.7.4"},
        {Tuto_Data::AllTutorSteps, false, 0, "7"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.steps);
        // Requests are counted per row, so those of the row before must go.
        server->clear();
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = r.steps;
        t->current_phase = "7";
        InfoController::GetInstance()->setInstanceInfo(t);
        storeExtraction(extractionWith({"Mira", "Ann"}, 600, 0));
        // The tutorial's extraction has id 0, so the record is saved under 0 to match. With Ann
        // already presented no arrival is pending, and the button handlers are not held back.
        extractfriends::save(0, {7002});
        // Needed by the last row, where all steps are done and the screen therefore asks for the
        // info while opening.
        cannedInfo();
        server->reply("u/e", XGS::ok(XGS::success(Value{{"reward", {{"item", {{"501", 1}}}}}})));
        server->reply("u/c", XGS::ok(XGS::success()));
        auto* s = openScreen();
        ASSERT_NE(s, nullptr);
        int raised = 0;
        bool beforeReply = false;
        // The handler looks at whether the extraction is still held. It is set until the
        // completion's reply is handled, so finding it there shows that the handler ran before the
        // reply. Clearing itself comes last, after the captured variables have been used.
        s->OnInstantExtractionCompelete = [&](ExtractionLayer* l) {
            ++raised;
            beforeReply = l->userStarExtract != nullptr;
            l->OnInstantExtractionCompelete = nullptr;
        };
        if (r.group)
            s->OnCompleteGroupExtraction();
        else
            s->OnCompleteExtraction();
        step(10, 0.05f);
        answer(r.group ? s->instantGroupExtractPopupController() : s->instantExtractPopupController(), PopupButton::RIGHT);
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(beforeReply);
        ASSERT_TRUE(pump([this] { return requestsOn("u/c") == 1; }));
        EXPECT_EQ(requestsOn("s/i"), 0);
        auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
        // The new step is added to the mask and the earlier ones stay. With 0 to mark, the mask
        // must come out unchanged.
        EXPECT_EQ(tuto->tutor_step, r.steps | r.marked);
        EXPECT_EQ(tuto->current_phase, r.phase);
        auto reqs = server->requests();
        for (auto& q : reqs) {
            if (q.route == "u/e") {
                EXPECT_EQ(q.field("g"), r.group ? "1" : "0");
            }
            if (q.route == "u/c") {
                EXPECT_EQ(q.field("s"), std::to_string(r.steps | r.marked)) << "the whole mask";
            }
        }
        ASSERT_TRUE(pump([s] { return s->_extractCompletedPopupController && s->_extractCompletedPopupController->isShown(); }));
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(), nullptr);
        // Closes the reward popup without pressing OK, which would lead on to the overview and
        // leave another layer for leave() to remove.
        PopupGManager::CloseAllPopups(false);
        leave();
        EXPECT_EQ(storedRecord(), R"({"user_star_extract_id":0,"friends":[7002]})") << "kept: nothing new was presented";
    }
}

TEST_F(ExtractionScreenTest, ARefusedTutorialCompletionStillMarksLogsAndItsPopupBringsTheHomeScreen) {
    // The error popup's answer returns to a lobby layer in the stack, so this test needs one below
    // the extraction screen. The lobby of the fixture serves as its argument.
    auto home = engine::PoolTemplate::fromFactory("XExtractionHome", [](engine::Transform* p) {
        GameObject* go = GameObject::create("XExtractionHome", p);
        go->addComponent<gui::UIPanel>();
        go->addComponent<LobbyLayer>();
        return go;
    });
    storeTutorial(Tuto_Data::AllTutorSteps & ~(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE | Tuto_Data::Finished_STAR_EXTRACTION_GROUP));
    LayerController::GetInstance()->addLayer(home, std::make_shared<LobbyLayer::LobbyLayerInfo>(lobby), false);
    pump([] { return dynamic_cast<LobbyLayer*>(current()) != nullptr; });
    step(20, 0.05f);
    storeExtraction(extractionWith({"Mira"}, 600, 0));
    server->reply("u/e", XGS::ok(XGS::failure("160001", "Try later")));
    server->reply("u/c", XGS::ok(XGS::success()));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    logs.clear();
    s->OnCompleteExtraction();
    step(10, 0.05f);
    answer(s->instantExtractPopupController(), PopupButton::RIGHT);
    ASSERT_TRUE(pump([s] { return s->actionCompleteConstellationTutorial->ErrorPopup() != nullptr; }));
    // The step is reported on "u/c" even though "u/e" was refused, so a failing completion does
    // not hold the player in the tutorial.
    ASSERT_TRUE(pump([this] { return requestsOn("u/c") == 1; }));
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->IsFinishedTutor(
        Tuto_Data::Finished_STAR_EXTRACTION_SINGLE));
    EXPECT_TRUE(logs.contains("tutorial step marked anyway: 32")) << logs.dump();
    step(20, 0.05f);
    EXPECT_FALSE(Loading::IsActive());
    // The home screen comes with the answer, not with the error itself.
    answer(s->actionCompleteConstellationTutorial->ErrorPopup(), PopupButton::CENTER);
    EXPECT_TRUE(pump([] { return dynamic_cast<LobbyLayer*>(current()) != nullptr; })) << "the home screen on top";
}

TEST_F(ExtractionScreenTest, GivingUpTheTutorialsExtractionSendsNothingAndShowsTheGiveUp) {
    storeExtraction(extractionWith({"Mira"}, 600, 0));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(enabled(s->stopExtractButton));
    s->OnStopExtraction();
    step(10, 0.05f);
    answer(s->_stopExtractPopupController.get(), PopupButton::RIGHT);
    step(20, 0.05f);
    // Counts the requests on every route, the opening's included. The extraction is cleared on the
    // device alone, since the server does not know the tutorial's.
    EXPECT_EQ(server->requestCount(), 0);
    EXPECT_EQ(s->userStarExtract, nullptr);
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(), nullptr);
    EXPECT_EQ(text(s->timeLabel), "0:00:00");
    EXPECT_FALSE(enabled(s->stopExtractButton));
    EXPECT_FALSE(Loading::IsActive());
}

TEST_F(ExtractionScreenTest, ADamagedRecordCountsAsNoneAndTheSetUpGoesOn) {
    // A JSON list that breaks off in the middle, so reading it fails in the parser and not over a
    // missing field.
    UserDefaultGManager::GetInstance()->Save(std::string("[1,2"), QB_Setting::kExtractFriendsTag,
                                             UserDefaultFileType::UserDefault);
    storeExtraction(extractionWith({"Mira", "Ann"}));
    logs.clear();
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(logs.contains("Extract_Friends_IDs")) << logs.dump();
    EXPECT_TRUE(s->userFriendsIdList.empty());
    // With the damaged record ignored, Ann counts as not yet presented and is queued like a new
    // arrival.
    EXPECT_EQ(s->dropGaChaIdxList, (std::vector<int>{1}));
    EXPECT_TRUE(s->extractView->activeSelf());
}

TEST_F(ExtractionScreenTest, TheTemplatesButtonsCallTheirHandlers) {
    storeExtraction(extractionWith({"Mira"}));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    GoogleAnalyticsGManager::clearSentEvents();
    engine::Transform* tipsButton = s->transform()->find("TipsButton");
    ASSERT_NE(tipsButton, nullptr);
    // Sends a real click through the UI camera. The other tests call the handlers directly and
    // would pass even if the template's buttons were not connected.
    gui::UICamera::click(tipsButton->gameObject());
    step(5, 0.05f);
    EXPECT_EQ(GoogleAnalyticsGManager::sentEvents().size(), 1u);
    gui::UICamera::click(s->inviteButtonList[0]->gameObject());
    step(5, 0.05f);
    EXPECT_TRUE(s->_extractInvitationPopupController);
}

}  // namespace

namespace {

TEST_F(ExtractionScreenTest, ACompletionWithoutRewardItemsPlaysWithoutPopupAndTheRecordThenCarriesZero) {
    storeExtraction(extractionWith({"Mira", "Ann"}));
    // The reward holds only coins and no "item" part. The reply still carries the user block, so
    // the credit must become 60 whether or not a popup is shown.
    server->reply("s/i", XGS::ok(XGS::success(Value{{"reward", {{"coin", 5}}}, {"i", {{"us", userBlock(60)}}}})));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    // The group completion is held back while an arrival is pending, so Ann has to be in place
    // before the press. Her arrival also sets the flag that makes the screen save on hiding.
    ASSERT_TRUE(pump([s] { return s->dropGaChaIdxList.empty(); })) << "Ann arrives";
    EXPECT_TRUE(s->saveFriendsOnHide);
    s->OnCompleteGroupExtraction();
    step(10, 0.05f);
    answer(s->instantGroupExtractPopupController(), PopupButton::RIGHT);
    ASSERT_TRUE(pump([s] { return s->userStarExtract == nullptr; }));
    step(30, 0.05f);
    EXPECT_EQ(server->requests().back().field("g"), "1");
    EXPECT_FALSE(s->_extractCompletedPopupController) << "a reward without items shows no popup";
    EXPECT_EQ(playing(s->skeleAnimList[1].get()), "emo_happy");
    EXPECT_EQ(playing(s->animGaChaTruck.get()), "mining02");
    EXPECT_EQ(storedCredit(), 60);
    leave();
    // By the time the screen hides, its extraction is gone and the id falls to 0. Ann is still
    // written because she was presented on this visit.
    EXPECT_EQ(storedRecord(), R"({"user_star_extract_id":0,"friends":[7002]})");
}

TEST_F(ExtractionScreenTest, ACheckReplyThatFailsToParseKeepsTheStoredExtractionAndTheViewAndTheOverlayGoes) {
    storeExtraction(extractionWith({"Mira"}, -5));
    Value broken = extractionWith({"Mira"}, -5);
    // Text where a number belongs makes this block fail to parse, while the reply as a whole
    // arrives as a success. The failure thus arises in applying the data, not in the request.
    broken["user_star_extract_id"] = "nine hundred";
    server->reply("i:es", XGS::ok(XGS::success(Value{{"i", {{"es", Value::object()}, {"se", broken}}}})));
    auto* s = openScreen();
    ASSERT_NE(s, nullptr);
    // Cleared before the check's reply is awaited, so the message looked for below belongs to that
    // reply.
    logs.clear();
    ASSERT_TRUE(pump([this] { return requestsOn("i:es") == 1; }));
    ASSERT_TRUE(pump([] { return !PopupGManager::openPopups().empty(); })) << "the request base's error popup";
    step(20, 0.05f);
    EXPECT_FALSE(Loading::IsActive());
    EXPECT_TRUE(logs.contains("could not be applied")) << logs.dump();
    auto stored = InfoController::GetInstance()->getInstanceInfo<UserStarExtract>();
    ASSERT_NE(stored, nullptr);
    // Both the stored extraction and the one the screen holds must survive. A half-applied reply
    // would lose the extraction although the server never said that it was over.
    EXPECT_EQ(stored->user_star_extract_id, 900);
    ASSERT_NE(s->userStarExtract, nullptr);
    EXPECT_TRUE(s->extractView->activeSelf());
}

}  // namespace
