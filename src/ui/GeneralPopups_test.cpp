// The image popup, the check-box popup and the hero selector base: buttons by tag, icons of
// a reward or of owned heroes (maxItem + 1 at most), the check box, and building the table.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "heroes/FilterBaseController.h"
#include "heroes/FilterViewController.h"
#include "heroes/HeroTableViewController.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/UserHero.h"
#include "platform/engine/Assets.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIToggle.h"
#include "ui/GeneralCheckBoxPopupController.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/PopupGManager.h"
#include "ui/SelectorPopupBaseController.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_ItemInfo.h"

using engine::GameObject;

namespace {

// Records the answers in order of arrival, so a test can check both which button was reported and
// that it was reported once.
class Answers : public IPopupCallBack {
public:
    std::vector<PopupButton> got;
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton b) override { got.push_back(b); }
};

class GeneralPopupsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // Content rows: items 1..8 and heroes 1..15, each with its icon texture.
        auto settings = std::make_shared<LocalSettingData>();
        settings->itemList = std::make_shared<std::vector<std::shared_ptr<Item>>>();
        settings->heroDataList = std::make_shared<std::vector<std::shared_ptr<HeroData>>>();
        // The counts exceed the default limit of 11 icons: 15 owned heroes do so alone, and 8
        // items need only 4 heroes to pass it.
        for (int id = 1; id <= 15; ++id) {
            auto hero = std::make_shared<HeroData>();
            hero->hero_id = id;
            hero->asset_key = "hero_" + std::to_string(id);
            settings->heroDataList->push_back(hero);
            cacheTexture("#hero_" + std::to_string(id) + "-icon");
            // Skips only the item part; the hero row and its texture are already added for ids 9
            // to 15.
            if (id > 8) continue;
            auto item = std::make_shared<Item>();
            item->item_id = id;
            item->type = 2;
            item->asset_key = "item_" + std::to_string(id);
            item->init(true);
            settings->itemList->push_back(item);
            cacheTexture("#item_" + std::to_string(id) + "-icon");
        }
        // Installed once the rows are filled; the icon limit test fetches this same data back to
        // give its owned heroes their content rows.
        InfoController::GetInstance()->setInstanceInfo(settings);
        answers = std::make_shared<Answers>();
    }
    static void cacheTexture(const std::string& key) {
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto tex = std::make_shared<engine::TextureAsset>();
        // The texture is named after its key, which lets icons() report what a cell shows as plain
        // text. The key has to follow the pattern the popup builds, # then the asset key then
        // -icon.
        tex->name = key;
        bundles->RegisterAsset(key, {{"type", "texture"}});
        bundles->AddCache(key, tex, true);
    }
    // The text must be valid JSON even for a malformed bundle: the fault under test lies in the
    // shape of the values, not in the syntax.
    static std::shared_ptr<Reward> bundle(const std::string& json) {
        return std::make_shared<Reward>(std::make_shared<Value>(Value::parse(json)));
    }
    // Each icon cell of the popup's grid as "<texture>:<quantity text>".
    static std::vector<std::string> icons(GeneralImagePopupController* p) {
        std::vector<std::string> out;
        // Walks the grid's children in order, so comparing the result checks the order of the
        // icons as well as their number.
        for (auto* t : p->uiGrid->transform()->children()) {
            auto* info = t->gameObject()->getComponent<UI_ItemInfo>();
            // A missing component or texture becomes a question mark, so the comparison fails with
            // a readable entry and no null is dereferenced.
            auto tex = info && info->uiTexture ? info->uiTexture->mainTexture() : nullptr;
            out.push_back((tex ? tex->name : std::string("?")) + ":" + (info ? info->text() : "?"));
        }
        return out;
    }
    std::shared_ptr<Answers> answers;
};

TEST_F(GeneralPopupsTest, BothGeneralPopupsChooseTheirButtonsByTag) {
    auto* image = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
    auto* check = PopupGManager::Create<GeneralCheckBoxPopupController>("GeneralCheckBoxPopup");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(check, nullptr);
    struct Case {
        PopupName tag;
        bool one, two;
    };
    // POPUP_DOWNLOAD_FAIL is the telling row: GeneralPopupController gives that tag an OK button,
    // while these two popups show none.
    const Case cases[] = {{PopupName::POPUP_GENERAL_OK, true, false},
                          {PopupName::POPUP_GENERAL_CONFIRM, false, true},
                          {PopupName::POPUP_DOWNLOAD_FAIL, false, false},
                          {PopupName::POPUP_HERO_LIMIT, false, false}};
    // The same two popups go through all the tags, so a panel left on from the row before would be
    // noticed; the third row, for instance, follows one that turned the confirm panel on.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tag));
        image->popupName = check->popupName = c.tag;
        // With false the panels can be checked at once; the check-box test passes true and has to
        // step a frame first.
        PopupGManager::ShowPopUp(image, false);
        PopupGManager::ShowPopUp(check, false);
        EXPECT_EQ(image->okPanel->activeSelf(), c.one);
        EXPECT_EQ(image->confirmPanel->activeSelf(), c.two);
        EXPECT_EQ(check->okPanel->activeSelf(), c.one);
        EXPECT_EQ(check->confirmPanel->activeSelf(), c.two);
        PopupGManager::ClosePopUp(image, false);
        PopupGManager::ClosePopUp(check, false);
    }
    // The labels are expected to read the localization keys themselves. They are checked after the
    // loop because their texts do not depend on the tag.
    EXPECT_EQ(image->okBtnLabel->text(), "[[common_ok_button]]");
    EXPECT_EQ(image->centerBtnLabel->text(), "[[common_ok_button]]");
    EXPECT_EQ(image->cancelBtnLabel->text(), "[[common_cancel_button]]");
    EXPECT_EQ(check->rightButtonText->text(), "[[common_ok_button]]");
    EXPECT_EQ(check->leftButtonText->text(), "[[common_cancel_button]]");
}

TEST_F(GeneralPopupsTest, TheImagePopupShowsAtMostMaxItemPlusOneIcons) {
    // Each item's quantity equals its id, so the expected text for item 3 is x3 and a mixed-up
    // pair would be seen.
    std::string eightItemsFiveHeroes = R"({"item":{"1":1,"2":2,"3":3,"4":4,"5":5,"6":6,"7":7,"8":8},"hero":[)";
    // The comma goes before each hero but the first, which keeps the array valid.
    for (int id = 1; id <= 5; ++id) eightItemsFiveHeroes += std::string(id > 1 ? "," : "") + "{\"hero_id\":" + std::to_string(id) + "}";
    eightItemsFiveHeroes += "]}";
    auto owned = std::make_shared<GeneralImagePopupController::UserHeroList>();
    for (int id = 1; id <= 15; ++id) {
        auto h = std::make_shared<UserHero>();
        // Heroes were added in id order from 1, so id 1 sits at index 0.
        h->heroData = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>(false)->heroDataList->at(id - 1);
        owned->push_back(h);
    }
    struct Case {
        const char* name;
        std::shared_ptr<Reward> reward;
        std::shared_ptr<GeneralImagePopupController::UserHeroList> heroes;
        int maxItem;
        std::vector<std::string> icons;
    };
    // Eight items and three heroes make 11, which is maxItem 10 plus one. The hero entries end at
    // the colon because no quantity is shown for them.
    const std::vector<std::string> eightAndThree = {
        "#item_1-icon:x1", "#item_2-icon:x2", "#item_3-icon:x3", "#item_4-icon:x4", "#item_5-icon:x5",
        "#item_6-icon:x6", "#item_7-icon:x7", "#item_8-icon:x8", "#hero_1-icon:",   "#hero_2-icon:",
        "#hero_3-icon:"};
    std::vector<std::string> elevenOwned;
    for (int id = 1; id <= 11; ++id) elevenOwned.push_back("#hero_" + std::to_string(id) + "-icon:");
    // In the row where both sources are set, the reward holds hero 15 while the owned list starts
    // with hero 1, so the single expected icon tells which source was used. In the last row item
    // is a number instead of an object, which makes reading the items fail.
    const Case cases[] = {
        {"8 items and 5 heroes: items first, then 3 heroes without quantity", bundle(eightItemsFiveHeroes), nullptr, 10,
         eightAndThree},
        {"15 owned heroes show 11", nullptr, owned, 10, elevenOwned},
        {"a smaller cap of 3 shows 4", bundle(eightItemsFiveHeroes), nullptr, 3,
         {"#item_1-icon:x1", "#item_2-icon:x2", "#item_3-icon:x3", "#item_4-icon:x4"}},
        {"a cap of 0 still shows one", nullptr, owned, 0, {"#hero_1-icon:"}},
        {"the reward wins over the hero list", bundle(R"({"hero":[{"hero_id":15}]})"), owned, 10, {"#hero_15-icon:"}},
        {"a reward without items or heroes", bundle(R"({"coin":5})"), nullptr, 10, {}},
        {"a malformed item list is logged, the heroes still show", bundle(R"({"item":7,"hero":[{"hero_id":4}]})"), nullptr, 10,
         {"#hero_4-icon:"}},
    };
    auto* p = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
    p->popupName = PopupName::POPUP_GENERAL_OK;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the setters, since it clears the reward and the list. Without it the
        // cells of the case before would still stand at the front of the grid.
        p->reset();
        p->maxItem = c.maxItem;
        p->setGainedReward(c.reward);
        p->setUserHeroList(c.heroes);
        PopupGManager::ShowPopUp(p, false);
        EXPECT_EQ(icons(p), c.icons);
        PopupGManager::ClosePopUp(p, false);
    }
    // Only the malformed row produces this message, so one check after the loop is enough.
    EXPECT_TRUE(logs.contains("the reward's items cannot be read", engine::LogLevel::Error));
}

TEST_F(GeneralPopupsTest, ImageCellsStayUntilResetAndGoBackToThePool) {
    auto* p = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
    p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
    p->setTitle("Sell?");
    p->setDescription("These heroes");
    p->setGainedReward(bundle(R"({"item":{"1":2},"hero":[{"hero_id":3}]})"));
    PopupGManager::ShowPopUp(p, false);
    PopupGManager::ClosePopUp(p, false);
    // The grid still holds the first two cells and the count starts again at 0, so two more are
    // added behind them.
    PopupGManager::ShowPopUp(p, false);  // shown again without reset: a second set
    EXPECT_EQ(icons(p), (std::vector<std::string>{"#item_1-icon:x2", "#hero_3-icon:", "#item_1-icon:x2", "#hero_3-icon:"}));
    // A separate copy of the pointers, taken while the grid is full; after the reset the grid can
    // no longer name the cells whose pool state is checked.
    std::vector<engine::Transform*> cells = p->uiGrid->transform()->children();
    PopupGManager::ClosePopUp(p, false);
    p->reset();
    EXPECT_TRUE(icons(p).empty());
    // An empty grid alone would not prove a return to the pool, so each cell is looked up there
    // too.
    for (auto* cell : cells) EXPECT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(cell));
    EXPECT_EQ(p->title(), "");
    EXPECT_EQ(p->description(), "");
    EXPECT_EQ(p->gainedReward(), nullptr);
    EXPECT_EQ(p->userHeroList(), nullptr);

    // Filled again so that the despawn has a cell and a reward to clear; this time reset is not
    // called by the test.
    p->setGainedReward(bundle(R"({"hero":[{"hero_id":3}]})"));
    PopupGManager::ShowPopUp(p, false);
    // A second pointer for looking at the popup after DespawnPopup has been given p.
    GeneralImagePopupController* kept = p;
    PopupGManager::ClosePopUp(p, false);
    PopupGManager::DespawnPopup(p);  // back to the pool: reset on the way
    EXPECT_TRUE(icons(kept).empty());
    EXPECT_EQ(kept->gainedReward(), nullptr);
}

TEST_F(GeneralPopupsTest, TheCheckBoxPopupAnswersWithTheBoxState) {
    auto* p = PopupGManager::Create<GeneralCheckBoxPopupController>("GeneralCheckBoxPopup");
    p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
    // The popup reports its clicks to this object, which the test also holds in order to read
    // them.
    p->popupCallBack = answers;
    p->setTitle("Awaken?");
    p->setCheckBoxLabel("Do not show again");
    EXPECT_FALSE(p->isChecked());
    PopupGManager::ShowPopUp(p, true);
    p->onRightBtnClick();  // before the one-frame wait: ignored
    EXPECT_TRUE(answers->got.empty());
    // One frame lets the show routine run past its wait, after which the popup is in the NORMAL
    // state and takes clicks.
    step(1);
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    EXPECT_FLOAT_EQ(p->basePanel->alpha(), 1);  // nothing fades
    // Ticked before the click, because an owner reads the state when the answer arrives.
    p->checkBox->setValue(true);
    p->onRightBtnClick();
    // Exactly one entry: the early click was dropped, not kept for later.
    ASSERT_EQ(answers->got, std::vector<PopupButton>{PopupButton::RIGHT});
    EXPECT_TRUE(p->isChecked());
    EXPECT_EQ(p->checkBoxLabel(), "Do not show again");
    // The close routine also waits one frame, so the popup becomes INACTIVE only after this step.
    step(1);
    EXPECT_EQ(p->getPopStatus(), PopupState::INACTIVE);
    GeneralCheckBoxPopupController* kept = p;
    PopupGManager::DespawnPopup(p);
    EXPECT_EQ(kept->title(), "");
    EXPECT_EQ(kept->checkBoxLabel(), "");
}

// A selector whose table is one panel with a child per build.
class TestSelector : public SelectorPopupBaseController {
public:
    // Counts the tables actually created, which tells a plain second show from one that follows a
    // rebuild.
    int builds = 0;
    int rebuilds = 0;
    void createTable() override {
        ++builds;
        // Each build adds one panel below the selector, so panels() grows by one; the number in
        // the name keeps the builds apart.
        GameObject::create("TablePanel" + std::to_string(builds), transform())->addComponent<gui::UIPanel>();
    }
    void rebuild() override {
        ++rebuilds;
        // The base call must stay: the test expects a second table after a rebuild, and this
        // override only adds the counting.
        SelectorPopupBaseController::rebuild();
    }
};

TEST_F(GeneralPopupsTest, ASelectorBuildsItsTableOncePerCreationOrRebuildAndResetsItsFilter) {
    // The name has to match the one given to Create below, and the template must be registered
    // before that call.
    PopupGManager::registerPopupTemplate("TestSelectorPopup", [](GameObject* root) {
        root->addComponent<gui::UIPanel>();
        auto* s = root->addComponent<TestSelector>();
        s->tableViewController =
            engine::Ref<HeroTableViewController>(GameObject::create("Table", root->transform())->addComponent<HeroTableViewController>());
        s->filter = engine::Ref<FilterBaseController>(GameObject::create("Filter", root->transform())->addComponent<FilterBaseController>());
    });
    auto* s = PopupGManager::Create<TestSelector>("TestSelectorPopup");
    ASSERT_NE(s, nullptr);
    // Set before the first openFilterDialog call, so the filter has a view to open.
    s->filter->filterViewTemplate = FilterViewController::heroTemplate();
    auto openFilterDialog = [&] {
        s->filter->currentSortMode = FilterViewController::SortMode::CriticalRate;
        s->filter->OnFilterClick();
        // Returns the dialog's object itself, because the filter's reference to it is empty once
        // the popup closes, and the pool check needs it then.
        return s->filter->filterViewController->gameObject();
    };
    // Only the root panel exists here: creating the popup does not build the table, the first show
    // does.
    EXPECT_EQ(s->panels().size(), 1u);
    PopupGManager::ShowPopUp(s, false);
    EXPECT_EQ(s->builds, 1);
    EXPECT_EQ(s->panels().size(), 2u);  // counted before the depth layout of the show
    GameObject* dialog = openFilterDialog();
    PopupGManager::ClosePopUp(s, false);
    EXPECT_FALSE(s->filter->filterViewController);  // closing resets the filter...
    EXPECT_FALSE(PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(dialog->transform()));
    EXPECT_EQ(s->filter->currentSortMode, FilterViewController::SortMode::CriticalRate);  // ...which keeps its choices
    PopupGManager::ShowPopUp(s, false);
    // Closing and showing again keeps the table, so the count stays at 1.
    EXPECT_EQ(s->builds, 1);
    PopupGManager::ClosePopUp(s, false);
    // Called while the popup is closed; the count is read after the next show and must have risen
    // to 2.
    s->rebuild();
    PopupGManager::ShowPopUp(s, false);
    EXPECT_EQ(s->builds, 2);
    PopupGManager::ClosePopUp(s, false);

    int updates = 0;
    // Given a value so that the check after the despawn has something to find cleared.
    s->userHeroUpdateCallback = [&](std::shared_ptr<UserHero>) { ++updates; };
    // Opened after the popup has closed, so it is the despawn, not a close, that has to clear this
    // dialog.
    openFilterDialog();
    TestSelector* kept = s;
    PopupGManager::DespawnPopup(s);
    // The table flag must be down as well, or a popup reused from the pool would count as already
    // built.
    EXPECT_FALSE(kept->tableCreated());
    EXPECT_FALSE(kept->userHeroUpdateCallback);
    EXPECT_FALSE(kept->filter->filterViewController);
}

}  // namespace
