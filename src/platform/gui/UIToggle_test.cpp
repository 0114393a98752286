// Toggles, radio groups and the small input controls.
#include "platform/gui/UIToggle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "UITestScene.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UIPopupList.h"
#include "platform/gui/UIProgressBar.h"

using namespace engine;
using namespace gui;
using gui::testing::UITestScene;

namespace {

class UIToggleTest : public qbtest::EngineTest {};

// Builds a row of n toggles in one group and records each change as text, such as "tab0 off". The
// callbacks capture this, so the object must stay where it was built for as long as its toggles
// can fire.
struct Tabs {
    UITestScene scene;
    std::vector<UIToggle*> toggles;
    std::vector<std::string> changes;
    Tabs(int n, int group, int startOn, bool canBeNone = false) {
        for (int i = 0; i < n; ++i) {
            // The tabs stand 150 pixels apart, at x = -300, -150, 0 and so on, and are 100 wide,
            // so their colliders do not overlap and a tap reaches one of them.
            auto* s = UITestScene::widget("tab" + std::to_string(i), scene.root->transform(), {150.0f * i - 300, 0});
            auto* check = UITestScene::node("check", s->transform())->addComponent<UISprite>();
            s->gameObject()->setActive(false);  // set up before it wakes, as templates do
            auto* t = s->gameObject()->addComponent<UIToggle>();
            t->group = group;
            // A startOn of -1 matches no index and leaves every toggle off.
            t->startsActive = i == startOn;
            t->optionCanBeNone = canBeNone;
            t->activeSprite = check;
            // The listeners run after the value is stored, so t->value() is the new state here.
            EventDelegate::add(t->onChange, EventDelegate([this, t] {
                EXPECT_EQ(UIToggle::current(), t);
                changes.push_back(t->name() + (t->value() ? " on" : " off"));
            }));
            s->gameObject()->setActive(true);
            toggles.push_back(t);
        }
    }
    std::vector<bool> values() const {
        std::vector<bool> v;
        for (auto* t : toggles) v.push_back(t->value());
        return v;
    }
    // The tap is played through the engine's input, so a test has to step frames before it looks
    // at the values.
    void tap(int i) { Input::scriptTap(scene.screenOf(toggles[static_cast<size_t>(i)]->transform())); }
};

TEST_F(UIToggleTest, ToggleGroupStaysExclusive) {
    Tabs tabs(3, 1, 0);
    // These values come from awake(), which runs no onChange, so changes is still empty at this
    // point.
    EXPECT_EQ(tabs.values(), (std::vector<bool>{true, false, false}));
    tabs.tap(2);
    step(3);
    EXPECT_EQ(tabs.values(), (std::vector<bool>{false, false, true}));
    // The old one goes off before the new one is reported on.
    EXPECT_EQ(tabs.changes, (std::vector<std::string>{"tab0 off", "tab2 on"}));
    // The lookup goes by group number and value, so it finds the tab that has just been turned on.
    EXPECT_EQ(UIToggle::getActiveToggle(1), tabs.toggles[2]);
    // Clicking the one that is on leaves it on: the group cannot be empty.
    tabs.tap(2);
    step(3);
    EXPECT_EQ(tabs.values(), (std::vector<bool>{false, false, true}));
    // Code may still switch every one off (tabs on hide).
    tabs.toggles[2]->setValue(false);
    EXPECT_EQ(tabs.values(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(UIToggle::getActiveToggle(1), nullptr);
    tabs.toggles[1]->setValue(true);
    // Tab 1 is on at this moment, so this call turns it off before tab 0 goes on. The sprite
    // checks below follow from that.
    tabs.toggles[0]->setValue(true);
    EXPECT_EQ(tabs.values(), (std::vector<bool>{true, false, false}));
    EXPECT_FLOAT_EQ(tabs.toggles[0]->activeSprite->alpha(), 1);
    EXPECT_FLOAT_EQ(tabs.toggles[1]->activeSprite->alpha(), 0);
}

// The same tap that a strict group refuses: tab 1 of group 4 starts on, and optionCanBeNone lets
// onClick pass its guard, so the group ends with nothing on.
TEST_F(UIToggleTest, OptionCanBeNoneLetsTheLastOneBeClickedOff) {
    Tabs tabs(2, 4, 1, true);
    tabs.tap(1);
    step(3);
    EXPECT_EQ(tabs.values(), (std::vector<bool>{false, false}));
}

// Group 0 means no group: set() skips the loop over the other toggles, so both boxes can be on
// together.
TEST_F(UIToggleTest, TogglesWithoutAGroupAreIndependent) {
    Tabs boxes(2, 0, -1);
    boxes.tap(0);
    // Scripted before any frame has run since the first tap. The check below expects this one to
    // have no effect: box 1 is still off after six frames and turns on only when it is tapped
    // again.
    boxes.tap(1);
    step(3);
    step(3);
    EXPECT_EQ(boxes.values(), (std::vector<bool>{true, false}));
    boxes.tap(1);
    step(3);
    EXPECT_EQ(boxes.values(), (std::vector<bool>{true, true}));
    boxes.tap(0);
    step(3);
    EXPECT_EQ(boxes.values(), (std::vector<bool>{false, true}));
}

TEST_F(UIToggleTest, InputTakesTypedTextWithinItsLimitAndSubmits) {
    UITestScene scene;
    auto* field = UITestScene::widget("name", scene.root->transform(), {0, 0}, 300, 60);
    auto* label = UITestScene::node("text", field->transform())->addComponent<UILabel>();
    auto* input = field->gameObject()->addComponent<UIInput>();
    input->label = label;
    input->defaultText = "Your name";
    input->setCharacterLimit(6);
    std::vector<std::string> changes, submits;
    // Reads the value through UIInput::current(), so the record is right only if current() is this
    // input while onChange runs.
    EventDelegate::add(input->onChange, EventDelegate([&] { changes.push_back(UIInput::current()->value()); }));
    EventDelegate::add(input->onSubmit, EventDelegate([&] { submits.push_back(input->value()); }));
    step();
    // An empty input shows its default text in the label, while its value stays empty.
    EXPECT_EQ(label->text(), "Your name");
    Input::injectText("Rin");  // not selected yet: ignored
    step();
    EXPECT_EQ(input->value(), "");
    // The field lies at the root's origin, which is the centre of the 1280 x 720 screen, so this
    // point hits it and selects it.
    Input::scriptTap({640, 360});
    step(2);
    EXPECT_TRUE(input->isSelected());
    EXPECT_EQ(UIInput::selection(), input);
    // An emoji is two UTF-16 units: "Rin" + emoji + "ab" is 7 units, cut to 6.
    Input::injectText("Rin\xF0\x9F\x98\x80" "ab");
    step();
    // The literal is split after \x80 because a hex escape takes in all the hex digits that follow
    // it, and "a" is one.
    EXPECT_EQ(input->value(), "Rin\xF0\x9F\x98\x80" "a");
    // Three letters, two units for the emoji and one for "a" make 6, although the UTF-8 string is
    // 3 + 4 + 1 = 8 bytes long.
    EXPECT_EQ(UIInput::utf16Length(input->value()), 6);
    Input::injectKeyDown(KeyCode::Backspace);
    Input::injectKeyUp(KeyCode::Backspace, 1);
    step(2);
    // The key press takes off the "a" alone; the emoji before it stays whole.
    EXPECT_EQ(input->value(), "Rin\xF0\x9F\x98\x80");
    Input::injectText("\b\n");  // a whole emoji goes with one backspace
    step();
    EXPECT_EQ(input->value(), "Rin");
    // The backspace stands before the newline in the injected text, so the submit already sees the
    // value without the emoji.
    EXPECT_EQ(submits, std::vector<std::string>{"Rin"});
    EXPECT_EQ(label->text(), "Rin");
    input->setValue("");
    // Clearing the value in code brings the default text back and, as the next check shows, still
    // reports a change.
    EXPECT_EQ(label->text(), "Your name");
    EXPECT_EQ(changes.back(), "");
    // A negative limit counts as no limit: all 18 characters below are kept, where the earlier
    // limit would have cut them to 6.
    input->setCharacterLimit(-3);
    input->setValue("a much longer name");
    EXPECT_EQ(input->value(), "a much longer name");
}

TEST_F(UIToggleTest, ProgressBarClampsSnapsAndRefusesNaN) {
    auto* bar = GameObject::create("bar")->addComponent<UIProgressBar>();
    int changes = 0;
    EventDelegate::add(bar->onChange, EventDelegate([&] { ++changes; }));
    // Clamped to 1, which the bar already has, so no change is reported.
    bar->setValue(1.7f);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    EXPECT_EQ(changes, 0);  // it starts full
    bar->setValue(-2);
    EXPECT_FLOAT_EQ(bar->value(), 0);
    bar->numberOfSteps = 5;
    // The five steps include both ends, so the stops are 1 / 4 = 0.25 apart and 0.3 snaps to the
    // nearest one.
    bar->setValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    // Not a number is refused with a logged error, and the bar keeps the value it had.
    bar->setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    EXPECT_TRUE(logs.contains("value is not a number", LogLevel::Error));
    // The two changes are 1 to 0 and 0 to 0.25. The clamped 1.7 and the refused value add none.
    EXPECT_EQ(changes, 2);
}

TEST_F(UIToggleTest, SliderFollowsTheTouchAlongItsBackground) {
    UITestScene scene;
    auto* bg = UITestScene::widget("track", scene.root->transform(), {0, 0}, 400, 40);
    auto* slider = bg->gameObject()->addComponent<UISlider>();
    slider->backgroundWidget = bg;
    auto* thumb = UITestScene::node("thumb", scene.root->transform());
    slider->thumb = thumb->transform();
    // The track is 400 wide around x = 640 and so runs from 440 to 840: (540 - 440) / 400 = 0.25.
    Input::injectTouch(TouchPhase::Began, {540, 360});  // a quarter along
    step();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4);
    EXPECT_NEAR(scene.screenOf(thumb->transform()).x, 540, 0.01f);
    Input::injectTouch(TouchPhase::Moved, {760, 360});
    Input::injectTouch(TouchPhase::Ended, {760, 360}, 0, 1);
    step(2);
    // The touch ends at 760, and (760 - 440) / 400 = 0.8.
    EXPECT_NEAR(slider->value(), 0.8f, 1e-4);
}

TEST_F(UIToggleTest, PopupListOpensOnClickAndTakesTheChosenItem) {
    UITestScene scene;
    auto* box = UITestScene::widget("language", scene.root->transform(), {0, 100}, 200, 40);
    auto* popup = box->gameObject()->addComponent<UIPopupList>();
    popup->items = {"English", "Deutsch", "Nihongo"};
    // Set before the listener is added, so this first value does not show up in changes.
    popup->setValue("English");
    std::vector<std::string> changes;
    EventDelegate::add(popup->onChange, EventDelegate([&] { changes.push_back(UIPopupList::current()->value()); }));
    Input::scriptTap(scene.screenOf(box->transform()));
    step(3);
    ASSERT_TRUE(popup->isOpen());
    auto items = popup->itemObjects();
    ASSERT_EQ(items.size(), 3u);
    // The item objects come in the order of popup->items and are named after their text, so index
    // 2 is the third entry.
    EXPECT_EQ(items[2]->name(), "Nihongo");
    Input::scriptTap(scene.screenOf(items[2]->transform()));
    step(3);
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(popup->value(), "Nihongo");
    EXPECT_EQ(changes, std::vector<std::string>{"Nihongo"});
    // Open again and press elsewhere: it closes without a change.
    Input::scriptTap(scene.screenOf(box->transform()));
    step(3);
    ASSERT_TRUE(popup->isOpen());
    // Well to the left of the box, which spans x = 540 to 740.
    Input::scriptTap({20, 20});
    step(4);
    EXPECT_FALSE(popup->isOpen());
    // The count is still the one from choosing "Nihongo", so closing without a choice ran no
    // onChange.
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(UIToggleTest, DelegateListsKeepEachKeyedHandlerOnce) {
    EventDelegate::List list;
    int a = 0, b = 0;
    int owner = 0;
    EventDelegate::add(list, EventDelegate(&owner, "onA", [&] { ++a; }));
    // Has the same owner and name as the entry before it, so add() keeps the first and drops this
    // one: a ends at 1, not at 11.
    EventDelegate::add(list, EventDelegate(&owner, "onA", [&] { a += 10; }));
    EventDelegate::add(list, EventDelegate(&owner, "onB", [&] { ++b; }));
    // The exception must be caught inside execute() and logged; if it escaped, it would end the
    // test here.
    EventDelegate::add(list, EventDelegate([&] { throw std::runtime_error("handler broke"); }));
    EventDelegate::execute(list);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(logs.contains("handler broke", LogLevel::Exception));
    // Owner and name alone identify an entry, so a null function is enough to remove it. The
    // second call finds nothing left and returns false.
    EXPECT_TRUE(EventDelegate::remove(list, EventDelegate(&owner, "onA", nullptr)));
    EXPECT_FALSE(EventDelegate::remove(list, EventDelegate(&owner, "onA", nullptr)));
    // Replaces the whole list: onB and the throwing handler are gone, one entry is left, and b
    // goes from 1 to 6.
    EventDelegate::set(list, EventDelegate(&owner, "onC", [&] { b += 5; }));
    EventDelegate::execute(list);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(b, 6);
}

// What a callback does to its own list while the list runs: the entries still listed when
// their turn comes run, removed ones are skipped, added ones wait for the next run.
TEST_F(UIToggleTest, DelegatesTakenOutDuringAnExecuteDoNotRun) {
    struct Case {
        const char* name;
        // What the first delegate "a" does to the list once it has run.
        std::function<void(EventDelegate::List&, std::vector<std::string>&)> change;
        // The names expected from the run in which the change happens, and from the next run over
        // the changed list.
        std::vector<std::string> first, second;
    };
    int owner = 0;
    const Case cases[] = {
        {"a takes out b", [&](EventDelegate::List& l, auto&) { EventDelegate::remove(l, EventDelegate(&owner, "b", nullptr)); },
         {"a", "c"}, {"a", "c"}},
        {"a takes out itself", [&](EventDelegate::List& l, auto&) { EventDelegate::remove(l, EventDelegate(&owner, "a", nullptr)); },
         {"a", "b", "c"}, {"b", "c"}},
        {"a clears the list", [](EventDelegate::List& l, auto&) { l.clear(); }, {"a"}, {}},
        {"a sets d alone",
         [&](EventDelegate::List& l, std::vector<std::string>& seen) {
             EventDelegate::set(l, EventDelegate(&owner, "d", [&seen] { seen.push_back("d"); }));
         },
         {"a"}, {"d"}},
        {"a adds d",
         [&](EventDelegate::List& l, std::vector<std::string>& seen) {
             EventDelegate::add(l, EventDelegate(&owner, "d", [&seen] { seen.push_back("d"); }));
         },
         {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"a replaces b by a new b",
         [&](EventDelegate::List& l, std::vector<std::string>& seen) {
             // The new entry has the same key as the removed one but still counts as added: the
             // first run skips both, and the second reaches b2 at the end, after c.
             EventDelegate::remove(l, EventDelegate(&owner, "b", nullptr));
             EventDelegate::add(l, EventDelegate(&owner, "b", [&seen] { seen.push_back("b2"); }));
         },
         {"a", "c"}, {"a", "c", "b2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        EventDelegate::List list;
        // Limits the change to the first run. Without it the replacing case would swap b again in
        // the second run, and b2 would be taken out before its turn.
        bool changed = false;
        EventDelegate::add(list, EventDelegate(&owner, "a", [&] {
                               seen.push_back("a");
                               if (!changed) c.change(list, seen);
                               changed = true;
                           }));
        EventDelegate::add(list, EventDelegate(&owner, "b", [&] { seen.push_back("b"); }));
        EventDelegate::add(list, EventDelegate(&owner, "c", [&] { seen.push_back("c"); }));
        EventDelegate::execute(list);
        EXPECT_EQ(seen, c.first);
        seen.clear();
        EventDelegate::execute(list);
        EXPECT_EQ(seen, c.second);
    }
}

// A click handler that closes a screen takes out the screen's own handler and frees what it
// uses; that handler must not run afterwards in the same click.
TEST_F(UIToggleTest, ADelegateRemovedWithWhatItUsesIsNotRun) {
    EventDelegate::List list;
    int owner = 0;
    // Three sevens, so total would be 21 if refresh ran while they exist. After the reset the raw
    // pointer below dangles, and running refresh would read freed memory.
    auto screen = std::make_unique<std::vector<int>>(3, 7);
    std::vector<int>* used = screen.get();
    int total = 0;
    EventDelegate::add(list, EventDelegate(&owner, "close", [&] {
                           EventDelegate::remove(list, EventDelegate(&owner, "refresh", nullptr));
                           screen.reset();
                       }));
    EventDelegate::add(list, EventDelegate(&owner, "refresh", [&total, used] {
                           for (int v : *used) total += v;
                       }));
    EventDelegate::execute(list);
    EXPECT_EQ(total, 0);
    // Only "close" is left, since "refresh" was taken out while the list ran.
    EXPECT_EQ(list.size(), 1u);

    // The list's owner freed by a callback: the rest of its list does not run.
    struct Screen {
        EventDelegate::List onClick;
    };
    auto held = std::make_unique<Screen>();
    std::vector<std::string> seen;
    EventDelegate::add(held->onClick, EventDelegate([&] {
                           seen.push_back("close");
                           held.reset();
                       }));
    EventDelegate::add(held->onClick, EventDelegate([&] { seen.push_back("after"); }));
    // The first callback destroys the owner and this list with it, so execute() has to stop there
    // without touching the list again; "after" must not be seen.
    const EventDelegate::List& running = held->onClick;
    EventDelegate::execute(running);
    EXPECT_EQ(seen, std::vector<std::string>{"close"});
    EXPECT_EQ(held, nullptr);
}

TEST_F(UIToggleTest, DelegateListsKeepTheirEntriesThroughCopiesAndGrowth) {
    EventDelegate::List list;
    std::vector<int> ran;
    int owner = 0;
    // Growing the list while it runs moves its entries; none of them counts as removed.
    EventDelegate::add(list, EventDelegate(&owner, "grow", [&] {
                           ran.push_back(0);
                           // Enough additions for the list to outgrow its storage while one of its
                           // own handlers runs. Handlers without an owner and name are not merged,
                           // so each adds an entry.
                           for (int i = 0; i < 64; ++i) EventDelegate::add(list, EventDelegate([] {}));
                       }));
    EventDelegate::add(list, EventDelegate([&] { ran.push_back(1); }));
    EventDelegate::add(list, EventDelegate([&] { ran.push_back(2); }));
    EventDelegate::execute(list);
    // The added handlers are empty and leave no trace in ran, so this shows only that the entries
    // listed before the growth all had their turn.
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    // A copy of a list is a list of its own: clearing the copy leaves the original.
    EventDelegate::List copy = list;
    copy.clear();
    ran.clear();
    // Without "grow" the run below adds nothing and records no 0, so 1 and 2 show that the
    // original kept its entries after the copy was cleared.
    EventDelegate::remove(list, EventDelegate(&owner, "grow", nullptr));
    EventDelegate::execute(list);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
