/*
 * Drives popups through PopupGManager on a stepped engine and checks state, depth, list
 * membership, answers and logs. The tests mix shows without animation, which finish inside the
 * call, with animated ones, which need frames to pass, so the number of steps is part of what they
 * prove. A small test popup covers the base behaviour, and the last group uses the general popup,
 * which waits one frame instead of fading. Answers are collected in a shared log, so a missing or
 * doubled answer shows up as a wrong count.
 */
#include "ui/PopupGManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Input.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/LoadingPopupController.h"

using engine::GameObject;

namespace {

// A popup with three panels (root, content, and an inactive extra) that fades its
// content panel, as most popup templates do.
class TestPopup : public PopupBaseControllerV2 {
public:
    // Goes up once per Create, so it also tells whether a pooled instance was prepared again.
    int inits = 0;
    // Goes up once for each layout pass that includes this popup.
    int depthChanges = 0;
    void init() override { ++inits; }
    void onDepthChanged() override { ++depthChanges; }
};
class DetailPopup : public TestPopup {
public:
    // Reserves two sorting orders, so the popup laid out after this one gets 12 when this one has
    // 10.
    int sortingOrderBuffer() const override { return 2; }
};

// The depths 1, 2 and 3 fix the order of the panels after sorting: root, content, extra. The
// component is added last, when the panels its awake collects already exist.
template <typename T>
void buildTestPopup(GameObject* root) {
    root->addComponent<gui::UIPanel>()->setDepth(1);
    GameObject* content = GameObject::create("Content", root->transform());
    content->addComponent<gui::UIPanel>()->setDepth(2);
    GameObject* extra = GameObject::create("Extra", root->transform());
    extra->addComponent<gui::UIPanel>()->setDepth(3);
    // Left inactive to prove that panel collection includes inactive objects.
    extra->setActive(false);
    auto* p = root->addComponent<T>();
    p->popupPanel = engine::Ref<gui::UIPanel>(content->getComponent<gui::UIPanel>());
}

struct Answer {
    PopupBaseControllerV2* popup;
    PopupButton button;
};

// Keeps the answers in order of arrival, with the popup pointer, so a test can check who answered
// as well as how often.
class AnswerLog : public IPopupCallBack {
public:
    std::vector<Answer> got;
    void onPopupBtnClick(PopupBaseControllerV2* p, PopupButton b) override { got.push_back({p, b}); }
};

class PopupTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        // Switched on because several tests look for messages in the log.
        QB_Setting::SHOW_DEBUG_LOG = true;
        // Created popups are attached under the first UIRoot, so one has to exist before any
        // Create.
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        PopupGManager::registerPopupTemplate("TestPopup", buildTestPopup<TestPopup>);
        PopupGManager::registerPopupTemplate("HeroDetailPopup", buildTestPopup<DetailPopup>);
        answers = std::make_shared<AnswerLog>();
    }
    // 20 steps of 0.02 s make 0.4 s, enough for one fade to end and its routine to resume. A close
    // followed by an animated show needs two calls.
    void settle() { step(20, 0.02f); }
    std::shared_ptr<AnswerLog> answers;
};

TEST_F(PopupTest, CreateGivesAPreparedInactivePopupOrNone) {
    auto* p = PopupGManager::Create<TestPopup>("TestPopup");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->inits, 1);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(p->getPopStatus(), PopupState::INACTIVE);
    // Root, content and extra.
    EXPECT_EQ(p->panels().size(), 3u);  // inactive panels count too
    // awake has set this already, before the popup has been shown.
    EXPECT_EQ(p->basePanel->sortingOrder(), 10);
    EXPECT_EQ(p->transform()->parent(), gui::UIRoot::first()->transform());
    // Create switches the object off again after init, and that takes the popup off the list.
    EXPECT_TRUE(PopupGManager::popupControllers().empty());
    EXPECT_EQ(PopupGManager::Create<TestPopup>("NoSuchPopup"), nullptr);
    // The template exists and spawns, but its root has no GeneralPopupController, so Create
    // returns null.
    EXPECT_EQ(PopupGManager::Create<GeneralPopupController>("TestPopup"), nullptr);  // no such component
}

TEST_F(PopupTest, TheLatestShownPopupIsDrawnOnTop) {
    auto* detail = PopupGManager::Create<DetailPopup>("HeroDetailPopup");
    auto* a = PopupGManager::Create<TestPopup>("TestPopup");
    auto* b = PopupGManager::Create<TestPopup>("TestPopup");
    PopupGManager::ShowPopUp(a, true);
    PopupGManager::ShowPopUp(b, true);
    EXPECT_EQ(a->basePanel->depth(), 10000);
    // The three panels of the first popup take 10000 to 10002.
    EXPECT_EQ(b->basePanel->depth(), 10003);
    EXPECT_EQ(b->panels()[1]->depth(), 10004);  // the popup's own order is kept
    EXPECT_EQ(a->basePanel->sortingOrder(), 10);
    EXPECT_EQ(b->basePanel->sortingOrder(), 10);
    // The detail popup is created first but shown third, so it sits at 10006: the order of showing
    // counts, not that of creation.
    PopupGManager::ShowPopUp(detail, true);
    auto* c = PopupGManager::Create<TestPopup>("TestPopup");
    PopupGManager::ShowPopUp(c, true);
    EXPECT_EQ(detail->basePanel->sortingOrder(), 10);
    // The detail popup has order 10 and buffer 2, which puts the next one at 12.
    EXPECT_EQ(c->basePanel->sortingOrder(), 12);
    // Three popups with three panels each lie below: 10000 + 9.
    EXPECT_EQ(c->basePanel->depth(), 10009);
    // Four popups were shown, and each show lays out all active ones, so the first popup was
    // placed four times.
    EXPECT_EQ(a->depthChanges, 4);
}

TEST_F(PopupTest, AnAnimatedShowFadesThenAnswersOncePerDoubleTap) {
    auto* p = PopupGManager::Create<TestPopup>("TestPopup");
    p->popupCallBack = answers;
    PopupGManager::ShowPopUp(p, true);
    EXPECT_EQ(p->getPopStatus(), PopupState::POPING);
    // The show sets alpha to 0 before the first frame passes, so the content doesn't flash up.
    EXPECT_EQ(p->popupPanel->alpha(), 0.0f);
    p->onRightBtnClick();  // not live yet
    // Five steps are 0.1 s, still inside the fade. The seven below bring the total to 0.24 s, past
    // its end.
    step(5, 0.02f);
    EXPECT_EQ(p->getPopStatus(), PopupState::POPING);
    step(7, 0.02f);  // the fade ends, the routine resumes the frame after
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    EXPECT_FLOAT_EQ(p->popupPanel->alpha(), 1.0f);
    EXPECT_TRUE(answers->got.empty());

    p->onRightBtnClick();
    // The second tap finds the popup CLOSING and is dropped.
    p->onRightBtnClick();
    ASSERT_EQ(answers->got.size(), 1u);
    EXPECT_EQ(answers->got[0].popup, p);
    EXPECT_EQ(answers->got[0].button, PopupButton::RIGHT);
    EXPECT_EQ(p->getPopStatus(), PopupState::CLOSING);  // the answer comes while closing
    settle();
    EXPECT_EQ(p->getPopStatus(), PopupState::INACTIVE);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    // The answer came with the tap, and the end of the close adds no other.
    EXPECT_EQ(answers->got.size(), 1u);
}

TEST_F(PopupTest, AShowOfAClosingPopupWaitsForTheCloseToEnd) {
    auto* p = PopupGManager::Create<TestPopup>("TestPopup");
    PopupGManager::ShowPopUp(p, false);
    // Earlier messages are dropped so that the counts below cover just the calls that follow.
    logs.clear();
    PopupGManager::ShowPopUp(p, false);  // shown already: refused
    EXPECT_EQ(logs.count("The same popup is already showing.", engine::LogLevel::Warning), 1);

    // Close, then show at once: the show is kept and runs once the close has ended.
    PopupGManager::ClosePopUp(p, true);
    logs.clear();
    PopupGManager::ShowPopUp(p, false);
    EXPECT_EQ(logs.count("The same popup is already showing."), 0);
    EXPECT_EQ(p->getPopStatus(), PopupState::CLOSING);
    PopupGManager::ShowPopUp(p, false);  // a second show while one waits: refused
    // Still one in total: the queued show above gave no warning, this refused one did.
    EXPECT_EQ(logs.count("The same popup is already showing."), 1);
    settle();
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    // The first show and the queued one. Refused shows don't reach the history.
    EXPECT_EQ(PopupGManager::shownHistory().size(), 2u);

    // A show from inside the close notice (object still active) runs after the close too.
    int shownInside = 0;
    // The callback runs with the state already INACTIVE but before the object is switched off, so
    // the popup is still listed and its show is queued.
    p->onPopupDidClose = [&] {
        PopupGManager::ShowPopUp(p, false);
        shownInside = p->getPopStatus() == PopupState::NORMAL;
    };
    PopupGManager::ClosePopUp(p, false);
    // The close has fully ended inside the call above, and the show still waits for a later frame.
    EXPECT_EQ(shownInside, 0);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    // Removed because it would queue another show at the next close and bring the popup back.
    p->onPopupDidClose = nullptr;
    settle();
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    EXPECT_EQ(PopupGManager::shownHistory().size(), 3u);

    logs.clear();
    PopupGManager::ClosePopUp(p, false);
    PopupGManager::ClosePopUp(p, false);
    // The name in the message is the popup's real class, not the base class.
    EXPECT_TRUE(logs.contains("TestPopup is already closing or inactive.", engine::LogLevel::Warning));
}

// The retry of an error popup: the answer to a button shows the same popup again while
// the button's own close is still fading it out.
TEST_F(PopupTest, AnAnswerThatShowsItsOwnPopupAgainIsNotLost) {
    auto* p = PopupGManager::Create<TestPopup>("TestPopup");
    // Shows the popup again from inside its own answer, when the state is already CLOSING.
    struct Retry : IPopupCallBack {
        int answers = 0;
        void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton) override {
            ++answers;
            PopupGManager::ShowPopUp(popup, true);
        }
    };
    auto retry = std::make_shared<Retry>();
    p->popupCallBack = retry;
    PopupGManager::ShowPopUp(p, false);
    p->onRightBtnClick();
    // One tap gives one answer; the show made inside it doesn't trigger another.
    EXPECT_EQ(retry->answers, 1);
    EXPECT_EQ(p->getPopStatus(), PopupState::CLOSING);
    // The first call covers the fade-out, the second the fade-in of the show that was waiting.
    settle();
    settle();
    EXPECT_EQ(p->getPopStatus(), PopupState::NORMAL);
    // The close left alpha at 0, so a value of 1 proves that the second show ran its own fade to
    // the end.
    EXPECT_FLOAT_EQ(p->popupPanel->alpha(), 1.0f);
    p->onRightBtnClick();  // live again: a second answer
    EXPECT_EQ(retry->answers, 2);
}

// Both orders of a show and a close around a close in progress: the one asked for last wins.
TEST_F(PopupTest, AShowWaitingForACloseGivesWayToALaterCloseOrDespawn) {
    // The action takes the pointer by reference because DespawnPopup sets it to null, and the loop
    // must see that.
    struct Case {
        const char* name;
        std::function<void(TestPopup*&)> afterTheWaitingShow;
        bool endsShown;
    };
    const Case cases[] = {
        {"nothing more", [](TestPopup*&) {}, true},
        {"closed again", [](TestPopup*& p) { PopupGManager::ClosePopUp(p, true); }, false},
        {"closed everywhere", [](TestPopup*&) { PopupGManager::CloseAllPopups(true); }, false},
        {"despawned", [](TestPopup*& p) { PopupGManager::DespawnPopup(p); }, false},
        {"closed, then shown again", [](TestPopup*& p) {
             // This close cancels the waiting show. The next show is a new request with a new id,
             // and that one runs after the fade.
             PopupGManager::ClosePopUp(p, true);
             PopupGManager::ShowPopUp(p, false);
         }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = PopupGManager::Create<TestPopup>("TestPopup");
        // The despawn case nulls the plain pointer, so the checks at the end go through this Ref.
        engine::Ref<TestPopup> kept(p);
        PopupGManager::ShowPopUp(p, false);
        PopupGManager::ClosePopUp(p, true);
        // Queued, since the close above is still fading. Every case starts from this waiting show.
        PopupGManager::ShowPopUp(p, false);
        c.afterTheWaitingShow(p);
        settle();
        settle();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->getPopStatus() == PopupState::NORMAL, c.endsShown);
        EXPECT_EQ(kept->gameObject()->activeSelf(), c.endsShown);
        // Closed without animation, so the popup is INACTIVE before it goes back to the pool for
        // the next case.
        if (c.endsShown) PopupGManager::ClosePopUp(p, false);
        if (p) PopupGManager::DespawnPopup(p);
    }
}

TEST_F(PopupTest, ASwitchedOffManagerShowsNothingAndSaysNothing) {
    auto* p = PopupGManager::Create<TestPopup>("TestPopup");
    PopupGManager::ENABLE_POPUP = false;
    // Create writes a log line of its own, so the log is cleared after it.
    logs.clear();
    PopupGManager::ShowPopUp(p, true);
    EXPECT_EQ(p->getPopStatus(), PopupState::INACTIVE);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_TRUE(logs.entries().empty()) << logs.dump();
}

TEST_F(PopupTest, TheBackKeyGoesToTheLatestPopupOnly) {
    auto* g = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
    g->popupName = PopupName::POPUP_GENERAL_OK;
    g->popupCallBack = answers;
    PopupGManager::ShowPopUp(g, true);
    // The popup is already listed, so the loading overlay shown next comes after it and becomes
    // the latest.
    step(2);
    Loading::Show(false, true, true);
    step(30, 0.02f);
    ASSERT_EQ(PopupGManager::getLatestPopup(), Loading::overlay());
    // The key goes to the overlay. The popup below would have answered BACK if it had been passed
    // on.
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    step(1);
    engine::Input::injectKeyUp(engine::KeyCode::Escape);
    step(1);
    EXPECT_TRUE(answers->got.empty());  // the overlay swallows it
    EXPECT_TRUE(Loading::IsActive());

    Loading::Hide();
    step(30, 0.02f);
    ASSERT_EQ(PopupGManager::getLatestPopup(), g);
    // With the overlay gone the popup is the latest again, so the missing answer below is due to
    // this switch alone.
    PopupGManager::enableBackKey = false;
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    step(1);
    engine::Input::injectKeyUp(engine::KeyCode::Escape);
    step(1);
    EXPECT_TRUE(answers->got.empty());
    PopupGManager::enableBackKey = true;
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    // Three frames cover the key press and the general popup's short close.
    step(3);
    ASSERT_EQ(answers->got.size(), 1u);
    EXPECT_EQ(answers->got[0].button, PopupButton::BACK);
    EXPECT_EQ(g->getPopStatus(), PopupState::INACTIVE);
    // A closed popup isn't active, so there is no latest one.
    EXPECT_EQ(PopupGManager::getLatestPopup(), nullptr);
}

TEST_F(PopupTest, DespawnResetsThePopupAndClearsTheReference) {
    auto* p = PopupGManager::Create<TestPopup>("TestPopup");
    p->popupCallBack = answers;
    p->onPopupDidClose = [] {};
    p->onPopupWillShow = [] {};
    PopupGManager::ShowPopUp(p, false);
    // DespawnPopup nulls the pointer it is given. The object itself lives on in the pool, so this
    // copy can still be inspected.
    TestPopup* kept = p;
    PopupGManager::DespawnPopup(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(PopupGManager::popupControllers().empty());
    // The popup was despawned while shown and without a close; the despawn itself resets the
    // state.
    EXPECT_EQ(kept->getPopStatus(), PopupState::INACTIVE);
    EXPECT_FALSE(kept->popupCallBack);
    EXPECT_FALSE(kept->onPopupDidClose);
    EXPECT_FALSE(kept->onPopupWillShow);
    TestPopup* none = nullptr;
    PopupGManager::DespawnPopup(none);  // nothing happens
    // The pool hands the same instance out again, prepared anew.
    auto* again = PopupGManager::Create<TestPopup>("TestPopup");
    // The same address proves reuse, and the count of 2 proves that init runs for each Create and
    // not once per object.
    EXPECT_EQ(again, kept);
    EXPECT_EQ(again->inits, 2);
}

TEST_F(PopupTest, FindAndLatestSeeOnlyActivePopups) {
    auto* g = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
    // The popup exists but its object is inactive, so it isn't on the list that is searched.
    EXPECT_EQ(PopupGManager::FindPopup<GeneralPopupController>(), nullptr);
    PopupGManager::ShowPopUp(g, false);
    EXPECT_EQ(PopupGManager::FindPopup<GeneralPopupController>(), g);
    // The search compares exact types, so asking for the base class doesn't find a derived popup.
    EXPECT_EQ(PopupGManager::FindPopup<PopupBaseControllerV2>(), nullptr);  // exact type
    PopupGManager::ClosePopUp(g, false);
    EXPECT_EQ(PopupGManager::FindPopup<GeneralPopupController>(), nullptr);
    // An active object whose popup is inactive is listed but is nobody's latest.
    g->gameObject()->setActive(true);
    // Activating the object lists the popup although show was not called and its state is still
    // INACTIVE.
    EXPECT_EQ(PopupGManager::popupControllers().size(), 1u);
    EXPECT_EQ(PopupGManager::getLatestPopup(), nullptr);
}

TEST_F(PopupTest, CloseAllClosesEveryOpenTopLevelPopup) {
    auto* a = PopupGManager::Create<TestPopup>("TestPopup");
    auto* b = PopupGManager::Create<TestPopup>("TestPopup");
    auto* child = PopupGManager::Create<TestPopup>("TestPopup");
    PopupGManager::ShowPopUp(a, false);
    PopupGManager::ShowPopUp(b, false);
    PopupGManager::ShowPopUp(child, false);
    // Linked after all three are shown, so the child is on the list in its own right as well as
    // under its parent.
    a->addChildPopupController(child);
    // Three panels of its own and three of the child.
    EXPECT_EQ(a->panelCount(), 6);
    logs.clear();
    PopupGManager::CloseAllPopups(false);
    EXPECT_EQ(a->getPopStatus(), PopupState::INACTIVE);
    EXPECT_EQ(b->getPopStatus(), PopupState::INACTIVE);
    // The call asked for no animation, but a parent closes its children with one, so the child
    // needs the steps below.
    EXPECT_EQ(child->getPopStatus(), PopupState::CLOSING);  // closed with its parent, animated
    step(15, 0.02f);
    EXPECT_EQ(child->getPopStatus(), PopupState::INACTIVE);
    // The child is skipped in the walk over all popups. Closing it there as well would log this
    // warning.
    EXPECT_FALSE(logs.contains("already closing"));
    EXPECT_TRUE(PopupGManager::popupControllers().empty());
}

// ---------------------------------------------------------------- general popup

TEST_F(PopupTest, TheGeneralPopupChoosesItsButtonsByTag) {
    struct Case {
        PopupName tag;
        // Whether the one-button panel and the two-button panel are expected to be active. The
        // last case expects neither.
        bool one, two;
    };
    const Case cases[] = {
        {PopupName::POPUP_GENERAL_OK, true, false},       {PopupName::POPUP_DOWNLOAD_FAIL, true, false},
        {PopupName::POPUP_INVALID_ACCESS_TOKEN, true, false}, {PopupName::POPUP_FORCE_UPDATE, true, false},
        {PopupName::POPUP_GENERAL_CONFIRM, false, true},  {PopupName::POPUP_HERO_LIMIT, false, false},
    };
    // One instance goes through all the tags, so a panel left on by the previous tag would fail
    // the next case.
    auto* g = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tag));
        g->popupName = c.tag;
        PopupGManager::ShowPopUp(g, false);
        EXPECT_EQ(g->okPanel->activeSelf(), c.one);
        EXPECT_EQ(g->confirmPanel->activeSelf(), c.two);
        // Ends inside the call, so the next show isn't refused as a duplicate or queued.
        PopupGManager::ClosePopUp(g, false);
    }
    EXPECT_EQ(g->centerButtonText->text(), "[[common_ok_button]]");
    EXPECT_EQ(g->leftButtonText->text(), "[[common_cancel_button]]");
}

TEST_F(PopupTest, TheGeneralPopupShowsAfterOneFrameAndKeepsAnUnchangedTitle) {
    auto* g = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
    g->popupName = PopupName::POPUP_GENERAL_CONFIRM;
    g->popupCallBack = answers;
    g->setTitle("Notice");
    g->setDescription("Sure?");
    PopupGManager::ShowPopUp(g, true);
    // The popup is still POPING here, and a press counts in NORMAL only.
    g->onLeftBtnClick();  // before the one-frame wait: ignored
    EXPECT_TRUE(answers->got.empty());
    step(1);
    // One frame is enough, where the fading test popup needs about a dozen steps.
    EXPECT_EQ(g->getPopStatus(), PopupState::NORMAL);
    EXPECT_EQ(g->title(), "Notice");
    g->onLeftBtnClick();
    ASSERT_EQ(answers->got.size(), 1u);
    EXPECT_EQ(answers->got[0].button, PopupButton::LEFT);
    step(1);
    EXPECT_EQ(g->getPopStatus(), PopupState::INACTIVE);
    // Kept so that the texts can be read after the despawn nulls the other pointer.
    GeneralPopupController* kept = g;
    PopupGManager::DespawnPopup(g);
    // The next user of the pooled popup must not see the old texts.
    EXPECT_EQ(kept->title(), "");
    EXPECT_EQ(kept->description(), "");
}

TEST_F(PopupTest, AComponentAnswerIsHeldWeakly) {
    // Both a component and an answerer, so the callback handle refers to it without keeping it
    // alive.
    class Screen : public engine::MonoBehaviour, public IPopupCallBack {
    public:
        int answered = 0;
        void onPopupBtnClick(PopupBaseControllerV2*, PopupButton) override { ++answered; }
    };
    auto* screen = GameObject::create("Screen")->addComponent<Screen>();
    auto* g = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
    g->popupName = PopupName::POPUP_GENERAL_OK;
    g->popupCallBack = screen;
    PopupGManager::ShowPopUp(g, false);
    g->onCenterBtnClick();
    EXPECT_EQ(screen->answered, 1);
    PopupGManager::ShowPopUp(g, false);
    step(2);  // let the closing finish
    PopupGManager::ShowPopUp(g, false);
    // The handle turns empty with the screen. The press below still closes the popup and just
    // skips the answer.
    engine::destroy(screen->gameObject());
    g->onCenterBtnClick();  // nobody to answer, no crash
    EXPECT_FALSE(g->popupCallBack);
}

}  // namespace
