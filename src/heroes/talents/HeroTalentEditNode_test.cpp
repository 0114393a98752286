/*
 * Checks a talent panel that shows a single hero, with its five slots, level captions, stars, name
 * and portrait, and pre-selects one filled slot. The fixture builds the panel and records hero and
 * slot taps through callbacks; tests feed it heroes from the shared talent world with selectHero
 * and read the widgets back. Calling reset between heroes returns the panel to its empty state. A
 * derived fixture opens a bundle of portraits and one model to cover still, skeletal and fallback
 * looks.
 */
#include <gtest/gtest.h>

#include "BundleFixture.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/HeroData.h"
#include "heroes/talents/TalentWorld_test.h"
#include "heroes/talents/UI_HeroTalentIcon_v2.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/AssetBundle.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace {

class HeroTalentEditNodeTest : public talentworld::TalentWorld {
protected:
    void SetUp() override {
        TalentWorld::SetUp();
        engine::GameObject* go = engine::GameObject::create("PanelUnderTest");
        node = go->addComponent<UI_HeroTalentEditNode_v3>();
        UI_HeroTalentEditNode_v3::buildTemplate(go, node);
        node->init([this](UI_HeroTalentEditNode_v3*) { ++heroTaps; }, [this](UI_HeroTalentButton_v2* b) { slotTaps.push_back(b); },
                   nullptr);
    }
    // The hero with its row copied under another asset key and paper-doll kind.
    static std::shared_ptr<UserHero> withLook(int userHeroId, const std::string& assetKey, int paperDoll) {
        auto h = storedHero(userHeroId);
        h->heroData = std::make_shared<HeroData>(*h->heroData);
        h->heroData->asset_key = assetKey;
        h->heroData->paper_doll = paperDoll;
        return h;
    }
    UI_HeroTalentButton_v2* button(int i) const { return node->getUpgradeTalentButton(i); }
    std::string caption(int i) const { return node->heroTalentLvList[static_cast<size_t>(i)]->text(); }
    // The level container is switched apart from the caption text, so an empty slot is checked for
    // both a hidden container and an empty caption.
    bool levelShown(int i) const { return node->talentButtonLvContainerList[static_cast<size_t>(i)]->activeSelf(); }
    // Turns the pre-selected button into its slot index. The case of no pre-selection is tested on
    // the pointer itself instead.
    int preSelected() const { return node->getUpgradeTalentButtonIndex(node->preSelectBtn1.get()); }

    UI_HeroTalentEditNode_v3* node = nullptr;
    int heroTaps = 0;
    std::vector<UI_HeroTalentButton_v2*> slotTaps;
};

TEST_F(HeroTalentEditNodeTest, OpenedSlotsShowTalentsHolesAndSeals) {
    ASSERT_EQ(node->talentButtons().size(), 5u);
    node->selectHero(storedHero(11), nullptr);
    EXPECT_EQ(button(0)->currentTalent(), storedHero(11)->talentDict.at(1));
    EXPECT_EQ(caption(0), "Lv.5");
    EXPECT_TRUE(levelShown(0));
    EXPECT_TRUE(button(1)->isEmpty());
    EXPECT_FALSE(button(1)->arrowShown()) << "the panel hides the hole's arrow";
    EXPECT_FALSE(levelShown(1));
    EXPECT_EQ(caption(1), "");
    EXPECT_EQ(caption(2), "Lv.40");
    EXPECT_TRUE(button(3)->isSealed());
    EXPECT_TRUE(button(4)->isSealed());
    EXPECT_EQ(preSelected(), 0);
    EXPECT_EQ(node->nameLabel->text(), "Aster");
    EXPECT_FALSE(node->selectLabel->gameObject()->activeSelf());
    // Slot 0 is filled and slot 3 sealed, so two taps must leave a single entry in slotTaps.
    button(0)->onSelectTalent();
    button(3)->onSelectTalent();
    ASSERT_EQ(slotTaps.size(), 1u) << "a sealed slot is not reported";
    node->onSelectHero();
    EXPECT_EQ(heroTaps, 1);
}

// With skipMAX, levels 99 and 40 choose slot 1, because slot 0 is already at the top. When both
// are 99 nothing is left to raise and the choice falls back to the first filled slot, 0. Without
// skipMAX the level plays no part.
TEST_F(HeroTalentEditNodeTest, PreSelectionPrefersTalentsBelowTheTopWithSkipMax) {
    struct Case {
        const char* name;
        bool skipMAX;
        int level1, level2;
        int expected;
    };
    for (const Case& c : {Case{"skip a full first slot", true, 99, 40, 1}, Case{"all full: the first filled", true, 99, 99, 0},
                          Case{"without skipMAX the first filled", false, 99, 40, 0}}) {
        storeHeroes({ownHero(21, 1001, 3, Value{{"1", talent(3, c.level1)}, {"2", talent(1, c.level2)}})});
        node->reset();
        // The flag is set before selectHero because the pre-selection is made during that call.
        node->skipMAX = c.skipMAX;
        node->selectHero(storedHero(21), nullptr);
        EXPECT_EQ(preSelected(), c.expected) << c.name;
    }
    // The panel still shows the last case of the loop, whose first slot is at level 99.
    EXPECT_EQ(caption(0), "MAX");
    node->reset();
    node->selectHero(storedHero(14), nullptr);
    EXPECT_EQ(node->preSelectBtn1.get(), nullptr) << "no talent, no pre-selection";
}

// Shrinking from 5 to 3 keeps the leading sprites and centres them again: at a spacing of 18 they
// go to -18, 0 and 18, and a lone star sits at 0. Stars are 28 wide, so neighbours overlap by 10.
// They lie one depth above their container.
TEST_F(HeroTalentEditNodeTest, StarsAreReusedAndCentred) {
    node->SetStars(5);
    ASSERT_EQ(node->starSpriteList.size(), 5u);
    gui::UISprite* first = node->starSpriteList[0].get();
    node->SetStars(3);
    ASSERT_EQ(node->starSpriteList.size(), 3u);
    EXPECT_EQ(node->starSpriteList[0].get(), first) << "the first stars stay";
    std::vector<float> xs;
    for (auto& s : node->starSpriteList) xs.push_back(s->transform()->localPosition().x);
    EXPECT_EQ(xs, (std::vector<float>{-18, 0, 18}));
    EXPECT_EQ(node->starSpriteList[0]->width(), 28);
    EXPECT_EQ(node->starSpriteList[0]->depth(), node->starContainer->depth() + 1);
    node->SetStars(1);
    EXPECT_EQ(node->starSpriteList[0]->transform()->localPosition().x, 0);
}

// The key "anim" gets a portrait but no skeleton model, which sets up the fallback case, while
// "still" has a model but no portrait. Nothing is added for the key "missing".
class HeroTalentEditNodePortraitTest : public HeroTalentEditNodeTest {
protected:
    void SetUp() override {
        HeroTalentEditNodeTest::SetUp();
        engine::AssetBundleWriter w;
        w.addTexture("#p256-portrait", 256, 256);
        w.addTexture("#p512-portrait", 512, 512);
        w.addTexture("#p1024-portrait", 1024, 1024);
        w.addTexture("#p300-portrait", 300, 300);
        w.addTexture("#anim-portrait", 512, 512);
        ASSERT_TRUE(w.add(*qbtest::modelRecord("#still-spine", 100, 200, true, 0)));
        ASSERT_EQ(qbtest::openBundle(w, tempDir() + "/portraits", "portraits.bundle"), "");
    }
};

TEST_F(HeroTalentEditNodePortraitTest, StillPortraitsArePlacedAndSizedByTheirWidth) {
    struct Case {
        const char* key;
        size_t entry;
        int size;
    };
    // Width decides position and size together. 300 is there to show that a width other than 256
    // and 512 is treated like 1024.
    for (const Case& c : {Case{"p256", 0, 256}, Case{"p512", 1, 642}, Case{"p1024", 2, 870}, Case{"p300", 2, 870}}) {
        node->reset();
        node->selectHero(withLook(11, c.key, 0), nullptr);
        ASSERT_TRUE(stepUntil([this] { return node->heroPortrait->mainTexture() != nullptr; }, 50)) << c.key;
        EXPECT_EQ(node->heroPortrait->transform()->localPosition(), node->portraitPositions[c.entry]) << c.key;
        EXPECT_EQ(node->heroPortrait->width(), c.size) << c.key;
        EXPECT_EQ(node->heroPortrait->height(), c.size) << c.key;
        // The scale sits on heroPortraitObject while width() gives the unscaled number, so a size
        // of 256 still reads 256 here.
        EXPECT_EQ(node->heroPortraitObject->transform()->localScale(), engine::Vector3(0.85f, 0.85f, 1));
    }
    node->reset();
    node->selectHero(withLook(11, "missing", 0), nullptr);
    // No texture will ever arrive for this key, so there is no condition to wait for; a fixed
    // number of steps gives a late load the chance to show up.
    step(10);
    EXPECT_FALSE(node->heroPortrait->mainTexture()) << "no texture, no portrait";
}

TEST_F(HeroTalentEditNodePortraitTest, SkeletalHeroesStandFrozenOrFallBackToTheirStillPortrait) {
    node->selectHero(withLook(11, "still", 1), nullptr);
    SkeletonLoader* loader = node->skeletonLoader.get();
    ASSERT_TRUE(loader->Skeleton());
    // The model is there as soon as selectHero returns, without stepping, unlike the still
    // portraits. Its time scale of 0 holds it in one pose.
    EXPECT_TRUE(loader->success());
    ASSERT_NE(loader->skeletonAnimation(), nullptr);
    EXPECT_EQ(loader->skeletonAnimation()->timeScale, 0.0f);
    EXPECT_EQ(loader->sortingOrder(), 1);
    EXPECT_EQ(loader->Skeleton()->localPosition(), engine::Vector3(0, -230, 0));
    EXPECT_EQ(node->heroPortrait->transform()->localPosition(), node->portraitPositions[2]);

    node->reset();
    EXPECT_FALSE(loader->Skeleton()) << "reset returns the model";
    node->selectHero(withLook(11, "anim", 2), nullptr);  // no "#anim-spineAnimation"
    ASSERT_TRUE(stepUntil([this] { return node->heroPortrait->mainTexture() != nullptr; }, 50));
    // 642 is the size for a 512 wide texture, which proves that "#anim-portrait" was loaded in
    // place of the model.
    EXPECT_EQ(node->heroPortrait->width(), 642);
    EXPECT_FALSE(loader->Skeleton());
}

// This panel treats a talent without a content row as a plain hole, sprite included. The
// pre-selection therefore passes over slot 0 and lands on slot 1, the first one with a usable
// talent.
TEST_F(HeroTalentEditNodeTest, ATalentWithoutItsRowIsAnEmptySlotThatCannotBeChosen) {
    storeHeroes({ownHero(31, 1001, 2, Value{{"1", talent(77, 4)}, {"2", talent(2, 3)}})});
    node->selectHero(storedHero(31), nullptr);
    EXPECT_TRUE(button(0)->isEmpty());
    EXPECT_EQ(button(0)->talentIcon->talenTypeSprite->spriteName(), "TalentHole");
    EXPECT_EQ(preSelected(), 1);
    EXPECT_TRUE(logs.contains("without a content row"));
}

TEST_F(HeroTalentEditNodeTest, ResetEmptiesThePanel) {
    node->selectHero(storedHero(11), nullptr);
    node->reset();
    EXPECT_FALSE(node->isHeroSelected());
    EXPECT_TRUE(node->starSpriteList.empty());
    EXPECT_EQ(node->nameLabel->text(), "");
    EXPECT_TRUE(node->selectLabel->gameObject()->activeSelf());
    // Hero 11 had slots 0 to 2 open, so finding all five sealed shows that reset closes the opened
    // ones too.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(button(i)->isSealed()) << i;
        EXPECT_EQ(caption(i), "") << i;
    }
}

}  // namespace
