// The message popup from its own template: reward cells in their fixed order, the button
// row of each type, the text block with and without reward, and reuse across messages.
#include <gtest/gtest.h>

#include "SocialFixture_test.h"
#include "platform/gui/UIScrollView.h"
#include "social/MessagePopupController.h"
#include "ui/UIBetterGrid.h"
#include "ui/UI_ItemInfo.h"

namespace {

using socialtest::gift;
using socialtest::mail;

// Creates the popup through PopupGManager from its registered template, so the wiring done in
// buildTemplate is tested together with showPopUp. Each test gets its own SetUp and may show
// several messages on the same popup.
class MessagePopupTest : public socialtest::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        MessagePopupController::registerTemplate();
        popup = PopupGManager::Create<MessagePopupController>(MessagePopupController::kTemplateName);
        ASSERT_TRUE(popup);
        // The popup framework activates the popup before its showPopUp hook runs.
        popup->gameObject()->setActive(true);
    }
    // Parses the block as a message and shows it without despawning the popup in between, so the
    // clean-up at the start of showPopUp is what separates two messages.
    void showMessage(const Value& block) {
        auto m = std::make_shared<MessageData>();
        m->messageDict = std::make_shared<Value>(block);
        m->init(true);
        popup->messageData = m;
        popup->showPopUp();
    }
    // Holds the first sprite and the quantity text only. Rewards drawn on the second sprite have
    // to be checked on the cell itself.
    struct Cell {
        std::string sprite, text;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> cells() const {
        std::vector<Cell> out;
        for (auto* c : popup->rewardCells()) out.push_back({c->uiSprite->spriteName(), c->text()});
        return out;
    }
    // The active state of the rows in the order General, Gift, Constellation.
    std::vector<bool> rows() const {
        return {popup->buttonStyle1->activeSelf(), popup->buttonStyle2->activeSelf(), popup->buttonStyle3->activeSelf()};
    }
    MessagePopupController* popup = nullptr;
};

TEST_F(MessagePopupTest, CoinsThenSilverKeysEachGetACellInTheFixedOrder) {
    showMessage(gift(1, R"({"item":{"500001":2},"coin":100})"));
    // The item stands before the coin in the JSON, yet the coin cell comes first: the order is
    // that of the rules, not of the bundle.
    EXPECT_EQ(cells(), (std::vector<Cell>{{"item2", "x100"}, {"IconKeySilver", "x2"}}));
    EXPECT_TRUE(popup->uiGrid->gameObject()->activeSelf());
    EXPECT_FALSE(popup->msgScrollView->gameObject()->activeSelf());
    EXPECT_EQ(rows(), (std::vector<bool>{false, true, false}));
}

TEST_F(MessagePopupTest, ASecondMessageLeavesNoCellOfTheFirst) {
    showMessage(gift(1, R"({"coin":1,"credit":2,"energy":3,"power":4,"hero_limit":5})"));
    ASSERT_EQ(popup->rewardCells().size(), 5u);
    EXPECT_EQ(popup->rewardCells()[2]->uiSpriteB->spriteName(), "ShopIcon001") << "energy shows on the second sprite";
    EXPECT_EQ(popup->rewardCells()[2]->text(), "x3");
    showMessage(gift(2, R"({"friend_limit":5})"));
    // Five cells were shown before; had they stayed under the grid, this would count six.
    ASSERT_EQ(popup->rewardCells().size(), 1u);
    EXPECT_EQ(popup->rewardCells()[0]->uiSpriteB->spriteName(), "ShopIcon003");
}

TEST_F(MessagePopupTest, ARewardWithAnEmptyTextShowsTheGridAndAnEmptyDescription) {
    // The content is empty but a reward is present, which shows that the layout follows the reward
    // and not the text.
    showMessage(mail(3, "Gift", 2, R"({"reward":{"coin":7}})", 1700000000, "T", ""));
    EXPECT_TRUE(popup->uiGrid->gameObject()->activeSelf());
    EXPECT_TRUE(popup->uiDesc->gameObject()->activeSelf());
    EXPECT_EQ(popup->uiDesc->text(), "");
    EXPECT_EQ(cells(), (std::vector<Cell>{{"item2", "x7"}}));
}

TEST_F(MessagePopupTest, EachTypeShowsItsButtonRowAndNoneShowsNoRow) {
    struct Case {
        const char* type;
        std::vector<bool> rows;
    };
    // The types run on one popup, so a row left on by the previous case fails the next one.
    for (const auto& c : {Case{"General", {true, false, false}}, Case{"Gift", {false, true, false}},
                          Case{"Constellation", {false, false, true}}, Case{"None", {false, false, false}}}) {
        showMessage(mail(4, c.type));
        EXPECT_EQ(rows(), c.rows) << c.type;
    }
    // An empty message (a "mi" block that is no object) shows no row either.
    popup->messageData = std::make_shared<MessageData>();
    // The message is empty but not null, so showPopUp passes its early return and finds no type
    // with a row.
    popup->showPopUp();
    EXPECT_EQ(rows(), (std::vector<bool>{false, false, false}));
}

TEST_F(MessagePopupTest, TitleAndTextLookUpEachTokenAndAShortTextIsCentredALongOneScrollsFromTheTop) {
    showMessage(mail(5, "General", 1, "", 1700000000, "[[mail_a]], [[mail_b]]", "[[mail_a]]"));
    // Both tokens are replaced separately and the comma between them is kept.
    EXPECT_EQ(popup->uiTitle->text(), "Hello, friend");
    EXPECT_EQ(popup->noItemMsgLabel->text(), "Hello");
    EXPECT_TRUE(popup->msgScrollView->gameObject()->activeSelf());
    EXPECT_FALSE(popup->uiGrid->gameObject()->activeSelf());
    // One word is far lower than the 200 units of the view, so there is nothing to scroll.
    EXPECT_EQ(popup->msgScrollView->contentPivot, gui::Pivot::Center);
    EXPECT_EQ(popup->dragScrollView->scrollView.get(), popup->msgScrollView.get());

    std::string longText;
    // Sixty times 24 characters gives 1440, which wraps at a width of 420 to more than the view
    // can hold. The pivot must then change from the centre set by the short message.
    for (int i = 0; i < 60; ++i) longText += "line of the long letter ";
    showMessage(mail(6, "General", 1, "", 1700000000, "Long", longText));
    EXPECT_EQ(popup->msgScrollView->contentPivot, gui::Pivot::TopLeft);
    EXPECT_EQ(popup->noItemMsgLabel->text(), longText) << "a text that is no key shows as it is";
}

}  // namespace
