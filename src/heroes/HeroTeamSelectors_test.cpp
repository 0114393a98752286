// The team-slot and the whole-team selectors as the teams tab uses them: made from their
// templates, offered the stored heroes, answered by a real team page, tapped through the
// icons' own events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "heroes/FilterBaseController.h"
#include "heroes/HeroSelectorPopupController.h"
#include "heroes/HeroTeamSelectorPopupController.h"
#include "heroes/HeroTeamsWorld_test.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_TeamEditNode.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "ui/PopupGManager.h"

namespace {

using SlotPickRoll = UserHeroTeam::JobRoll;

// Base of both selector suites, adding a spawned team page and a record of what that page reports.
// The record fills only through the callback set in page(), so a test that makes no page leaves it
// empty.
class TeamSelectorsFixture : public heroteamsworld::HeroTeamsWorld {
protected:
    // A page of the stored team, answering the selector as on the teams tab.
    UI_TeamEditNode* page(int teamIndex) {
        // The page hangs under the UIRoot that SetUp has already created; first() returns that
        // one.
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, UI_TeamEditNode::poolTemplate(),
                                                      gui::UIRoot::first()->transform());
        auto* p = t ? t->gameObject()->getComponent<UI_TeamEditNode>() : nullptr;
        // The gtest ASSERT macros need a function returning void, so this helper, which returns
        // the page, has to use EXPECT.
        EXPECT_NE(p, nullptr);
        auto teams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>(true);
        // teamIndex counts from zero in the stored list: page(0) shows the team with id 1, whose
        // leader is hero 11.
        p->init(nullptr, teamIndex, (*teams)[static_cast<size_t>(teamIndex)]);
        // Both the index and the shared team pointer are kept, so a test can check that the
        // reported team is the page's own object.
        p->teamEditCallBack = [this](int index, std::shared_ptr<UserHeroTeam> team) { reports.emplace_back(index, team); };
        return p;
    }
    std::vector<std::pair<int, std::shared_ptr<UserHeroTeam>>> reports;
};

// --- the team-slot selector ---------------------------------------------------------------

class HeroSelectorPopupTest : public TeamSelectorsFixture {
protected:
    // Prepares the popup for one position of the page. The heroes go in before rebuild() and the
    // roll after it; the tests count the entries only once the popup is shown, when they must fit
    // the roll.
    HeroSelectorPopupController* open(UI_TeamEditNode* p, SlotPickRoll roll) {
        auto* popup = PopupGManager::Create<HeroSelectorPopupController>(HeroSelectorPopupController::kTemplateName);
        EXPECT_NE(popup, nullptr);
        popup->userHeroList = storedHeroes();
        popup->rebuild();
        popup->targetJobRoll = roll;
        popup->team = p->Team();
        popup->teamEditCallBack = p;
        HeroEditSlot* slot = p->GetSlotByJobRoll(roll);
        // A missing slot and a slot without a hero both give kNoHero. For Member_2 on page(0) the
        // id is 13, the hero whose frame the second test expects to see.
        popup->selectedUserHeroId = slot && slot->hero() ? slot->hero()->userHeroId : HeroSelectorPopupController::kNoHero;
        // Returns only after stepping towards the NORMAL state, so the tests tap a popup that has
        // finished opening.
        EXPECT_TRUE(showPopup(popup));
        return popup;
    }
};

// The world has five heroes, so a leader sees 5 icons and a member 6, the extra one at the front
// without a hero. Picking that one must remove hero 12 from position member 1.
TEST_F(HeroSelectorPopupTest, OnlyMemberPositionsOfferTheEmptyEntryAndPickingItEmptiesThePosition) {
    UI_TeamEditNode* p = page(0);
    auto* popup = open(p, SlotPickRoll::Leader);
    ASSERT_EQ(popup->_heroIconNodes.size(), 5u) << "the leader has no empty entry";
    for (const auto& i : popup->_heroIconNodes) EXPECT_TRUE(i->userHero());
    EXPECT_EQ(popup->titleLabel->text(), "Choose a leader");
    PopupGManager::ClosePopUp(popup, false);
    // The engine runs on for a few steps after the close, before the same template is opened for
    // another position.
    step(3);

    popup = open(p, SlotPickRoll::Member_1);
    ASSERT_EQ(popup->_heroIconNodes.size(), 6u) << "rebuilt for the member, empty entry first";
    UI_HeroIconNode* empty = popup->_heroIconNodes.front().get();
    EXPECT_FALSE(empty->userHero());
    EXPECT_EQ(popup->titleLabel->text(), "Choose a hero");
    empty->OnHeroSelected();
    EXPECT_EQ(sounds(), std::vector<std::string>{"#sfx_001"});
    // Compared with NORMAL rather than with a closed state, because the popup may still be on its
    // way out right after the tap.
    EXPECT_NE(popup->getPopStatus(), PopupState::NORMAL) << "a pick closes the popup";
    // An emptied position has no key at all in the map, so code that walks teamHeroDict does not
    // meet a null hero there.
    EXPECT_EQ(p->Team()->teamHeroDict.count(SlotPickRoll::Member_1), 0u) << "the position is gone from the team";
    EXPECT_EQ(p->GetSlotByJobRoll(SlotPickRoll::Member_1)->hero(), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 0);
    // Compares shared pointers: the report must carry the very team the page holds, not an equal
    // copy.
    EXPECT_EQ(reports[0].second, p->Team());
    EXPECT_TRUE(p->GetSlotByJobRoll(SlotPickRoll::Member_1)->emptyLabel->gameObject()->activeSelf());
}

// In use means held by another position of this same team. Hero 14 leads team 2 and is still free
// here, and 15 is free although it is of the same kind as 12, so the test goes by the owned hero's
// id and not by its kind.
TEST_F(HeroSelectorPopupTest, TheOtherPositionsHeroesAreRefusedAndTheCurrentOneMayBePickedAgain) {
    UI_TeamEditNode* p = page(0);  // leader 11, member 1 12, member 2 13
    auto* popup = open(p, SlotPickRoll::Member_2);
    struct Case {
        int32_t id;
        bool inUse;
        bool frame;
    };
    // 11 and 12 sit in the other two positions and are refused; 13 fills the position being
    // edited, so it has the frame and stays pickable; 14 and 15 have neither mark.
    for (const Case& c : {Case{11, true, false}, Case{12, true, false}, Case{13, false, true}, Case{14, false, false},
                          Case{15, false, false}}) {
        UI_HeroIconNode* icon = iconOf(popup, c.id);
        ASSERT_NE(icon, nullptr) << c.id;
        EXPECT_EQ(bool(icon->IsInUse), c.inUse) << c.id;
        EXPECT_EQ(frameShown(icon), c.frame) << c.id;
    }
    // A refused tap plays the other sound, writes a log line and reports nothing, and the popup
    // stays open for another try.
    iconOf(popup, 11)->OnHeroSelected();
    iconOf(popup, 12)->OnHeroSelected();
    EXPECT_EQ(sounds(), (std::vector<std::string>{"#sfx_002", "#sfx_002"}));
    EXPECT_EQ(popup->getPopStatus(), PopupState::NORMAL) << "refusals keep the popup open";
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(logs.contains("OnHeroSelected: "));

    iconOf(popup, 13)->OnHeroSelected();
    EXPECT_EQ(sounds().back(), "#sfx_001");
    // Picking the hero already in the position changes nothing in the team but still counts as an
    // answer: one report, and the popup leaves NORMAL.
    ASSERT_EQ(reports.size(), 1u) << "the current hero is taken again";
    EXPECT_EQ(p->Team()->teamHeroDict.at(SlotPickRoll::Member_2)->userHeroId, 13);
    EXPECT_NE(popup->getPopStatus(), PopupState::NORMAL);
}

// --- the whole-team selector --------------------------------------------------------------

class HeroTeamSelectorPopupTest : public TeamSelectorsFixture {
protected:
    // Needs no team page: the popup gets its team straight from the stored list. The index counts
    // from zero, so open(2) is the empty team 3 and open(0) the full example, team 1.
    HeroTeamSelectorPopupController* open(int teamIndex) {
        auto* popup = PopupGManager::Create<HeroTeamSelectorPopupController>(HeroTeamSelectorPopupController::kTemplateName);
        EXPECT_NE(popup, nullptr);
        popup->userHeroList = storedHeroes();
        auto teams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>(true);
        popup->team = (*teams)[static_cast<size_t>(teamIndex)];
        EXPECT_TRUE(showPopup(popup));
        return popup;
    }
    // Owned hero ids in position order, with 0 for a free position; the world's ids are 11 to 15,
    // so 0 cannot be mistaken for a hero.
    static std::vector<int32_t> positions(const HeroTeamSelectorPopupController* popup) {
        std::vector<int32_t> out;
        for (const auto& p : popup->_selectedIconNodes) out.push_back(p ? p->userHero()->userHeroId : 0);
        return out;
    }
    // The numbers shown on the chosen icons, 0 for a free position. A badge gives the position and
    // not the order of taps: hero 15, tapped last, shows 2 once it takes the second position.
    static std::vector<int> badges(const HeroTeamSelectorPopupController* popup) {
        std::vector<int> out;
        for (const auto& p : popup->_selectedIconNodes) out.push_back(p ? p->CountValue.get() : 0);
        return out;
    }
};

// Runs a team from empty to full, through a gap and back to full.
TEST_F(HeroTeamSelectorPopupTest, TapsFillThePositionsInOrderAndAFreedPositionIsFilledFirst) {
    auto* popup = open(2);  // team 3, empty
    EXPECT_EQ(positions(popup), (std::vector<int32_t>{0, 0, 0, 0}));
    for (int32_t id : {11, 12, 13, 14}) iconOf(popup, id)->OnHeroSelected();
    EXPECT_EQ(positions(popup), (std::vector<int32_t>{11, 12, 13, 14}));
    EXPECT_EQ(badges(popup), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(popup->selectedValueLabel->text(), "4/4");
    // Freeing a position moves no one up: 13 and 14 keep positions 3 and 4, which leaves the gap
    // at position 2 for the next tap.
    iconOf(popup, 12)->OnHeroSelected();
    EXPECT_EQ(positions(popup), (std::vector<int32_t>{11, 0, 13, 14}));
    EXPECT_FALSE(iconOf(popup, 12)->IsSelected);
    iconOf(popup, 15)->OnHeroSelected();
    EXPECT_EQ(positions(popup), (std::vector<int32_t>{11, 15, 13, 14}));
    EXPECT_EQ(badges(popup), (std::vector<int>{1, 2, 3, 4}));
    // Only the difference matters for the refused tap, so the count is taken just before it.
    const size_t soundsBefore = sounds().size();
    iconOf(popup, 12)->OnHeroSelected();
    EXPECT_EQ(positions(popup), (std::vector<int32_t>{11, 15, 13, 14})) << "a fifth hero finds no position";
    EXPECT_FALSE(iconOf(popup, 12)->IsSelected);
    EXPECT_EQ(sounds().size(), soundsBefore) << "and makes no sound";
    // Four picks, the release of 12 with its own sound, then the pick of 15 make six entries; the
    // refused tap on 12 adds none.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"#sfx_001", "#sfx_001", "#sfx_001", "#sfx_001", "#sfx_002", "#sfx_001"}));
}

// A hero hidden by the filter must not stay in the team unseen, so filtering also takes away its
// position.
TEST_F(HeroTeamSelectorPopupTest, TheTeamIsPreselectedAndAFilteredOutPickLosesItsPosition) {
    auto* popup = open(0);  // leader 11 (fire), member 1 12 (fire), member 2 13 (water)
    EXPECT_EQ(positions(popup), (std::vector<int32_t>{11, 12, 13, 0}));
    EXPECT_EQ(badges(popup), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(popup->selectedValueLabel->text(), "3/4");
    // Hero 13 is of kind 2003, which has element 2, and drops out. Its position becomes 0, the two
    // fire heroes stay where they were, and the count falls from 3/4 to 2/4.
    popup->filter->Filter(FilterBaseController::ElementType::Fire, FilterBaseController::SortMode::Order);
    EXPECT_FALSE(iconOf(popup, 13)->gameObject()->activeSelf());
    EXPECT_EQ(positions(popup), (std::vector<int32_t>{11, 12, 0, 0}));
    EXPECT_FALSE(iconOf(popup, 13)->IsSelected);
    EXPECT_EQ(popup->selectedValueLabel->text(), "2/4");
}

// Both buttons are off at 0/4 and on from the first pick. The missing leader is a separate check,
// made when the confirm button is pressed.
TEST_F(HeroTeamSelectorPopupTest, TheButtonsFollowTheCountAndNoLeaderMeansNoConfirm) {
    auto* popup = open(2);
    EXPECT_EQ(popup->selectedValueLabel->text(), "0/4");
    EXPECT_FALSE(popup->okButton->isEnabled());
    EXPECT_FALSE(popup->cancelButton->isEnabled());
    // Any hero can lead: the first tap in an empty team goes to position 1, so 14 becomes the
    // leader.
    iconOf(popup, 14)->OnHeroSelected();
    EXPECT_EQ(popup->selectedValueLabel->text(), "1/4");
    EXPECT_TRUE(popup->okButton->isEnabled());
    EXPECT_TRUE(popup->cancelButton->isEnabled());
    popup->onLeftBtnClick();
    EXPECT_EQ(positions(popup), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_FALSE(iconOf(popup, 14)->IsSelected);
    EXPECT_EQ(popup->selectedValueLabel->text(), "0/4");
    EXPECT_FALSE(popup->okButton->isEnabled());
    EXPECT_FALSE(popup->cancelButton->isEnabled());
    EXPECT_EQ(popup->getPopStatus(), PopupState::NORMAL) << "clearing keeps the popup open";

    iconOf(popup, 11)->OnHeroSelected();
    iconOf(popup, 12)->OnHeroSelected();
    iconOf(popup, 11)->OnHeroSelected();  // the leader leaves
    // Hero 12 stays a member and does not move up when the leader's position is freed, so the team
    // has one hero and no leader.
    EXPECT_EQ(positions(popup), (std::vector<int32_t>{0, 12, 0, 0}));
    // The handler is called directly and not through the button, so the refusal must come from the
    // handler itself, whatever the button's state.
    popup->onRightBtnClick();
    EXPECT_TRUE(logs.contains("Choose a leader first"));
    EXPECT_EQ(popup->getPopStatus(), PopupState::NORMAL);
}

}  // namespace
