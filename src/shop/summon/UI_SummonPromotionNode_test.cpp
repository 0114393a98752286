/*
 * Spawns summon cards from the real template, fills them with hero rows and offer entries, and
 * reads the widgets back. Tests that look at a loaded picture or model call settle() between init
 * and the checks, because loading goes on after init returns. The expected values follow from the
 * arguments given to heroRow and entry. Cards made with card(false) have no stand, which keeps a
 * test to the card's own widgets.
 */
#include "shop/summon/UI_SummonPromotionNode.h"

#include <gtest/gtest.h>

#include "battle/cutscene/SkeletonLoader.h"
#include "heroes/UI_TeamHeroNode.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "shop/summon/SummonWorld_test.h"

namespace {

using summontest::heroRow;

class SummonPromotionNodeTest : public summontest::SummonTest {
protected:
    // The base class sets up first, and the card template is then built anew for each test, so no
    // two tests share one.
    void SetUp() override {
        SummonTest::SetUp();
        cardTemplate = UI_SummonPromotionNode::buildTemplate();
    }
    // Clearing the stand template affects this spawned card alone; cardTemplate keeps its own. It
    // has to happen before init, because UpdateHero checks the template to decide whether to make
    // a stand.
    UI_SummonPromotionNode* card(bool withStand = true) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, cardTemplate);
        auto* c = t->gameObject()->getComponent<UI_SummonPromotionNode>();
        if (!withStand) c->teamHeroNodeTemplate.reset();
        return c;
    }
    // Finds the row by id in the loaded settings, so heroes() must have run before. An unknown id
    // gives null, which init would take as an empty card.
    std::shared_ptr<HeroData> hero(int id) {
        for (const auto& h : *settings->heroDataList)
            if (h->hero_id == id) return h;
        return nullptr;
    }
    // The numbers differ from each other and from 0, so a mixed-up or unread key shows in the
    // portrait's placement.
    static Value entry(int heroId, double scale = 1.2) {
        return Value{{"hero_id", heroId}, {"x", 12}, {"y", -30}, {"rotate", 15}, {"scale", scale}};
    }
    std::shared_ptr<engine::PoolTemplate> cardTemplate;
};

TEST_F(SummonPromotionNodeTest, FillsTextsStarsAndTheElement) {
    // The row asks for 5 stars, element 3 and a critical chance of 0.25, which the checks below
    // meet again as five sprites, Icon003 with GFX0170, and "25%".
    heroes({heroRow(1, 5, 3, 2, 0.25f)});
    auto* c = card(false);
    c->init(hero(1), entry(1));
    EXPECT_EQ(c->hpLabel->text(), "5001");
    EXPECT_EQ(c->atkLabel->text(), "1001");
    EXPECT_EQ(c->criLabel->text(), "101");
    EXPECT_EQ(c->hpExLabel->text(), "");
    EXPECT_EQ(c->levelLabel->text(), "MAX");
    EXPECT_EQ(c->typeLabel->text(), "Knight");
    EXPECT_EQ(c->nameLabel->text(), "Ayla");
    EXPECT_EQ(c->criChanceLabel->text(), "25%");
    // ASSERT rather than EXPECT: with a shorter list the loop below would read past its end.
    ASSERT_EQ(c->starSpriteList.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto* star = c->starSpriteList[i].get();
        EXPECT_EQ(star->gameObject()->name(), "Star_" + std::to_string(i));
        EXPECT_FLOAT_EQ(star->transform()->localPosition().x, 35.0f * i);
        EXPECT_EQ(star->width(), 35);
        EXPECT_EQ(star->depth(), 30);
    }
    // Five stars at 35 each make 175.
    EXPECT_EQ(c->starContainer->width(), 175);
    EXPECT_EQ(c->starContainer->height(), 42);
    EXPECT_EQ(c->elementIcon->spriteName(), "Icon003");
    ASSERT_TRUE(c->_bgGfx);
    EXPECT_EQ(c->_bgGfx->fxId(), "GFX0170");
    for (auto* r : c->_bgGfx->gameObject()->getComponentsInChildren<engine::ParticleSystemRenderer>(true)) {
        EXPECT_EQ(r->sortingOrder(), 0);
        ASSERT_TRUE(r->sharedMaterial());
        EXPECT_EQ(r->sharedMaterial()->shader(), "QB/Particles/Additive");
    }
}

TEST_F(SummonPromotionNodeTest, ElementTable) {
    const std::vector<std::pair<int, std::string>> table = {{1, "Icon001"}, {2, "Icon002"}, {3, "Icon003"}, {4, "Icon004"}};
    std::vector<Value> rows;
    for (const auto& [code, icon] : table) rows.push_back(heroRow(code, 3, code, 0));
    // A fifth row with a code the table lacks, for the check after the loop.
    rows.push_back(heroRow(5, 3, 5, 0));
    heroes(rows);
    for (const auto& [code, icon] : table) {
        auto* c = card(false);
        c->init(hero(code), entry(code));
        EXPECT_EQ(c->elementIcon->spriteName(), icon);
        ASSERT_TRUE(c->_bgGfx) << code;
        // The effect number is 67 + code: 1 gives GFX0168 and 4 gives GFX0171.
        EXPECT_EQ(c->_bgGfx->fxId(), "GFX01" + std::to_string(67 + code));
    }
    auto* other = card(false);
    // A marker sprite set before init shows that an unlisted element leaves the icon alone, rather
    // than setting it to something empty.
    other->elementIcon->setSpriteName("Before");
    other->init(hero(5), entry(5));
    EXPECT_EQ(other->elementIcon->spriteName(), "Before") << "another code keeps the sprite";
    EXPECT_FALSE(other->_bgGfx);
}

TEST_F(SummonPromotionNodeTest, FlatPortraitPlacedByTheEntry) {
    heroes({heroRow(2, 4, 2, 2)});
    addPicture("#hero_002-portrait", 300, 400);
    auto* c = card(false);
    c->init(hero(2), entry(2));
    settle();
    EXPECT_EQ(c->skeletonLoader->Skeleton(), nullptr) << "a SkeletonAnimation paper doll shows its portrait";
    ASSERT_TRUE(c->heroLoader->mainTexture());
    // The width comes from the 300 by 400 picture through makePixelPerfect; the entry holds no
    // size.
    EXPECT_EQ(c->heroLoader->width(), 300);
    engine::Transform* t = c->heroLoader->transform();
    EXPECT_EQ(t->localPosition(), engine::Vector3(12, -30, 0));
    EXPECT_NEAR(t->localEulerAngles().z, 15, 1e-3);
    EXPECT_EQ(t->localScale(), engine::Vector3(1.2f, 1.2f, 0));
    // The frame number that ends the message varies, so only the text before it is compared.
    EXPECT_TRUE(logs.contains("#hero_002-portrait is loaded successfully at frame "));
}

TEST_F(SummonPromotionNodeTest, PortraitLoadsThatGiveNothing) {
    heroes({heroRow(2, 4, 2, 0), heroRow(3, 4, 2, 0)});
    // An audio clip is cached under the portrait's name. The load operation completes, but asking
    // it for a texture gives null, which leads to the "isn't loaded" message.
    auto sound = std::make_shared<engine::AudioClipAsset>();
    sound->name = "#hero_002-portrait";
    QuorvelBrevint::AssetBundleManager::GetInstance()->RegisterAsset("#hero_002-portrait", {{"type", "texture"}});
    QuorvelBrevint::AssetBundleManager::GetInstance()->AddCache("#hero_002-portrait", sound, true);
    auto* c = card(false);
    c->init(hero(2), entry(2));
    settle();
    EXPECT_FALSE(c->heroLoader->mainTexture());
    EXPECT_TRUE(logs.contains("#hero_002-portrait isn't loaded successfully at frame "));
    // Hero 3 has no registered portrait, so there is no operation and the routine ends before its
    // log line. The searched text ending in "is" would match the "isn't" message too.
    auto* unknown = card(false);
    unknown->init(hero(3), entry(3));
    settle();
    EXPECT_FALSE(unknown->heroLoader->mainTexture());
    EXPECT_FALSE(logs.contains("#hero_003-portrait is")) << "no load operation: the routine ends at once";
}

TEST_F(SummonPromotionNodeTest, SkeletonPaperDollAndStand) {
    heroes({heroRow(1, 3, 1, 1)});
    auto* c = card(true);
    c->init(hero(1), entry(1));
    settle();
    ASSERT_NE(c->skeletonLoader->Skeleton(), nullptr);
    EXPECT_EQ(c->skeletonLoader->Skeleton()->localPosition(), engine::Vector3(0, -300, 0));
    EXPECT_EQ(c->skeletonLoader->sortingOrder(), 10002);
    EXPECT_FALSE(c->heroLoader->mainTexture());
    ASSERT_TRUE(c->_teamHeroNode);
    EXPECT_EQ(c->_hero2d_trans->localPosition(), engine::Vector3(0, -75, 0));
    ASSERT_TRUE(c->_teamHeroNode->container);
    EXPECT_EQ(c->_teamHeroNode->container->localScale(), engine::Vector3(1.5f, 1.5f, 1.5f));
    auto* standLoader = c->_teamHeroNode->skeletonLoader.get();
    ASSERT_NE(standLoader, nullptr);
    // Something else changed the stand model's shader; a re-activation puts it back.
    standLoader->SetShader("Other");
    // With no hero, UpdateHero runs just its early branch, so the shader found below can come only
    // from there and not from a new fill.
    c->UpdateHero(nullptr);
    auto* mr = standLoader->Skeleton() ? standLoader->Skeleton()->gameObject()->getComponentInChildren<engine::MeshRenderer>(true)
                                       : nullptr;
    ASSERT_NE(mr, nullptr);
    ASSERT_TRUE(mr->sharedMaterial());
    EXPECT_EQ(mr->sharedMaterial()->shader(), "QB/Skeleton");
    // The pointer is taken before reset(), which empties _hero2d_trans; afterwards the card could
    // no longer lead to the stand.
    auto* stand = c->_hero2d_trans.get();
    c->reset();
    EXPECT_FALSE(c->_teamHeroNode);
    EXPECT_FALSE(stand->gameObject()->activeInHierarchy()) << "the stand went back to its pool";
    EXPECT_TRUE(c->starSpriteList.empty());
    EXPECT_FALSE(c->_bgGfx);
}

TEST_F(SummonPromotionNodeTest, NoHeroGivesAnEmptyCardAndUpdatingWithNoneChangesNothing) {
    auto* c = card(false);
    // The entry is valid but the hero is missing, so init stores the entry and returns early. The
    // labels keep the empty text of a new card.
    c->init(nullptr, entry(42));
    settle();
    EXPECT_EQ(c->nameLabel->text(), "");
    EXPECT_EQ(c->criChanceLabel->text(), "");
    EXPECT_TRUE(c->starSpriteList.empty());
    EXPECT_FALSE(c->_bgGfx);
    EXPECT_FALSE(c->heroLoader->mainTexture());
    EXPECT_EQ(c->skeletonLoader->Skeleton(), nullptr);
    c->UpdateHero(nullptr);
    EXPECT_EQ(c->nameLabel->text(), "");
    EXPECT_FALSE(c->_teamHeroNode);
}

TEST_F(SummonPromotionNodeTest, TheSkeletonShaderIsLookedUpOnceForAllCards) {
    heroes({heroRow(1, 3, 1, 1)});
    // Each card asks for the shader on awake and again while its stand is set up. The count still
    // stays at 1, since the later calls find the cache filled.
    for (int i = 0; i < 3; ++i) card(true)->init(hero(1), entry(1));
    EXPECT_EQ(UI_SummonPromotionNode::skeletonShaderLookups(), 1);
    EXPECT_EQ(UI_SummonPromotionNode::skeletonShader(), "QB/Skeleton");
}

}  // namespace
