/*
 * Checks how a User takes in a profile block, either through init or by being put into the
 * InfoController store, and how long its energy takes to fill. Most tests start from sampleUser,
 * change a key or two and wrap the result with userFrom, which leaves the parsing to the call
 * under test. Storing a user also updates the Tuto_Data record, so some tests look at that as
 * well.
 */
#include "net/User.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/Exceptions.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "net/StarData.h"
#include "net/StarBlocks_test.h"
#include "tutorial/Tuto_Data.h"

namespace {

// The base profile of the tests. Some values are odd on purpose: credit is a number in quotes,
// energy_refill_ts needs 64 bits, tutor_complete is 2, which is not true, and default_hero_team_id
// is left out. Tests compare with these numbers, such as coin 5000 and tutor_step 129, so a change
// here has to be followed there.
Value sampleUser() {
    return Value::parse(R"({
        "account_id": 77, "name": "Aster", "credit": "120", "coin": 5000, "level": 12, "exp": 340,
        "level_up_exp": 500, "energy": 3, "max_energy": 10, "energy_refill_ts": 4102444800,
        "power": 4, "max_power": 8, "power_refill_ts": 1700000000, "gender": 1, "zodiac": 5,
        "hero_limit": 60, "friend_limit": 30, "language": "en", "referral_code": "ABC123",
        "referral_count": 2, "referred": 1, "last_constellation_id": 3, "last_star_id": 0,
        "last_map_id": 41, "facebook_id": "0", "password": 1, "tutor_complete": 2,
        "tutor_step": 129, "payment": 0})");
}

// Only attaches the block; the fields keep their defaults until init runs or the store takes the
// user. Each user gets its own copy of the block, so consuming it does not touch the caller's.
std::shared_ptr<User> userFrom(const Value& block) {
    auto u = std::make_shared<User>();
    u->userInfo = std::make_shared<Value>(block);
    return u;
}

class UserTest : public qbtest::EngineTest {};

// There is no call to init here: the filled fields show that setInstanceInfo runs the parse
// itself.
TEST_F(UserTest, ParsesAProfileBlock) {
    auto u = userFrom(sampleUser());
    // A second pointer to the block, because the user drops its own and the test still has to look
    // at what became of it.
    auto source = u->userInfo;
    InfoController::GetInstance()->setInstanceInfo(u);
    auto stored = InfoController::GetInstance()->getInstanceInfo<User>();
    ASSERT_EQ(stored, u);
    EXPECT_EQ(u->account_id, 77);
    EXPECT_EQ(u->name, "Aster");
    EXPECT_EQ(u->credit, 120);
    EXPECT_EQ(u->energy_refill_ts, 4102444800LL);  // after 2038: 64 bits
    EXPECT_EQ(u->horoscrope.type, Horoscrope::HoroscropeType::Leo);
    EXPECT_FALSE(u->tutor_complete);  // only 1 is true
    EXPECT_FALSE(u->payment);
    // The sample has no default_hero_team_id, and that key is optional.
    EXPECT_EQ(u->defaultHeroTeamId, 0);
    EXPECT_FALSE(u->IsBindedWithFacebook());
    EXPECT_TRUE(u->IsBinded());
    // The sample's last_star_id is 0. The form without arguments then reports no extraction, while
    // the form with ids simply compares them and matches 3 and 0.
    EXPECT_FALSE(u->IsExtractingStar());
    EXPECT_TRUE(u->IsExtractingStar(3, 0));
    // The source block is emptied in place and dropped.
    EXPECT_FALSE(u->userInfo);
    EXPECT_TRUE(source->empty());
    // This test never stores a Tuto_Data itself, so finding one shows that storing the user
    // created it from tutor_step.
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    ASSERT_TRUE(tuto);
    EXPECT_EQ(tuto->tutor_step, 129);
    EXPECT_TRUE(tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE));
}

TEST_F(UserTest, ExtractingAStarMatchesBothIdsOfTheStar) {
    User u;
    u.last_constellation_id = 3;
    u.last_star_id = 17;
    auto star = [](const char* json) {
        // A whole star block with the ids of the case.
        Value block = starblocks::star(0, 0);
        // The ids are laid over a complete star block, since StarData would not parse from the ids
        // alone.
        Value ids = Value::parse(json);
        for (auto& [k, v] : ids.items()) block[k] = v;
        StarData s;
        s.starDict = std::make_shared<Value>(block);
        s.init(true);
        return s;
    };
    // Ids in quotes must match like plain numbers. The pair 3 and 17 swapped catches a comparison
    // that mixes up the two ids, and the last case gives no constellation, so the one of the base
    // block stays and must not match.
    struct Case {
        const char* star;
        bool extracting;
    } cases[] = {{R"({"star_id": 17, "constellation_id": 3})", true},
                 {R"({"star_id": "17", "constellation_id": "3"})", true},
                 {R"({"star_id": 17, "constellation_id": 4})", false},
                 {R"({"star_id": 18, "constellation_id": 3})", false},
                 {R"({"star_id": 3, "constellation_id": 17})", false},
                 {R"({"star_id": 17})", false}};
    for (const auto& c : cases) EXPECT_EQ(u.IsExtractingStar(star(c.star)), c.extracting) << c.star;
    // No extraction running: no star of the sky matches.
    User idle;
    EXPECT_FALSE(idle.IsExtractingStar(star(R"({"star_id": 17, "constellation_id": 3})")));
}

// Each patch replaces only its own keys in the sample. A null team reads as 0 and "9" as 9, the
// two flags turn true only for 1, and zodiac 13, which is no sign, is kept as a number instead of
// failing the block.
TEST_F(UserTest, OptionalDefaultTeamAndOddCodes) {
    struct Case {
        const char* patch;
        int32_t team;
        bool complete, payment;
        int32_t zodiac;
    } cases[] = {{R"({"default_hero_team_id": null})", 0, false, false, 5},
                 {R"({"default_hero_team_id": "9", "tutor_complete": 1, "payment": 1})", 9, true, true, 5},
                 {R"({"zodiac": 13})", 0, false, false, 13}};
    for (const auto& c : cases) {
        Value block = sampleUser();
        block.update(Value::parse(c.patch));
        auto u = userFrom(block);
        u->init(true);
        EXPECT_EQ(u->defaultHeroTeamId, c.team) << c.patch;
        EXPECT_EQ(u->tutor_complete, c.complete) << c.patch;
        EXPECT_EQ(u->payment, c.payment) << c.patch;
        EXPECT_EQ(static_cast<int32_t>(u->horoscrope.type), c.zodiac) << c.patch;
    }
}

TEST_F(UserTest, ABadBlockLeavesTheStoredProfile) {
    auto good = userFrom(sampleUser());
    InfoController::GetInstance()->setInstanceInfo(good);
    struct Case {
        const char* key;
        Value value;  // null value: the key is removed
        // Tells a missing key from one that holds null: "tutor_step" is erased, while "name" stays
        // in the block with a null value. Both must fail.
        bool remove;
    } cases[] = {{"tutor_step", nullptr, true},
                 {"name", nullptr, false},
                 {"coin", "lots", false},
                 {"energy_refill_ts", 1.5, false}};
    for (const auto& c : cases) {
        Value block = sampleUser();
        if (c.remove) block.erase(c.key);
        else block[c.key] = c.value;
        auto bad = userFrom(block);
        EXPECT_ANY_THROW(InfoController::GetInstance()->setInstanceInfo(bad)) << c.key;
        // Compares pointers, so the very same object must still be in the store, not an equal one.
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>(), good) << c.key;
        // An assert, because the next line dereferences the block.
        ASSERT_TRUE(bad->userInfo) << c.key;  // the block is kept on failure
        EXPECT_FALSE(bad->userInfo->empty());
    }
    // The loop above accepts any exception; this pins the type thrown for a missing key.
    EXPECT_THROW(
        {
            Value block = sampleUser();
            block.erase("payment");
            userFrom(block)->init(true);
        },
        KeyNotFoundException);
}

// A balance or count past the 32-bit range is logged with its key and read as the nearest
// value the client holds; the rest of the block is read as sent.
TEST_F(UserTest, AnAmountPastTheIntegerRangeIsLoggedAndReadAsTheNearestHeldValue) {
    // The cases go just past each end, 2147483648 above and -2147483649 below, and then past 64
    // bits: the quoted number of twenty nines fits no 64-bit integer. The lowest value is written
    // as -2147483647 - 1 because 2147483648 is no int literal. For 3e12 only the key is checked,
    // not how the number is printed.
    struct Case {
        const char* key;
        Value value;
        int32_t read;
        const char* logged;
    } cases[] = {{"coin", int64_t{2147683000}, 2147483647, "'coin': 2147683000"},
                 {"credit", "2147483648", 2147483647, "'credit': 2147483648"},
                 {"coin", uint64_t{18446744073709551615ULL}, 2147483647, "'coin': 18446744073709551615"},
                 {"exp", int64_t{-2147483649LL}, -2147483647 - 1, "'exp': -2147483649"},
                 {"energy", 3e12, 2147483647, "'energy': "},
                 {"coin", "99999999999999999999", 2147483647, "'coin': 99999999999999999999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.dump());
        // Without this an error logged by an earlier case could satisfy the check of a later one.
        logs.clear();
        Value block = sampleUser();
        block[c.key] = c.value;
        auto u = userFrom(block);
        ASSERT_NO_THROW(InfoController::GetInstance()->setInstanceInfo(u));
        EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>(), u);
        // Any key other than the three named falls through to energy, so a case with a new key
        // needs its own branch here.
        const int32_t read = std::string(c.key) == "coin" ? u->coin : std::string(c.key) == "credit" ? u->credit
                             : std::string(c.key) == "exp"  ? u->exp : u->energy;
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(u->level, 12) << "the rest is read";
        EXPECT_TRUE(logs.contains(c.logged, engine::LogLevel::Error)) << logs.dump();
    }
}

// coin serves as the marker: it is set by hand between the calls, and a return to 5000 shows that
// a parse took place.
TEST_F(UserTest, InitRunsOnceUnlessForcedAndNullSourceKeepsFields) {
    auto u = userFrom(sampleUser());
    u->init(false);
    u->coin = 1;
    // The first init consumed its block, so a new one is attached; otherwise the next call would
    // have nothing to parse and prove nothing.
    u->userInfo = std::make_shared<Value>(sampleUser());
    u->init(false);  // already initiated
    EXPECT_EQ(u->coin, 1);
    u->init(true);
    EXPECT_EQ(u->coin, 5000);
    u->coin = 2;
    u->init(true);  // source consumed: nothing changes
    EXPECT_EQ(u->coin, 2);
}

TEST_F(UserTest, ACopyIsIndependent) {
    InfoController::GetInstance()->setInstanceInfo(userFrom(sampleUser()));
    auto stored = InfoController::GetInstance()->getInstanceInfo<User>();
    auto copy = User::members().cloneShared(*stored);
    // Compared before the changes below, so this covers each member that the table writes out.
    EXPECT_EQ(User::members().toValue(*copy), User::members().toValue(*stored));
    // One text, one nested object and one number are changed, to show that the copy shares none of
    // them with the stored user.
    copy->name = "Other";
    copy->horoscrope = Horoscrope(1);
    copy->energy = 9;
    EXPECT_EQ(stored->name, "Aster");
    EXPECT_EQ(stored->horoscrope.type, Horoscrope::HoroscropeType::Leo);
    EXPECT_EQ(stored->energy, 3);
}

// The profile block carries tutor_step but no phase, so storing a user must bring the step from 1
// to 129 and leave the phase alone.
TEST_F(UserTest, ProfileBlocksKeepTheTutorialPhase) {
    auto tuto = std::make_shared<Tuto_Data>();
    tuto->current_phase = "5.15";
    tuto->tutor_step = 1;
    InfoController::GetInstance()->setInstanceInfo(tuto);
    InfoController::GetInstance()->setInstanceInfo(userFrom(sampleUser()));
    // Fetched from the store again, so the test holds whether the record was updated in place or
    // replaced.
    auto now = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    EXPECT_EQ(now->tutor_step, 129);
    EXPECT_EQ(now->current_phase, "5.15");
}

TEST_F(UserTest, EnergyFullWait) {
    // The expected wait is ts + passes * time - now, where passes is the missing energy divided by
    // the amount, rounded up and at least 1. First row: 7 missing at 2 a pass takes 4 passes, and
    // 1000 + 4 * 300 - 1100 = 1100. At full energy one pass still counts: 1000 + 300 - 1100 = 200.
    struct Case {
        int32_t energy, max;
        int64_t ts, now;
        int32_t amount, time;
        int64_t expected;
    } cases[] = {
        {3, 10, 1000, 1100, 2, 300, 1100},                         // four passes: 5, 7, 9, 11
        {10, 10, 1000, 1100, 2, 300, 200},                         // one pass at least
        {9, 10, 1000, 1100, 2, 300, 200},
        {0, 2000000000, 0, 0, 1, 1, 2000000000},                   // no loop of two billion passes
        {-5, 10, 4102444800LL, 4102444800LL, 5, 60, 180},          // timestamps beyond 32 bits
        {3, 10, 1000, 1100, 0, 300, 0},                            // zero amount: now, no endless loop
        {3, 10, 1000, 1100, -2, 300, 0},
    };
    QB_Setting::SHOW_DEBUG_LOG = true;
    for (const auto& c : cases)
        EXPECT_EQ(User::secondsUntilEnergyFull(c.energy, c.max, c.ts, c.now, c.amount, c.time), c.expected)
            << c.energy << "/" << c.max << " amount " << c.amount;
    // One warning for each of the last two rows, whose amounts are 0 and -2.
    EXPECT_EQ(logs.count("energy never fills", engine::LogLevel::Warning), 2);
}

}  // namespace
