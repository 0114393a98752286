// The mission bonus popup over a map node's achievements from the loopback game server:
// the row order and states, one claim and claim-all on the wire, the rows and the stored
// list marked claimed, the two-line description and back while rewards fly.
#include <gtest/gtest.h>

#include "MissionsFixture_test.h"
#include "missions/MissionBonusPopupController.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_MissionBonusNode.h"
#include "net/ActionClaimAchievementReward.h"
#include "net/ActionGetAchievementList.h"
#include "net/LoopbackFixture_test.h"
#include "net/MissionAchievement.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "foundation/UserDefaultGManager.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/Loading.h"
#include "ui/UIBetterGrid.h"
#include "ui/PopupGManager.h"

namespace {

using namespace missionstest;

// Keeps the buttons the popup answers with, in order, so a test can tell no answer yet from
// exactly one BACK.
class RecordingOpener : public IPopupCallBack {
public:
    std::vector<PopupButton> answers;
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton b) override { answers.push_back(b); }
};

// Fixture that serves one map's achievements from the loopback server and opens the popup over a
// node of that map. A test calls openFor first, since node and popup are null until then, then
// willAnswer before it triggers a claim, then answered to wait for the result.
class MissionBonusPopupTest : public nettest::LoopbackTest<MissionsTest> {
protected:
    MissionBonusPopupTest() { accessToken = "at-missions"; }
    void SetUp() override {
        LoopbackTest::SetUp();
        engine::Clock::useSystem();  // the server checks request times against the real clock
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::replaceKey("[[achi_long]]",
                                      "Clear the harbour map without losing a single hero and with every chest opened "
                                      "before the boss appears at the end of the last district");
        gui::Localization::replaceKey("[[common_claim_reward]]", "Claim");
        gui::Localization::replaceKey("[[common_claimed_reward]]", "Claimed");
        gui::Localization::replaceKey("[[common_not_finish]]", "Not yet");
        // openFor creates the popup by kTemplateName, so the template has to be registered before
        // a test body runs.
        MissionBonusPopupController::registerTemplate();
        // The row behind map(11) in openFor; its id is also the key under which the achievement
        // list is served.
        writeMaps({mapRow(11, 1, 1, R"({"energy": 10})")});
        opener = std::make_shared<RecordingOpener>();
    }
    // The default description is a key with no replacement text in SetUp, so a row shows the key
    // itself, which is what the long-description test compares with.
    static Value achievement(int id, int unlocked, int claimed, const char* description = "[[achi_short]]") {
        return Value{{"achievement_id", id}, {"name", "[[achi_name]]"}, {"description", description}, {"step", 1},
                     {"progress", 1}, {"unlocked", unlocked}, {"claimed", claimed}, {"reward", Value{{"coin", 10}}}};
    }
    // The map's achievements from the server, stored, and a map node showing them (its own
    // objects, as the mission screens keep them apart from the store's).
    void openFor(const Value& mapList) {
        auto get = make<ActionGetAchievementList>();
        get->setParams(0, 1);
        ASSERT_TRUE(exchange(*get, "i:ua", Value{{"i", {{"ua", Value{{"1", {{"11", mapList}}}}}}}}));
        // The store receives a clone because the node keeps the request's own objects. With shared
        // objects, marking a row claimed would also change the stored list, and claimedInStore
        // could not show that the popup updated the store itself.
        InfoController::GetInstance()->setInstanceInfo(
            InfoController::cloneModel(std::make_shared<ModelList<MissionAchievement>>(get->userMissionAchievementList)));
        engine::GameObject* nodeObject = engine::GameObject::create("MapNode");
        UI_MapNode::buildTemplate(nodeObject);
        node = nodeObject->getComponent<UI_MapNode>();
        node->init(map(11), &get->userMissionAchievementList);
        popup = PopupGManager::Create<MissionBonusPopupController>(MissionBonusPopupController::kTemplateName);
        ASSERT_NE(popup, nullptr);
        popup->popupCallBack = PopupCallBackRef(opener);
        // Runs for each achievement the popup applies, so the counter tells how many were handled.
        // The list is compared by address: the popup has to pass the node's own mapBonusList, not
        // a copy of it.
        popup->OnClaimRewardSuccessCallback = [this](UI_MapNode* n, const MissionBonusPopupController::AchievementList& l,
                                                     const std::shared_ptr<ModelList<MissionAchievement>>& stored) {
            ++claimCallbacks;
            EXPECT_EQ(n, node);
            EXPECT_EQ(&l, &node->mapBonusList);
            EXPECT_EQ(stored, InfoController::GetInstance()->getInstanceInfo<ModelList<MissionAchievement>>());
        };
        popup->mapNode = engine::Ref<UI_MapNode>(node);
        // Forgets the list request, so that requests()[0] in the tests is the claim.
        server->clear();
        PopupGManager::ShowPopUp(popup, false);
        step(3);
    }
    std::vector<int> rowIds() const {
        std::vector<int> ids;
        // A missing row is reported as -1, so the comparison fails with a readable list instead of
        // dereferencing null.
        for (const auto& r : popup->_messageNodeList) ids.push_back(r ? r->achievementData->id : -1);
        return ids;
    }
    // The server's answer to the next claim.
    void willAnswer(const Value& results) {
        server->reply("a/g", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"claim_result_list", results}})));
    }
    // Waits for the popup's claim to be answered and applied.
    bool answered() {
        // Needs a callback as well as an idle loading screen, because the loading screen alone is
        // also idle before anything is sent. The counter adds up over a test, so a second claim in
        // the same test has to set it back to 0 first.
        return pump([this] { return claimCallbacks > 0 && !Loading::IsActive(); });
    }
    static bool claimedInStore(int id) {
        // Reads the stored list afresh on each call. An id that is not in the list gives false,
        // the same as an unclaimed one.
        for (const auto& a : *InfoController::GetInstance()->getInstanceInfo<ModelList<MissionAchievement>>())
            if (a->id == id) return a->claimed;
        return false;
    }
    static Value bundle(int coin) { return Value{{"reward", {{"reward", {{"coin", coin}}}}}}; }

    std::shared_ptr<RecordingOpener> opener;
    UI_MapNode* node = nullptr;
    MissionBonusPopupController* popup = nullptr;
    int claimCallbacks = 0;
};

TEST_F(MissionBonusPopupTest, RowsShowClaimableLockedThenClaimedAndClaimAllSendsBothOnTheWire) {
    openFor(Value::array({achievement(1, 1, 1), achievement(2, 1, 0), achievement(3, 0, 0), achievement(4, 1, 0)}));
    // The server sent 1, 2, 3, 4. The claimable 2 and 4 come first in the order they were sent,
    // then the locked 3, then the claimed 1.
    ASSERT_EQ(rowIds(), (std::vector<int>{2, 4, 3, 1}));
    const auto& rows = popup->_messageNodeList;
    for (int k : {0, 1}) {
        EXPECT_TRUE(rows[k]->receiveButton->isEnabled()) << k;
        EXPECT_EQ(rows[k]->receiveButtonLabel->text(), "Claim") << k;
        EXPECT_TRUE(rows[k]->starSprite->gameObject()->activeSelf()) << k;
    }
    EXPECT_TRUE(rows[2]->receiveButton->gameObject()->activeSelf());
    EXPECT_FALSE(rows[2]->receiveButton->isEnabled());
    EXPECT_EQ(rows[2]->receiveButtonLabel->text(), "Not yet");
    EXPECT_FALSE(rows[2]->starSprite->gameObject()->activeSelf());
    EXPECT_FALSE(rows[3]->receiveButton->gameObject()->activeSelf());
    EXPECT_TRUE(rows[3]->receivedStamp->gameObject()->activeSelf());
    EXPECT_EQ(rows[3]->receivedLabel->text(), "Claimed");
    // The second row lies exactly one cell below the first, whose y is 0, so its y is the negative
    // cell height.
    EXPECT_FLOAT_EQ(rows[1]->transform()->localPosition().y, -popup->bGrid->cellHeight);
    EXPECT_TRUE(popup->claimAllButton->isEnabled());

    willAnswer(Value{{"2", bundle(5)}, {"4", bundle(7)}});
    gui::UICamera::click(popup->claimAllButton->gameObject());
    // Checked before the network is pumped, so the button is turned off by the click itself and a
    // second click cannot send the same ids again.
    EXPECT_FALSE(popup->claimAllButton->isEnabled());
    ASSERT_TRUE(answered());
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(reqs[0].accepted) << reqs[0].rejectReason;
    EXPECT_EQ(reqs[0].route, "a/g");
    // Both ids travel in one request, in the order of the rows.
    EXPECT_EQ(reqs[0].field("l"), "[2,4]");
    for (int k : {0, 1}) {
        EXPECT_TRUE(rows[k]->achievementData->claimed) << k;
        EXPECT_FALSE(rows[k]->receiveButton->gameObject()->activeSelf()) << k;
        EXPECT_TRUE(rows[k]->receivedStamp->gameObject()->activeSelf()) << k;
    }
    // Index 1 is the server's order, where id 2 is second; on screen the same object is row 0.
    EXPECT_TRUE(node->mapBonusList[1]->claimed) << "the rows hold the node's own achievements";
    EXPECT_TRUE(claimedInStore(2));
    EXPECT_TRUE(claimedInStore(4));
    EXPECT_FALSE(claimedInStore(3));
    // One callback and one flight for each of the two rewards. The flights are still counted here
    // because answered waits for the reply, not for the animation.
    EXPECT_EQ(claimCallbacks, 2);
    EXPECT_EQ(popup->stillPlayingGFX, 2);
}

TEST_F(MissionBonusPopupTest, ClaimingTheOnlyClaimableRowDisablesClaimAllBeforeTheSend) {
    openFor(Value::array({achievement(1, 1, 1), achievement(2, 1, 0), achievement(3, 0, 0)}));
    ASSERT_EQ(rowIds(), (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(popup->claimAllButton->isEnabled());
    willAnswer(Value{{"2", bundle(5)}});
    gui::UICamera::click(popup->_messageNodeList[0]->receiveButton->gameObject());
    // With ids 1 claimed and 3 locked, claiming 2 leaves nothing to claim, so the claim-all button
    // goes off together with the row's own button.
    EXPECT_FALSE(popup->claimAllButton->isEnabled()) << "before the request is answered";
    EXPECT_FALSE(popup->_messageNodeList[0]->receiveButton->isEnabled());
    ASSERT_TRUE(answered());
    EXPECT_EQ(server->requests()[0].field("l"), "[2]");
    EXPECT_TRUE(claimedInStore(2));
    // A success for another request changes nothing.
    ActionClaimAchievementReward other;
    // Id 3 is the locked row at index 1. Were the popup to apply a success it had not asked for,
    // this row would turn claimed and the callback count would rise to 2.
    other.achievementIdList = {3};
    popup->actionSuccess(other);
    EXPECT_FALSE(popup->_messageNodeList[1]->achievementData->claimed);
    EXPECT_EQ(claimCallbacks, 1);
}

TEST_F(MissionBonusPopupTest, AClaimWithoutItsRewardMarksTheRowClaimedWithoutAFlight) {
    openFor(Value::array({achievement(2, 1, 0), achievement(4, 1, 0)}));
    // Id 4 is answered with a plain string where an object holding a reward is expected. The claim
    // still counts as made, so the row and the store are marked, but nothing flies and an error is
    // logged.
    willAnswer(Value{{"2", bundle(5)}, {"4", "no reward"}});
    popup->onClaimAllReward();
    ASSERT_TRUE(answered());
    EXPECT_TRUE(popup->_messageNodeList[1]->achievementData->claimed);
    EXPECT_TRUE(claimedInStore(4));
    EXPECT_EQ(popup->stillPlayingGFX, 1) << "only the row with a reward flies";
    EXPECT_TRUE(logs.contains("came back without its reward", engine::LogLevel::Error)) << logs.dump();
}

TEST_F(MissionBonusPopupTest, TheToursAchievementDuringTheTourCountsNoFlightAndMarksTheStageFinished) {
    struct Case {
        int32_t tutorStep;
        // The id passed to OnClaimReward. The tour's own id is set to 2 below, so 4 stands for an
        // ordinary achievement claimed during the tour.
        int claimedId;
        // The value of stillPlayingGFX right after the answer. In the first case it is 0, so back
        // would not have to wait for that reward.
        int expectedFlights;
        bool stageFinished;
    };
    // Only the tour's own achievement before the stage checkpoint skips the count.
    const Case cases[] = {{0, 2, 0, true}, {0, 4, 1, false}, {Tuto_Data::Finished_STAGE_BATTLE, 2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tutorStep) + " / " + std::to_string(c.claimedId));
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = c.tutorStep;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        Tuto_Part2Controller::achievement_id = 2;
        // Wipes the progress saved by the case before. The first case leaves "finished" behind,
        // which would otherwise make the second one fail.
        UserDefaultGManager::GetInstance()->Save<std::string>("", "tuto_stage_progress",
                                                              UserDefaultGManager::FileType::UserDefault);
        // A count left from the previous case would let answered return before this claim has its
        // reply.
        claimCallbacks = 0;
        openFor(Value::array({achievement(2, 1, 0), achievement(4, 1, 0)}));
        willAnswer(Value{{std::to_string(c.claimedId), bundle(5)}});
        popup->OnClaimReward(c.claimedId);
        ASSERT_TRUE(answered());
        EXPECT_EQ(popup->stillPlayingGFX, c.expectedFlights);
        EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<std::string>(
                      "tuto_stage_progress", UserDefaultGManager::FileType::UserDefault, std::string(), true),
                  c.stageFinished ? "finished" : "");
        EXPECT_TRUE(claimedInStore(c.claimedId));
        // Lets the flights land and then closes the popup, so that the next case opens its own
        // popup with no rewards in the air.
        stepUntil([this] { return popup->stillPlayingGFX == 0; }, 400, 0.02f);
        PopupGManager::CloseAllPopups(true);
        step(10);
    }
    // The id is static and outlives the test, so it is put back to 0 for the tests that follow.
    Tuto_Part2Controller::achievement_id = 0;
}

TEST_F(MissionBonusPopupTest, BackWaitsForTheFlightsAndThenAnswersTheOpener) {
    openFor(Value::array({achievement(2, 1, 0)}));
    willAnswer(Value{{"2", bundle(5)}});
    popup->onClaimAllReward();
    ASSERT_TRUE(answered());
    ASSERT_EQ(popup->stillPlayingGFX, 1);
    popup->onBackBtnClick();
    step(2);
    // The first back press is dropped, not kept for later: the popup stays open after the reward
    // has landed until back is pressed again.
    EXPECT_TRUE(popup->isShown()) << "a reward is still flying";
    EXPECT_TRUE(opener->answers.empty());
    EXPECT_TRUE(logs.contains("stillPlayingGFX =  1"));
    // At most 400 steps of 0.02 seconds, so the flight has 8 seconds to finish.
    EXPECT_TRUE(stepUntil([this] { return popup->stillPlayingGFX == 0; }, 400, 0.02f)) << "the top bar was updated";
    popup->onBackBtnClick();
    // The opener is answered at once on the press, while the popup itself needs the steps below,
    // 1.2 seconds in all, to go out of sight.
    EXPECT_EQ(opener->answers, (std::vector<PopupButton>{PopupButton::BACK}));
    step(60, 0.02f);
    EXPECT_FALSE(popup->isShown());
}

TEST_F(MissionBonusPopupTest, ALongDescriptionIsCutToTwoLines) {
    openFor(Value::array({achievement(2, 1, 0, "[[achi_long]]"), achievement(3, 1, 0)}));
    const std::string shown = popup->_messageNodeList[0]->msgLabel->text();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const std::string full = gui::Localization::get("[[achi_long]]");
    // Compares everything but the last three characters, so the text before the dots has to be an
    // unchanged beginning of the full description.
    EXPECT_EQ(full.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;
    gui::UILabel* label = popup->_messageNodeList[0]->msgLabel.get();
    // The lines are laid out again before they are counted, so the count belongs to the text now
    // in the label.
    label->processText();
    EXPECT_LE(label->lineCount(), 2);
    EXPECT_EQ(popup->_messageNodeList[1]->msgLabel->text(), "[[achi_short]]") << "a text that fits is whole";
    // The cut itself, with a fit of ten characters a line.
    auto tenALine = [](const std::string& t) { return std::max(0, static_cast<int>(t.size()) - 10); };
    // The measuring function returns how many characters do not fit on one line: 15 for these 25
    // letters. Two lines cannot hold them, so 18 letters and the dots remain, while the 15 letters
    // of the next check fit on two lines and stay whole.
    EXPECT_EQ(UI_MissionBonusNode::twoLineText("abcdefghijklmnopqrstuvwxy", tenALine), "abcdefghijklmnopqr...");
    EXPECT_EQ(UI_MissionBonusNode::twoLineText("abcdefghijklmno", tenALine), "abcdefghijklmno");
    EXPECT_EQ(UI_MissionBonusNode::twoLineText("short", tenALine), "short");
}

TEST_F(MissionBonusPopupTest, RowOrderAndClaimAllEnablementArePlainRules) {
    auto make = [](int id, bool unlocked, bool claimed) {
        auto a = std::make_shared<MissionAchievement>();
        a->id = id;
        a->unlocked = unlocked;
        a->claimed = claimed;
        return a;
    };
    // Ids 3 and 5 are claimable, 2 is locked, 1 is claimed, and 4 is claimed although not
    // unlocked.
    MissionBonusPopupController::AchievementList list{make(1, true, true), make(2, false, false), make(3, true, false),
                                                     make(4, false, true), make(5, true, false)};
    std::vector<int> ids;
    for (const auto& a : MissionBonusPopupController::displayOrder(list)) ids.push_back(a->id);
    // Claimed outweighs locked, which is why 4 ends up beside 1 and not beside 2. Inside each
    // group the order of the input is kept: 3 before 5, and 1 before 4.
    EXPECT_EQ(ids, (std::vector<int>{3, 5, 2, 1, 4}));
    EXPECT_TRUE(MissionBonusPopupController::claimAllEnabled(list));
    // One claimed and one locked achievement leave nothing to claim, and neither does an empty
    // list.
    EXPECT_FALSE(MissionBonusPopupController::claimAllEnabled({make(1, true, true), make(2, false, false)}));
    EXPECT_FALSE(MissionBonusPopupController::claimAllEnabled({}));
    // Both conditions are needed: the popup has finished appearing, and no reward is flying.
    EXPECT_TRUE(MissionBonusPopupController::backCloses(PopupState::NORMAL, 0));
    EXPECT_FALSE(MissionBonusPopupController::backCloses(PopupState::NORMAL, 1));
    EXPECT_FALSE(MissionBonusPopupController::backCloses(PopupState::POPING, 0));
}

}  // namespace
