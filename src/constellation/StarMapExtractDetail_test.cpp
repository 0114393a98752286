// The star map with its extraction panel on the loopback game server: when the map shows
// the panel, its end report starting the progress check, and every way the panel hides.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "constellation/ExtractInvitationPopupController.h"
#include "constellation/ExtractOptionsPopupController.h"
#include "constellation/StarMapFixture_test.h"
#include "constellation/UI_ConstellationExtractDetail.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"
#include "ui/GeneralPopupController.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"

using namespace starmaptest;

namespace {

// Adds one stored star, number 11 of constellation 3, and an extraction that may or may not be
// stored with it. Tests open the map through openWith, or by its separate steps when they must not
// wait for the opening to end.
class StarMapExtractPanelTest : public StarMapTest {
protected:
    void cannedNoManualStars() {
        server->reply("i:st", qbtest::GameServer::ok(qbtest::GameServer::success(starsReply({}))));
    }
    // Constellation 3 with star 11; the stored extraction (when given) first.
    SelectConstellationLayer* openWith(const Value* extraction, int32_t id = 3) {
        stampSystemStars(0);
        storeSystemStars({liveStar(11, 3, 1, 1, 1)});
        // An extraction left by an earlier round of a loop is dropped first; otherwise passing
        // nullptr would open the map with the old one still stored.
        InfoController::GetInstance()->resetInstanceInfo<UserStarExtract>();
        if (extraction) storeExtraction(*extraction);
        cannedNoManualStars();
        return open(id);
    }
    // A panel that was never made counts as hidden. activeSelf reads the panel's own switch, so a
    // hidden parent does not make this false.
    static bool panelShown(SelectConstellationLayer* map) {
        auto* p = map->ExtractDetail();
        return p && p->gameObject()->activeSelf();
    }
    // Lets a hide's slide end.
    void settle() { step(14, 0.05f); }
};

// Four openings share one server and one layer controller, so a round has to put its map away,
// with two seconds of steps, before the next begins. The panel object exists in all four; what
// differs is whether it is switched on.
TEST_F(StarMapExtractPanelTest, OnlyARealExtractionOfTheShownConstellationShowsThePanel) {
    struct ShowCase {
        const char* name;
        bool extraction;
        int32_t extractionConstellation;
        int32_t shown;  // the map's constellation
        bool panel;
    };
    const ShowCase cases[] = {
        {"this constellation's extraction", true, 3, 3, true},
        {"another constellation's extraction", true, 4, 3, false},
        {"no extraction", false, 3, 3, false},
        {"the tutorial's map", true, 3, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clear();
        Value se = runningExtraction(900, 11, c.extractionConstellation, 1, 1);
        // In the second row the extraction is of constellation 4 while the map shows 3; in the
        // fourth the map opens with id 0, which the extraction of constellation 3 does not match.
        auto* map = openWith(c.extraction ? &se : nullptr, c.shown);
        ASSERT_NE(map, nullptr);
        auto* panel = map->ExtractDetail();
        ASSERT_NE(panel, nullptr) << "made at the opening";
        EXPECT_EQ(panel->selectConstellationLayer.get(), map);
        EXPECT_EQ(panel->gaChaList.size(), 4u) << "set up with the map";
        EXPECT_EQ(panel->transform()->parent(), map->extractDetailContainer->transform()) << "apart from the star detail";
        EXPECT_EQ(panelShown(map), c.panel);
        if (c.panel) {
            ASSERT_NE(panel->userStarExtract, nullptr);
            // Pointers are compared, so a second object with equal contents would fail: the panel
            // and the map must share one extraction.
            EXPECT_EQ(panel->userStarExtract, map->userStarExtract) << "the screen's copy";
        }
        LayerController::GetInstance()->removeLayer();
        step(40, 0.05f);
    }
}

TEST_F(StarMapExtractPanelTest, AStartedExtractionShowsThePanel) {
    auto* map = openWith(nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(panelShown(map));
    map->SetTarget(node(map, 11)->transform());
    server->reply("s/e", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"i", {{"us", userBlock()}, {"se", runningExtraction(900, 11, 3, 1, 1)}}}})));
    map->OnStarExtract(node(map, 11)->StarData(), false);
    // The reply comes in its own time, so frames are pumped until the map holds the extraction
    // instead of stepping a fixed count.
    ASSERT_TRUE(pump([map] { return map->userStarExtract != nullptr; }));
    EXPECT_TRUE(panelShown(map));
    EXPECT_EQ(map->ExtractDetail()->userStarExtract->user_star_extract_id, 900);
}

TEST_F(StarMapExtractPanelTest, ThePanelsEndReportStartsTheProgressCheckAboutOneSecondLater) {
    Value se = runningExtraction(900, 11, 3, 1, 1, 8);  // ends after the opening
    // The check is answered with neither a reward nor a new end, so nothing starts the countdown
    // again and the counts below can stay at one.
    server->reply("i:es", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"es", Value::object()}}}})));
    auto* map = openWith(&se);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(panelShown(map));
    EXPECT_EQ(requestsOn("i:es"), 0);
    logs.clear();
    // Copied out as a number, because the panel lets go of its extraction when it reports. The
    // loop leaves at the first step where the game clock reaches this end.
    int64_t end = map->userStarExtract->end_ts;
    while (DateTimeHelper::getCurrentTimeStamp(true, true) < end) step(1, 0.05f);
    EXPECT_EQ(logs.count("OnStarExtractCompleted"), 1) << "reported in the frame the time ran out";
    EXPECT_EQ(map->ExtractDetail()->userStarExtract, nullptr);
    // Game time moves only by these steps; the request's arrival is awaited in real time alone.
    step(14, 0.05f);
    // 0.7 s have passed since the end here. The next twelve steps bring it to 1.3 s, so the
    // request has to fall between the two.
    EXPECT_EQ(requestsOn("i:es"), 0) << "not before one second";
    step(12, 0.05f);
    // Arrival is polled for up to 30 real seconds without a single step, so game time stays at 1.3
    // s and a slow machine cannot turn a late request into a pass.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (requestsOn("i:es") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(requestsOn("i:es"), 1) << "one request, about a second after the end";
    step(40, 0.05f);
    EXPECT_EQ(logs.count("OnStarExtractCompleted"), 1) << "once";
}

// The device clock runs 200 s ahead of the server while 100 s are left: the panel reports the
// end at once and the map checks; the reply's time puts the clock right and says "not yet".
// The panel then counts down to the end as now reckoned, and its report checks again.
TEST_F(StarMapExtractPanelTest, AfterAClockCorrectionThePanelCountsDownToTheRealEndAndTheMapChecksThen) {
    // Read from the game clock and not from kNow, because setting up has already moved that clock
    // on by its steps.
    const int64_t serverNow = engine::Clock::utcNowMs() / 1000;
    // runningExtraction adds its last argument to kNow, so kNow is taken off here and the end
    // falls at serverNow + 100.
    Value se = runningExtraction(900, 11, 3, 1, 1, serverNow + 100 - qbtest::kNow);
    const Value reward{{"item", {{"501", 1}}}};
    // The first reply returns the same extraction, one second on by the server's time; the second,
    // for the later check, brings the reward and no extraction. The order matters, as the replies
    // are handed out one after the other.
    server->replySequence(
        "i:es", {qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"es", se}}}}, "2.1.3", serverNow + 1)),
                 qbtest::GameServer::ok(qbtest::GameServer::success(
                     Value{{"i", {{"es", {{"reward_notice", {{"user_message_id", 5}, {"reward", reward}}}}}, {"se", nullptr}}}},
                     "2.1.3", serverNow + 101))});
    // The clock shows the first argument plus the game time run so far, so that time is subtracted
    // to make it read 200 s more from now on. With 100 s left by the server, the device sees the
    // end as 100 s past.
    engine::Clock::followGameTime(engine::Clock::utcNowMs() + 200000 - static_cast<int64_t>(engine::Time::time() * 1000), 0);
    auto* map = openWith(&se);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(panelShown(map));
    ASSERT_TRUE(pump([this] { return requestsOn("i:es") == 1; })) << "the early check";
    auto* panel = map->ExtractDetail();
    ASSERT_TRUE(pump([panel] { return panel->userStarExtract != nullptr; })) << "the panel watches the end again";
    EXPECT_NEAR(static_cast<double>(DateTimeHelper::localServerTimeDiff.load()), 200.0, 3.0);
    ASSERT_NE(map->userStarExtract, nullptr);
    EXPECT_FALSE(map->userStarExtract->isFinished());
    // An answer of "not yet" must not use up a retry.
    EXPECT_EQ(map->retryCount, 0);
    const int64_t left = map->userStarExtract->end_ts - DateTimeHelper::getCurrentTimeStamp(true, true);
    EXPECT_NEAR(static_cast<double>(left), 97.0, 4.0);
    // With 97 s left this makes 190 steps of half a second, 95 s, and stops about 2 s before the
    // end. The eight steps after the check add 4 s, which covers the end and the one-second delay
    // before the map asks.
    step(static_cast<int>((left - 2) / 0.5), 0.5f);
    EXPECT_EQ(requestsOn("i:es"), 1) << "not before the end";
    step(8, 0.5f);
    ASSERT_TRUE(pump([this] { return requestsOn("i:es") == 2; })) << "the check at the real end";
    EXPECT_TRUE(pump([map] { return map->userStarExtract == nullptr; })) << "the reward's notice ends the extraction";
}

// The first row needs no call on the map: its end lies ten seconds in the past, so the panel's own
// report leads to the check. The other two have an hour left and are ended by hand below.
TEST_F(StarMapExtractPanelTest, ADroppedExtractionHidesThePanel) {
    const Value reward{{"item", {{"501", 1}}}};
    struct DropCase {
        const char* name;
        const char* route;
        int64_t end;
    };
    const DropCase cases[] = {
        {"a reward notice", "i:es", -10},
        {"an instant completion", "s/i", 3600},
        {"a stop", "s/s", 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clear();
        // Made a string so that == compares the text; on the bare pointers it would compare
        // addresses.
        std::string route = c.route;
        if (route == "i:es")
            server->reply(route, qbtest::GameServer::ok(qbtest::GameServer::success(Value{
                                     {"i", {{"es", {{"reward_notice", {{"user_message_id", 5}, {"reward", reward}}}}}, {"se", nullptr}}}})));
        else if (route == "s/i")
            server->reply(route, qbtest::GameServer::ok(qbtest::GameServer::success(
                                     Value{{"reward", reward}, {"i", {{"us", userBlock()}}}})));
        else
            server->reply(route, qbtest::GameServer::ok(qbtest::GameServer::success()));
        Value se = runningExtraction(900, 11, 3, 1, 1, c.end);
        // Open without waiting: a finished extraction reports at once.
        stampSystemStars(0);
        storeSystemStars({liveStar(11, 3, 1, 1, 1)});
        storeExtraction(se);
        cannedNoManualStars();
        auto* map = open(3, false, false);
        ASSERT_NE(map, nullptr);
        // The panel must be seen on first; without this, a panel that never appeared would pass
        // the hidden check below.
        ASSERT_TRUE(pump([map] { return map->ExtractDetail() && map->ExtractDetail()->gameObject()->activeSelf(); }));
        if (route == "s/i") map->OnInstantCompleteExtraction();
        if (route == "s/s") map->OnStopExtraction();
        ASSERT_TRUE(pump([map] { return map->userStarExtract == nullptr; }));
        // The extraction is dropped before the panel has finished sliding out, so the switch is
        // looked at only after the slide's time has passed.
        settle();
        EXPECT_FALSE(panelShown(map));
        EXPECT_EQ(requestsOn(route), 1);
        pump([map] { return map->getLayerState() == Layer::LayerState::STATIC; });
        PopupGManager::CloseAllPopups(false);
        step(5, 0.05f);
        LayerController::GetInstance()->removeLayer();
        step(40, 0.05f);
    }
}

TEST_F(StarMapExtractPanelTest, AVisitHidesThePanel) {
    Value se = runningExtraction(900, 11, 3, 1, 1);
    auto* map = openWith(&se);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(panelShown(map));
    map->VisitOtherConstellation();
    auto* popup = map->_visitPopupController.get();
    ASSERT_NE(popup, nullptr);
    server->clear();
    server->reply("i:st", qbtest::GameServer::ok(qbtest::GameServer::success(starsReply({liveStar(51, 4, 2, 2, 2)}))));
    // Presses the popup's right button by calling the map's handler. The map takes the new id
    // within this call, before the stars arrive; their arrival is what the wait on _visiting is
    // for.
    map->onPopupBtnClick(popup, PopupButton::RIGHT);
    EXPECT_EQ(map->constellationId, 4);
    ASSERT_TRUE(pump([map] { return !map->_visiting; }));
    settle();
    EXPECT_FALSE(panelShown(map)) << "the extraction is of the constellation left";
}

TEST_F(StarMapExtractPanelTest, HidingTheMapHidesThePanelAndTheNextOpeningSetsItUpAgain) {
    Value se = runningExtraction(900, 11, 3, 1, 1);
    auto* map = openWith(&se);
    ASSERT_NE(map, nullptr);
    // Kept in a variable because map->ExtractDetail() is null once the map is back in its pool,
    // while the panel itself still has to be looked at.
    auto* panel = map->ExtractDetail();
    ASSERT_TRUE(panelShown(map));
    LayerController::GetInstance()->removeLayer();
    step(2, 0.05f);
    EXPECT_LT(panel->transform()->localPosition().y, 0) << "sliding out with the map's hide";
    step(40, 0.05f);
    EXPECT_TRUE(panel->gaChaList.empty()) << "reset when the map went back to its pool";
    EXPECT_EQ(map->ExtractDetail(), nullptr);
    server->clear();
    cannedNoManualStars();
    // open is called rather than openWith, so the extraction and stars stored for the first
    // opening are still there and must bring the panel back.
    auto* again = open(3);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->ExtractDetail(), nullptr);
    EXPECT_EQ(again->ExtractDetail()->gaChaList.size(), 4u) << "init ran again";
    EXPECT_EQ(again->ExtractDetail()->selectConstellationLayer.get(), again);
    EXPECT_TRUE(panelShown(again));
}

}  // namespace

// The lobby's first step, reachable from a test: it registers the popups its screens open.
class StarMapOptionsLobbyProbe : public LobbySceneController {
public:
    using LobbySceneController::startFirstStep;
};

// Presses one choice a round, then compares the requests sent, the extraction kept or dropped and
// the popup left on screen. The fixture sits in the unnamed namespace above, whose names the rest
// of the file can still use.
TEST_F(StarMapExtractPanelTest, ThePanelsMoreOpensTheOptionsPopupWhoseChoicesActOnTheMap) {
    // The object is switched off before the lobby component is added, and the test calls just
    // startFirstStep on it, for the popup templates.
    GameObject* probeObject = GameObject::create("OptionsProbeLobby");
    probeObject->setActive(false);
    probeObject->addComponent<StarMapOptionsLobbyProbe>()->startFirstStep();
    ExtractInvitationPopupController::registerTemplate();
    struct ChoiceCase {
        const char* name;
        const char* button;
        int credit;
        const char* route;  // the request sent, or none
        const char* group;
        bool ends;  // the request ends the extraction
    };
    // The third row is one credit short of the price of 5, so nothing may be sent; the 100 of the
    // others covers both prices. A null group leaves that field unchecked.
    const ChoiceCase cases[] = {
        {"alone", "InstantExtractButton", 100, "s/i", "0", true},
        {"for the group", "InstantGroupExtractButton", 100, "s/i", "1", true},
        {"alone without the credit", "InstantExtractButton", 4, nullptr, nullptr, false},
        {"give up", "StopExtractButton", 100, "s/s", nullptr, true},
        {"invite", "InviteButton", 100, "i:uf", nullptr, false},  // the invitation asks for the friends
        {"cancel", "CancelButton", 100, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clear();
        storeUser(5, c.credit);
        server->reply("s/i", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"reward", {{"coin", 1}}}})));
        server->reply("s/s", qbtest::GameServer::ok(qbtest::GameServer::success()));
        // Answered, so the invitation's friend list is not resent as a lost request would be.
        server->reply("i:uf", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", Value{{"uf", Value::array()}}}})));
        Value se = runningExtraction(900, 11, 3, 1, 1);  // priced 5 alone, 3 for the group
        auto* map = openWith(&se);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(panelShown(map));
        step(14, 0.05f);  // the panel's slide ends
        gui::UICamera::click(map->ExtractDetail()->moreBtn->gameObject());
        auto* popup = dynamic_cast<ExtractOptionsPopupController*>(PopupQueueController::GetInstance()->getCurrentPopup());
        ASSERT_NE(popup, nullptr) << "\"more\" shows the options popup";
        step(10, 0.05f);
        EXPECT_EQ(popup->instantExtractCreditLabel->text(), "5");
        EXPECT_EQ(popup->instantGroupExtractCreditLabel->text(), "3");
        // Requests made by the opening are counted here and skipped below, so routes holds those
        // that follow the click.
        const int before = static_cast<int>(server->requests().size());
        engine::Transform* button = popup->transform()->find(c.button);
        ASSERT_NE(button, nullptr);
        gui::UICamera::click(button->gameObject());
        // A request goes out on its own thread: waited for in real time when one is due.
        if (c.route) EXPECT_TRUE(pump([&] { return static_cast<int>(server->requests().size()) > before; }));
        // One second of game time. In the rows without a route it also gives an unwanted request
        // the chance to show itself.
        step(20, 0.05f);
        EXPECT_NE(PopupQueueController::GetInstance()->getCurrentPopup(), popup) << "every choice closes the popup";
        const auto reqs = server->requests();
        std::vector<std::string> routes;
        for (size_t i = static_cast<size_t>(before); i < reqs.size(); ++i) routes.push_back(reqs[i].route);
        if (c.route) {
            // The whole list is compared, so a second request would fail too. It is an ASSERT
            // because reqs.back() is read below.
            ASSERT_EQ(routes, (std::vector<std::string>{c.route}));
        } else {
            // The text after << is built only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(routes.empty()) << routes.size() << " requests, the first " << routes.front();
        }
        if (c.ends) {
            // "u" carries the extraction's id; "g" is 0 for the choice alone and 1 for the group.
            EXPECT_EQ(reqs.back().field("u"), "900");
            if (c.group) EXPECT_EQ(reqs.back().field("g"), c.group);
            EXPECT_TRUE(pump([map] { return map->userStarExtract == nullptr; })) << "the map drops the ended extraction";
        } else {
            EXPECT_NE(map->userStarExtract, nullptr);
        }
        bool invitation = false;
        // The invitation need not be the latest popup, so the whole list is searched.
        for (auto& p : PopupGManager::openPopups())
            if (dynamic_cast<ExtractInvitationPopupController*>(p.get()) && p->gameObject()->activeInHierarchy()) invitation = true;
        EXPECT_EQ(invitation, std::string(c.button) == "InviteButton");
        auto* latest = PopupGManager::getLatestPopup();
        if (c.credit < 5) EXPECT_TRUE(latest && latest->gameObject()->activeInHierarchy()) << "the buy-credit offer";
        PopupGManager::CloseAllPopups(false);
        LayerController::GetInstance()->removeLayer();
        step(40, 0.05f);
    }
}
