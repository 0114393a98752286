// The pages and small widgets of the hero detail popup over real content rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/HeroTalentData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "heroes/UI_HeroDetailBG.h"
#include "heroes/UI_HeroEvolveMaterialNode.h"
#include "heroes/UI_HeroEvolveNode.h"
#include "heroes/UI_HeroSkillNode.h"
#include "heroes/UI_HeroStoryNode.h"
#include "heroes/UI_HeroTalentDetailNode.h"
#include "heroes/UI_HeroTalentIcon.h"
#include "heroes/UI_HeroTalentNode.h"
#include "net/HeroCollectionHelper.h"
#include "net/InfoController.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Workers.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"

namespace {

using engine::GameObject;

// Heroes 1 (fire, leader skill 701, active skill 702), 2 (its evolution, two stones),
// 3 (no skill rows). Hero 1 also has a path to hero 99, which has no row.
class HeroDetailPanelsTest : public qbtest::EngineTest {
protected:
    // Builds the world the tests share, and the order matters. The content rows are written first,
    // then the database manager learns where they are, then the settings load them, and last
    // InfoController receives the loaded settings. Loading before the folder and file names are
    // set would leave row() and talent() without the rows written here.
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // spawn() parents its objects to gui::UIRoot::first(), so a root has to exist before a
        // test spawns a page.
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        // Hero 3 carries both skill ids as an explicit 0, which is what leads the skill page to
        // its empty texts. No row has id 99, so the evolution into 99 below cannot be resolved.
        content->rows("tbl_hero", {Value{{"hero_id", 1}, {"name", "[[hero_1_name]]"}, {"asset_key", "hero_001"},
                                         {"element", 1}, {"rarity", 3}, {"max_level", 50}, {"leader_skill_id", 701},
                                         {"active_skill_id", 702}, {"base_attack", 100}, {"max_attack", 1000}},
                                   Value{{"hero_id", 2}, {"name", "[[hero_2_name]]"}, {"asset_key", "hero_002"},
                                         {"element", 1}, {"rarity", 4}, {"max_level", 60}},
                                   Value{{"hero_id", 3}, {"name", "[[hero_3_name]]"}, {"asset_key", "hero_003"},
                                         {"element", 2}, {"rarity", 2}, {"max_level", 40}, {"leader_skill_id", 0},
                                         {"active_skill_id", 0}}});
        // The active skill has max_level 8, the divisor of the level text and the bar. Its
        // min_countdown of 3 differs from the 4 that the skill test puts on the owned hero, so a
        // label reading "4" proves the hero's own value is shown.
        content->rows("tbl_hero_skill",
                      {Value{{"hero_skill_id", 701}, {"type", 2}, {"name", "[[skill_701_name]]"},
                             {"description", "[[skill_701_desc]]"}},
                       Value{{"hero_skill_id", 702}, {"type", 1}, {"name", "[[skill_702_name]]"},
                             {"description", "[[skill_702_desc]]"}, {"max_level", 8}, {"min_countdown", 3}}});
        // Ids and display priorities rise together, so the expected cell order, 300001 before
        // 300002, holds under either sort key.
        content->rows("tbl_item", {Value{{"item_id", 300001}, {"type", 2}, {"subtype", 1}, {"display_priority", 1},
                                         {"asset_key", "stone_1"}, {"name", "[[item_300001_name]]"}},
                                   Value{{"item_id", 300002}, {"type", 2}, {"subtype", 2}, {"display_priority", 2},
                                         {"asset_key", "stone_2"}, {"name", "[[item_300002_name]]"}}});
        // The requirement is JSON kept as text inside the row: item maps an item id to a quantity,
        // and coin stands beside it. The first path therefore asks for two kinds of stone, 2 of
        // 300001 and 5 of 300002, while the second asks for coins alone.
        content->rows("tbl_hero_evolve",
                      {Value{{"hero_evolve_id", 1}, {"evolve_from", 1}, {"evolve_into", 2},
                             {"requirement", R"({"coin":800,"item":{"300001":2,"300002":5}})"}},
                       Value{{"hero_evolve_id", 2}, {"evolve_from", 1}, {"evolve_into", 99},
                             {"requirement", R"({"coin":100})"}}});
        // The id 7 and the type 17 differ on purpose of the checks: sprites follow type and rate,
        // while warnings quote the id. The name and description keys have no entry in the string
        // table below, so the talent test asks just for a non-empty label.
        content->rows("tbl_hero_talent", {Value{{"hero_talent_id", 7}, {"type", 17}, {"group", 1}, {"rate", 2},
                                                {"name", "[[hero_talent_17_name]]"},
                                                {"description", "[[hero_talent_17_description]]"}, {"extra", ""}}});
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        settings = std::make_shared<LocalSettingData>();
        // The local copy lets the lambda capture the shared pointer itself instead of this, so the
        // worker holds its own reference. The call waits for the worker, and the lists are filled
        // before the next lines use them.
        auto data = settings;
        engine::Workers::runOnWorkerAndWait([data] { data->setupLocalSettingData(); });
        // row() reads settings directly while talent() asks InfoController, so the controller is
        // given the same object.
        InfoController::GetInstance()->setInstanceInfo(settings);
        // The bracketed [atk_1], [atk_2] and [name] are tags for the pages to replace. No content
        // row mentions [[hero_1_description]]; the story page reaches that key by itself.
        gui::Localization::set("English", {{"[[skill_701_name]]", "Guard"},
                                           {"[[skill_701_desc]]", "Shields [atk_2] damage"},
                                           {"[[skill_702_name]]", "Blaze"},
                                           {"[[skill_702_desc]]", "Burns for [atk_1]"},
                                           {"[[common_empty_skill_name]]", "No skill"},
                                           {"[[common_empty_skill_desc]]", "Nothing happens"},
                                           {"[[common_no_hero]]", "Not met yet"},
                                           {"[[hero_1_name]]", "Ember"},
                                           {"[[hero_2_name]]", "Blaze Knight"},
                                           {"[[hero_1_description]]", "[name] guards the gate."},
                                           {"[[item_300001_name]]", "Fire stone"},
                                           {"[[item_300002_name]]", "Great fire stone"}});
        gui::Localization::setLanguage("English");
    }
    // Scans the loaded list, skipping null entries, and returns null when no row has the id. The
    // list is dereferenced unchecked, so the settings must be loaded first.
    std::shared_ptr<HeroData> row(int heroId) {
        for (const auto& h : *settings->heroDataList)
            if (h && h->hero_id == heroId) return h;
        return nullptr;
    }
    // Makes a player's hero on top of a content row. The owned id is offset by 500, so hero 1
    // becomes 501 and the two kinds of id cannot be mistaken for each other. Skill levels,
    // countdown and talents are left for the test to fill in, and heroData is null if the content
    // has no such row.
    std::shared_ptr<UserHero> owned(int heroId, int level = 10) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = 500 + heroId;
        h->heroId = heroId;
        h->level = level;
        h->attack = 120;
        h->heroData = row(heroId);
        return h;
    }
    // Takes an object from the UI pool, places it under the UI root and returns its T component.
    // The result is null if the spawn fails or the object itself has no T, which is why tests
    // assert on it before use.
    template <typename T>
    T* spawn(const std::shared_ptr<engine::PoolTemplate>& tpl) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, gui::UIRoot::first()->transform());
        return t ? t->gameObject()->getComponent<T>() : nullptr;
    }
    // Makes an owned talent at the given level, bound to the first talent row, which is row 7
    // because the fixture writes no other. If the list is missing or empty the binding stays null,
    // the same state the rowless talent has later.
    std::shared_ptr<UserHeroTalentData> talent(int level) {
        auto talents = InfoController::GetInstance()->getDBInfoList<HeroTalentData>(DatabaseGManager::QueryEnum::GetHeroTalentList);
        auto t = std::make_shared<UserHeroTalentData>();
        t->talent_id = 7;
        t->talent_lv = level;
        // These values feed the description. Without them the line keeps its level but loses its
        // text, as the end of the talent test shows.
        t->argsDict = std::make_shared<Value>(Value{{"chance", 0.25}});
        t->heroTalentData = talents && !talents->empty() ? talents->front() : nullptr;
        return t;
    }
    std::unique_ptr<qbtest::ContentBuilder> content;
    std::shared_ptr<LocalSettingData> settings;
};

// One page is initialised three times, with a skilled hero, a skill-less one and null, so init()
// must overwrite what the previous hero left in the labels.
TEST_F(HeroDetailPanelsTest, TheSkillPageShowsBothSkillsOrTheEmptyTexts) {
    auto* page = spawn<UI_HeroSkillNode>(UI_HeroSkillNode::poolTemplate());
    ASSERT_NE(page, nullptr);
    auto hero = owned(1);
    // Level 2 of the row's maximum 8 gives "Lv 2/8" and a bar of 2 / 8 = 0.25.
    hero->activeSkillLevel = 2;
    hero->activeSkillCountdown = 4;
    page->init(hero);
    EXPECT_EQ(page->leaderSkillLabel->text(), "Guard");
    EXPECT_EQ(page->activeSkillLabel->text(), "Blaze");
    EXPECT_EQ(page->activeSkillLevelLabel->text(), "Lv 2/8");
    EXPECT_FLOAT_EQ(page->expBar->value(), 0.25f);
    EXPECT_EQ(page->activeSkillCountdownLabel->text(), "4");
    // Checks that the tag is gone from "Shields [atk_2] damage", without fixing the number that
    // replaces it.
    EXPECT_EQ(page->leaderSkillDescriptionLabel->text().find("[atk_"), std::string::npos) << "tags replaced";

    // With no active skill both level and maximum are 0, and the bar must come out as 0 rather
    // than the result of 0 / 0. The countdown shows a dash.
    page->init(owned(3));
    EXPECT_EQ(page->leaderSkillLabel->text(), "No skill");
    EXPECT_EQ(page->leaderSkillDescriptionLabel->text(), "Nothing happens");
    EXPECT_EQ(page->activeSkillLabel->text(), "No skill");
    EXPECT_EQ(page->activeSkillLevelLabel->text(), "Lv 0/0");
    EXPECT_FLOAT_EQ(page->expBar->value(), 0.0f);
    EXPECT_EQ(page->activeSkillCountdownLabel->text(), "-");

    // A null hero is accepted and blanks the labels. This differs from a hero without skills, who
    // gets the "No skill" text and the dash.
    page->init(nullptr);
    EXPECT_EQ(page->activeSkillLabel->text(), "");
    EXPECT_EQ(page->activeSkillCountdownLabel->text(), "");
}

TEST_F(HeroDetailPanelsTest, TheStoryOfANeverSeenHeroIsNotToldYet) {
    auto* page = spawn<UI_HeroStoryNode>(UI_HeroStoryNode::poolTemplate());
    ASSERT_NE(page, nullptr);
    // Owning the hero is not enough: the story stays hidden until the hero is saved in the
    // collection.
    page->init(owned(1));
    EXPECT_EQ(page->storyLabel->text(), "Not met yet");
    HeroCollectionHelper::SaveHero(1);
    // The page is initialised again after the save, and this time [name] in the story becomes
    // "Ember".
    page->init(owned(1));
    EXPECT_EQ(page->storyLabel->text(), "Ember guards the gate.");
}

TEST_F(HeroDetailPanelsTest, AnEvolutionPageShowsOneCellPerStoneKindWithItsQuantity) {
    ASSERT_TRUE(settings->evolveDataList);
    std::shared_ptr<HeroEvolveData> path, broken;
    // The conditional picks which pointer receives the row: the path into hero 2 goes to path, the
    // other one, into 99, to broken.
    for (const auto& e : *settings->evolveDataList) (e->evolve_into == 2 ? path : broken) = e;
    ASSERT_TRUE(path && broken);
    auto* page = spawn<UI_HeroEvolveNode>(UI_HeroEvolveNode::poolTemplate());
    ASSERT_NE(page, nullptr);
    // The index passed in counts from 0 while the sprite names count from 1, so index 0 gives
    // "TitleTeamType_1".
    page->init(owned(1), 0, path);
    EXPECT_EQ(page->evolveLabel->text(), "Blaze Knight");
    EXPECT_EQ(page->evolveIndexSprite->spriteName(), "TitleTeamType_1");
    // Two cells for two stones: the 800 coins of the requirement get no cell. It is an ASSERT
    // because the lines below index into the list.
    ASSERT_EQ(page->materialNodes.size(), 2u);
    EXPECT_EQ(page->materialNodes[0]->materialCountLabel->text(), "2");
    EXPECT_EQ(page->materialNodes[0]->materialNameLabel->text(), "Fire stone");
    EXPECT_EQ(page->materialNodes[1]->materialCountLabel->text(), "5");
    EXPECT_EQ(page->materialNodes[0]->transform()->parent(), page->materialContainer->transform());
    std::vector<GameObject*> cells;
    for (auto& c : page->materialNodes) cells.push_back(c->gameObject());

    // Despawning returns the page to the pool without destroying it, so its fields can still be
    // read. It must drop its cells and its hero, or the next user of the pooled page would inherit
    // them. The cells are checked after a step() of the engine.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, page->gameObject());
    step();
    EXPECT_TRUE(page->materialNodes.empty());
    EXPECT_FALSE(page->heroData);
    EXPECT_EQ(page->materialContainer->transform()->childCount(), 0) << "the cells were destroyed";

    // A path to a hero without a row shows nothing and says so.
    auto* other = spawn<UI_HeroEvolveNode>(UI_HeroEvolveNode::poolTemplate());
    other->init(owned(1), 1, broken);
    EXPECT_TRUE(other->materialNodes.empty());
    EXPECT_TRUE(logs.contains("without a row", engine::LogLevel::Warning)) << logs.dump();
    // The lookup gives nothing for hero 99, which matches the empty page above.
    EXPECT_FALSE(UI_HeroEvolveNode::evolvedHeroOf(settings.get(), *broken));
}

TEST_F(HeroDetailPanelsTest, TalentIconsLinesAndThePage) {
    auto* iconObject = GameObject::create("Icon");
    UI_HeroTalentIcon* icon = UI_HeroTalentIcon::build(iconObject);
    // Numbers are padded to three digits in the sprite names: rate 2 gives "TalentBG002" and type
    // 17 gives "Talent017".
    icon->rate(2);
    icon->type(17);
    EXPECT_EQ(icon->talenRateSprite->spriteName(), "TalentBG002");
    EXPECT_EQ(icon->talenTypeSprite->spriteName(), "Talent017");
    icon->type(-1);
    EXPECT_EQ(icon->talenTypeSprite->spriteName(), "");
    EXPECT_FALSE(icon->talenTypeSprite->gameObject()->activeSelf()) << "no symbol for a negative type";
    EXPECT_TRUE(logs.contains("no symbol for talent type -1", engine::LogLevel::Warning));
    // Hole, seal and empty are drawn through the same sprite as the talent type, so the latest
    // call decides what it shows.
    icon->setHole();
    EXPECT_EQ(icon->talenTypeSprite->spriteName(), "TalentHole");
    icon->setSeal();
    EXPECT_EQ(icon->talenTypeSprite->spriteName(), "TalentSeal001");
    icon->setEmpty();
    EXPECT_EQ(icon->talenTypeSprite->spriteName(), "TalentIcon002");

    // Three slots with slot 2 empty give three lines, the second a hole.
    auto hero = owned(1);
    // Talent slots are keyed from 1, so lines[0] shows slot 1 and lines[2] shows slot 3. Slot 2 is
    // within talentSlot but has no entry, which makes it a hole with blank texts.
    hero->talentSlot = 3;
    hero->talentDict[1] = talent(4);
    hero->talentDict[3] = talent(1);
    auto* page = spawn<UI_HeroTalentNode>(UI_HeroTalentNode::poolTemplate());
    ASSERT_NE(page, nullptr);
    page->init(hero);
    std::vector<UI_HeroTalentDetailNode*> lines;
    for (engine::Transform* t : page->uiGrid->transform()->children())
        lines.push_back(t->gameObject()->getComponent<UI_HeroTalentDetailNode>());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->icon->talenRateSprite->spriteName(), "TalentBG002");
    EXPECT_EQ(lines[0]->icon->talenTypeSprite->spriteName(), "Talent017");
    EXPECT_EQ(lines[0]->lvLabel->text(), "Lv. 4");
    EXPECT_NE(lines[0]->label->text(), "");
    EXPECT_EQ(lines[1]->icon->talenTypeSprite->spriteName(), "TalentHole");
    EXPECT_EQ(lines[1]->label->text(), "");
    EXPECT_EQ(lines[1]->lvLabel->text(), "");
    EXPECT_EQ(lines[2]->lvLabel->text(), "Lv. 1");
    // Unlike the evolution cells, the lines leave the grid during the despawn itself, so no step()
    // is needed before counting.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, page->gameObject());
    EXPECT_EQ(page->uiGrid->transform()->childCount(), 0) << "the lines went back to the pool";

    // Six slots exceed the page's limit and are cut to five lines. Slots without a talent count
    // too, since the hero still has just two.
    hero->talentSlot = 6;
    page = spawn<UI_HeroTalentNode>(UI_HeroTalentNode::poolTemplate());
    page->init(hero);
    EXPECT_EQ(page->uiGrid->transform()->childCount(), 5) << "five lines at most";

    // A talent without its content row shows no symbol and no texts.
    auto rowless = std::make_shared<UserHeroTalentData>();
    rowless->talent_id = 55;
    // lines still points at the first page's components. They were pooled, not destroyed, so they
    // can be filled again here.
    lines[0]->showTalentDetail(rowless);
    EXPECT_EQ(lines[0]->label->text(), "");
    EXPECT_TRUE(logs.contains("talent 55 has no content row", engine::LogLevel::Warning));
    // This talent keeps its row but loses its values. The level comes from the talent itself and
    // is still shown, while the description fails and the warning names id 7.
    auto valueless = talent(2);
    valueless->argsDict.reset();
    lines[2]->showTalentDetail(valueless);
    EXPECT_EQ(lines[2]->label->text(), "");
    EXPECT_EQ(lines[2]->lvLabel->text(), "Lv. 2");
    EXPECT_TRUE(logs.contains("talent 7 cannot be described", engine::LogLevel::Warning)) << logs.dump();
}

TEST_F(HeroDetailPanelsTest, TheBackgroundLightsTheElementOfItsCode) {
    auto gfx = engine::PoolTemplate::fromFactory("HeroBgGfx", [](engine::Transform* parent) {
        GameObject* root = GameObject::create("HeroBgGfx", parent);
        for (const char* name : UI_HeroDetailBG::kLightNames) GameObject::create(name, root->transform());
        return root;
    });
    GameObject* go = GameObject::create("Background");
    go->setActive(false);  // wired before it wakes, as templates do
    auto* bg = go->addComponent<UI_HeroDetailBG>();
    bg->gfxTemplate = gfx;
    bg->gfxContainer = engine::Ref<engine::Transform>(GameObject::create("Gfx", go->transform())->transform());
    go->setActive(true);
    bg->setUp();
    ASSERT_EQ(bg->elementLight.size(), 4u);
    ASSERT_TRUE(bg->elementBg);
    EXPECT_EQ(bg->elementBg->transform()->parent(), bg->gfxContainer.get());
    // Reads the lights' own active flags in elementLight order, so position i stands for element
    // code i + 1.
    auto lit = [bg] {
        std::vector<bool> on;
        for (auto& l : bg->elementLight) on.push_back(l->activeSelf());
        return on;
    };
    // Code 1 lights index 0, code 2 index 1 and code 4 index 3. Comparing the whole list also
    // proves that the light of the previous code was switched off.
    bg->SetBG(1);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false, false}));
    bg->SetBG(2);
    EXPECT_EQ(lit(), (std::vector<bool>{false, true, false, false}));
    bg->SetBG(4);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false, true}));
    // Codes outside 1 to 4 leave all lights dark. 0 and 5 are the nearest values on either side of
    // the range, and the loop starts while the light of code 4 is still on.
    for (int code : {5, 100, 999, 0}) {
        bg->SetBG(code);
        EXPECT_EQ(lit(), (std::vector<bool>{false, false, false, false})) << code;
    }
}

}  // namespace
