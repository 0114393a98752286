// The guided tour's star-extraction steps on the real constellation overview and the real
// extraction screen, on the loopback game server: the tap on the first constellation, the
// instant extraction alone and for the group, its confirmation, the tutorial's completion
// request and the completion popup, each tour handler firing once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "constellation/ConstellationLayer.h"
#include "constellation/ExtractionLayer.h"
#include "constellation/StarMapFixture_test.h"
#include "constellation/UI_ConstellationNode.h"
#include "foundation/PoolHelper.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIWidget.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/DialogPopup.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"

namespace {

using TutoTourXScreenGS = qbtest::GameServer;
using TutoTourXScreenStep = Tuto_Step;

// The first object named `name` under `root`, itself included.
engine::GameObject* tutoTourXScreenFind(engine::GameObject* root, const std::string& name) {
    // Also ends the search for a missing parent object. Callers pass the result to tap(), which
    // fails on null, so a misspelt name shows up there.
    if (!root) return nullptr;
    if (root->name() == name) return root;
    // A child's whole subtree is searched before its next sibling. If two objects share a name,
    // the first in this order is returned, so a deep match under an early child wins over a direct
    // child further on.
    for (engine::Transform* child : root->transform()->children())
        if (auto* hit = tutoTourXScreenFind(child->gameObject(), name)) return hit;
    return nullptr;
}

// Holds the settings, the server replies and the small probes with which the tests look at the
// tour from outside: which panel is up, what it lets through, where the finger stands and what was
// sent. A test stores an extraction, calls begin() and then opens the screen.
class TutoTourStarExtractionScreensTest : public starmaptest::StarMapTest {
protected:
    void SetUp() override {
        StarMapTest::SetUp();
        // The item text is keyed by 501, the same id that the tests' extraction rewards carry, so
        // the completion popup has a name to show.
        gui::Localization::set("English", {{"[[popup_constell_finish_title]]", "Extraction done"},
                                           {"[[popup_constell_finish]]", "You got {0} x {1}"},
                                           {"[[popup_constell_direct_complete]]", "Finish for {0}?"},
                                           {"[[popup_constell_direct_complete_group]]", "Finish all for {0}?"},
                                           {"[[item_501]]", "Gold chip"}});
        gui::Localization::setLanguage("English");
        // The flag is static and shared by the whole process. Its value is kept before it is
        // switched off, and TearDown puts it back for later tests.
        keptQueue = PopupQueueController::ENABLE_POPUP;
        // The tour's dialogs are recorded by the tour and closed by the tests.
        PopupQueueController::ENABLE_POPUP = false;
        server->reply("u/c", TutoTourXScreenGS::ok(TutoTourXScreenGS::success()));
        server->reply("t/a", TutoTourXScreenGS::ok(TutoTourXScreenGS::success()));
        // Must come before begin(), which asks the tour class for its pool template.
        Tuto_Part2Controller::registerTemplates();
        // The dictionary is filled before the settings are published two statements below, so
        // whoever reads the published settings finds the ids in place.
        settings->tutorialIDInfoDict = std::make_shared<Value>(Value{{"stage_1", 362}, {"stage_2", 363},
                                                                    {"stage_3", 364}, {"stage_4", 41},
                                                                    {"theme_1", 3},   {"theme_2", 12},
                                                                    {"achievement_id", 2}});
        InfoController::GetInstance()->setInstanceInfo(settings);
        // The base fixture's lobby is given the real screens. This has to happen before a test
        // presses a lobby button, because the template is what the lobby builds the screen from.
        lobby->extractionLayerTemplate = ExtractionLayer::screenTemplate();
        lobby->constellationLayerTemplate =
            engine::PoolTemplate::fromFactory("TutoTourXConstellationLayer", [](engine::Transform* p) {
                engine::GameObject* go = engine::GameObject::create("TutoTourXConstellationLayer", p);
                ConstellationLayer::buildTemplate(go);
                return go;
            });
        // Starts with the back keys on, so that a key found off later was switched off during the
        // test.
        keysOn();
    }
    void TearDown() override {
        PopupQueueController::ENABLE_POPUP = keptQueue;
        StarMapTest::TearDown();
    }

    // The tour as the lobby makes it, over the stored checkpoint mask.
    Tuto_Part2Controller* begin(int32_t mask) {
        // The mask is stored first because the tour is given the stored Tuto_Data in init(). With
        // the order reversed it would start from whatever progress was there before.
        storeTutorial(mask);
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Layer, Tuto_Part2Controller::poolTemplate());
        // Without a spawned object the result is null and the member stays unset; the tests stop
        // on that with their own assertion.
        if (!t) return nullptr;
        t->setParent(nullptr, false);
        tour = t->gameObject()->getComponent<Tuto_Part2Controller>();
        // From here on the tour knows the lobby, so screens opened afterwards can be followed by
        // it. The tests therefore call begin() before they open a screen.
        if (tour) tour->init(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true), lobby);
        return tour;
    }
    // The tutorial's extraction (constellation 0) with the given participants.
    static void storeTutorialExtraction(const std::vector<std::string>& names) {
        Value se = starmaptest::runningExtraction(0, 11, 0, 30, 20, 600);
        Value list = Value::array();
        // Account ids count up from 7001: for Mira and Ann the list holds 7001 and 7002, and
        // user_count below becomes 2.
        for (size_t i = 0; i < names.size(); ++i)
            list.push_back(Value{{"account_id", 7001 + static_cast<int>(i)}, {"name", names[i]}});
        se["user_list"] = list;
        // Taken from the same list, so the count and the participants cannot drift apart.
        se["user_count"] = static_cast<int>(names.size());
        // Two separate prices, 40 credits for the single extraction and 60 for the group, so the
        // two buttons have distinct costs.
        se["star_instant_extract_requirement"] = Value{{"self", {{"credit", 40}}}, {"group", {{"credit", 60}}}};
        storeExtraction(se);
    }
    ExtractionLayer* openExtraction() {
        lobby->OnExtractionBtnClick();
        // The wait is not asserted here. If the screen does not come up, the cast below gives null
        // and the calling test stops on that.
        pump([] { return dynamic_cast<ExtractionLayer*>(current()) != nullptr; });
        auto* s = dynamic_cast<ExtractionLayer*>(current());
        // Participants not presented before arrive first; the buttons wait for them.
        if (s)
            pump([s] {
                // The screen has to be settled, with no loading shown and no arrival left to
                // present, all in the same frame; a tap before that could meet a button that does
                // not react yet.
                return s->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive() && s->dropGaChaIdxList.empty();
            });
        return s;
    }
    // A real tap: the toolkit's global click (which the tour hears) and then the control's own.
    void tap(engine::GameObject* go) {
        // A fatal assertion leaves only this helper, not the test that called it. After a failed
        // tap the test runs on and its next checks fail too.
        ASSERT_NE(go, nullptr);
        gui::UICamera::click(go);
    }
    template <typename C>
    void tap(const engine::Ref<C>& c) {
        // Checks the reference itself before it is used to reach the object, so an unset control
        // gives a test failure instead of a crash.
        ASSERT_TRUE(c);
        tap(c->gameObject());
    }
    void tapButton(PopupBaseControllerV2* popup, const char* name) {
        ASSERT_NE(popup, nullptr);
        tap(tutoTourXScreenFind(popup->gameObject(), name));
        // Half a second, 10 frames of 0.05 s, for the popup to react and close.
        step(10, 0.05f);
    }
    static void keysOn() {
        // Besides the starting state, the tests call this right before a tap. A flag found off
        // straight after that tap was then changed by the tap and not by an earlier step.
        LobbySceneController::enableBackKey = true;
        PopupBaseController::enableBackKey = true;
        PopupGManager::enableBackKey = true;
    }
    static bool popupKeysOn() { return PopupBaseController::enableBackKey && PopupGManager::enableBackKey; }
    // Not the negation of popupKeysOn(): with one flag on and the other off, both functions return
    // false, so a half-made change fails either check. The lobby's own flag is not part of the
    // pair.
    static bool popupKeysOff() { return !PopupBaseController::enableBackKey && !PopupGManager::enableBackKey; }
    std::string panel() const {
        // The panel comes and goes during a lesson, so both the tour and the panel are checked
        // before the name is read.
        auto* p = tour ? tour->_blockTouchPanelTrans.get() : nullptr;
        return p ? p->gameObject()->name() : "";
    }
    // Whether a touch on the middle of the control goes through the shown panel (a panel whose
    // blocker is off lets everything through).
    bool panelPasses(engine::GameObject* go) const {
        gui::UICutOut* cut = Tuto_BlockTouch::cutOutOf(tour ? tour->_blockTouchPanelTrans.get() : nullptr);
        // Decided before the control is looked at: without an active blocker the answer is true
        // even for a null object.
        if (!cut || !cut->gameObject()->activeSelf()) return true;  // the blocker is off
        auto bounds = go ? gui::UIMath::calculateAbsoluteWidgetBounds(go->transform()) : std::nullopt;
        // With the blocker on, a control without bounds counts as blocked. Otherwise the centre of
        // its bounds is tested, so a cut-out that merely touches the edge of a control is not
        // enough.
        return bounds && cut->letsThrough(bounds->center(), gui::Vector2(0, 0));
    }
    template <typename C>
    bool panelPasses(const engine::Ref<C>& c) const {
        // Unlike the overload above, an unset reference gives false even when the blocker is off.
        return c && panelPasses(c->gameObject());
    }
    // The screens' templates stack their controls at one spot: one is moved clear of the
    // others so a touch on it meets it alone.
    template <typename C>
    static void setApart(const engine::Ref<C>& c, float x) {
        // Height and depth are fixed, so callers separate controls by x alone: -300 and 300 put
        // two of them 600 units apart at the same height. An unset control is skipped.
        if (c) c->transform()->setLocalPosition(engine::Vector3(x, 400, 0));
    }
    static bool fingerShown() {
        // The finger is a static member of the tour class, which is why this probe needs no tour
        // instance.
        auto* f = Tuto_Part2Controller::_arrow.get();
        return f && f->gameObject()->activeSelf();
    }
    static engine::Vector3 fingerAt() {
        auto* f = Tuto_Part2Controller::_arrow.get();
        // The fallback differs from the finger positions the tests expect, such as (300, -55, 0),
        // so a missing finger fails the comparison.
        return f ? f->transform()->localPosition() : engine::Vector3(-1);
    }
    std::vector<std::string> sentenceKeys() const {
        std::vector<std::string> out;
        // Flattens the last dialog into one list, entry by entry and sentence by sentence, so the
        // comparison covers the order of speaking too. Without a dialog the list is empty.
        if (tour && tour->lastDialog())
            for (const auto& e : tour->lastDialog()->dialogDataList)
                for (const auto& s : e->sentenceList) out.push_back(s);
        return out;
    }
    // Calls the tour's handler directly, since with the popup queue off there is no button on the
    // screen to tap. A dialog must have been recorded before.
    void closeDialog() { tour->onLeftBtnClick(tour->lastDialog()); }
    // The masks are returned as the text that was sent, in the order the server lists the
    // requests, so the tests compare them with std::to_string of the expected mask.
    std::vector<std::string> sentMasks() const {
        std::vector<std::string> out;
        for (const auto& r : server->requests())
            if (r.route == "u/c") out.push_back(r.field("s"));
        return out;
    }
    // The controller reference is checked first because this runs inside pump(), from a moment
    // when the popup may not have been made yet.
    static bool completedPopupShown(ExtractionLayer* s) {
        return s->_extractCompletedPopupController && s->_extractCompletedPopupController->isShown();
    }

    // Progress just before the single extraction. The tests for the later part add
    // Finished_STAR_EXTRACTION_SINGLE to it instead of listing the bits again.
    const int32_t beforeSingle = TutoTourXScreenStep::Finished_DEMO | TutoTourXScreenStep::Finished_BATTLE |
                                 TutoTourXScreenStep::Finished_FIRST_DRAW | TutoTourXScreenStep::Finished_STAGE_BATTLE;
    bool keptQueue = true;
    // Set by begin() and unset before it, so most of the probes above test it before use.
    Tuto_Part2Controller* tour = nullptr;
};

// ---- the overview

class TutoTourStarExtractionOverviewTest : public TutoTourStarExtractionScreensTest {
protected:
    // Opens the real overview over the mask, stands the finger of "11.1" on it, taps another
    // control and then the first cell; says whether the tour hid the finger and panel.
    void tapTheFirstCell(int32_t mask, bool lesson) {
        ASSERT_NE(begin(mask), nullptr);
        lobby->OnConstellationBtnClick();
        ASSERT_TRUE(pump([] { return dynamic_cast<ConstellationLayer*>(current()) != nullptr; }));
        auto* overview = dynamic_cast<ConstellationLayer*>(current());
        // The cells are inspected only after the opening has ended, when the layer no longer
        // moves.
        pump([overview] { return overview->getLayerState() == Layer::LayerState::STATIC; });
        // Built by the screen's own set-up: one cell, the tutorial's constellation.
        ASSERT_EQ(overview->ConstellationNodeList().size(), 1u);
        UI_ConstellationNode* first = overview->ConstellationNodeList().front().get();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->constellationData());
        EXPECT_EQ(first->constellationData()->constellation_id, 0);
        // With the lesson due, closing its dialog brings up the finger and panel. Without it
        // nothing would raise them, so they are shown by hand; otherwise the later check that the
        // tap leaves them alone would have nothing to look at.
        if (lesson) {
            EXPECT_EQ(tour->currentDialogPopupTag, "11.1");
            closeDialog();
        } else {
            EXPECT_EQ(tour->lastDialog(), nullptr) << "no lesson on the overview after the single extraction";
            tour->showArrowWithBlockTouchPanel("11.1");
        }
        ASSERT_EQ(panel(), "Tuto_BlockTouchPanel_11_1");
        ASSERT_TRUE(fingerShown());
        // The label serves as the other control. It is moved away from the cell so that the
        // panel's opening over the cell cannot cover it as well.
        setApart(overview->totalExtractCountLabel, 300);
        EXPECT_TRUE(panelPasses(first->gameObject())) << "the lesson's cell";
        EXPECT_FALSE(panelPasses(overview->totalExtractCountLabel)) << "the panel takes the rest";
        // Tapped first as a comparison: if this already hid the finger, the check on the cell
        // would prove nothing.
        tap(overview->totalExtractCountLabel);
        EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_11_1") << "another control leaves the finger";
        tap(first->gameObject());
        // The same tap has two outcomes. With the lesson due the panel goes away; after the single
        // extraction it stays as it was.
        EXPECT_EQ(panel(), lesson ? "" : "Tuto_BlockTouchPanel_11_1");
        EXPECT_EQ(fingerShown(), !lesson);
        EXPECT_TRUE(pump([] { return dynamic_cast<SelectConstellationLayer*>(current()) != nullptr; }))
            << "the cell's own handler still opens the star map";
    }
};

TEST_F(TutoTourStarExtractionOverviewTest, Step5ATapOnTheFirstConstellationHidesTheFingerAndPanel) {
    tapTheFirstCell(beforeSingle, true);
}

TEST_F(TutoTourStarExtractionOverviewTest, Step5AfterTheSingleExtractionTheTapLeavesThemAlone) {
    // The added bit is the only difference from the test above, so the tour's other behaviour
    // comes from the stored progress alone.
    tapTheFirstCell(beforeSingle | TutoTourXScreenStep::Finished_STAR_EXTRACTION_SINGLE, false);
}

// ---- the extraction screen, single

TEST_F(TutoTourStarExtractionScreensTest, TheInstantExtractionItsConfirmationTheCompletionAndItsPopupLeadTo116) {
    // One participant only, which leaves the group button disabled; the checks below rely on that.
    storeTutorialExtraction({"Mira"});
    server->reply("u/e", TutoTourXScreenGS::ok(TutoTourXScreenGS::success(Value{{"reward", {{"item", {{"501", 1}}}}}})));
    ASSERT_NE(begin(beforeSingle), nullptr);
    ExtractionLayer* s = openExtraction();
    ASSERT_NE(s, nullptr);
    // Steps 18 and 19.
    EXPECT_FALSE(LobbySceneController::enableBackKey);
    EXPECT_EQ(tour->currentDialogPopupTag, "11.5.4");
    EXPECT_EQ(sentenceKeys(), Tuto_Part2Controller::sentences({84, 85}));
    closeDialog();
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_11_5_4");
    // The two comparison controls go to opposite sides, so neither lies under the opening made for
    // the lesson's button.
    setApart(s->timeLabel, -300);
    setApart(s->instantGroupExtractButton, 300);
    EXPECT_TRUE(panelPasses(s->instantExtractButton)) << "the lesson's button";
    EXPECT_FALSE(panelPasses(s->timeLabel));
    EXPECT_FALSE(panelPasses(s->instantGroupExtractButton));

    // Neither another control nor the (disabled) group button is a step of the single lesson.
    tap(s->timeLabel);
    tap(s->instantGroupExtractButton);
    // A quarter of a second, 5 frames of 0.05 s, gives a popup raised by mistake the time to
    // appear before its absence is checked.
    step(5, 0.05f);
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_11_5_4");
    EXPECT_FALSE(s->OnInstantExtractionCompelete);
    EXPECT_FALSE(s->instantGroupExtractPopupController());

    // Step 20: the tour hears the tap first, then the screen asks for the confirmation.
    keysOn();
    tap(s->instantExtractButton);
    // Checked before a frame is run. The tour reacts within the tap itself, while the screen's
    // confirmation gets the frames stepped below.
    EXPECT_TRUE(popupKeysOff());
    // The tap has armed the callback that the confirmation will use; before it the member was
    // empty, as checked above.
    EXPECT_TRUE(s->OnInstantExtractionCompelete);
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_11_4_1");
    EXPECT_EQ(fingerAt(), engine::Vector3(300, -55, 0));
    step(10, 0.05f);
    GeneralPopupController* confirm = s->instantExtractPopupController();
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->isShown());
    // The confirmation has to be the topmost popup, since the next tap is meant for it.
    EXPECT_EQ(PopupGManager::getLatestPopup(), confirm);

    // Step 21, then step 22 raised by the screen as it sends the tutorial's request.
    tap(tutoTourXScreenFind(confirm->gameObject(), "RightButton"));
    EXPECT_TRUE(popupKeysOn());
    EXPECT_EQ(panel(), "");
    EXPECT_FALSE(fingerShown());
    EXPECT_FALSE(s->OnInstantExtractionCompelete) << "the handler cleared itself";
    // The tour passes the lead from one callback to the next: the first is empty again and the one
    // for the completion popup is now set. Clearing the used one keeps it from running twice.
    EXPECT_TRUE(s->OnClickExtractCompletePopUp);
    ASSERT_TRUE(pump([s] { return completedPopupShown(s); }));
    ASSERT_TRUE(pump([this] { return sentMasks().size() == 1; }));
    // The save carries the whole mask, the earlier bits with the new one added, and not just the
    // bit of this step.
    EXPECT_EQ(sentMasks(), std::vector<std::string>{std::to_string(beforeSingle |
                                                                   TutoTourXScreenStep::Finished_STAR_EXTRACTION_SINGLE)});
    auto reqs = server->requests();
    // The field g tells the two kinds of extraction apart: "0" for the single one here, "1" in the
    // group test.
    ASSERT_TRUE(std::any_of(reqs.begin(), reqs.end(), [](const auto& q) { return q.route == "u/e" && q.field("g") == "0"; }));
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()->IsFinishedTutor(
        TutoTourXScreenStep::Finished_STAR_EXTRACTION_SINGLE));
    EXPECT_EQ(tour->currentDialogPopupTag, "11.5.4") << "no dialog before the popup's button";

    // Step 23: the popup's button; the screen stays, the tour speaks.
    tapButton(s->_extractCompletedPopupController.get(), "CenterButton");
    EXPECT_FALSE(s->OnClickExtractCompletePopUp);
    EXPECT_EQ(tour->currentDialogPopupTag, "11.6");
    EXPECT_EQ(sentenceKeys(), Tuto_Part2Controller::sentences({86}));
    // Two seconds, 40 frames of 0.05 s, are long enough for a return to the lobby to show if the
    // popup's button had started one.
    step(40, 0.05f);
    EXPECT_EQ(current(), s) << "the tour took the way back over";
    // Step 24.
    closeDialog();
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_11_6");
    EXPECT_EQ(fingerAt(), engine::Vector3(162, -760, 0));
}

TEST_F(TutoTourStarExtractionScreensTest, AScreenWithoutItsInstantButtonLogsItsNameAndTheTourIgnoresItsTaps) {
    lobby->extractionLayerTemplate =
        engine::PoolTemplate::fromFactory("TutoTourXExtractionNoButton", [](engine::Transform* p) {
            engine::GameObject* go = engine::GameObject::create("TutoTourXExtractionNoButton", p);
            ExtractionLayer::buildTemplate(go);
            // Only the reference in the screen is cleared. The button object stays in the
            // hierarchy, so it can still be found by name and tapped below.
            go->getComponent<ExtractionLayer>()->instantExtractButton.reset();
            return go;
        });
    storeTutorialExtraction({"Mira"});
    ASSERT_NE(begin(beforeSingle), nullptr);
    // Emptied right before the screen is opened, so the error found afterwards belongs to this
    // opening.
    logs.clear();
    ExtractionLayer* s = openExtraction();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(logs.contains("no instantExtractButton", engine::LogLevel::Error)) << logs.dump();
    EXPECT_EQ(tour->currentDialogPopupTag, "11.5.4");
    closeDialog();
    keysOn();
    // Reaches the button by its object name because the screen's own reference is empty. The tap
    // really lands on it, yet panel, keys and callback must stay as they were.
    tap(tutoTourXScreenFind(s->gameObject(), "InstantExtractButton"));
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_11_5_4");
    EXPECT_TRUE(popupKeysOn());
    EXPECT_FALSE(s->OnInstantExtractionCompelete);
}

// ---- the extraction screen, group

TEST_F(TutoTourStarExtractionScreensTest, TheGroupExtractionItsCompletionAndItsPopupEndWithPanel86AndTheReturn) {
    // Two participants make it a group, which the group button needs to be usable.
    storeTutorialExtraction({"Mira", "Ann"});
    server->reply("u/e", TutoTourXScreenGS::ok(TutoTourXScreenGS::success(Value{{"reward", {{"item", {{"501", 1}}}}}})));
    const int32_t mask = beforeSingle | TutoTourXScreenStep::Finished_STAR_EXTRACTION_SINGLE;
    ASSERT_NE(begin(mask), nullptr);
    ExtractionLayer* s = openExtraction();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(tour->currentDialogPopupTag, "11.7.2");
    closeDialog();
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_11_7_2");
    setApart(s->timeLabel, -300);
    setApart(s->instantExtractButton, 300);
    EXPECT_TRUE(panelPasses(s->instantGroupExtractButton)) << "the lesson's button";
    EXPECT_FALSE(panelPasses(s->instantExtractButton));
    EXPECT_FALSE(panelPasses(s->timeLabel));
    // With its button off the panel names nothing: the player is not shut in.
    s->instantGroupExtractButton->setIsEnabled(false);
    tour->showArrowWithBlockTouchPanel("11.7.2");
    EXPECT_TRUE(panelPasses(s->timeLabel)) << "a panel over a button that is off";
    // Switched back on and shown once more, so the steps below start from the same state as before
    // this detour.
    s->instantGroupExtractButton->setIsEnabled(true);
    tour->showArrowWithBlockTouchPanel("11.7.2");
    EXPECT_FALSE(panelPasses(s->timeLabel));

    // Step 30.
    keysOn();
    tap(s->instantGroupExtractButton);
    EXPECT_TRUE(popupKeysOff());
    EXPECT_TRUE(s->OnInstantExtractionCompelete);
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_11_4_1");
    step(10, 0.05f);
    // The group button has its own confirmation, separate from the popup that the single
    // extraction uses.
    GeneralPopupController* confirm = s->instantGroupExtractPopupController();
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->isShown());

    // The confirmation is no step of the group part; step 31 comes from the screen.
    keysOn();
    // In the single lesson this button turned the popup keys back on. Here the test has turned
    // them on itself, so finding them off afterwards shows that the later step ran.
    tap(tutoTourXScreenFind(confirm->gameObject(), "RightButton"));
    EXPECT_TRUE(popupKeysOff()) << "step 31 turns them off";
    EXPECT_EQ(panel(), "");
    EXPECT_FALSE(s->OnInstantExtractionCompelete);
    // The same hand-over as in the single lesson, although here the confirmation is not a step of
    // its own: the screen's callback moves the tour on.
    EXPECT_TRUE(s->OnClickExtractCompletePopUp);
    ASSERT_TRUE(pump([s] { return completedPopupShown(s); }));
    ASSERT_TRUE(pump([this] { return sentMasks().size() == 1; }));
    // One save again, now with the group bit on top of the mask the test began with.
    EXPECT_EQ(sentMasks(), std::vector<std::string>{std::to_string(mask | TutoTourXScreenStep::Finished_STAR_EXTRACTION_GROUP)});
    auto reqs = server->requests();
    EXPECT_TRUE(std::any_of(reqs.begin(), reqs.end(), [](const auto& q) { return q.route == "u/e" && q.field("g") == "1"; }));

    // Step 32, then 33.
    tapButton(s->_extractCompletedPopupController.get(), "CenterButton");
    EXPECT_FALSE(s->OnClickExtractCompletePopUp);
    EXPECT_EQ(tour->currentDialogPopupTag, "11.7.5");
    EXPECT_EQ(sentenceKeys(), Tuto_Part2Controller::sentences({131}));
    closeDialog();
    EXPECT_EQ(panel(), "Tuto_BlockTouchPanel_8_6");
    // The return takes some frames, so it is awaited. The two seconds after it would reveal a
    // second return, which a count read at once could miss.
    ASSERT_TRUE(pump([this] { return tour->backToLobbyCount() == 1; }));
    step(40, 0.05f);
    EXPECT_EQ(tour->backToLobbyCount(), 1) << "each handler fired once";
    // Still the one save from the extraction: neither the popup nor the way back to the lobby
    // sends another.
    EXPECT_EQ(sentMasks().size(), 1u);
}

}  // namespace
