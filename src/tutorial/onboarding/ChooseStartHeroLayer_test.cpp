/*
 * Opens the hero choice screen through a real map scene and checks what a player would see and
 * store. The fixture prepares hero rows and portraits, open() enters the map and skips to the
 * screen, and each test then runs the widgets' own delegates and steps the clock before it reads
 * the result. Taps go to the slot containers and not to the candidates, so a slot without a
 * candidate can be tapped too. Hero rows have to be settled before open(), which writes them to
 * the table.
 */
#include "tutorial/onboarding/ChooseStartHeroLayer.h"

#include "heroes/UI_TeamHeroNode.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/onboarding/CreateUserLayer.h"
#include "tutorial/onboarding/Tuto_MapSceneTestKit_test.h"

namespace {

class ChooseStartHeroLayerTest : public tutomapkit::TutoMapSceneTest {
protected:
    // The candidates 1 (fire), 9 (wood), 13 (thunder) and 5 with an element outside 1..4.
    void SetUp() override {
        TutoMapSceneTest::SetUp();
        // Each pair is a hero id and its element. The 6 of hero 5 lies outside 1 to 4, which the
        // icon test relies on. A test that needs other rows replaces them before it calls open().
        rows = {{1, 1}, {9, 2}, {13, 3}, {5, 6}};
        // Portrait ids are the candidates' hero ids plus 3: 1 gives 4, 5 gives 8, 9 gives 12 and
        // 13 gives 16.
        for (int id : {4, 8, 12, 16}) tutomapkit::addPicture("#hero_" + std::to_string(id) + "-portrait", 512, 700);
    }

    // The screen as the map's skip opens it in "4.1".
    ChooseStartHeroLayer* open() {
        // The table and the phase are set before the map is entered, so that the scene starts with
        // them.
        heroTable(rows);
        setPhase("4.1", Tuto_Data::Finished_DEMO);
        map = enter();
        // A null result reaches the caller's ASSERT_TRUE, which stops the test and prints the
        // collected logs.
        if (!map) return nullptr;
        map->onSkipBtnClick();
        step(3);
        return tutomapkit::layerOnStack<ChooseStartHeroLayer>();
    }
    // Slots count as in heroNodeContainer: 0 fire, 1 wood, 2 thunder, 3 water.
    static void tap(ChooseStartHeroLayer* s, int slot) {
        gui::EventDelegate::execute(s->heroNodeContainer[slot]->gameObject()->getComponent<gui::UIEventTrigger>()->onClick);
    }
    // Running the delegates directly does not ask whether the button is enabled, so that is tested
    // here first; false means the press had no effect.
    static bool pressOk(ChooseStartHeroLayer* s) {
        if (!s->okButton->isEnabled()) return false;
        gui::EventDelegate::execute(s->okButton->onClick);
        return true;
    }
    // Compares with exact white, so a candidate still at the grey 0.7 is not counted as lit.
    static bool lit(UI_TeamHeroNode* n) { return n->stageSprite->color() == engine::Color(1, 1, 1, 1); }
    // Inactive children are searched as well, so a second cursor that was merely hidden would
    // still raise the count.
    static int cursors(ChooseStartHeroLayer* s) {
        int n = 0;
        for (auto* t : s->gameObject()->getComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == "ChooseStartHeroCursor") ++n;
        return n;
    }
    // Counts the log entries that begin with the key. The id is the portrait's, not the hero's:
    // hero 9 is asked for as 12.
    int portraitLoads(int id) const {
        int n = 0;
        const std::string key = "#hero_" + std::to_string(id) + "-portrait is loaded";
        for (const auto& e : logs.entries())
            if (e.text.rfind(key, 0) == 0) ++n;
        return n;
    }

    std::vector<std::pair<int, int>> rows;
    Tuto_MapSceneController* map = nullptr;
};

}  // namespace

TEST_F(ChooseStartHeroLayerTest, TheCandidatesStandGreyWithTheFirstNameAndOkDisabled) {
    ChooseStartHeroLayer* s = open();
    ASSERT_TRUE(s) << logs.dump();
    // Expected hero ids in slot order, which is not ascending: water, the last slot, holds hero 5.
    const int ids[] = {1, 9, 13, 5};
    for (int i = 0; i < 4; ++i) {
        UI_TeamHeroNode* n = s->nodeOfSlot(i);
        ASSERT_TRUE(n) << i;
        EXPECT_EQ(n->userHero()->heroId, ids[i]);
        EXPECT_EQ(n->transform()->parent(), s->heroNodeContainer[i]->transform());
        EXPECT_EQ(n->transform()->localPosition(), engine::Vector3(0, -75, 0));
        EXPECT_EQ(n->stageSprite->color(), engine::Color(0.7f, 0.7f, 0.7f, 1));
        ASSERT_TRUE(n->GetSkeleton()) << "the model is loaded";
        EXPECT_EQ(n->GetSkeleton()->color, engine::Color(0.7f, 0.7f, 0.7f, 1));
    }
    // The first candidate's name is shown although nothing is chosen yet, so a filled name label
    // is no sign of a choice; OK stays disabled.
    EXPECT_EQ(s->nameLabel->text(), "[[hero_1_name]]");
    EXPECT_FALSE(s->okButton->isEnabled());
    EXPECT_FALSE(pressOk(s));
    EXPECT_EQ(s->titleLabel->text(), "[[common_start_hero_title]]");
}

TEST_F(ChooseStartHeroLayerTest, ATapLightsOneCandidateShowsItsPortraitNameAndIconAndMovesTheOneCursor) {
    ChooseStartHeroLayer* s = open();
    ASSERT_TRUE(s) << logs.dump();
    struct Case {
        int slot;
        int id;
        std::string icon;  // the icon after the tap
    };
    // A marker that no element produces, so the first case proves that the tap itself wrote the
    // icon.
    s->elementIcon->setSpriteName("Unset");
    // The order of the cases matters. Hero 5 has element 6 and follows hero 1, so the icon must
    // still be "Icon001" from the tap before; placed after hero 9 it would have to be "Icon002".
    for (const Case& k : {Case{2, 13, "Icon003"}, Case{0, 1, "Icon001"}, Case{3, 5, "Icon001"}, Case{1, 9, "Icon002"}}) {
        SCOPED_TRACE(k.id);
        tap(s, k.slot);
        step(2);
        EXPECT_EQ(s->selectedNewbieHeroId, k.id);
        EXPECT_EQ(s->selectedhero, k.slot);
        EXPECT_EQ(s->nameLabel->text(), "[[hero_" + std::to_string(k.id) + "_name]]");
        EXPECT_EQ(s->elementIcon->spriteName(), k.icon) << "an element outside 1..4 leaves the icon";
        ASSERT_TRUE(s->heroLoader->mainTexture());
        EXPECT_EQ(s->heroLoader->mainTexture()->name, "#hero_" + std::to_string(k.id + 3) + "-portrait");
        EXPECT_EQ(s->heroLoader->transform()->localPosition(), engine::Vector3(29, 320, 0));
        EXPECT_EQ(s->heroLoader->transform()->localScale(), engine::Vector3(1, 1, 0));
        // Counting over the four slots shows that the candidate lit before went grey again, not
        // just that the new one is lit.
        int litCount = 0;
        for (int i = 0; i < 4; ++i) litCount += lit(s->nodeOfSlot(i)) ? 1 : 0;
        EXPECT_EQ(litCount, 1);
        EXPECT_TRUE(lit(s->nodeOfSlot(k.slot)));
        EXPECT_EQ(cursors(s), 1);
        ASSERT_TRUE(s->_zoneCursorTrans);
        // World positions are compared because the cursor keeps its first parent, the thunder slot
        // here, while it moves under other stands.
        const engine::Vector3 stand = s->nodeOfSlot(k.slot)->stageSprite->transform()->position();
        EXPECT_NEAR(s->_zoneCursorTrans->position().x, stand.x, 0.01f);
        EXPECT_TRUE(s->okButton->isEnabled());
    }
    // The cursor stays under the first tapped slot for the screen's life.
    EXPECT_EQ(s->_zoneCursorTrans->parent(), s->heroThunderNodeContainer->transform());
}

TEST_F(ChooseStartHeroLayerTest, TappingTheChosenCandidateAgainReloadsItsPortraitAndReplaysTheCursor) {
    ChooseStartHeroLayer* s = open();
    ASSERT_TRUE(s) << logs.dump();
    tap(s, 1);
    step(2);
    auto* model = s->_zoneCursorTrans->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    ASSERT_TRUE(model && model->valid());
    EXPECT_EQ(model->transform()->localScale(), engine::Vector3(30, 30, 30));
    // The track entry of the first play is kept; a different entry after the second tap is the
    // proof of a replay, since the animation's name would be the same.
    auto first = model->state().getCurrent(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->animationName(), "ani01");
    tap(s, 1);
    step(2);
    // One load for each tap, of portrait 12 (hero 9 plus 3).
    EXPECT_EQ(portraitLoads(12), 2);
    EXPECT_NE(model->state().getCurrent(0), first) << "the cursor's animation played again";
    EXPECT_TRUE(lit(s->nodeOfSlot(1)));
    EXPECT_EQ(s->selectedNewbieHeroId, 9);
}

TEST_F(ChooseStartHeroLayerTest, TheFingerLoopRestartsAtTheFireSlotAndStaysHiddenAfterTheFirstTap) {
    ChooseStartHeroLayer* s = open();
    ASSERT_TRUE(s) << logs.dump();
    ASSERT_TRUE(s->_arrow);
    engine::Transform* finger = s->_arrow->transform();
    // The finger is expected 40 units to the right of the slot it points at.
    const float fireX = s->heroFireNodeContainer->transform()->localPosition().x + 40;
    const float waterX = s->heroWaterNodeContainer->transform()->localPosition().x + 40;
    EXPECT_FALSE(s->_arrow->gameObject()->getComponent<gui::UIFollowTarget>()->enabled());
    // Track the loop from the moment it started.
    const double t0 = engine::Time::time() - 3.0 / 60.0;
    // Steps in hundredths of a second up to t seconds after t0, then reads the finger. Moving from
    // 0.9 to 5.2 takes 430 steps. Time can't go back, so calls need ascending values; t0 is set
    // three frames of 1/60 s back for the steps open() made after the skip.
    auto at = [&](double t) {
        step(std::max(0, static_cast<int>(std::lround((t0 + t - engine::Time::time()) / 0.01))), 0.01f);
        return finger->localPosition().x;
    };
    EXPECT_NEAR(at(0.9), fireX, 0.01f);   // the first pulse
    EXPECT_NEAR(at(5.2), waterX, 0.01f);  // the last pulse
    // One pass lasts 5.5 seconds, so 5.7 is 0.2 into the second pass, 10.7 is 5.2 into it, and
    // 11.1 is 0.1 into the third.
    EXPECT_NEAR(at(5.7), fireX, 0.01f);   // the second repetition, from the fire slot
    EXPECT_NEAR(at(10.7), waterX, 0.01f);
    EXPECT_NEAR(at(11.1), fireX, 0.01f);
    tap(s, 0);
    // 600 steps of 0.05 are 30 seconds, more than five passes, so a loop still running would have
    // shown the finger again.
    step(600, 0.05f);
    EXPECT_FALSE(s->_arrow->gameObject()->activeSelf());
}

TEST_F(ChooseStartHeroLayerTest, OkStoresTheChoiceAndOpensThePlayerCreationAlsoAfterARefusal) {
    ChooseStartHeroLayer* s = open();
    ASSERT_TRUE(s) << logs.dump();
    tap(s, 2);
    step(2);
    // A screen still moving refuses the new one; OK works when pressed again.
    s->Layer::Show();
    // The press itself goes through, as the button is enabled; it is the layer controller that
    // turns the new screen down and logs the warning.
    ASSERT_TRUE(pressOk(s));
    step(2);
    EXPECT_TRUE(logged(LayerController::kNotStaticWarning));
    EXPECT_FALSE(tutomapkit::layerOnStack<CreateUserLayer>());
    // Ends the movement begun by the base class's Show, after which the same press succeeds.
    s->OnShowDone();
    ASSERT_TRUE(pressOk(s));
    step(3);
    EXPECT_TRUE(tutomapkit::layerOnStack<CreateUserLayer>()) << logs.dump();
    // A later copy of the model still holds the id.
    EXPECT_EQ(TutorialProgress::read()->selectedNewbieHeroId, 13);
    // Choosing a hero leaves the checkpoint as open() set it.
    EXPECT_EQ(TutorialProgress::read()->tutor_step, Tuto_Data::Finished_DEMO);
}

TEST_F(ChooseStartHeroLayerTest, AMissingCandidateRowLeavesItsSlotEmptyAndTheOthersWork) {
    // Hero 5 gets the valid element 4 here, so the one irregularity is the absent row.
    rows = {{1, 1}, {13, 3}, {5, 4}};  // no hero 9
    ChooseStartHeroLayer* s = open();
    ASSERT_TRUE(s) << logs.dump();
    EXPECT_FALSE(s->nodeOfSlot(1));
    EXPECT_FALSE(s->heroWoodNodeContainer->gameObject()->getComponentInChildren<UI_TeamHeroNode>(true));
    EXPECT_TRUE(logged("no hero row 9"));
    // The container and its trigger exist even without a candidate, so this tap does run the
    // slot's delegates.
    tap(s, 1);
    step(2);
    EXPECT_FALSE(s->okButton->isEnabled()) << "the empty slot is not tappable";
    EXPECT_EQ(s->selectedNewbieHeroId, 0);
    tap(s, 3);
    step(2);
    EXPECT_TRUE(s->okButton->isEnabled());
    EXPECT_EQ(s->selectedNewbieHeroId, 5);
    // The list holds just the candidates that were made, so its positions are not slot numbers;
    // nodeOfSlot() is the way to look up a slot.
    EXPECT_EQ(s->heroNodeList.size(), 3u);
}
