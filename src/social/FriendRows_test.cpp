// The two friend rows: the texts each shows of a player and the leader hero, the skill
// markers, the critical-chance bar, the last-active alignment, the drag forwarders, the
// icon, a player without a usable leader hero, and the blank row after reset.
#include <gtest/gtest.h>

#include "foundation/AssetBundleManager.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "heroes/UI_ShowDetail.h"
#include "net/InfoController.h"
#include "platform/engine/Assets.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "social/FriendFixture_test.h"
#include "social/UI_FriendListNode.h"
#include "social/UI_FriendNode.h"

namespace {

using friendtest::friendEntry;
using friendtest::friendModel;

// Spawns both kinds of row from pool templates and fakes icons in the asset bundles. The players
// come from the friendtest helpers, where friendEntry takes the id, name and friend status first,
// and further on the player level, the leader, the leader's level and the skill countdown.
class FriendRowsTest : public friendtest::FriendTest {
protected:
    // Going through the UI pool instead of building the row directly lets the tests despawn it and
    // look at what the reset leaves.
    UI_FriendListNode* listRow() {
        auto* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, listTemplate);
        return t->gameObject()->getComponent<UI_FriendListNode>();
    }
    UI_FriendNode* heroRow() {
        auto* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, nodeTemplate);
        return t->gameObject()->getComponent<UI_FriendNode>();
    }
    // Registers the asset and then puts a texture in the cache under the same key, so the lookup
    // in showIcon finds it. The key must be the full asset name, such as "#hero_001-icon", not the
    // bare asset_key.
    std::shared_ptr<engine::TextureAsset> registerIcon(const std::string& key) {
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto tex = std::make_shared<engine::TextureAsset>();
        tex->name = key;
        bundles->RegisterAsset(key, {{"type", "texture"}});
        bundles->AddCache(key, tex, true);
        return tex;
    }
    static bool shown(const engine::Ref<gui::UISprite>& s) { return s->gameObject()->activeSelf(); }

    // Member initialisers run while the fixture is constructed, so both templates exist before
    // SetUp, and each test gets its own pair.
    std::shared_ptr<engine::PoolTemplate> listTemplate = UI_FriendListNode::buildTemplate();
    std::shared_ptr<engine::PoolTemplate> nodeTemplate = UI_FriendNode::buildTemplate();
};

// Level 50 is the maximum of the leader used here and 49 sits just below it, so an off-by-one in
// the comparison would fail one of the two cases. The rows also differ in how they write the
// player: "Lv 12" in the hero cell, but "Lv12" and a name followed by the id in the compact row.
TEST_F(FriendRowsTest, TheHeroCellShowsMaxAtTheMaximumLevelWhileTheCompactRowAlwaysShowsTheNumber) {
    struct Case {
        int level;
        const char* cell;
        const char* compact;
    };
    for (const Case& c : {Case{50, "MAX", "50"}, Case{49, "49", "49"}, Case{1, "1", "1"}}) {
        SCOPED_TRACE(c.level);
        auto f = friendModel(friendEntry(1201, "Mira", 1, 1000, 12, 1, c.level));
        auto* node = heroRow();
        node->init(f);
        EXPECT_EQ(node->heroLevelLabel->text(), c.cell);
        EXPECT_EQ(node->userLvLabel->text(), "Lv 12");
        auto* row = listRow();
        row->init(f, false, "Remove");
        EXPECT_EQ(row->heroLevelLabel->text(), c.compact);
        EXPECT_EQ(row->userNameLabel->text(), "Mira(1201)");
        EXPECT_EQ(row->userLvLabel->text(), "Lv12");
    }
}

// The first case fixes the hero's maximum at 0.5, since a chance of 0.25 fills half the bar. A
// chance of 0.8 would then be 1.6 of the maximum and is held at 1.0, while the text still gives
// the true 80%.
TEST_F(FriendRowsTest, TheCriticalBarIsTheChanceOverTheHeroMaximumAndFullAboveIt) {
    struct Case {
        double chance;
        float bar;
        const char* text;
    };
    for (const Case& c : {Case{0.25, 0.5f, "25%"}, Case{0.8, 1.0f, "80%"}, Case{0.0, 0.0f, "0%"}}) {
        SCOPED_TRACE(c.chance);
        Value e = friendEntry(1201, "Mira", 1);
        // The chance is written into the raw entry before friendModel parses it, so the value
        // passes through the same parsing as the rest of the player's data.
        e["leader"]["critical_chance"] = c.chance;
        auto* node = heroRow();
        node->init(friendModel(e));
        EXPECT_FLOAT_EQ(node->heroCriBar->value(), c.bar);
        EXPECT_EQ(node->criChanceLabel->text(), c.text);
        EXPECT_EQ(node->hpLabel->text(), "200");
        EXPECT_EQ(node->atkLabel->text(), "100");
        EXPECT_EQ(node->criLabel->text(), "30");
    }
}

// The leader's feeding bonuses as every hero screen shows them: the single-precision rate
// to a whole percent, halves away from zero.
TEST_F(FriendRowsTest, TheLeadersFeedingBonusesAreWholePercentsOfItsSinglePrecisionRates) {
    auto f = friendModel(friendEntry(1201, "Mira", 1));
    ASSERT_TRUE(f->userHero && f->userHero->heroData);
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    ASSERT_NE(settings, nullptr);
    auto row = std::make_shared<HeroSwallowData>();
    // The row carries the leader's own rarity and swallow count, so that it is the one matching
    // this hero.
    row->rarity = f->userHero->heroData->rarity;
    row->swallow_count = f->userHero->swallowCount;
    // 0.145 has no exact float: the stored value is slightly below it. Multiplied by 100 in single
    // precision it rounds to 14.5 and so to 15, whereas in double precision it stays near
    // 14.4999996 and would give 14.
    row->ex_hp_rate = 0.145f;
    // 0.125 is exact and gives 12.5, which goes to 13 away from zero; rounding halves to even
    // would give 12.
    row->ex_attack_rate = 0.125f;
    // 0.4 percent rounds down to zero, and the label still shows "+0%" instead of going blank.
    row->ex_critical_rate = 0.004f;
    settings->heroSwallowDataList = std::make_shared<std::vector<std::shared_ptr<HeroSwallowData>>>(
        std::vector<std::shared_ptr<HeroSwallowData>>{row});
    // The table was replaced without the hero's knowledge, so the hero is marked as changed before
    // a row reads its bonuses.
    f->userHero->markAsChanged();
    auto* node = heroRow();
    node->init(f);
    EXPECT_EQ(node->hpExLabel->text(), "+15%");
    EXPECT_EQ(node->atkExLabel->text(), "+13%");
    EXPECT_EQ(node->criExLabel->text(), "+0%");
}

// The same row is set up twice, first with the button hidden and then with it shown, so the second
// half also proves that init undoes the right alignment and brings the button back.
TEST_F(FriendRowsTest, TheLastActiveTextTakesTheButtonsPlaceWhenTheButtonIsHidden) {
    auto f = friendModel(friendEntry(1201, "Mira", 1));
    auto* row = listRow();
    row->init(f, true, "");
    EXPECT_EQ(row->lastLoginLabel->alignment(), gui::UILabel::Alignment::Right);
    EXPECT_FALSE(row->confirmBtn->gameObject()->activeSelf());
    EXPECT_FALSE(row->lastLoginLabel->text().empty());
    row->init(f, false, "Remove");
    EXPECT_EQ(row->lastLoginLabel->alignment(), gui::UILabel::Alignment::Left);
    EXPECT_TRUE(row->confirmBtn->gameObject()->activeSelf());
    EXPECT_EQ(row->buttonLabel->text(), "Remove");
}

// Exactly one marker is on in each case: the first for a friend, the second for either direction
// of an invitation, the third for a stranger. A countdown of 3 puts 3 in the first label and 6 in
// the second, whichever of those two markers is showing.
TEST_F(FriendRowsTest, SkillMarkersFollowTheFriendStatusAndTheCountdown) {
    struct Case {
        const char* name;
        int status;
        bool t1, t2, t3;
        const char* label1;
        const char* label2;
    };
    const Case cases[] = {
        {"stranger", 0, false, false, true, "7", "7"},  // labels left as they were
        {"friend", 1, true, false, false, "3", "6"},
        {"invited", 2, false, true, false, "3", "6"},
        {"inviting", 3, false, true, false, "3", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* node = heroRow();
        // 7 is neither of the numbers init would write, so a 7 found afterwards proves that the
        // label was not touched.
        node->skillCountDownLabelT1->setText("7");
        node->skillCountDownLabelT2->setText("7");
        node->init(friendModel(friendEntry(1201, "Mira", c.status, 1000, 10, 1, 20, 3)));
        EXPECT_EQ(shown(node->skillCountDownT1), c.t1);
        EXPECT_EQ(shown(node->skillCountDownT2), c.t2);
        EXPECT_EQ(shown(node->skillCountDownT3), c.t3);
        EXPECT_EQ(node->skillCountDownLabelT1->text(), c.label1);
        EXPECT_EQ(node->skillCountDownLabelT2->text(), c.label2);
        // The next case can get this very row back with its markers as they are now, so init must
        // also switch off what an earlier player had switched on.
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
}

// A row remembers the scroll view it was last given and passes it on only when the value differs.
// The test makes that visible by changing a forwarder directly: if the row passed the same view on
// again, the forwarder would point back to the first list.
TEST_F(FriendRowsTest, SettingTheSameScrollViewAgainLeavesTheDragForwardersAlone) {
    auto* a = engine::GameObject::create("ListA")->addComponent<gui::UIScrollView>();
    auto* b = engine::GameObject::create("ListB")->addComponent<gui::UIScrollView>();
    auto* row = listRow();
    auto* node = heroRow();
    row->setScrollView(a);
    node->setScrollView(a);
    EXPECT_EQ(row->dragScrollView->scrollView.get(), a);
    EXPECT_EQ(row->iconDragScrollView->scrollView.get(), a);
    EXPECT_EQ(node->iconDragScrollView->scrollView.get(), a);
    // Pointed elsewhere behind the rows' back: the same value again does not touch them.
    row->dragScrollView->scrollView = engine::Ref<gui::UIScrollView>(b);
    node->dragScrollView->scrollView = engine::Ref<gui::UIScrollView>(b);
    row->setScrollView(a);
    node->setScrollView(a);
    EXPECT_EQ(row->dragScrollView->scrollView.get(), b);
    EXPECT_EQ(node->dragScrollView->scrollView.get(), b);
    // A different view does go through. The icon's forwarder is the one to check, because it still
    // pointed at the first list, while the other had already been moved to the second by hand.
    row->setScrollView(b);
    EXPECT_EQ(row->iconDragScrollView->scrollView.get(), b);
    EXPECT_EQ(row->scrollView(), b);
}

// Follows one row through three states: an icon that is found, a second player whose icon is
// missing, and a return through the pool. The old texture survives the missing icon, but not the
// reset.
TEST_F(FriendRowsTest, TheIconIsTheLeadersTextureAndAMissingOneKeepsThePreviousTexture) {
    auto icon = registerIcon("#hero_001-icon");
    auto* row = listRow();
    row->init(friendModel(friendEntry(1201, "Mira", 1, 1000, 10, 1)), false, "");
    EXPECT_EQ(row->iconTexture->mainTexture(), icon);
    EXPECT_EQ(row->uiShowDetail->userHero, row->friend_->userHero);
    // The second leader has content data but no registered icon, so this takes the failed-load
    // path, not the path for a player without a leader, which would clear the texture.
    row->init(friendModel(friendEntry(1202, "Oska", 1, 1000, 10, 2)), false, "");  // no water icon in the bundles
    EXPECT_EQ(row->iconTexture->mainTexture(), icon);
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, row->gameObject());
    auto* again = listRow();
    // The remaining checks mean something only if this is the same object; a freshly built row
    // would have no texture anyway.
    EXPECT_EQ(again, row) << "the pool gives the same row back";
    EXPECT_EQ(again->iconTexture->mainTexture(), nullptr);
    // With nothing to keep after the reset, the same failed load now leaves the icon empty.
    again->init(friendModel(friendEntry(1202, "Oska", 1, 1000, 10, 2)), false, "");
    EXPECT_EQ(again->iconTexture->mainTexture(), nullptr);
}

// A player without a leader, and one whose leader has no content row: no level, no icon,
// the detail helper off, in both rows; never a crash.
TEST_F(FriendRowsTest, APlayerWithoutAUsableLeaderShowsNoHeroLevelNoIconAndNoDetail) {
    auto icon = registerIcon("#hero_001-icon");
    // 0 stands for no leader at all, and 99 for a leader whose content row does not exist.
    for (int leader : {0, 99}) {
        SCOPED_TRACE(leader);
        auto f = friendModel(friendEntry(1201, "Mira", 1, 1000, 12, leader));
        auto* row = listRow();
        // The row first shows a player with a usable leader, so that the checks below prove the
        // icon and the detail helper are cleared, not merely never set.
        row->init(friendModel(friendEntry(1200, "Kai", 1, 1000, 10, 1)), false, "");
        ASSERT_EQ(row->iconTexture->mainTexture(), icon);
        row->init(f, false, "Remove");
        EXPECT_EQ(row->heroLevelLabel->text(), "");
        EXPECT_EQ(row->iconTexture->mainTexture(), nullptr);
        EXPECT_FALSE(row->uiShowDetail->enabled());
        EXPECT_EQ(row->uiShowDetail->userHero, nullptr);
        EXPECT_EQ(row->userNameLabel->text(), "Mira(1201)");

        auto* node = heroRow();
        node->init(f);
        EXPECT_EQ(node->heroLevelLabel->text(), "");
        EXPECT_EQ(node->iconTexture->mainTexture(), nullptr);
        EXPECT_FALSE(node->uiShowDetail->enabled());
        // The player is a friend, status 1, which would normally light the first marker; without a
        // usable leader the cell falls back to the third one.
        EXPECT_TRUE(shown(node->skillCountDownT3));
        EXPECT_FALSE(shown(node->skillCountDownT1));
        EXPECT_EQ(node->userNameLabel->text(), "Mira");
        // A usable leader switches the helper on again.
        row->init(friendModel(friendEntry(1200, "Kai", 1, 1000, 10, 1)), false, "");
        EXPECT_TRUE(row->uiShowDetail->enabled());
    }
}

// The row is given values that differ from the blank state and then despawned. Its pointer can
// still be read afterwards because the pool keeps the object for reuse instead of destroying it.
TEST_F(FriendRowsTest, ARowBackFromThePoolIsBlank) {
    auto* row = listRow();
    row->init(friendModel(friendEntry(1201, "Mira", 1)), false, "Remove");
    // The info text, the click handler, the disabled button and the scroll view are set by hand,
    // each away from its blank value, so that the reset has something to undo.
    row->infoLabel->setText("Lv20");
    gui::EventDelegate::add(row->eventTrigger->onClick, gui::EventDelegate([] {}));
    row->confirmBtn->setIsEnabled(false);
    row->setScrollView(engine::GameObject::create("List")->addComponent<gui::UIScrollView>());
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, row->gameObject());
    EXPECT_EQ(row->userNameLabel->text(), "");
    EXPECT_EQ(row->userLvLabel->text(), "Lv0");
    // Blank numeric labels read 0, which differs from the empty level text of a player without a
    // usable leader.
    EXPECT_EQ(row->heroLevelLabel->text(), "0");
    EXPECT_EQ(row->lastLoginLabel->text(), "");
    EXPECT_EQ(row->infoLabel->text(), "");
    EXPECT_TRUE(row->eventTrigger->onClick.empty());
    EXPECT_TRUE(row->confirmBtn->enabled());
    EXPECT_EQ(row->scrollView(), nullptr);
    // Letting go of the player matters as well: a row waiting in the pool would otherwise keep the
    // record alive.
    EXPECT_EQ(row->friend_, nullptr);

    auto* node = heroRow();
    node->init(friendModel(friendEntry(1201, "Mira", 1)));
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    EXPECT_EQ(node->userLvLabel->text(), "Lv0");
    // The blank bonus has no percent sign, unlike the "+0%" that init writes for a real rate of
    // zero.
    EXPECT_EQ(node->hpExLabel->text(), "+0");
    EXPECT_EQ(node->criChanceLabel->text(), "0%");
    EXPECT_EQ(node->skillCountDownLabelT1->text(), "0");
    EXPECT_FLOAT_EQ(node->heroCriBar->value(), 0.0f);
    // Status 1 lit this marker and the reset leaves it lit, so a reused cell depends on the next
    // init to set the markers.
    EXPECT_TRUE(shown(node->skillCountDownT1)) << "the markers keep their last state";
}

}  // namespace
