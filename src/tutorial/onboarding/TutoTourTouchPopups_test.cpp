// The guided tour's panels over a popup the lesson's press opens, and over a button that can
// be switched off: real taps through the engine's input and the UI camera. The popup's
// control the lesson waits on answers, the popup's other control does not; a popup opened over
// it answers, and once the popup has gone (or the button is off) the screen answers again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "constellation/ConstellationController.h"
#include "constellation/ExtractionLayer.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_ConstellationStarDetail.h"
#include "foundation/Map.h"
#include "foundation/Theme.h"
#include "missions/LockedMissionLayer.h"
#include "missions/MainMissionLayer.h"
#include "missions/MissionBonusPopupController.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_MissionBonusNode.h"
#include "missions/UI_ThemeNode.h"
#include "net/Horoscrope.h"
#include "net/MissionAchievement.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "shop/summon/HeroSummonController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/summon/HeroSummonPopupController.h"
#include "shop/summon/HeroSummonSpecialController.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "tutorial/onboarding/TutoTourTaps_test.h"
#include "tutorial/onboarding/Tuto_Part2TestKit_test.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupName.h"

namespace {

using tutopart2kit::TutoPart2Kit;
using TutoTouchPopupsStep = Tuto_Step;

// Fixture that joins the tour kit, which supplies the screens and the tour, with the tap helpers.
// A test calls begin() with the steps already finished, builds and shows a screen, then describes
// each popup step as a PopupStep and hands it to checkPopupStep(), which does the tapping and
// checking.
class TutoTourTouchPopupsTest : public TutoPart2Kit, protected tutotaps::Taps {
  protected:
    // The kit goes first because the camera is attached under its uiRoot. The button positions in
    // the tests, such as -300, 250, count on the pixel-sized screen set here. The two templates
    // are registered for the tests that create their popups by kTemplateName.
    void SetUp() override {
        TutoPart2Kit::SetUp();
        gui::testing::UITestScene::pixelScreen(uiRoot);
        camera = gui::testing::UITestScene::addCamera(uiRoot->transform());
        listenToClicks();
        HeroSummonPopupController::registerTemplate();
        MissionBonusPopupController::registerTemplate();
    }
    // Undoes SetUp() in reverse: the click listening stops while the kit's scene still stands.
    void TearDown() override {
        stopListening();
        TutoPart2Kit::TearDown();
    }

    // Whether a real tap on the object reaches it.
    bool answers(engine::GameObject* go) {
        // The tap helper advances the engine through this callback, one frame of 0.02 s per call.
        return tapReaches(go, [this] { step(1, 0.02f); });
    }
    // Runs 40 frames of 0.02 s, so 0.8 s of engine time, after a popup opens or closes and before
    // the next check looks at the popup stack.
    void settle() { step(40, 0.02f); }
    // The device's back key, with the popups' back key on.
    void backKey() {
        // The helper gets two ways to advance time: a single frame, and the full settle() that
        // lets the popup finish closing.
        pressBackKey([this] { step(1, 0.02f); }, [this] { settle(); });
    }
    // Each call makes a new popup, so several can exist at once, as in the star test. The popup
    // name is set before the popup is shown; the default is the confirm kind, and checkPopupStep()
    // asks for the OK kind for the one it puts on top.
    GeneralPopupController* generalPopup(PopupName name = PopupName::POPUP_GENERAL_CONFIRM) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        // EXPECT_ is used because GoogleTest's ASSERT_ macros need a function that returns void. A
        // null result is passed on, and open() reports it.
        EXPECT_NE(p, nullptr);
        if (p) p->popupName = name;
        return p;
    }
    // Shows the popup and proves it is on top, so that later taps are judged against the right
    // popup. A failed ASSERT_ returns from this helper only, not from the test that called it.
    void open(PopupBaseControllerV2* p) {
        ASSERT_NE(p, nullptr);
        PopupGManager::ShowPopUp(p, false);
        settle();
        ASSERT_EQ(PopupGManager::getLatestPopup(), p);
    }

    // One popup step: `reach` brings the tour to the step, `popup` opens the popup its press
    // opened, `screenControl` is a control of the screen under it.
    struct PopupStep {
        const char* tag;
        // Runs twice in a step, once for the refused taps and once for the lesson's press, so it
        // must be repeatable and bring the same panel back each time.
        std::function<void()> reach;
        // Also called twice. It may build a new popup per call, as the summon and bonus steps do,
        // or return the same one again, as the star and unlock steps do.
        std::function<PopupBaseControllerV2*()> popup;
        const char* confirm;  // the control the lesson waits on
        const char* other;    // another control of the popup
        engine::GameObject* screenControl;
        const char* panelAfterConfirm;   // "": the tour hid its panel
        bool tapOver = true;             // a tap on a popup over it (the locked lesson ends on any button)
        bool screenAfterConfirm = true;  // the screen answers after the press (a claim waits on its reply)
    };
    // Takes one step through two passes. The first opens the popup, tries the controls that must
    // not answer, covers it with another popup, uncovers it and closes it with the back key. The
    // second reaches the step again and presses the lesson's control. The refusals come first
    // because that press moves the tour on.
    void checkPopupStep(const PopupStep& s) {
        SCOPED_TRACE(s.tag);
        // The expected panel name comes from the tour's own step table, so a PopupStep gives only
        // its tag, and an unknown tag stops the check here.
        const Tuto_Part2Controller::StepRow* row = Tuto_Part2Controller::stepRow(s.tag);
        ASSERT_NE(row, nullptr);
        s.reach();
        ASSERT_EQ(panelName(tour), row->panelTemplate);
        PopupBaseControllerV2* p = s.popup();
        open(p);
        engine::GameObject* confirm = named(p->transform(), s.confirm);
        engine::GameObject* other = named(p->transform(), s.other);
        ASSERT_NE(confirm, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(answers(other)) << "the popup's other control";
        EXPECT_FALSE(answers(s.screenControl)) << "the screen under the popup";
        // Neither refused tap may have closed the popup or opened another one over it.
        EXPECT_EQ(PopupGManager::getLatestPopup(), p);
        // A popup opened over it (a server's error, say) answers.
        GeneralPopupController* over = generalPopup(PopupName::POPUP_GENERAL_OK);
        open(over);
        if (s.tapOver) {
            EXPECT_TRUE(answers(named(over->transform(), "CenterButton"))) << "a popup over the step's popup";
        }
        // Asks the panel's cut-out directly about a point instead of tapping, so the rule is also
        // checked for the step that sets tapOver to false.
        gui::UICutOut* cut = Tuto_BlockTouch::cutOutOf(tour->_blockTouchPanelTrans.get());
        ASSERT_NE(cut, nullptr);
        EXPECT_TRUE(cut->letsThrough(engine::Vector3(0, 300, 0), gui::Vector2(0, 0)))
            << "the panel passes every touch while another popup answers";
        PopupGManager::ClosePopUp(over, false);
        settle();
        // The step's popup must be on top again before the back key is pressed, since the key is
        // meant for it and not for the popup just closed.
        ASSERT_EQ(PopupGManager::getLatestPopup(), p);
        // Closed by its back key (which the tour had turned off), nothing shuts the player in.
        backKey();
        ASSERT_NE(PopupGManager::getLatestPopup(), p) << "the back key closed the popup";
        // The panel is still up under the same name, so the tap that follows shows that it is the
        // missing popup, and not a hidden panel, that lets the screen answer.
        EXPECT_EQ(panelName(tour), row->panelTemplate);
        EXPECT_TRUE(answers(s.screenControl)) << "the popup has gone";

        // The lesson's press.
        s.reach();
        open(s.popup());
        // Read again from the popup stack because the factory may have built a new popup; the
        // confirm found in the first pass would then belong to the old one.
        p = PopupGManager::getLatestPopup();
        EXPECT_TRUE(answers(named(p->transform(), s.confirm))) << "the lesson's control";
        EXPECT_EQ(panelName(tour), s.panelAfterConfirm);
        // A popup the press leaves open (the group lesson's waits on the server) closes by its own rule.
        if (PopupGManager::getLatestPopup() == p) PopupGManager::ClosePopUp(p, false);
        settle();
        if (s.screenAfterConfirm) {
            EXPECT_TRUE(answers(s.screenControl)) << "after the lesson's press";
        }
    }

    // The progress is stored before the tour starts, so the tour begins with those steps finished.
    // The result is also kept in the field that checkPopupStep() reads.
    Tuto_Part2Controller* begin(int32_t mask) {
        storeTutorial(mask);
        tour = startTour();
        EXPECT_NE(tour, nullptr);
        return tour;
    }
    // Builds three tabs, each with its own one-time button of the same name at the same place.
    // Only the Normal tab is active, so it is the one the player can tap; the controllers'
    // references tell the three buttons apart.
    HeroSummonLayer* summonScreen() {
        auto* l = screen<HeroSummonLayer>("HeroSummonLayer");
        auto tab = [&](const char* name, bool shown) {
            auto* go = engine::GameObject::create(name, l->transform());
            go->setActive(shown);
            return std::pair{
                go,
                engine::Ref<gui::UIButton>(
                    button("SummonOneTimeBtn", go->transform(), -50, -250)->getComponent<gui::UIButton>())};
        };
        auto [n, nb] = tab("Normal", true);
        l->heroSummonController = engine::Ref<HeroSummonController>(n->addComponent<HeroSummonController>());
        l->heroSummonController->summonOneTimeBtn = nb;
        auto [s1, s1b] = tab("Special", false);
        l->heroSummonSpecialController =
            engine::Ref<HeroSummonSpecialController>(s1->addComponent<HeroSummonSpecialController>());
        l->heroSummonSpecialController->summonOneTimeBtn = s1b;
        auto [s2, s2b] = tab("Special2", false);
        l->heroSummonSpecial2Controller =
            engine::Ref<HeroSummonSpecialController>(s2->addComponent<HeroSummonSpecialController>());
        l->heroSummonSpecial2Controller->summonOneTimeBtn = s2b;
        return l;
    }
    // Builds the star screen with its input, marker and detail panel wired up, ready for show().
    // The three detail buttons stand in a row at x -250, 0 and 250, so a tap aims at one of them
    // alone.
    SelectConstellationLayer* starScreen() {
        auto* l = screen<SelectConstellationLayer>("SelectConstellationLayer");
        auto* inputGo = engine::GameObject::create("Input", l->transform());
        auto* input = inputGo->addComponent<ConstellationController2>();
        l->inputController = engine::Ref<ConstellationController2>(input);
        input->marker = engine::Ref<UI_ConstellationControlMarker>(
            engine::GameObject::create("Marker", inputGo->transform())
                ->addComponent<UI_ConstellationControlMarker>());
        auto* detailGo = engine::GameObject::create("StarDetail", l->transform());
        auto* detail = detailGo->addComponent<UI_ConstellationStarDetail>();
        auto b = [&](const char* name, float x) {
            return engine::Ref<gui::UIButton>(
                button(name, detailGo->transform(), x, 250)->getComponent<gui::UIButton>());
        };
        detail->determineButton = b("DetermineButton", -250);
        detail->extractButton = b("ExtractButton", 0);
        detail->progressButton = b("ProgressButton", 250);
        l->starDetail = engine::Ref<UI_ConstellationStarDetail>(detail);
        return l;
    }

    // Null until begin() runs, and checkPopupStep() dereferences it, so begin() has to come first.
    Tuto_Part2Controller* tour = nullptr;
};

// The progress shared by the star steps. The group extraction case adds the finished single
// extraction to it with another bitwise OR.
const int32_t kSingleStarMask = TutoTouchPopupsStep::Finished_DEMO | TutoTouchPopupsStep::Finished_BATTLE |
                                TutoTouchPopupsStep::Finished_FIRST_DRAW |
                                TutoTouchPopupsStep::Finished_STAGE_BATTLE;

TEST_F(TutoTourTouchPopupsTest, TheSummonStepsPassTheSummonButtonWhileOnThenOnlyThePopupsConfirm) {
    begin(TutoTouchPopupsStep::Finished_DEMO | TutoTouchPopupsStep::Finished_BATTLE);
    HeroSummonLayer* l = summonScreen();
    engine::GameObject* tabToggle = button("SpecialTab", l->transform(), 300, -250);
    // The screen is shown only after its buttons exist, and the tour then puts up the panel of
    // step 6.2.
    show(l);
    ASSERT_EQ(panelName(tour), "Tuto_BlockTouchPanel_6_2");
    gui::UIButton* summon = l->heroSummonController->summonOneTimeBtn.get();
    EXPECT_FALSE(answers(tabToggle)) << "another control of the summon screen";
    // Switched off while the panel is up: the player is not shut in.
    summon->setIsEnabled(false);
    EXPECT_TRUE(answers(tabToggle)) << "the summon button is off";
    summon->setIsEnabled(true);
    EXPECT_FALSE(answers(tabToggle));
    ASSERT_TRUE(answers(summon->gameObject())) << "the lesson's button";
    EXPECT_EQ(panelName(tour), "Tuto_BlockTouchPanel_6_2_1");

    checkPopupStep({"6.2.1",
                    [&] {
                        // The real tap above has already moved the tour to 6.2.1, so step 6.2's
                        // panel is put back before each click. This makes the step repeatable for
                        // the second pass.
                        tour->showArrowWithBlockTouchPanel("6.2");
                        click(l->heroSummonController->summonOneTimeBtn);
                    },
                    [&] {
                        auto* p = PopupGManager::Create<HeroSummonPopupController>(
                            HeroSummonPopupController::kTemplateName);
                        // The two controls are set apart at x -150 and 150, so a tap lands on one
                        // or the other.
                        face(named(p->transform(), HeroSummonPopupController::kCancelObjectName), -150, -160);
                        face(named(p->transform(), HeroSummonPopupController::kConfirmObjectName), 150, -160);
                        return p;
                    },
                    HeroSummonPopupController::kConfirmObjectName,
                    HeroSummonPopupController::kCancelObjectName, tabToggle, ""});
}

TEST_F(TutoTourTouchPopupsTest, TheFirstStagesBonusPopupPassesOnlyItsClaimAll) {
    begin(TutoTouchPopupsStep::Finished_DEMO | TutoTouchPopupsStep::Finished_BATTLE |
          TutoTouchPopupsStep::Finished_FIRST_DRAW);
    // The completed map has to be the one the node carries below, 362, for the bonus lesson to
    // concern this node.
    completeMap(362);
    auto* l = screen<MainMissionLayer>("MainMissionLayer");
    l->scrollView = engine::Ref<gui::UIScrollView>(
        engine::GameObject::create("Strip", l->transform())->addComponent<gui::UIScrollView>());
    auto* camGo = engine::GameObject::create("MissionThemeCamera", l->transform());
    camGo->addComponent<engine::Camera>()->orthographicSize = 1;
    l->MissionThemeCamera = engine::Ref<engine::GameObject>(camGo);
    show(l);
    auto* node = engine::GameObject::create("MapNode", l->transform())->addComponent<UI_MapNode>();
    node->map = std::make_shared<Map>();
    node->map->map_id = 362;
    auto bonus = std::make_shared<MissionAchievement>();
    bonus->id = 2;
    bonus->unlocked = true;  // claimable: the claim-all is on
    node->mapBonusList.push_back(bonus);
    node->missionBonusButton = engine::Ref<gui::UIButton>(
        button("MissionBonusButton", node->transform(), -400, 250)->getComponent<gui::UIButton>());
    l->mapNodeList.emplace_back(node);
    engine::GameObject* other = button("OtherMapNode", l->transform(), 400, 250);
    checkPopupStep({"7.4.1", [&] { click(node->missionBonusButton); },
                    [&] {
                        auto* p = PopupGManager::Create<MissionBonusPopupController>(
                            MissionBonusPopupController::kTemplateName);
                        // The popup is built anew on each pass, so the screen's reference is
                        // renewed with it and does not keep pointing at the first one.
                        l->_missionBonusPopupController = engine::Ref<MissionBonusPopupController>(p);
                        p->mapNode = engine::Ref<UI_MapNode>(node);  // its rows come from the node's bonuses
                        face(p->claimAllButton->gameObject(), 150, -160);
                        // A close button is added only when the template has none, because
                        // checkPopupStep() needs a second control that must be refused.
                        if (!named(p->transform(), "CloseButton"))
                            button("CloseButton", p->transform(), -150, -160);
                        return p;
                    },
                    "ClaimAllButton", "CloseButton", other, "", true, false});
}

TEST_F(TutoTourTouchPopupsTest, TheStarAndExtractionPopupsPassOnlyTheirConfirm) {
    begin(kSingleStarMask);
    SelectConstellationLayer* stars = starScreen();
    show(stars);
    UI_ConstellationStarDetail* detail = stars->StarDetail();
    // Both popups are made once and handed to the detail panel; the factories below return the
    // same object on each pass, so it is closed and then shown again.
    GeneralPopupController* determine = generalPopup();
    GeneralPopupController* extract = generalPopup();
    detail->determinePopupController = engine::Ref<GeneralPopupController>(determine);
    detail->extractPopupController = engine::Ref<GeneralPopupController>(extract);
    // The progress button serves as the control of the screen under the popup, as neither of the
    // two steps presses it.
    engine::GameObject* progress = detail->progressButton->gameObject();
    checkPopupStep({"11.4.1", [&] { click(detail->determineButton); }, [&] { return determine; },
                    "RightButton", "LeftButton", progress, ""});
    checkPopupStep({"11.5.2", [&] { click(detail->extractButton); }, [&] { return extract; }, "RightButton",
                    "LeftButton", progress, ""});
    stars->gameObject()->setActive(false);  // the star screen gives way to the extraction screens

    struct Case {
        const char* tag;
        int32_t mask;
        const char* panelAfterConfirm;  // the group lesson waits on the completion
    };
    for (const Case& c :
         {Case{"11.5.4.1", kSingleStarMask, ""},
          Case{"11.7.3.1", kSingleStarMask | TutoTouchPopupsStep::Finished_STAR_EXTRACTION_SINGLE,
               "Tuto_BlockTouchPanel_11_4_1"}}) {
        // Only the stored progress is replaced; the tour started by begin() carries on through
        // both cases.
        storeTutorial(c.mask);
        auto* l = screen<ExtractionLayer>("ExtractionLayer");
        const bool single = std::string(c.tag) == "11.5.4.1";
        engine::GameObject* instant = button("InstantButton", l->transform(), -300, 250);
        (single ? l->instantExtractButton : l->instantGroupExtractButton) =
            engine::Ref<gui::UIButton>(instant->getComponent<gui::UIButton>());
        engine::GameObject* other = button("StopButton", l->transform(), 300, 250);
        show(l);
        GeneralPopupController* popup = generalPopup();
        (single ? l->_instantExtractPopupController : l->_instantGroupExtractPopupController) =
            engine::Ref<GeneralPopupController>(popup);
        // In the group case the press leaves panel 11_4_1 up instead of hiding it, yet
        // screenAfterConfirm stays true: once the popup is closed, the stop button must still
        // answer.
        checkPopupStep({c.tag, [&] { click(instant); }, [&] { return popup; }, "RightButton", "LeftButton",
                        other, c.panelAfterConfirm});
        // Puts this case's layer away so that the next one is shown and tapped without it.
        l->gameObject()->setActive(false);
    }
}

TEST_F(TutoTourTouchPopupsTest, TheUnlockPopupOfThePlayersIslandPassesOnlyItsConfirm) {
    auto u = std::make_shared<User>();
    // The player holds one hero against a limit of three, so the hero list is not full.
    u->hero_limit = 3;
    u->horoscrope = Horoscrope(static_cast<int32_t>(Horoscrope::HoroscropeType::Leo));
    InfoController::GetInstance()->setInstanceInfo(u);
    auto heroes = std::make_shared<UserHeroList>();
    heroes->push_back(std::make_shared<UserHero>());
    InfoController::GetInstance()->setInstanceInfo(heroes);
    // Clearing one bit from the full set leaves the locked mission as the only unfinished step.
    begin(TutoTouchPopupsStep::AllTutorSteps & ~TutoTouchPopupsStep::Finished_LOCKED_MISSION);
    auto* l = screen<LockedMissionLayer>("LockedMissionLayer");
    l->scrollView = engine::Ref<gui::UIScrollView>(
        engine::GameObject::create("Strip", l->transform())->addComponent<gui::UIScrollView>());
    engine::GameObject* nodeGo = button("ThemeNode", l->scrollView->transform(), -300, 250);
    auto* n = nodeGo->addComponent<UI_ThemeNode>();
    n->theme = std::make_shared<Theme>();
    n->theme->theme_id = 105;
    // The same sign as the user's, Leo, which is what makes this locked node the player's own
    // island.
    n->horoscope = std::make_shared<Horoscrope>(static_cast<int32_t>(Horoscrope::HoroscropeType::Leo));
    n->isLocked = true;
    l->themeNodeList.emplace_back(n);
    engine::GameObject* other = button("OtherNode", l->transform(), 300, 250);
    show(l);
    GeneralPopupController* unlock = generalPopup();
    l->_unlockPopupController = engine::Ref<GeneralPopupController>(unlock);
    // The final false turns off the tap on the covering popup, since any button would end this
    // lesson before its own confirm is pressed.
    checkPopupStep({"14.3", [&] { click(nodeGo); }, [&] { return unlock; }, "RightButton", "LeftButton",
                    other, "", false});
    // The confirm must also have stored the step as finished, not merely hidden the panel.
    EXPECT_TRUE(stored()->IsFinishedTutor(TutoTouchPopupsStep::Finished_LOCKED_MISSION));
}

}  // namespace
