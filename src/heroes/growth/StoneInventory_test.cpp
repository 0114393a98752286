// The stone tab built from real item rows and the player's stored stones.
#include <gtest/gtest.h>

#include "GrowthWorld_test.h"
#include "foundation/Item.h"
#include "heroes/growth/StoneInventoryController.h"
#include "heroes/growth/UI_StoneIconNode.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UITexture.h"

namespace {

// Feeds the growth screen a small item table through stoneRows() and a stored inventory through
// ownedItems(). The first test calls the static grouping and layout helpers directly; the second
// opens the real tab over the same data.
class StoneInventoryTest : public growthworld::GrowthWorld {
protected:
    // Twelve stones in all: seven of grade 3, one each of grades 5, 6 and 7, and one each of
    // grades 1 and 0.
    std::vector<Value> stoneRows() const override {
        std::vector<Value> rows;
        auto stone = [&rows](int id, int grade, int priority) {
            rows.push_back(Value{{"item_id", id}, {"type", 2}, {"subtype", grade}, {"display_priority", priority},
                                 {"name", "[[item_" + std::to_string(id) + "]]"}, {"asset_key", "s"}});
        };
        // Stone 300 gets priority 7 and stone 306 priority 1, so ordering by id instead of
        // display_priority would give the reverse list and fail.
        for (int i = 0; i < 7; ++i) stone(300 + i, 3, 7 - i);  // seven of grade 3, priorities reversed
        stone(500, 5, 3);
        stone(600, 6, 1);
        stone(700, 7, 2);
        stone(100, 1, 0);
        stone(10, 0, 0);
        // Shares subtype 3 with the stones above, so its type is what must keep it out of group 3.
        rows.push_back(Value{{"item_id", 5}, {"type", 1}, {"subtype", 3}, {"asset_key", "chip"}});
        return rows;
    }
    // Stone 300 is stored as two entries, 4 and 3, so a count that kept just one of them would not
    // reach 7.
    Value ownedItems() const override {
        auto item = [](int userItemId, int itemId, int type, int qty) {
            return Value{{"user_item_id", userItemId}, {"item_id", itemId}, {"item_type", type}, {"qty", qty}, {"extra", nullptr}};
        };
        return Value::array({item(1, 300, 2, 4), item(2, 300, 2, 3), item(3, 600, 2, 2), item(4, 5, 1, 9)});
    }
    static std::vector<int> ids(const std::vector<std::shared_ptr<Item>>& items) {
        std::vector<int> out;
        for (const auto& i : items) out.push_back(i->item_id);
        return out;
    }
};

TEST_F(StoneInventoryTest, GroupsRowsAndLinesFollowTheGrades) {
    StoneInventoryController c;
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    std::vector<std::shared_ptr<Item>> stones;
    for (const auto& i : *settings->itemList)
        if (i->type == 2) stones.push_back(i);
    auto groups = StoneInventoryController::groupStones(stones);
    ASSERT_EQ(groups.size(), 4u);  // 0, 1, 3 and 5
    EXPECT_EQ(ids(groups.at(5)), (std::vector<int>{600, 700, 500}));  // grades 5-7 by display_priority
    EXPECT_EQ(ids(groups.at(3)), (std::vector<int>{306, 305, 304, 303, 302, 301, 300}));
    auto plan = StoneInventoryController::layoutPlan(groups);
    struct Row {
        bool line;
        int group;
        float y;
        size_t stones;
    };
    std::vector<Row> got;
    for (const auto& p : plan) got.push_back({p.isLine, p.group, p.y, p.stones.size()});
    // The expected y is group * 100 plus the row's index, and a line sits at group * 100 + 50.
    // Seven stones of group 3 split into rows of 5 and 2 at 300 and 301, with the line at 350.
    // Groups 1 and 0 get no line.
    const std::vector<Row> want = {{false, 5, 500, 3}, {true, 5, 550, 0}, {false, 3, 300, 5}, {false, 3, 301, 2},
                                   {true, 3, 350, 0},  {false, 1, 100, 1}, {false, 0, 0, 1}};
    // Stops the test on a length mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].line, want[i].line);
        EXPECT_EQ(got[i].group, want[i].group);
        EXPECT_FLOAT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].stones, want[i].stones);
    }
}

TEST_F(StoneInventoryTest, TheTabShowsEveryStoneWithTheSummedOwnedQuantity) {
    openLobby();
    HeroUpgradeLayer* layer = openGrowth(3);
    ASSERT_NE(layer, nullptr);
    StoneInventoryController* c = layer->stoneInventoryController.get();
    // The cells are built by a routine, so frames are pumped until it reports that it is done.
    ASSERT_TRUE(pump([c] { return c->is_ui_setup; }));
    ASSERT_EQ(c->stoneIconNodes.size(), 12u);
    std::map<std::string, std::string> counts;
    for (const auto& n : c->stoneIconNodes) counts[n->stoneNameLabel->text()] = n->stoneCountLabel->text();
    EXPECT_EQ(counts["[[item_300]]"], "7");  // two entries summed
    EXPECT_EQ(counts["[[item_600]]"], "2");
    EXPECT_EQ(counts["[[item_301]]"], "0");  // not owned
    EXPECT_EQ(counts.count("[[item_5]]"), 0u);  // a chip is no stone
    // The seven placements of the layout plan: five rows and two lines.
    EXPECT_EQ(c->stoneTableView->transform()->childCount(), 7);
    // No atlas icon and no texture: frame, name and count only.
    const auto& first = c->stoneIconNodes.front();
    EXPECT_FALSE(first->stoneSprite->gameObject()->activeSelf());
    EXPECT_EQ(first->stoneTexture->mainTexture(), nullptr);
    EXPECT_EQ(first->stoneFrame->spriteName(), first->frameNames[0]);  // grade 6: Gold
    EXPECT_TRUE(logs.contains("has neither an atlas icon nor a texture", engine::LogLevel::Warning));

    // A reset returns the cells; the next showing builds them again from the store.
    c->reset();
    EXPECT_TRUE(c->stoneIconNodes.empty());
    c->gameObject()->setActive(false);
    // Hiding and showing the object again is what starts the new build; reset() by itself leaves
    // the icon list empty.
    c->gameObject()->setActive(true);
    ASSERT_TRUE(pump([c] { return c->is_ui_setup; }));
    EXPECT_EQ(c->stoneIconNodes.size(), 12u);
}

}  // namespace
