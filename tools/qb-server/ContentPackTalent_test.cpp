/*
 * Tests the talent content from outside, through its three public functions. The first test
 * gathers the names from the mapping row, then loads the written bundle back from bytes and
 * compares the two sets. The second feeds addTalentTexts an object that already holds a key and
 * checks which texts appear.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TalentContent.h"
#include "foundation/Value.h"
#include "platform/engine/AssetBundle.h"

namespace {

// Every asset the talent content maps is in the bundle the mapping names, and the bundle
// holds nothing unmapped.
TEST(ContentPackTalentTest, EveryMappedEffectAndSoundIsInItsBundle) {
    std::vector<Value> rows;
    // 41 is an arbitrary first id; the row has to carry it unchanged.
    qbserver::addTalentAssetMappingRows(rows, 41);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["asset_mapping_id"], 41);
    // The mapping is JSON text held in a string field, so it needs a second parse.
    const Value assets = Value::parse(rows[0]["asset_bundle_info"].get<std::string>());
    std::set<std::string> mapped;
    std::string bid;
    for (auto it = assets.begin(); it != assets.end(); ++it) {
        mapped.insert(it.value()["name"].get<std::string>());
        bid = it.value()["bid"].get<std::string>();
    }
    // Named samples guard against an effect missing from both sides, which the set comparison
    // below would not notice.
    for (const char* played : {"#gfx_0197", "#gfx_0201", "#gfx_0206", "#gfx_0207", "#gfx_0208", "#gfx_0209", "#gfx_0226",
                               "#gfx_0228", "#sfx_001", "#sfx_015"})
        EXPECT_TRUE(mapped.count(played)) << played;
    int bundles = 0;
    qbserver::addTalentBundles([&](const std::string& name, const engine::AssetBundleWriter& w) {
        ++bundles;
        EXPECT_EQ(name, bid);
        std::string error;
        auto bundle = engine::AssetBundle::loadFromMemory(w.toBytes(), name, &error);
        ASSERT_TRUE(bundle) << error;
        const std::vector<std::string> names = bundle->allAssetNames();
        // Equality of sets checks both directions: nothing mapped is absent and nothing extra is
        // bundled.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), mapped);
        bundle->unload(false);
    });
    // The checks above sit in a callback, so without this count they would pass if it never ran.
    EXPECT_EQ(bundles, 1);
}

// The talent texts fill what the categories lack and keep what other screens serve.
TEST(ContentPackTalentTest, TextsFillTheGapsAndKeepTheWordingOfOtherScreens) {
    struct Case {
        const char* category;
        const char* key;
        bool fr;
        const char* expected;  // none: any text
    };
    const Case cases[] = {
        {"common", "talent_detail", false, "{0} {1}"},
        {"common", "talent_rate_5", false, "Legendary"},
        {"common", "upgrade", false, "Kept"},  // given before
        {"popup", "upgrade_talent_2", false, "Upgrade the talent for {0} credit?"},
        {"popup", "inherit_talent_4", true, nullptr},
        {"tips", "15_title", false, nullptr},
        {"tips", "15_description", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + "_" + c.key);
        Value t = Value::object();
        // Preset in every case, though only "common" has a talent text under that key.
        t["upgrade"] = "Kept";
        qbserver::addTalentTexts(c.category, c.fr, t);
        ASSERT_TRUE(t.contains(c.key));
        const std::string text = t[c.key].get<std::string>();
        if (c.expected)
            EXPECT_EQ(text, c.expected);
        else
            EXPECT_FALSE(text.empty());
    }
    Value other = Value::object();
    qbserver::addTalentTexts("map", false, other);
    EXPECT_TRUE(other.empty()) << "no talent text in another category";
}

}  // namespace
