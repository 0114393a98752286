// The side-mission screen over the loopback game server and the engine's frame steps: the
// face and buttons of a fetched state, the stars, the reward's gift icon, the rows (fewer
// or more than three, replacements, stamps played once a mission), the countdown texts and
// expiry, the rolls in whole steps, the pay flows with their current prices, and the
// claim and get-next replies.
#include <gtest/gtest.h>

#include "RewardsFixture_test.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionClaimSideMissionReward.h"
#include "net/ActionGetNextSideMission.h"
#include "net/ActionGetSideMissionList.h"
#include "net/UserSideMissionInfo.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "rewards/SideMissionLayer.h"
#include "shop/ShopManager.h"
#include "ui/GeneralPopupController.h"

namespace {

using namespace rewardstest;

// Appended to kRewardsTexts in SetUp, one key and text a line. {0} takes a price in the popups,
// while {n} and {who} take a task's own replacements. The tests compare whole strings, so the
// spaces count: "Player " with its trailing space and "EXP" give "Player EXP: 40", and " days"
// with its leading space gives "2 days".
const char* kSideTexts =
    "[[common_side_mission]],Side mission\n"
    "[[common_difficulty]],Difficulty\n"
    "[[common_coin]],Coins\n"
    "[[common_player]],Player \n"
    "[[common_exp]],EXP\n"
    "[[common_day]], days\n"
    "[[popup_pay_give_up_mission]],Give up for {0}?\n"
    "[[popup_pay_refresh_mission]],Next mission for {0}?\n"
    "[[popup_pay_refresh_now]],Assign now for {0}?\n"
    "[[popup_buy_quorvel]],You need {0} credit\n"
    "[[side_win]],Win {n} battles with {who}\n"
    "[[side_plain]],Collect chests\n"
    "[[side_aria]],Aria\n"
    "[[side_five]],five\n";

// One entry of a record's task_list. The replacements default to an empty object; a test passes
// nullptr for a task with no such field, or a value of the wrong type, such as the string "none",
// to have it stored as it is.
Value sideTask(int step, int progress, const std::string& description = "[[side_plain]]", const Value& replace = Value::object(),
               const std::string& icon = "task_chest") {
    Value t{{"step", step}, {"progress", progress}, {"description", description}, {"icon", icon}};
    if (!replace.is_null()) t["description_replace"] = replace;
    return t;
}

// Two ways to reach the screen. Most tests use side, built by hand in SetUp and fed records
// directly, so its faces can be checked without a list request. The last two call openScreen and
// use screen, which the layer controller makes from the template and which fetches its own state.
// screen stays null until openScreen succeeds.
class SideMissionTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        gui::Localization::loadCSV(std::string(kRewardsTexts) + kSideTexts);
        // Dates follow the frames, so a countdown reads the same at any step.
        engine::Clock::followGameTime(engine::Clock::utcNowMs());
        // The price of replacing a mission, as a settings row whose value is JSON text. The pay
        // button and the give-up and next-mission confirms are expected to show this 30; the
        // assign-now price comes from the record instead.
        content->rows("tbl_game_setting", {Value{{"game_setting_id", 9}, {"key", "side_mission_refresh_requirement"},
                                                 {"category", "side"}, {"value", R"({"credit":30})"},
                                                 {"valid_from", nullptr}, {"valid_to", nullptr}}});
        auto rebuilt = buildSettings();  // the database now knows the new table
        // Settings are built anew so that they hold the row above. The unlocked features are
        // carried over from the old object before it is replaced, or what the base fixture set
        // there would be lost.
        rebuilt->gameFeatureUnlockedDict = settings->gameFeatureUnlockedDict;
        settings = rebuilt;
        // Enough for the prices used here (20, 30 and 35). The test of too little credit lowers it
        // to 10 itself and puts it back.
        user->credit = 500;
        // The keys that remember a played stamp live in the user defaults, not in the screen, so
        // making a new screen does not reset them. Cleared here, a completed row's first showing
        // plays its animation.
        for (const char* k : {"subTask1", "subTask2", "subTask3"})
            UserDefaultGManager::GetInstance()->Save(false, k, UserDefaultFileType::UserDefault);
        auto* go = engine::GameObject::create("SideMissionLayer");
        SideMissionLayer::buildTemplate(go);
        side = go->getComponent<SideMissionLayer>();
        side->init(std::make_shared<SideMissionLayer::SideMissionLayerInfo>(lobby));
    }
    // In seconds, on the clock that SetUp ties to the frames. Records take their assign time
    // relative to it: a time in the past gives the mission face, one in the future the waiting
    // face with that many seconds left.
    static int64_t now() { return DateTimeHelper::getCurrentTimeStamp(true, true); }
    // A record as the server sends it. The count of 7 is what the title shows ("Side mission 7"),
    // and refresh decides whether the pay button may be offered. The assign-now price is left out;
    // tests that need it add immediate_assign_requirement afterwards.
    static Value missionValue(int64_t assignTs, const std::vector<Value>& tasks, const Value& reward = Value{{"coin", 100}},
                              int refresh = 1, int difficulty = 2) {
        Value list = Value::array();
        for (const auto& t : tasks) list.push_back(t);
        return Value{{"assign_ts", assignTs}, {"count", 7},         {"difficulty", difficulty},
                     {"refresh", refresh},    {"task_list", list}, {"reward", reward}};
    }
    // The record gets its own copy of the value, so a test may go on changing v, or reuse it for
    // another record. The dictionary is set before init is called.
    static std::shared_ptr<UserSideMissionInfo> record(const Value& v) {
        auto r = std::make_shared<UserSideMissionInfo>();
        r->sideMissionDict = std::make_shared<Value>(v);
        r->init(true);
        return r;
    }
    // An assigned mission (assigned an hour ago) with the three rows.
    static Value assigned(const std::vector<Value>& tasks, const Value& reward = Value{{"coin", 100}}, int refresh = 1) {
        return missionValue(now() - 3600, tasks, reward, refresh);
    }
    // Shown and rolled fully open.
    void showOpen(const Value& v) {
        side->CreateSideMission(record(v));
        rollOpen();
    }
    // Two seconds of game time. At 0.05 s a frame the roll moves 115 pixels, so shutting from 1010
    // takes 9 frames and opening to 1010 another 9, which leaves spare frames for a stamp's
    // animation.
    void rollOpen() { step(40, 0.05f); }
    // Reads the object's own active flag, not its parents', and takes an unset reference as
    // hidden. A button inside a hidden container can therefore still count as shown, which is why
    // the tests check the containers as well.
    static bool shown(const engine::Ref<gui::UIButton>& b) { return b && b->gameObject()->activeSelf(); }
    static bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
    static bool key(const char* k) { return UserDefaultGManager::GetInstance()->Load<bool>(k, UserDefaultFileType::UserDefault, false, true); }
    // The mission sits under "ux" inside the "i" block, the same place where the claim and
    // get-next replies carry the next state.
    static qbtest::CannedReply listReply(const Value& mission) {
        return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"ux", mission}}}}));
    }
    // Opens the screen as the lobby does, through the layer controller. A failed ASSERT in a
    // helper leaves just the helper, not the test, so callers must check that screen is not null
    // before they use it.
    void openScreen(const Value& mission) {
        auto* fade = engine::GameObject::create("FadePanel");
        lobby->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
        fade->setActive(false);
        lobby->OnLobbyBtnClick();
        settle();
        // Set before the layer is added, because showing the screen sends the list request by
        // itself.
        server->reply("i:ux", listReply(mission));
        LayerController::GetInstance()->addLayer(SideMissionLayer::makeTemplate(),
                                                 std::make_shared<SideMissionLayer::SideMissionLayerInfo>(lobby), false);
        // Waits for the layer to be on top, the request to have arrived and the loading cover to
        // be gone. The request count alone would not do, since it rises before the reply is
        // handled.
        ASSERT_TRUE(pump([&] { return dynamic_cast<SideMissionLayer*>(current()) && requests("i:ux") >= 1 && !Loading::IsActive(); }));
        screen = dynamic_cast<SideMissionLayer*>(current());
        step(60, 0.05f);
    }

    SideMissionLayer* side = nullptr;
    SideMissionLayer* screen = nullptr;
};

// The claim and the stamp follow different rules. A row is stamped when its progress reaches or
// passes its step, but it counts for the claim just when the two are equal: 6 of 5 is stamped, yet
// the mission offers pay and not claim. With a refresh of 0 and an unfinished row, neither button
// appears.
TEST_F(SideMissionTest, TheClaimButtonNeedsAllThreeRowsExactlyAtTheirStep) {
    struct Case {
        const char* name;
        std::vector<Value> tasks;
        int refresh;
        bool claim, pay;
        std::array<float, 3> stamps;
    };
    const Case cases[] = {
        {"all three at their step", {sideTask(3, 3), sideTask(5, 5), sideTask(1, 1)}, 1, true, false, {1, 1, 1}},
        {"one above its step", {sideTask(3, 3), sideTask(5, 6), sideTask(1, 1)}, 1, false, true, {1, 1, 1}},
        {"one short, no refresh", {sideTask(3, 3), sideTask(5, 2), sideTask(1, 1)}, 0, false, false, {1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* k : {"subTask1", "subTask2", "subTask3"})
            UserDefaultGManager::GetInstance()->Save(true, k, UserDefaultFileType::UserDefault);  // no stamp animation
        // A fresh screen for each case, so no face, label or button state left by the case before
        // can make a check pass.
        auto* go = engine::GameObject::create("SideMissionLayer");
        SideMissionLayer::buildTemplate(go);
        auto* s = go->getComponent<SideMissionLayer>();
        s->init(std::make_shared<SideMissionLayer::SideMissionLayerInfo>(lobby));
        s->CreateSideMission(record(assigned(c.tasks, Value{{"coin", 1}}, c.refresh)));
        rollOpen();
        EXPECT_EQ(shown(s->claimBtn), c.claim);
        EXPECT_EQ(shown(s->payBtn), c.pay);
        EXPECT_FALSE(shown(s->refreshNowBtn));
        EXPECT_TRUE(shown(s->sideMissionContainer));
        EXPECT_FALSE(shown(s->gachaContainer));
        EXPECT_FLOAT_EQ(s->completeSprite1->alpha(), c.stamps[0]);
        EXPECT_FLOAT_EQ(s->completeSprite2->alpha(), c.stamps[1]);
        EXPECT_FLOAT_EQ(s->completeSprite3->alpha(), c.stamps[2]);
        // The count is white once the row has reached its step and red below it. Here just the
        // last case, 2 of 5, is red.
        EXPECT_EQ(s->subMissionCount2->color(), c.stamps[1] == 1 ? gui::colors::white : gui::Color(1, 0, 0, 1));
        EXPECT_EQ(s->payRequirment->text(), "30") << "the refresh price from the game setting";
        EXPECT_EQ(s->itemRequired_payBtn, 30);
    }
}

TEST_F(SideMissionTest, TheTitleStarsAndRowsFollowTheRecord) {
    const Value replace{{"{n}", "[[side_five]]"}, {"{who}", "[[side_aria]]"}};
    struct Case {
        int difficulty;
        std::array<const char*, 3> stars;
    };
    // A star is lit while its place is within the difficulty: 0 lights none, 2 lights the first
    // two, and 5 lights all three and goes no further.
    const Case cases[] = {{0, {"MissionStar_bg", "MissionStar_bg", "MissionStar_bg"}},
                          {2, {"MissionStar_Icon", "MissionStar_Icon", "MissionStar_bg"}},
                          {5, {"MissionStar_Icon", "MissionStar_Icon", "MissionStar_Icon"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Value v = missionValue(now() - 10,
                               {sideTask(5, 0, "[[side_win]]", replace, "task_hero_2"), sideTask(2, 1), sideTask(4, 0)},
                               Value{{"coin", 100}}, 1, c.difficulty);
        // Fills the mission face directly, without rolling the panel, so the labels can be read
        // without running a frame.
        side->showDataOnScroll(record(v));
        EXPECT_EQ(side->subMissionTitle->text(), "Side mission 7");
        EXPECT_EQ(side->difficultyLabel->text(), "Difficulty");
        EXPECT_EQ(side->star1->spriteName(), c.stars[0]);
        EXPECT_EQ(side->star2->spriteName(), c.stars[1]);
        EXPECT_EQ(side->star3->spriteName(), c.stars[2]);
    }
    // The replacement values are text keys themselves and are localised before they go in: {n}
    // becomes [[side_five]], which reads "five". The rows are the same in all the cases, so they
    // are checked once after the loop.
    EXPECT_EQ(side->subMIssionContent1->text(), "Win five battles with Aria");
    EXPECT_EQ(side->subMIssionContent2->text(), "Collect chests");
    EXPECT_EQ(side->subMissionIcon1->spriteName(), "#task_hero_2-atlasicon");
    EXPECT_EQ(std::tuple(side->subMissionIcon1->width(), side->subMissionIcon1->height()), std::tuple(140, 140));
    EXPECT_EQ(side->subMissionIcon2->spriteName(), "task_chest");
    EXPECT_EQ(std::tuple(side->subMissionIcon2->width(), side->subMissionIcon2->height()), std::tuple(156, 166));
    EXPECT_EQ(side->subMissionBaseCount1->text(), "/5");
    EXPECT_EQ(side->subMissionCount2->text(), "1");
    EXPECT_EQ(side->subMission3Step, 4);
    // Row 2 stands at 1 of 2. This flag picks the popup of the pay button: the give-up text when
    // there is progress, the next-mission text when there is none.
    EXPECT_TRUE(side->inProgress) << "a row with progress";
}

TEST_F(SideMissionTest, FewerOrMoreThanThreeTasksAndMissingOrBadReplacementsAreShownSafely) {
    // Two tasks: the third row is hidden, the claim counts what is there.
    side->CreateSideMission(record(assigned({sideTask(3, 3, "[[side_win]]", nullptr), sideTask(2, 2, "[[side_plain]]", "none")})));
    rollOpen();
    EXPECT_TRUE(shown(side->subMissionRow1));
    EXPECT_TRUE(shown(side->subMissionRow2));
    EXPECT_FALSE(shown(side->subMissionRow3));
    EXPECT_FALSE(shown(side->claimBtn)) << "three done sub-tasks are needed";
    EXPECT_EQ(side->subMIssionContent1->text(), "Win {n} battles with {who}") << "no replacements: the text localised as is";
    EXPECT_EQ(side->subMIssionContent2->text(), "Collect chests") << "a replacement that is no object is ignored";
    // Four tasks: the first three; an entry that is no object is a hidden row, logged.
    Value v = assigned({sideTask(1, 1), sideTask(1, 1), sideTask(1, 1), sideTask(9, 0, "[[side_win]]")});
    // Put in afterwards because sideTask makes objects only. The rows keep their places: the bad
    // entry hides row 2, and entry 3 stays in row 3 instead of moving up.
    v["task_list"][1] = "broken";
    logs.clear();
    side->CreateSideMission(record(v));
    rollOpen();
    EXPECT_TRUE(shown(side->subMissionRow1));
    EXPECT_FALSE(shown(side->subMissionRow2));
    EXPECT_TRUE(shown(side->subMissionRow3));
    // The text of the third entry. The fourth has the "Win {n} battles" text, so this also shows
    // that it did not slip into the last row.
    EXPECT_EQ(side->subMIssionContent3->text(), "Collect chests");
    EXPECT_TRUE(logs.contains("is not an object", engine::LogLevel::Error));
    EXPECT_FALSE(shown(side->claimBtn));
}

// The key is saved when the row is shown, not when its animation ends, so it is already true while
// the stamp is still invisible. Row 2, at 1 of 5, gets neither a stamp nor a key.
TEST_F(SideMissionTest, ACompletedRowPlaysItsStampOnceAMissionUntilAClaimOrGetNextClearsTheKeys) {
    const Value v = assigned({sideTask(3, 3), sideTask(5, 1), sideTask(2, 2)});
    side->showDataOnScroll(record(v));
    EXPECT_FLOAT_EQ(side->completeSprite1->alpha(), 0.0f) << "the animation starts from nothing";
    EXPECT_TRUE(key("subTask1"));
    EXPECT_FALSE(key("subTask2"));
    EXPECT_TRUE(key("subTask3"));
    // Five frames make 0.25 s, just past the wait, so the stamp is caught while still enlarged.
    // Eight more bring it to 0.65 s, by which time it must have settled at full alpha and a scale
    // of 1.
    step(5, 0.05f);  // past the 0.2 s wait: scaled up, fading in
    EXPECT_GT(side->completeSprite1->transform()->localScale().x, 1.0f);
    step(8, 0.05f);
    EXPECT_FLOAT_EQ(side->completeSprite1->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(side->completeSprite1->transform()->localScale().x, 1.0f);
    // The next showing stamps at once.
    side->showDataOnScroll(record(v));
    EXPECT_FLOAT_EQ(side->completeSprite1->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(side->completeSprite1->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(side->completeSprite2->alpha(), 0.0f);
    // A get-next reply clears the keys: the new mission's stamps play again.
    server->reply("x/r", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"i", {{"us", userBlock(470, 100)}, {"ux", assigned({sideTask(1, 1), sideTask(1, 0), sideTask(1, 0)})}}}})));
    side->onPopupBtnClick(nullptr, PopupButton::RIGHT);  // no popup: nothing
    EXPECT_EQ(requests("x/r"), 0);
    side->showPopUpPayForNext();
    settle();
    // Rows 1 and 2 have progress, so the button leads to the give-up popup and not to the
    // next-mission one.
    ASSERT_NE(side->payAndGiveUpPopup(), nullptr);
    side->payAndGiveUpPopup()->onRightBtnClick();
    ASSERT_TRUE(waitFor("x/r", 1));
    // Row 3 is the one to wait on. Its key was true before, and the new mission's third row is not
    // done, so once cleared it stays false. The key of row 1 is saved again when the new mission
    // is shown, so a wait on it could miss the moment.
    ASSERT_TRUE(pump([&] { return !key("subTask3"); }));
    rollOpen();
    EXPECT_TRUE(key("subTask1")) << "the new mission's done row was shown and saved";
    EXPECT_FALSE(key("subTask3"));
}

TEST_F(SideMissionTest, ARewardOfCoinAndExpLeavesTheGiftAsItWasAndTheGiftShowsTheLastOfCreditHeroOrItem) {
    // Marker values that the coin and exp reward must leave alone. The cases further down then
    // overwrite both on the same screen.
    side->giftIcon->setSpriteName("Previous");
    side->giftCount->setText("x9");
    side->showDataOnScroll(record(assigned({sideTask(1, 0)}, Value{{"coin", 120}, {"exp", 40}})));
    EXPECT_EQ(side->coinCount->text(), "Coins: 120");
    EXPECT_EQ(side->expCount->text(), "Player EXP: 40");
    EXPECT_EQ(side->giftIcon->spriteName(), "Previous");
    EXPECT_EQ(side->giftCount->text(), "x9");
    struct Case {
        const char* name;
        Value reward;
        const char* sprite;
        const char* count;
    };
    const std::string gold = std::to_string(QB_Setting::itemGoldThemeKey);
    const std::string silver = std::to_string(QB_Setting::itemSilverThemeKey);
    // The gift slot shows one reward, and the last in the order of the reward's own entries wins:
    // credit then a silver key shows the key, an item then credit shows the credit. This relies on
    // Value keeping its entries in the order they were written.
    const Case cases[] = {
        {"credit", Value{{"credit", 25}}, "IconCredit", "x25"},
        {"gold key", Value{{"item", {{gold, 2}}}}, "IconKeyGold", "x2"},
        {"silver key after credit", Value{{"credit", 5}, {"item", {{silver, 1}}}}, "IconKeySilver", "x1"},
        {"other item", Value{{"item", {{"700", 3}}}}, "#item_700-atlasicon", "x3"},
        {"credit after item", Value{{"item", {{"700", 3}}}, {"credit", 8}}, "IconCredit", "x8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        side->showDataOnScroll(record(assigned({sideTask(1, 0)}, c.reward)));
        EXPECT_EQ(side->giftIcon->spriteName(), c.sprite);
        EXPECT_EQ(side->giftCount->text(), c.count);
    }
}

TEST_F(SideMissionTest, TheCountdownWritesHoursBelowADayWholeDaysBelowThirtyAndNothingBeyond) {
    struct Case {
        int64_t remaining;
        const char* text;
    };
    // Days are whole and rounded down. 50 hours are 180000 s, or 2.08 days, shown as 2; 2591999 s
    // is one second short of 30 days, shown as 29. From 2592000 s on the label is not written.
    // Below a day the hours have no leading zero, as in "0:00:59".
    const Case cases[] = {{86399, "23:59:59"}, {86400, "1 days"}, {3600 * 50, "2 days"}, {2591999, "29 days"},
                          {2592000, "unchanged"}, {3000000, "unchanged"}, {59, "0:00:59"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remaining);
        // Written again for each case, since the label is not touched from 30 days on and would
        // otherwise still hold the text of the case before.
        side->timeLabel->setText("unchanged");
        // No frame runs between now() and the checks, so the label must show the full remaining
        // time, not a second less.
        side->CreateSideMission(record(missionValue(now() + c.remaining, {sideTask(1, 0)})));
        EXPECT_TRUE(shown(side->gachaContainer)) << "the panel was shut: the waiting face at once";
        EXPECT_TRUE(shown(side->timeContainer));
        EXPECT_EQ(side->timeLabel->text(), c.text);
        EXPECT_FALSE(shown(side->claimBtn));
        EXPECT_FALSE(shown(side->payBtn));
    }
}

TEST_F(SideMissionTest, TheWaitingFaceRollsShutAndOpenInWholeStepsAtAnyFrameRate) {
    for (float dt : {1.0f / 60.0f, 0.1f}) {
        SCOPED_TRACE(dt);
        // Each frame's move is rounded to whole pixels: 2300 / 60 = 38.33 gives 38, and 0.1 s
        // gives 230.
        const float stepSize = static_cast<float>(std::lround(dt * 2300));
        // The mission face fully open first.
        showOpen(assigned({sideTask(1, 0), sideTask(1, 0), sideTask(1, 0)}));
        ASSERT_FLOAT_EQ(side->panelHeight(), 1010.0f);
        ASSERT_FLOAT_EQ(side->topRoll->transform()->localPosition().y, 601.0f);
        Value waiting = missionValue(now() + 5000, {sideTask(1, 0)});
        waiting["immediate_assign_requirement"] = Value{{"credit", 20}};
        // A sprite of the panel that nothing else touches.
        auto* probe = engine::GameObject::create("Probe", side->popUpPanel->transform())->addComponent<gui::UISprite>();
        // Taken with the mission face at rest, so the difference at the end counts just the
        // redraws of this one change of face.
        const int redraws = probe->changeCount();
        side->CreateSideMission(record(waiting));
        std::vector<float> heights{side->panelHeight()};
        // The gacha object appears when the waiting face is fully open, so it marks the end of the
        // roll. At 60 frames a second that takes about 46 frames (27 shut, 19 open); the 400
        // merely stops a roll that never ends.
        for (int i = 0; i < 400 && !(shown(side->gacha)); ++i) {
            step(1, dt);
            heights.push_back(side->panelHeight());
        }
        ASSERT_TRUE(shown(side->gacha)) << "shown once fully open";
        EXPECT_FLOAT_EQ(heights.back(), 700.0f);
        EXPECT_TRUE(shown(side->refreshNowBtn));
        EXPECT_EQ(side->refreshNowRequirement->text(), "20");
        EXPECT_FLOAT_EQ(side->topRoll->transform()->localPosition().y, 600.0f);
        EXPECT_FLOAT_EQ(side->botRoll->transform()->localPosition().y, -225.0f);
        // Every change is one whole step: down until at or below 1, then from 1 (the shut
        // panel) up again, the last one clamped to 700.
        bool shut = false;
        for (size_t i = 1; i < heights.size(); ++i) {
            const float prev = heights[i - 1], cur = heights[i];
            // The last step down is a full one and may pass below 1. With steps of 38 the height
            // goes 22, then -16, and opening starts from 1, so the next height is 39 and not 22.
            // At the top it goes 685, then 700: a clamped step of 15, which the check below leaves
            // out.
            if (prev <= 1.0f) {
                shut = true;
                EXPECT_FLOAT_EQ(cur, 1.0f + stepSize) << "shut to 1, then the first step open";
            } else if (cur != 700.0f) {
                EXPECT_FLOAT_EQ(std::fabs(cur - prev), stepSize) << i;
            }
        }
        EXPECT_TRUE(shut) << "it rolled shut to 1 on the way";
        EXPECT_EQ(probe->changeCount(), redraws + 2) << "the panel's sprites redraw when shut and when open";
        EXPECT_TRUE(shown(side->gachaContainer));
        EXPECT_FALSE(shown(side->sideMissionContainer));
    }
}

TEST_F(SideMissionTest, AtExpiryTheSameRecordShowsOnTheMissionFaceWithClaimAndPayHidden) {
    // All three rows are done, so an ordinary assigned record would offer the claim. That makes
    // the hidden claim button below a result of the expiry and not of the tasks.
    Value v = missionValue(now() + 2, {sideTask(1, 1), sideTask(1, 1), sideTask(1, 1)});
    v["immediate_assign_requirement"] = Value{{"credit", 20}};
    side->CreateSideMission(record(v));
    // Half a second: long enough for the waiting face to open to 700 (7 frames), and well before
    // the 2 s run out. The 60 frames after it pass the expiry and leave time to roll shut and open
    // on the mission face.
    step(10, 0.05f);
    ASSERT_TRUE(shown(side->gachaContainer));
    step(60, 0.05f);
    EXPECT_TRUE(shown(side->sideMissionContainer));
    EXPECT_FALSE(shown(side->gachaContainer));
    EXPECT_FLOAT_EQ(side->panelHeight(), 1010.0f);
    EXPECT_FALSE(shown(side->claimBtn)) << "until the state is fetched again";
    EXPECT_FALSE(shown(side->payBtn));
    EXPECT_FALSE(shown(side->refreshNowBtn));
    EXPECT_EQ(side->subMissionTitle->text(), "Side mission 7");
}

TEST_F(SideMissionTest, ARecordWithoutAnAssignNowPriceKeepsTheLastOneAndStillOffersTheButton) {
    Value first = missionValue(now() + 5000, {sideTask(1, 0)});
    first["immediate_assign_requirement"] = Value{{"credit", 20}};
    showOpen(first);
    ASSERT_EQ(side->refreshNowRequirement->text(), "20");
    showOpen(missionValue(now() + 4000, {sideTask(1, 0)}));
    EXPECT_EQ(side->refreshNowRequirement->text(), "20");
    // The label and the number behind it must stay together, since the confirm popup asks with the
    // current price.
    EXPECT_EQ(side->itemRequired_refreshBtn, 20);
    EXPECT_TRUE(shown(side->refreshNowBtn));
}

TEST_F(SideMissionTest, PayingChecksTheCreditThenAsksWithTheCurrentPriceAndRightSendsItsType) {
    // Not enough credit: the shop manager's popup, no confirm, no request.
    user->credit = 10;
    showOpen(assigned({sideTask(3, 0), sideTask(1, 0), sideTask(1, 0)}));
    side->showPopUpPayForNext();
    settle();
    ASSERT_NE(ShopManager::GetInstance()->buyCreditPopupController(), nullptr);
    EXPECT_TRUE(ShopManager::GetInstance()->buyCreditPopupController()->isShown());
    EXPECT_EQ(side->payForNextPopup(), nullptr);
    EXPECT_EQ(side->payAndGiveUpPopup(), nullptr);
    // Closes the credit popup before the cases below, which need the way clear for the confirm
    // popups.
    ShopManager::GetInstance()->buyCreditPopupController()->onLeftBtnClick();
    settle();
    user->credit = 500;

    // The popup is held as a function and not as a pointer, because the confirm does not exist
    // until the button has been pressed.
    struct Case {
        const char* name;
        Value mission;
        std::function<void()> press;
        std::function<GeneralPopupController*()> popup;
        const char* text;
        const char* route;
    };
    Value waiting20 = missionValue(now() + 5000, {sideTask(1, 0)});
    waiting20["immediate_assign_requirement"] = Value{{"credit", 20}};
    // The same waiting record at another price. It runs right after the case at 20 on the same
    // screen, so the popup, already opened once, must take up the new price.
    Value waiting35 = waiting20;
    waiting35["immediate_assign_requirement"] = Value{{"credit", 35}};
    const Case cases[] = {
        {"no progress: pay for the next", assigned({sideTask(3, 0), sideTask(1, 0), sideTask(1, 0)}),
         [&] { side->showPopUpPayForNext(); }, [&] { return side->payForNextPopup(); }, "Next mission for 30?", "x/r"},
        {"progress: give up", assigned({sideTask(3, 2), sideTask(1, 0), sideTask(1, 0)}), [&] { side->showPopUpPayForNext(); },
         [&] { return side->payAndGiveUpPopup(); }, "Give up for 30?", "x/r"},
        {"assign now", waiting20, [&] { side->showPopUpPayToRefresh(); }, [&] { return side->payToRefreshNowPopup(); },
         "Assign now for 20?", "x/i"},
        {"assign now at a new price", waiting35, [&] { side->showPopUpPayToRefresh(); },
         [&] { return side->payToRefreshNowPopup(); }, "Assign now for 35?", "x/i"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showOpen(c.mission);
        c.press();
        settle();
        GeneralPopupController* p = c.popup();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isShown());
        EXPECT_EQ(p->description(), c.text);
        // Counted within the case, because two cases share each route and the totals grow from one
        // to the next.
        const int sent = requests(c.route);
        p->onLeftBtnClick();
        settle();
        EXPECT_EQ(requests(c.route), sent) << "only RIGHT pays";
        // LEFT closed the popup, so the button is pressed again, and the popup is asked for again
        // instead of reusing p.
        c.press();
        settle();
        server->reply(c.route, qbtest::GameServer::ok(qbtest::GameServer::success(
                                   Value{{"i", {{"us", userBlock(400, 100)}, {"ux", c.mission}}}})));
        c.popup()->onRightBtnClick();
        ASSERT_TRUE(waitFor(c.route, sent + 1));
        EXPECT_EQ(static_cast<int>(side->actionGetNextSideMission->actionName()), 43);
        settle();
    }
}

TEST_F(SideMissionTest, AGetNextReplyWithoutItsBlockChangesNothing) {
    showOpen(assigned({sideTask(3, 3), sideTask(1, 0), sideTask(1, 0)}));
    ASSERT_TRUE(key("subTask1"));
    // A reply that succeeds but has no "i" block, so there is no next state to show.
    server->reply("x/r", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"us_only", 1}})));
    side->showPopUpPayForNext();
    settle();
    side->payAndGiveUpPopup()->onRightBtnClick();
    ASSERT_TRUE(waitFor("x/r", 1));
    settle();
    // A handled reply would clear this key. Row 1 was saved as done when the face opened, so the
    // key still being true shows that the reply was passed over.
    EXPECT_TRUE(key("subTask1")) << "no reply handling: the keys stay";
    EXPECT_FLOAT_EQ(side->panelHeight(), 1010.0f) << "no roll";
    EXPECT_TRUE(logs.contains("has no \"i\" block", engine::LogLevel::Warning));
}

TEST_F(SideMissionTest, TheScreenFetchesOnShowAndAClaimClearsTheKeysAnimatesCallsBackAndFetchesAgain) {
    openScreen(assigned({sideTask(1, 1), sideTask(2, 2), sideTask(3, 3)}, Value{{"coin", 100}, {"exp", 5}}));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(requestsOn("i:ux")[0].field("i"), R"({"ux":[]})");
    EXPECT_TRUE(shown(screen->claimBtn));
    EXPECT_TRUE(key("subTask2"));
    int called = 0;
    SideMissionLayer* calledWith = nullptr;
    screen->onClaimRewardCallback = [&](SideMissionLayer* s) {
        ++called;
        calledWith = s;
    };
    // Two hours ahead, so the next state is the waiting face. The claim reply and the list fetched
    // after it both carry it, and the end result does not depend on which of them is shown last.
    const Value next = missionValue(now() + 7200, {sideTask(1, 0)});
    server->reply("x/g", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"reward", {{"reward", {{"coin", 100}, {"exp", 5}}}, {"user_hero_list", Value::array()}}},
                                   {"i", {{"us", userBlock(500, 4000)}, {"ux", next}}}})));
    // Replaces the first list reply before the claim is sent, because the screen fetches the list
    // again by itself after a claim.
    server->reply("i:ux", listReply(next));
    logs.clear();
    screen->onBtnClickToReceiveReward();
    ASSERT_TRUE(waitFor("x/g", 1));
    ASSERT_TRUE(pump([&] { return !key("subTask2"); }));
    EXPECT_FALSE(key("subTask1"));
    EXPECT_TRUE(screen->_claimedReward);
    ASSERT_NE(screen->actionClaimSideMissionReward->userHeroList, nullptr) << "the claim keeps the heroes it changed";
    // Two list requests in all: one from opening the screen and one after the claim. The callback
    // must have run exactly once by then.
    ASSERT_TRUE(pump([&] { return called == 1 && requests("i:ux") == 2 && !Loading::IsActive(); }));
    EXPECT_EQ(calledWith, screen);
    EXPECT_TRUE(logs.contains("GFXFlyAndBurst")) << logs.dump();
    step(60, 0.05f);
    EXPECT_TRUE(shown(screen->gachaContainer)) << "the next state: waiting";
    EXPECT_EQ(lobby->topBarController->coinsLabel->text(), "4,000");
}

TEST_F(SideMissionTest, AFailedListEndsInTheRetryPopupWhoseRightSendsItAgainAndTheFaceIsKept) {
    openScreen(assigned({sideTask(1, 0), sideTask(1, 0), sideTask(1, 0)}));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(shown(screen->sideMissionContainer));
    // A reply that does not parse: a task list that is no list.
    Value broken = assigned({});
    // The reply itself succeeds, but its task list is a string, so the failure comes from reading
    // the record and not from the connection.
    broken["task_list"] = "nope";
    server->reply("i:ux", listReply(broken));
    logs.clear();
    screen->actionGetSideMissionList->send();
    ActionBase& list = *screen->actionGetSideMissionList;
    ASSERT_TRUE(pump([&] { return list.ErrorPopup() != nullptr && list.ErrorPopup()->isShown() && !Loading::IsActive(); }));
    settle();
    EXPECT_TRUE(shown(screen->sideMissionContainer)) << "the face it showed";
    EXPECT_FLOAT_EQ(screen->panelHeight(), 1010.0f);
    // Taken after the failed request, so one more means the request sent again by RIGHT. The good
    // reply is set before the press for the same reason as in openScreen.
    const int sent = requests("i:ux");
    server->reply("i:ux", listReply(missionValue(now() + 9000, {sideTask(1, 0)})));
    dynamic_cast<GeneralPopupController*>(list.ErrorPopup())->onRightBtnClick();
    ASSERT_TRUE(waitFor("i:ux", sent + 1));
    step(60, 0.05f);
    EXPECT_TRUE(shown(screen->gachaContainer)) << "decision: RIGHT asks again";
}

}  // namespace
