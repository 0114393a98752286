// The single and the multiple hero selector popups, as an opener uses them: made from their
// templates, shown animated, tapped through the icons' own events, answered through the
// opener's popup callback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/AssetBundleManager.h"
#include "heroes/FilterHelper.h"
#include "heroes/HeroListWorld_test.h"
#include "heroes/HeroMultipleSelectorPopupController.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "net/InfoController.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Input.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "tutorial/Tuto_Data.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

namespace {

using SelectorTestMode = FilterViewController::SortMode;

// Keeps the buttons in the order they arrive, so comparing the whole vector also catches a second
// answer that a check of the last button would miss.
class SelectorTestOpener : public IPopupCallBack {
public:
    std::vector<PopupButton> answers;
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton button) override { answers.push_back(button); }
};

// Common ground of both popup suites: five offered heroes, an opener that records answers, and two
// sound clips whose plays can be read back. The helpers are templates because the two popup
// classes share the members used here by name.
class HeroSelectorFixture : public herolisttest::HeroTableFixture {
protected:
    // The base fixture is set up first, since the heroes, popups and assets made here are built on
    // its world.
    void SetUp() override {
        HeroTableFixture::SetUp();
        PopupGManager::GetInstance();
        // Both clips go into the bundle cache up front, so a play during a test finds its asset at
        // once and shows up in sounds().
        for (const char* key : {"#sfx_001", "#sfx_002"}) {
            auto a = std::make_shared<engine::AudioClipAsset>();
            a->name = key;
            a->length = 30;  // still playing while a test reads it
            auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
            bundles->RegisterAsset(key, {{"type", "sound"}});
            bundles->AddCache(key, a, true);
        }
        opener = std::make_shared<SelectorTestOpener>();
        heroes = std::make_shared<UserHeroList>();
        // The ids run from 11 to 15, so a hero's index in the list is its id minus 11:
        // (*heroes)[3] is hero 14. The tests switch between the two forms.
        for (int k = 1; k <= 5; ++k) heroes->push_back(hero(10 + k, k, k));
    }
    // Every sound played so far, in order.
    std::vector<std::string> sounds() const {
        // Goes through the sources in list order and through the plays of each in turn; null
        // entries are skipped.
        std::vector<std::string> out;
        for (const auto& s : SoundGManager::GetInstance()->sfxList)
            if (s)
                for (const auto& p : s->plays()) out.push_back(p.clip);
        return out;
    }
    // Shows the popup animated and steps until it rests in NORMAL. Tests tap only after this,
    // because a tap during the show is ignored. The result is false when the state is not reached,
    // so callers assert it.
    template <typename P>
    bool show(P* popup) {
        PopupGManager::ShowPopUp(popup, true);
        return stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; });
    }
    // Finds an icon by user hero id, passing over null icons and icons without a hero. The result
    // is null for an id that is not offered, so tests that use it directly must ask for one of 11
    // to 15.
    template <typename P>
    UI_HeroIconNode* iconOf(P* popup, int userHeroId) const {
        for (const auto& i : popup->_heroIconNodes)
            if (i && i->userHero() && i->userHero()->userHeroId == userHeroId) return i.get();
        return nullptr;
    }
    // Held by the fixture so that the recorded answers can still be read after the popup has
    // closed.
    std::shared_ptr<SelectorTestOpener> opener;
    std::shared_ptr<UserHeroList> heroes;
};

// --- single ----------------------------------------------------------------------------------

class HeroSingleSelectorPopupTest : public HeroSelectorFixture {
protected:
    // The template has to be registered before Create can find it by name. Callers set the
    // per-test fields, such as heroesInUse or selectedHero, on the result before showing it.
    HeroSingleSelectorPopupController* make() {
        HeroSingleSelectorPopupController::registerTemplate();
        auto* p = PopupGManager::Create<HeroSingleSelectorPopupController>("HeroSingleSelectorPopup");
        // EXPECT_NE records the failure but lets the function run on, hence the separate return
        // before the pointer is used.
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        p->popupName = PopupName::POPUP_HERO_SELECTOR;
        p->popupCallBack = PopupCallBackRef(opener);
        p->userHeroList = heroes;
        return p;
    }
};

// Covers the whole refusal: the mark and its log line at build time, then a tap that gives no
// answer, no sound and no selected hero.
TEST_F(HeroSingleSelectorPopupTest, AnInUseHeroIsRefusedSilentlyAndThePopupStaysOpen) {
    auto* p = make();
    // Set before the show, because the in-use marks are put on while the icons are built.
    p->heroesInUse = {12};
    ASSERT_TRUE(show(p));
    UI_HeroIconNode* used = iconOf(p, 12);
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(used->IsInUse);
    EXPECT_TRUE(logs.contains("12 is in use"));
    used->OnHeroSelected();
    // A few frames pass before the state is read, so a close started by the tap would have begun
    // to show.
    step(3);
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    EXPECT_TRUE(opener->answers.empty());
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(p->selectedHero, nullptr);
}

// Follows one pick from tap to closed popup: sound, answer and selectedHero are there right after
// the tap, while the closing itself takes further frames.
TEST_F(HeroSingleSelectorPopupTest, AnAllowedHeroPlaysTheTakeSoundClosesAndAnswersRight) {
    auto* p = make();
    // Hero 11 is preset so that the later check proves a replacement: tapping 14 must leave
    // (*heroes)[3] in selectedHero.
    p->selectedHero = (*heroes)[0];
    ASSERT_TRUE(show(p));
    ASSERT_EQ(p->_heroIconNodes.size(), 5u);
    iconOf(p, 14)->OnHeroSelected();
    EXPECT_EQ(sounds(), std::vector<std::string>{"#sfx_001"});
    ASSERT_EQ(opener->answers, std::vector<PopupButton>{PopupButton::RIGHT});
    EXPECT_EQ(p->selectedHero, (*heroes)[3]);
    EXPECT_TRUE(stepUntil([&] { return p->getPopStatus() == PopupState::INACTIVE; }));
    // Shown again, the selection starts empty.
    ASSERT_TRUE(show(p));
    // Hero 14 was the last pick, so a leftover frame on its icon would mean the selection survived
    // the close.
    EXPECT_FALSE(iconOf(p, 14)->IsSelected);
}

// Leaving by the back key counts as a cancel: the opener gets LEFT and the preset hero 13 stays in
// selectedHero.
TEST_F(HeroSingleSelectorPopupTest, TheBackKeyAnswersLeftAndKeepsThePreset) {
    auto* p = make();
    p->selectedHero = (*heroes)[2];
    ASSERT_TRUE(show(p));
    // Press and release get a step each, so the popup sees the key go down in one frame and up in
    // a later one.
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    step();
    engine::Input::injectKeyUp(engine::KeyCode::Escape);
    step();
    EXPECT_EQ(opener->answers, std::vector<PopupButton>{PopupButton::LEFT});
    EXPECT_EQ(p->selectedHero, (*heroes)[2]);
}

// The same popup is shown twice with hero 12 locked throughout; only enableLock differs, so the
// mark and the refusal can come from nothing else.
TEST_F(HeroSingleSelectorPopupTest, LockedHeroesAreMarkedAndRefusedOnlyWithEnableLock) {
    (*heroes)[1]->locked = true;
    auto* p = make();
    ASSERT_TRUE(show(p));
    EXPECT_FALSE(iconOf(p, 12)->IsLock);
    p->onLeftBtnClick();
    // The popup must have finished closing before its flag is changed and it is shown again.
    ASSERT_TRUE(stepUntil([&] { return p->getPopStatus() == PopupState::INACTIVE; }));
    p->enableLock = true;
    ASSERT_TRUE(show(p));
    EXPECT_TRUE(iconOf(p, 12)->IsLock);
    iconOf(p, 12)->OnHeroSelected();
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    EXPECT_TRUE(sounds().empty());
}

// Runs the popup on both sides of the level-up step. Before it, the list order stands and no icon
// has a press handler; after it, the remembered sort applies and the handlers are present.
TEST_F(HeroSingleSelectorPopupTest, BeforeTheLevelUpTourTheOfferedOrderIsKeptAndALongPressOpensNoDetail) {
    auto tuto = std::make_shared<Tuto_Data>();
    // tutor_step is a bit mask, so this player has done every step except the level-up one.
    tuto->tutor_step = Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_LEVEL_UP;
    InfoController::GetInstance()->setInstanceInfo(tuto);
    // The player's remembered choice would sort by level.
    FilterHelper::SetFilterSettingByGroupId(FilterHelper::FilterGroup::HeroUpgrade,
                                            static_cast<FilterViewController::ElementType>(15), SelectorTestMode::Level);
    auto* p = make();
    ASSERT_TRUE(show(p));
    std::vector<int> listed;
    for (const auto& i : p->_heroIconNodes) listed.push_back(i->userHero()->userHeroId);
    // Sorting by level would have given 15 down to 11, so the ascending ids show that the
    // remembered choice was not applied.
    EXPECT_EQ(listed, (std::vector<int>{11, 12, 13, 14, 15}));
    // The show has also overwritten the remembered Level with Order, which is why the second half
    // of the test has to store Level again.
    EXPECT_EQ(FilterHelper::GetFilterSettingByGroupId(FilterHelper::FilterGroup::HeroUpgrade,
                                                      static_cast<FilterViewController::ElementType>(15),
                                                      SelectorTestMode::Order)
                  ->sortMode,
              SelectorTestMode::Order);
    // The trigger component is there in either case; what tells the two apart is whether its
    // onPress list has an entry.
    for (const auto& i : p->_heroIconNodes) {
        ASSERT_TRUE(i->pressTrigger);
        EXPECT_TRUE(i->pressTrigger->onPress.empty()) << "no long press";
    }
    // With the tour done, a new build sorts by the remembered choice and offers the detail.
    tuto->tutor_step = Tuto_Data::AllTutorSteps;
    FilterHelper::SetFilterSettingByGroupId(FilterHelper::FilterGroup::HeroUpgrade,
                                            static_cast<FilterViewController::ElementType>(15), SelectorTestMode::Level);
    p->onLeftBtnClick();
    ASSERT_TRUE(stepUntil([&] { return p->getPopStatus() == PopupState::INACTIVE; }));
    // The press handlers belong to the icons' build, so showing the popup again without a rebuild
    // would leave the old icons without them.
    p->rebuild();
    ASSERT_TRUE(show(p));
    for (const auto& i : p->_heroIconNodes) EXPECT_FALSE(i->pressTrigger->onPress.empty());
    // The displayed order is read from the grid's children, not from _heroIconNodes, because the
    // sort is judged by what the player sees.
    auto* cell = p->tableViewController->GetCell<UI_HeroMultipleSelectorTableCell>(0);
    std::vector<int> shown;
    for (engine::Transform* t : cell->uiGrid->GetChildList())
        shown.push_back(t->gameObject()->getComponent<UI_HeroIconNode>()->userHero()->userHeroId);
    EXPECT_EQ(shown, (std::vector<int>{15, 14, 13, 12, 11})) << "highest level first";
}

// --- multiple --------------------------------------------------------------------------------

class HeroMultipleSelectorPopupTest : public HeroSelectorFixture {
protected:
    // Unlike the single selector's make(), this one turns enableLock on, so a lock matters in
    // every test of this suite.
    HeroMultipleSelectorPopupController* make() {
        HeroMultipleSelectorPopupController::registerTemplate();
        auto* p = PopupGManager::Create<HeroMultipleSelectorPopupController>("HeroMultipleSelectorPopup");
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        p->popupName = PopupName::POPUP_HERO_MULTIPLE_SELECTOR;
        p->popupCallBack = PopupCallBackRef(opener);
        p->enableLock = true;
        p->userHeroList = heroes;
        return p;
    }
    // The numbers on the marked icons, in selection order. A correct selection of n icons gives 1
    // to n without gaps.
    static std::vector<int> badges(HeroMultipleSelectorPopupController* p) {
        std::vector<int> out;
        for (const auto& i : p->_selectedIconNodes) out.push_back(i->CountValue);
        return out;
    }
    // The marked heroes' ids in selection order; read together with badges() it tells which hero
    // carries which number.
    static std::vector<int> picked(HeroMultipleSelectorPopupController* p) {
        std::vector<int> out;
        for (const auto& i : p->_selectedIconNodes) out.push_back(i->userHero()->userHeroId);
        return out;
    }
};

// Takes a selection of at most three through filling up, refusing, taking back and confirming.
TEST_F(HeroMultipleSelectorPopupTest, PreselectedHeroesCountAgainstTheMaximumAndAFullSelectionRefuses) {
    auto* p = make();
    EXPECT_EQ(p->maxSelection, 10);
    p->maxSelection = 3;
    auto stranger = hero(99, 1);  // not offered: ignored
    // Three heroes are preselected, but 99 has no icon, so 14 and 12 take numbers 1 and 2 and one
    // place stays free.
    p->selectedHeroList = (UserHeroList{(*heroes)[3], stranger, (*heroes)[1]});
    ASSERT_TRUE(show(p));
    EXPECT_EQ(picked(p), (std::vector<int>{14, 12})) << "in preselected order";
    EXPECT_EQ(badges(p), (std::vector<int>{1, 2}));
    EXPECT_EQ(p->selectedValueLabel->text(), "2/3");
    iconOf(p, 11)->OnHeroSelected();
    EXPECT_EQ(badges(p), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->selectedValueLabel->text(), "3/3");
    // Three of three are marked, so hero 15 is turned away and the count stays.
    iconOf(p, 15)->OnHeroSelected();
    EXPECT_FALSE(iconOf(p, 15)->IsSelected);
    EXPECT_EQ(p->selectedValueLabel->text(), "3/3");
    // The first clip belongs to adding 11, the second to refusing 15; the preselected marks made
    // no sound.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"#sfx_001", "#sfx_002"}));
    // Taking one back renumbers.
    iconOf(p, 14)->OnHeroSelected();
    // With 14 gone, 12 moves from number 2 to 1 and 11 from 3 to 2.
    EXPECT_EQ(picked(p), (std::vector<int>{12, 11}));
    EXPECT_EQ(badges(p), (std::vector<int>{1, 2}));
    p->onRightBtnClick();
    ASSERT_EQ(opener->answers, std::vector<PopupButton>{PopupButton::RIGHT});
    // The confirm writes the marks back in selection order, so hero 12 comes before hero 11
    // although the offered list has them the other way round.
    ASSERT_EQ(p->selectedHeroList.size(), 2u);
    EXPECT_EQ(p->selectedHeroList[0], (*heroes)[1]);
    EXPECT_EQ(p->selectedHeroList[1], (*heroes)[0]);
}

// A lock set in the detail popup must reach the icon, the selection, the count and the opener's
// update callback, all from the one close event.
TEST_F(HeroMultipleSelectorPopupTest, LockingASelectedHeroInItsDetailDropsItAndRenumbers) {
    auto* p = make();
    std::vector<int> updated;
    p->userHeroUpdateCallback = [&updated](std::shared_ptr<UserHero> h) { updated.push_back(h->userHeroId); };
    p->selectedHeroList = (UserHeroList{(*heroes)[0], (*heroes)[1], (*heroes)[2]});
    ASSERT_TRUE(show(p));
    ASSERT_EQ(badges(p), (std::vector<int>{1, 2, 3}));
    // The detail popup locked the hero and closes: the icon's press-to-detail part answers.
    UI_HeroIconNode* second = iconOf(p, 12);
    // Set by hand so that the check below can see the close clear it.
    second->userHero()->isNew = true;
    second->userHero()->locked = true;
    second->closeDetail();
    EXPECT_TRUE(second->IsLock);
    EXPECT_FALSE(second->IsSelected);
    // Hero 13 keeps its place behind 11 and takes over number 2.
    EXPECT_EQ(picked(p), (std::vector<int>{11, 13}));
    EXPECT_EQ(badges(p), (std::vector<int>{1, 2}));
    EXPECT_EQ(p->selectedValueLabel->text(), "2/10");
    EXPECT_FALSE(second->userHero()->isNew);
    EXPECT_EQ(updated, std::vector<int>{12});
    // The cancel button answers LEFT and leaves the opener's list as it was.
    auto given = p->selectedHeroList;
    p->onLeftBtnClick();
    EXPECT_EQ(opener->answers, std::vector<PopupButton>{PopupButton::LEFT});
    // The marks were down to two by now, yet the list still holds all three heroes: only the
    // confirm writes it.
    EXPECT_EQ(p->selectedHeroList, given);
    EXPECT_EQ(given.size(), 3u);
}

// Two reasons for a tap to do nothing: the popup is still showing, or the hero is in use.
TEST_F(HeroMultipleSelectorPopupTest, AnInUseHeroCannotBePickedAndTapsDuringTheShowAreIgnored) {
    auto* p = make();
    p->heroesInUse = {13};
    // Called directly instead of through show(), which would wait until taps are accepted.
    PopupGManager::ShowPopUp(p, true);
    ASSERT_NE(p->getPopStatus(), PopupState::NORMAL);
    if (UI_HeroIconNode* early = iconOf(p, 11)) early->OnHeroSelected();
    EXPECT_TRUE(p->_selectedIconNodes.empty()) << "ignored while showing";
    ASSERT_TRUE(stepUntil([&] { return p->getPopStatus() == PopupState::NORMAL; }));
    iconOf(p, 13)->OnHeroSelected();
    EXPECT_TRUE(p->_selectedIconNodes.empty());
    EXPECT_TRUE(iconOf(p, 13)->IsInUse);
    EXPECT_EQ(p->selectedValueLabel->text(), "0/10");
}

// Pins down that a show reuses the table already built, so an opener that swaps the hero list has
// to call rebuild() itself.
TEST_F(HeroMultipleSelectorPopupTest, AnOpenerThatChangesTheListWithoutRebuildSeesThePreviousTable) {
    auto* p = make();
    p->selectedHeroList = {};
    ASSERT_TRUE(show(p));
    ASSERT_EQ(p->_heroIconNodes.size(), 5u);
    p->onLeftBtnClick();
    ASSERT_TRUE(stepUntil([&] { return p->getPopStatus() == PopupState::INACTIVE; }));
    auto fewer = std::make_shared<UserHeroList>(UserHeroList{(*heroes)[0], (*heroes)[1]});
    p->userHeroList = fewer;
    ASSERT_TRUE(show(p));
    EXPECT_EQ(p->_heroIconNodes.size(), 5u) << "the previous build";
    p->onLeftBtnClick();
    ASSERT_TRUE(stepUntil([&] { return p->getPopStatus() == PopupState::INACTIVE; }));
    std::vector<engine::Transform*> old;
    // The transforms are noted before the rebuild, which replaces the icon list they are reached
    // through.
    for (const auto& i : p->_heroIconNodes) old.push_back(i->transform());
    p->rebuild();
    for (engine::Transform* t : old) EXPECT_FALSE(spawned(t)) << "icons back in the pool";
    ASSERT_TRUE(show(p));
    EXPECT_EQ(p->_heroIconNodes.size(), 2u);
    // The table has one cell however many heroes are offered, since the icons sit in a grid inside
    // it.
    EXPECT_EQ(p->tableViewController->cellCount(), 1);
}

// A pooled popup is handed to the next opener, so lists, flags and icons of the last one must be
// gone by then.
TEST_F(HeroMultipleSelectorPopupTest, GoingBackToThePoolReleasesTheIconsAndForgetsTheOpenersData) {
    auto* p = make();
    auto given = (UserHeroList{(*heroes)[0]});
    p->selectedHeroList = given;
    p->heroesInUse = {12};
    ASSERT_TRUE(show(p));
    std::vector<engine::Transform*> icons;
    for (const auto& i : p->_heroIconNodes) icons.push_back(i->transform());
    HeroMultipleSelectorPopupController* pooled = p;  // kept by the pool, not destroyed
    // Closed without animation, so the popup can be despawned right away.
    PopupGManager::ClosePopUp(p, false);
    PopupGManager::DespawnPopup(p);
    step();
    for (engine::Transform* t : icons) EXPECT_FALSE(spawned(t));
    EXPECT_TRUE(pooled->selectedHeroList.empty());
    EXPECT_TRUE(pooled->heroesInUse.empty());
    EXPECT_FALSE(pooled->userHeroList);
    EXPECT_FALSE(pooled->enableLock);
    EXPECT_EQ(given.size(), 1u) << "the opener's list is its own";
}

// A preselected hero that is also in use starts out marked; one tap takes the mark away, and it
// cannot be set again.
TEST_F(HeroMultipleSelectorPopupTest, AMarkedHeroThatIsInUseLeavesTheSelectionWhenTapped) {
    auto* p = make();
    // The opener preselected a hero it also names as in use: shown marked, but not pickable.
    p->selectedHeroList = (UserHeroList{(*heroes)[0], (*heroes)[1]});
    p->heroesInUse = {11};
    ASSERT_TRUE(show(p));
    UI_HeroIconNode* used = iconOf(p, 11);
    ASSERT_TRUE(used->IsSelected);
    ASSERT_TRUE(used->IsInUse);
    used->OnHeroSelected();
    EXPECT_FALSE(used->IsSelected);
    // Losing the mark plays the same clip as a refusal, and no take sound is heard.
    EXPECT_EQ(sounds(), std::vector<std::string>{"#sfx_002"});
    EXPECT_EQ(picked(p), std::vector<int>{12}) << "its place goes with the mark";
    EXPECT_EQ(badges(p), std::vector<int>{1});
    p->onRightBtnClick();
    ASSERT_EQ(p->selectedHeroList.size(), 1u);
    EXPECT_EQ(p->selectedHeroList[0], (*heroes)[1]) << "the confirm hands back only the marked heroes";
}

}  // namespace
