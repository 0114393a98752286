// The star map with its extraction panel on the loopback game server: when the map shows
// the panel, its end report starting the progress check, and every way the panel hides.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "constellation/StarMapFixture_test.h"
#include "constellation/UI_ConstellationExtractDetail.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"

using namespace starmaptest;

namespace {

class StarMapExtractPanelTest : public StarMapTest {
protected:
    void cannedNoManualStars() {
        server->reply("i:st", qbtest::GameServer::ok(qbtest::GameServer::success(starsReply({}))));
    }
    // Constellation 3 with star 11; the stored extraction (when given) first.
    SelectConstellationLayer* openWith(const Value* extraction, int32_t id = 3) {
        stampSystemStars(0);
        storeSystemStars({liveStar(11, 3, 1, 1, 1)});
        InfoController::GetInstance()->resetInstanceInfo<UserStarExtract>();
        if (extraction) storeExtraction(*extraction);
        cannedNoManualStars();
        return open(id);
    }
    static bool panelShown(SelectConstellationLayer* map) {
        auto* p = map->ExtractDetail();
        return p && p->gameObject()->activeSelf();
    }
    // Lets a hide's slide end.
    void settle() { step(14, 0.05f); }
};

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
    ASSERT_TRUE(pump([map] { return map->userStarExtract != nullptr; }));
    EXPECT_TRUE(panelShown(map));
    EXPECT_EQ(map->ExtractDetail()->userStarExtract->user_star_extract_id, 900);
}

TEST_F(StarMapExtractPanelTest, ThePanelsEndReportStartsTheProgressCheckAboutOneSecondLater) {
    Value se = runningExtraction(900, 11, 3, 1, 1, 8);  // ends after the opening
    server->reply("i:es", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"es", Value::object()}}}})));
    auto* map = openWith(&se);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(panelShown(map));
    EXPECT_EQ(requestsOn("i:es"), 0);
    logs.clear();
    int64_t end = map->userStarExtract->end_ts;
    while (DateTimeHelper::getCurrentTimeStamp(true, true) < end) step(1, 0.05f);
    EXPECT_EQ(logs.count("OnStarExtractCompleted"), 1) << "reported in the frame the time ran out";
    EXPECT_EQ(map->ExtractDetail()->userStarExtract, nullptr);
    // Game time moves only by these steps; the request's arrival is awaited in real time alone.
    step(14, 0.05f);
    EXPECT_EQ(requestsOn("i:es"), 0) << "not before one second";
    step(12, 0.05f);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (requestsOn("i:es") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(requestsOn("i:es"), 1) << "one request, about a second after the end";
    step(40, 0.05f);
    EXPECT_EQ(logs.count("OnStarExtractCompleted"), 1) << "once";
}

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
        ASSERT_TRUE(pump([map] { return map->ExtractDetail() && map->ExtractDetail()->gameObject()->activeSelf(); }));
        if (route == "s/i") map->OnInstantCompleteExtraction();
        if (route == "s/s") map->OnStopExtraction();
        ASSERT_TRUE(pump([map] { return map->userStarExtract == nullptr; }));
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
    auto* again = open(3);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->ExtractDetail(), nullptr);
    EXPECT_EQ(again->ExtractDetail()->gaChaList.size(), 4u) << "init ran again";
    EXPECT_EQ(again->ExtractDetail()->selectConstellationLayer.get(), again);
    EXPECT_TRUE(panelShown(again));
}

}  // namespace
