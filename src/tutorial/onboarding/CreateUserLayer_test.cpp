/*
 * Drives the player-creation form from opening to the reloaded map, against a local server that
 * answers "u/t". The helper open() stores the settings and a tutorial record in phase "4.1",
 * enters the map, stops its script and puts the form on the layer stack. The tests then tap the
 * dialog through, set the toggles and name, and run the confirm handlers. Results are read from
 * the requests the server received, the stored TutorialProgress and the recorded scene loads. That
 * state is shared between passes of a loop, so the looping tests clear it themselves.
 */
#include "tutorial/onboarding/CreateUserLayer.h"

#include "foundation/LocalSettingData.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionUpdateTutorialStep.h"
#include "net/LoopbackFixture_test.h"
#include "net/Reward.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIToggle.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/onboarding/Tuto_MapSceneTestKit_test.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {

using qbtest::GameServer;

class CreateUserLayerTest : public nettest::LoopbackTest<tutomapkit::TutoMapSceneTest> {
protected:
    // Set in the constructor because gtest calls SetUp afterwards, so the flag is already in place
    // when the base classes set up.
    CreateUserLayerTest() { quickRetry = true; }
    void SetUp() override {
        LoopbackTest::SetUp();
        // The default name has eight letters: the usual limit of 12 leaves it whole, while a limit
        // of 6 cuts it to "Newcom".
        gui::Localization::set("English", {{"[[common_default_user_name]]", "Newcomer"}});
        gui::Localization::setLanguage("English");
    }

    // The screen as the start-hero choice opens it, with hero 13 chosen; the opening
    // dialog still on screen.
    CreateUserLayer* open(int toggleReferral = 0, int maxNameLength = 12) {
        // The settings are stored before the layer is added, because the referral row and the name
        // limit already follow them when this method returns.
        auto settings = std::make_shared<LocalSettingData>();
        settings->toggleReferral = toggleReferral;
        settings->maxUserNameLength = maxNameLength;
        InfoController::GetInstance()->setInstanceInfo(settings);
        setPhase("4.1", Tuto_Data::Finished_DEMO);
        auto tuto = TutorialProgress::read();
        // The hero goes onto the record that setPhase has just prepared, so setPhase has to run
        // first. The confirm request later carries this id in its "h" field.
        tuto->selectedNewbieHeroId = 13;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        map = enter();
        if (!map) return nullptr;
        // Stops the map's own script, which would otherwise go on running beneath the form.
        map->stopAllRoutines();
        LayerController::GetInstance()->addLayer(engine::PoolTemplate::registered(CreateUserLayer::kTemplateName),
                                                 nullptr, false);
        step(2);
        return tutomapkit::layerOnStack<CreateUserLayer>();
    }
    // Gives null when there is no queue, no current popup, or a current popup of another kind, so
    // "no dialog" can also mean that something else is in front.
    static DialogPopupController* dialog() {
        auto* q = PopupQueueController::GetInstance();
        return q ? dynamic_cast<DialogPopupController*>(q->getCurrentPopup()) : nullptr;
    }
    // Taps the opening dialog through, a sentence at a time.
    bool readDialog() {
        // The dialog is looked up again after the click because that click may have closed it.
        // With no dialog open the condition holds at once; otherwise it gives up after 200 steps
        // of 0.1 s.
        return stepUntil(
            [] {
                if (auto* d = dialog()) d->onDialogClick();
                return !dialog();
            },
            200, 0.1f);
    }
    // Matches the full object name and searches inactive toggles too. A renamed toggle is found
    // only under its new name, and an unknown name gives null.
    static gui::UIToggle* sign(CreateUserLayer* s, const std::string& name) {
        for (auto* t : s->horoscropeGrid->gameObject()->getComponentsInChildren<gui::UIToggle>(true))
            if (t->gameObject()->name() == name) return t;
        return nullptr;
    }
    // Only turns toggles on, so an earlier choice has to be cleared by the caller. An unknown sign
    // or a negative slot leaves that part of the form as it is; slot 0 is male and slot 1 female.
    static void fill(CreateUserLayer* s, const std::string& zodiac, int genderSlot) {
        if (auto* t = sign(s, zodiac)) t->setValue(true);
        if (genderSlot >= 0) s->genderCheckBoxes[static_cast<size_t>(genderSlot)].uiToggle->setValue(true);
    }
    // Runs the button's handlers directly instead of simulating a tap.
    static void confirm(CreateUserLayer* s) { gui::EventDelegate::execute(s->confirmBtn->onClick); }
    static Value reply(int tutorStep, bool withReward) {
        Value u = nettest::profileBlock(71);
        // The step travels inside the profile block, under "i" and then "us". The reward sits
        // beside "i" and is nested twice; only the inner object, {"coin": 500}, ends up in
        // rewardDict.
        u["tutor_step"] = tutorStep;
        Value r{{"i", {{"us", u}}}};
        if (withReward) r["reward"] = Value{{"reward", {{"coin", 500}}}};
        return r;
    }
    int openWarnings() const {
        int n = 0;
        for (const auto& p : PopupGManager::openPopups())
            if (p && p->isShown() && p->popupName == PopupName::POPUP_GENERAL_OK) ++n;
        return n;
    }

    Tuto_MapSceneController* map = nullptr;
};

}  // namespace

TEST(CreateUserLayerSigns, TheNameBeforeTheFirstBlankNamesTheSignCaseSensitively) {
    struct Case {
        const char* name;
        int32_t sign;
    };
    // "Leo 2" is cut to "Leo" and gives 5, while "Leo2" has no blank, is compared whole and gives
    // 0. In " Leo" the blank comes first, so nothing is left to match.
    for (const Case& k : {Case{"Aries", 1}, Case{"Leo 2", 5}, Case{"leo", 0}, Case{"Capricornus", 10},
                          Case{"Pisces (12)", 12}, Case{"Leo2", 0}, Case{"", 0}, Case{" Leo", 0}})
        EXPECT_EQ(CreateUserLayer::horoscropeOfName(k.name), k.sign) << k.name;
}

TEST_F(CreateUserLayerTest, ReferralsDecideTheRowAndTheDialogAndTheNameFieldGetsTheFocusAfterIt) {
    struct Case {
        int toggle;
        bool row;
        size_t sentences;
    };
    // Toggle 2 behaves like 0: only the value 1 shows the row and adds the third sentence, not
    // just any non-zero value.
    for (const Case& k : {Case{0, false, 2}, Case{1, true, 3}, Case{2, false, 2}}) {
        SCOPED_TRACE(k.toggle);
        CreateUserLayer* s = open(k.toggle, 6);
        ASSERT_TRUE(s) << logs.dump();
        EXPECT_EQ(s->codeFrame->activeSelf(), k.row);
        EXPECT_EQ(s->inputName->characterLimit(), 6);
        EXPECT_EQ(s->titleLabel->text(), "[[common_create_user_titel]]");
        // The default name, then the limit, which cuts it.
        EXPECT_EQ(s->inputName->value(), "Newcom");
        EXPECT_TRUE(s->confirmBtn->isEnabled()) << "enabled from init, nothing chosen";
        ASSERT_TRUE(dialog());
        auto payload = std::dynamic_pointer_cast<DialogPopup>(dialog()->popupObject);
        ASSERT_TRUE(payload && payload->dialogDataList.size() == 1);
        EXPECT_EQ(payload->dialogDataList[0]->sentenceList.size(), k.sentences);
        // Three emotions are expected even when the dialog has two sentences, so the two lists
        // need not be equally long.
        EXPECT_EQ(payload->dialogDataList[0]->emotionList.size(), 3u);
        EXPECT_FALSE(payload->enableSkipBtn);
        EXPECT_FALSE(s->userNameInput->isSelected());
        ASSERT_TRUE(readDialog());
        EXPECT_TRUE(s->userNameInput->isSelected());
        // dialog() looks at whatever popup is current, so the queue is emptied and given two
        // frames before the next pass opens the form again.
        PopupGManager::CloseAllPopups(false);
        step(2);
    }
}

TEST_F(CreateUserLayerTest, TheFirstGenderOnAndTheFirstSignOnInTheGridWin) {
    CreateUserLayer* s = open();
    ASSERT_TRUE(s) << logs.dump();
    ASSERT_TRUE(readDialog());
    // Toggles of one group turn each other off: switch the group off to have two on.
    for (auto* t : s->horoscropeGrid->gameObject()->getComponentsInChildren<gui::UIToggle>(true)) t->group = 0;
    for (auto& b : s->genderCheckBoxes) b.uiToggle->group = 0;
    // Slot 1 stays on when slot 0 is switched on below, so the change from Female to Male shows
    // that position decides, not the latest tap.
    s->genderCheckBoxes[1].uiToggle->setValue(true);
    EXPECT_EQ(s->gender, CreateUserLayer::Gender::Female);
    s->genderCheckBoxes[0].uiToggle->setValue(true);
    EXPECT_EQ(s->gender, CreateUserLayer::Gender::Male);
    // Virgo stays on when Taurus is added, and the result drops from 6 to 2 because Taurus comes
    // earlier in the grid.
    sign(s, "Virgo")->setValue(true);
    EXPECT_EQ(s->horoscrope, 6);
    sign(s, "Taurus")->setValue(true);
    EXPECT_EQ(s->horoscrope, 2);
    // A toggle whose name is no sign counts as none, and stops the walk like any first one.
    sign(s, "Aries")->gameObject()->setName("aries");
    // Taurus and Virgo are still on here, yet the result is 0 and not 2: the walk does not look
    // past the unknown name for a valid one.
    sign(s, "aries")->setValue(true);
    EXPECT_EQ(s->horoscrope, 0);
    EXPECT_TRUE(logged("names no sign"));
}

TEST_F(CreateUserLayerTest, AnIncompleteFormWarnsAndEachAnsweredWarningIsMadeAfresh) {
    server->reply("u/t", GameServer::ok(GameServer::success(reply(1, true))));
    CreateUserLayer* s = open();
    ASSERT_TRUE(s) << logs.dump();
    ASSERT_TRUE(readDialog());
    struct Case {
        std::string name;
        const char* zodiac;
        int gender;
    };
    for (const Case& k : {Case{"", "Leo", 0}, Case{"Aster", "", 0}, Case{"Aster", "Leo", -1}}) {
        SCOPED_TRACE(k.name + "/" + k.zodiac);
        // All passes use the same form. Without this clearing, the Leo chosen in the first pass
        // would supply the sign that the second one means to leave out.
        for (auto* t : s->horoscropeGrid->gameObject()->getComponentsInChildren<gui::UIToggle>(true)) t->setValue(false);
        for (auto& b : s->genderCheckBoxes) b.uiToggle->setValue(false);
        s->inputName->setValue(k.name);
        fill(s, k.zodiac, k.gender);
        confirm(s);
        step(2);
        ASSERT_TRUE(s->_userInfoWarningPopupl);
        // Taken as a plain pointer before the click, since answering the warning empties the
        // layer's own reference.
        GeneralPopupController* warning = s->_userInfoWarningPopupl.get();
        EXPECT_EQ(warning->popupName, PopupName::POPUP_GENERAL_OK);
        // A warning left over from the previous pass would make this two.
        EXPECT_EQ(openWarnings(), 1);
        warning->onCenterBtnClick();
        step(10);
        EXPECT_FALSE(s->_userInfoWarningPopupl) << "forgotten when answered";
    }
    // Counted over all three passes: the form is checked before any request goes out.
    EXPECT_EQ(server->requestCount("u/t"), 0);
}

TEST_F(CreateUserLayerTest, ACompleteConfirmSendsTheFormAndSuccessStoresTheProgressAndLoadsTheMap) {
    struct Case {
        std::string code;
        bool reward;
    };
    for (const Case& k : {Case{"", true}, Case{"REF42", false}}) {
        SCOPED_TRACE(k.code);
        // Old requests and scene loads are dropped in each pass. Otherwise the second would count
        // two requests, and its wait for a scene load would end at once on the first pass's entry.
        server->clear();
        server->reply("u/t", GameServer::ok(GameServer::success(reply(1, k.reward))));
        Loading::resetForTests();
        // Stored beforehand so that the check after success can tell a changed value from one that
        // was never touched.
        UserDefaultGManager::GetInstance()->Save("v9", "asset_ver", UserDefaultGManager::FileType::UserDefault);
        CreateUserLayer* s = open();  // referrals off: the code label is still read
        ASSERT_TRUE(s) << logs.dump();
        ASSERT_TRUE(readDialog());
        s->referralInput->setValue(k.code);
        fill(s, "Leo", 1);  // the untouched default name counts as a name
        // Cleared just before confirming, so the tracking line found later must come from this
        // confirm and not from opening the map.
        logs.clear();
        confirm(s);
        // Checked before any pumping: the loading state is already on when the confirm handler
        // returns.
        EXPECT_TRUE(Loading::IsActive());
        ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); })) << logs.dump();
        auto reqs = server->requests();
        ASSERT_EQ(reqs.size(), 1u);
        const auto& r = reqs[0];
        EXPECT_TRUE(r.accepted) << r.rejectReason;
        EXPECT_EQ(r.field("n"), "Newcomer");
        // The second gender slot is sent as 2, so the wire value is the slot plus one; Leo is sent
        // by its number, 5.
        EXPECT_EQ(r.field("g"), "2");
        EXPECT_EQ(r.field("z"), "5");
        EXPECT_EQ(r.field("h"), "13");
        // Without a code the field is left out altogether, not sent blank.
        EXPECT_EQ(r.hasField("r"), !k.code.empty());
        if (!k.code.empty()) {
            EXPECT_EQ(r.field("r"), k.code);
        }
        // The field "i" is itself JSON text. The size check below completes the loop: all 15 names
        // are present with empty lists, and no other name is.
        const Value lists = Value::parse(r.field("i"));
        for (const char* b : {"us", "ui", "uh", "ut", "ug", "uf", "uc", "se", "un", "uu", "ub", "ux", "pr", "mp", "tp"})
            EXPECT_EQ(lists.at(b), Value::array()) << b;
        EXPECT_EQ(lists.size(), 15u);
        auto tuto = TutorialProgress::read();
        // The server's step 1 is combined bit by bit with the battle flag, so neither replaces the
        // other.
        EXPECT_EQ(tuto->tutor_step, 1 | Tuto_Data::Finished_BATTLE);
        EXPECT_EQ(tuto->current_phase, "5.15");
        if (k.reward) {
            ASSERT_TRUE(tuto->completeTutoReward && tuto->completeTutoReward->rewardDict);
            EXPECT_EQ(*tuto->completeTutoReward->rewardDict, (Value{{"coin", 500}}));
        } else {
            EXPECT_FALSE(tuto->completeTutoReward);
        }
        EXPECT_TRUE(logged("TrackType : User, step : 12<"));
        EXPECT_EQ(UserDefaultGManager::GetInstance()->Load("asset_ver", UserDefaultGManager::FileType::UserDefault, "x"), "");
        EXPECT_EQ(Loading::sceneLoads().back().sceneName, "Tuto_MapScene");
        EXPECT_EQ(server->requestCount("u/c"), 0) << "no step request is sent here";
        // Let the reload run, so the next case starts from a fresh map.
        EXPECT_TRUE(pump([] { return !Loading::IsActive(); }));
        // Waits for pending saves so that none is still writing when the next pass, or the
        // teardown, begins.
        SerializationGManager::waitForInGameDataSaves();
    }
}

TEST_F(CreateUserLayerTest, ARefusedRequestKeepsTheFormAndTheProgressAndASecondConfirmSendsAnew) {
    // One confirm uses up both refusals, the first send and its automatic repeat. The third reply
    // is left for the second confirm, which brings the request count from 2 to 3.
    server->replySequence("u/t", {GameServer::ok(GameServer::failure("100002", "[[popup_busy]]")),
                                  GameServer::ok(GameServer::failure("100002", "[[popup_busy]]")),
                                  GameServer::ok(GameServer::success(reply(1, true)))});
    CreateUserLayer* s = open();
    ASSERT_TRUE(s) << logs.dump();
    ASSERT_TRUE(readDialog());
    s->inputName->setValue("Aster");
    fill(s, "Pisces", 0);
    confirm(s);
    // The request base sends it once more, then shows its error popup.
    ASSERT_TRUE(pump([&] { return server->requestCount("u/t") == 2; })) << logs.dump();
    // The condition is never true, so this simply runs the loop for 300 ms and lets the failure be
    // handled before the state is checked. Its result is ignored on purpose.
    pump([] { return false; }, std::chrono::milliseconds(300));
    auto tuto = TutorialProgress::read();
    EXPECT_EQ(tuto->tutor_step, Tuto_Data::Finished_DEMO);
    EXPECT_EQ(tuto->current_phase, "4.1");
    EXPECT_EQ(tuto->selectedNewbieHeroId, 13);
    EXPECT_TRUE(Loading::sceneLoads().empty());
    EXPECT_EQ(s->userNameLabel->text(), "Aster");
    EXPECT_EQ(s->horoscrope, 12);
    EXPECT_EQ(s->gender, CreateUserLayer::Gender::Male);
    // A success callback of another request kind changes nothing.
    ActionUpdateTutorialStep other;
    // The layer tells replies apart by action name, so this one must not move the phase on.
    other.setActionName(ActionName::ACTION_UPDATE_TUTORIAL_STEP);
    s->actionSuccess(other);
    EXPECT_EQ(TutorialProgress::read()->current_phase, "4.1");
    // Nothing is filled in again: the name "Aster" in the third request comes from the form that
    // survived the refusal.
    confirm(s);
    ASSERT_TRUE(pump([&] { return !Loading::sceneLoads().empty(); })) << logs.dump();
    EXPECT_EQ(server->requestCount("u/t"), 3);
    EXPECT_EQ(server->requests().back().field("n"), "Aster");
    EXPECT_EQ(TutorialProgress::read()->current_phase, "5.15");
}
