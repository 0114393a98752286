// The skill cut-in's course: the picture ready first, late, given up; the animated
// portrait; enemies; a missing template.
#include <gtest/gtest.h>

#include "StagingTestKit_test.h"
#include "platform/engine/Time.h"

using namespace stagekit;

namespace {

// The smallest graph around the cut-in: the end node is its only child, so the log line of that
// node's start shows when the branch went on.
const char* movieGraph() {
    return R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSSkillMovie", "psc_id": 1, "parent": 0, "children": [2]},
        {"kind": "PCSEnd", "psc_id": 2, "parent": 1}]})";
}

class SkillMovieTest : public StagingTest {
protected:
    // The frame animations, sound cues and node starts, in order.
    std::vector<std::string> movieCourse() const {
        // Filters the log down to one ordered list, so a test can compare the whole course at
        // once. The 15 characters cut off are the "PCSSkillMovie: " prefix: "PCSSkillMovie:
        // SkillEvent00" becomes "SkillEvent00".
        std::vector<std::string> out;
        for (const auto& e : logs.entries())
            if (e.text.rfind("PCSSkillMovie: SkillEvent", 0) == 0 || e.text.rfind("SFX: ", 0) == 0 ||
                e.text == "PCSEnd - onPresent")
                out.push_back(e.text.rfind("PCSSkillMovie: ", 0) == 0 ? e.text.substr(15) : e.text);
        return out;
    }
    // Searches under the panel the frame is attached to, so null means that no cut-in is on show
    // there.
    SkillEventNode* cutIn() const {
        auto nodes = ui->skillEventNodePanel->gameObject()->getComponentsInChildren<SkillEventNode>(false);
        return nodes.empty() ? nullptr : nodes.front();
    }
    // Loads go through a gate the test opens; the load under it is the bundle manager's.
    void gatePortraitLoads() {
        PCSSkillMovie::portraitLoader = [this](const std::string& key) -> std::shared_ptr<AssetBundleLoadAssetOperation> {
            loadsAsked.push_back(key);
            // The real load is started at once and takes its bundle reference; the gate only holds
            // back the moment it is reported as done. That is what lets the tests count references
            // during the wait.
            auto inner = QuorvelBrevint::AssetBundleManager::GetInstance()->LoadAsync<engine::TextureAsset>(key);
            // A null operation is passed on as it is, and portraitRoutine then ends without a
            // picture.
            if (!inner) return nullptr;
            gate = std::make_shared<GatedLoad>(inner);
            return gate;
        };
    }
    std::vector<std::string> loadsAsked;
    std::shared_ptr<GatedLoad> gate;
};

TEST_F(SkillMovieTest, APictureInMemoryClosesTheOpeningAtOnceAndTheCuesComeBeforeTheChildren) {
    spawnBattle();
    const double t0 = engine::Time::time();
    start(graph(movieGraph()), true);
    step(1, 0.01f);
    SkillEventNode* node = cutIn();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->transform()->localScale(), Vector3(100, 100, 100));
    EXPECT_EQ(node->skillNameLabel->text(), "Blazing Arc");
    EXPECT_FALSE(node->loadingLabel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(node->heroPortrait->alpha(), 1);
    ASSERT_TRUE(node->heroPortrait->mainTexture());
    EXPECT_EQ(node->heroPortrait->width(), 642) << "a 512 picture";
    EXPECT_EQ(node->heroPortrait->height(), 642);
    // Bounded to 200 steps of 0.01 s, so a cut-in that never closes fails the next check after 2 s
    // and does not hang the run.
    for (int i = 0; i < 200 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1);
    // The time counts from before the start, so a full opening or a waiting loop would push it
    // past the tolerance of three steps.
    EXPECT_NEAR(engine::Time::time() - t0, 0.5, 0.03) << "only the closing plays";
    // SkillEvent01 is missing because playFinalAnimation replaced the opening's stored step before
    // the opening could complete.
    EXPECT_EQ(movieCourse(), (std::vector<std::string>{"SkillEvent00", "SkillEvent02", "SFX: skill cues of hero",
                                                       "PCSEnd - onPresent"}));
    EXPECT_TRUE(logs.contains("Portrait = Image"));
    EXPECT_TRUE(logs.contains("#hero_s-portrait is loaded successfully at frame "));
    EXPECT_EQ(cutIn(), nullptr) << "the cut-in went back to the UI pool";
}

TEST_F(SkillMovieTest, TheCutInTakesTheHerosFieldsAsTheyAreWhenItsDelayHasRunOut) {
    spawnBattle();
    start(graph(R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSSkillMovie", "psc_id": 1, "delay": 0.3, "parent": 0, "children": [2]},
        {"kind": "PCSEnd", "psc_id": 2, "parent": 1}]})"),
          true);
    // 0.1 s of the 0.3 s delay has passed, so the name can still be changed before the node is
    // presented.
    step(10, 0.01f);
    ASSERT_EQ(cutIn(), nullptr) << "still waiting out its delay";
    hero->pcsController()->_inGameHero_SkillName = "Frost Veil";  // the hero changed in the meantime
    // 0.35 s in total, just past the delay. Reading the new name proves that the fields are filled
    // when the node starts, not when the graph does.
    step(25, 0.01f);
    SkillEventNode* node = cutIn();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->skillNameLabel->text(), "Frost Veil");
}

TEST_F(SkillMovieTest, APictureThatTakesLongerThanTheOpeningShowsTheWaitingLoopAndTheLabel) {
    spawnBattle("hero_slow");
    gatePortraitLoads();
    start(graph(movieGraph()), true);
    // Two polls have passed, at about 0.1 and 0.2 s, one short of the three that the label needs.
    step(25, 0.01f);  // 0.25 s
    SkillEventNode* node = cutIn();
    ASSERT_TRUE(node);
    EXPECT_EQ(loadsAsked, (std::vector<std::string>{"#hero_slow-portrait"}));
    EXPECT_FALSE(node->loadingLabel->gameObject()->activeSelf());
    EXPECT_EQ(bundleRefs("portraits"), 1) << "the load opened the picture's bundle";
    // Now at 0.35 s, so the third poll has switched the label on while the portrait is still
    // hidden.
    step(10, 0.01f);  // past the 0.3 s poll
    EXPECT_TRUE(node->loadingLabel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(node->heroPortrait->alpha(), 0);
    step(70, 0.01f);  // 1.05 s: the opening ended, the waiting loop runs
    gate->open = true;
    // 0.15 s is longer than one 0.1 s poll, so at least one poll sees the opened gate.
    step(15, 0.01f);
    EXPECT_FALSE(node->loadingLabel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(node->heroPortrait->alpha(), 1);
    EXPECT_EQ(node->heroPortrait->width(), 256) << "a 256 picture";
    EXPECT_EQ(bundleRefs("portraits"), 0) << "released once shown";
    for (int i = 0; i < 200 && finished == 0; ++i) step(1, 0.01f);
    // Compare the course of a picture in memory: here the opening completed first, so the loop
    // stands between it and the closing.
    EXPECT_EQ(movieCourse(), (std::vector<std::string>{"SkillEvent00", "SkillEvent01", "SkillEvent02",
                                                       "SFX: skill cues of hero", "PCSEnd - onPresent"}));
}

TEST_F(SkillMovieTest, APictureGivenUpAfterThreeSecondsReleasesItsBundleWhenTheLateLoadEnds) {
    spawnBattle("hero_slow");
    gatePortraitLoads();
    const double t0 = engine::Time::time();
    start(graph(movieGraph()), true);
    step(1, 0.01f);
    SkillEventNode* node = cutIn();
    ASSERT_TRUE(node);
    // The gate stays shut, so only the poll count can end the wait. The bound of 400 steps is 4 s,
    // one second more than the give-up takes.
    for (int i = 0; i < 400 && !logs.contains("given up after 3 s"); ++i) step(1, 0.01f);
    // Thirty polls of 0.1 s; the tolerance leaves room for polls that end on a later step than
    // their exact time.
    EXPECT_NEAR(engine::Time::time() - t0, 3.0, 0.05);
    EXPECT_TRUE(logs.contains("PCSSkillMovie: portrait #hero_slow-portrait given up after 3 s"));
    EXPECT_TRUE(node->loadingLabel->gameObject()->activeSelf()) << "the label stays shown";
    EXPECT_FLOAT_EQ(node->heroPortrait->alpha(), 0) << "the portrait stays hidden";
    // Giving up does not release the bundle by itself: the reference must stay until the load
    // under the gate is reported done.
    EXPECT_EQ(bundleRefs("portraits"), 1) << "the load has not ended yet";
    for (int i = 0; i < 200 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1) << "the cut-in closes and the play goes on";
    // The 3 s wait plus the 0.5 s closing, which plays in full even without a picture.
    EXPECT_NEAR(engine::Time::time() - t0, 3.5, 0.05);
    EXPECT_EQ(movieCourse(), (std::vector<std::string>{"SkillEvent00", "SkillEvent01", "SkillEvent02",
                                                       "SFX: skill cues of hero", "PCSEnd - onPresent"}));
    // The late completion gives the reference back; the picture is never shown.
    gate->open = true;
    // The release runs in a coroutine of the bundle manager, which needs a few frames to notice
    // that the gate is open. The play has already finished by then.
    step(3, 0.01f);
    EXPECT_EQ(bundleRefs("portraits"), 0);
    EXPECT_TRUE(logs.contains("PCSSkillMovie: late portrait #hero_slow-portrait released"));
    // portraitRoutine ended at the give-up, so it never reaches the line that logs a loaded
    // picture.
    EXPECT_FALSE(logs.contains("#hero_slow-portrait is loaded successfully"));
}

TEST_F(SkillMovieTest, AnAnimatedPortraitLoadsNoPictureAndClosesInTheFirstFrame) {
    spawnBattle("hero_p", HeroData::PaperDollType::SkeletonAnimation);
    // The gate is not needed to delay anything here; it records the keys asked for, so an empty
    // list proves that no picture was requested.
    gatePortraitLoads();
    start(graph(movieGraph()), true);
    // No step is made after the start: the opening, the model and the start of the closing all
    // have to happen within that call.
    SkillEventNode* node = cutIn();
    ASSERT_TRUE(node);
    EXPECT_TRUE(loadsAsked.empty()) << "no picture is loaded";
    EXPECT_EQ(movieCourse(), (std::vector<std::string>{"SkillEvent00", "SkillEvent02"})) << "in the cut-in's first call";
    EXPECT_TRUE(logs.contains("Portrait = SkeletonAnimation"));
    EXPECT_FALSE(node->heroPortrait->mainTexture());
    ASSERT_TRUE(node->skeletonLoader->success());
    engine::Transform* model = node->skeletonLoader->Skeleton();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->parent(), node->heroPortrait->transform());
    EXPECT_EQ(model->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(model->localScale(), Vector3(0.6f, 0.6f, 0.6f));
    EXPECT_EQ(node->skeletonLoader->sortingOrder(), 1);
    const auto& calls = hero->pcsController()->calls;
    // playSound notes the sound in the controller's call list, which is where the test can see it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "sound #sfx_034"), calls.end());
    for (int i = 0; i < 200 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1);
}

TEST_F(SkillMovieTest, AnAnimatedPortraitThatDoesNotLoadFallsBackToThePicture) {
    // The hero asks for an animated portrait, but the loader does not report success for this key,
    // so the routine goes on to the picture path.
    spawnBattle("hero_s", HeroData::PaperDollType::SkeletonAnimation);
    start(graph(movieGraph()), true);
    SkillEventNode* node = cutIn();
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->skeletonLoader->Skeleton()) << "the fallback model was released";
    // The picture is there without a step, so the fallback also finds its load done at once.
    EXPECT_TRUE(node->heroPortrait->mainTexture());
    for (int i = 0; i < 200 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1);
}

TEST_F(SkillMovieTest, AnEnemyGetsNoCutInAndItsChildrenStartAtOnce) {
    spawnBattle();
    auto* enemy = enemies[0];
    // The graph is run on the enemy's own controller, which makes attacker() return the enemy.
    enemy->pcsController()->runPCS(targets(), {}, nullptr, [this](BattleUnit*) { ++finished; }, nullptr, true,
                                   graph(movieGraph()));
    EXPECT_EQ(cutIn(), nullptr);
    for (int i = 0; i < 10 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1);
    // No sound cues appear either, since the enemy path skips allDoneCallback.
    EXPECT_EQ(movieCourse(), (std::vector<std::string>{"PCSEnd - onPresent"}));
}

TEST_F(SkillMovieTest, WithoutACutInTemplateTheCuesStillPlayAndTheNodeFinishes) {
    spawnBattle();
    // Removing the template takes the path where nothing is spawned, so there is no frame to
    // return to the pool.
    ui->skillEventNodeTemplate = nullptr;
    start(graph(movieGraph()), true);
    for (int i = 0; i < 10 && finished == 0; ++i) step(1, 0.01f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(logs.contains("PCSSkillMovie: no skill cut-in template", engine::LogLevel::Error));
    // The cues still come before the end node, in the same order as with a cut-in, but no frame
    // animation is logged.
    EXPECT_EQ(movieCourse(), (std::vector<std::string>{"SFX: skill cues of hero", "PCSEnd - onPresent"}));
}

TEST_F(SkillMovieTest, PortraitSizesFollowThePicturesWidth) {
    struct Case {
        int width, side;
    };
    // The last two widths match neither 256 nor 512 and so fall to the largest side, even a width
    // of 0.
    for (const Case& c : std::vector<Case>{{256, 256}, {512, 642}, {1024, 870}, {300, 870}, {0, 870}})
        EXPECT_EQ(PCSSkillMovie::portraitSizeFor(c.width), c.side) << c.width;
}

}  // namespace
