/*
 * Follows the hero summon through its timed sequence: portraits load hidden, effects play, the
 * portraits appear, and the screen hides and hands control back to the map. SetUp builds a bundle
 * of effects with known durations, and openSummon() starts the summon on a map whose own script is
 * stopped. The tests then advance time in small steps and compare moments, positions and log lines
 * with values derived from those durations. Pictures have to be added before openSummon(), because
 * the portraits load as the screen opens.
 */
#include "tutorial/onboarding/Tuto_GachaLayer.h"

#include <cmath>

#include "battle/cutscene/FXLManager.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "tutorial/onboarding/Tuto_MapSceneTestKit_test.h"

namespace {

// The length in seconds that the sequence is timed from: with 2.0 the burst comes at 1.5 s and the
// end at 6.8 s after opening.
constexpr float kTutoGachaFirstEffect = 2.0f;

class TutoGachaLayerTest : public tutomapkit::TutoMapSceneTest {
protected:
    void SetUp() override {
        TutoMapSceneTest::SetUp();
        engine::AssetBundleWriter w;
        w.addParticleEffect(FXLManager::assetKeyOf("GFX0060"), kTutoGachaFirstEffect);
        w.addParticleEffect(FXLManager::assetKeyOf("GFX0061"), 1.0f);
        for (const char* fx : {"GFX0063", "GFX0066", "GFX0067"}) w.addParticleEffect(FXLManager::assetKeyOf(fx), 0.5f);
        ASSERT_EQ(qbtest::openBundle(w, tempDir(), "tuto_gacha_fx.bundle"), "");
    }

    // The map in "4.1" with its story stopped, and the summon opened as the story's end opens it.
    Tuto_GachaLayer* openSummon() {
        setPhase("4.1", Tuto_Data::Finished_DEMO);
        map = enter();
        if (!map) return nullptr;
        // With the script stopped, the handler below opens the summon directly, and nothing else
        // on the map runs alongside it.
        map->stopAllRoutines();
        map->on4_4DiceClick();
        step();
        return tutomapkit::layerOnStack<Tuto_GachaLayer>();
    }
    // A mixed state or an empty slot gives false for either argument, so a false result for
    // "shown" does not mean that all are hidden.
    static bool allShown(const Tuto_GachaLayer& g, bool shown) {
        for (const auto& t : g.textureList)
            if (!t || t->gameObject()->activeSelf() != shown) return false;
        return true;
    }
    // Takes the first "explode" trigger the animator recorded. The -1 for "never" lies far from
    // the expected time, so the timing check fails clearly.
    static double explodeTime(const Tuto_GachaLayer& g) {
        for (const auto& r : g.rubikAnimator->history())
            if (r.kind == "setTrigger" && r.name == "explode") return r.time;
        return -1;
    }

    Tuto_MapSceneController* map = nullptr;
};

}  // namespace

TEST_F(TutoGachaLayerTest, ThePortraitsLoadHiddenInSlotOrderAndShowTogetherAfterTheSecondEffect) {
    tutomapkit::addPicture("#hero_13-portrait", 256, 256);
    tutomapkit::addPicture("#hero_5-portrait", 512, 512);
    tutomapkit::addPicture("#hero_1-portrait", 1024, 1024);
    // Neither square nor one of the named widths: it covers the fallback, which still gives a
    // square of 870.
    tutomapkit::addPicture("#hero_9-portrait", 300, 400);
    Tuto_GachaLayer* g = openSummon();
    ASSERT_TRUE(g) << logs.dump();
    const double opened = engine::Time::time();
    // Loaded in slot order, each hidden until the reveal.
    std::vector<size_t> at;
    for (const auto& key : Tuto_GachaLayer::portraitKeys()) {
        size_t i = 0;
        // Without a match the index ends at the number of entries, which the assertion below turns
        // into a failure naming the portrait.
        for (; i < logs.entries().size(); ++i)
            if (logs.entries()[i].text.rfind(key + " is loaded successfully at frame ", 0) == 0) break;
        ASSERT_LT(i, logs.entries().size()) << key;
        at.push_back(i);
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_TRUE(allShown(*g, false));
    EXPECT_EQ(map->skipBtn->gameObject()->activeSelf(), true);
    EXPECT_FALSE(g->gachaButton->isEnabled());
    EXPECT_EQ(g->floor->transform()->localPosition(), engine::Vector3(0, 1110, 0));

    double shownAt = -1, endedAt = -1;
    // Remembered before the burst, because the sequence swaps the cube's material from the first
    // in the list to the second.
    engine::MaterialPtr skinBefore = g->meshRendererList.front()->sharedMaterial();
    ASSERT_TRUE(stepUntil(
        [&] {
            // Only the first frame with all four portraits visible counts. The end is the moment
            // the screen deactivates itself, and the 400 steps of 0.05 s allow 20 s for it.
            if (shownAt < 0 && allShown(*g, true)) shownAt = engine::Time::time();
            if (!g->gameObject()->activeSelf()) endedAt = engine::Time::time();
            return endedAt >= 0;
        },
        400, 0.05f))
        << logs.dump();
    const double explode = explodeTime(*g);
    // First effect's duration - 0.5 s, then the burst; the portraits 1.5 + 1.3 s later,
    // the hand-back 2.5 s after that: the effect's duration + 4.8 s in all.
    EXPECT_NEAR(explode - opened, kTutoGachaFirstEffect - 0.5, 0.051);
    EXPECT_NEAR(shownAt - explode, 2.8, 0.051);
    EXPECT_NEAR(endedAt - opened, kTutoGachaFirstEffect + 4.8, 0.051);
    EXPECT_EQ(skinBefore, g->materialList[0]);
    EXPECT_EQ(g->meshRendererList.front()->sharedMaterial(), g->materialList[1]);
    // Sizes by width: 256, 642, 870 for 1024 and for any other width.
    const int sides[] = {256, 642, 870, 870};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->textureList[i]->width(), sides[i]) << i;
        EXPECT_EQ(g->textureList[i]->height(), sides[i]) << i;
    }
    // The map took over: its skip button is gone and the walk to district 5 began.
    EXPECT_FALSE(map->skipBtn->gameObject()->activeSelf());
    EXPECT_TRUE(logged("OnStartGaChaAnimation"));
}

TEST_F(TutoGachaLayerTest, APortraitFloatsUntilTheScreenHidesAndAMissingOneLeavesItsSlotEmpty) {
    tutomapkit::addPicture("#hero_13-portrait", 256, 256);
    tutomapkit::addPicture("#hero_5-portrait", 512, 512);
    // Hero 1 belongs to the third slot. Leaving it out, and not the last one, puts the gap between
    // two filled slots.
    tutomapkit::addPicture("#hero_9-portrait", 1024, 1024);  // "#hero_1-portrait" is missing
    Tuto_GachaLayer* g = openSummon();
    ASSERT_TRUE(g) << logs.dump();
    gui::UITexture* floating = g->textureList[0].get();
    const float y0 = floating->transform()->localPosition().y;
    // Both start at the resting height, so the range includes it. The portrait dips about 30 below
    // and comes back without rising above its start.
    float low = y0, high = y0;
    ASSERT_TRUE(stepUntil(
        [&] {
            const float y = floating->transform()->localPosition().y;
            low = std::min(low, y);
            high = std::max(high, y);
            return !g->gameObject()->activeSelf();
        },
        400, 0.05f));
    EXPECT_NEAR(low, y0 - 30, 3.0f);  // frames of 0.05 s may miss the turning point
    EXPECT_NEAR(high, y0, 0.01f);
    EXPECT_FALSE(g->textureList[2]->mainTexture()) << "the missing portrait's slot stays empty";
    EXPECT_TRUE(g->textureList[1]->mainTexture());
    EXPECT_TRUE(logged("#hero_1-portrait cannot be loaded"));
    EXPECT_FALSE(map->skipBtn->gameObject()->activeSelf()) << "the summon ended as usual";
}

TEST_F(TutoGachaLayerTest, ResetReturnsOnlyTheEffectsStillHeldAndPutsThePartsBack) {
    Tuto_GachaLayer* g = openSummon();
    ASSERT_TRUE(g) << logs.dump();
    ASSERT_TRUE(g->GFX0060 && g->GFX0061);
    // After the first effect ended (it forgets itself), before the second one was played.
    step(static_cast<int>((kTutoGachaFirstEffect + 0.2f) / 0.05f), 0.05f);
    EXPECT_FALSE(g->GFX0060);
    ASSERT_TRUE(g->GFX0061);
    // A reference of the test's own, because reset() clears the layer's field and the effect's
    // parent is checked afterwards.
    engine::Ref<FXLManager> held = g->GFX0061;
    g->reset();
    EXPECT_FALSE(g->GFX0061);
    EXPECT_FALSE(held && held->transform()->parent() == g->transform()) << "the held effect went back to its pool";
    EXPECT_EQ(g->floor->transform()->localPosition(), g->initialFloorPosition);
    EXPECT_EQ(g->rubik->transform()->localPosition(), g->initialRubikPosition);
    EXPECT_FALSE(g->summonStone->gameObject()->activeSelf());
    EXPECT_FALSE(g->gachaButton->isEnabled());
    // The summon's routine stopped with the reset: no hand-back follows.
    step(200, 0.05f);
    EXPECT_FALSE(logged("OnStartGaChaAnimation"));
}
