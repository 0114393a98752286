/*
 * Checks progress saves against a loopback server and the stage-map rule against stored settings.
 * A save test stores a model, and a profile where it matters, scripts the "u/c" replies, saves,
 * pumps until the sender has counted its successes, then compares the masks received with the
 * stored model. The stage-map tests need no server and run through a table. Masks are sums of step
 * bits: 1 demo, 2 battle, 8 first draw, 16 level up, 128 stage battle.
 */
#include "tutorial/TutorialProgress.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "GameServer.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/ResponseParserHelper.h"
#include "tutorial/Tuto_Data.h"
#include "ui/Loading.h"

namespace {

class TutorialProgressTest : public nettest::LoopbackTest<> {
  protected:
    // Set in the constructor so that it already holds when the base SetUp runs.
    TutorialProgressTest() { quickRetry = true; }
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }

    // Replaces the whole model instead of editing the stored one, so a test starts from exactly
    // this mask and phase.
    static void storeTutorial(int32_t mask, const std::string& phase = "") {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = mask;
        t->current_phase = phase;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    // Ask again after each save: a save stores a new object, and a pointer kept from before still
    // shows the old values.
    static std::shared_ptr<Tuto_Data> stored() {
        return InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    }
    // The profile block as a reply brings it (which also stores the server's mask).
    static void storeProfile(int32_t tutorStep) {
        // Goes through the reply parser, not straight into the store, so the merge of the server's
        // mask with unconfirmed bits is exercised too.
        Value u = nettest::profileBlock(4242);
        u["tutor_step"] = tutorStep;
        Value block{{"us", u}};
        ResponseParserHelper::updateUserInfo(block);
    }
    // The masks the server received on "u/c", in order.
    std::vector<std::string> sentMasks() const {
        // A repeated request counts as well, so a refused save shows its mask twice.
        std::vector<std::string> out;
        for (const auto& r : server->requests())
            if (r.route == "u/c") out.push_back(r.field("s"));
        return out;
    }
    // The count runs over the whole test, so a second save waits for 2, not for 1 again.
    bool answered(int n) {
        return pump([&] { return sender->successes >= n; });
    }
};

// The model starts at 1 | 2 = 3 and the save adds 8, so 11 is both sent and stored. The overlay is
// checked after the send and again after the answer.
TEST_F(TutorialProgressTest, ASaveSendsTheWholeMaskWithoutTheOverlayAndAnswersTheCaller) {
    server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
    storeTutorial(Tuto_Step::Finished_DEMO | Tuto_Step::Finished_BATTLE, "5.15");
    auto action = TutorialProgress::saveCheckpoint(Tuto_Step::Finished_FIRST_DRAW, std::nullopt, sender);
    ASSERT_TRUE(action);
    EXPECT_FALSE(Loading::IsActive());
    EXPECT_EQ(nettest::ownFields(*action), (nettest::Fields{{"c", "u"}, {"a", "c"}, {"s", "11"}}));
    EXPECT_EQ(action->actionName(), ActionName::ACTION_UPDATE_TUTORIAL_STEP);
    ASSERT_TRUE(answered(1)) << logs.dump();
    EXPECT_FALSE(Loading::IsActive());
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_TRUE(reqs[0].accepted) << reqs[0].rejectReason;
    EXPECT_EQ(reqs[0].field("s"), "11");
    // The step's own field changed; the phase it did not name stays.
    EXPECT_EQ(stored()->tutor_step, 11);
    EXPECT_EQ(stored()->current_phase, "5.15");
}

// The counterpart of the case above: a phase that is given replaces the stored one, along with the
// bit (0 | 1 = 1).
TEST_F(TutorialProgressTest, ASaveWithAPhaseStoresBoth) {
    server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
    storeTutorial(0, "9.3.2");
    ASSERT_TRUE(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_DEMO, std::string("4.1"), sender));
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(stored()->tutor_step, 1);
    EXPECT_EQ(stored()->current_phase, "4.1");
}

// The stored mask goes 3, 3 | 8 = 11, 11 | 16 = 27. Had the second save built on the tour's older
// copy, it would have sent 3 | 16 = 19 and lost the summon's 8.
TEST_F(TutorialProgressTest, ABitSavedByAnotherScreenMeanwhileIsKept) {
    server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
    storeTutorial(Tuto_Step::Finished_DEMO | Tuto_Step::Finished_BATTLE, "6.1");
    // The tour reads its copy, then the summon screen saves its checkpoint.
    auto tourCopy = TutorialProgress::read();
    ASSERT_TRUE(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_FIRST_DRAW, std::nullopt, sender));
    ASSERT_TRUE(answered(1));
    // The tour's own save starts from the stored model, not from its older copy.
    ASSERT_TRUE(tourCopy);
    // Still 3 after the summon's save, which shows that read gave out a copy and not the stored
    // object.
    EXPECT_EQ(tourCopy->tutor_step, 3);
    ASSERT_TRUE(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_LEVEL_UP, std::nullopt, sender));
    ASSERT_TRUE(answered(2));
    EXPECT_EQ(sentMasks(), (std::vector<std::string>{"11", "27"}));  // 27 = 1 | 2 | 8 | 16
    EXPECT_EQ(stored()->tutor_step, 27);
}

// The save turns the local 0 into 1, and the profile's 3 is added just for the request: 1 | 3 = 3
// goes out while 1 stays stored.
TEST_F(TutorialProgressTest, TheWayOutSaveNeverSendsFewerBitsThanTheServerHolds) {
    server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
    storeProfile(3);
    // The title menu starts the tutorial over with a mask of 0 for any saved mask but 1.
    storeTutorial(0, "1.1");
    ASSERT_TRUE(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_DEMO, std::string("4.1"), sender));
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(sentMasks(), std::vector<std::string>{"3"});
    // The local model keeps the title menu's rule, which the win state's scene choice reads.
    EXPECT_EQ(stored()->tutor_step, 1);
    EXPECT_EQ(stored()->current_phase, "4.1");
}

TEST_F(TutorialProgressTest, ARefusedSaveKeepsTheBitAndTheNextSaveSendsIt) {
    // The first save uses up both refusals, one for the request and one for its repeat; the
    // success is left for the second save.
    server->replySequence("u/c",
                          {qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "[[popup_busy]]")),
                           qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "[[popup_busy]]")),
                           qbtest::GameServer::ok(qbtest::GameServer::success())});
    storeTutorial(Tuto_Step::Finished_DEMO | Tuto_Step::Finished_BATTLE);
    ASSERT_TRUE(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_LEVEL_UP, std::nullopt, sender));
    // The request base sends it once more, then gives up with its popup.
    ASSERT_TRUE(pump([&] { return server->requestCount("u/c") == 2; }));
    // The condition is never true, so this pumps for the full 300 ms and gives a third request or
    // a late success time to show up before the checks.
    pump([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(sender->successes, 0);
    EXPECT_EQ(stored()->tutor_step, 19);
    ASSERT_TRUE(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_STAGE_BATTLE, std::nullopt, sender));
    ASSERT_TRUE(answered(1)) << logs.dump();
    // The refused 3 | 16 = 19 goes out twice, then the next save carries it along: 19 | 128 = 147.
    EXPECT_EQ(sentMasks(), (std::vector<std::string>{"19", "19", "147"}));
}

// A profile block between a refused save and the next one (player creation's, a reward's)
// carries the server's mask without the refused bit: the bit stays until a save carrying it
// succeeds.
TEST_F(TutorialProgressTest, ARefusedBitOutlivesTheNextProfileBlockUntilASaveCarryingItSucceeds) {
    server->replySequence("u/c",
                          {qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "[[popup_busy]]")),
                           qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "[[popup_busy]]")),
                           qbtest::GameServer::ok(qbtest::GameServer::success())});
    // The server starts without any bits, so the demo bit saved next is one it lacks and has to
    // wait for confirmation.
    storeProfile(0);
    storeTutorial(0, "9.3.2");
    ASSERT_TRUE(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_DEMO, std::string("4.1"), sender));
    ASSERT_TRUE(pump([&] { return server->requestCount("u/c") == 2; }));
    pump([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_EQ(sender->successes, 0);
    storeProfile(Tuto_Step::Finished_BATTLE);  // player creation's profile: the server holds 2
    // The profile brings 2 and the unconfirmed 1 is added back, giving 3. Taking the server's mask
    // as it stands would have left 2.
    EXPECT_EQ(stored()->tutor_step, 3) << "the refused demo bit is kept";
    EXPECT_EQ(stored()->current_phase, "4.1");
    ASSERT_TRUE(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_FIRST_DRAW, std::nullopt, sender));
    ASSERT_TRUE(answered(1)) << logs.dump();
    // The last mask is 3 | 8 = 11, so the success confirms the demo bit together with the new one.
    EXPECT_EQ(sentMasks(), (std::vector<std::string>{"1", "1", "11"}));
    EXPECT_EQ(stored()->unconfirmed_step, 0) << "confirmed by the successful save";
    storeProfile(11);
    EXPECT_EQ(stored()->tutor_step, 11);
    // Once confirmed, the server's mask rules again.
    storeProfile(Tuto_Step::Finished_BATTLE);
    // Nothing waits for confirmation now, so the mask falls from 11 to the profile's 2 instead of
    // being merged with it.
    EXPECT_EQ(stored()->tutor_step, 2);
}

// A bit the server's profile already holds needs no confirmation; a save the server takes
// confirms exactly what it carried.
TEST_F(TutorialProgressTest, OnlyBitsTheServerLacksWaitForConfirmation) {
    server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
    storeProfile(3);
    storeTutorial(3, "6.1");
    ASSERT_TRUE(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_LEVEL_UP, std::nullopt, sender));
    // Read before the answer is pumped. The mask sent is 19, but the profile already holds 3, so
    // just 16 is waiting.
    EXPECT_EQ(stored()->unconfirmed_step, Tuto_Step::Finished_LEVEL_UP);
    ASSERT_TRUE(answered(1)) << logs.dump();
    EXPECT_EQ(stored()->unconfirmed_step, 0);
    EXPECT_EQ(sentMasks(), std::vector<std::string>{"19"});
}

TEST_F(TutorialProgressTest, WithoutAStoredModelNothingIsSent) {
    server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
    EXPECT_EQ(TutorialProgress::saveCheckpoint(Tuto_Step::Finished_DEMO, std::nullopt, sender), nullptr);
    EXPECT_FALSE(TutorialProgress::setPhase("4.1"));
    // One error comes from the save and one from setPhase; both messages contain this text.
    EXPECT_EQ(logs.count("no tutorial progress is stored", engine::LogLevel::Error), 2);
    // A request takes time to arrive, so the zero below means something only after this wait.
    pump([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(server->requestCount(), 0);
    EXPECT_EQ(stored(), nullptr);
}

TEST_F(TutorialProgressTest, SettingThePhaseChangesOnlyThePhase) {
    storeTutorial(129, "362_8");
    // Held across the change so that the old object can be compared with the new one at the end.
    auto before = stored();
    EXPECT_TRUE(TutorialProgress::setPhase("362_8.01"));
    EXPECT_EQ(stored()->current_phase, "362_8.01");
    EXPECT_EQ(stored()->tutor_step, 129);
    EXPECT_EQ(before->current_phase, "362_8");  // the store holds a new model, the old one is untouched
}

// Needs no loopback server, since the rule reads settings and a local file and sends nothing.
class TutorialProgressStageMapTest : public qbtest::EngineTest {
  protected:
    static void storeIds(const Value& ids) {
        auto s = std::make_shared<LocalSettingData>();
        // A null value leaves the dictionary pointer unset, which is how the "no ids" case reaches
        // the lookup's null check.
        if (!ids.is_null()) s->tutorialIDInfoDict = std::make_shared<Value>(ids);
        InfoController::GetInstance()->setInstanceInfo(s);
    }
    static void markCompleted(int32_t mapId, bool completed) {
        UserDefaultGManager::GetInstance()->Save(completed, std::to_string(mapId),
                                                 UserDefaultGManager::FileType::MapCompletion);
    }
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

// Each row gives the settings, the completion mark, the battle and the expected tag and error
// count. A mask of 3 leaves the stage battle open, 131 = 128 | 3 has it done, and 128 alone shows
// that the other bits do not matter. The two rows without a usable "stage_1" expect an empty tag
// and one error.
TEST_F(TutorialProgressStageMapTest, TheStageMapRule) {
    struct Case {
        const char* name;
        Value ids;
        bool completed;
        int32_t mapId, districtId, tutorStep;
        std::string phase;
        int errors;
    } cases[] = {
        {"stage_1 before the stage battle", Value{{"stage_1", 362}, {"stage_2", 363}}, false, 362, 8, 3,
         "362_8", 0},
        {"stage_1 after it", Value{{"stage_1", 362}, {"stage_2", 363}}, false, 362, 8, 131, "", 0},
        {"stage_2 before it", Value{{"stage_1", 362}, {"stage_2", 363}}, false, 363, 8, 3, "", 0},
        {"stage_2 after it, not completed", Value{{"stage_1", 362}, {"stage_2", 363}}, false, 363, 8, 131,
         "363_8", 0},
        {"stage_2 completed", Value{{"stage_1", 362}, {"stage_2", 363}}, true, 363, 8, 131, "", 0},
        {"another map", Value{{"stage_1", 362}, {"stage_2", 363}}, false, 41, 3, 0, "", 0},
        {"ids as numeric text", Value{{"stage_1", "362"}, {"stage_2", "363"}}, false, 362, 13, 0, "362_13",
         0},
        {"stage_2 as text", Value{{"stage_1", "362"}, {"stage_2", "363"}}, false, 363, 13, 128, "363_13", 0},
        {"no ids", Value(), false, 362, 8, 0, "", 1},
        {"an unreadable id", Value{{"stage_1", "three"}}, false, 362, 8, 0, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeIds(c.ids);
        // Written for every row, false included, so that a mark from an earlier row cannot carry
        // over. Map 363 is enough, as the rule looks up completion for "stage_2" alone.
        markCompleted(363, c.completed);
        // Cleared after the setup, so the errors counted below come from this row's call.
        logs.clear();
        EXPECT_EQ(TutorialProgress::stageMapPhase(c.mapId, c.districtId, c.tutorStep), c.phase);
        EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), c.errors) << logs.dump();
    }
}

}  // namespace
