// The team page (dots, heroes in their places, leader-skill texts) and the reward strip
// (one cell per reward entry with its icon, names for stones only), built from their own
// templates over the battle content and a real bundle of icons.
#include <gtest/gtest.h>

#include "MissionScreensFixture_test.h"
#include "foundation/Item.h"
#include "foundation/PoolHelper.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "missions/UI_DropItemCell.h"
#include "missions/UI_MissionRewardNode.h"
#include "missions/UI_TeamDialogNode.h"
#include "net/Reward.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"

namespace {

using namespace missionscreenstest;

class MissionTeamPageTest : public MissionScreensTest {
protected:
    UI_TeamDialogNode* page() {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_TeamDialogNode::poolTemplate());
        return t ? t->gameObject()->getComponent<UI_TeamDialogNode>() : nullptr;
    }
    static std::vector<engine::Transform*> dots(UI_TeamDialogNode* p) {
        std::vector<engine::Transform*> out;
        for (engine::Transform* t : p->pageDotContainer->transform()->children()) out.push_back(t);
        return out;
    }
    UI_MissionRewardNode* strip() {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_MissionRewardNode::poolTemplate());
        return t ? t->gameObject()->getComponent<UI_MissionRewardNode>() : nullptr;
    }
    static std::vector<UI_DropItemCell*> cells(UI_MissionRewardNode* n) {
        std::vector<UI_DropItemCell*> out;
        for (engine::Transform* t : n->cellContainer->transform()->children())
            if (auto* c = t->gameObject()->getComponent<UI_DropItemCell>()) out.push_back(c);
        return out;
    }
};

TEST_F(MissionTeamPageTest, FourTeamsOnPageTwoPlaceTheDotsFiftyOneApartWithTheLastAtZero) {
    auto* p = page();
    ASSERT_NE(p, nullptr);
    auto rows = skillRows({5});
    p->init(2, 4, team(3, 501), UserFriend::FriendStatus::Friend, &rows);
    EXPECT_EQ(p->numberSprite->spriteName(), "TitleTeamType_2");
    auto d = dots(p);
    ASSERT_EQ(d.size(), 5u);
    const float xs[] = {-153, -102, -51, 0};
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(d[k]->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(d[k]->localPosition().x, xs[k]);
        EXPECT_EQ(d[k]->gameObject()->getComponent<gui::UISprite>()->spriteName(), k == 1 ? "Page001" : "Page002");
    }
    EXPECT_FALSE(d[4]->gameObject()->activeSelf()) << "a dot beyond the teams is hidden";
    EXPECT_EQ(p->friendStatus, UserFriend::FriendStatus::Friend);
}

TEST_F(MissionTeamPageTest, ThreeDotsShowThreeAndOneTeamLeavesTheRowAlone) {
    auto* p = page();
    ASSERT_NE(p, nullptr);
    auto* aside = engine::GameObject::create("Aside");
    auto d = dots(p);
    d[3]->setParent(aside->transform());
    d[4]->setParent(aside->transform());
    p->init(4, 4, team(3, 501), UserFriend::FriendStatus::NotFriend, nullptr);
    d = dots(p);
    ASSERT_EQ(d.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(d[k]->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(d[k]->localPosition().x, 51.0f * (static_cast<float>(k) + 1 - 4));
        EXPECT_EQ(d[k]->gameObject()->getComponent<gui::UISprite>()->spriteName(), "Page002");
    }

    auto* single = page();
    d = dots(single);
    d[2]->setLocalPosition(engine::Vector3(7, 0, 0));
    d[4]->gameObject()->setActive(true);
    single->init(1, 1, team(4, 601), UserFriend::FriendStatus::NotFriend, nullptr);
    EXPECT_FLOAT_EQ(d[2]->localPosition().x, 7) << "one team: the dot row is not touched";
    EXPECT_TRUE(d[4]->gameObject()->activeSelf());
    EXPECT_EQ(d[0]->gameObject()->getComponent<gui::UISprite>()->spriteName(), "");
}

TEST_F(MissionTeamPageTest, HeroesStandInTheirPlacesAndAMissingLeaderSkillShowsTheEmptyTexts) {
    auto rows = skillRows({5});
    struct Case {
        const char* name;
        int leaderSkill;
        const char* leaderName;
        const char* leaderDesc;
    };
    const Case cases[] = {{"the shared skill row", 5, "Rally", "Attack up"},
                          {"a leader skill without a row", 99, "No skill", "Nothing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = team(3, 501, true);
        t->teamHeroDict[Roll::Leader] = withLeaderSkill(t->teamHeroDict[Roll::Leader], c.leaderSkill);
        t->teamHeroDict[Roll::Friend] = hero(0, 4, true);
        auto* p = page();
        p->init(1, 2, t, UserFriend::FriendStatus::Friend, &rows);
        EXPECT_EQ(p->leaderSkillNameLabel->text(), c.leaderName);
        EXPECT_EQ(p->leaderSkillDescLabel->text(), c.leaderDesc);
        EXPECT_EQ(p->friendSkillNameLabel->text(), "Rally");
        EXPECT_EQ(p->friendSkillDescLabel->text(), "Attack up");
        ASSERT_EQ(p->teamHeroNodeList.size(), 4u) << "Member_3 is empty";
        const size_t places[] = {0, 1, 2, 4};
        for (size_t k = 0; k < 4; ++k) {
            UI_TeamHeroNode* node = p->teamHeroNodeList[k].get();
            ASSERT_NE(node, nullptr);
            engine::Transform* place = p->userHeroContainerList[places[k]].get();
            EXPECT_EQ(node->transform()->parent(), place);
            EXPECT_FLOAT_EQ(node->transform()->localPosition().y, -50);
            auto* detail = place->gameObject()->getComponent<UI_ShowDetail>();
            EXPECT_EQ(detail->userHero, node->userHero());
            EXPECT_TRUE(detail->OnCloseHeroDetail);
        }
        EXPECT_EQ(p->shader, "QB/Skeleton");
        p->reset();
        EXPECT_TRUE(p->teamHeroNodeList.empty());
        EXPECT_FALSE(p->userHeroContainerList[0]->gameObject()->getComponent<UI_ShowDetail>()->userHero);
        EXPECT_FALSE(p->userHeroContainerList[0]->gameObject()->getComponent<UI_ShowDetail>()->OnCloseHeroDetail);
    }
    EXPECT_TRUE(logs.contains("no leader skill row 99", engine::LogLevel::Warning));
}

TEST_F(MissionTeamPageTest, ATeamWithoutALeaderIsLoggedAndShowsTheEmptyTexts) {
    auto t = team(3, 501);
    t->teamHeroDict.erase(Roll::Leader);
    auto rows = skillRows({5});
    auto* p = page();
    p->init(1, 1, t, UserFriend::FriendStatus::NotFriend, &rows);
    EXPECT_TRUE(logs.contains("team 3 has no leader hero", engine::LogLevel::Warning));
    EXPECT_EQ(p->leaderSkillNameLabel->text(), "No skill");
    EXPECT_EQ(p->friendSkillNameLabel->text(), "No skill");
    EXPECT_EQ(p->teamHeroNodeList.size(), 3u);
}

TEST_F(MissionTeamPageTest, TheStripShowsItemsThenHeroesWithIconsAndNamesOnlyForStones) {
    auto* n = strip();
    ASSERT_NE(n, nullptr);
    auto reward = std::make_shared<Reward>(std::make_shared<Value>(Value::parse(
        R"({"hero": [{"hero_id": 2}, {"hero_id": 1}], "item": {"100002": 1, "200001": 2, "100001": 3}})")));
    n->init(reward);
    auto c = cells(n);
    ASSERT_EQ(c.size(), 3u) << "chip 100002 and hero 2 have no icon";
    EXPECT_EQ(c[0]->texture->mainTexture()->name, "#item_200001-icon");
    EXPECT_TRUE(c[0]->stoneNameLabel->gameObject()->activeSelf());
    EXPECT_TRUE(c[0]->stoneNameBg->gameObject()->activeSelf());
    EXPECT_EQ(c[0]->stoneNameLabel->text(), "Ember stone");
    EXPECT_EQ(c[1]->texture->mainTexture()->name, "#item_100001-icon");
    EXPECT_FALSE(c[1]->stoneNameLabel->gameObject()->activeSelf()) << "a chip shows its icon alone";
    EXPECT_FALSE(c[1]->heroData);
    EXPECT_EQ(c[2]->texture->mainTexture()->name, "#hero_001-icon");
    ASSERT_TRUE(c[2]->heroData);
    EXPECT_EQ(c[2]->heroData->hero_id, 1);
    EXPECT_TRUE(logs.contains("Texture not found.#hero_002-icon"));
    EXPECT_EQ(n->reward(), reward);
    EXPECT_EQ(n->shownCount(), 1);

    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    EXPECT_EQ(pool->spawnedCount("UI_DropItemCell"), 3);
    n->reset();
    EXPECT_TRUE(cells(n).empty());
    EXPECT_EQ(pool->spawnedCount("UI_DropItemCell"), 0);
    EXPECT_FALSE(c[2]->heroData) << "a returned cell forgets its hero";
    EXPECT_FALSE(c[2]->texture->mainTexture());
    EXPECT_FALSE(n->reward());
}

TEST_F(MissionTeamPageTest, AnEmptyOrUnreadableRewardStillLaysOutTheStrip) {
    struct Case {
        const char* name;
        const char* reward;
    };
    const Case cases[] = {{"no items and no heroes", R"({"coin": 100})"}, {"a hero list that is no list", R"({"hero": 3})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* n = strip();
        int layouts = 0;
        n->cellContainer->onReposition = [&layouts] { ++layouts; };
        n->init(std::make_shared<Reward>(std::make_shared<Value>(Value::parse(c.reward))));
        EXPECT_TRUE(cells(n).empty());
        EXPECT_EQ(layouts, 1);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, n->gameObject());
    }
    EXPECT_TRUE(logs.contains("the reward does not read", engine::LogLevel::Error));
}

}  // namespace
