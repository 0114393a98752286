// The tutorial against the development server, over HTTPS on loopback with the client's own
// request classes: the checkpoint mask (u/c) is only ever ORed, the tutorial's end (u/t)
// checks its start hero, name, gender and sign and records the battle checkpoint, both kept
// across a restart; the stage maps are served as mission maps.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ContentPack.h"
#include "DevServerTestFixture.h"
#include "TutorialFixture.h"
#include "net/ActionCompleteTutorial.h"
#include "net/ActionUpdateTutorialStep.h"
#include "foundation/LocalSettingData.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/Tuto_Step.h"

namespace {

using namespace qbservertest;

// An empty component with nothing to run: it gives a request a live Behaviour to name as its
// layerToCall.
struct DevTutoScreen : engine::Behaviour {};

// Helpers for accounts that are still in the tutorial. Profile and mask are asked from the server
// again on each use, so an assertion sees what is stored and not what the client's model believes.
class DevServerTutorialTest : public QbServerGameTest {
protected:
    // A device-only account that has not finished the tutorial yet.
    Player devTutoAccount() {
        // No login name or password is sent and t is empty, which makes the account device-only;
        // its access token is then the one way back into it.
        GameReply made = call({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"t", ""}}, "");
        EXPECT_TRUE(made.ok()) << made.text;
        Player p;
        p.token = made.body.value("access_token", "");
        // The id comes from a second request made with the new token, so a token that does not
        // work shows up here as id 0.
        p.id = info(p.token, R"({"us":[]})")["us"].value("account_id", int64_t{0});
        return p;
    }
    Value devTutoProfile(const Player& p) { return info(p.token, R"({"us":[]})")["us"]; }
    // A missing field gives -1, which no stored mask can be; 0 would look like the mask of a new
    // account.
    int devTutoMask(const Player& p) { return devTutoProfile(p).value("tutor_step", -1); }
    // The client's own checkpoint request.
    bool devTutoSendMask(const Player& p, int mask) {
        // setParams takes nothing but the mask, so the player has to be chosen before the request
        // is sent.
        playAs(p);
        auto action = std::make_shared<ActionUpdateTutorialStep>();
        action->setParams(mask);
        const Outcome out = send(action);
        EXPECT_TRUE(out.ok) << "u/c " << mask << ": " << out.code << " " << out.message;
        return out.ok;
    }
    // One column of the served content's table, row by row.
    std::vector<std::string> devTutoContent(const std::string& table, const std::string& select) {
        // A content file is named by its hash, so the table's name has to be looked up in the
        // served list first. A table that is not listed leaves the name empty and the open below
        // fails the test.
        std::string file;
        const Value list = info("", R"({"dh":[]})")["dh"]["list"];  // named: the loop must not read a temporary
        for (const auto& e : list)
            if (e["table_name"] == table) file = e["hash"].get<std::string>();
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        // Read-only, so a wrong name cannot create an empty database in the server's content
        // folder, and a served file cannot be changed, which would break the match with its hash.
        EXPECT_EQ(sqlite3_open_v2((dataDir + "/content/" + file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // If the statement could not be prepared, st is still null; the loop is skipped and the
        // caller gets an empty list besides the failed expectation.
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            // SQLite returns a null pointer for an SQL NULL, which becomes an empty string here.
            // The text is copied at once because the next step call invalidates the pointer.
            out.push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        // The statement goes before the connection, since sqlite3_close refuses to close one that
        // still has statements. Finalizing a null statement does nothing.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    // A bookmark into the log: taken before a request and handed to devTutoLogSince, it keeps
    // lines of earlier requests from satisfying a check. The lock is needed because the server
    // writes the log while the test runs.
    size_t devTutoLogSize() {
        std::lock_guard<std::mutex> lock(logMutex);
        return serverLog.size();
    }
    // Joins the lines added since the bookmark. It returns a copy, so the lock is released before
    // the caller searches the text; a bookmark at the end of the log gives an empty string.
    std::string devTutoLogSince(size_t from) {
        std::lock_guard<std::mutex> lock(logMutex);
        std::string out;
        for (size_t i = from; i < serverLog.size(); ++i) out += serverLog[i] + "\n";
        return out;
    }
};

// Walks one account's mask through 0, 1, 1|4 = 5, 5|3 = 7 and 4095. Each step reads the stored
// value back, so a server that replaced the mask would fail at the second request.
TEST_F(DevServerTutorialTest, TheCheckpointMaskIsOredAndAWouldBeClearIsLoggedWithBothMasks) {
    Player p = devTutoAccount();
    ASSERT_EQ(devTutoMask(p), 0);
    ASSERT_TRUE(devTutoSendMask(p, 1));
    EXPECT_EQ(devTutoMask(p), 1);
    EXPECT_TRUE(logged("checkpoint mask 1; stored 1"));
    ASSERT_TRUE(devTutoSendMask(p, 4));
    EXPECT_EQ(devTutoMask(p), 5);
    // A client whose stale model lost bit 4 sends 1 again:
    // the stored bits stay, and the line names both masks.
    const size_t from = devTutoLogSize();
    // The 3 sent here lacks the 4 that the stored 5 holds, so storing it as it is would lose a
    // checkpoint. 5|3 = 7 keeps it and adds the 2, and the log line carries all three numbers: 3,
    // 5 and 7.
    ASSERT_TRUE(devTutoSendMask(p, 3));
    EXPECT_EQ(devTutoMask(p), 7);
    EXPECT_NE(devTutoLogSince(from).find("sent checkpoint mask 3, which would clear bits of the stored mask 5; kept 7"),
              std::string::npos)
        << devTutoLogSince(from);
    // Zero names no checkpoint at all and is still a valid request: it succeeds and leaves 7 as it
    // was.
    ASSERT_TRUE(devTutoSendMask(p, 0));
    EXPECT_EQ(devTutoMask(p), 7);
    // 4095 is twelve set bits and the highest mask accepted; the next test shows 4096 refused.
    ASSERT_TRUE(devTutoSendMask(p, 4095));
    EXPECT_EQ(devTutoMask(p), 4095);
}

TEST_F(DevServerTutorialTest, AMalformedMaskGetsAFailureReplyALogLineAndStoresNothing) {
    Player p = devTutoAccount();
    // The account starts from mask 1 and not 0, so a bad value that was stored as 0 would be
    // noticed as well.
    ASSERT_TRUE(devTutoSendMask(p, 1));
    // The first two values are whole numbers and fail the range check; the others fail earlier,
    // when the field is read, and so give a different reason.
    const struct {
        const char* name;
        GameFields fields;
        const char* logged;
    } cases[] = {
        {"negative", {{"c", "u"}, {"a", "c"}, {"s", "-1"}}, "checkpoint mask -1 is not 0 to 4095"},
        {"above the mask", {{"c", "u"}, {"a", "c"}, {"s", "4096"}}, "checkpoint mask 4096 is not 0 to 4095"},
        {"text", {{"c", "u"}, {"a", "c"}, {"s", "x"}}, "field s is not a whole number"},
        {"a fraction", {{"c", "u"}, {"a", "c"}, {"s", "1.5"}}, "field s is not a whole number"},
        {"empty", {{"c", "u"}, {"a", "c"}, {"s", ""}}, "field s is not a whole number"},
        {"missing", {{"c", "u"}, {"a", "c"}}, "field s is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(p, c.fields, c.logged);
        // Read after each case, so a stored value is blamed on the input that caused it.
        EXPECT_EQ(devTutoMask(p), 1);
    }
}

TEST_F(DevServerTutorialTest, TheTutorialsEndRefusesABadStartHeroNameGenderOrSignAndStoresNothing) {
    Player p = devTutoAccount();
    // Builds a complete u/t request in which a row spoils a single argument. The row with a
    // missing gender is spelled out by hand, because this helper always sends the field.
    auto fields = [](const char* name, const char* gender, const char* zodiac, const char* hero) {
        return GameFields{{"c", "u"}, {"a", "t"}, {"n", name}, {"g", gender}, {"z", zodiac}, {"h", hero}, {"i", R"({"us":[]})"}};
    };
    // The other fields of a row are valid, so the logged reason can come from the spoiled one
    // alone. For the sign, 0 and 13 are the first values outside 1 to 12 on either side.
    const struct {
        const char* what;
        GameFields fields;
        const char* logged;
    } cases[] = {
        {"hero 2 (an old start hero)", fields("Mira", "1", "3", "2"), "hero 2 is not a start hero"},
        {"hero 3", fields("Mira", "1", "3", "3"), "hero 3 is not a start hero"},
        {"hero 4 (a portrait only)", fields("Mira", "1", "3", "4"), "hero 4 is not a start hero"},
        {"hero 77", fields("Mira", "1", "3", "77"), "hero 77 is not a start hero"},
        {"an empty name", fields("", "1", "3", "5"), "the player needs a name"},
        {"gender 0", fields("Mira", "0", "3", "5"), "gender 0 is neither 1 nor 2"},
        {"gender 3", fields("Mira", "3", "3", "5"), "gender 3 is neither 1 nor 2"},
        {"zodiac 0", fields("Mira", "1", "0", "5"), "zodiac sign 0 is not 1 to 12"},
        {"zodiac 13", fields("Mira", "1", "13", "5"), "zodiac sign 13 is not 1 to 12"},
        {"zodiac text", fields("Mira", "1", "x", "5"), "field z is not a whole number"},
        {"hero text", fields("Mira", "1", "3", "h"), "field h is not a whole number"},
        {"gender missing", {{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"z", "3"}, {"h", "5"}}, "field g is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(p, c.fields, c.logged);
    }
    // One account went through all the cases, so a name, a hero or a checkpoint written before a
    // later check refused the request would still be here.
    const Value us = devTutoProfile(p);
    EXPECT_EQ(us["tutor_complete"], 0);
    EXPECT_EQ(us["tutor_step"], 0);
    EXPECT_EQ(us["name"], "");
    EXPECT_TRUE(info(p.token, R"({"uh":[]})")["uh"].empty());
    EXPECT_FALSE(logged("finished the tutorial"));
}

// A new account is made for each hero, because a tutorial's end counts once for an account. The
// rows cover both genders and the signs 1, 6, 7 and 12, which include both ends of the range.
TEST_F(DevServerTutorialTest, EachOfTheFourStartHeroesIsAcceptedAndEveryGenderAndSign) {
    const struct {
        int hero, gender, zodiac;
    } cases[] = {{1, 1, 1}, {5, 2, 12}, {9, 1, 6}, {13, 2, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero));
        Player p = devTutoAccount();
        GameReply r = call({{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", std::to_string(c.gender)},
                            {"z", std::to_string(c.zodiac)}, {"h", std::to_string(c.hero)}, {"i", R"({"us":[],"uh":[]})"}},
                           p.token);
        ASSERT_TRUE(r.ok()) << r.text;
        // The blocks asked for in i are filled after the change, so the reply to u/t already shows
        // the new hero and profile without a second request.
        EXPECT_EQ(r.body["i"]["uh"][0]["hero_id"], c.hero);
        EXPECT_EQ(r.body["i"]["us"]["gender"], c.gender);
        EXPECT_EQ(r.body["i"]["us"]["zodiac"], c.zodiac);
    }
}

// Bit 1 comes from the checkpoint request and bit 2 from the tutorial's end, so the expected mask
// is 1|2 = 3. It is looked at in the profile, in the client's model and after a restart.
TEST_F(DevServerTutorialTest, TheTutorialsEndSetsCompleteAndBit2SoTheNextProfileCarriesMask3KeptAcrossARestart) {
    Player p = devTutoAccount();
    ASSERT_TRUE(devTutoSendMask(p, 1));
    auto done = std::make_shared<ActionCompleteTutorial>();
    // The reply is applied by a routine on the screen that sent it.
    done->layerToCall = engine::Ref<engine::Behaviour>(engine::GameObject::create("create_user")->addComponent<DevTutoScreen>());
    // Name, gender 2, sign 7 and hero 9 are the values looked for again after the restart; gender
    // and sign differ from each other, so swapped fields would be seen.
    done->setParams("Mira", 2, 7, 9, "");
    ASSERT_TRUE(send(done).ok);
    EXPECT_TRUE(logged("account " + std::to_string(p.id) + " finished the tutorial"));
    Value us = devTutoProfile(p);
    EXPECT_EQ(us["tutor_complete"], 1);
    // The client never sent bit 2 itself: the server adds it to the stored 1 when it marks the
    // tutorial complete.
    EXPECT_EQ(us["tutor_step"], 3);
    // The client's model, filled from the next profile block, keeps the battle checkpoint.
    Value login = info(p.token, R"({"us":[],"uh":[],"ut":[]})");
    // The blocks are handed to the client's own parser, so the two checks below run on the model
    // as the client would hold it.
    ResponseParserHelper::handleLoginUserData(login);
    auto tuto = stored<Tuto_Data>();
    ASSERT_TRUE(tuto);
    EXPECT_TRUE(tuto->IsFinishedTutor(Tuto_Step::Finished_DEMO));
    EXPECT_TRUE(tuto->IsFinishedTutor(Tuto_Step::Finished_BATTLE));

    // A repeat counts once: no second hero, the mask as it was.
    GameReply again = call({{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "2"}, {"z", "7"}, {"h", "9"}, {"i", R"({"uh":[]})"}},
                           p.token);
    ASSERT_TRUE(again.ok()) << again.text;
    // The count is taken from the reply to the repeated request and compared after the restart,
    // which must neither lose a hero nor add one.
    const size_t heroes = again.body["i"]["uh"].size();

    // Up to here the values could have lived in memory. The same token is used afterwards, so it
    // has to survive the restart as well.
    restartServer();
    us = devTutoProfile(p);
    EXPECT_EQ(us["tutor_complete"], 1);
    EXPECT_EQ(us["tutor_step"], 3);
    EXPECT_EQ(us["name"], "Mira");
    EXPECT_EQ(us["gender"], 2);
    EXPECT_EQ(us["zodiac"], 7);
    const Value uh = info(p.token, R"({"uh":[]})")["uh"];
    EXPECT_EQ(uh.size(), heroes);
    ASSERT_FALSE(uh.empty());
    EXPECT_EQ(uh[0]["hero_id"], 9);
    // The mask is still only ORed after the restart.
    ASSERT_TRUE(call({{"c", "u"}, {"a", "c"}, {"s", "1"}}, p.token).ok());
    // 3|1 = 3; a server that replaced the mask would now hold 1.
    EXPECT_EQ(devTutoMask(p), 3);
}

TEST_F(DevServerTutorialTest, AnAccountWithoutATutorialRecordGetsAFailureAndALogLineAndNothingIsStored) {
    Player p = devTutoAccount();
    // Takes away the row that both requests need while the account and its token stay valid, so
    // the requests get past the token check and fail at the record.
    sql("DELETE FROM tutorial WHERE account_id = " + std::to_string(p.id));
    for (const GameFields& f : {GameFields{{"c", "u"}, {"a", "c"}, {"s", "1"}},
                                GameFields{{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "1"}, {"z", "1"}, {"h", "1"}}}) {
        // A new bookmark for each request: both log the same words, and the first one's line must
        // not count for the second.
        const size_t from = devTutoLogSize();
        GameReply r = call(f, p.token);
        // This failure is an ordinary reply with status 200 and suc 0. The default of 1 below
        // makes a reply without suc fail the test too.
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        EXPECT_NE(devTutoLogSince(from).find("has no tutorial record"), std::string::npos) << devTutoLogSince(from);
    }
    // The row goes back with step 0, so the mask read next has to be 0. The empty hero list shows
    // that the refused u/t gave no hero before it met the missing record.
    sql("INSERT INTO tutorial (account_id, complete, step, referral_code) VALUES (" + std::to_string(p.id) + ", 0, 0, '')");
    EXPECT_EQ(devTutoMask(p), 0);
    EXPECT_TRUE(info(p.token, R"({"uh":[]})")["uh"].empty());
}

// Reads the database files the server hands out, found through its own list, so the values checked
// are those a client would download.
TEST_F(DevServerTutorialTest, TheContentHoldsTheTutorialsIdsSettingsZoneMapsAndHeroes) {
    const auto ids = devTutoContent("tbl_game_setting", "SELECT value FROM tbl_game_setting WHERE key = 'tutorial_theme_id'");
    ASSERT_EQ(ids.size(), 1u);
    // The setting is JSON kept as text; parsed, it compares by content, whatever its spacing or
    // key order.
    const Value v = Value::parse(ids[0]);
    EXPECT_EQ(v, (Value{{"stage_1", 362}, {"stage_2", 363}, {"stage_3", 364}, {"stage_4", 365}, {"stage_4_1", 366},
                        {"theme_1", 9}, {"theme_2", 10}, {"achievement_id", 3621}}));
    EXPECT_EQ(devTutoContent("tbl_game_setting", "SELECT value FROM tbl_game_setting WHERE key = 'user_max_name_length'"),
              std::vector<std::string>{"12"});
    EXPECT_EQ(devTutoContent("tbl_game_setting", "SELECT value FROM tbl_game_setting WHERE key = 'ui_toggle_referral'"),
              std::vector<std::string>{"1"});
    // Every sign maps to one of the four start heroes.
    const Value zodiac = Value::parse(
        devTutoContent("tbl_game_setting", "SELECT value FROM tbl_game_setting WHERE key = 'zodiac_hero_mapping'").at(0));
    // Twelve entries, one for each sign the tutorial's end accepts; the loop then checks that
    // every value is a hero the player could start with.
    ASSERT_EQ(zodiac.size(), 12u);
    for (auto it = zodiac.begin(); it != zodiac.end(); ++it) {
        const auto& choice = qbtest::TutorialFixture::kStartHeroChoice;
        EXPECT_NE(std::find(choice.begin(), choice.end(), it.value().get<int>()), choice.end()) << it.key();
    }
    // The fixture's rows, not copies: the lesson zone and the tutorial's two maps.
    EXPECT_EQ(devTutoContent("tbl_zone", "SELECT data FROM tbl_zone WHERE zone_id = 2"),
              std::vector<std::string>{qbtest::TutorialFixture::lessonZoneRow()["data"].get<std::string>()});
    // The helper returns one column, so map and theme are joined in SQL: 362:9 is map 362 in theme
    // 9. A missing map would shorten the list.
    EXPECT_EQ(devTutoContent("tbl_map", "SELECT map_id || ':' || theme_id FROM tbl_map WHERE map_id IN (35, 41, 362, 363) ORDER BY map_id"),
              (std::vector<std::string>{"35:0", "41:0", "362:9", "363:9"}));
    EXPECT_EQ(devTutoContent("tbl_hero", "SELECT hero_id FROM tbl_hero WHERE hero_id IN (1, 4, 5, 8, 9, 12, 13, 16) ORDER BY hero_id"),
              (std::vector<std::string>{"1", "4", "5", "8", "9", "12", "13", "16"}));
    // Theme 9 has to have the highest order value in the table. The column name is quoted because
    // ORDER is an SQL keyword.
    EXPECT_EQ(devTutoContent("tbl_theme", "SELECT theme_id FROM tbl_theme ORDER BY \"order\" DESC LIMIT 1"),
              std::vector<std::string>{"9"});
}

TEST_F(DevServerTutorialTest, ANewPlayersFirstDownloadIsTheTutorialsBundlesWhenAskedAndTheWholeListLater) {
    auto bids = [](const Value& ah) {
        std::vector<std::string> out;
        for (const auto& e : ah["list"]) out.push_back(e.value("bid", ""));
        return out;
    };
    // Taken while the option is still off: asking with tutorial 1 then gives the whole list, the
    // yardstick for everything below.
    const auto whole = bids(info("", R"({"ah":{"tutorial":1}})")["ah"]);
    reducedTutorialDownload = true;
    restartServer();
    const auto reduced = bids(info("", R"({"ah":{"tutorial":1}})")["ah"]);
    // With the option on, a request with tutorial 0 still gets the whole list, also when the block
    // is asked for by its long name; the reply comes under ah both times.
    EXPECT_EQ(bids(info("", R"({"ah":{"tutorial":0}})")["ah"]), whole);
    EXPECT_EQ(bids(info("", R"({"asset_bundle_hash_list":{"tutorial":0}})")["ah"]), whole);
    // Fewer bundles than the whole list, and by the last loop none that the whole list lacks: the
    // reduced list is a true part of it.
    EXPECT_LT(reduced.size(), whole.size());
    // The tutorial's views, its play bundle (story character, speakers, lesson models, effects,
    // sounds), the icons and the start heroes: what its scenes load before player creation.
    for (const char* needed : {"tutorial_views", "tutorial_play", "hero_icons", "hero_001", "hero_005", "hero_009", "hero_013"})
        EXPECT_NE(std::find(reduced.begin(), reduced.end(), needed), reduced.end()) << needed;
    for (const auto& bid : reduced) EXPECT_NE(std::find(whole.begin(), whole.end(), bid), whole.end()) << bid;
}

// The stage maps are mission maps of the tutorial theme, listed after the other themes, whose
// graphs are the ones the scripted lessons are written for.
TEST_F(DevServerTutorialTest, TheStageMapsAreServedWithTheLessonsGraphsAndTheirGameEndIsAccepted) {
    Player p = newPlayer("Mira");
    const Value ut = info(p.token, R"({"ut":[]})")["ut"];
    ASSERT_FALSE(ut.empty());
    // The team's id is turned into its JSON text, because form fields carry strings.
    const std::string team = ut[0]["user_hero_team_id"].dump();
    for (int mapId : {qbtest::TutorialFixture::kStageMapId, qbtest::TutorialFixture::kStage2MapId}) {
        SCOPED_TRACE("map " + std::to_string(mapId));
        GameReply s = call({{"c", "g"}, {"a", "s"}, {"f", "0"}, {"h", team}, {"m", std::to_string(mapId)}, {"i", R"({"us":[]})"}},
                           p.token);
        ASSERT_TRUE(s.ok()) << s.text;
        EXPECT_EQ(s.body["map_data"], qbtest::TutorialFixture::stageMapData(mapId));
        // The end request below has to name the game the start reply opened; a missing id becomes
        // 0.
        const int64_t game = s.body.value("user_game_id", int64_t{0});
        // The same path is sent for both maps. Its 8 and 13 are the numbers the first map's rule
        // lists below as its fight and its chest.
        GameReply e = call({{"c", "g"}, {"a", "e"}, {"g", std::to_string(game)}, {"m", std::to_string(mapId)}, {"p", "[1,8,13,20]"},
                            {"w", "1"}, {"l", "6"}, {"u", "0"}, {"o", "[]"}, {"r", "{}"}},
                           p.token);
        ASSERT_TRUE(e.ok()) << e.text;
        EXPECT_TRUE(logged("won game " + std::to_string(game) + " on map " + std::to_string(mapId)));
    }
    // The tutorial theme is the last one; stage_1's first bonus is the tutorial ids' achievement.
    const qbserver::MapRule* stage1 = qbserver::ContentPack::mapRule(qbtest::TutorialFixture::kStageMapId);
    // mapRule gives null for a map that is not served, as the last loop shows, so the pointer is
    // checked before the lines that read through it.
    ASSERT_TRUE(stage1);
    ASSERT_FALSE(stage1->achievements.empty());
    EXPECT_EQ(stage1->achievements[0].achievementId, 3621);
    EXPECT_EQ(stage1->fights, (std::vector<int>{8}));
    EXPECT_EQ(stage1->chests, (std::vector<int>{13}));
    // Collects the highest theme id among the maps of other themes; the tutorial's has to be above
    // it, not equal to it.
    int lastOther = 0;
    for (const qbserver::MapRule* m : qbserver::ContentPack::mapRules())
        if (m->themeId != stage1->themeId) lastOther = std::max(lastOther, m->themeId);
    EXPECT_GT(stage1->themeId, lastOther);
    // Maps the ids name but this server does not serve.
    for (int unserved : {364, 365, 366}) EXPECT_EQ(qbserver::ContentPack::mapRule(unserved), nullptr) << unserved;
}

}  // namespace

namespace {

// A delayed route is applied (and logged) before its reply leaves: a client stopped in
// between finds the player's creation done on the server.
TEST_F(DevServerTutorialTest, ADelayedRouteIsAppliedBeforeItsReplyLeaves) {
    // The delay is set for the u/t route alone, so the log and profile checks can go on while that
    // one reply is held. Options take effect through the restart.
    tuneOptions = [](qbserver::ServerOptions& o) { o.replyDelays["u/t"] = std::chrono::milliseconds(400); };
    restartServer();
    Player p = devTutoAccount();
    // Written by the creation thread and read by the test's own, hence atomic.
    std::atomic<bool> answered{false};
    // The call blocks until the reply arrives, so it needs its own thread. It uses p and answered
    // by reference; both outlive it because of the join below.
    std::thread creation([&] {
        GameReply r = call({{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "2"}, {"z", "7"}, {"h", "9"}, {"i", R"({"us":[]})"}},
                           p.token);
        EXPECT_TRUE(r.ok()) << r.text;
        answered = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // Waits for the log line instead of a fixed time: the checks that follow have to run inside
    // the 400 ms in which the reply is held. Ten seconds is the limit if the line never comes.
    while (!logged("request u/t applied; its reply leaves in 400 ms") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(logged("request u/t applied; its reply leaves in 400 ms")) << logText();
    EXPECT_FALSE(answered) << "the reply left before its delay";
    EXPECT_TRUE(logged("account " + std::to_string(p.id) + " finished the tutorial")) << logText();
    EXPECT_EQ(devTutoProfile(p)["tutor_complete"], 1) << "applied while the reply waits";
    // The join comes before the last check: the thread sets answered after its reply, so once it
    // has ended the flag must be true.
    creation.join();
    EXPECT_TRUE(answered);
}

}  // namespace
