// The tutorial map with the story character from a real bundle: its animations, events and
// effect bone; the third visit's characters and the player's stored team; the intro card;
// and the battle scene's load, preloaded or behind the overlay.
#include "tutorial/onboarding/Tuto_MapSceneTestKit_test.h"

#include "battle/EndGameTempData.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/view/HUD.h"
#include "foundation/HeroData.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIScrollView.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/TrackEntry.h"
#include "tutorial/Tuto_StartUpPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupName.h"

using tutomapkit::TutoMapSceneTest;

namespace {

// Looks only at the loads that went through Loading, so a scene activated in another way gives
// false. The preload test below depends on that difference.
bool tutoMapBundleLoaded(const std::string& name) {
    for (const auto& l : Loading::sceneLoads())
        if (l.sceneName == name) return true;
    return false;
}

// The hero table is set for each test, but the bundle is not: a test opens it itself, before
// entering the map, because one of them needs the bundle without the model.
class TutoMapStoryBundleTest : public TutoMapSceneTest {
protected:
    void SetUp() override {
        TutoMapSceneTest::SetUp();
        heroTable({{1, 1}, {9, 2}, {13, 3}, {5, 4}});
    }
    // The story model and the story's effects in one bundle, opened as the game opens its own.
    void openStoryBundle(bool withModel = true) {
        engine::AssetBundleWriter w;
        // ASSERT macros return from the function they stand in, so this helper has to be void. A
        // failure here ends the helper and not the test that called it.
        if (withModel) ASSERT_TRUE(w.add(*qbtest::TutorialFixture::storyModelRecord()));
        // The keys come from FXLManager's own mapping, so the bundle follows any change in how an
        // effect name becomes an asset key.
        for (const char* fx : {"GFX0063", "GFX0066", "GFX0067", "GFX0060", "GFX0061"})
            w.addParticleEffect(FXLManager::assetKeyOf(fx), 0.5f);
        // An empty result means that the bundle opened; anything else is printed by the failed
        // comparison.
        ASSERT_EQ(qbtest::openBundle(w, tempDir(), "tuto_story.bundle"), "");
    }
    // The story character's model under the map (the template's "story" child), or none.
    static skeleton::SkeletonAnimation* storyModel(Tuto_MapSceneController* c) {
        if (!c || !c->scrollView) return nullptr;
        // Searched by name and not taken from characterSkeleton(), because on the third visit the
        // controller's character is the stored leader while the story model stands elsewhere on
        // the same map.
        for (auto* a : c->scrollView->gameObject()->getComponentsInChildren<skeleton::SkeletonAnimation>(true))
            if (a->gameObject()->name() == "story") return a;
        return nullptr;
    }
    static std::string playing(skeleton::SkeletonAnimation* a) {
        if (!a || !a->valid()) return "<none>";
        auto e = a->state().getCurrent(0);
        return e ? e->animation().name : "";
    }
    // The player after the start-hero choice: team 7 led by hero 9, with one member.
    static void storePlayer() {
        // Builds a hero whose asset key is padded to three digits: hero 9 gets "hero_009". The
        // third visit's test later builds the expected skeleton name from this key.
        auto hero = [](int userHeroId, int heroId) {
            auto h = std::make_shared<UserHero>();
            h->userHeroId = userHeroId;
            h->heroId = heroId;
            h->heroData = std::make_shared<HeroData>();
            h->heroData->hero_id = heroId;
            char key[32];
            std::snprintf(key, sizeof key, "hero_%03d", heroId);
            h->heroData->asset_key = key;
            return h;
        };
        auto team = std::make_shared<UserHeroTeam>();
        team->team_id = 7;
        team->teamHeroDict[UserHeroTeam::JobRoll::Leader] = hero(901, 9);
        // The second member matters: with a leader alone, the check that the map's end keeps just
        // the leader would prove nothing.
        team->teamHeroDict[UserHeroTeam::JobRoll::Member_1] = hero(902, 13);
        auto teams = std::make_shared<UserHeroTeamList>();
        teams->push_back(team);
        InfoController::GetInstance()->setInstanceInfo(teams);
        // An existing user is reused so that its other fields survive; a new one is made only when
        // none is stored. Its default team id has to equal the team_id of 7 given above.
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(false);
        if (!user) user = std::make_shared<User>();
        user->defaultHeroTeamId = 7;
        InfoController::GetInstance()->setInstanceInfo(user);
    }
    // Null when the user, the default team or the leader's slot is missing, so callers have to
    // check before reading heroData.
    static std::shared_ptr<UserHero> storedLeader() {
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(false);
        auto team = user ? user->getDefaultUserHeroTeam() : nullptr;
        if (!team) return nullptr;
        auto it = team->teamHeroDict.find(UserHeroTeam::JobRoll::Leader);
        return it == team->teamHeroDict.end() ? nullptr : it->second;
    }
};

}  // namespace

TEST_F(TutoMapStoryBundleTest, TheStoryCharacterIsTheBundlesModelWithItsAnimationsEventsAndEffectBone) {
    openStoryBundle();
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    skeleton::SkeletonAnimation* model = storyModel(c);
    ASSERT_NE(model, nullptr) << logs.dump();
    // On this visit the controller's character is the story model itself, unlike the third visit,
    // where the two differ.
    EXPECT_EQ(c->characterSkeleton(), model);
    ASSERT_TRUE(model->valid());
    const auto& data = model->skeletonData();
    for (const char* name : {"2.1", "2.1loop", "2.2", "2.2loop", "2.5loop"}) EXPECT_TRUE(data->findAnimation(name)) << name;
    EXPECT_TRUE(data->findBone("Gfxhelper"));
    // The story runs on the model's own events: "2.1", the enemy icon of its event, then
    // "2.1loop" with dialog "5.9".
    UI_DistrictNode* neighbour = c->districtNode(3);
    ASSERT_TRUE(neighbour);
    // The wait allows 100 frames of 0.05 s, so 5 s for the story to reach its first animation. The
    // icon then has 40 frames, or 2 s, to follow from the animation's event.
    ASSERT_TRUE(stepUntil([&] { return c->_playingAnimation == "2.1"; }, 100, 0.05f)) << logs.dump();
    ASSERT_TRUE(stepUntil([&] { return neighbour->iconType() == UI_DistrictNode::DistrictIconType::Enemy; }, 40, 0.05f));
    ASSERT_TRUE(closeDialogWhenShown()) << logs.dump();
    // Checked after the dialog, when "2.1" has run, so a wrong animation name or a missing asset
    // on the way there would already be in the log.
    EXPECT_FALSE(logged("animation name not found")) << logs.dump();
    EXPECT_FALSE(logged("is not in the bundles"));
}

// The bundle still holds the effects, so the model is the one thing taken away and the error can
// be tied to its key.
TEST_F(TutoMapStoryBundleTest, WithoutTheModelInTheBundlesTheErrorNamesItsKeyAndTheMapStillShows) {
    openStoryBundle(false);
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    EXPECT_TRUE(logged(std::string("the story model \"") + Tuto_MapSceneController::StoryModelKey + "\" is not in the bundles"))
        << logs.dump();
    EXPECT_EQ(storyModel(c), nullptr);
    EXPECT_FALSE(c->districtNodes().empty());
    // Two seconds pass before the last check, so the map has to survive running without a model
    // and not just being entered.
    step(40, 0.05f);  // the story has nothing to play; nothing breaks
    EXPECT_TRUE(explored(c, 2));
}

TEST_F(TutoMapStoryBundleTest, TheThirdVisitStandsTheStoryOn5AndTheStoredLeaderOn2ThenTaps8AfterASecond) {
    openStoryBundle();
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    ASSERT_TRUE(enter()) << logs.dump();
    // Stored between the two visits: the entry at "5.15" is the one that has to stand this leader
    // on the map.
    storePlayer();
    std::shared_ptr<UserHero> leader = storedLeader();
    ASSERT_TRUE(leader && leader->heroData) << "the content's player has a default team with a leader";
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(false);
    // Taken before the visit, 2 for the team above, and compared at the end. It would reveal a map
    // end that shortens the player's own team instead of a separate one.
    const size_t teamSize = user->getDefaultUserHeroTeam()->teamHeroDict.size();

    setPhase("5.15", Tuto_Data::Finished_BATTLE);
    // Clears the earlier visit's record, so the wait for "LobbyScene" below has to be met by a
    // load from this visit.
    Loading::resetForTests();
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    const double entered = engine::Time::time();
    // Start, end and next districts are passed over, with no claim about them. Of the rest, 8
    // alone must be unexplored, since it is the one the scene taps next.
    for (const auto& [id, d] : c->inGameData->map->districtDict) {
        if (!d || d->type == District::DistrictType::start || d->type == District::DistrictType::end ||
            d->type == District::DistrictType::next)
            continue;
        EXPECT_EQ(explored(c, d->districtId), d->districtId != 8) << d->districtId;
    }
    skeleton::SkeletonAnimation* story = storyModel(c);
    ASSERT_NE(story, nullptr);
    // The parent is compared because the template's root is what gets placed on the map; the model
    // is a child with a local position of its own.
    EXPECT_EQ(story->transform()->parent()->localPosition(), c->districtNode(5)->transform()->localPosition());
    EXPECT_EQ(playing(story), "2.5loop");
    // The new leader: the stored team's leader, on 2.
    ASSERT_TRUE(c->characterTransform());
    EXPECT_NE(c->characterSkeleton(), story);
    EXPECT_EQ(c->characterTransform()->localPosition(), c->districtNode(2)->transform()->localPosition());
    ASSERT_TRUE(c->characterSkeleton() && c->characterSkeleton()->valid());
    // For the leader from storePlayer this expects "#hero_009-spine", which ties the skeleton on
    // the map to the stored hero and not just to some valid model.
    EXPECT_EQ(c->characterSkeleton()->skeletonData()->name, "#" + leader->heroData->asset_key + "-spine");
    // The scene's tap of 8 comes after one second.
    ASSERT_TRUE(stepUntil([&] { return c->isMoving(); }, 100, 0.05f));
    // Time is sampled once per 0.05 s frame, so the move may be noticed up to two frames late:
    // 1.10 s still passes within the 0.11 tolerance.
    EXPECT_NEAR(engine::Time::time() - entered, 1.0, 0.11);
    ASSERT_TRUE(stepUntil([] { return tutoMapBundleLoaded("LobbyScene"); }, 2000, 0.05f)) << logs.dump();
    // The map's end holds the team down to its leader; the stored player keeps the whole team.
    auto end = InfoController::GetInstance()->getInstanceInfo<EndGameTempData>(false);
    ASSERT_TRUE(end && end->usedTeam);
    // One entry here against two in the stored team shows that the map's end works on its own
    // team; the last check confirms that the stored one kept its size.
    ASSERT_EQ(end->usedTeam->teamHeroDict.size(), 1u);
    EXPECT_EQ(end->usedTeam->teamHeroDict.begin()->first, UserHeroTeam::JobRoll::Leader);
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>(false)->getDefaultUserHeroTeam()->teamHeroDict.size(),
              teamSize);
}

// ---- the intro card and the battle scene's load

TEST_F(TutoMapStoryBundleTest, TheFirstVisitOpensTheIntroCard11) {
    setPhase("1.1");
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    Tuto_StartUpPopupController* card = nullptr;
    // The predicate also stores the card it finds, so once this wait succeeds the pointer is set
    // for the checks below. It allows 40 frames, or 2 s.
    ASSERT_TRUE(stepUntil(
        [&] {
            auto cards = engine::findObjectsOfType<Tuto_StartUpPopupController>();
            card = cards.empty() ? nullptr : cards.front();
            return card != nullptr;
        },
        40, 0.05f))
        << logs.dump();
    EXPECT_EQ(card->forPhase, "1.1");
    EXPECT_EQ(card->popupName, PopupName::POPUP_TUTO_STARTUP);
}

// Covers the two halves of a preload: preloadGameScene starts it and holds it, and loadGameScene
// later lets it activate. The map has to stay the active scene until the second call has run for a
// while.
TEST_F(TutoMapStoryBundleTest, APreloadedBattleSceneActivatesAtNinetyPercentWithoutALoadBehindTheOverlay) {
    openStoryBundle();
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    ASSERT_TRUE(enter()) << logs.dump();
    setPhase("6.1", Tuto_Data::Finished_BATTLE);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    step(20, 0.05f);
    // Emptied just before the preload, so the final check on "Tuto_GameScene" covers the preload
    // and the activation together.
    Loading::resetForTests();
    c->preloadGameScene();
    for (auto* hud : engine::findObjectsOfType<HUD>(true))
        if (hud->menuButton) {
            EXPECT_FALSE(hud->menuButton->isEnabled()) << "no menu while the battle loads";
        }
    // Half a second without loadGameScene: the preload must not switch scenes by itself.
    step(10, 0.05f);
    EXPECT_EQ(engine::SceneManager::activeScene().name, Tuto_MapSceneController::SceneName) << "held at 0.9";
    c->startRoutine(c->loadGameScene());
    step(8, 0.05f);  // 0.4 s
    EXPECT_FALSE(Loading::IsActive());
    EXPECT_EQ(engine::SceneManager::activeScene().name, Tuto_MapSceneController::SceneName);
    // Another 2 s at most. The scene's name is polled, since Loading keeps no record of this way
    // in.
    ASSERT_TRUE(stepUntil([] { return engine::SceneManager::activeScene().name == "Tuto_GameScene"; }, 40, 0.05f));
    EXPECT_FALSE(tutoMapBundleLoaded("Tuto_GameScene")) << "the preloaded scene, not a second load";
}

// The counterpart of the preload test: the same phases and the same call to loadGameScene, but
// preloadGameScene is left out, so the load has to appear in Loading's record.
TEST_F(TutoMapStoryBundleTest, WithoutAPreloadTheBattleSceneLoadsBehindTheOverlay) {
    openStoryBundle();
    setPhase("4.1", Tuto_Data::Finished_DEMO);
    ASSERT_TRUE(enter()) << logs.dump();
    setPhase("6.1", Tuto_Data::Finished_BATTLE);
    Tuto_MapSceneController* c = enter();
    ASSERT_TRUE(c) << logs.dump();
    step(20, 0.05f);
    Loading::resetForTests();
    c->startRoutine(c->loadGameScene());
    // 8 frames of 0.05 s make 0.4 s, still inside the delay before the load. The next wait gives
    // it up to 1 s more.
    step(8, 0.05f);
    EXPECT_FALSE(tutoMapBundleLoaded("Tuto_GameScene")) << "after half a second";
    ASSERT_TRUE(stepUntil([] { return tutoMapBundleLoaded("Tuto_GameScene"); }, 20, 0.05f));
    // The wait above proved that such a record exists, so this loop cannot pass without checking
    // the flags.
    for (const auto& l : Loading::sceneLoads())
        if (l.sceneName == "Tuto_GameScene") {
            EXPECT_TRUE(l.opaque);
            EXPECT_TRUE(l.fadeIn);
            EXPECT_FALSE(l.fadeOut);
        }
}
