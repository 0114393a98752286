// The small hero widgets: the required-item cell and the hero-limit popup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "heroes/HeroLimitPopupController.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "net/InfoController.h"
#include "net/UserItem.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UITexture.h"
#include "platform/tween/Tweens.h"
#include "ui/PopupGManager.h"
#include "ui/TweenHelper.h"

namespace {

using engine::GameObject;

// Shared ground for the cell tests and the popup tests. The tests below compare label texts with
// the English strings set up here, so a changed entry has to be changed in the expectations too.
class HeroWidgetsFixture : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        // The pool test looks for an OnDespawned line in the log, so debug logging is on before a
        // test body runs.
        QB_Setting::SHOW_DEBUG_LOG = true;
        // spawn() hangs its cells under UIRoot::first() without a null check, so a root has to
        // exist before the first cell is spawned.
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::set("English", {{"[[common_stone_count]]", "Owned"},
                                           {"[[popup_title]]", "Notice"},
                                           {"[[popup_add_hero_limit_confirm]]", "Your hero box is full."}});
        gui::Localization::setLanguage("English");
    }
};

// Adds a small item table and one cached icon to the shared setup, so that a cell can be filled
// with an item that has a picture (stone3) and with one that has none (stone4).
class UI_StoneRequireIconNodeTest : public HeroWidgetsFixture {
protected:
    void SetUp() override {
        HeroWidgetsFixture::SetUp();
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->rows("tbl_item", {Value{{"item_id", 200003}, {"type", 2}, {"subtype", 1}, {"asset_key", "stone_3"},
                                         {"name", "[[item_200003_name]]"}},
                                   Value{{"item_id", 200004}, {"type", 2}, {"subtype", 2}, {"asset_key", "stone_4"},
                                         {"name", "[[item_200004_name]]"}}});
        // The database manager must know the folder and the file names before the query below,
        // which reads the two rows just written.
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto items = InfoController::GetInstance()->getDBInfoList<Item>(DatabaseGManager::QueryEnum::GetItemList);
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), 2u);
        // Relies on the query keeping the order of the rows: index 0 is item 200003, index 1 is
        // item 200004. The size check above guards both accesses.
        stone3 = (*items)[0];
        stone4 = (*items)[1];
        // Only stone 3 has an icon.
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto tex = std::make_shared<engine::TextureAsset>();
        // The icon is found under this name, built on the item id and not on the asset key
        // "stone_3"; the first test checks the cell's texture against it.
        tex->name = "#item_200003-icon";
        bundles->RegisterAsset(tex->name, {{"type", "texture"}});
        bundles->AddCache(tex->name, tex, true);
    }
    // Takes a cell from the UI pool, which may be a used one. Gives null when the pool returns
    // nothing or the object lacks the component, so callers assert on the result first.
    UI_StoneRequireIconNode* spawn() {
        engine::Transform* t =
            PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_StoneRequireIconNode::poolTemplate(),
                                   gui::UIRoot::first()->transform());
        return t ? t->gameObject()->getComponent<UI_StoneRequireIconNode>() : nullptr;
    }
    std::unique_ptr<qbtest::ContentBuilder> content;
    std::shared_ptr<Item> stone3, stone4;
};

// Fills one cell three times in a row, so each init() also has to replace what the one before it
// left: the owned count goes from 7 to 0 and the icon of stone 3 disappears.
TEST_F(UI_StoneRequireIconNodeTest, InitShowsTheRequiredAndTheOwnedAmounts) {
    UI_StoneRequireIconNode* cell = spawn();
    ASSERT_NE(cell, nullptr);
    auto owned = std::make_shared<UserItem>();
    owned->itemId = stone3->item_id;
    owned->item = stone3;
    owned->qty = 7;
    cell->init(owned, 5);
    EXPECT_EQ(cell->stoneRequireLabel->text(), "5");
    EXPECT_EQ(cell->stoneCountValueLabel->text(), "7");
    EXPECT_EQ(cell->stoneCountLabel->text(), "Owned");
    ASSERT_TRUE(cell->stoneTexture->mainTexture());
    EXPECT_EQ(cell->stoneTexture->mainTexture()->name, "#item_200003-icon");
    EXPECT_EQ(cell->item(), stone3) << "callers find the cell by its item";

    // Given a bare item instead of a UserItem there is no owned quantity to read, so the count
    // shows 0 while the required amount is still 12.
    cell->init(stone4, 12);
    EXPECT_EQ(cell->stoneRequireLabel->text(), "12");
    EXPECT_EQ(cell->stoneCountValueLabel->text(), "0");
    EXPECT_FALSE(cell->stoneTexture->mainTexture()) << "no icon for stone 4: the texture stays empty";
    EXPECT_EQ(cell->item(), stone4);

    cell->init(std::shared_ptr<Item>(), 1);  // without an item no icon is looked up
    EXPECT_FALSE(cell->item());
    EXPECT_EQ(cell->stoneRequireLabel->text(), "1");
}

// Changes colours, visibility and texts of a cell and leaves a tween running, then sends it
// through the pool and checks that none of this reaches the next user.
TEST_F(UI_StoneRequireIconNodeTest, ACellComesBackFromThePoolInTheTemplatesLook) {
    UI_StoneRequireIconNode* cell = spawn();
    ASSERT_NE(cell, nullptr);
    // Read before anything touches the cell, as the reference for the comparison after the
    // respawn.
    const gui::Color templateColour = cell->stoneCountValueLabel->color();
    auto owned = std::make_shared<UserItem>();
    owned->item = stone3;
    owned->qty = 2;
    cell->init(owned, 9);
    // What a growth screen does to a cell it is short of.
    cell->stoneTexture->setColor(gui::Color(0.5f, 0.5f, 0.5f, 1));
    cell->stoneRequireLabel->setColor(gui::Color(1, 0, 0, 1));
    cell->stoneCountValueLabel->setColor(gui::Color(1, 0, 0, 1));
    cell->stoneCountLabel->gameObject()->setActive(false);
    TweenHelper::FadeInOutWithColor(cell->stoneCountValueLabel.get(), TweenHelper::Color32{255, 0, 0, 255}, 0.3f, 0.2f);
    // Ten steps of 0.05 carry the flash on by 0.5, so the label's colour is likely to be away from
    // its template value when the cell is despawned.
    step(10, 0.05f);
    cell->stoneCountValueLabel->gameObject()->setActive(false);
    // Without a tween still running here, the later check that the flashing stopped would pass
    // without proving anything.
    ASSERT_TRUE(tween::Tweens::isTweening(cell->stoneCountValueLabel.get()));

    engine::Transform* t = cell->transform();
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    EXPECT_TRUE(logs.contains("OnDespawned:")) << logs.dump();
    UI_StoneRequireIconNode* again = spawn();
    // Getting the same object back is what gives the checks below their meaning; a newly built
    // cell would have the template's look anyway.
    ASSERT_EQ(again, cell) << "the pool hands the same cell back";
    EXPECT_FALSE(tween::Tweens::isTweening(again->stoneCountValueLabel.get())) << "the flashing stopped";
    EXPECT_TRUE(again->stoneCountValueLabel->gameObject()->activeSelf());
    EXPECT_TRUE(again->stoneCountLabel->gameObject()->activeSelf());
    EXPECT_EQ(again->stoneCountValueLabel->text(), "0");
    const gui::Color c = again->stoneCountValueLabel->color();
    // The channels are compared as 8-bit values, which leaves tiny float differences out of
    // account. Alpha is checked against 255 on its own, because a fade cut short could leave the
    // label half transparent.
    EXPECT_EQ(TweenHelper::Color32::of(c).r, TweenHelper::Color32::of(templateColour).r);
    EXPECT_EQ(TweenHelper::Color32::of(c).g, TweenHelper::Color32::of(templateColour).g);
    EXPECT_EQ(TweenHelper::Color32::of(c).b, TweenHelper::Color32::of(templateColour).b);
    EXPECT_EQ(TweenHelper::Color32::of(c).a, 255);
    EXPECT_EQ(again->stoneTexture->color(), gui::Color(1, 1, 1, 1));
    EXPECT_EQ(again->stoneRequireLabel->color(), gui::Color(1, 1, 1, 1));
    EXPECT_FALSE(again->stoneTexture->mainTexture());
    EXPECT_FALSE(again->item());
}

// --- the hero-limit popup ----------------------------------------------------------------

class HeroLimitAnswers : public IPopupCallBack {
public:
    std::vector<std::pair<PopupButton, PopupState>> got;  // the button and the popup's state then
    // The state is read inside the callback, since by the time the test looks at it the popup may
    // have moved on.
    void onPopupBtnClick(PopupBaseControllerV2* p, PopupButton b) override { got.emplace_back(b, p->getPopStatus()); }
};

class HeroLimitPopupTest : public HeroWidgetsFixture {};

// Shows one popup three times and presses a different button each round, checking the order of
// closing and reporting.
TEST_F(HeroLimitPopupTest, EachButtonClosesThePopupFirstAndThenReportsItself) {
    // The template has to be registered before Create() can build a popup from it.
    HeroLimitPopupController::registerTemplate();
    auto* popup = PopupGManager::Create<HeroLimitPopupController>("HeroLimitPopup");
    ASSERT_NE(popup, nullptr);
    auto answers = std::make_shared<HeroLimitAnswers>();
    popup->popupName = PopupName::POPUP_HERO_LIMIT;
    popup->popupCallBack = PopupCallBackRef(answers);
    popup->popupTitle->setText(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
    popup->popupDesc->setText(LocalizationHelper::GetLocalizedString("[[popup_add_hero_limit_confirm]]"));
    popup->leftButtonText->setText("Buy");
    popup->centerButtonText->setText("Merge");
    popup->rightButtonText->setText("Back");

    // The names are those of the popup's child objects, which the loop looks up with find().
    const std::vector<std::pair<const char*, PopupButton>> buttons = {
        {"LeftButton", PopupButton::LEFT}, {"CenterButton", PopupButton::CENTER}, {"RightButton", PopupButton::RIGHT}};
    for (size_t i = 0; i < buttons.size(); ++i) {
        PopupGManager::ShowPopUp(popup, true);
        // The click has to wait for NORMAL, because a press in another state is not reported, as
        // the last check of this test shows.
        ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; })) << buttons[i].first;
        gui::UICamera::click(popup->transform()->find(buttons[i].first)->gameObject());
        // One click adds exactly one answer, so round i ends with i + 1 entries. This is an assert
        // because got[i] is read next.
        ASSERT_EQ(answers->got.size(), i + 1) << buttons[i].first;
        EXPECT_EQ(answers->got[i].first, buttons[i].second);
        EXPECT_EQ(answers->got[i].second, PopupState::CLOSING) << "closing began before the answer";
        // The same popup is shown again in the next round, so its closing has to run to the end
        // first.
        ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::INACTIVE; }));
        // The popup changed none of its texts itself.
        EXPECT_EQ(popup->popupTitle->text(), "Notice");
        EXPECT_EQ(popup->popupDesc->text(), "Your hero box is full.");
        EXPECT_EQ(popup->leftButtonText->text(), "Buy");
        EXPECT_EQ(popup->centerButtonText->text(), "Merge");
        EXPECT_EQ(popup->rightButtonText->text(), "Back");
    }
    // A press outside NORMAL reports nothing.
    gui::UICamera::click(popup->transform()->find("LeftButton")->gameObject());
    // The popup is INACTIVE after the third round, so this extra click leaves the count at 3.
    EXPECT_EQ(answers->got.size(), 3u);
}

}  // namespace
