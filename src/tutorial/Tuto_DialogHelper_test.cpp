/*
 * Checks the tutorial dialog script and the wait that plays it. The script tests compare what
 * getDialogDataList returns with expectations built by three small factories: one for heroes, one
 * for the guide and one for the unnamed speaker. The wait tests start WaitForDialog against the
 * popup queue, advance engine time by fixed steps, and watch the routine, the dialog on show and
 * the log. Order matters in them, because a close is noticed only when the routine next tests its
 * flag.
 */
#include "tutorial/Tuto_DialogHelper.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIRoot.h"
#include "ui/DialogPopup.h"
#include "ui/DialogPopupController.h"
#include "ui/PopupCallBack.h"
#include "ui/PopupQueueController.h"

namespace {

const std::string kTutoDialogGuideModel = "#npc_002-spine";
const std::string kTutoDialogUnnamedModel = "#hero_154-spine";
// Plain text, not a [[key]]: it must come out unchanged even while a localize hook is set, which
// the localisation test checks.
const std::string kTutoDialogHidden = "？？？";

// For "94" this gives "[[dialog_tuto_94_content]]". With no localize hook set the built data holds
// this raw key, so the table can compare against it directly.
std::string tutoDialogKey(const std::string& n) {
    return "[[dialog_tuto_" + n + "_content]]";
}
// Takes the speaker's code, not the line number. Codes 17, 36, 45, 33 and 47 share one model, yet
// each has a name key of its own.
std::string tutoDialogSpeakerKey(const std::string& code) {
    return "[[dialog_tuto_" + code + "_paperdoll]]";
}

// One expected entry.
struct TutoDialogWant {
    std::string model, name;
    DialogData::Direction side;
    std::vector<std::string> sentences;
    // Runs parallel to sentences: the emotion at an index belongs to the sentence at the same
    // index.
    std::vector<DialogData::Emotion> emotions;
    std::string sound;
};

// A hero entry holds one sentence with no emotion. The code fixes model, side and name key, while
// n fixes the sentence key: ("16", "95", "sfx_1022") expects "#hero_163-spine" on the right, named
// "[[dialog_tuto_16_paperdoll]]", saying "[[dialog_tuto_95_content]]".
TutoDialogWant tutoDialogHero(const std::string& code, const std::string& n, const std::string& sound = "") {
    static const std::map<std::string, std::pair<std::string, DialogData::Direction>> roster = {
        {"17", {"#hero_157-spine", DialogData::Direction::Left}},
        {"16", {"#hero_163-spine", DialogData::Direction::Right}},
        {"36", {"#hero_157-spine", DialogData::Direction::Left}},
        {"45", {"#hero_157-spine", DialogData::Direction::Left}},
        {"32", {"#hero_163-spine", DialogData::Direction::Right}},
        {"33", {"#hero_157-spine", DialogData::Direction::Left}},
        {"46", {"#hero_163-spine", DialogData::Direction::Right}},
        {"47", {"#hero_157-spine", DialogData::Direction::Left}}};
    // at() throws for a code that is not in the roster, so a mistyped code in the table fails the
    // test and cannot pass as an empty speaker.
    const auto& r = roster.at(code);
    return {r.first, tutoDialogSpeakerKey(code), r.second, {tutoDialogKey(n)}, {DialogData::Emotion::None},
            sound};
}
// The guide can say several lines within one entry, so the pairs are split into the two parallel
// lists. With {"133", None} and {"134", None} the result is one entry with two sentences, not two
// entries.
TutoDialogWant tutoDialogGuide(bool named, std::vector<std::pair<std::string, DialogData::Emotion>> lines) {
    TutoDialogWant w{kTutoDialogGuideModel,
                     named ? "[[common_gacha]]" : kTutoDialogHidden,
                     DialogData::Direction::Left,
                     {},
                     {},
                     ""};
    for (auto& [n, e] : lines) {
        w.sentences.push_back(tutoDialogKey(n));
        w.emotions.push_back(e);
    }
    return w;
}
TutoDialogWant tutoDialogUnnamed(const std::string& n) {
    return {kTutoDialogUnnamedModel, kTutoDialogHidden,           DialogData::Direction::Right,
            {tutoDialogKey(n)},      {DialogData::Emotion::None}, ""};
}

class TutoDialogHelperTest : public qbtest::EngineTest {
  protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
    void TearDown() override {
        // The hook is static and would outlive this test. Left set, it would change the raw keys
        // that the table test expects.
        DataModelBase::setLocalizeHook(nullptr);
        qbtest::EngineTest::TearDown();
    }
};

// The rows stand in the script's own order, because the collected tags are compared with tags() as
// a sequence at the end. A tag added to the script without a row here, or moved, fails that last
// check.
TEST_F(TutoDialogHelperTest, TheScriptOfEveryTag) {
    const auto None = DialogData::Emotion::None;
    const std::vector<std::pair<std::string, std::vector<TutoDialogWant>>> table = {
        {"1.2",
         {tutoDialogHero("17", "94", "sfx_1016"), tutoDialogHero("16", "95", "sfx_1022"),
          tutoDialogHero("17", "96", "")}},
        {"1.3",
         {tutoDialogHero("17", "14"), tutoDialogHero("16", "16"), tutoDialogHero("17", "17", "sfx_1017")}},
        {"1.5.1", {tutoDialogHero("16", "107"), tutoDialogHero("36", "108"), tutoDialogHero("16", "109")}},
        {"5.9",
         {tutoDialogUnnamed("114"), tutoDialogGuide(false, {{"115", DialogData::Emotion::Angry}}),
          tutoDialogGuide(false, {{"116", None}}), tutoDialogGuide(false, {{"117", None}}),
          tutoDialogGuide(true, {{"118", None}})}},
        {"5.12.1",
         {tutoDialogGuide(true, {{"119", DialogData::Emotion::Shock}, {"120", None}, {"121", None}})}},
        {"move_fail", {tutoDialogGuide(true, {{"44", DialogData::Emotion::Happy}})}},
        {"move_fail_1_3", {tutoDialogHero("17", "97")}},
        {"move_fail_1_5_0", {tutoDialogHero("17", "106")}},
        {"game_over", {tutoDialogGuide(true, {{"38", DialogData::Emotion::Sad}})}},
        {"9.3.4", {tutoDialogHero("45", "45")}},
        {"9.3.5", {tutoDialogHero("32", "32", "sfx_1025"), tutoDialogHero("33", "33", "sfx_1020")}},
        {"9.3.8", {tutoDialogHero("46", "111"), tutoDialogHero("47", "112")}},
        {"9.3.9", {tutoDialogHero("46", "48", "sfx_1026"), tutoDialogHero("47", "49", "sfx_1021")}},
        {"362_3",
         {tutoDialogGuide(
             true,
             {{"137", None}, {"176", None}, {"177", None}, {"178", None}, {"179", None}, {"138", None}})}},
        {"362_8", {tutoDialogGuide(true, {{"133", None}, {"134", None}})}},
        {"362_8.2", {tutoDialogGuide(true, {{"135", None}})}},
        {"362_8.3", {tutoDialogGuide(true, {{"140", None}})}},
        {"362_13", {tutoDialogGuide(true, {{"155", None}, {"141", None}})}},
        {"363_13", {tutoDialogGuide(true, {{"147", None}})}},
        {"364_2", {tutoDialogGuide(true, {{"149", None}})}},
        {"364_2.1", {tutoDialogGuide(true, {{"150", None}})}},
    };
    ASSERT_EQ(table.size(), 21u);
    std::vector<std::string> tags;
    for (const auto& [tag, wants] : table) {
        SCOPED_TRACE(tag);
        tags.push_back(tag);
        auto list = Tuto_DialogHelper::getDialogDataList(tag);
        // Must be fatal: the loop runs to the list's size and uses the same index on wants, so a
        // longer list would read past its end.
        ASSERT_EQ(list.size(), wants.size());
        for (size_t i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& d = *list[i];
            const auto& w = wants[i];
            EXPECT_EQ(d.assetKey, w.model);
            EXPECT_EQ(d.displayName, w.name);
            EXPECT_EQ(d.real_Direction, w.side);
            EXPECT_EQ(d.sentenceList, w.sentences);
            EXPECT_EQ(d.emotionList, w.emotions);
            EXPECT_EQ(d.soundAssetKey, w.sound);
            // Position and dimming are the same for all entries, so they are checked here and have
            // no field in TutoDialogWant.
            EXPECT_EQ(d.real_Position, DialogData::Position::P_3);
            EXPECT_TRUE(d.backgroundDim);
        }
    }
    EXPECT_EQ(Tuto_DialogHelper::tags(), tags);
}

// Near misses in case, spaces and punctuation give an empty list. "362_8.1" looks plausible beside
// "362_8" and "362_8.2" but has no entry. The closing check on "1.2" shows that the lookup itself
// still works.
TEST_F(TutoDialogHelperTest, OnlyTheExactTagIsInTheScript) {
    for (const char* tag : {"", "1.2 ", " 1.2", "MOVE_FAIL", "Move_fail", "362_8.1", "1.2.", "game over"})
        EXPECT_TRUE(Tuto_DialogHelper::getDialogDataList(tag).empty()) << "\"" << tag << "\"";
    EXPECT_EQ(Tuto_DialogHelper::getDialogDataList("1.2").size(), 3u);
}

TEST_F(TutoDialogHelperTest, SentencesAndNamesAreLocalisedWhenTheListIsBuilt) {
    DataModelBase::setLocalizeHook([](const std::string& key) { return "<" + key + ">"; });
    auto list = Tuto_DialogHelper::getDialogDataList("5.9");
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0]->sentenceList, std::vector<std::string>{"<[[dialog_tuto_114_content]]>"});
    EXPECT_EQ(list[1]->displayName, kTutoDialogHidden);
    EXPECT_EQ(list[4]->displayName, "<[[common_gacha]]>");
    auto hero = Tuto_DialogHelper::getDialogDataList("1.2");
    EXPECT_EQ(hero[0]->displayName, "<[[dialog_tuto_17_paperdoll]]>");
    // A second hook must show in the next list built for the same tag, which proves that localised
    // text is not kept from one call to the next.
    DataModelBase::setLocalizeHook([](const std::string& key) { return "again " + key; });
    EXPECT_EQ(Tuto_DialogHelper::getDialogDataList("1.2")[0]->displayName,
              "again [[dialog_tuto_17_paperdoll]]");
}

// A scene component that answers the dialog's buttons.
class TutoDialogCaller : public engine::MonoBehaviour, public PopupCallBack {
  public:
    // Answers in order of arrival, so a test can check both which button was reported and that it
    // was reported once.
    std::vector<std::string> heard;
    void onLeftBtnClick(std::shared_ptr<Popup>) override { heard.push_back("left"); }
    void onRightBtnClick(std::shared_ptr<Popup>) override { heard.push_back("right"); }
    void onCenterBtnClick(std::shared_ptr<Popup>) override { heard.push_back("center"); }
};

class TutoDialogHelperWaitTest : public TutoDialogHelperTest {
  protected:
    void SetUp() override {
        TutoDialogHelperTest::SetUp();
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        queue = PopupQueueController::GetInstance();
        caller = engine::GameObject::create("Scene")->addComponent<TutoDialogCaller>();
    }
    // Null both when no popup is current and when the current one is of another type, since the
    // cast fails for either.
    DialogPopupController* shown() const {
        return queue ? dynamic_cast<DialogPopupController*>(queue->getCurrentPopup()) : nullptr;
    }
    PopupQueueController* queue = nullptr;
    TutoDialogCaller* caller = nullptr;
};

// The expected times fit a flag tested every 0.5 s: the tests at 0.5 and 1.0 s find the dialog
// open, the close at 1.2 s goes unnoticed at 1.4 s, and the test at 1.5 s ends the wait.
TEST_F(TutoDialogHelperWaitTest, TheCallerGoesOnAtTheFirstTestAfterTheClose) {
    double start = engine::Time::time();
    auto wait = Tuto_DialogHelper::WaitForDialog(caller, "362_8");
    DialogPopupController* d = shown();
    ASSERT_NE(d, nullptr);
    auto payload = std::dynamic_pointer_cast<DialogPopup>(d->popupObject);
    ASSERT_TRUE(payload);
    EXPECT_FALSE(payload->enableSkipBtn);
    ASSERT_EQ(payload->dialogDataList.size(), 1u);
    EXPECT_EQ(payload->dialogDataList[0]->sentenceList.size(), 2u);
    // The player closes it at 1.2 s.
    step(12, 0.1f);
    EXPECT_NEAR(engine::Time::time() - start, 1.2, 1e-6);
    ASSERT_TRUE(payload->onDialogClose);
    // Calling the payload's callback takes the place of the player's close, so the moment of
    // closing is exact and no popup animation adds to it.
    payload->onDialogClose();
    step(2, 0.1f);
    EXPECT_TRUE(wait.isRunning());  // 1.4 s
    step(1, 0.1f);
    EXPECT_TRUE(wait.isDone());  // 1.5 s
    EXPECT_FALSE(logs.contains("WaitForFlagUp Timed out"));
}

TEST_F(TutoDialogHelperWaitTest, TappingThroughTheLinesEndsTheWaitAndAnswersTheScene) {
    auto wait = Tuto_DialogHelper::WaitForDialog(caller, "9.3.5");
    DialogPopupController* d = shown();
    ASSERT_NE(d, nullptr);
    // The dialog may be destroyed while the loop steps. The Ref then turns false and ends the
    // loop, where the raw pointer would dangle.
    engine::Ref<DialogPopupController> dialog(d);
    step(30, 1.0f / 60);
    // Half a second passes between taps. "9.3.5" has two entries of one sentence each, so ten taps
    // are ample, and the limit keeps a dialog that ignores taps from looping forever.
    for (int i = 0; i < 10 && dialog && !dialog->killPopupStarted(); ++i) {
        dialog->onDialogClick();
        step(30, 1.0f / 60);
    }
    // The dialog's end does not finish the routine by itself; it still has to reach its next flag
    // test, so time must go on.
    ASSERT_TRUE(stepUntil([&] { return wait.isDone(); }, 600)) << logs.dump();
    EXPECT_EQ(caller->heard, std::vector<std::string>{"left"});
    EXPECT_FALSE(logs.contains("WaitForFlagUp Timed out"));
}

TEST_F(TutoDialogHelperWaitTest, ADialogNeverClosedIsClosedAfterThreeHundredSeconds) {
    auto wait = Tuto_DialogHelper::WaitForDialog(caller, "game_over");
    engine::Ref<DialogPopupController> dialog(shown());
    ASSERT_TRUE(dialog);
    // 599 steps of 0.5 s make 299.5 s, and the single step below reaches 300 s. Half a second is
    // exact in binary, so no rounding error shifts the limit across a step.
    step(599, 0.5f);  // 299.5 s
    EXPECT_TRUE(wait.isRunning());
    EXPECT_FALSE(logs.contains("WaitForFlagUp Timed out: f:"));
    step(1, 0.5f);
    EXPECT_TRUE(wait.isDone());
    EXPECT_EQ(logs.count("WaitForFlagUp Timed out: f:", engine::LogLevel::Error), 1);
    // The time-out closes the dialog.
    EXPECT_TRUE(!dialog || dialog->killPopupStarted() || queue->getCurrentPopup() != dialog.get())
        << logs.dump();
    // Two more seconds let the closing dialog finish and leave the queue.
    step(120, 1.0f / 60);
    EXPECT_EQ(queue->getCurrentPopup(), nullptr);
}

// The tag differs from a real one only by its trailing space. The wait is already done before any
// step, nothing is queued, and the quotes in the logged tag make the space visible.
TEST_F(TutoDialogHelperWaitTest, AnUnknownTagEndsAtOnceWithOneError) {
    auto wait = Tuto_DialogHelper::WaitForDialog(caller, "362_8 ");
    EXPECT_TRUE(wait.isDone());
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 1) << logs.dump();
    EXPECT_TRUE(logs.contains("\"362_8 \""));
}

// Unlike an unknown tag, this case still goes through the timed wait: nothing is shown, yet the
// routine is running at 0.4 s and ends at its first flag test at 0.5 s.
TEST_F(TutoDialogHelperWaitTest, WithTheQueueSwitchedOffTheCallerGoesOnAtTheFirstTest) {
    PopupQueueController::ENABLE_POPUP = false;
    auto wait = Tuto_DialogHelper::WaitForDialog(caller, "1.2");
    EXPECT_EQ(shown(), nullptr);
    step(4, 0.1f);
    EXPECT_TRUE(wait.isRunning());
    step(1, 0.1f);
    EXPECT_TRUE(wait.isDone());
}

}  // namespace
