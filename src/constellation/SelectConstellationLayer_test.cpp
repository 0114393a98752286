// The star map on the loopback game server: the system-star rule, spawning and expiry, the
// extracted star, hide and show, the tutorial's map, the coordinate label, the extraction
// requests with their replies and failures, the progress check, the last position, the
// coordinate popup and the visits.
#include "constellation/SelectConstellationLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cmath>
#include <map>

#include "constellation/ConstellationController.h"
#include "constellation/StarMapFixture_test.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_StarDeterminedMarker.h"
#include "net/ActionCompleteConstellationTutorial.h"
#include "net/ActionStarExtract.h"
#include "net/ActionStarStopExtract.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Random.h"
#include "platform/engine/Skybox.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupGManager.h"
#include "shell/LobbyLayer.h"
#include "shop/ShopLayer.h"

using namespace starmaptest;

namespace {

// Runs the real screen against canned server replies and a controlled game clock. A test first
// fills the store (system stars, their time stamp, an extraction, tutorial steps) and sets the
// replies per route, because opening the map reads and requests them at once. It then opens a map,
// advances game time with step or waits with pump, and compares the requests sent, the nodes and
// markers shown and the values stored. A test that loops over cases clears the server and removes
// the screen between passes, so requests and nodes of one pass do not count in the next.
class StarMapScreenTest : public StarMapTest {
protected:
    // Manual stars of the reply; the system list comes from the store.
    void cannedManual(const std::vector<Value>& stars) { server->reply("i:st", qbtest::GameServer::ok(qbtest::GameServer::success(starsReply(stars)))); }
    // Both star requests use the route "i:st", so the replies are told apart by their order alone:
    // the first answers the system request, the second the manual one. Use this only when the
    // system stars are due; otherwise the manual request would receive the system list.
    void cannedSystemThenManual(const std::vector<Value>& system, const std::vector<Value>& manual) {
        server->replySequence("i:st", {qbtest::GameServer::ok(qbtest::GameServer::success(starsReply(system))),
                                       qbtest::GameServer::ok(qbtest::GameServer::success(starsReply(manual)))});
    }
    // Presses a popup's button through the popup's own click method, so the popup's handling runs
    // as well as the map's callback. Any value other than RIGHT, LEFT or CENTER counts as the back
    // button. A null popup ends only this helper, since a fatal assertion returns from the
    // function it stands in; the calling test goes on.
    void answer(PopupBaseControllerV2* popup, PopupButton button) {
        ASSERT_NE(popup, nullptr);
        if (button == PopupButton::RIGHT) popup->onRightBtnClick();
        else if (button == PopupButton::LEFT) popup->onLeftBtnClick();
        else if (button == PopupButton::CENTER) popup->onCenterBtnClick();
        else popup->onBackBtnClick();
        // Ten steps of 0.05 s give half a second of game time for the answer to take effect before
        // the test looks at the result.
        step(10, 0.05f);
    }
    // A missing label gives a text that no expectation uses, so the comparison fails with a
    // readable message instead of a null access.
    static std::string label(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : "<none>"; }
    // Constellation 3 with one fresh system star and no manual ones; with `extracting`, star 11
    // is being extracted (extraction 900, an hour to go).
    SelectConstellationLayer* openQuietMap(bool extracting = false) {
        // A stamp of age 0 together with a stored list keeps the system request from being due, so
        // the opening sends just the manual one and the single empty reply below is enough.
        stampSystemStars(0);
        storeSystemStars({liveStar(11, 3, 1, 1, 1)});
        // The extraction names the same star, constellation and coordinate as the stored star 11,
        // so the map finds its node in the list and need not make one from the extraction.
        if (extracting) storeExtraction(runningExtraction(900, 11, 3, 1, 1));
        cannedManual({});
        return open(3);
    }
};

// One row of the age rule. Where there is no stamp the rule is given 0 as the last fetch, and
// stampAge then plays no part.
struct SystemRuleCase {
    const char* name;
    bool storedList;
    int64_t stampAge;  // seconds before now; a negative age is a stamp in the future
    bool stamp;
    bool expectSystem;
};

// Checks the rule twice: as a pure function at its exact limits, then through a real opening,
// where the requests show which lists were fetched. The function alone can be tested at 10799 s,
// because a real opening moves the clock on.
TEST_F(StarMapScreenTest, TheSystemStarsAreFetchedWhenThreeHoursOldOrMissing) {
    // The limit is inclusive: 10799 s is still young, 10800 s is due. An empty list is due even
    // with a stamp 10 s old. A stamp 5000 s in the future gives an age of -5000, which is below
    // the limit, so nothing is fetched.
    const SystemRuleCase cases[] = {
        {"10799 s old with a list", true, 10799, true, false},
        {"10800 s old with a list", true, 10800, true, true},
        {"empty list, fresh stamp", false, 10, true, true},
        {"no list, no stamp", false, 0, false, true},
        {"future stamp with a list", true, -5000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The age is turned back into a stamp: an age of 10800 becomes kNow - 10800, and an age of
        // -5000 becomes kNow + 5000.
        EXPECT_EQ(SelectConstellationLayer::systemStarsDue(qbtest::kNow, c.stamp ? qbtest::kNow - c.stampAge : 0, c.storedList),
                  c.expectSystem);
    }
    // Through the screen, a young stamp (the opening itself takes a second or two) and an old one.
    for (int64_t age : {int64_t(10790), int64_t(10800)}) {
        // 10790 leaves ten seconds of room below the limit, so the time the opening takes cannot
        // push the young stamp over it.
        SCOPED_TRACE(age);
        server->clear();
        storeSystemStars({liveStar(11, 3, 1, 5, 5)});
        stampSystemStars(age);
        cannedSystemThenManual({liveStar(11, 3, 1, 5, 5)}, {liveStar(21, 3, 2, 7, 7)});
        // With the young stamp the manual request is the only one, and the first reply of the
        // sequence would hand it the system list. This single manual reply is set for that pass
        // instead.
        if (age == 10790) cannedManual({liveStar(21, 3, 2, 7, 7)});
        auto* map = open(3);
        ASSERT_NE(map, nullptr);
        auto sent = starRequests();
        if (age == 10790) {
            EXPECT_EQ(sent, (std::vector<std::string>{R"({"st":{"type":2,"constellation_id":3}})"}));
        } else {
            // The system request names no constellation because its list is shared by all of them,
            // while the manual request names the shown one. The order matters too: the system
            // stars are asked for first.
            EXPECT_EQ(sent, (std::vector<std::string>{R"({"st":{"type":1}})", R"({"st":{"type":2,"constellation_id":3}})"}));
            int64_t stored = UserDefaultGManager::GetInstance()->Load<int64_t>(SelectConstellationLayer::kGetSystemStarsTsTag,
                                                                             UserDefaultFileType::UserDefault, 0, true);
            // A fetch must also renew the stamp, or every later opening would fetch again. The
            // tolerance of 30 s covers the game time that passed during the opening.
            EXPECT_NEAR(static_cast<double>(stored), static_cast<double>(qbtest::kNow), 30.0);
        }
        EXPECT_EQ(shownStarIds(map), (std::vector<int32_t>{11, 21})) << "system stars first";
        LayerController::GetInstance()->removeLayer();
        step(20, 0.05f);
    }
}

// A list is stored here, so the unreadable stamp is the only thing that can make the system stars
// due. The value is saved as text under the key that the screen reads as a number.
TEST_F(StarMapScreenTest, AStampThatIsNoNumberFetchesTheSystemStars) {
    storeSystemStars({liveStar(11, 3, 1, 5, 5)});
    UserDefaultGManager::GetInstance()->Save(std::string("soon"), SelectConstellationLayer::kGetSystemStarsTsTag,
                                             UserDefaultFileType::UserDefault);
    cannedSystemThenManual({liveStar(11, 3, 1, 5, 5)}, {});
    ASSERT_NE(open(3), nullptr);
    ASSERT_EQ(starRequests().size(), 2u);
    EXPECT_EQ(starRequests()[0], R"({"st":{"type":1}})");
}

// Covers the three fates of a received star: spawned now, held back until its start, or dropped.
// The last two arguments of liveStar are the start and the end of the star's window, in seconds
// from now.
TEST_F(StarMapScreenTest, OnlyTheShownConstellationsValidStarsSpawnAndLateOnesInTheirFirstValidFrame) {
    stampSystemStars(0);
    // Star 12 belongs to constellation 4. The stored system list holds stars of several
    // constellations, so the map has to filter it by its own id.
    storeSystemStars({liveStar(11, 3, 1, 1, 1), liveStar(12, 4, 1, 2, 2)});
    // Star 22 is of another constellation, star 23 starts in 60 s and star 24 ended 60 s ago. That
    // leaves 11 and 21 to spawn and 23 alone to be held back.
    cannedManual({liveStar(21, 3, 2, 3, 3), liveStar(22, 4, 2, 4, 4), liveStar(23, 3, 2, 5, 5, 60, 600),
                  liveStar(24, 3, 2, 6, 6, -7200, -60)});
    auto* map = open(3);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(shownStarIds(map), (std::vector<int32_t>{11, 21}));
    ASSERT_EQ(map->remainStarDataList.size(), 1u);
    EXPECT_EQ(map->remainStarDataList[0]->starId, 23);
    // The late star: not one frame early, in the frame the clock reaches its start.
    int64_t validFrom = map->remainStarDataList[0]->validFrom;
    while (DateTimeHelper::getCurrentTimeStamp(true, true) < validFrom - 1) step(1, 0.5f);
    // Half-second steps bring the clock close, then 0.05 s steps find the exact frame. The absence
    // is checked before each step, so when the loop ends no further frame has run since the clock
    // reached validFrom, and the node must already be there.
    while (DateTimeHelper::getCurrentTimeStamp(true, true) < validFrom) {
        EXPECT_EQ(node(map, 23), nullptr);
        step(1, 0.05f);
    }
    EXPECT_NE(node(map, 23), nullptr) << "spawned in the first valid frame";
    EXPECT_TRUE(map->remainStarDataList.empty());
    EXPECT_EQ(node(map, 24), nullptr) << "an ended star never";
}

// Star 31 is in neither star list and is known only through the extraction, which carries its
// constellation and coordinate (8, 9). The map has to build the node from those, or the extraction
// would have no star to put its mark on.
TEST_F(StarMapScreenTest, TheExtractedStarSurvivesExpiryWithItsMarkAndAMissingOneIsMadeFromTheExtraction) {
    stampSystemStars(0);
    storeSystemStars({liveStar(11, 3, 1, 1, 1)});
    storeExtraction(runningExtraction(900, 31, 3, 8, 9));
    cannedManual({liveStar(32, 3, 2, 2, 2, -7200, 5)});  // expires in 5 s
    logs.clear();
    auto* map = open(3);
    ASSERT_NE(map, nullptr);
    // The log line shows that the node came by the fallback path and not from a list.
    EXPECT_TRUE(logs.contains("The star extracting is not exist in the star list. StarId : 31"));
    ASSERT_NE(node(map, 31), nullptr);
    auto* mark = map->extractMarker.get();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->gameObject()->activeSelf());
    EXPECT_EQ(mark->target.get(), node(map, 31)->transform());
    // Star 32 expires; the extraction's star stays whatever its window says.
    node(map, 31)->StarData()->validTo = qbtest::kNow - 1;
    // 200 steps of 0.05 s are 10 s, well past the 5 s that star 32 has left. Star 31's window was
    // moved into the past just before, so what keeps it is the running extraction and not its
    // dates.
    step(200, 0.05f);
    EXPECT_EQ(node(map, 32), nullptr);
    EXPECT_NE(node(map, 31), nullptr);
    // Reporting the same node twice is harmless.
    auto* n11 = node(map, 11);
    // The first call takes star 11 off the list, and the second passes the same pointer when the
    // list no longer holds it. The handler must cope with that without removing another node, so
    // exactly 31 remains.
    map->OnStarExpired(n11);
    map->OnStarExpired(n11);
    EXPECT_EQ(shownStarIds(map), (std::vector<int32_t>{31}));
}

// A star that carries a reward counts as determined and gets a marker when it spawns. Stars 41 and
// 42 share the coordinate (10, 10) to show which node a marker follows when the coordinate alone
// is ambiguous.
TEST_F(StarMapScreenTest, DeterminedStarsAreMarkedAtSpawnTheFirstOfTwoAtOneCoordinate) {
    stampSystemStars(0);
    Value determined = liveStar(41, 3, 2, 10, 10);
    determined["reward"] = Value{{"item", {{"501", 1}}}};
    Value twin = liveStar(42, 3, 2, 10, 10);
    twin["reward"] = Value{{"item", {{"501", 1}}}};
    storeSystemStars({});
    // The stored system list is empty, so the system stars are due in spite of the fresh stamp,
    // and the opening sends two requests. The first reply is therefore the empty system list.
    cannedSystemThenManual({}, {determined, twin, liveStar(43, 3, 2, 1, 1)});
    auto* map = open(3);
    ASSERT_NE(map, nullptr);
    // One marker for each star with a reward: 41 and 42 give two, while 43 has no reward and gives
    // none.
    ASSERT_EQ(map->determinedMarkerList.size(), 2u);
    // Both markers sit on star 41, the first node in the list at (10, 10), even the one made for
    // star 42.
    for (auto& m : map->determinedMarkerList) EXPECT_EQ(m->target(), node(map, 41)->transform());
}

// The wish to select the extracted star needs both a finished transition and spawned stars, and
// either can come last. The two passes force each order and expect the same result.
TEST_F(StarMapScreenTest, MovingToTheExtractedStarSelectsItOnceWhetherTheStarsComeEarlyOrLate) {
    for (bool late : {false, true}) {
        SCOPED_TRACE(late ? "stars after the transition" : "stars before the transition");
        server->clear();
        stampSystemStars(0);
        storeSystemStars({liveStar(11, 3, 1, 1, 1)});
        storeExtraction(runningExtraction(900, 31, 3, 40, 20));
        qbtest::CannedReply manual = qbtest::GameServer::ok(qbtest::GameServer::success(starsReply({liveStar(31, 3, 2, 40, 20)})));
        // The reply is held back for 2.5 s so that the transition ends before any star exists.
        // Without the delay the stars arrive first.
        if (late) manual.delayMs = 2500;
        server->reply("i:st", manual);
        // The play count runs on across passes, so the value before the opening is kept and only
        // the difference is compared.
        int selectPlays = plays("#sfx_046");
        // The opening is not waited for here, because in the late pass the stars come after it.
        // The pump below waits for both conditions, whichever is met last.
        auto* map = open(3, true, false);
        ASSERT_NE(map, nullptr);
        pump([map] { return map->getLayerState() == Layer::LayerState::STATIC && !map->starList.empty(); });
        step(5, 0.05f);
        ASSERT_NE(map->TargetStar(), nullptr);
        EXPECT_EQ(map->TargetStar()->StarData()->starId, 31);
        EXPECT_FALSE(map->layerInfo->moveToExtractStar) << "the wish is cleared";
        EXPECT_EQ(plays("#sfx_046") - selectPlays, 1) << "selected once";
        auto p = map->inputController->GetPosition(true);
        EXPECT_NEAR(p.x, 40, 0.5);
        EXPECT_NEAR(p.y, 20, 0.5);
        LayerController::GetInstance()->removeLayer();
        step(20, 0.05f);
        // The stored extraction outlives the screen. It is removed so that the last part of the
        // test really has none to move to.
        InfoController::GetInstance()->resetInstanceInfo<UserStarExtract>();
    }
    // Without an extraction the camera stays at (0, 0).
    server->clear();
    // The star stands at (40, 20), where the earlier passes looked, yet nothing is selected. With
    // the wish set but no extraction the map has no target and does not go to a remembered
    // position either.
    cannedManual({liveStar(21, 3, 2, 40, 20)});
    auto* map = open(3, true);
    ASSERT_NE(map, nullptr);
    auto p = map->inputController->GetPosition(true);
    EXPECT_NEAR(p.x, 0, 0.01);
    EXPECT_NEAR(p.y, 0, 0.01);
    EXPECT_EQ(map->TargetStar(), nullptr);
}

// Hiding takes the nodes, markers and sky apart, and showing builds them again from the kept star
// data. Data left over from before the hide would show up as doubled ids, markers or portals,
// which is why exact counts are compared.
TEST_F(StarMapScreenTest, HideThenShowRebuildsOneNodePerStarWithoutLeftOverMarkers) {
    stampSystemStars(0);
    Value determined = liveStar(41, 3, 2, 10, 10);
    determined["reward"] = Value{{"item", {{"501", 1}}}};
    storeSystemStars({liveStar(11, 3, 1, 1, 1)});
    cannedManual({determined, liveStar(23, 3, 2, 5, 5, 30, 600)});
    auto* map = open(3);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->determinedMarkerList.size(), 1u);
    // Hidden (as under another screen), then shown again.
    map->Hide();
    pump([map] { return map->getLayerState() == Layer::LayerState::HIDDEN; });
    EXPECT_TRUE(map->starList.empty());
    EXPECT_TRUE(map->determinedMarkerList.empty());
    EXPECT_EQ(map->skyView.get(), nullptr);
    map->Show();
    // Two nodes are the full set at this point: 11 and 41. Star 23 starts 30 s after its creation
    // and must still be waiting.
    pump([map] { return map->getLayerState() == Layer::LayerState::STATIC && map->starList.size() == 2; });
    EXPECT_EQ(shownStarIds(map), (std::vector<int32_t>{11, 41}));
    EXPECT_EQ(map->determinedMarkerList.size(), 1u);
    EXPECT_EQ(map->portalList.size(), 2u);
    // Star 23 has to survive the hide in the held-back list without being entered twice; a double
    // entry would add a second 23 to the ids below.
    step(800, 0.05f);  // 40 s: the waiting star becomes valid
    EXPECT_EQ(shownStarIds(map), (std::vector<int32_t>{11, 41, 23})) << "the waiting star spawns once";
}

// The material is put into the bundle cache under the sky's key before the map opens, since the
// sky is made during the opening.
TEST_F(StarMapScreenTest, TheSkyAndThePortals) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto sky = std::make_shared<engine::MaterialAsset>();
    sky->name = "#skyView-detail";
    sky->shader = "Mobile/Skybox";
    sky->mainTexture = "sky_detail";
    bundles->RegisterAsset("#skyView-detail", {{"type", "material"}});
    bundles->AddCache("#skyView-detail", sky, true);
    auto* map = openQuietMap();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->skyView.get(), nullptr);
    EXPECT_EQ(map->skyView->transform()->parent(), nullptr) << "at the scene root";
    ASSERT_NE(map->skyBox.get(), nullptr);
    // The shown material has another shader than the registered "Mobile/Skybox", while the texture
    // stays that of the asset. The screen replaces the shader and must carry the texture over.
    EXPECT_EQ(map->skyBox->material->shader(), "Skybox/6 Sided");
    EXPECT_EQ(map->skyBox->material->mainTexture(), "sky_detail");
    ASSERT_EQ(map->portalList.size(), 2u);
    // The upper portal comes first in the list and the lower one second, each 6 units from the
    // centre.
    EXPECT_NEAR(map->portalList[0]->localPosition().y, 6, 1e-5);
    EXPECT_NEAR(map->portalList[1]->localPosition().y, -6, 1e-5);
}

// Constellation 0 works without star requests: its single star is made locally at (50, 50). No
// reply is set for the star route, and the count of star requests must stay 0.
TEST_F(StarMapScreenTest, TheTutorialMapAsksNothingAndReportsItselfAfterTheTitleCard) {
    // Clears the bit of the one extraction step and leaves all others set, which is the state in
    // which the tutorial's map shows its star and tracer.
    storeTutorial(Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_STAR_EXTRACTION_SINGLE);
    std::vector<std::pair<Layer*, double>> reported;
    // Every reported layer is kept with its game time, so the last entry tells both who was
    // reported and when.
    LayerController::GetInstance()->onLayerShow = [&reported](Layer* l) { reported.emplace_back(l, engine::Time::time()); };
    auto* map = open(0, false, false);
    ASSERT_NE(map, nullptr);
    double shownAt = -1;
    // The condition is run again and again, and it also notes the first moment at which the screen
    // is showing and its sky exists. That moment is the start from which the delay of the report
    // is measured, so the opening must not be waited for inside open.
    pump([&] {
        if (shownAt < 0 && map->getLayerState() == Layer::LayerState::SHOWING && map->skyView) shownAt = engine::Time::time();
        return map->getLayerState() == Layer::LayerState::STATIC;
    });
    step(2, 0.05f);
    EXPECT_EQ(starRequests().size(), 0u);
    ASSERT_EQ(shownStarIds(map).size(), 1u);
    EXPECT_EQ(map->starList[0]->StarData()->x, 50);
    EXPECT_EQ(map->starList[0]->StarData()->y, 50);
    EXPECT_FALSE(map->coordinateBtn->isEnabled());
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back().first, map) << "reported with the screen";
    EXPECT_GE(reported.back().second, shownAt + 1.9) << "only once the title card has faded";
    EXPECT_NE(map->starTracer.get(), nullptr) << "the tracer while step 32 is unfinished";
    map->VisitOtherConstellation();
    EXPECT_EQ(map->_visitPopupController.get(), nullptr) << "no visit on the tutorial's map";
    // On a real constellation a star whose end has passed is removed within frames. Here half a
    // second passes and the star stays, because the tour would otherwise lose its only star.
    map->starList[0]->StarData()->validTo = qbtest::kNow - 100;
    step(10, 0.05f);
    EXPECT_EQ(shownStarIds(map).size(), 1u) << "no expiry on this map";

    // Once step 32 is done the map is empty.
    LayerController::GetInstance()->removeLayer();
    step(40, 0.05f);
    storeTutorial(Tuto_Data::AllTutorSteps);
    auto* again = open(0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->starList.empty());
}

// A move with false jumps at once, one with true turns over several frames. Between the two ends
// the camera's position can be fractional, so the label has to round it.
TEST_F(StarMapScreenTest, TheCoordinateLabelReadsWholeNumbersAlsoWhileTurning) {
    auto* map = openQuietMap();
    ASSERT_NE(map, nullptr);
    map->inputController->MoveTo({-45, 30}, false);
    step(1, 0.05f);
    EXPECT_EQ(label(map->coordinateLabel), "(-45, 30)");
    map->inputController->MoveTo({10, -20}, true);
    // Six frames of 0.05 s look at the first 0.3 s of the turn. Only the absence of a decimal
    // point is checked there, since the values on the way depend on the turn's course.
    for (int i = 0; i < 6; ++i) {
        step(1, 0.05f);
        std::string text = label(map->coordinateLabel);
        EXPECT_EQ(text.find('.'), std::string::npos) << text;
    }
    step(20, 0.05f);
    EXPECT_EQ(label(map->coordinateLabel), "(10, -20)");
}

// The reply brings the new use count, and three holders have to agree on it afterwards: the node's
// star, the stored system list and the map built at the next opening.
TEST_F(StarMapScreenTest, StartingAnExtractionLowersTheCountOnTheMapAndInTheStore) {
    auto* map = openQuietMap();
    ASSERT_NE(map, nullptr);
    int begun = 0;
    map->OnExtractionBegin = [&begun](SelectConstellationLayer*) { ++begun; };
    map->SetTarget(node(map, 11)->transform());
    Value se = runningExtraction(900, 11, 3, 1, 1);
    se["extract_count"] = 1;
    // The reply holds the user block and the extraction with its extract_count of 1. The map takes
    // both the running extraction and the star's new count from it.
    server->reply("s/e", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"i", {{"us", userBlock()}, {"se", se}}}})));
    map->OnStarExtract(node(map, 11)->StarData(), true);
    pump([map] { return map->userStarExtract != nullptr; });
    step(5, 0.05f);
    // The star allows four extractions, so one used leaves 4 - 1 = 3.
    EXPECT_EQ(node(map, 11)->StarData()->GetRemainExtractCount(), 3);
    auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>();
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_EQ((*stored)[0]->extract_count, 1) << "the stored system list";
    EXPECT_EQ(begun, 1);
    EXPECT_TRUE(map->extractMarker->gameObject()->activeSelf());
    EXPECT_EQ(map->TargetStar(), node(map, 11));
    auto reqs = server->requests();
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(reqs.back().field("p"), "1") << "the public toggle";
    // After reopening the count is still lowered.
    LayerController::GetInstance()->removeLayer();
    step(20, 0.05f);
    // The opening below gets an empty manual list and the system stamp is still fresh, so star 11
    // can only come from the store. A count of 1 there proves that the lowered value was saved and
    // not just shown.
    server->clear();
    cannedManual({});
    auto* again = open(3);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(node(again, 11), nullptr);
    EXPECT_EQ(node(again, 11)->StarData()->extract_count, 1);
}

// Code 150006 makes the map ask for that star again, because its count on the map is out of date.
// The second code is the control: it shows the same popup but must cause no request.
TEST_F(StarMapScreenTest, ARefused150006RefetchesThatStarAfterTheAnswerAndOtherCodesNothing) {
    for (const char* code : {"150006", "150001"}) {
        SCOPED_TRACE(code);
        server->clear();
        stampSystemStars(0);
        Value star42 = liveStar(42, 3, 1, 1, 1);
        storeSystemStars({star42});
        cannedManual({});
        auto* map = open(3);
        ASSERT_NE(map, nullptr);
        map->SetTarget(node(map, 42)->transform());
        server->reply("s/e", qbtest::GameServer::ok(qbtest::GameServer::failure(code, "No more")));
        map->OnStarExtract(node(map, 42)->StarData(), false);
        // The refusal and its popup come first, and the refetch waits for the popup's answer. The
        // test therefore stops here to check the state between the two.
        ASSERT_TRUE(pump([map] { return map->actionStarExtract && map->actionStarExtract->ErrorPopup(); }));
        step(20, 0.05f);  // the popup has opened
        Value refreshed = star42;
        refreshed["extract_count"] = 4;
        // Clearing removes the requests of the opening, so any star request found later is the
        // refetch.
        server->clear();
        server->reply("i:st", qbtest::GameServer::ok(qbtest::GameServer::success(starsReply({refreshed}))));
        // The id is noted as soon as the refusal arrives and is set back to 0 when the refreshed
        // star has come. A 0 for the other code means that nothing is pending.
        EXPECT_EQ(map->updateStarId, std::string(code) == "150006" ? 42 : 0);
        answer(map->actionStarExtract->ErrorPopup(), PopupButton::CENTER);
        // This wait is limited to 1.5 s and its result is not asserted: for 150001 no request is
        // expected, so running out of time is the normal end there.
        pump([this] { return !starRequests().empty(); }, std::chrono::milliseconds(1500));
        if (std::string(code) == "150006") pump([map] { return map->updateStarId == 0; });
        step(10, 0.05f);
        if (std::string(code) == "150006") {
            // The same request kind serves one star as well: the type is the star's own, 1 for a
            // system star, and the star id narrows it down.
            ASSERT_EQ(starRequests(), (std::vector<std::string>{R"({"st":{"type":1,"constellation_id":3,"star_id":42}})"}));
            EXPECT_EQ(map->updateStarId, 0);
            // The refreshed star has all four extractions used, 4 - 4 = 0. The node and the open
            // detail panel both have to follow.
            EXPECT_EQ(node(map, 42)->StarData()->GetRemainExtractCount(), 0);
            EXPECT_EQ(label(map->StarDetail()->extractCountLabel), "0");
        } else {
            EXPECT_TRUE(starRequests().empty());
        }
        LayerController::GetInstance()->removeLayer();
        step(20, 0.05f);
    }
}

// Counts the requests on "i:es" around the end of an extraction. The check waits at least one
// second, repeats while no reward is reported and gives up after the third try.
TEST_F(StarMapScreenTest, TheProgressCheckAsksAboutOneSecondAfterTheEndAtMostThreeTimesPerScreenLife) {
    stampSystemStars(0);
    storeSystemStars({liveStar(11, 3, 1, 1, 1)});
    storeExtraction(runningExtraction(900, 11, 3, 1, 1, 8));  // ends in 8 s, after the opening
    cannedManual({});
    // The reply succeeds but holds no reward notice, so each check ends without a result and the
    // next one is due. That is what drives the retry count up to 3.
    server->reply("i:es", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"es", Value::object()}}}})));
    auto* map = open(3);
    ASSERT_NE(map, nullptr);
    // A report before the end must start nothing. The 2 s that follow are longer than the check's
    // delay, so a wrongly started check would have sent its request by then.
    map->OnStarExtractCompleted();  // too early: the extraction is not finished
    step(40, 0.05f);
    EXPECT_EQ(requestsOn("i:es"), 0);
    int64_t end = map->userStarExtract->end_ts;
    while (DateTimeHelper::getCurrentTimeStamp(true, true) < end) step(1, 0.05f);
    // The extraction panel reported the end in the last of those steps. Game time moves
    // only by these steps: nothing is sent before 1 s, and by 1.3 s the request is out; its
    // arrival is then awaited in real time alone, so a slow machine cannot make the check
    // look late.
    step(14, 0.05f);
    // 14 steps of 0.05 s are 0.7 s after the end, still under the one-second wait. The next 12
    // steps bring it to 26 x 0.05 = 1.3 s, just past it.
    EXPECT_EQ(requestsOn("i:es"), 0) << "not before one second";
    step(12, 0.05f);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (requestsOn("i:es") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(requestsOn("i:es"), 1) << "sent between 0.7 s and 1.3 s after the end";
    ASSERT_TRUE(pump([map] { return map->retryCount == 3; }));
    // Five more seconds would be enough for several further checks, so a count that stays at 3
    // shows that the limit holds.
    step(100, 0.05f);
    EXPECT_EQ(requestsOn("i:es"), 3) << "a second and a third, then none";
    EXPECT_EQ(map->retryCount, 3);
    map->OnStarExtractCompleted();
    step(60, 0.05f);
    EXPECT_EQ(requestsOn("i:es"), 3) << "not again in this screen life";
    // The limit belongs to one life of the screen, and reset is what gives the next life its three
    // tries back.
    map->reset();
    EXPECT_EQ(map->retryCount, 0);
}

// The extraction ended 10 s before the opening, so the finished state is found without any waiting
// for the end.
TEST_F(StarMapScreenTest, ARewardNoticeShowsThePopupWhoseAnswersSnapOrCheckAgain) {
    stampSystemStars(0);
    storeSystemStars({liveStar(11, 3, 1, 1, 1)});
    storeExtraction(runningExtraction(900, 11, 3, 1, 1, -10));
    cannedManual({});
    Value reward{{"item", {{"501", 3}}}, {"coin", 20}};
    // The notice carries the reward, and the null "se" tells the client that no extraction is
    // running any more. That is why the map's extraction is gone and the marker off once the popup
    // shows.
    server->reply("i:es", qbtest::GameServer::ok(qbtest::GameServer::success(
                              Value{{"i", {{"es", {{"reward_notice", {{"user_message_id", 5}, {"reward", reward}}}}}, {"se", nullptr}}}})));
    auto* map = open(3);
    ASSERT_NE(map, nullptr);
    int clicked = 0;
    // The count is raised before the member is cleared, because clearing a std::function may
    // destroy the closure together with its captures. Nothing captured may be used after that
    // line.
    map->OnClickExtractCompletePopUp = [&clicked](SelectConstellationLayer* s) {
        ++clicked;
        s->OnClickExtractCompletePopUp = nullptr;  // a handler may clear itself
    };
    // The extraction detail panel reports the finished extraction itself: one check, one request
    // (a second report here would start a second check whose request could arrive at any time).
    ASSERT_TRUE(pump([map] { return map->_extractCompletedPopupController && map->_extractCompletedPopupController->isShown(); }));
    EXPECT_EQ(requestsOn("i:es"), 1);
    auto* popup = map->_extractCompletedPopupController.get();
    EXPECT_EQ(label(popup->uiTitle), "Extraction done");
    // The text is built from the item of the reward, 3 pieces of item 501. The coins in the same
    // reward do not appear in it.
    EXPECT_EQ(label(popup->uiDesc), "You got 3 x Gold chip");
    EXPECT_EQ(map->userStarExtract, nullptr);
    EXPECT_FALSE(map->extractMarker->gameObject()->activeSelf());
    step(20, 0.05f);
    answer(popup, PopupButton::CENTER);
    EXPECT_EQ(clicked, 1);
    // LEFT runs the check, which asks nothing without an extraction.
    int asked = requestsOn("i:es");
    // The popup has already been answered, so the second answer is given straight to its callback.
    // The 3 s that follow exceed the check's delay, and the request count must stay as it was.
    map->_extractCompletedPopupController->popupCallBack->onPopupBtnClick(popup, PopupButton::LEFT);
    step(60, 0.05f);
    EXPECT_EQ(requestsOn("i:es"), asked);
}

TEST_F(StarMapScreenTest, InstantCompletionOfARealExtraction) {
    auto* map = openQuietMap(true);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->extractMarker->gameObject()->activeSelf());
    // The reward stands beside the "i" block here and not in a notice, and the user block brings
    // the remaining credit of 70.
    server->reply("s/i", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"reward", {{"item", {{"501", 1}}}}}, {"i", {{"us", userBlock(70)}}}})));
    map->OnInstantCompleteGroupExtraction();
    ASSERT_TRUE(pump([map] { return map->_extractCompletedPopupController && map->_extractCompletedPopupController->isShown(); }));
    auto reqs = server->requests();
    // The opening's star request is in the same record, so the completion is looked up by its
    // route.
    auto sent = std::find_if(reqs.begin(), reqs.end(), [](const qbtest::GameRequest& r) { return r.route == "s/i"; });
    ASSERT_NE(sent, reqs.end());
    EXPECT_EQ(sent->field("u"), "900");
    EXPECT_EQ(sent->field("g"), "1");
    // The reply says nothing about the extraction, so the client itself has to drop the stored
    // one. If it stayed, the next opening would show a finished extraction as running.
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(), nullptr);
    EXPECT_EQ(storedCredit(), 70);
    EXPECT_FALSE(map->extractMarker->gameObject()->activeSelf());
}

// The request object is kept and used again, so the extraction's id must be filled in at each
// send. An id set only when the object was made would send 900 twice.
TEST_F(StarMapScreenTest, TwoStopsSendTheSameRequestObjectWithTheCurrentId) {
    stampSystemStars(0);
    storeSystemStars({liveStar(11, 3, 1, 1, 1)});
    storeExtraction(runningExtraction(900, 11, 3, 1, 1));
    cannedManual({});
    server->reply("s/s", qbtest::GameServer::ok(qbtest::GameServer::success()));
    auto* map = open(3);
    ASSERT_NE(map, nullptr);
    map->OnStopExtraction();
    auto first = map->actionStarStopExtract;
    // The first stop has to be answered before the same object is sent again, and its reply clears
    // the map's extraction. A new one with id 901 is then placed on the map directly.
    pump([map] { return map->userStarExtract == nullptr; });
    map->userStarExtract = std::make_shared<UserStarExtract>();
    map->userStarExtract->user_star_extract_id = 901;
    map->OnStopExtraction();
    EXPECT_EQ(map->actionStarStopExtract, first);
    pump([this] { return requestsOn("s/s") >= 2; });
    auto reqs = server->requests();
    std::vector<std::string> ids;
    for (auto& r : reqs)
        if (r.route == "s/s") ids.push_back(r.field("u"));
    EXPECT_EQ(ids, (std::vector<std::string>{"900", "901"}));
}

// The completion works the same whether or not the tutorial step was already done. The difference
// is the follow-up: only a step that was unset is marked and sent to the server.
TEST_F(StarMapScreenTest, TheTutorialsInstantCompletionMarksStep32OnlyWhenUnset) {
    for (bool alreadySet : {false, true}) {
        SCOPED_TRACE(alreadySet ? "32 set" : "32 unset");
        server->clear();
        int32_t steps = alreadySet ? Tuto_Data::AllTutorSteps : (Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_STAR_EXTRACTION_SINGLE);
        storeTutorial(steps);
        auto* map = open(0);
        ASSERT_NE(map, nullptr);
        if (alreadySet) {
            // The map has no star then; the tour's extraction is made locally all the same.
            map->starDataList.push_back(StarData::createStarDataForTutorial());
        }
        map->OnStartExtractTutorStar();
        ASSERT_NE(map->userStarExtract, nullptr);
        int raised = 0;
        // Starting with true means that a handler that is never raised also fails the check below.
        bool repliedBeforeRaise = true;
        map->OnInstantExtractionCompelete = [&](SelectConstellationLayer* s) {
            ++raised;
            repliedBeforeRaise = s->userStarExtract == nullptr;
        };
        // The back key is switched off here, as in a guided step, so that the last two
        // expectations prove the completion turns it on again.
        PopupBaseController::enableBackKey = false;
        PopupGManager::enableBackKey = false;
        server->reply("u/e", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"reward", {{"item", {{"501", 1}}}}}})));
        server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
        map->OnInstantCompleteExtraction();
        // No step has run since the call, so the handler must have been raised inside it. The
        // extraction is still there at that moment, since the reply cannot have been handled yet.
        EXPECT_EQ(raised, 1);
        EXPECT_FALSE(repliedBeforeRaise) << "raised right after the send";
        ASSERT_TRUE(pump([map] { return map->userStarExtract == nullptr; }));
        step(20, 0.05f);
        auto reqs = server->requests();
        auto complete = std::find_if(reqs.begin(), reqs.end(), [](const qbtest::GameRequest& r) { return r.route == "u/e"; });
        ASSERT_NE(complete, reqs.end());
        EXPECT_EQ(complete->field("g"), "0");
        auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
        ASSERT_TRUE(tuto);
        EXPECT_TRUE(tuto->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE));
        if (!alreadySet) {
            EXPECT_EQ(tuto->current_phase, "11.6");
            // The step's request goes out after the reply; it reaches the server when it reaches it.
            ASSERT_TRUE(pump([&] { return requestsOn("u/c") == 1; }));
            reqs = server->requests();
            auto step32 = std::find_if(reqs.begin(), reqs.end(), [](const qbtest::GameRequest& r) { return r.route == "u/c"; });
            ASSERT_NE(step32, reqs.end());
            // The steps travel as one bit mask. Every bit but this one was set before, so adding
            // it gives exactly AllTutorSteps.
            EXPECT_EQ(step32->field("s"), std::to_string(Tuto_Data::AllTutorSteps)) << "the whole mask";
        } else {
            EXPECT_EQ(requestsOn("u/c"), 0);
        }
        EXPECT_TRUE(PopupBaseController::enableBackKey);
        EXPECT_TRUE(PopupGManager::enableBackKey);
        LayerController::GetInstance()->removeLayer();
        step(40, 0.05f);
    }
}

// The record is one JSON object with the constellation's id, as text, for each key. Closing a map
// writes its own member and has to leave the others as they are.
TEST_F(StarMapScreenTest, TheLastPositionIsKeptPerConstellation) {
    UserDefaultGManager::GetInstance()->Save(std::string(R"({"3":{"x":10,"y":-20}})"),
                                             SelectConstellationLayer::kConstellationLastPositionTag,
                                             UserDefaultFileType::UserDefault);
    stampSystemStars(0);
    storeSystemStars({liveStar(11, 3, 1, 10, -20)});
    cannedManual({});
    int before = plays("#sfx_046");
    auto* map = open(3);
    ASSERT_NE(map, nullptr);
    auto p = map->inputController->GetPosition(true);
    EXPECT_NEAR(p.x, 10, 0.01);
    EXPECT_NEAR(p.y, -20, 0.01);
    ASSERT_NE(map->TargetStar(), nullptr);
    // The remembered position is that of star 11, and going there also selects the star, which is
    // what makes the sound.
    EXPECT_EQ(map->TargetStar()->StarData()->starId, 11);
    step(20, 0.05f);
    EXPECT_GT(plays("#sfx_046"), before);
    LayerController::GetInstance()->removeLayer();
    step(40, 0.05f);

    // Constellation 4, opened to move to the extracted star: it never reads the record.
    server->clear();
    storeExtraction(runningExtraction(900, 61, 4, 33, 7));
    cannedManual({liveStar(61, 4, 2, 33, 7)});
    // Opened with the wish to move, so the camera ends at the extracted star (33, 7), and that is
    // the position written on removal.
    auto* four = open(4, true);
    ASSERT_NE(four, nullptr);
    LayerController::GetInstance()->removeLayer();
    step(40, 0.05f);
    std::string text = UserDefaultGManager::GetInstance()->Load(SelectConstellationLayer::kConstellationLastPositionTag,
                                                               UserDefaultFileType::UserDefault, "", true);
    // Both sides are parsed before the comparison, so the order of the members and the spacing of
    // the saved text do not matter.
    EXPECT_EQ(Value::parse(text), Value::parse(R"({"3":{"x":10,"y":-20},"4":{"x":33,"y":7}})"));
}

// A bad record must leave the camera at (0, 0) and must not stop the closing map from writing a
// good one.
TEST_F(StarMapScreenTest, ADamagedRecordOrCoordinateIsLoggedAndChangesNothing) {
    struct RecordCase {
        const char* name;
        const char* record;
        bool keepsOther;  // the saved record keeps member "9"
    };
    // Damage to the whole text loses everything, as there are no members to keep. Damage inside
    // member "3" touches only that one: for x "ten" the saved record is "3" at (0, 0) plus the
    // unchanged "9".
    const RecordCase cases[] = {
        {"not JSON", "{oops", false},
        {"not an object", "[1,2]", false},
        {"x not an integer", R"({"3":{"x":"ten","y":4},"9":{"x":1,"y":1}})", true},
        {"y a fraction", R"({"3":{"x":1,"y":2.5},"9":{"x":1,"y":1}})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->clear();
        UserDefaultGManager::GetInstance()->Save(std::string(c.record), SelectConstellationLayer::kConstellationLastPositionTag,
                                                 UserDefaultFileType::UserDefault);
        auto* map = openQuietMap();
        ASSERT_NE(map, nullptr);
        auto p = map->inputController->GetPosition(true);
        EXPECT_NEAR(p.x, 0, 0.01);
        EXPECT_NEAR(p.y, 0, 0.01);
        // Removing the map is what saves the position, so the record can only be read back after
        // this.
        LayerController::GetInstance()->removeLayer();
        step(40, 0.05f);
        Value saved = Value::parse(UserDefaultGManager::GetInstance()->Load(
            SelectConstellationLayer::kConstellationLastPositionTag, UserDefaultFileType::UserDefault, "", true));
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved["3"], Value::parse(R"({"x":0,"y":0})"));
        EXPECT_EQ(saved.contains("9"), c.keepsOther);
    }
}

// Text reaches the map as typed, so an empty field is caught by the popup, which stays open, and a
// number such as 1.5 by the map, which logs it and does not move.
TEST_F(StarMapScreenTest, TheCoordinatePopupFindsAStarOrTurnsAndIgnoresBadText) {
    stampSystemStars(0);
    storeSystemStars({liveStar(11, 3, 1, 5, 5)});
    cannedManual({});
    auto* map = open(3);
    ASSERT_NE(map, nullptr);
    map->OnCoordinateClick();
    step(20, 0.05f);
    auto* popup = map->_coordinatePopupController.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupName, PopupName::POPUP_COORDINATE);
    popup->xInput->setValue("5");
    popup->yInput->setValue("");
    popup->onRightBtnClick();
    step(10, 0.05f);
    EXPECT_TRUE(popup->isShown()) << "one field empty: it stays open";
    popup->yInput->setValue("5");
    popup->onRightBtnClick();
    step(30, 0.05f);
    ASSERT_NE(map->TargetStar(), nullptr);
    EXPECT_EQ(map->TargetStar()->StarData()->starId, 11);
    // Bad text: logged, nothing moves.
    auto before = map->inputController->GetPosition(true);
    logs.clear();
    // The popup is closed by now, so the answer is given to the map's handler directly. Its input
    // fields still hold their text.
    map->onPopupBtnClick(popup, PopupButton::RIGHT);  // still 5, 5: snaps again
    popup->xInput->setValue("1.5");
    map->onPopupBtnClick(popup, PopupButton::RIGHT);
    step(30, 0.05f);
    EXPECT_TRUE(logs.contains("is not an integer"));
    auto after = map->inputController->GetPosition(true);
    EXPECT_NEAR(after.x, before.x, 0.01);
    // Without a star there: a half-second turn that clears the selection.
    map->OnFindStar(-30, 10);
    // 12 steps are 0.6 s, just over the half-second turn, so the camera has arrived when the
    // position is read.
    step(12, 0.05f);
    auto p = map->inputController->GetPosition(true);
    EXPECT_NEAR(p.x, -30, 0.5);
    EXPECT_NEAR(p.y, 10, 0.5);
    EXPECT_EQ(map->TargetStar(), nullptr);
}

// Twelve constellations with number 3 shown leave eleven to draw from. 1100 visits make 100
// expected draws for each, and the counts are tested against that.
TEST_F(StarMapScreenTest, AVisitDrawsAnotherConstellationUniformly) {
    settings->constellationList->clear();
    for (int id = 1; id <= 12; ++id) addConstellation(id);
    auto* map = openQuietMap();
    ASSERT_NE(map, nullptr);
    map->VisitOtherConstellation();
    auto* popup = map->_visitPopupController.get();
    ASSERT_NE(popup, nullptr);
    // Many visits without waiting for the stars: only the draw is counted.
    engine::Random::presentation().seed(91);
    std::map<int32_t, int> counts;
    const int kVisits = 1100;
    for (int i = 0; i < kVisits; ++i) {
        int32_t shown = map->constellationId;
        // The draw must come from the presentation stream. This counter belongs to the other
        // stream, and a change in it would mean that a mere visit had shifted the random numbers
        // of the game's rules.
        uint64_t draws = engine::Random::draws();
        map->onPopupBtnClick(popup, PopupButton::RIGHT);
        ASSERT_NE(map->constellationId, shown) << "never the shown one";
        ASSERT_EQ(engine::Random::draws(), draws) << "the rules' stream is untouched";
        ++counts[map->constellationId];
        // Putting the id back to 3 gives every draw the same eleven candidates. Without it the
        // excluded constellation would change from visit to visit and the expected counts would be
        // wrong.
        map->constellationId = 3;
    }
    ASSERT_EQ(counts.size(), 11u);
    double expected = kVisits / 11.0, chi = 0;
    // Each constellation adds its squared deviation over the expected count: 110 visits against
    // 100 add 10 x 10 / 100 = 1. Eleven counts with a fixed sum leave ten degrees of freedom. The
    // fixed seed makes the result repeatable.
    for (auto& [id, n] : counts) chi += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi, 29.59) << "chi-square, 10 degrees of freedom, p = 0.001";
}

// Follows one visit in time: the card fades in, covers the wait for the stars, stays one more
// second and fades out. The reply is delayed so that the fade in can be seen before the stars
// arrive.
TEST_F(StarMapScreenTest, AVisitsTitleCardAndItsCancel) {
    auto* map = openQuietMap();
    ASSERT_NE(map, nullptr);
    map->VisitOtherConstellation();
    auto* popup = map->_visitPopupController.get();
    ASSERT_NE(popup, nullptr);
    // Cancel runs the progress check, which asks nothing without an extraction.
    map->onPopupBtnClick(popup, PopupButton::LEFT);
    step(60, 0.05f);
    EXPECT_EQ(requestsOn("i:es"), 0);
    server->clear();
    qbtest::CannedReply manual = qbtest::GameServer::ok(qbtest::GameServer::success(starsReply({liveStar(51, 4, 2, 2, 2)})));
    manual.delayMs = 800;
    server->reply("i:st", manual);
    map->onPopupBtnClick(popup, PopupButton::RIGHT);
    EXPECT_EQ(map->constellationId, 4);
    EXPECT_TRUE(map->_visiting);
    auto* card = map->startUpPanel.get();
    step(5, 0.05f);
    // Five steps are 0.25 s, half of the fade, so the alpha should be near 0.5.
    EXPECT_NEAR(card->alpha(), 0.5, 0.06) << "fading in over 0.5 s";
    ASSERT_TRUE(pump([map] { return !map->_visiting; }));
    double arrived = engine::Time::time();
    EXPECT_EQ(shownStarIds(map), (std::vector<int32_t>{51}));
    // A visit asks only for the new constellation's manual stars. The shared system list is
    // already there and still fresh.
    EXPECT_EQ(starRequests(), (std::vector<std::string>{R"({"st":{"type":2,"constellation_id":4}})"}));
    while (engine::Time::time() < arrived + 0.95) step(1, 0.05f);
    EXPECT_FLOAT_EQ(card->alpha(), 1.0f) << "stays until the stars plus 1 s";
    // These 22 steps are 1.1 s, which takes the time since the arrival to at least 2.05 s, past
    // the 1 s stay and the 0.5 s fade.
    step(22, 0.05f);
    EXPECT_FALSE(card->gameObject()->activeSelf()) << "then fades out over 0.5 s";
    auto p = map->inputController->GetPosition(true);
    EXPECT_NEAR(p.x, 0, 0.01);
    // With no other constellation nothing happens.
    settings->constellationList->clear();
    // The list now holds just the shown constellation, so after leaving that one out nothing
    // remains to draw, and neither the id nor the requests may change.
    addConstellation(4);
    server->clear();
    map->onPopupBtnClick(popup, PopupButton::RIGHT);
    step(20, 0.05f);
    EXPECT_EQ(map->constellationId, 4);
    EXPECT_TRUE(starRequests().empty());
}

// The reply itself succeeds, but one star in it has a text where x should be a number. Such a
// block is refused as a whole, and the loading overlay still has to go, or the screen would stay
// blocked.
TEST_F(StarMapScreenTest, AStarBlockThatFailsToParseKeepsTheShownStarsAndTheOverlayGoes) {
    stampSystemStars(0);
    storeSystemStars({liveStar(11, 3, 1, 1, 1)});
    Value bad = liveStar(21, 3, 2, 7, 7);
    bad["x"] = "seven";
    // The opening's reply already fails.
    cannedManual({bad});
    logs.clear();
    auto* map = open(3, false, false);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(pump([this] { return !starRequests().empty() && !Loading::IsActive(); })) << logs.dump();
    EXPECT_TRUE(logs.contains("'x': Value is not a int.")) << logs.dump();
    // Even the good star 11 from the store is missing: the map spawns nothing until the whole
    // reply has been read.
    EXPECT_TRUE(map->starList.empty()) << "nothing half-made";
    // A good reply shows the stars; a later bad one keeps them.
    server->clear();
    cannedManual({liveStar(22, 3, 2, 8, 8)});
    map->GetManualStarsInfo();
    // The good reply brings 22, and 11 comes from the stored system list, hence two nodes.
    ASSERT_TRUE(pump([map] { return map->starList.size() == 2; }));
    server->clear();
    cannedManual({bad});
    Loading::Show(false, true, true);  // as a visit would have it
    map->GetManualStarsInfo();
    ASSERT_TRUE(pump([this] { return !starRequests().empty(); }));
    step(40, 0.05f);
    EXPECT_FALSE(Loading::IsActive());
    // The later bad reply changes nothing, which requires that the old nodes are not removed
    // before the new block has been read successfully.
    EXPECT_EQ(shownStarIds(map), (std::vector<int32_t>{11, 22}));
}

// Checks what the map hands over to other screens: the payload of the options popup, with the map
// itself and the running extraction, and the lobby controller that the shop needs in its info.
TEST_F(StarMapScreenTest, TheShopTheOptionsPayloadAndTheHideFade) {
    auto* map = openQuietMap(true);
    ASSERT_NE(map, nullptr);
    // The options payload goes to the older queue (its popup and choices: the panel's tests).
    map->OnShowExtractOptions();
    ASSERT_NE(map->extractOptionsPopup, nullptr);
    EXPECT_EQ(map->extractOptionsPopup->popupName, PopupName::POPUP_EXTRACT_OPTIONS);
    EXPECT_EQ(map->extractOptionsPopup->selectConstellationLayer.get(), map);
    ASSERT_NE(map->extractOptionsPopup->userStarExtract, nullptr);
    EXPECT_EQ(map->extractOptionsPopup->userStarExtract->user_star_extract_id, 900);
    // Buying credit opens the older shop screen over the map; the map hides through the
    // lobby's fade panel.
    map->OnBuyCredit();
    step(2, 0.05f);
    EXPECT_TRUE(lobby->fadePanel->gameObject()->activeSelf()) << "the hide fades the lobby's panel in";
    // The shop becomes the current screen before the map has finished hiding, so the two are
    // waited for separately.
    ASSERT_TRUE(pump([] { return dynamic_cast<ShopLayer*>(current()) != nullptr; }));
    auto* shop = dynamic_cast<ShopLayer*>(current());
    auto* info = shop->lastInfo<ShopLayer::ShopLayerInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->lobbySceneController.get(), lobby);
    ASSERT_TRUE(pump([map] { return map->getLayerState() == Layer::LayerState::HIDDEN; }));
}

TEST_F(StarMapScreenTest, ARefusedTutorialCompletionLeadsToTheLobbyHomeScreen) {
    // The home screen below the map.
    auto home = engine::PoolTemplate::fromFactory("StarMapTestHome", [](engine::Transform* p) {
        GameObject* go = GameObject::create("StarMapTestHome", p);
        go->addComponent<gui::UIPanel>();
        go->addComponent<LobbyLayer>();
        return go;
    });
    storeTutorial(Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_STAR_EXTRACTION_SINGLE);
    // The home screen is added first so that it lies under the map and can come back to the top
    // when the map is left.
    LayerController::GetInstance()->addLayer(home, std::make_shared<LobbyLayer::LobbyLayerInfo>(lobby), false);
    pump([] { return dynamic_cast<LobbyLayer*>(current()) != nullptr; });
    step(20, 0.05f);
    auto* map = open(0);
    ASSERT_NE(map, nullptr);
    map->OnStartExtractTutorStar();
    server->reply("u/e", qbtest::GameServer::ok(qbtest::GameServer::failure("160001", "Try later")));
    map->OnInstantCompleteExtraction();
    ASSERT_TRUE(pump([map] { return map->actionCompleteConstellationTutorial->ErrorPopup() != nullptr; }));
    step(20, 0.05f);
    EXPECT_FALSE(Loading::IsActive());
    // The way home is taken only when the error popup is answered, and the overlay has to be gone
    // before that, as checked above.
    answer(map->actionCompleteConstellationTutorial->ErrorPopup(), PopupButton::CENTER);
    EXPECT_TRUE(pump([] { return dynamic_cast<LobbyLayer*>(current()) != nullptr; })) << "the home screen on top";
}

// Instant completion and stop share the same handling on failure: the overlay is taken away, the
// popup shows and the extraction stays, so the player can try again.
TEST_F(StarMapScreenTest, ARefusedInstantCompletionOrStopLeavesNoOverlayOverItsErrorPopup) {
    for (const char* route : {"s/i", "s/s"}) {
        SCOPED_TRACE(route);
        server->clear();
        auto* map = openQuietMap(true);
        ASSERT_NE(map, nullptr);
        server->reply(route, qbtest::GameServer::ok(qbtest::GameServer::failure("150002", "Not now")));
        if (std::string(route) == "s/i")
            map->OnInstantCompleteExtraction();
        else
            map->OnStopExtraction();
        ASSERT_TRUE(pump([] { return !PopupGManager::openPopups().empty(); })) << "the request's error popup";
        step(20, 0.05f);
        EXPECT_FALSE(Loading::IsActive()) << logs.dump();
        EXPECT_NE(map->userStarExtract, nullptr) << "the extraction is kept";
        LayerController::GetInstance()->removeLayer();
        step(40, 0.05f);
        // A popup left open would satisfy the next pass's wait before its own request had failed.
        PopupGManager::CloseAllPopups(false);
        step(5, 0.05f);
    }
}

// The buttons are bound to the handlers by name in the template, so clicking them by name checks
// that binding and not just the handlers.
TEST_F(StarMapScreenTest, TheTemplatesButtonsCallTheirHandlersAndTheJoystickWaitsForTheShow) {
    stampSystemStars(0);
    storeSystemStars({liveStar(11, 3, 1, 1, 1)});
    storeExtraction(runningExtraction(900, 11, 3, 1, 1));
    cannedManual({});
    auto* map = open(3, false, false);
    ASSERT_NE(map, nullptr);
    auto* marker = map->inputController->marker.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->enabled()) << "off while the screen opens";
    ASSERT_TRUE(pump([map] { return map->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive(); }));
    EXPECT_TRUE(marker->enabled());
    // Searches the direct children of the screen and runs the button's own click list, as a real
    // press would. It returns false when the name is missing or the object has no button, which
    // the callers assert.
    auto click = [map](const char* name) {
        for (auto* c : map->transform()->children())
            if (c->gameObject()->name() == name)
                if (auto* b = c->gameObject()->getComponent<gui::UIButton>()) {
                    gui::EventDelegate::execute(b->onClick);
                    return true;
                }
        return false;
    };
    ASSERT_TRUE(click("CoordinateButton"));
    EXPECT_NE(map->_coordinatePopupController.get(), nullptr);
    server->reply("s/s", qbtest::GameServer::ok(qbtest::GameServer::success()));
    ASSERT_TRUE(click("StopExtractionButton"));
    EXPECT_TRUE(pump([this] { return requestsOn("s/s") == 1; }));
    // The group completion button sends the group flag.
    server->reply("s/i", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"us", userBlock()}}}})));
    // The stop sent before may already have cleared the map's extraction when its reply came. A
    // new one with id 902 gives the group completion something to complete.
    map->userStarExtract = std::make_shared<UserStarExtract>();
    map->userStarExtract->user_star_extract_id = 902;
    ASSERT_TRUE(click("InstantCompleteGroupButton"));
    ASSERT_TRUE(pump([this] { return requestsOn("s/i") == 1; }));
    for (auto& r : server->requests()) {
        if (r.route == "s/i") {
            EXPECT_EQ(r.field("g"), "1");
        }
    }
}

}  // namespace
