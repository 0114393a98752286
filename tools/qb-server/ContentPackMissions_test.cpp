/*
 * Checks that the switch's asset mapping, its bundle and the client's button agree on one set of
 * picture names. The test gathers the names from the mapping row, compares them with the button's
 * own list, then writes the bundle to bytes, loads it back and compares again.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MissionSwitchContent.h"
#include "foundation/Value.h"
#include "missions/UI_MissionThemeButton.h"
#include "platform/engine/AssetBundle.h"

namespace {

// The kind switch's four pictures are mapped to one bundle that holds exactly them, as
// pictures, under the names the client's switch loads.
TEST(ContentPackMissionsTest, TheSwitchsPicturesAreMappedAndInTheirBundle) {
    std::vector<Value> rows;
    qbserver::addMissionSwitchAssetMappingRows(rows, 61);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["asset_mapping_id"], 61);
    // The column holds JSON as text, so it is parsed before its entries can be walked.
    const Value assets = Value::parse(rows[0]["asset_bundle_info"].get<std::string>());
    std::set<std::string> mapped;
    for (auto it = assets.begin(); it != assets.end(); ++it) {
        mapped.insert(it.value()["name"].get<std::string>());
        EXPECT_EQ(it.value()["bid"], qbserver::kMissionSwitchBundle);
    }
    // Sets ignore order, so this comparison does not cover which number each picture gets.
    const std::set<std::string> shown(UI_MissionThemeButton::kArtPictures.begin(), UI_MissionThemeButton::kArtPictures.end());
    EXPECT_EQ(mapped, shown);
    int bundles = 0;
    qbserver::addMissionSwitchBundles([&](const std::string& name, const engine::AssetBundleWriter& w) {
        ++bundles;
        EXPECT_EQ(name, qbserver::kMissionSwitchBundle);
        std::string error;
        auto bundle = engine::AssetBundle::loadFromMemory(w.toBytes(), name, &error);
        ASSERT_TRUE(bundle) << error;
        const std::vector<std::string> names = bundle->allAssetNames();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), shown);
        for (const std::string& n : names) EXPECT_TRUE(bundle->loadAsset<engine::TextureAsset>(n)) << n;
        bundle->unload(false);
    });
    // Without this count the test would also pass if the callback never ran.
    EXPECT_EQ(bundles, 1);
}

}  // namespace
