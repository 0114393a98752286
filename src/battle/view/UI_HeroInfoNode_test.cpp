// The hero portrait and its skill panel: the countdown's "GO!" state with its one ready
// sound, seals and locks, and the panel's button.
#include "battle/view/UI_HeroInfoNode.h"

#include <gtest/gtest.h>

#include "HUDTestKit.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UI_HeroActiveSkillTriggerNode.h"
#include "platform/gui/UICamera.h"

namespace {

using namespace hudkit;

// Gives each test a portrait template and one list of clicks that its portraits share.
class HeroInfoNodeTest : public viewkit::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The assets are installed before the template is built and any portrait is spawned from
        // it.
        installHudAssets(tempDir() + "/hud");
        SoundGManager::GetInstance();
        tpl = portraitTemplate();
    }
    // Spawns a portrait and runs init() on it, with a callback that records which portrait was
    // clicked.
    UI_HeroInfoNode* portrait(const std::shared_ptr<InGame_Hero>& h) {
        auto* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, nullptr);
        auto* n = t->gameObject()->getComponent<UI_HeroInfoNode>();
        n->init(h, [this](UI_HeroInfoNode* clicked) { clicks.push_back(clicked); });
        return n;
    }
    // Counts plays on this portrait's own source and only those with the ready clip. As portraits
    // share one sound, tests with two of them must add up both counts.
    static int readySounds(UI_HeroInfoNode* n) {
        int count = 0;
        for (const auto& p : n->readySfx->plays())
            if (p.clip == UI_HeroInfoNode::kReadySound) ++count;
        return count;
    }
    static bool frameShown(UI_HeroInfoNode* n) { return n->readyFrameGFX->gameObject()->activeSelf(); }

    std::shared_ptr<engine::PoolTemplate> tpl;
    std::vector<UI_HeroInfoNode*> clicks;
};

TEST_F(HeroInfoNodeTest, ACountdownRunningOutShowsGoWithTheFrameTheElementAndTheSound) {
    // Starts at 1, so the update to 0 is a real change and earns the sound.
    auto h = hero(Hero_Pos::Leader, Element::Type::Water, 1);
    UI_HeroInfoNode* n = portrait(h);
    // The number is there straight after init(), without a frame being stepped.
    EXPECT_EQ(n->countDownValueLabel->text(), "1");
    EXPECT_FALSE(n->isReadyState());
    ASSERT_TRUE(run(n->updateActiveSkillCD(0, true)));
    EXPECT_EQ(n->countDownValueLabel->text(), "GO!");
    EXPECT_EQ(n->countDownValueLabel->color(), gui::colors::rgba32(254, 234, 0, 255));
    EXPECT_TRUE(frameShown(n));
    EXPECT_TRUE(n->ready_WaterGFX->gameObject()->activeSelf());
    EXPECT_FALSE(n->ready_FireGFX->gameObject()->activeSelf());
    EXPECT_FALSE(n->heroIconBg->gameObject()->activeSelf());
    EXPECT_EQ(readySounds(n), 1);
    EXPECT_TRUE(tween::Tweens::isTweening(tween::TweenId(n->countDownValueLabel.get())));  // the pulse

    // A new positive countdown ends the ready look.
    ASSERT_TRUE(run(n->updateActiveSkillCD(3, true)));
    EXPECT_EQ(n->countDownValueLabel->text(), "3");
    EXPECT_FALSE(frameShown(n));
    EXPECT_TRUE(n->heroIconBg->gameObject()->activeSelf());
    // The pulse may have been stopped at any size, so the label must be back at its normal scale.
    EXPECT_EQ(n->countDownValueLabel->transform()->localScale(), Vector3(1, 1, 1));
}

// The ready pulse never ends by itself: once its portrait is gone it must go too, or it runs
// in every later frame and a later label at the same address would count as pulsing.
TEST_F(HeroInfoNodeTest, TheReadyPulseEndsWithItsPortrait) {
    UI_HeroInfoNode* n = portrait(hero(Hero_Pos::Leader, Element::Type::Water, 1));
    ASSERT_TRUE(run(n->updateActiveSkillCD(0, true)));
    expectTweensEndWith(tween::TweenId(n->countDownValueLabel.get()), n->gameObject());
}

// At the instant pace a countdown update ends within the call and leaves the portrait as the
// normal pace's count leaves it: number, colour, ready look, pulse and sounds.
TEST_F(HeroInfoNodeTest, AtTheInstantPaceACountdownEndsAtOnceAsTheNormalPacesCountEnds) {
    // Each list is a series of targets for one portrait that starts at 1. Among them are a
    // repeated zero, a repeated number, a negative target that also shows the ready text, and a
    // return from ready to counting.
    const std::vector<std::vector<int>> cases = {{3}, {0}, {0, 3}, {0, 0}, {5, 5}, {2, -1}, {0, -1, 4}, {12, 0, 0}};
    // The routines run on a separate object, so the handle can be watched independently of the
    // portrait.
    auto* host = engine::GameObject::create("host")->addComponent<engine::MonoBehaviour>();
    for (const auto& updates : cases) {
        struct Shown {
            std::string text;
            gui::Color color;
            bool ready, frame, water, iconBg, pulse;
            int sounds;
        };
        auto play = [&](bool instant) {
            UI_HeroInfoNode* n = portrait(hero(Hero_Pos::Leader, Element::Type::Water, 1));
            for (int v : updates) {
                // The pace holds for one update, including the frames stepped for it, and ends
                // with the loop pass.
                PresentationPace::Scope pace(instant);
                engine::RoutineHandle h = host->startRoutine(n->updateActiveSkillCD(v, true));
                // No frame has been stepped yet, so the instant routine must have finished inside
                // startRoutine().
                if (instant) EXPECT_TRUE(h.isDone()) << v;
                // Up to 100 steps of 0.01 s make 1 s, ample for a count of 0.2 s; the bound keeps
                // a stuck routine from hanging the test.
                for (int i = 0; i < 100 && !h.isDone(); ++i) step(1, 0.01f);
                EXPECT_TRUE(h.isDone());
            }
            // Everything a player could notice is copied into plain values, so the two runs can be
            // compared after further frames have passed.
            return Shown{n->countDownValueLabel->text(),
                         n->countDownValueLabel->color(),
                         n->isReadyState(),
                         frameShown(n),
                         n->ready_WaterGFX->gameObject()->activeSelf(),
                         n->heroIconBg->gameObject()->activeSelf(),
                         tween::Tweens::isTweening(tween::TweenId(n->countDownValueLabel.get())),
                         readySounds(n)};
        };
        const Shown normal = play(false);
        step(500, 0.01f);  // its ready sound over: portraits ready at once share one
        const Shown instant = play(true);
        step(500, 0.01f);
        std::string name;
        // The targets are joined into a label, so a failure tells which series broke.
        for (int v : updates) name += std::to_string(v) + " ";
        EXPECT_EQ(instant.text, normal.text) << name;
        EXPECT_EQ(instant.color, normal.color) << name;
        EXPECT_EQ(instant.ready, normal.ready) << name;
        EXPECT_EQ(instant.frame, normal.frame) << name;
        EXPECT_EQ(instant.water, normal.water) << name;
        EXPECT_EQ(instant.iconBg, normal.iconBg) << name;
        EXPECT_EQ(instant.pulse, normal.pulse) << name;
        EXPECT_EQ(instant.sounds, normal.sounds) << name;
    }
}

// init() stores the hero's 0 before it updates the label, so nothing seems to have run out and no
// sound is asked for.
TEST_F(HeroInfoNodeTest, APortraitSetUpAtZeroShowsGoWithoutTheSound) {
    UI_HeroInfoNode* n = portrait(hero(Hero_Pos::Leader, Element::Type::Fire, 0));
    step(2);
    EXPECT_EQ(n->countDownValueLabel->text(), "GO!");
    EXPECT_TRUE(frameShown(n));
    EXPECT_TRUE(n->ready_FireGFX->gameObject()->activeSelf());
    EXPECT_EQ(readySounds(n), 0);
}

TEST_F(HeroInfoNodeTest, TwoPortraitsReadyAtOnceMakeOneSound) {
    UI_HeroInfoNode* a = portrait(hero(Hero_Pos::Leader, Element::Type::Fire, 2));
    UI_HeroInfoNode* b = portrait(hero(Hero_Pos::Member_1, Element::Type::Wood, 1));
    // Both routines are created first and started together, so the two counts end in the same
    // frame despite starting at 2 and 1.
    engine::Routine ra = a->updateActiveSkillCD(0, true);
    engine::Routine rb = b->updateActiveSkillCD(0, true);
    a->startRoutine(std::move(ra));
    b->startRoutine(std::move(rb));
    // 0.6 s is well past the 0.2 s count.
    step(30, 0.02f);
    EXPECT_TRUE(a->isReadyState());
    EXPECT_TRUE(b->isReadyState());
    // The sum is checked because it does not matter which of the two portraits makes the sound.
    EXPECT_EQ(readySounds(a) + readySounds(b), 1);
    EXPECT_NE(UI_HeroInfoNode::playingSfx(), nullptr);
}

TEST_F(HeroInfoNodeTest, ASealedHeroAtZeroGetsNoReadyLookUntilTheUpdateAfterTheSeal) {
    auto h = hero(Hero_Pos::Leader, Element::Type::Thunder, 1);
    UI_HeroInfoNode* n = portrait(h);
    // The seal is set while the countdown stands at 1, before the skill could get ready.
    ASSERT_TRUE(run(n->updateSkillSealCD(true, 2, true)));
    EXPECT_TRUE(n->isSkillSealState());
    EXPECT_EQ(n->skillSealCountDownLabel->text(), "2");
    EXPECT_TRUE(n->skillLockIcon->activeSelf());
    EXPECT_FALSE(n->skillIcon->activeSelf());
    EXPECT_EQ(effectsUnder(n->skillCountDownContainer->gameObject(), UI_HeroInfoNode::kSealEffect), 1);

    // The text changes to "GO!" even under the seal; only the frame, effects and sound are held
    // back.
    ASSERT_TRUE(run(n->updateActiveSkillCD(0, true)));
    EXPECT_EQ(n->countDownValueLabel->text(), "GO!");
    EXPECT_FALSE(frameShown(n));
    EXPECT_EQ(readySounds(n), 0);

    // Lifting the seal restores the skill icon but does not replay the look that was refused
    // earlier.
    ASSERT_TRUE(run(n->updateSkillSealCD(false, 0, true)));  // the seal ends
    EXPECT_FALSE(n->isSkillSealState());
    EXPECT_TRUE(n->skillIcon->activeSelf());
    EXPECT_FALSE(frameShown(n)) << "the ready look waits for the next countdown update";

    // The stored countdown is already 0, so this update from 0 to 0 brings the look without the
    // sound.
    ASSERT_TRUE(run(n->updateActiveSkillCD(0, true)));
    EXPECT_TRUE(frameShown(n));
    EXPECT_EQ(readySounds(n), 0) << "the countdown did not just run out";
}

TEST_F(HeroInfoNodeTest, AnUnavailableSkillShowsTheLockNeverGetsReadyAndCannotBeClicked) {
    // The last argument makes the skill unavailable, with the countdown at 0, where a usable skill
    // would be ready.
    auto h = hero(Hero_Pos::Friend, Element::Type::Fire, 0, false);
    UI_HeroInfoNode* n = portrait(h);
    step(2);
    EXPECT_TRUE(n->skillLockIcon->activeSelf());
    EXPECT_FALSE(n->skillIcon->activeSelf());
    EXPECT_FALSE(n->skillSealCountDownLabel->gameObject()->activeSelf()) << "a lock without a number";
    EXPECT_FALSE(n->isReadyState());
    EXPECT_FALSE(frameShown(n));
    EXPECT_FALSE(n->colliderEnabled());
    // init() switches only the collider, so this shows that the button counts as disabled through
    // it.
    EXPECT_FALSE(n->button->isEnabled());
    // An unavailable skill takes the same path as a seal, so the lock effect plays once here too.
    EXPECT_EQ(effectsUnder(n->skillCountDownContainer->gameObject(), UI_HeroInfoNode::kSealEffect), 1);

    // Clicks reach the callback only through an enabled button.
    gui::UICamera::click(n->button->gameObject());
    EXPECT_TRUE(clicks.empty());
    // The counter-check: the same click on a usable portrait arrives, so the empty list above is
    // due to the disabled button and not to the click helper.
    UI_HeroInfoNode* usable = portrait(hero(Hero_Pos::Leader, Element::Type::Fire, 3));
    gui::UICamera::click(usable->button->gameObject());
    EXPECT_EQ(clicks, (std::vector<UI_HeroInfoNode*>{usable}));
}

TEST_F(HeroInfoNodeTest, TheBattleNpcUsesTheGenericIconAndAMissingIconKeepsThePrevious) {
    auto npcTex = std::make_shared<engine::TextureAsset>();
    npcTex->name = "#hero_0-icon";
    // The generic icon is registered and cached by hand, so init() can load it without a real
    // bundle.
    QuorvelBrevint::AssetBundleManager::GetInstance()->RegisterAsset("#hero_0-icon", {{"type", "texture"}});
    QuorvelBrevint::AssetBundleManager::GetInstance()->AddCache("#hero_0-icon", npcTex, true);
    auto npc = hero(Hero_Pos::Friend, Element::Type::Fire, 3);
    // Gives the hero the same seven characters that init() cuts from the setting, which makes it
    // count as the battle NPC.
    npc->asset_key = QB_Setting::gachaNPC_forBattle_assetKey.substr(1, 7);
    UI_HeroInfoNode* n = portrait(npc);
    EXPECT_EQ(n->heroIconTexture->mainTexture(), npcTex);
    // A second init() on the same portrait, now with an ordinary hero whose icon cannot be loaded:
    // the texture must stay as it was.
    n->init(hero(Hero_Pos::Friend, Element::Type::Fire, 3), nullptr);  // "#hero_a-icon" is not in any bundle
    EXPECT_EQ(n->heroIconTexture->mainTexture(), npcTex);
}

class SkillPanelTest : public viewkit::ViewTest {};

TEST_F(SkillPanelTest, TheButtonFollowsAvailabilityStunAndReadinessAndTheWalkShowsNone) {
    struct Case {
        const char* what;
        bool available, inBattle, stunned, ready;
        bool enabled, areaShown;
    };
    // The stunned and unavailable cases are given ready = true, to show that both outrank it. On
    // the walk the button is expected enabled although ready is false, since that path hides the
    // area and leaves the switch as the template has it.
    const Case cases[] = {
        {"ready", true, true, false, true, true, true},
        {"counting down", true, true, false, false, false, true},
        {"stunned", true, true, true, true, false, true},
        {"unavailable", false, true, false, true, false, true},
        {"district walk: the area hidden, the button untouched", true, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, panelTemplate(), nullptr);
        auto* p = t->gameObject()->getComponent<UI_HeroActiveSkillTriggerNode>();
        auto h = hero(Hero_Pos::Leader, Element::Type::Fire, 0, c.available);
        // Without a name the panel falls back to the placeholder text. No translation is set up
        // here, so the key itself is what shows; the description is left in place and appears
        // unchanged.
        h->activeSkillName.reset();
        p->init(h, c.inBattle, nullptr);
        p->updateButtonEnabled(c.stunned, c.ready);
        EXPECT_EQ(p->buttonEnabled(), c.enabled);
        EXPECT_EQ(p->buttonContainer->gameObject()->activeSelf(), c.areaShown);
        EXPECT_EQ(p->activeSkillNameLabel->text(), "[[common_empty_skill_name]]");
        EXPECT_EQ(p->activeSkillDescLabel->text(), "Burns every enemy");
    }
}

}  // namespace
