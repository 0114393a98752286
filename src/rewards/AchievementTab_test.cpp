// The achievement tab over the loopback game server: the list request and its order, the
// row states, the two-line cut, the claim reply with and without a next step (the slide and
// the time the lobby takes no input), a reply whose row is gone, the detail popup, the tab
// left while a replacement is pending, and the retry popups.
#include <gtest/gtest.h>

#include "RewardsFixture_test.h"
#include "net/ActionClaimAchievementReward.h"
#include "net/ActionGetAchievementList.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UISprite.h"
#include "rewards/AchievementController.h"
#include "rewards/UI_AchievementMsgNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/UIBetterGrid.h"

namespace {

using namespace rewardstest;

// Builds one step as the server sends it. `step` is the target and `progress` the count so far, so
// the defaults show as "1 / 10". The name and description are text keys, which the rows resolve
// through the localization table.
Value achiStep(int id, int unlocked, int claimed, int step = 10, double progress = 1, const Value& reward = Value{{"coin", 40}}) {
    return Value{{"achievement_id", id}, {"name", "[[task_name]]"}, {"description", "[[task_desc]]"}, {"step", step},
                 {"progress", progress}, {"unlocked", unlocked}, {"reward", reward}, {"claimed", claimed}};
}

// Keeps the steps in the order given, which the sorting test relies on. `ua` starts as an explicit
// array, so an empty list goes out as an empty array and not as null.
qbtest::CannedReply achiList(const std::vector<Value>& steps) {
    Value ua = Value::array();
    for (const auto& s : steps) ua.push_back(s);
    return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"ua", ua}}}}));
}

// Holds the tab, its camera and a count of claim callbacks. Tests set the server's reply first and
// then show the tab, because activating it is what sends the list request.
class AchievementTabTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // The extra line is the caption of a locked step's button. It is joined to the shared
        // texts so that one load provides both.
        gui::Localization::loadCSV(std::string(kRewardsTexts) + "[[common_not_finish]],Not finished\n");
        camera = engine::GameObject::create("UICamera")->addComponent<gui::UICamera>();
        // The lobby must point at this camera, since the input checks below read its mouse and
        // touch flags to see whether the lobby takes input.
        lobby->uiCamera = engine::Ref<gui::UICamera>(camera);
        achiTab = engine::GameObject::create("AchievementTab", screen->transform());
        AchievementController::buildTemplate(achiTab);
        // Kept inactive so that `init` can hand over the lobby before the first activation asks
        // for the list.
        achiTab->setActive(false);
        achi = achiTab->getComponent<AchievementController>();
        // The callback runs when a claim reply is handled, not when its replacement is done, so
        // tests use the count as the zero point for the waits they step through.
        achi->onClaimRewardCallback = [this] { ++claimCallbacks; };
    }
    // `listRequests` is the total number of list requests expected so far, not the number of new
    // ones. A failed assertion here leaves only this helper, and the calling test goes on.
    void showAchievements(int listRequests = 1) {
        achi->init(lobby);
        achiTab->setActive(true);
        ASSERT_TRUE(waitFor("i:ua", listRequests));
    }
    // Searches the controller's list, not the grid. A row that is sliding out has already left
    // that list, so its id gives null while a pointer taken earlier can still be read.
    UI_AchievementMsgNode* row(int id) const {
        for (const auto& r : achi->messageNodeList)
            if (r && r->achievementData && r->achievementData->id == id) return r.get();
        return nullptr;
    }
    std::vector<int> ids() const {
        // A missing row or one without data becomes -1 instead of being skipped, so the other ids
        // keep their positions and an order comparison fails visibly.
        std::vector<int> out;
        for (const auto& r : achi->messageNodeList) out.push_back(r && r->achievementData ? r->achievementData->id : -1);
        return out;
    }
    // The ids of the rows under the grid in the grid's order.
    std::vector<int> gridIds() const {
        std::vector<int> out;
        for (engine::Transform* t : achi->bGrid->GetChildList()) {
            auto* r = t->gameObject()->getComponent<UI_AchievementMsgNode>();
            out.push_back(r && r->achievementData ? r->achievementData->id : -1);
        }
        return out;
    }
    // The result is keyed by the claimed id as a string, so id 4 is found under "4". Leaving out
    // `next` sends null, which ends the chain: the row then stays, dimmed, and nothing slides in.
    static qbtest::CannedReply claimReply(int id, const Value& bundle, const Value& next = nullptr) {
        Value entry{{"reward", {{"reward", bundle}}}, {"next", next}};
        return qbtest::GameServer::ok(qbtest::GameServer::success(
            Value{{"claim_result_list", {{std::to_string(id), entry}}}, {"i", {{"us", userBlock(100, 5000)}}}}));
    }
    // Input counts as on only when mouse, touch and back key are all on, and as off only when all
    // three are off. A half-switched state fails both checks, so neither can stand for the
    // negation of the other.
    bool inputOn() const { return camera->useMouse && camera->useTouch && LobbySceneController::enableBackKey; }
    bool inputOff() const { return !camera->useMouse && !camera->useTouch && !LobbySceneController::enableBackKey; }
    // Waits until the popup is shown and the loading display has gone, then lets it settle.
    // Returns null when the popup is of another type, so callers check before pressing its
    // buttons. `EXPECT` is used because a fatal assertion cannot return from a function with a
    // result.
    GeneralPopupController* errorPopupOf(ActionBase& a) {
        EXPECT_TRUE(pump([&] { return a.ErrorPopup() != nullptr && a.ErrorPopup()->isShown() && !Loading::IsActive(); }));
        settle();
        return dynamic_cast<GeneralPopupController*>(a.ErrorPopup());
    }
    static bool grey(gui::UIWidget* w) { return w->color() == gui::colors::grey; }

    gui::UICamera* camera = nullptr;
    engine::GameObject* achiTab = nullptr;
    AchievementController* achi = nullptr;
    int claimCallbacks = 0;
};

TEST_F(AchievementTabTest, AnEmptyReplyIsAnEmptyTabAndTheListAsksForTheFlatList) {
    server->reply("i:ua", achiList({}));
    showAchievements();
    EXPECT_TRUE(achi->messageNodeList.empty());
    EXPECT_EQ(achi->bGrid->transform()->children().size(), 0u);
    EXPECT_EQ(requestsOn("i:ua")[0].field("i"), R"({"ua":{"s":1,"m":0}})");
    EXPECT_EQ(static_cast<int>(achi->actionGetAchievementList->actionName()), 44);
}

TEST_F(AchievementTabTest, UnlockedStepsComeFirstByIdThenLockedThenClaimedInReplyOrderWithTheirStates) {
    // Steps 5 and 1 differ in `unlocked` but both end up last, so `claimed` outweighs it. Steps 9
    // and 3 swap into id order, while the locked 7 and 2 keep the reply's order.
    server->reply("i:ua", achiList({achiStep(9, 1, 0), achiStep(5, 1, 1), achiStep(7, 0, 0), achiStep(3, 1, 0, 10, 12),
                                    achiStep(1, 0, 1), achiStep(2, 0, 0, 10, 4)}));
    showAchievements();
    EXPECT_EQ(ids(), (std::vector<int>{3, 9, 7, 2, 5, 1}));
    EXPECT_EQ(gridIds(), ids());
    // Rows lie 140 units apart going down: the first at 0, the third at -280, the sixth at -700.
    for (size_t i = 0; i < achi->messageNodeList.size(); ++i)
        EXPECT_FLOAT_EQ(achi->messageNodeList[i]->transform()->localPosition().y, -140.0f * static_cast<float>(i)) << i;

    // `enabled` and `caption` are compared only when `button` is true. The claimed case therefore
    // leaves its caption empty, and its received label is checked instead.
    struct Case {
        const char* name;
        int id;
        bool button, enabled;
        const char* caption;
        const char* progress;
        bool dimmed, stamp;
    };
    // Step 3 has progress 12 against a target of 10 and must read "10 / 10", so the shown count is
    // capped at the target.
    const Case cases[] = {
        {"claimable past its step", 3, true, true, "Claim", "10 / 10", false, false},
        {"claimable", 9, true, true, "Claim", "1 / 10", false, false},
        {"locked", 2, true, false, "Not finished", "4 / 10", false, false},
        {"claimed", 5, false, false, "", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UI_AchievementMsgNode* r = row(c.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->receiveButton->gameObject()->activeSelf(), c.button);
        if (c.button) {
            EXPECT_EQ(r->receiveButton->isEnabled(), c.enabled);
            EXPECT_EQ(r->receiveButtonLabel->text(), c.caption);
        } else {
            EXPECT_EQ(r->receivedLabel->text(), "Claimed");
        }
        EXPECT_EQ(r->remainderLabel->text(), c.progress);
        EXPECT_EQ(grey(r->titleLabel.get()), c.dimmed);
        EXPECT_EQ(r->receivedStamp->gameObject()->activeSelf(), c.stamp);
        EXPECT_EQ(r->titleLabel->text(), "Win three battles");
    }
}

TEST_F(AchievementTabTest, ADescriptionNeedingThreeLinesEndsItsSecondLineWithDots) {
    Value longOne = achiStep(1, 0, 0, 10, 1, Value::array());
    longOne["description"] = "[[task_long]]";
    server->reply("i:ua", achiList({longOne}));
    showAchievements();
    UI_AchievementMsgNode* r = row(1);
    ASSERT_NE(r, nullptr);
    const std::string full = gui::Localization::get("[[task_long]]");
    const std::string shown = r->msgLabel->text();
    // Guards the `substr` calls below: with fewer than three characters the unsigned subtraction
    // would wrap to a huge offset.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    // What stands before the dots must be an unchanged prefix of the full text, so the description
    // is cut and not reworded.
    EXPECT_EQ(full.substr(0, shown.size() - 3), shown.substr(0, shown.size() - 3));
    EXPECT_EQ(r->icon->spriteName(), "MailGift001") << "no reward: the default icon";
    EXPECT_EQ(r->rewardLabel->text(), "");
}

TEST_F(AchievementTabTest, AClaimWithoutANextStepKeepsTheDimmedRowAndTakesInputForItsWait) {
    server->reply("i:ua", achiList({achiStep(4, 1, 0), achiStep(8, 0, 0)}));
    showAchievements();
    UI_AchievementMsgNode* r = row(4);
    // Confirms the precondition for the timing below: with no cells flying, the short wait of 0.85
    // s applies, not the 1.35 s one.
    ASSERT_EQ(r->icon->spriteName(), "item2") << "a coin icon flies no cells";
    server->reply("a/g", claimReply(4, Value{{"coin", 40}}));
    r->onClickReceive();
    // The button goes off on the press itself, before any reply has arrived.
    EXPECT_FALSE(r->receiveButton->isEnabled());
    ASSERT_TRUE(pump([&] { return claimCallbacks == 1; }));
    EXPECT_EQ(requestsOn("a/g")[0].field("l"), "[4]");
    EXPECT_TRUE(inputOff()) << "from the reply";
    step(15, 0.05f);  // 0.75 s
    EXPECT_TRUE(inputOff());
    // The row still looks unclaimed during the wait; its data and stamp change only when the wait
    // ends.
    EXPECT_FALSE(r->receivedStamp->gameObject()->activeSelf());
    step(4, 0.05f);  // 0.95 s
    EXPECT_TRUE(inputOn()) << "after the 0.85 s wait";
    EXPECT_EQ(ids(), (std::vector<int>{4, 8}));
    EXPECT_TRUE(r->achievementData->claimed);
    EXPECT_TRUE(grey(r->titleLabel.get()));
    EXPECT_TRUE(r->receivedStamp->gameObject()->activeSelf());
    EXPECT_FALSE(r->receiveButton->gameObject()->activeSelf());
    EXPECT_EQ(claimCallbacks, 1) << "once after the loop";
    EXPECT_EQ(achi->pendingReplacements(), 0);
}

TEST_F(AchievementTabTest, AClaimWithANextStepSlidesTheNewRowIntoTheOldPlaceAfterTheEnvelope) {
    server->reply("i:ua", achiList({achiStep(2, 1, 0), achiStep(6, 1, 0, 10, 1, Value{{"coin", 40}, {"credit", 2}}),
                                    achiStep(9, 0, 0)}));
    showAchievements();
    UI_AchievementMsgNode* old = row(6);
    ASSERT_EQ(old->icon->spriteName(), "MailGift001");
    // Saved before the claim, because the new row has to appear exactly where the old one stood.
    const engine::Vector3 place = old->transform()->localPosition();
    Value next = achiStep(16, 0, 0, 20, 3);
    server->reply("a/g", claimReply(6, Value{{"coin", 40}, {"credit", 2}}, next));
    old->onClickReceive();
    ASSERT_TRUE(pump([&] { return claimCallbacks == 1; }));
    EXPECT_EQ(old->startPt->transform()->children().size(), 2u) << "the envelope's cells";
    // The two-part reward uses the envelope, so the wait is 1.35 s: 26 steps of 0.05 s stop just
    // short at 1.3 s, and two more pass it at 1.4 s.
    step(26, 0.05f);  // 1.3 s: still waiting for the envelope
    EXPECT_TRUE(inputOff());
    EXPECT_EQ(row(16), nullptr);
    step(2, 0.05f);  // 1.4 s: replaced
    EXPECT_TRUE(inputOn());
    UI_AchievementMsgNode* fresh = row(16);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(ids(), (std::vector<int>{2, 9, 16})) << "the new row is appended to the list";
    EXPECT_EQ(fresh->transform()->localPosition(), place);
    const float w = UI_AchievementMsgNode::kRowWidth;
    // The row itself is already in place and only its body starts beyond the right edge, so the
    // slide leaves the grid position alone.
    EXPECT_GT(fresh->body->transform()->localPosition().x, w);
    EXPECT_TRUE(old->achievementData->claimed);
    ASSERT_NE(achi->activeSequence, nullptr);
    step(10, 0.05f);  // the old body is out by 0.5 s into the slide
    EXPECT_NEAR(old->body->transform()->localPosition().x, -(w + 100), 1.0f);
    // The new body starts 0.2 s late and moves for 0.5 s, so it arrives at about 0.7 s and is
    // still on its way when the old one is out.
    EXPECT_GT(fresh->body->transform()->localPosition().x, 0.0f);
    step(5, 0.05f);  // 0.75 s: the new body is in, the old row pooled, the grid in its order
    EXPECT_FLOAT_EQ(fresh->body->transform()->localPosition().x, 0.0f);
    // The grid and the list now differ: 16 takes the place of 6 between 2 and 9 in the grid, while
    // the list has it at the end.
    EXPECT_EQ(gridIds(), (std::vector<int>{2, 16, 9}));
    EXPECT_EQ(fresh->remainderLabel->text(), "3 / 20");
    EXPECT_EQ(fresh->receiveButtonLabel->text(), "Not finished");
    EXPECT_EQ(claimCallbacks, 1);
}

TEST_F(AchievementTabTest, AClaimWhoseRowIsGoneStartsNothingLeavesInputOnAndCallsBack) {
    server->reply("i:ua", achiList({achiStep(4, 1, 0)}));
    showAchievements();
    server->reply("a/g", claimReply(4, Value{{"coin", 40}}, achiStep(5, 0, 0)));
    row(4)->onClickReceive();
    // Hiding the tab clears the rows while the claim is still out, so the reply finds no row for
    // id 4.
    achiTab->setActive(false);
    EXPECT_TRUE(achi->messageNodeList.empty());
    // Cleared so that the warning found below can only come from handling the reply.
    logs.clear();
    ASSERT_TRUE(pump([&] { return claimCallbacks == 1; }));
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(achi->pendingReplacements(), 0);
    EXPECT_TRUE(logs.contains("no longer listed", engine::LogLevel::Warning));
    // Longer than both waits, 0.85 s and 1.35 s, so a replacement started by mistake would show up
    // as input switched off.
    settle(1.5f);
    EXPECT_TRUE(inputOn());
}

TEST_F(AchievementTabTest, LeavingTheTabWhileAReplacementIsPendingGivesTheLobbyItsInputBack) {
    server->reply("i:ua", achiList({achiStep(4, 1, 0), achiStep(7, 1, 0)}));
    showAchievements();
    server->reply("a/g", claimReply(4, Value{{"coin", 40}}, achiStep(5, 0, 0)));
    row(4)->onClickReceive();
    ASSERT_TRUE(pump([&] { return claimCallbacks == 1; }));
    ASSERT_TRUE(inputOff());
    // Only 0.2 s of the 0.85 s wait, so the replacement is still pending when the tab is hidden.
    step(4, 0.05f);
    achiTab->setActive(false);  // the replacement will not run
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(achi->pendingReplacements(), 0);
    settle(1.5f);
    EXPECT_TRUE(inputOn());
    // Back on the tab: a fresh list, and a claim's wait takes input again as it should.
    server->reply("i:ua", achiList({achiStep(7, 1, 0)}));
    achiTab->setActive(true);
    ASSERT_TRUE(waitFor("i:ua", 2));
    // A request having been sent does not mean that the list is built, so the row itself is
    // awaited before it is pressed.
    ASSERT_TRUE(pump([&] { return row(7) != nullptr; }));
    server->reply("a/g", claimReply(7, Value{{"coin", 40}}));
    row(7)->onClickReceive();
    ASSERT_TRUE(pump([&] { return claimCallbacks == 2; }));
    EXPECT_TRUE(inputOff());
    settle(1.0f);
    EXPECT_TRUE(inputOn());
}

TEST_F(AchievementTabTest, TheDetailPopupOnAClaimedOrLockedStepOnlyClosesAndOnAnUnlockedOneClaims) {
    server->reply("i:ua", achiList({achiStep(3, 1, 0), achiStep(5, 0, 0), achiStep(6, 1, 1)}));
    showAchievements();
    // Both steps use the same static popup, so each pass closes it before the next one opens it.
    for (int id : {5, 6}) {
        SCOPED_TRACE(id);
        row(id)->OnMailDetail();
        settle();
        auto* popup = UI_AchievementMsgNode::_mailBoxPopupController.get();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isShown());
        EXPECT_EQ(popup->uiDesc->text(), "Win three battles today") << "the description alone";
        EXPECT_EQ(popup->centerBtnText->text(), "OK");
        popup->onCenterBtnClick();
        settle();
        EXPECT_FALSE(popup->isShown());
    }
    // Closing the popup on the locked and the claimed step must not have sent a claim.
    EXPECT_EQ(requests("a/g"), 0);
    row(3)->OnMailDetail();
    settle();
    auto* popup = UI_AchievementMsgNode::_mailBoxPopupController.get();
    EXPECT_EQ(popup->centerBtnText->text(), "Claim");
    server->reply("a/g", claimReply(3, Value{{"coin", 40}}));
    popup->onCenterBtnClick();
    ASSERT_TRUE(pump([&] { return claimCallbacks == 1; }));
    EXPECT_EQ(requestsOn("a/g")[0].field("l"), "[3]");
    settle(1.0f);
}

TEST_F(AchievementTabTest, TheRetryPopupsResendTheListAndTheClaimWithTheSameIds) {
    auto busy = qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "busy"));
    server->reply("i:ua", busy);
    achi->init(lobby);
    achiTab->setActive(true);
    GeneralPopupController* popup = errorPopupOf(*achi->actionGetAchievementList);
    ASSERT_NE(popup, nullptr);
    // Counted once the popup is up, so the check is relative and does not depend on how many
    // requests led to it.
    const int sent = requests("i:ua");
    popup->onLeftBtnClick();
    settle();
    EXPECT_EQ(requests("i:ua"), sent);
    // Again, answered RIGHT: the list is asked for once more and built.
    achiTab->setActive(false);
    // Showing the tab again sends a new list request, which still gets the busy reply. The popup
    // is fetched again because it belongs to the current request.
    achiTab->setActive(true);
    popup = errorPopupOf(*achi->actionGetAchievementList);
    ASSERT_NE(popup, nullptr);
    // The good reply must be in place before RIGHT is pressed, as that press sends the request.
    server->reply("i:ua", achiList({achiStep(4, 1, 0)}));
    const int again = requests("i:ua");
    popup->onRightBtnClick();
    ASSERT_TRUE(waitFor("i:ua", again + 1));
    ASSERT_TRUE(pump([&] { return row(4) != nullptr; }));
    EXPECT_EQ(static_cast<int>(achi->actionGetAchievementList->actionName()), 44);

    server->reply("a/g", busy);
    row(4)->onClickReceive();
    popup = errorPopupOf(*achi->actionClaimAchievementReward);
    ASSERT_NE(popup, nullptr);
    // A failed claim leaves the button off while its retry popup is open, so the popup is the way
    // to send it again.
    EXPECT_FALSE(row(4)->receiveButton->isEnabled());
    const int claims = requests("a/g");
    server->reply("a/g", claimReply(4, Value{{"coin", 40}}));
    popup->onRightBtnClick();
    ASSERT_TRUE(waitFor("a/g", claims + 1));
    EXPECT_EQ(requestsOn("a/g").back().field("l"), "[4]");
    EXPECT_EQ(static_cast<int>(achi->actionClaimAchievementReward->actionName()), 45);
    ASSERT_TRUE(pump([&] { return claimCallbacks == 1; }));
    settle(1.0f);
    EXPECT_TRUE(row(4)->receivedStamp->gameObject()->activeSelf());
}

// One claim out at a time: a press of another step while the claim is out sends nothing,
// and the reply's slide replaces the pressed step's row alone; the other step then claims
// with its own id.
TEST_F(AchievementTabTest, WhileAClaimIsOutAnotherPressSendsNothingAndTheSlideReplacesThePressedRow) {
    server->reply("i:ua", achiList({achiStep(2, 1, 0), achiStep(6, 1, 0), achiStep(9, 0, 0)}));
    showAchievements();
    auto slow = claimReply(2, Value{{"coin", 40}}, achiStep(12, 0, 0));
    // Holds the reply back for half a second so that the second press falls while the first claim
    // is still out.
    slow.delayMs = 500;
    server->reply("a/g", slow);
    gui::UICamera::click(row(2)->receiveButton->gameObject());
    EXPECT_FALSE(row(6)->receiveButton->isEnabled()) << "off while the claim is out";
    // Calls the handler directly, past the disabled button, so the handler itself must refuse the
    // press.
    row(6)->onClickReceive();
    ASSERT_TRUE(pump([&] { return claimCallbacks == 1; }));
    step(30, 0.05f);  // past the replacement and its slide
    ASSERT_EQ(requestsOn("a/g").size(), 1u) << "one claim for one press";
    EXPECT_EQ(requestsOn("a/g")[0].field("l"), "[2]");
    EXPECT_EQ(row(2), nullptr) << "the claimed step's row slid out";
    ASSERT_NE(row(12), nullptr);
    ASSERT_NE(row(6), nullptr);
    EXPECT_FALSE(row(6)->achievementData->claimed);
    EXPECT_TRUE(row(6)->receiveButton->isEnabled()) << "back once the reply is in";
    server->reply("a/g", claimReply(6, Value{{"coin", 40}}));
    // The second claim goes through a real click, which shows that the button works again and that
    // the finished claim no longer blocks others.
    gui::UICamera::click(row(6)->receiveButton->gameObject());
    ASSERT_TRUE(pump([&] { return claimCallbacks == 2; }));
    ASSERT_EQ(requestsOn("a/g").size(), 2u);
    EXPECT_EQ(requestsOn("a/g")[1].field("l"), "[6]");
}

}  // namespace
