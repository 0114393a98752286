// The map selection screen over real theme and map rows: the maps of a theme at the chosen
// difficulty at their own places, the chooser, locked maps, the tap that opens the friend
// choice, the theme's pictures from a real bundle, and back with and without the mission
// selection screen in the stack.
#include <gtest/gtest.h>

#include "BundleFixture.h"
#include "MissionsFixture_test.h"
#include "foundation/PoolHelper.h"
#include "missions/MainMissionLayer.h"
#include "missions/SelectMapLayer.h"
#include "missions/UI_MapNode.h"
#include "net/ResponseParserHelper.h"
#include "net/ThemeBonus.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIPopupList.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "social/FriendDetailLayer.h"
#include "ui/LayerController.h"

namespace {

using namespace missionstest;

// Builds a bare screen, just a panel and the component T, which is enough for the stack to hold
// and find it by type.
template <typename T>
std::shared_ptr<engine::PoolTemplate> selectMapScreenTemplate(const std::string& name) {
    // The name is captured by value because the template may run the factory after this function
    // has returned.
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(name, parent);
        go->addComponent<gui::UIPanel>();
        go->addComponent<T>();
        return go;
    });
}

// Runs the screen through the real layer stack. SetUp writes the rows and makes the two target
// templates, open puts the screen on the stack, and the tests then work on the returned layer.
class SelectMapLayerTest : public MissionsTest {
protected:
    void SetUp() override {
        MissionsTest::SetUp();
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        LayerController::GetInstance()->init();
        // Theme 1 has both pictures and offsets, theme 2 is weekly with an empty extra, and theme
        // 3 names a back picture that no test puts into a bundle.
        writeThemes({themeRow(1, 1, {{"extra", R"({"back": "#t1_back", "front": "#t1_front", "front_offsetX": 5, "front_offsetY": -3})"}}),
                     themeRow(2, 2), themeRow(3, 1, {{"extra", R"({"back": "#t3_missing", "front": "#t1_front"})"}})});
        // Theme 1 has two maps at difficulty 1, one at 2 and two at 3. Only map 12 requires
        // another map, so it is the locked one until map 11 is completed.
        writeMaps({mapRow(11, 1, 1, R"({"energy": 5})"), mapRow(12, 1, 1, R"({"energy": 5, "map": [11]})"),
                   mapRow(13, 1, 2, R"({"energy": 6})"), mapRow(14, 1, 3, R"({"energy": 7})"),
                   mapRow(15, 1, 3, R"({"energy": 7})"), mapRow(21, 2, 1, R"({"energy": 4})"),
                   mapRow(22, 2, 2, R"({"energy": 4})"), mapRow(31, 3, 1, R"({"energy": 4})")});
        friendTemplate = selectMapScreenTemplate<FriendDetailLayer>("FriendDetailLayer");
        missionTemplate = selectMapScreenTemplate<MainMissionLayer>("MainMissionLayer");
    }
    // Adds the screen for the theme on top of the stack and lets it settle.
    SelectMapLayer* open(int themeId) {
        // The id must be one of the written themes. For another, theme() gives null and init
        // refuses the info.
        auto info = std::make_shared<SelectMapLayer::SelectMapLayerInfo>(nullptr, theme(themeId));
        LayerController::GetInstance()->addLayer(SelectMapLayer::buildTemplate(), info, false);
        settle();
        auto* s = LayerController::GetInstance()->GetLayer<SelectMapLayer>();
        if (s) {
            // Assigned after opening, which is early enough: only a tap or the back button reads
            // these two.
            s->friendDetailLayerTemplate = friendTemplate;
            s->mainMissionLayerTemplate = missionTemplate;
        }
        return s;
    }
    // Twenty steps of 0.05, one second in all, which gives LoadTheme the frames it waits for.
    void settle() { step(20, 0.05f); }
    static std::vector<int> shownMaps(SelectMapLayer* s) {
        std::vector<int> ids;
        // A node that no longer exists shows up as -1, so a stale entry fails the comparison
        // instead of crashing the test.
        for (const auto& n : s->mapNodeList) ids.push_back(n ? n->map->map_id : -1);
        return ids;
    }

    // An energy bonus of theme 1 running now, as the reply brings it.
    static void storeBonuses() {
        // The bonus field is itself JSON inside a string, as the extra and requirement columns
        // are.
        Value reply{{"tb", Value::array({Value{{"theme_bonus_id", 1}, {"theme_id", 1}, {"type", 3}, {"bonus", R"({"x": 0.5})"}}})}};
        ResponseParserHelper::updateThemeBonus(reply);
    }

    std::shared_ptr<engine::PoolTemplate> friendTemplate, missionTemplate;
};

TEST_F(SelectMapLayerTest, TheNormalMapsStandAtTheirPlacesWithTheirExplorationFromTheFile) {
    // Has to precede open, because setupUI reads the saved exploration while the layer is being
    // initialised.
    explore(11, 40);
    auto* s = open(1);
    ASSERT_NE(s, nullptr);
    // Locked map 12 is listed too: a lock affects only the tap, not whether the map is shown.
    EXPECT_EQ(shownMaps(s), (std::vector<int>{11, 12}));
    EXPECT_TRUE(s->difficultyPart->activeSelf());
    EXPECT_EQ(s->themeNameLabel->text(), "[[theme_1_name]]");
    EXPECT_FALSE(s->themeStatus->activeSelf());
    UI_MapNode* first = s->mapNodeList[0].get();
    EXPECT_EQ(first->transform()->parent(), s->scrollView->transform());
    // 11 % 7 is 4 and 11 % 5 is 1, the coordinates mapRow gave the row, so this also shows that
    // they are not scaled.
    EXPECT_FLOAT_EQ(first->transform()->localPosition().x, 11 % 7);
    EXPECT_FLOAT_EQ(first->transform()->localPosition().y, 11 % 5);
    EXPECT_FLOAT_EQ(s->scrollView->transform()->localPosition().y, -180);
    EXPECT_FLOAT_EQ(map(11)->exploration, 40) << "the shared row of the settings cache carries it";
}

TEST_F(SelectMapLayerTest, AWeeklyThemeHidesTheChooserAndShowsItsFirstDifficulty) {
    auto* s = open(2);
    EXPECT_FALSE(s->difficultyPart->activeSelf());
    // Map 22 belongs to the same theme but has difficulty 2, so the default Normal leaves it out.
    EXPECT_EQ(shownMaps(s), (std::vector<int>{21}));
}

TEST_F(SelectMapLayerTest, TheChoosersPositionGivesTheDifficultyAndTheSameChoiceDoesNothing) {
    auto* s = open(1);
    gui::UIPopupList* list = s->difficultyList.get();
    ASSERT_EQ(list->items.size(), 3u);
    // setValue runs the change handler within the call, so the rebuilt list can be checked without
    // stepping any frames.
    list->setValue(list->items[2]);
    EXPECT_EQ(s->selectedDifficulty, SelectMapLayer::MapDifficulty::Nightmare);
    EXPECT_EQ(shownMaps(s), (std::vector<int>{14, 15}));
    UI_MapNode* before = s->mapNodeList[0].get();
    s->onPopupSelectionChange(list);
    EXPECT_EQ(s->mapNodeList[0].get(), before) << "no rebuild for the same difficulty";
    list->setValue(list->items[1]);
    EXPECT_EQ(shownMaps(s), (std::vector<int>{13}));
    // No item matches this text, so position stays -1 and the choice falls back to Normal, which
    // rebuilds the list from Hard.
    list->setValue("something else");
    EXPECT_EQ(s->selectedDifficulty, SelectMapLayer::MapDifficulty::Normal);
    EXPECT_EQ(shownMaps(s), (std::vector<int>{11, 12}));
}

TEST_F(SelectMapLayerTest, ALockedMapIgnoresTapsAndAnOpenOneOpensTheFriendChoiceWithItsNode) {
    auto* s = open(1);
    UI_MapNode* open = s->mapNodeList[0].get();
    UI_MapNode* locked = s->mapNodeList[1].get();
    // The empty click list tested next means something only if the map really is locked, so this
    // is asserted first.
    ASSERT_TRUE(locked->mapDisable) << "map 12 needs map 11 completed";
    EXPECT_TRUE(locked->gameObject()->getComponent<gui::UIButton>()->onClick.empty());
    EXPECT_FALSE(locked->touchArea->enabled());
    ASSERT_FALSE(open->mapDisable);
    // Runs the click list directly, without simulating a touch, so the result depends on the
    // handler setupUI installed.
    gui::EventDelegate::execute(open->gameObject()->getComponent<gui::UIButton>()->onClick);
    settle();
    auto* friends = LayerController::GetInstance()->GetLayer<FriendDetailLayer>();
    ASSERT_NE(friends, nullptr);
    auto* info = friends->layerInfo.get();
    ASSERT_NE(info, nullptr);
    // Compares the pointer: the friend layer must receive the very node that was tapped, not just
    // its map id.
    EXPECT_EQ(info->mapNode.get(), open);
    EXPECT_EQ(info->missionThemeType, MissionThemeType::Normal);
    EXPECT_EQ(info->game_id, 0);
    EXPECT_TRUE(logs.contains("onMapNodeBtnClick:11"));
}

TEST_F(SelectMapLayerTest, ANodeReusedForALockedMapKeepsNoHandlerOfItsFormerMap) {
    auto* s = open(1);
    gui::UIPopupList* list = s->difficultyList.get();
    list->setValue(list->items[2]);  // maps 14 and 15, both open: every pooled node gets a handler
    ASSERT_EQ(shownMaps(s), (std::vector<int>{14, 15}));
    // The two nodes just used for maps 14 and 15 go back to the pool before maps 11 and 12 ask for
    // theirs, so a leftover handler would turn up on the locked map's node.
    list->setValue(list->items[0]);
    ASSERT_EQ(shownMaps(s), (std::vector<int>{11, 12}));
    UI_MapNode* locked = s->mapNodeList[1].get();
    ASSERT_TRUE(locked->mapDisable);
    EXPECT_TRUE(locked->gameObject()->getComponent<gui::UIButton>()->onClick.empty());
    // Goes beyond the empty list above: even when the clicks are run, no friend layer may appear.
    gui::EventDelegate::execute(locked->gameObject()->getComponent<gui::UIButton>()->onClick);
    settle();
    EXPECT_EQ(LayerController::GetInstance()->GetLayer<FriendDetailLayer>(), nullptr);
}

TEST_F(SelectMapLayerTest, ThePicturesAndTheBannerComeFromTheBundles) {
    // The bonuses and the bundle have to be there before open, since setupUI reads the first and
    // LoadTheme the second while the screen opens.
    storeBonuses();
    engine::AssetBundleWriter w;
    for (const char* name : {"#t1_back", "#t1_front", "#theme_1-banner"}) w.addTexture(name, 300, 200);
    ASSERT_EQ(qbtest::openBundle(w, tempDir() + "/bundles", "themes.bundle"), "");
    auto* s = open(1);
    ASSERT_TRUE(s->themeBackBg->mainTexture());
    EXPECT_EQ(s->themeBackBg->mainTexture()->name, "#t1_back");
    ASSERT_TRUE(s->themeFrontBg->mainTexture());
    EXPECT_EQ(s->themeFrontBg->width(), 300) << "the front picture takes its own size";
    // The row's offsets 5 and -3 are doubled, which gives 10 here and -6 on the next line.
    EXPECT_FLOAT_EQ(s->themeFrontBg->transform()->localPosition().x, 10);
    EXPECT_FLOAT_EQ(s->themeFrontBg->transform()->localPosition().y, -6);
    EXPECT_TRUE(s->bonusPart->gameObject()->activeSelf());
    EXPECT_EQ(s->bonusTexture->mainTexture()->name, "#theme_1-banner");
    EXPECT_TRUE(s->themeStatus->activeSelf());
    auto bonuses = InfoController::GetInstance()->getInstanceInfo<ModelList<ThemeBonus>>();
    ASSERT_TRUE(bonuses && !bonuses->empty());
    // Compared with the model's own text, so the test does not depend on how the event is worded.
    EXPECT_EQ(s->themeStatusLabel->text(), bonuses->front()->eventText);

    // Returning the layer to its pool calls onDespawned and through it reset. The object itself
    // lives on, which is why s can still be read below.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, s->gameObject());
    EXPECT_FALSE(s->themeBackBg->mainTexture());
    EXPECT_FALSE(s->bonusTexture->mainTexture());
    EXPECT_TRUE(s->mapNodeList.empty());
}

TEST_F(SelectMapLayerTest, APictureThatCannotLoadStopsTheLaterPicturesAndTheBanner) {
    engine::AssetBundleWriter w;
    // The front picture and the banner do exist here, so their absence on the screen can only come
    // from the back picture "#t3_missing" ending the routine.
    for (const char* name : {"#t1_front", "#theme_3-banner"}) w.addTexture(name, 300, 200);
    ASSERT_EQ(qbtest::openBundle(w, tempDir() + "/bundles", "themes.bundle"), "");
    auto* s = open(3);
    EXPECT_FALSE(s->themeBackBg->mainTexture());
    EXPECT_FALSE(s->themeFrontBg->mainTexture()) << "kept: the front is not tried after the back failed";
    EXPECT_FALSE(s->bonusTexture->mainTexture());
    EXPECT_TRUE(logs.contains("the later pictures and the banner are not loaded", engine::LogLevel::Warning));
}

TEST_F(SelectMapLayerTest, BackGoesBackToTheMissionScreenBelowOrCreatesOneForTheTheme) {
    auto* stack = LayerController::GetInstance();
    // Kept in a variable so that its identity can be compared later: a newly created mission layer
    // would carry another info.
    auto below = std::make_shared<MainMissionLayer::MainMissionLayerInfo>(nullptr, MissionThemeType::Normal, -1, -1, false);
    stack->addLayer(missionTemplate, below, false);
    settle();
    auto* missions = stack->GetLayer<MainMissionLayer>();
    ASSERT_NE(missions, nullptr);
    auto* s = open(1);
    ASSERT_EQ(stack->layers.size(), 2u);
    s->onTopBarBackBtnClick();
    settle();
    EXPECT_EQ(stack->getCurrentLayer(), missions);
    EXPECT_EQ(stack->layers.size(), 1u);
    EXPECT_EQ(missions->layerInfo, below) << "the screen below is reused";

    // Empties the stack by hand for the second half. The current and previous layers are reset as
    // well, and the mission layer is despawned, so that the back button finds none and has to
    // create one.
    stack->init();
    stack->currentLayer.reset();
    stack->previousLayer.reset();
    PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, missions->gameObject());
    // A weekly theme this time, so the type and id in the new info can be told apart from the
    // Normal type and -1 used above.
    s = open(2);
    ASSERT_EQ(stack->layers.size(), 1u);
    s->onTopBarBackBtnClick();
    settle();
    auto* created = stack->GetLayer<MainMissionLayer>();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(stack->getCurrentLayer(), created);
    // The new layer went in below and the map screen was removed, so the count is back to one.
    EXPECT_EQ(stack->layers.size(), 1u);
    // The back handler switches the new object off before inserting it, so this shows that
    // uncovering it switches it on again.
    EXPECT_TRUE(created->gameObject()->activeSelf());
    auto* info = created->layerInfo.get();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->displayThemeType, MissionThemeType::Weekly);
    EXPECT_EQ(info->displayThemeID, 2);
    EXPECT_EQ(info->mapID, -1);
    EXPECT_FALSE(info->gameEnd);
    EXPECT_TRUE(logs.contains("Create new MainMission Layer"));
}

TEST_F(SelectMapLayerTest, AnOpenInfoOfAnotherKindIsRefused) {
    // Spawned straight from the pool instead of through the layer stack, so that init and Show can
    // be called one by one.
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Layer, SelectMapLayer::buildTemplate());
    auto* s = t->gameObject()->getComponent<SelectMapLayer>();
    // LobbyScreenInfo is the base class of the expected info, so it is accepted as an argument but
    // fails the cast inside init.
    s->init(std::make_shared<LobbyScreenInfo>(nullptr));
    s->Show();
    EXPECT_TRUE(logs.contains("opened without a SelectMapLayerInfo", engine::LogLevel::Error));
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_TRUE(s->mapNodeList.empty());
}

}  // namespace
