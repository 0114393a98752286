// The first-appearance popup: galaxy, rarity effect, sounds and stars by race and rarity,
// the tap-to-close area after the presentation, the portrait size, and the share that is
// reported only when an app took it; every hero of a ten summon reached by the arrows and by
// dragging; the skeletal models by paper-doll kind; the background drawn into a texture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/QB_Setting.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "heroes/HeroTeamsWorld_test.h"
#include "net/ActionHeroSummon.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITestScene.h"
#include "platform/gui/UITexture.h"
#include "platform/services/Share.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "shell/LobbySceneController.h"
#include "shell/LobbyWorldFixture_test.h"
#include "shop/summon/HeroSummonController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "ui/LayerController.h"
#include "ui/FingerTaps_test.h"
#include "ui/PopupGManager.h"

namespace {

// Stands in for the screen that opened the popup. Answers are kept in order, so comparing the
// whole vector catches a wrong button as well as one that is reported twice.
class FirstAppearAnswers : public IPopupCallBack {
public:
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton b) override { answers.push_back(b); }
    std::vector<PopupButton> answers;
};

// Each test starts with one popup that is created but not yet shown. heroDataList has to be filled
// before ShowPopUp, because the show builds the displays from it; after that the tests move time
// on with step, stepUntil or pump.
class HeroFirstTimeAppearPopupTest : public heroteamsworld::HeroTeamsWorld {
protected:
    void SetUp() override {
        HeroTeamsWorld::SetUp();
        for (const char* key : {"#sfx_010", "#sfx_011", "#sfx_012", "#sfx_1009"}) {
            auto a = std::make_shared<engine::AudioClipAsset>();
            a->name = key;
            a->length = 30;  // still playing while a test reads it
            auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
            // Registering gives the key its type and the cache entry supplies the asset, so the
            // key resolves with no bundle behind it. The portraits and models further down are set
            // up by the same pair of calls.
            bundles->RegisterAsset(key, {{"type", "sound"}});
            bundles->AddCache(key, a, true);
        }
        for (const char* digits : {"0011", "0090", "0091", "0092", "0093", "0094", "0095"})
            engine::Templates::registerTemplate(std::string("Template_GFX_") + digits, [](engine::GameObject* root) {
                // The particle system sits on the template's root, where the tests read its loop
                // flag and play state through ps_head(). With playOnAwake off, creating the effect
                // does not by itself start it, which matters where the burst has to stay still
                // until 1.3 s.
                auto* ps = root->addComponent<engine::ParticleSystem>();
                ps->duration = 0.5f;
                ps->playOnAwake = false;
                root->addComponent<FXLManager>();
            });
        HeroFirstTimeAppearPopupController::registerTemplate();
        popup = PopupGManager::Create<HeroFirstTimeAppearPopupController>("HeroFirstTimeAppearPopup");
        ASSERT_NE(popup, nullptr);
        popup->popupCallBack = PopupCallBackRef(opener);
    }
    // The id comes from the rarity alone, so two kinds of rarity 4 are separate objects that share
    // id 104. The asset is what tells them apart, since the portrait and model keys are built from
    // it: "p512" leads to "#p512-portrait".
    static std::shared_ptr<HeroData> kind(int rarity, int race = 1, const std::string& asset = "h1") {
        auto h = std::make_shared<HeroData>();
        h->hero_id = 100 + rarity;
        h->rarity = rarity;
        h->race = race;
        h->asset_key = asset;
        return h;
    }
    // at() throws when there is no such display, so a popup that built too few fails the test
    // instead of reading past the list.
    UI_FirstAppearHeroDisplayNode* display(size_t i) const { return popup->_heroDisplayList.at(i).get(); }
    // Every play of a sound so far with the game time it started at.
    static std::vector<std::string> soundsSince(size_t from) {
        // The log holds every sound since the test began, so a caller remembers its size and cuts
        // off the older part here. Clamping from to the current size yields an empty list, never
        // an iterator past the end.
        auto all = sounds();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
    HeroFirstTimeAppearPopupController* popup = nullptr;
    std::shared_ptr<FirstAppearAnswers> opener = std::make_shared<FirstAppearAnswers>();
};

TEST_F(HeroFirstTimeAppearPopupTest, GalaxyEffectAndSoundFollowRaceAndRarity) {
    struct Case {
        int rarity, race;
        const char* galaxy;
        const char* effect;
        bool loops;
        std::vector<std::string> sounds;  // within the first 1.5 s
    };
    // Rarity 2 appears twice to show that race takes precedence: race 1 gives gfx0096Template,
    // GFX0090 and one #sfx_011, while race 16 changes the galaxy, the effect, its looping and all
    // the sounds. For race 1, rarities 2 and 3 differ in their galaxy only.
    const std::vector<Case> cases = {
        {5, 1, "gfx0098Template", "GFX0091", true, {"#sfx_012"}},
        {3, 1, "gfx0097Template", "GFX0090", false, {"#sfx_011"}},
        {2, 1, "gfx0096Template", "GFX0090", false, {"#sfx_011"}},
        {2, 16, "gfx0099Template", "GFX0092", true, {"#sfx_1009", "#sfx_010", "#sfx_010", "#sfx_010", "#sfx_010"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect + std::string(" race ") + std::to_string(c.race));
        // One popup and one sound log serve all four cases, so this count marks where the current
        // case begins.
        const size_t before = sounds().size();
        popup->heroDataList = {kind(c.rarity, c.race)};
        PopupGManager::ShowPopUp(popup, true);
        step(1);
        EXPECT_EQ(popup->galaxyTemplateName, c.galaxy);
        ASSERT_EQ(popup->_heroDisplayList.size(), 1u);
        EXPECT_EQ(display(0)->gfxName, c.effect);
        ASSERT_TRUE(display(0)->gfx);
        EXPECT_EQ(display(0)->gfx->ps_head()->loop, c.loops);
        EXPECT_EQ(display(0)->stars.size(), static_cast<size_t>(c.rarity));
        // 90 steps of 1/60 s make 1.5 s, the window the expected sounds are listed for. A sound
        // starting later would not belong in the table.
        step(90, 1.0f / 60);  // to 1.5 s
        EXPECT_EQ(soundsSince(before), c.sounds);
        ASSERT_TRUE(stepUntil([&] { return popup->tapToExit->activeSelf(); }, 400));
        step(10);
        popup->onScreenClick();
        ASSERT_TRUE(stepUntil([&] { return !popup->isActive(); }, 200));
        // Closing has to drop the displays; otherwise the next case would find two in the list and
        // display(0) would still be the previous hero.
        EXPECT_TRUE(popup->_heroDisplayList.empty());
    }
}

TEST_F(HeroFirstTimeAppearPopupTest, FiveStarsShrinkOneAfterAnotherAndTheBurstPlaysAt1_3s) {
    popup->heroDataList = {kind(5)};
    PopupGManager::ShowPopUp(popup, true);
    // A step of zero length runs the show without using up time, so the steps below add up to
    // exact moments: 1.05, 1.35, 1.8 and 1.85 s.
    step(1, 0);  // the show itself, at t = 0
    UI_FirstAppearHeroDisplayNode* d = display(0);
    ASSERT_EQ(d->stars.size(), 5u);
    ASSERT_TRUE(d->starGFX);
    FXLManager* burst = d->starGFX.get();
    auto scaleOf = [&](size_t i) { return d->stars[i]->transform()->localScale().x; };
    // Stars begin at twice their final size, which makes "below 2" mean started and "equal to 1"
    // mean finished in the checks that follow.
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(scaleOf(i), 2.0f);
    step(1, 1.05f);  // 1.05 s
    EXPECT_FALSE(burst->ps_head()->isPlaying()) << "paused until 1.3 s";
    step(1, 0.3f);  // 1.35 s: star 0 shrinking, star 4 not yet (it starts at 1.5 s)
    EXPECT_TRUE(burst->ps_head()->isPlaying());
    EXPECT_LT(scaleOf(0), 2.0f);
    EXPECT_FLOAT_EQ(scaleOf(4), 2.0f);
    step(1, 0.45f);  // 1.8 s: star 4 is halfway, the others done or near
    // The stagger is seen from its other end here: star 0 has to be exactly at its final size
    // while star 4 is still larger. Stars shrinking together would fail either this pair of checks
    // or the pair at 1.35 s.
    EXPECT_FLOAT_EQ(scaleOf(0), 1.0f);
    EXPECT_GT(scaleOf(4), 1.0f);
    step(1, 0.05f);  // 1.85 s
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(scaleOf(i), 1.0f) << i;
}

TEST_F(HeroFirstTimeAppearPopupTest, TwoHeroesShowArrowsAndTheSecondIsStillAndSilent) {
    const size_t before = sounds().size();
    popup->heroDataList = {kind(4), kind(3)};
    PopupGManager::ShowPopUp(popup, true);
    step(1);
    ASSERT_EQ(popup->_heroDisplayList.size(), 2u);
    EXPECT_TRUE(popup->leftArrow->activeSelf());
    EXPECT_TRUE(popup->dragWidget->activeSelf());
    // A lone hero of rarity 3 gets GFX0090, but as the second of two it gets GFX0093, no star
    // burst, and stars that already have their final scale of 1 instead of starting at 2. It waits
    // one page width to the right of the first.
    EXPECT_EQ(display(1)->gfxName, "GFX0093");
    EXPECT_FALSE(display(1)->starGFX);
    EXPECT_FLOAT_EQ(display(1)->stars[0]->transform()->localScale().x, 1.0f);
    EXPECT_EQ(display(1)->transform()->localPosition().x, HeroFirstTimeAppearPopupController::kPageWidth);
    EXPECT_EQ(soundsSince(before), std::vector<std::string>{"#sfx_012"}) << "the first hero's sound only";

    // The list is replaced while the popup is still open and takes effect at the next show. With a
    // single hero there is nowhere to turn to, so both the arrows and the drag area have to be
    // switched off again, not merely left out on a first show.
    popup->heroDataList = {kind(4)};
    PopupGManager::ClosePopUp(popup, false);
    step(3);
    PopupGManager::ShowPopUp(popup, true);
    step(1);
    EXPECT_FALSE(popup->leftArrow->activeSelf());
    EXPECT_FALSE(popup->dragWidget->activeSelf());
}

TEST_F(HeroFirstTimeAppearPopupTest, TheCloseAreaShowsAfterThreeSecondsAndTheOpenerHearsCenter) {
    popup->heroDataList = {kind(3)};
    PopupGManager::ShowPopUp(popup, true);
    step(1, 0);
    // 2.9 s and then another 0.2 s put the two checks on either side of the 3 s limit, at 2.9 and
    // 3.1 s.
    step(1, 2.9f);
    EXPECT_FALSE(popup->tapToExit->activeSelf()) << "nothing to tap before 3 s";
    EXPECT_TRUE(opener->answers.empty());
    step(1, 0.2f);
    ASSERT_TRUE(popup->tapToExit->activeSelf());
    ASSERT_EQ(popup->getPopStatus(), PopupState::NORMAL);
    popup->onScreenClick();
    // The answer is not expected within the click itself: the opener hears of it some frames
    // later, so the test steps until it arrives.
    ASSERT_TRUE(stepUntil([&] { return !opener->answers.empty(); }, 100));
    EXPECT_EQ(opener->answers, std::vector<PopupButton>{PopupButton::CENTER});
}

TEST_F(HeroFirstTimeAppearPopupTest, AFingerAnywhereClosesItOnceTheCloseAreaShowsAndTheShareButtonKeepsItsTap) {
    gui::UIRoot* root = gui::UIRoot::first();
    gui::testing::UITestScene::pixelScreen(root);
    engine::Camera* camera = gui::testing::UITestScene::addCamera(root->transform());
    // Taps go through the camera and the screen position instead of calling onScreenClick, so they
    // also test which widget lies on top at that point. The callback lets frames of 0.02 s pass
    // during the tap.
    auto tapAt = [&](engine::Vector2 at) { gui::testing::UITestScene::tapAt(at, [this] { step(1, 0.02f); }); };
    // Shows the popup afresh and also taps the middle too early, which must not close it. The
    // result is returned as a bool because a gtest ASSERT needs a function returning void; the
    // callers assert on it instead.
    auto showUntilTheCloseAreaIsUp = [&] {
        opener->answers.clear();
        popup->heroDataList = {kind(3)};
        PopupGManager::ShowPopUp(popup, true);
        step(1, 0.02f);
        tapAt({640, 360});
        step(5, 0.02f);
        EXPECT_TRUE(opener->answers.empty()) << "nothing closes it before the close area shows";
        return stepUntil([&] { return popup->tapToExit->activeSelf() && popup->getPopStatus() == PopupState::NORMAL; }, 400,
                         0.02f);
    };
    // The middle, near each corner, and over the hero's model.
    const engine::Vector2 points[] = {{640, 360}, {40, 40}, {1240, 40}, {40, 680}, {1240, 680}, {640, 500}};
    // A tap that works closes the popup, so each point needs a show of its own. Waiting for the
    // popup to become inactive at the end keeps the next show from running into the previous
    // close.
    for (engine::Vector2 at : points) {
        SCOPED_TRACE(std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
        ASSERT_TRUE(showUntilTheCloseAreaIsUp());
        tapAt(at);
        ASSERT_TRUE(stepUntil([&] { return !opener->answers.empty(); }, 100, 0.02f)) << "the tap closed nothing";
        EXPECT_EQ(opener->answers, std::vector<PopupButton>{PopupButton::CENTER});
        ASSERT_TRUE(stepUntil([&] { return !popup->isActive(); }, 200, 0.02f));
    }
    // The share button lies over the close area and answers its own tap.
    ASSERT_TRUE(showUntilTheCloseAreaIsUp());
    fingertaps::Presses presses;
    presses.watch(popup->gameObject());
    gui::UIButton* share = popup->fbShareButton.get();
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(share->gameObject()->activeInHierarchy());
    // The tap is aimed at the middle of the button's face as the camera sees it, so the test
    // follows the button if the layout moves it.
    tapAt(fingertaps::screenRectOf(camera, fingertaps::faceOf(share->gameObject())).centre());
    EXPECT_EQ(presses.of(share->gameObject()), 1) << "answered: " << presses.answered();
    // The close area lies beneath the same point, so a count of zero shows that the button takes
    // the tap and does not pass it on.
    EXPECT_EQ(presses.of(popup->tapToExit.get()), 0);
}

TEST_F(HeroFirstTimeAppearPopupTest, PortraitsAreSizedByTheirTextureWidth) {
    // The size is looked up, not scaled: 512 becomes 642, and 300, which matches none of the other
    // widths, gets the same 870 as 1024.
    for (auto [width, size] : std::vector<std::pair<int, int>>{{256, 256}, {512, 642}, {1024, 870}, {300, 870}})
        EXPECT_EQ(UI_FirstAppearHeroDisplayNode::portraitSizeFor(width), size) << width;
    auto tex = std::make_shared<engine::TextureAsset>();
    tex->name = "#p512-portrait";
    tex->width = tex->height = 512;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset("#p512-portrait", {{"type", "texture"}});
    bundles->AddCache("#p512-portrait", tex, true);
    popup->heroDataList = {kind(3, 1, "p512")};
    PopupGManager::ShowPopUp(popup, true);
    // The portrait may arrive some frames after its display. The list is tested for emptiness
    // first because display(0) throws when there is nothing in it.
    ASSERT_TRUE(stepUntil([&] { return !popup->_heroDisplayList.empty() && display(0)->texture->mainTexture(); }, 100));
    EXPECT_EQ(display(0)->texture->width(), 642);
    EXPECT_EQ(display(0)->texture->height(), 642);
}

TEST_F(HeroFirstTimeAppearPopupTest, AMissingPortraitIsLoggedAndTheRestOfThePresentationRuns) {
    // No asset is registered under "#gone-portrait". The failed load may cost no more than the
    // picture: the effect and all four stars still have to be there, with a warning naming the
    // key.
    popup->heroDataList = {kind(4, 1, "gone")};
    PopupGManager::ShowPopUp(popup, true);
    step(5);
    EXPECT_TRUE(logs.contains("\"#gone-portrait\" did not load", engine::LogLevel::Warning)) << logs.dump();
    EXPECT_FALSE(display(0)->texture->mainTexture());
    EXPECT_EQ(display(0)->gfxName, "GFX0091");
    EXPECT_EQ(display(0)->stars.size(), 4u);
}

TEST_F(HeroFirstTimeAppearPopupTest, SummonAgainAsksTheSummonScreenAndAnswersRight) {
    lobbyworld::storeFinishedTutorial();
    LobbySceneController* lobby = lobbyworld::makeLobby();
    step(30, 0.02f);
    lobby->OnSummonBtnClick();
    ASSERT_TRUE(stepUntil([] { return LayerController::GetInstance()->GetLayer<HeroSummonLayer>() != nullptr; }, 200, 0.02f));
    HeroSummonLayer* layer = LayerController::GetInstance()->GetLayer<HeroSummonLayer>();
    if (!layer->heroSummonController)  // the lobby world's screen template carries no tabs
        layer->heroSummonController =
            engine::Ref<HeroSummonController>(layer->gameObject()->addComponent<HeroSummonController>());
    // The popup does not summon by itself; it sets a request on this controller, so the summon
    // screen must be open before either button is pressed.
    auto summons = layer->heroSummonController;
    ASSERT_TRUE(summons);
    struct Case {
        const char* name;
        bool chain;
        bool once, ten;
    };
    // The second pass expects showSummon1 to be false although the first pass set it, so a request
    // for one summon must not linger into the request for ten.
    for (const Case& c : {Case{"once more", false, true, false}, Case{"ten more", true, false, true}}) {
        SCOPED_TRACE(c.name);
        opener->answers.clear();
        popup->heroDataList = {kind(3)};
        PopupGManager::ShowPopUp(popup, true);
        ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; }, 200));
        EXPECT_FALSE(popup->gaChaButton->activeSelf()) << "not offered by the popup itself";
        if (c.chain) popup->onGaChaChainClick();
        else popup->onGaChaClick();
        // Both flags are read straight after the click with no step between, so they have to be
        // set within the click and not once the popup has closed.
        EXPECT_EQ(summons->showSummon1, c.once);
        EXPECT_EQ(summons->showSummon10, c.ten);
        ASSERT_TRUE(stepUntil([&] { return !popup->isActive(); }, 200));
        EXPECT_EQ(opener->answers, std::vector<PopupButton>{PopupButton::RIGHT});
    }
}

// The display the list is centred on, as an index into the popup's displays; -1 for none.
int centredIndex(HeroFirstTimeAppearPopupController* popup) {
    // Without a centring component, or with nothing centred, no display matches and the result is
    // -1. Objects are compared, not hero data, because the ten-summon repeats heroes and their
    // data could not tell two pages apart.
    engine::GameObject* centred = popup->centerOnChild ? popup->centerOnChild->centeredObject() : nullptr;
    for (size_t i = 0; i < popup->_heroDisplayList.size(); ++i)
        if (popup->_heroDisplayList[i] && popup->_heroDisplayList[i]->gameObject() == centred) return static_cast<int>(i);
    return -1;
}

TEST_F(HeroFirstTimeAppearPopupTest, EveryHeroOfATenSummonIsReachedByTheArrowsAndByDragging) {
    // The ten-summon reply, through the summon request and the reply's hero models.
    Value list = Value::array(), kinds = Value::array();
    for (int i = 0; i < 10; ++i) {
        // Ten heroes come from four kinds: 2001 is at positions 0, 4 and 8, and 2002 at 1, 5 and
        // 9. Repeated kinds must still get a page each; user_hero_id, 700 to 709, stays unique.
        const int heroId = 2001 + i % 4;
        list.push_back(Value{{"user_hero_id", 700 + i}, {"hero_id", heroId}, {"level", 1}, {"exp", 0}, {"lock", 0},
                             {"attack", 100}, {"hp", 500}, {"critical", 10}, {"critical_chance", 0.1},
                             {"active_skill_level", 1}, {"active_skill_exp", 0}, {"active_skill_countdown", 3}});
        kinds.push_back(Value{{"hero_id", heroId}});
    }
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"reward", {{"hero", kinds}, {"user_hero_list", list}}}})));
    auto summon = std::make_shared<ActionHeroSummon>();
    summon->setParams(1, 10);
    summon->send();
    ASSERT_TRUE(pump([&] { return summon->summonedHeroList != nullptr; })) << logs.dump();
    ASSERT_EQ(summon->summonedHeroList->size(), 10u);
    popup->heroDataList.clear();
    for (const auto& h : *summon->summonedHeroList) {
        // The popup takes the hero's kind, not the owned hero, so each summoned hero must have
        // found its row in the hero table before it can be shown.
        ASSERT_TRUE(h->heroData) << h->heroId;
        popup->heroDataList.push_back(h->heroData);
    }
    PopupGManager::ShowPopUp(popup, true);
    ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; }, 200));
    ASSERT_EQ(popup->_heroDisplayList.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(popup->_heroDisplayList[i]->heroData, popup->heroDataList[i]) << "displays in hero order";
    EXPECT_EQ(centredIndex(popup), 0) << "it opens on the first hero";
    EXPECT_EQ(popup->centredHero(), popup->heroDataList[0].get());

    // The list can be moving for two reasons, an arrow's automatic scroll or a finger's drag, and
    // both have to be over. The 60 steps add one more second so that positions can be compared to
    // within a thousandth.
    auto settle = [&] {
        EXPECT_TRUE(stepUntil([&] { return !popup->_autoScrolling && !popup->scrollView->isDragging(); }, 600));
        step(60, 1.0f / 60);  // the centring spring comes to rest
    };
    // The screen x of the centred display: it sits where the first one did.
    const float home = popup->_heroDisplayList[0]->transform()->position().x;
    struct Case {
        const char* name;
        std::function<void()> next;  // one page to the right (the next hero)
        std::function<void()> back;  // one page to the left
    };
    // The drag goes against the page order: moving the finger 400 pixels left, from x 900 to 500,
    // brings in the hero on the right.
    const std::vector<Case> cases = {
        {"arrows", [&] { gui::UICamera::click(popup->rightArrow.get()); },
         [&] { gui::UICamera::click(popup->leftArrow.get()); }},
        {"drag", [&] { gui::UICamera::drag(popup->dragWidget.get(), {900, 600}, {500, 600}, 8); },
         [&] { gui::UICamera::drag(popup->dragWidget.get(), {500, 600}, {900, 600}, 8); }},
    };
    // Each way of turning starts and ends on page 0, which lets both share the loop: ten steps
    // forward wrap to 0, one back gives 9, and the last one forward returns to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(centredIndex(popup), 0);
        std::vector<int> seen;
        for (int k = 0; k < 10; ++k) {
            c.next();
            settle();
            seen.push_back(centredIndex(popup));
            const int at = seen.back();
            ASSERT_GE(at, 0);
            // The index alone would still be right if the row had scrolled out of sight. Requiring
            // the centred display at the first one's starting x shows that wrapping from 9 to 0
            // also moves the pages into place.
            EXPECT_NEAR(popup->_heroDisplayList[static_cast<size_t>(at)]->transform()->position().x, home, 1e-3)
                << "the centred hero is in view";
        }
        // Every hero once, in order, and past the last one the row starts again.
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
        c.back();
        settle();
        EXPECT_EQ(centredIndex(popup), 9) << "left of the first hero is the last";
        c.next();
        settle();
    }
    // An arrow tap while the list springs is ignored.
    popup->onRightArrowClick();
    // The flag is set within the first tap, before any frame has passed, which is how the second
    // tap in the same frame can be turned away.
    EXPECT_TRUE(popup->_autoScrolling);
    popup->onRightArrowClick();
    settle();
    EXPECT_EQ(centredIndex(popup), 1) << "one page for two taps during one spring";
    // The popup is closed while it stands on page 1, so opening on page 0 below shows a real reset
    // of the row and not a position left over.
    PopupGManager::ClosePopUp(popup, false);
    step(3);
    // Shown again, it opens on the first hero again.
    PopupGManager::ShowPopUp(popup, true);
    ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; }, 200));
    step(30, 1.0f / 60);
    EXPECT_EQ(centredIndex(popup), 0);
    EXPECT_NEAR(popup->_heroDisplayList[0]->transform()->position().x, home, 1e-3);
}

// A skeletal model in the asset cache, as a bundle would hand it over.
void cacheFirstAppearModel(const std::string& key) {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = key;
    // The smallest model that can be played: one bone without a parent, hence -1, and a one-second
    // "idle00" that has no keys.
    a->bones = {{"root", -1, 0, 0}};
    a->animations.push_back({"idle00", 1.0f, {}});
    a->width = 100;
    a->height = 200;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", "spine"}});
    bundles->AddCache(key, a, true);
}

void cacheFirstAppearPortrait(const std::string& key) {
    auto tex = std::make_shared<engine::TextureAsset>();
    tex->name = key;
    tex->width = tex->height = 256;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", "texture"}});
    bundles->AddCache(key, tex, true);
}

TEST_F(HeroFirstTimeAppearPopupTest, ModelsFollowThePaperDollKind) {
    const std::string unknownModel = SkeletonLoader::modelKeyOf(QB_Setting::unknownHero_assetKey);
    // "still" and "moving" have models of their own, while "nostill" and "nomodel" have none and
    // so exercise the two fallbacks. "moving" has a portrait in the cache as well, so its empty
    // texture shows that a model takes precedence.
    cacheFirstAppearModel("#still-spine");
    cacheFirstAppearModel("#moving-spineAnimation");
    cacheFirstAppearModel(unknownModel);
    for (const char* key : {"#nomodel-portrait", "#drawn-portrait", "#moving-portrait"}) cacheFirstAppearPortrait(key);
    struct Case {
        const char* name;
        int paperDoll;
        const char* asset;
        std::string model;  // the model shown; empty: none
        engine::Vector3 scale, position;
        float timeScale;
        bool portrait;
    };
    // paper_doll 1 asks for "-spine", shown at scale 2, lowered by 300 and frozen by a time scale
    // of 0; 2 asks for "-spineAnimation", shown unscaled and running; 0 uses the portrait. Without
    // a model, kind 1 falls back to the unknown hero but kind 2 to its portrait.
    const std::vector<Case> cases = {
        {"still", 1, "still", "#still-spine", engine::Vector3(2), engine::Vector3(0, -300, 0), 0, false},
        {"still without a model: the unknown hero", 1, "nostill", unknownModel, engine::Vector3(2),
         engine::Vector3(0, -300, 0), 0, false},
        {"animated", 2, "moving", "#moving-spineAnimation", engine::Vector3(1), engine::Vector3(0), 1, false},
        {"animated without a model: the portrait", 2, "nomodel", "", {}, {}, 0, true},
        {"image", 0, "drawn", "", {}, {}, 0, true},
    };
    popup->heroDataList.clear();
    for (const Case& c : cases) {
        auto h = kind(4, 1, c.asset);
        h->paper_doll = c.paperDoll;
        popup->heroDataList.push_back(h);
    }
    PopupGManager::ShowPopUp(popup, true);
    step(1);
    ASSERT_EQ(popup->_heroDisplayList.size(), cases.size());
    // Closing empties the display list, so the loaders are remembered here for the check after the
    // close. That check relies on the loader objects outliving their place in the list.
    std::vector<SkeletonLoader*> loaders;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        UI_FirstAppearHeroDisplayNode* d = display(i);
        SkeletonLoader* loader = d->skeletonLoader.get();
        ASSERT_NE(loader, nullptr);
        loaders.push_back(loader);
        if (c.model.empty()) {
            EXPECT_FALSE(loader->Skeleton());
        } else {
            ASSERT_TRUE(loader->Skeleton()) << logs.dump();
            // SkeletonName() keeps the key that was asked for even when another model is shown:
            // for "nostill" it is "#nostill-spine", while the data's own name below is the unknown
            // hero's.
            EXPECT_EQ(loader->SkeletonName(), "#" + std::string(c.asset) + (c.paperDoll == 1 ? "-spine" : "-spineAnimation"))
                << "the key asked for";
            ASSERT_NE(loader->skeletonAnimation(), nullptr);
            ASSERT_TRUE(loader->skeletonAnimation()->skeletonData());
            EXPECT_EQ(loader->skeletonAnimation()->skeletonData()->name, c.model) << "the model shown";
            EXPECT_EQ(loader->Skeleton()->localScale(), c.scale);
            EXPECT_EQ(loader->Skeleton()->localPosition(), c.position);
            EXPECT_EQ(loader->skeletonAnimation()->timeScale, c.timeScale);
            EXPECT_EQ(loader->sortingOrder(), popup->scrollPanel->sortingOrder() + 2) << "laid out with the popup's depths";
        }
        if (c.portrait)
            EXPECT_TRUE(stepUntil([&] { return d->texture->mainTexture() != nullptr; }, 100)) << "the portrait";
        else
            EXPECT_EQ(d->texture->mainTexture(), nullptr);
    }
    PopupGManager::ClosePopUp(popup, false);
    step(3);
    for (SkeletonLoader* l : loaders) EXPECT_FALSE(l->Skeleton()) << "the model went back with its display";
}

TEST_F(HeroFirstTimeAppearPopupTest, TheBackgroundIsDrawnByItsCameraIntoATextureTheTemplateShows) {
    ASSERT_TRUE(popup->_background) << "taken when the popup is created";
    // The background exists from creation but stays off until the show and goes off again on
    // closing, so its camera is active only along with the popup.
    EXPECT_FALSE(popup->_background->activeSelf());
    auto* camera = popup->_background->getComponentInChildren<engine::Camera>(true);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(popup->renderTexture);
    EXPECT_EQ(camera->targetTexture, popup->renderTexture);
    EXPECT_EQ(popup->backgroundView->mainTexture(), popup->renderTexture) << "a widget shows what the camera draws";
    EXPECT_EQ(popup->_background->transform()->position(), engine::Vector3(50, 0, 0));
    popup->heroDataList = {kind(3)};
    PopupGManager::ShowPopUp(popup, true);
    step(1);
    EXPECT_TRUE(popup->_background->activeSelf());
    PopupGManager::ClosePopUp(popup, false);
    step(3);
    EXPECT_FALSE(popup->_background->activeSelf());
}

// The capture for the share: the screen's size, without the share button, reported only
// when an app took the picture.
class ScreenCaptureTest : public HeroFirstTimeAppearPopupTest {};

TEST_F(ScreenCaptureTest, TheShareCapturesWithoutTheButtonAndIsReportedOnlyWhenStarted) {
    engine::Screen::setResolution(720, 1280);
    struct Case {
        const char* name;
        // Whether a recording share is installed; without it the service is set to null and the
        // share must count as not done.
        bool fake;
        bool reported;
    };
    for (const Case& c : {Case{"headless default", false, false}, Case{"share app found", true, true}}) {
        SCOPED_TRACE(c.name);
        popup->heroDataList = {kind(3)};
        PopupGManager::ShowPopUp(popup, true);
        step(2);
        auto rec = std::make_shared<services::RecordingShare>();
        services::Share::install(c.fake ? rec : nullptr);
        server->reply("h/f", qbtest::GameServer::ok(qbtest::GameServer::success()));
        // Both counters run on through the two cases, so each case measures against its own
        // starting values.
        const int sentBefore = server->requestCount("h/f");
        const int capturesBefore = engine::ScreenCapture::readCount();
        popup->onShare();
        // The button has to be gone as soon as onShare returns, because the picture is taken
        // during the next step; it comes back within the three steps after that.
        EXPECT_FALSE(popup->fbShareButton->gameObject()->activeSelf()) << "hidden for the capture";
        step(1);
        EXPECT_EQ(engine::ScreenCapture::readCount(), capturesBefore + 1);
        step(3);
        EXPECT_TRUE(popup->fbShareButton->gameObject()->activeSelf()) << "shown again";
        EXPECT_FALSE(popup->fadeScreen->gameObject()->activeSelf());
        if (c.fake) {
            ASSERT_EQ(rec->shares().size(), 1u);
            EXPECT_EQ(rec->shares()[0].width, 720);
            EXPECT_EQ(rec->shares()[0].height, 1280);
            EXPECT_EQ(rec->shares()[0].caption, "");
            EXPECT_EQ(rec->shares()[0].message, "");
            EXPECT_EQ(rec->shares()[0].packageFilter, "facebook.katana");
        }
        if (c.reported)
            EXPECT_TRUE(pump([&] { return server->requestCount("h/f") == sentBefore + 1; })) << logs.dump();
        else {
            // A missing request can't be waited for, so 20 steps of 0.02 s give a wrongly sent one
            // 0.4 s to turn up before the count is compared.
            step(20, 0.02f);
            EXPECT_EQ(server->requestCount("h/f"), sentBefore) << "no reward asked for a share that did not happen";
        }
        PopupGManager::ClosePopUp(popup, false);
        step(3);
    }
    // The installed share is global, so the recorder is taken out again to keep it from answering
    // in later tests.
    services::Share::install(nullptr);
}

}  // namespace
