// The guided tour's panel over the instant extraction's confirmation on the real extraction
// screen and the loopback game server, tapped through the engine's input and the UI camera:
// the confirmation's cancel does not answer, its confirm does; closed by the back key, the
// screen answers again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "constellation/ConstellationLayer.h"
#include "constellation/ExtractionLayer.h"
#include "constellation/StarMapFixture_test.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/TutoTourTaps_test.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/DialogPopup.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/UIEventGManager.h"

namespace {

using TutoTouchXGS = qbtest::GameServer;
using TutoTouchXStep = Tuto_Step;

// Runs the single and the group extraction lesson through one shared script, run, with taps that
// travel through the input and the camera. SetUp prepares the server's replies, the tutorial ids
// and the screen's template. After that run stores an extraction, starts the tour, opens the
// screen and only then sets the camera that the taps need. Taps records the clicked objects, and
// the script compares that record with the panel's name and the popup's state.
class TutoTourTouchExtractionTest : public starmaptest::StarMapTest, protected tutotaps::Taps {
  protected:
    void SetUp() override {
        // The base goes first: the server, settings and lobby used below come from it.
        StarMapTest::SetUp();
        gui::Localization::set("English",
                               {{"[[popup_constell_finish_title]]", "Extraction done"},
                                {"[[popup_constell_finish]]", "You got {0} x {1}"},
                                {"[[popup_constell_direct_complete]]", "Finish for {0}?"},
                                {"[[popup_constell_direct_complete_group]]", "Finish all for {0}?"},
                                {"[[item_501]]", "Gold chip"}});
        gui::Localization::setLanguage("English");
        keptQueue = PopupQueueController::ENABLE_POPUP;
        PopupQueueController::ENABLE_POPUP = false;  // the tour's dialogs are closed by the test
        server->reply("u/c", TutoTouchXGS::ok(TutoTouchXGS::success()));
        server->reply("t/a", TutoTouchXGS::ok(TutoTouchXGS::success()));
        // The reward holds one item, 501 with a count of 1, whose name is among the strings above.
        server->reply("u/e",
                      TutoTouchXGS::ok(TutoTouchXGS::success(Value{{"reward", {{"item", {{"501", 1}}}}}})));
        Tuto_Part2Controller::registerTemplates();
        settings->tutorialIDInfoDict = std::make_shared<Value>(Value{{"stage_1", 362},
                                                                     {"stage_2", 363},
                                                                     {"stage_3", 364},
                                                                     {"stage_4", 41},
                                                                     {"theme_1", 3},
                                                                     {"theme_2", 12},
                                                                     {"achievement_id", 2}});
        InfoController::GetInstance()->setInstanceInfo(settings);
        // Has to be in place before openExtraction presses the lobby's button, which brings up the
        // screen.
        lobby->extractionLayerTemplate = ExtractionLayer::screenTemplate();
        listenToClicks();
    }
    void TearDown() override {
        // The subscription captures this fixture, so it has to end before the fixture does; a
        // later click would otherwise call into a destroyed object.
        stopListening();
        // The flag is static and would carry over into the tests that run next.
        PopupQueueController::ENABLE_POPUP = keptQueue;
        StarMapTest::TearDown();
    }

    Tuto_Part2Controller* begin(int32_t mask) {
        // Stored before init, which is handed the tutorial data and picks the lesson by it.
        storeTutorial(mask);
        engine::Transform* t =
            PoolHelper::QuickSpawn(PoolHelper::PoolType::Layer, Tuto_Part2Controller::poolTemplate());
        if (!t) return nullptr;
        // The spawned tour is moved to the scene's root, and false keeps its local placement
        // rather than its world one.
        t->setParent(nullptr, false);
        tour = t->gameObject()->getComponent<Tuto_Part2Controller>();
        if (tour) tour->init(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true), lobby);
        return tour;
    }
    // Builds a running extraction with the given number of partners: 2 gives the accounts 7001 and
    // 7002, named Mira0 and Mira1. Finishing at once costs 40 credits alone and 60 for the group.
    static void storeTutorialExtraction(int partners) {
        Value se = starmaptest::runningExtraction(0, 11, 0, 30, 20, 600);
        Value list = Value::array();
        for (int i = 0; i < partners; ++i)
            list.push_back(Value{{"account_id", 7001 + i}, {"name", "Mira" + std::to_string(i)}});
        se["user_list"] = list;
        se["user_count"] = partners;
        se["star_instant_extract_requirement"] =
            Value{{"self", {{"credit", 40}}}, {"group", {{"credit", 60}}}};
        storeExtraction(se);
    }
    ExtractionLayer* openExtraction() {
        lobby->OnExtractionBtnClick();
        // The button's screen comes up over several frames. If another layer is still current
        // after the wait, the cast gives null and the caller's assert stops the run.
        pump([] { return dynamic_cast<ExtractionLayer*>(current()) != nullptr; });
        auto* s = dynamic_cast<ExtractionLayer*>(current());
        // Waits until the layer is at rest, the loading cover is off and no drops are pending, so
        // that a tap meets the settled screen.
        if (s)
            pump([s] {
                return s->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive() &&
                       s->dropGaChaIdxList.empty();
            });
        return s;
    }
    std::string panel() const {
        auto* p = tour ? tour->_blockTouchPanelTrans.get() : nullptr;
        return p ? p->gameObject()->name() : "";
    }
    bool answers(engine::GameObject* go) {
        return tapReaches(go, [this] { step(1, 0.02f); });
    }
    // One frame of 0.02 with the key down, then forty after its release, 0.8 seconds for the popup
    // to close.
    void backKey() {
        pressBackKey([this] { step(1, 0.02f); }, [this] { step(40, 0.02f); });
    }

    // The single or the group lesson, from its screen's dialog to the completion popup.
    void run(bool group) {
        // The group lesson follows the single one, so its mask also marks the single lesson as
        // finished.
        const int32_t mask = TutoTouchXStep::Finished_DEMO | TutoTouchXStep::Finished_BATTLE |
                             TutoTouchXStep::Finished_FIRST_DRAW | TutoTouchXStep::Finished_STAGE_BATTLE |
                             (group ? TutoTouchXStep::Finished_STAR_EXTRACTION_SINGLE : 0);
        storeTutorialExtraction(group ? 2 : 1);
        ASSERT_NE(begin(mask), nullptr);
        ExtractionLayer* s = openExtraction();
        ASSERT_NE(s, nullptr);
        gui::testing::UITestScene::pixelScreen(gui::UIRoot::first());
        // tapReaches aims through this camera, so it must be set before the first call of answers.
        camera = gui::testing::UITestScene::addCamera(gui::UIRoot::first()->transform());
        tour->onLeftBtnClick(tour->lastDialog());
        ASSERT_EQ(panel(), group ? "Tuto_BlockTouchPanel_11_7_2" : "Tuto_BlockTouchPanel_11_5_4");
        engine::GameObject* instant =
            (group ? s->instantGroupExtractButton : s->instantExtractButton)->gameObject();
        // Faces are 160 wide, so at x -300 and 300 they span -380 to -220 and 220 to 380 in their
        // parents' space. Kept apart like this, a tap meant for one does not land on the other.
        face(instant, -300, 250);
        engine::GameObject* beside = face(engine::GameObject::create("Beside", s->transform()), 300, 250);
        // Lets half a second pass, ten steps of 0.05, before asking for the popup, as it is not
        // there at once after the tap.
        auto confirmPopup = [&] {
            step(10, 0.05f);
            return group ? s->instantGroupExtractPopupController() : s->instantExtractPopupController();
        };

        ASSERT_TRUE(answers(instant));
        ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_11_4_1");
        GeneralPopupController* confirm = confirmPopup();
        ASSERT_NE(confirm, nullptr);
        ASSERT_EQ(PopupGManager::getLatestPopup(), confirm);
        // A missing button cannot pass for a blocked one: tapReaches records a failure of its own
        // when the object is null.
        EXPECT_FALSE(answers(named(confirm->transform(), "LeftButton"))) << "the confirmation's cancel";
        EXPECT_TRUE(confirm->isShown());
        backKey();
        EXPECT_FALSE(confirm->isShown()) << "the back key closed it";
        // The panel keeps its name after the popup has closed, so the next tap has to show that it
        // no longer holds touches back.
        EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_11_4_1");
        EXPECT_TRUE(answers(beside)) << "the confirmation has gone";

        ASSERT_TRUE(answers(instant)) << "the way back to the confirmation";
        // Fetched anew after the second opening instead of relying on the pointer from the first.
        confirm = confirmPopup();
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(confirm->isShown());
        EXPECT_TRUE(answers(named(confirm->transform(), "RightButton"))) << "the lesson's confirm";
        // The completion popup comes after the server's reply, so both the pointer and its shown
        // state are polled.
        ASSERT_TRUE(pump([s] {
            return s->_extractCompletedPopupController && s->_extractCompletedPopupController->isShown();
        }));
        EXPECT_EQ(panel(), "");
        EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->IsFinishedTutor(
            group ? TutoTouchXStep::Finished_STAR_EXTRACTION_GROUP
                  : TutoTouchXStep::Finished_STAR_EXTRACTION_SINGLE));
    }

    bool keptQueue = true;
    // Null until begin has spawned the tour; panel then returns an empty string.
    Tuto_Part2Controller* tour = nullptr;
};

// One partner and no finished single lesson lead to the panel 11_5_4 and the button for extracting
// alone.
TEST_F(TutoTourTouchExtractionTest, TheSingleLessonsConfirmationPassesOnlyItsConfirm) {
    run(false);
}

// Two partners and the finished single lesson lead to the panel 11_7_2 and the group's own button
// and popup.
TEST_F(TutoTourTouchExtractionTest, TheGroupLessonsConfirmationPassesOnlyItsConfirm) {
    run(true);
}

}  // namespace
