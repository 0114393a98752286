/*
 * Ties the two canned map replies on disk to the values the tutorial fixture builds in code. One
 * table pairs each resource with its builder; the first test compares the parsed file with the
 * built value, and the second collects the hero, enemy and zone ids from that value and looks them
 * up in the fixture's database. Together they show that the files name only content that exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "EngineFixture.h"
#include "TutorialFixture.h"
#include "board/Zone.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/EnemyData.h"
#include "foundation/HeroData.h"
#include "map/Map.h"
#include "net/InfoController.h"
#include "foundation/Value.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Resources.h"
#include "tutorial/onboarding/Tuto_MapSceneController.h"

namespace {

// Holds a function and not a finished Value, so a reply is built when a test asks for it and not
// during static initialisation.
struct TutoCannedCase {
    const char* resource;
    Value (*expected)();
};

// The numbers in the resource names are not map ids: 9_1 holds map 41 and 4_1 holds map 35.
const TutoCannedCase kTutoCannedCases[] = {
    {Tuto_MapSceneController::Resource_9_1, &qbtest::TutorialFixture::tutorialMap41Reply},
    {Tuto_MapSceneController::Resource_4_1, &qbtest::TutorialFixture::storyMap35Reply},
};

std::string tutoCannedPath(const char* resource) {
    return engine::Resources::checkoutFolder() + "/" + resource + ".json";
}

}  // namespace

// The shipped files are the fixture's replies, so the content the local server serves and
// the replies cannot drift apart. QB_WRITE_CANNED_REPLIES=1 writes them from the fixture.
TEST(TutoCannedReplies, ShippedFilesEqualTheFixtureReplies) {
    for (const auto& c : kTutoCannedCases) {
        const Value expected = c.expected();
        // Writing comes before the comparison, so a run with the variable set also checks what it
        // wrote. Any value other than "1" writes nothing.
        if (const char* w = std::getenv("QB_WRITE_CANNED_REPLIES"); w && std::string(w) == "1") {
            std::ofstream out(tutoCannedPath(c.resource), std::ios::binary);
            out << expected.dump(2) << "\n";
        }
        // Drops cached text, so the load below reads the file as it is now, including one just
        // written.
        engine::Resources::clearCache();
        auto text = engine::Resources::load<engine::TextAsset>(c.resource);
        ASSERT_TRUE(text) << c.resource;
        // Exceptions are switched off, so malformed text fails the object check below with the
        // resource's name instead of throwing.
        const Value shipped = Value::parse(text->text, nullptr, false);
        ASSERT_TRUE(shipped.is_object()) << c.resource;
        EXPECT_EQ(shipped, expected) << c.resource;
        // A profile block would replace the tutorial record in the middle of the script.
        ASSERT_TRUE(shipped.contains("i"));
        EXPECT_FALSE(shipped["i"].contains("us")) << c.resource;
    }
}

namespace {

// The ids a canned reply names: heroes, enemies and zones.
void tutoCannedIds(const Value& reply, std::set<int>& heroes, std::set<int>& enemies, std::set<int>& zones) {
    // The reply is const, so indexing cannot add a missing key: "user_team" and "map_data" with
    // its "district" have to be there. Team entries that are not objects are skipped.
    for (auto it = reply["user_team"].begin(); it != reply["user_team"].end(); ++it)
        if (it.value().is_object()) heroes.insert(it.value()["hero_id"].get<int>());
    const Value& districts = reply["map_data"]["district"];
    for (auto it = districts.begin(); it != districts.end(); ++it) {
        const Value& d = it.value();
        // Zone and enemies are optional for each district, hence the checks before indexing. The
        // sets merge ids that several districts share.
        if (d.contains("zone_id")) zones.insert(d["zone_id"].get<int>());
        if (d.contains("enemy"))
            for (auto e = d["enemy"].begin(); e != d["enemy"].end(); ++e) enemies.insert(e.value()["enemy_id"].get<int>());
    }
}

// A suite of its own, since gtest does not allow TEST and TEST_F to share one suite name.
class TutoCannedRepliesContentTest : public qbtest::EngineTest {};

}  // namespace

// Every id the replies name is in the tutorial content, which the local server serves too.
TEST_F(TutoCannedRepliesContentTest, NameOnlyIdsOfTheFixtureContent) {
    // Fills the database that the queries below read, so it is created first and kept for the
    // whole test.
    qbtest::TutorialFixture tutorial(tempDir() + "/db");
    auto* info = InfoController::GetInstance();
    using Q = DatabaseGManager::QueryEnum;
    for (int mapId : {qbtest::TutorialFixture::kTutorialMapId, qbtest::TutorialFixture::kStoryMapId})
        EXPECT_TRUE(info->getDBInfo<Map>(Q::GetMapListByMapId, {DBParam(mapId)})) << "map " << mapId;
    for (const auto& c : kTutoCannedCases) {
        std::set<int> heroes, enemies, zones;
        tutoCannedIds(c.expected(), heroes, enemies, zones);
        // Guards against loops that would pass by having nothing to look up. Zones have no such
        // check.
        EXPECT_FALSE(heroes.empty());
        EXPECT_FALSE(enemies.empty());
        for (int id : heroes) EXPECT_TRUE(info->getDBInfo<HeroData>(Q::GetHeroByHeroId, {DBParam(id)})) << "hero " << id;
        for (int id : enemies)
            EXPECT_TRUE(info->getDBInfo<EnemyData>(Q::GetEnemyByEnemyId, {DBParam(id)})) << "enemy " << id;
        for (int id : zones) EXPECT_TRUE(info->getDBInfo<Zone>(Q::GetZoneByZoneId, {DBParam(id)})) << "zone " << id;
    }
}
