/*
 * Exercises the model store with small models defined here, with the real Notice and User, and
 * with Item rows from a sample content database. Pointer comparisons tell a shared object from a
 * copy, and the counter in Counted shows how often a forced init ran. Each model goes in through
 * setInstanceInfo, which runs init before the slot changes, and is read back through
 * getInstanceInfo. Tests that count log lines switch the debug log on first.
 */
#include "net/InfoController.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/Item.h"
#include "foundation/QB_Setting.h"
#include "net/Notice.h"
#include "net/User.h"

namespace {

// Models of the tests' own, in slots that the real classes will take.
struct Counted {
    // Counts forced inits that succeeded. Counted has no member table, so the store clones it by
    // copy constructor and a clone starts with the same count.
    int inits = 0;
    int value = 0;
    bool failInit = false;
    void init(bool forceInit) {
        if (!forceInit) return;
        // Throws before the counter moves, as a model with an unreadable source would.
        if (failInit) throw std::runtime_error("bad source");
        ++inits;
    }
};
// Has no init method, so the store skips that step and keeps the object as it is.
struct Settings {
    int inputTime = 10;
};
// Gets no slot line below, which makes the store's slot lookup yield -1 for it.
struct NoSlot {
    int x = 0;
};

}  // namespace

// These lines specialize a global template, so they must stand outside the unnamed namespace, and
// before the first store call that uses the types. That is why the namespace is closed and opened
// again.
QB_INFO_SLOT(Counted, 21, "userGameStatus")
QB_INFO_SLOT(ModelList<Counted>, 5, "userHeroList")
QB_INFO_SLOT(Settings, InfoController::kLocalSettingDataSlot, "localSettingData")

namespace {

class InfoControllerTest : public qbtest::EngineTest {
protected:
    InfoController& store() { return *InfoController::GetInstance(); }
};

TEST_F(InfoControllerTest, StoresTheObjectItselfAndCopiesOnRequest) {
    auto m = std::make_shared<Counted>();
    m->value = 7;
    store().setInstanceInfo(m);
    EXPECT_EQ(m->inits, 1);
    EXPECT_EQ(store().getInstanceInfo<Counted>(false), m);
    auto copy = store().getInstanceInfo<Counted>(true);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, m);
    copy->value = 99;
    EXPECT_EQ(store().getInstanceInfo<Counted>(false)->value, 7);  // unchanged until stored back
    // The copy goes through init as well and takes the slot over from m, which lives on only
    // through this test's pointer.
    store().setInstanceInfo(copy);
    EXPECT_EQ(store().getInstanceInfo<Counted>()->value, 99);
}

TEST_F(InfoControllerTest, AnEmptySlotGivesNoneEvenAsACopy) {
    EXPECT_EQ(store().getInstanceInfo<Counted>(true), nullptr);
    EXPECT_EQ(store().getInstanceInfo<Counted>(false), nullptr);
    // The empty pointer needs its type, since the slot type cannot be deduced from a plain
    // nullptr.
    store().setInstanceInfo(std::shared_ptr<Counted>());  // a missing value stores nothing
    EXPECT_EQ(store().getInstanceInfo<Counted>(), nullptr);
}

TEST_F(InfoControllerTest, ListsInitEveryElementAgainAndCopyElementByElement) {
    auto list = std::make_shared<ModelList<Counted>>();
    for (int i = 0; i < 3; ++i) list->push_back(std::make_shared<Counted>());
    (*list)[1]->inits = 5;  // parsed before: parsed again
    store().setInstanceInfo(list);
    EXPECT_EQ((*list)[0]->inits, 1);
    EXPECT_EQ((*list)[1]->inits, 6);
    auto copy = store().getInstanceInfo<ModelList<Counted>>(true);
    ASSERT_EQ(copy->size(), 3u);
    EXPECT_NE((*copy)[0], (*list)[0]);
    (*copy)[0]->value = 4;
    EXPECT_EQ((*list)[0]->value, 0);
}

TEST_F(InfoControllerTest, AFailingInitLeavesTheSlotAsItWasAndReachesTheCaller) {
    auto good = std::make_shared<Counted>();
    store().setInstanceInfo(good);
    auto bad = std::make_shared<Counted>();
    bad->failInit = true;
    // The exception leaves setInstanceInfo before the slot is assigned, so the earlier object is
    // still there.
    EXPECT_THROW(store().setInstanceInfo(bad), std::runtime_error);
    EXPECT_EQ(store().getInstanceInfo<Counted>(), good);
}

TEST_F(InfoControllerTest, TheSettingsCacheIsNeverCopied) {
    auto s = std::make_shared<Settings>();
    store().setInstanceInfo(s);
    // Asking for a copy gives the stored object back, so a change made through it is a change to
    // the cache itself.
    EXPECT_EQ(store().getInstanceInfo<Settings>(true), s);
}

TEST_F(InfoControllerTest, ATypeWithoutASlotIsReportedAndYieldsNothing) {
    QB_Setting::SHOW_DEBUG_LOG = true;  // the game's error log writes under the debug switch
    store().setInstanceInfo(std::make_shared<NoSlot>());
    EXPECT_EQ(store().getInstanceInfo<NoSlot>(true), nullptr);
    store().resetInstanceInfo<NoSlot>();
    // Storing and resetting log the same text, hence two lines, while reading has its own.
    EXPECT_EQ(logs.count("Error:Setting invalid info"), 2);
    EXPECT_EQ(logs.count("Error:Getting invalid info - haven't implement this field"), 1);
}

TEST_F(InfoControllerTest, ResetEmptiesOneSlotOrAll) {
    store().setInstanceInfo(std::make_shared<Counted>());
    store().setInstanceInfo(std::make_shared<Notice>());
    store().setInstanceInfo(std::make_shared<User>());
    store().resetInstanceInfo<Counted>();
    EXPECT_EQ(store().getInstanceInfo<Counted>(), nullptr);
    EXPECT_NE(store().getInstanceInfo<Notice>(), nullptr);
    store().resetInfoController();
    EXPECT_EQ(store().getInstanceInfo<Notice>(), nullptr);
    EXPECT_EQ(store().getInstanceInfo<User>(), nullptr);
}

TEST_F(InfoControllerTest, SlotRecordHasTheTwentySixSlotsInOrder) {
    // The store only checks that an index is in range. Comparing the names catches a slot line
    // whose index points at another type's place.
    EXPECT_STREQ(InfoController::kSlotNames[InfoSlot<User>::index], InfoSlot<User>::name);
    EXPECT_STREQ(InfoController::kSlotNames[InfoSlot<Notice>::index], InfoSlot<Notice>::name);
    EXPECT_STREQ(InfoController::kSlotNames[InfoController::kLocalSettingDataSlot], "localSettingData");
    EXPECT_STREQ(InfoController::kSlotNames.back(), "userSideMissionInfo");
}

TEST_F(InfoControllerTest, NoticeReadsItsFiveCounters) {
    auto n = std::make_shared<Notice>();
    // The values 1 and 2 differ from the rest, so a mix-up of "m" or "c" with another key would
    // show.
    n->noticeDataDict = Value::parse(R"({"m":1,"a":0,"q":0,"c":2,"f":0})");
    store().setInstanceInfo(n);
    auto copy = store().getInstanceInfo<Notice>(true);
    EXPECT_EQ(copy->messageAvailable, 1);
    EXPECT_EQ(copy->achieveAvailable, 0);
    EXPECT_EQ(copy->missionAvailable, 0);
    EXPECT_EQ(copy->starInvitationCount, 2);
    EXPECT_EQ(copy->FriendRequestAvailable, 0);
    EXPECT_EQ(copy->noticeDataDict, n->noticeDataDict);  // kept after init, and copied
}

TEST_F(InfoControllerTest, NoticeRefusesIncompleteOrNonNumericBlocks) {
    // In order: no "f" key, text that is not a number, a fraction, and an array in place of an
    // object.
    for (const char* bad : {R"({"m":1,"a":0,"q":0,"c":2})", R"({"m":"x","a":0,"q":0,"c":2,"f":0})",
                            R"({"m":1.5,"a":0,"q":0,"c":2,"f":0})", R"([1,2])"}) {
        Notice n;
        n.noticeDataDict = Value::parse(bad);
        EXPECT_ANY_THROW(n.init(true)) << bad;
        // In the first block "m" is a valid 1, yet the counter stays 0, so a failing init does not
        // leave it half updated.
        EXPECT_EQ(n.messageAvailable, 0) << bad;
    }
    Notice n;
    // 2.0 is accepted because it is a whole number, unlike 1.5 above.
    n.noticeDataDict = Value::parse(R"({"m":"1","a":2.0,"q":0,"c":3,"f":1})");  // text forms parse
    n.init(true);
    EXPECT_EQ(n.messageAvailable, 1);
    EXPECT_EQ(n.achieveAvailable, 2);
    // The source now says 9, so a counter that stays at 3 proves that the unforced init did not
    // read it again.
    n.noticeDataDict["c"] = 9;
    n.init(false);  // already parsed: skipped
    EXPECT_EQ(n.starInvitationCount, 3);
}

TEST_F(InfoControllerTest, DatabaseRowsArePreparedBeforeTheyAreHandedOut) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    qbtest::ContentBuilder content(tempDir() + "/db");
    content.writeSampleContent();
    auto* db = DatabaseGManager::GetInstance();
    // The folder and the file names have to be set before the first query below.
    db->savingPath_db = content.folder();
    db->SetDBFileNames(content.fileNames());
    using Q = DatabaseGManager::QueryEnum;

    auto item = store().getDBInfo<Item>(Q::GetItemByItemId, {200003});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->item_id, 200003);
    EXPECT_TRUE(item->initiated);  // init(true) ran on the row
    // The row carries the plain integer type, and itemType has to agree with it once init has run.
    EXPECT_EQ(static_cast<int>(item->itemType), item->type);

    auto all = store().getDBInfoList<Item>(Q::GetItemList);
    ASSERT_TRUE(all);
    EXPECT_GT(all->size(), 1u);
    for (auto& row : *all) EXPECT_TRUE(row->initiated);

    // No match gives an empty list, which getDBInfo turns into a null pointer.
    EXPECT_EQ(store().getDBInfo<Item>(Q::GetItemByItemId, {999999}), nullptr);  // no row
    auto none = store().getDBInfoList<Item>(Q::GetItemByItemId, {999999});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    EXPECT_EQ(store().getDBInfoList<Item>(Q::NULL_ENUM), nullptr);
    EXPECT_EQ(store().getDBInfo<Item>(Q::NULL_ENUM), nullptr);
    // getDBInfo goes through getDBInfoList, so each of the two calls logs the refusal once.
    EXPECT_EQ(logs.count("queryEnum cannot be NULL_ENUM."), 2);
}

}  // namespace
