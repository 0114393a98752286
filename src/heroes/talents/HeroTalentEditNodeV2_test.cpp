/*
 * Runs a hero talent panel in its two roles, a source whose talents are picked and a target whose
 * slots are overridden, and checks what the panel shows and which slots it offers. The fixture
 * builds one panel of either kind; a test then puts heroes from the shared talent world on them
 * and reads buttons, captions and sprites back. Heroes reach the target through selectHero and the
 * source through selectSwallowHero. Slots count from 0 on the panel but from 1 in talentDict. A
 * derived fixture adds a bundle of textures and models for the portrait tests.
 */
#include <gtest/gtest.h>

#include "BundleFixture.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/HeroData.h"
#include "heroes/talents/TalentWorld_test.h"
#include "heroes/talents/UI_HeroTalentEditNode_v2.h"
#include "heroes/talents/UI_HeroTalentIcon_v2.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/AssetBundle.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace {

class HeroTalentEditNodeV2Test : public talentworld::TalentWorld {
protected:
    void SetUp() override {
        TalentWorld::SetUp();
        source = makePanel("SourcePanel", UI_HeroTalentEditNode_v2::kSource);
        target = makePanel("TargetPanel", UI_HeroTalentEditNode_v2::kTarget);
    }
    // The template is built before init is called on the panel. The third callback, the one for
    // clearing, is null here, so a test that needs it calls init again.
    UI_HeroTalentEditNode_v2* makePanel(const char* name, int type) {
        engine::GameObject* go = engine::GameObject::create(name);
        auto* p = go->addComponent<UI_HeroTalentEditNode_v2>();
        UI_HeroTalentEditNode_v2::buildTemplate(go, p, type);
        p->init([this](UI_HeroTalentEditNode_v2*) { ++heroTaps; }, [this](UI_HeroTalentButton_v2* b) { slotTaps.push_back(b); },
                nullptr);
        return p;
    }
    // Edits the hero in place, but first gives it a private copy of its HeroData, so other holders
    // of the old row do not see the changed asset key and paper-doll kind.
    static std::shared_ptr<UserHero> withLook(int userHeroId, const std::string& assetKey, int paperDoll) {
        auto h = storedHero(userHeroId);
        h->heroData = std::make_shared<HeroData>(*h->heroData);
        h->heroData->asset_key = assetKey;
        h->heroData->paper_doll = paperDoll;
        return h;
    }
    // A button without a plus sprite counts as not showing one, so the question can be put to both
    // panels.
    static bool plusShown(UI_HeroTalentButton_v2* b) {
        gui::UISprite* s = b->talentIcon->plusSprite.get();
        return s && s->gameObject()->activeSelf();
    }
    // The index is cast and used without a range check, so i must name an existing label.
    static std::string caption(UI_HeroTalentEditNode_v2* p, int i) { return p->swallowHeroTalentLvList[static_cast<size_t>(i)]->text(); }

    UI_HeroTalentEditNode_v2* source = nullptr;
    UI_HeroTalentEditNode_v2* target = nullptr;
    int heroTaps = 0;
    std::vector<UI_HeroTalentButton_v2*> slotTaps;
};

TEST_F(HeroTalentEditNodeV2Test, OpenedSlotsShowTalentsHolesPlusSignsAndSeals) {
    for (UI_HeroTalentEditNode_v2* p : {source, target}) {
        SCOPED_TRACE(p->editNodeType);
        ASSERT_EQ(p->talentButtons().size(), 5u);
        if (p == target)
            p->selectHero(storedHero(11));
        else
            p->selectSwallowHero(storedHero(11));
        // Button i shows the talent stored under key i + 1: button 0 reads key 1, button 2 reads
        // key 3, and key 2 is the hole in between.
        EXPECT_EQ(p->getTalentButton(0)->currentTalent(), storedHero(11)->talentDict.at(1));
        EXPECT_EQ(caption(p, 0), "Lv.5");
        EXPECT_EQ(p->getTalentButton(2)->currentTalent(), storedHero(11)->talentDict.at(3));
        EXPECT_EQ(caption(p, 2), "Lv.40");
        EXPECT_TRUE(p->getTalentButton(1)->isEmpty());
        EXPECT_EQ(p->getTalentButton(1)->talentIcon->talenTypeSprite->spriteName(), "TalentHole");
        EXPECT_EQ(caption(p, 1), "");
        EXPECT_EQ(plusShown(p->getTalentButton(1)), p == target) << "only the target shows the plus sign";
        EXPECT_TRUE(p->getTalentButton(3)->isSealed());
        EXPECT_TRUE(p->getTalentButton(4)->isSealed());
    }
    ASSERT_TRUE(target->node2TalentGroupList.has_value());
    // Groups are listed in slot order and the hole adds nothing: slot 0 gives 3 and slot 2 gives
    // 1. The list belongs to the target role, so on the source the optional stays without a value.
    EXPECT_EQ(*target->node2TalentGroupList, (std::vector<int>{3, 1}));
    EXPECT_FALSE(source->node2TalentGroupList.has_value());
    EXPECT_FALSE(target->selectLabel->gameObject()->activeSelf());
    EXPECT_TRUE(source->selectLabel->gameObject()->activeSelf()) << "the source caption is the tab's";
}

// Level 99 is the top and reads MAX, while 98, one below it, still reads as a number.
TEST_F(HeroTalentEditNodeV2Test, TopLevelReadsMax) {
    storeHeroes({ownHero(21, 1001, 2, Value{{"1", talent(3, 99)}, {"2", talent(1, 98)}})});
    target->selectHero(storedHero(21));
    EXPECT_EQ(caption(target, 0), "MAX");
    EXPECT_EQ(caption(target, 1), "Lv.98");
}

// Growing from 3 to 5 stars must keep the first sprite object yet move it, since the row stays
// centred. With a spacing of 18 the star at index i of n sits at (i - (n - 1) / 2) * 18, so the
// first of five lands at (0 - 2) * 18 = -36.
TEST_F(HeroTalentEditNodeV2Test, StarsAreReLaidAndRemoved) {
    target->SetStars(3);
    gui::UISprite* first = target->starSpriteList[0].get();
    target->SetStars(5);
    ASSERT_EQ(target->starSpriteList.size(), 5u);
    EXPECT_EQ(target->starSpriteList[0].get(), first);
    std::vector<float> xs;
    for (auto& s : target->starSpriteList) xs.push_back(s->transform()->localPosition().x);
    EXPECT_EQ(xs, (std::vector<float>{-36, -18, 0, 18, 36}));
    target->SetStars(0);
    EXPECT_TRUE(target->starSpriteList.empty());
}

TEST_F(HeroTalentEditNodeV2Test, AvailabilityEmptySlotsAndOutOfRangeIndices) {
    source->selectSwallowHero(storedHero(14));
    EXPECT_FALSE(source->Node1TalentAvailable()) << "a source without talents";
    source->reset();
    source->selectSwallowHero(storedHero(11));
    EXPECT_TRUE(source->Node1TalentAvailable());
    // Hero 11 has group 3 in slot 0 and group 1 in slot 2. Passing group 3 dims slot 0, and the
    // list records the button index 0, not the talentDict key 1. Slot 2 stays bright, which keeps
    // the source available until everything is dimmed.
    source->dimAllUnusedTalentRateIcon({3});
    EXPECT_EQ(*source->node1UnusedTalentSlotList, (std::vector<int>{0}));
    EXPECT_TRUE(source->Node1TalentAvailable());
    source->dimAllTalentRateIcon();
    EXPECT_FALSE(source->Node1TalentAvailable()) << "every talent dimmed";

    target->selectHero(storedHero(11));
    int index = -1;
    ASSERT_TRUE(target->tryGetEmptyTalentSlot(index));
    EXPECT_EQ(index, 1);
    // Slot 1 was the one empty slot, so once it is overridden the search has nothing left: 0 and 2
    // are filled, 3 and 4 sealed.
    target->overrideTalent(1, storedHero(12)->talentDict.at(1));
    EXPECT_FALSE(target->tryGetEmptyTalentSlot(index)) << "overridden and sealed slots are skipped";
    UI_HeroTalentButton_v2* found = nullptr;
    EXPECT_TRUE(target->tryGetButtonWithTalentGroup(1, found));
    EXPECT_EQ(found, target->getTalentButton(2));
    // The talent laid over slot 1 does not make its group count as held; the lookup goes by the
    // hero's own talents.
    EXPECT_FALSE(target->tryGetButtonWithTalentGroup(4, found)) << "an overridden slot does not count";

    // The refresh count of the last button shows whether a bad index was clamped to it. With five
    // buttons, 5 is the first index past the end.
    const int before = target->getTalentButton(4)->displayRefreshes();
    for (int bad : {-1, 5, 9}) {
        target->overrideTalent(bad, storedHero(12)->talentDict.at(1));
        target->enablePlusSprite(bad, true);
    }
    EXPECT_EQ(target->getTalentButton(4)->displayRefreshes(), before);
    EXPECT_FALSE(target->getTalentButton(4)->isOverrided());

    // Taking the override away must bring back both the hole and its plus sign, so the slot can be
    // offered again.
    target->removeNode2OverrideTalent(1);
    EXPECT_TRUE(target->getTalentButton(1)->isEmpty());
    EXPECT_TRUE(plusShown(target->getTalentButton(1)));
}

TEST_F(HeroTalentEditNodeV2Test, GivingBackASourceSlotBrightensOnlyFreeTalents) {
    storeHeroes({ownHero(22, 1001, 3, Value{{"1", talent(3, 5)}, {"2", talent(1, 4)}, {"3", talent(2, 4)}})});
    source->selectSwallowHero(storedHero(22));
    source->dimAllTalentRateIcon();
    // Everything is dimmed beforehand, so a bright button afterwards was brightened by this call.
    // In {{2, 1}} the second number is the source slot: slot 1 stays dim through that pair alone,
    // as its group is not in the list {2}. Slot 2 stays dim because its group is in that list.
    UI_HeroTalentButton_v2* chosen = source->removeNode1SwallowTalent(0, {{2, 1}}, {2});
    EXPECT_EQ(chosen, source->getTalentButton(0));
    EXPECT_TRUE(chosen->isSelected());
    EXPECT_FALSE(UI_HeroTalentEditNode_v2::isDimmed(source->getTalentButton(0)));
    EXPECT_TRUE(UI_HeroTalentEditNode_v2::isDimmed(source->getTalentButton(1))) << "already paired";
    EXPECT_TRUE(UI_HeroTalentEditNode_v2::isDimmed(source->getTalentButton(2))) << "a group the target holds";
    // Turning the toggle on also drops the selection that removeNode1SwallowTalent made on slot 0.
    source->updateNode1Toggle(true);
    EXPECT_TRUE(source->getTalentButton(0)->arrowShown());
    EXPECT_FALSE(source->getTalentButton(1)->arrowShown()) << "dimmed talents get no arrow";
    EXPECT_FALSE(source->getTalentButton(0)->isSelected());
    source->updateNode1Toggle(false);
    EXPECT_FALSE(source->getTalentButton(0)->arrowShown());
}

// Talent 77 has no content row, so slot 0 ends up in a state of its own: no current talent, yet
// not empty. That keeps it out of the search for empty slots on the target, where slot 1 is
// already filled.
TEST_F(HeroTalentEditNodeV2Test, ATalentWithoutItsRowIsAnUnusableSlot) {
    storeHeroes({ownHero(31, 1001, 2, Value{{"1", talent(77, 4)}, {"2", talent(2, 3)}})});
    source->selectSwallowHero(storedHero(31));
    EXPECT_FALSE(source->getTalentButton(0)->currentTalent());
    EXPECT_FALSE(source->getTalentButton(0)->isEmpty()) << "not offered as an empty slot either";
    EXPECT_TRUE(source->getTalentButton(1)->currentTalent());
    EXPECT_TRUE(logs.contains("without a content row"));
    target->selectHero(storedHero(31));
    int index = -1;
    EXPECT_FALSE(target->tryGetEmptyTalentSlot(index)) << "never a pairing target";
}

TEST_F(HeroTalentEditNodeV2Test, ClearShowsTheSameHeroAgainOrOnlyResets) {
    int clears = 0;
    // This second init supplies the clear callback that the fixture leaves null.
    target->init(nullptr, nullptr, [&clears](UI_HeroTalentEditNode_v2*) { ++clears; });
    target->onClear();
    EXPECT_EQ(clears, 0) << "nothing shown: only a reset";
    target->selectHero(storedHero(11));
    target->overrideTalent(1, storedHero(12)->talentDict.at(1));
    // Clearing with a hero shown runs the callback once and selects that same hero afresh, which
    // is what drops the override on slot 1.
    target->onClear();
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(target->userHero(), storedHero(11));
    EXPECT_FALSE(target->getTalentButton(1)->isOverrided());
}

// Asset names are built from the hero's asset key plus an ending: "-portrait" for a still texture,
// "-spine" for paper-doll kind 1 and "-spineAnimation" for kind 2. A failed assertion in SetUp
// keeps the test body from running without its bundle.
class HeroTalentEditNodeV2PortraitTest : public HeroTalentEditNodeV2Test {
protected:
    void SetUp() override {
        HeroTalentEditNodeV2Test::SetUp();
        engine::AssetBundleWriter w;
        w.addTexture("#q256-portrait", 256, 256);
        w.addTexture("#q512-portrait", 512, 512);
        w.addTexture("#q1024-portrait", 1024, 1024);
        w.addTexture("#q300-portrait", 300, 300);
        ASSERT_TRUE(w.add(*qbtest::modelRecord("#qstill-spine", 100, 200, true, 0)));
        ASSERT_TRUE(w.add(*qbtest::modelRecord("#qanim-spineAnimation", 100, 200, true, 0)));
        ASSERT_EQ(qbtest::openBundle(w, tempDir() + "/inheritportraits", "inheritportraits.bundle"), "");
    }
};

TEST_F(HeroTalentEditNodeV2PortraitTest, StillPortraitsArePlacedAndSizedByWidth) {
    struct Case {
        const char* key;
        size_t entry;
        int size;
    };
    // The texture's width picks both the position entry and the drawn size: 256 gives entry 0 at
    // 256, 512 gives entry 1 at 642. A width of 300 matches neither and gets the same entry 2 and
    // size 870 as 1024.
    for (const Case& c : {Case{"q256", 0, 256}, Case{"q512", 1, 642}, Case{"q1024", 2, 870}, Case{"q300", 2, 870}}) {
        target->reset();
        target->selectHero(withLook(11, c.key, 0));
        // The texture may arrive some steps after selectHero, so the test polls for it. One left
        // over from the previous case would end the wait at once, hence the reset before each
        // hero.
        ASSERT_TRUE(stepUntil([this] { return target->heroPortrait->mainTexture() != nullptr; }, 50)) << c.key;
        EXPECT_EQ(target->heroPortrait->transform()->localPosition(), target->portraitPositions[c.entry]) << c.key;
        EXPECT_EQ(target->heroPortrait->width(), c.size) << c.key;
        EXPECT_EQ(target->heroPortrait->height(), c.size) << c.key;
    }
}

TEST_F(HeroTalentEditNodeV2PortraitTest, SkeletonStandsStillAndSkeletonAnimationPlays) {
    target->selectHero(withLook(11, "qstill", 1));
    SkeletonLoader* loader = target->skeletonLoader.get();
    ASSERT_NE(loader->skeletonAnimation(), nullptr);
    // A time scale of 0 freezes the kind 1 model in its pose, while kind 2 must keep a non-zero
    // scale to play.
    EXPECT_EQ(loader->skeletonAnimation()->timeScale, 0.0f);
    EXPECT_EQ(loader->Skeleton()->localPosition(), engine::Vector3(0, -230, 0));
    target->reset();
    target->selectHero(withLook(11, "qanim", 2));
    // The loader pointer taken before the reset is used again here, so reset must keep the loader
    // object and change just what it has loaded.
    ASSERT_NE(loader->skeletonAnimation(), nullptr);
    EXPECT_NE(loader->skeletonAnimation()->timeScale, 0.0f);
    EXPECT_EQ(loader->sortingOrder(), 1);
    EXPECT_EQ(target->heroPortrait->transform()->localPosition(), target->portraitPositions[2]);
}

}  // namespace
