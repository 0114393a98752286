/*
 * Tests the hero node on a widget tree built by hand, with the hero, skill and text data coming
 * from the PauseTest setup. build puts the node and its parts together, fill runs init, and the
 * checks read back labels, sprites, stars, model and logs. Several tests fill the same node twice,
 * because what a second fill keeps or replaces is part of the behaviour. A second fixture uses the
 * same tree without models, for the path where LoadHero gets nothing back.
 */
#include "battle/view/UI_TeamHeroNode_v2.h"

#include <gtest/gtest.h>

#include "PauseTestKit.h"
#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace {

using engine::GameObject;

// Gives each test a fresh node with its parts wired up. node and stage are plain pointers to
// components in the scene, while name and desc receive the skill texts and keep them between
// fills.
class TeamHeroNodeTest : public pausekit::PauseTest {
protected:
    void SetUp() override {
        PauseTest::SetUp();
        build();
    }
    void build() {
        GameObject* root = GameObject::create("TeamHeroNode");
        node = root->addComponent<UI_TeamHeroNode_v2>();
        node->starTemplate = engine::PoolTemplate::fromFactory("Star", [](engine::Transform* p) {
            auto* s = GameObject::create("Star", p)->addComponent<gui::UISprite>();
            // At 56 by 50, a star laid out 28 wide has to come out 25 high, which is how the
            // aspect ratio is checked.
            s->setDimensions(56, 50);
            return s->gameObject();
        });
        node->skeletonLoader = engine::Ref<SkeletonLoader>(GameObject::create("loader", root->transform())->addComponent<SkeletonLoader>());
        stage = GameObject::create("stage", root->transform())->addComponent<gui::UISprite>();
        // standSpriteOf does not return this name, so finding it later proves that the stand was
        // left alone.
        stage->setSpriteName("ModelStand000");
        node->stageSprite = engine::Ref<gui::UISprite>(stage);
        node->heroPanel = engine::Ref<gui::UIPanel>(GameObject::create("heroPanel", root->transform())->addComponent<gui::UIPanel>());
        auto* starPanel = GameObject::create("starPanel", root->transform())->addComponent<gui::UIPanel>();
        node->starPanel = engine::Ref<gui::UIPanel>(starPanel);
        auto* stars = GameObject::create("stars", starPanel->transform())->addComponent<gui::UIWidget>();
        // A depth other than 0 shows that the stars' depth is derived from the container: 4 here,
        // 5 for the stars.
        stars->setDepth(4);
        node->starContainer = engine::Ref<gui::UIWidget>(stars);
        auto* lv = GameObject::create("lv", root->transform())->addComponent<gui::UIWidget>();
        node->lvContainer = engine::Ref<gui::UIWidget>(lv);
        node->levelLabel = engine::Ref<gui::UILabel>(GameObject::create("level", lv->transform())->addComponent<gui::UILabel>());
        auto* type = GameObject::create("type", root->transform())->addComponent<gui::UIWidget>();
        node->typeContainer = engine::Ref<gui::UIWidget>(type);
        node->typeLabel = engine::Ref<gui::UILabel>(GameObject::create("typeLabel", type->transform())->addComponent<gui::UILabel>());
    }
    // Gives the positions in list order, so a comparison checks the left-to-right order as well as
    // the spacing.
    std::vector<float> starXs() const {
        std::vector<float> out;
        for (const auto& s : node->stars()) out.push_back(s->transform()->localPosition().x);
        return out;
    }
    // Goes through init and not UpdateHero, so the type block is hidden after each fill.
    void fill(int heroId, int level, bool loadModel = true) { node->init(heroId, level, name, desc, loadModel); }

    UI_TeamHeroNode_v2* node = nullptr;
    gui::UISprite* stage = nullptr;
    std::string name, desc;
};

TEST_F(TeamHeroNodeTest, StarsSitEighteenApartCentredOnTheContainer) {
    struct Case {
        int count;
        std::vector<float> xs;
    };
    // Star i of n sits at (i - (n - 1) / 2) * 18, so four stars start at -1.5 * 18 = -27. The
    // counts run 1, 3, 4, 2 on one node, which covers growing and shrinking an existing row. The
    // values are exact in float, so plain equality works.
    for (const Case& c : {Case{1, {0}}, Case{3, {-18, 0, 18}}, Case{4, {-27, -9, 9, 27}}, Case{2, {-9, 9}}}) {
        SCOPED_TRACE(c.count);
        node->SetStars(c.count);
        EXPECT_EQ(starXs(), c.xs);
        for (const auto& s : node->stars()) {
            EXPECT_EQ(s->width(), 28);
            EXPECT_EQ(s->height(), 25) << "the aspect ratio is kept from the width";
            EXPECT_EQ(s->depth(), 5) << "one above the star container";
            EXPECT_EQ(s->transform()->parent(), node->starContainer->transform());
        }
    }
}

TEST_F(TeamHeroNodeTest, RefillingWithFewerStarsRemovesThemFromTheRight) {
    fill(3004, 10);  // four stars
    ASSERT_EQ(node->stars().size(), 4u);
    // The pointers are taken before the refill, because the list drops the removed stars. Pooled
    // objects are switched off and kept, so they can still be asked for their state afterwards.
    gui::UISprite* first = node->stars()[0].get();
    gui::UISprite* second = node->stars()[1].get();
    gui::UISprite* last = node->stars()[3].get();
    fill(3002, 10);  // one star
    ASSERT_EQ(node->stars().size(), 1u);
    EXPECT_EQ(node->stars()[0].get(), first);
    EXPECT_EQ(starXs(), std::vector<float>{0});
    EXPECT_FALSE(second->gameObject()->activeInHierarchy()) << "back in the pool";
    EXPECT_FALSE(last->gameObject()->activeInHierarchy());
    // One spawned star after four shows that the other three went back to the pool and that no new
    // one was taken in place of the first.
    EXPECT_EQ(PoolHelper::pool(PoolHelper::PoolType::UI)->spawnedCount("Star"), 1);
}

TEST_F(TeamHeroNodeTest, FillingShowsStandLevelTypeStarsAndTheLeaderSkill) {
    // Switched on beforehand, so the hidden block at the end can be put down to init.
    node->typeContainer->gameObject()->setActive(true);
    fill(3001, 12);
    // The skill texts are passed on as they stand in the row; UpdateHero localizes the empty-skill
    // texts but not these.
    EXPECT_EQ(name, "[[skill_701_name]]");
    EXPECT_EQ(desc, "[[skill_701_desc]]");
    ASSERT_TRUE(node->heroData);
    EXPECT_EQ(node->heroData->hero_id, 3001);
    ASSERT_TRUE(node->skillData);
    EXPECT_EQ(node->skillData->hero_skill_id, 701);
    EXPECT_EQ(stage->spriteName(), "ModelStand001");
    EXPECT_EQ(node->levelLabel->text(), "Lv.12");
    EXPECT_EQ(node->typeLabel->text(), "Defender");
    EXPECT_EQ(node->stars().size(), 3u);
    EXPECT_FALSE(node->typeContainer->gameObject()->activeSelf()) << "init hides the type block";
}

TEST_F(TeamHeroNodeTest, EachElementHasItsStandAndOthersKeepThePreviousOne) {
    struct Case {
        int heroId;
        std::string sprite;
    };
    // The order matters: 3003 has an element without a stand and comes right after 3004, so it has
    // to show the ModelStand004 left by that fill. Models are not loaded, as the stand does not
    // depend on them.
    for (const Case& c : {Case{3001, "ModelStand001"}, Case{3002, "ModelStand003"}, Case{3004, "ModelStand004"},
                          Case{3003, "ModelStand004"}}) {
        SCOPED_TRACE(c.heroId);
        fill(c.heroId, 1, false);
        EXPECT_EQ(stage->spriteName(), c.sprite);
    }
    // Wood is not among the heroes above, so its name is checked on the static method directly.
    EXPECT_EQ(UI_TeamHeroNode_v2::standSpriteOf(static_cast<int>(Element::Type::Wood)), "ModelStand002");
    EXPECT_EQ(UI_TeamHeroNode_v2::standSpriteOf(static_cast<int>(Element::Type::Heart)), "");
}

TEST_F(TeamHeroNodeTest, ALevelAtOrAboveTheMaximumShowsTheMaxLevelText) {
    struct Case {
        int level;
        std::string text;
    };
    // The maximum of hero 3001 is 50, so the cases lie just below, at and above it. Level 1 comes
    // last to show that the label goes back from the maximum text to a number.
    for (const Case& c : {Case{49, "Lv.49"}, Case{50, "MAX"}, Case{51, "MAX"}, Case{1, "Lv.1"}}) {
        SCOPED_TRACE(c.level);
        fill(3001, c.level, false);
        EXPECT_EQ(node->levelLabel->text(), c.text);
    }
}

TEST_F(TeamHeroNodeTest, AHeroIdWithoutARowLeavesTheNodeButSetsTheEmptySkillTexts) {
    fill(3001, 20);
    ASSERT_NE(node->GetSkeletonAnimation(), nullptr);
    // Marks the strings, so the checks show that the failed fill wrote them and did not just leave
    // them alone.
    name = "stale";
    desc = "stale";
    fill(9999, 5);
    EXPECT_EQ(name, "No skill");
    EXPECT_EQ(desc, "Nothing happens");
    EXPECT_EQ(node->heroData->hero_id, 3001) << "the node is left as it was";
    EXPECT_EQ(node->levelLabel->text(), "Lv.20");
    EXPECT_EQ(node->stars().size(), 3u);
    EXPECT_EQ(stage->spriteName(), "ModelStand001");
    // UpdateHero returns before LoadHero, so the model of hero 3001 is still in place.
    EXPECT_NE(node->GetSkeletonAnimation(), nullptr);
    EXPECT_TRUE(logs.contains("no hero row for hero id 9999", engine::LogLevel::Error));
}

// A missing skill row, unlike a missing hero row, does not stop the fill: level and stars are
// still set, and skillData is left null.
TEST_F(TeamHeroNodeTest, AHeroWhoseLeaderSkillHasNoRowKeepsTheEmptyTextsAndIsShownFully) {
    fill(3003, 7, false);
    EXPECT_EQ(name, "No skill");
    EXPECT_EQ(desc, "Nothing happens");
    EXPECT_FALSE(node->skillData);
    EXPECT_EQ(node->levelLabel->text(), "Lv.7");
    EXPECT_EQ(node->stars().size(), 4u);
}

TEST_F(TeamHeroNodeTest, TheModelStandsOnItsGroundBoneOrOnTheRootBoneWithoutOne) {
    fill(3001, 1);
    skeleton::SkeletonAnimation* anim = node->GetSkeletonAnimation();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(node->GetSkeleton(), nullptr);
    EXPECT_EQ(node->heroTransform()->parent(), node->heroPanel->transform());
    const float scaleY = anim->transform()->localScale().y;
    EXPECT_EQ(scaleY, node->skeletonLoader->initialScale.y) << "parenting keeps the loader's size";
    // The "Ground" bone of this model is at y 10, so the model moves down by 10 times its scale.
    EXPECT_FLOAT_EQ(anim->transform()->localPosition().y, -10 * scaleY);
    EXPECT_EQ(anim->transform()->localPosition().x, 0);

    fill(3002, 1);  // no "Ground": the root bone stands at 7
    // Fetched again, since loading another hero can replace the animation component.
    anim = node->GetSkeletonAnimation();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(node->skeletonLoader->SkeletonName(), "#enemy_noground-spine");
    EXPECT_FLOAT_EQ(anim->transform()->localPosition().y, -7 * anim->transform()->localScale().y);
    // The lookup logs an error for the missing bone even though it hands back the root bone.
    EXPECT_TRUE(logs.contains("boneName:Ground", engine::LogLevel::Error));
}

TEST_F(TeamHeroNodeTest, SortingOrdersMoveTogetherAndTheFollowTargetIsSwitchedOff) {
    fill(3001, 1);
    ASSERT_TRUE(node->heroTransform());
    EXPECT_EQ(node->starPanel->sortingOrder(), 1) << "loading sorts from 0";
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 1);
    // Both orders are startOrder + 1, so a base of 10 gives 11 for the stars and for the model.
    node->UpdateSortingOrder(10);
    EXPECT_EQ(node->starPanel->sortingOrder(), 11);
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 11);

    // A model carrying a follow-target component stays where the node puts it.
    auto* follow = node->heroTransform()->gameObject()->addComponent<gui::UIFollowTarget>();
    ASSERT_TRUE(follow->enabled());
    // Loading the same hero has to give the same model object again; otherwise the component added
    // above would not be found and switched off.
    fill(3001, 1);
    EXPECT_FALSE(follow->enabled());
}

TEST_F(TeamHeroNodeTest, ResetRemovesStarsTypeBlockAndThePlayerComponent) {
    fill(3001, 3);
    // Needed after fill, which hides the block; without it the check below would pass even if
    // reset did nothing to the block.
    node->showType(true);
    node->gameObject()->addComponent<UI_PlaySkeletonAnim>();
    node->reset();
    // Lets the destroy take effect before the component is looked up.
    step(1);
    EXPECT_TRUE(node->stars().empty());
    EXPECT_FALSE(node->typeContainer->gameObject()->activeSelf());
    EXPECT_EQ(node->getComponent<UI_PlaySkeletonAnim>(), nullptr);
    EXPECT_EQ(node->GetSkeletonAnimation(), nullptr);
    EXPECT_EQ(node->GetSkeleton(), nullptr);
    EXPECT_EQ(node->heroTransform(), nullptr);
}

TEST_F(TeamHeroNodeTest, ShowSwitchesHideAndShowTheirParts) {
    fill(3001, 3, false);
    node->showStage(false);
    node->showStar(false);
    node->showLv(false);
    // activeSelf reads the object's own switch, so the state of a parent cannot affect the result.
    EXPECT_FALSE(stage->gameObject()->activeSelf());
    EXPECT_FALSE(node->starPanel->gameObject()->activeSelf());
    EXPECT_FALSE(node->lvContainer->gameObject()->activeSelf());
    node->showStage(true);
    node->showStar(true);
    node->showLv(true);
    node->showType(true);
    EXPECT_TRUE(stage->gameObject()->activeSelf());
    EXPECT_TRUE(node->starPanel->gameObject()->activeSelf());
    EXPECT_TRUE(node->lvContainer->gameObject()->activeSelf());
    EXPECT_TRUE(node->typeContainer->gameObject()->activeSelf());
}

// Without any model in the bundles (not even the unknown hero's).
class TeamHeroNodeWithoutModelsTest : public TeamHeroNodeTest {
protected:
    void SetUp() override {
        // Calls the base setup directly and skips TeamHeroNodeTest::SetUp, which would run the
        // normal setup and build the tree there.
        PauseTest::setUpWith(false);
        build();
    }
};

TEST_F(TeamHeroNodeWithoutModelsTest, AModelThatCannotLoadShowsStandLevelTypeAndStarsWithoutAHero) {
    fill(3003, 8);
    EXPECT_EQ(node->GetSkeletonAnimation(), nullptr);
    EXPECT_EQ(node->GetSkeleton(), nullptr);
    EXPECT_EQ(node->heroTransform(), nullptr);
    EXPECT_EQ(stage->spriteName(), "ModelStand000") << "a Heart hero keeps the stand";
    EXPECT_EQ(node->levelLabel->text(), "Lv.8");
    // The label shows the key itself, as there is no text for type 3 in the test data.
    EXPECT_EQ(node->typeLabel->text(), "[[hero_type_3_name]]");
    EXPECT_EQ(node->stars().size(), 4u);
    EXPECT_TRUE(node->heroPanel->transform()->children().empty());
    // Without a model the loader's order is skipped, but the star panel still moves to 3 + 1 = 4.
    node->UpdateSortingOrder(3);
    EXPECT_EQ(node->starPanel->sortingOrder(), 4);
}

TEST_F(TeamHeroNodeTest, AMissingModelShowsTheUnknownHeroWhenThatOneLoads) {
    fill(3003, 8);
    ASSERT_NE(node->GetSkeletonAnimation(), nullptr);
    // The loader reports that the hero's own model failed although it returned one. LoadHero looks
    // at the returned transform and not at success(), so the unknown hero is set up like a normal
    // model.
    EXPECT_FALSE(node->skeletonLoader->success());
}

}  // namespace
