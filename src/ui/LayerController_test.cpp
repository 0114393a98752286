/*
 * Tests the screen stack against real pooled objects, with time moved by hand in steps of 0.02 s.
 * Small test screens go through the lobby's fade, and flags on them choose whether a show or hide
 * ends at once or with the fade. The tests then compare the stack's list and references, the
 * screens' states and counters, the pool and the log.
 */
#include "ui/LayerController.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "shell/LobbySceneController.h"

using engine::GameObject;
using LayerState = Layer::LayerState;

namespace {

// A screen that follows the usual contract: the fade transition, then the base show;
// it leaves OnShowDone and OnHideDone to the fade unless told to finish at once.
class TestLayer : public Layer {
public:
    // Static because the template factory builds the screens without arguments; SetUp fills it
    // before a screen is shown.
    static inline LobbySceneController* lobby = nullptr;
    bool finishShowAtOnce = false;
    // By default a hide ends inside Hide, so the next screen is shown within the same stack call.
    // Set it to false to hold the screen in HIDING until its fade ends.
    bool finishHideAtOnce = true;
    int inits = 0, shows = 0, hides = 0;
    void init(std::shared_ptr<LayerInfo>) override { ++inits; }
    void Show() override {
        // Must come before the base Show, which fires ShowEvent; a fade subscribed after that
        // would miss this show.
        AssignTransition(lobby);
        Layer::Show();
        ++shows;
        if (finishShowAtOnce) OnShowDone();
    }
    void Hide() override {
        Layer::Hide();
        ++hides;
        // The hide fade still runs and calls OnHideDone again at its end if the screen is still
        // hidden. The stack's handler has removed itself by then, so the transition is not
        // repeated.
        if (finishHideAtOnce) OnHideDone();
    }
};
// Two more types, both derived from TestLayer, so that lookup by exact type can be told apart from
// lookup by base class.
class OtherLayer : public TestLayer {};
class DerivedLayer : public TestLayer {};

// Builds a template whose instances carry a panel and a screen of type T. The panel is added
// first, so it is already there when the screen's awake looks for it.
template <typename T>
std::shared_ptr<engine::PoolTemplate> screenTemplate(const std::string& name) {
    return engine::PoolTemplate::fromFactory(name, [name](engine::Transform* parent) {
        GameObject* go = GameObject::create(name, parent);
        go->addComponent<gui::UIPanel>();
        go->addComponent<T>();
        return go;
    });
}

class LayerControllerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // CreateLayer attaches new screens under the first UI root, so one has to exist.
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        GameObject* lobbyGo = GameObject::create("Lobby");
        lobby = lobbyGo->addComponent<LobbySceneController>();
        lobby->setEnabled(false);  // its fade panel only; the lobby's own start stays out of these tests
        GameObject* fade = GameObject::create("Fade", lobbyGo->transform());
        lobby->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
        fade->setActive(false);
        TestLayer::lobby = lobby;
        lc = LayerController::GetInstance();
        lc->init();
    }
    // 15 steps of 0.02 s make 0.3 s. That covers one fade, but not a hide fade followed by a show
    // fade, which take 0.4 s together.
    void settle() { step(15, 0.02f); }  // past every 0.2 s fade
    // Adds a screen and waits until its show fade has made it static, so the next stack call
    // passes the guard. The cast holds because the new screen is the last one listed.
    template <typename T>
    T* add(const std::string& name) {
        lc->addLayer(screenTemplate<T>(name), nullptr, false);
        settle();
        return static_cast<T*>(lc->getCurrentLayer());
    }
    LobbySceneController* lobby = nullptr;
    LayerController* lc = nullptr;
};

// With no current screen there is no hide to wait for, so Show runs inside addLayer. No time
// passes in this test, which is why the state is still SHOWING.
TEST_F(LayerControllerTest, AddOnAnEmptyStackShowsAtOnce) {
    lc->addLayer(screenTemplate<TestLayer>("A"), nullptr, false);
    auto* a = static_cast<TestLayer*>(lc->getCurrentLayer());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->inits, 1);
    EXPECT_EQ(a->shows, 1);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->getLayerState(), LayerState::SHOWING);
    EXPECT_EQ(lc->previousLayer, nullptr);
    EXPECT_EQ(lc->currentLayer.get(), a);
    EXPECT_EQ(lc->layers.size(), 1u);
    EXPECT_EQ(a->transform()->parent(), gui::UIRoot::first()->transform());
}

TEST_F(LayerControllerTest, AScreenThatNeverReportsItsShowIsStaticWhenTheFadeEnds) {
    lc->addLayer(screenTemplate<TestLayer>("A"), nullptr, false);
    Layer* a = lc->getCurrentLayer();
    EXPECT_TRUE(lobby->fadePanel->gameObject()->activeSelf());
    // The two checks lie on either side of the 0.2 s fade: nine steps stop just short of it, and
    // two more go past it.
    step(9, 0.02f);  // 0.18 s
    EXPECT_EQ(a->getLayerState(), LayerState::SHOWING);
    EXPECT_GT(lobby->fadePanel->alpha(), 0.0f);
    step(2, 0.02f);  // 0.22 s
    EXPECT_EQ(a->getLayerState(), LayerState::STATIC);
    EXPECT_FALSE(lobby->fadePanel->gameObject()->activeSelf());
}

TEST_F(LayerControllerTest, TheCurrentScreenHidesBeforeTheNextShows) {
    auto* a = add<TestLayer>("A");
    a->finishHideAtOnce = false;  // hide ends with the fade
    lc->addLayer(screenTemplate<OtherLayer>("B"), nullptr, false);
    auto* b = static_cast<OtherLayer*>(lc->getCurrentLayer());
    ASSERT_NE(b, nullptr);
    // B is listed and current from the start, but stays inactive until A reports its hide done.
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_EQ(b->shows, 0);
    EXPECT_EQ(a->getLayerState(), LayerState::HIDING);

    // A second tap during the transition is refused.
    logs.clear();
    lc->addLayer(screenTemplate<TestLayer>("C"), nullptr, false);
    lc->removeLayer();
    lc->ShowLayerOnTop(a, false);
    lc->switchLayer(a, false);
    // One warning for each of the four calls. addLayer returns at its own guard and never reaches
    // the second one in switchLayer, so it logs once, not twice.
    EXPECT_EQ(logs.count(LayerController::kNotStaticWarning, engine::LogLevel::Warning), 4);
    EXPECT_EQ(lc->layers.size(), 2u);

    // A's hide fade ends after 0.2 s and B's show starts then, so B is still fading when the 0.3 s
    // are over. The checks below therefore look at B's show count and not at its state.
    settle();
    EXPECT_EQ(b->shows, 1);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->getLayerState(), LayerState::HIDDEN);
    EXPECT_TRUE(engine::ObjectPool::get("Layer")->isSpawned(a->transform()));  // deactivated, not pooled
    ASSERT_EQ(lc->layers.size(), 2u);
    EXPECT_EQ(lc->layers[0].get(), a);
    EXPECT_EQ(lc->layers[1].get(), b);
    EXPECT_EQ(lc->previousLayer.get(), a);
}

TEST_F(LayerControllerTest, AHideStartedDuringTheShowFadeIsNotCutShortByIt) {
    // The screen reports its show itself, is sent back within its show fade and waits
    // for its hide fade: the late end of the show fade must not make it static in
    // mid-hide, or a second back tap would start another transition.
    auto* a = add<TestLayer>("A");
    lc->addLayer(screenTemplate<OtherLayer>("B"), nullptr, false);
    auto* b = static_cast<OtherLayer*>(lc->getCurrentLayer());
    step(1, 0.02f);  // B's show has started; its fade runs
    ASSERT_EQ(b->shows, 1);
    // Makes B static by hand while its show fade still runs; otherwise the guard would refuse the
    // removeLayer below.
    b->OnShowDone();
    b->finishHideAtOnce = false;
    step(2, 0.02f);
    lc->removeLayer();
    EXPECT_EQ(b->getLayerState(), LayerState::HIDING);
    // B's show fade began at 0 s and ends at 0.2 s. The hide fade began after three steps, at 0.06
    // s, and ends at 0.26 s. These nine steps reach 0.24 s, between the two ends.
    step(9, 0.02f);  // the show fade has ended, the hide fade has not
    EXPECT_EQ(b->getLayerState(), LayerState::HIDING);
    logs.clear();
    lc->removeLayer();
    EXPECT_EQ(logs.count(LayerController::kNotStaticWarning, engine::LogLevel::Warning), 1);
    settle();
    EXPECT_EQ(lc->layers.size(), 1u);
    EXPECT_EQ(lc->currentLayer.get(), a);
    // Once when it was added and once when B's hide ended and the stack went back to it.
    EXPECT_EQ(a->shows, 2);
}

TEST_F(LayerControllerTest, RemoveGoesBackAndPoolsTheTopScreen) {
    auto* a = add<TestLayer>("A");
    auto* b = add<OtherLayer>("B");
    engine::Ref<Layer> bRef(b);
    lc->removeLayer();
    settle();
    EXPECT_FALSE(engine::ObjectPool::get("Layer")->isSpawned(b->transform()));
    EXPECT_EQ(lc->layers.size(), 1u);
    EXPECT_EQ(lc->currentLayer.get(), a);
    // A is at index 0 after B is dropped, so nothing lies below it to become previous.
    EXPECT_EQ(lc->previousLayer, nullptr);
    EXPECT_EQ(a->shows, 2);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    logs.clear();
    lc->removeLayer();
    EXPECT_TRUE(logs.contains("previousLayer or currentLayer Not Found", engine::LogLevel::Warning));
}

TEST_F(LayerControllerTest, ShowOnTopWithoutHistoryDropsEveryOtherScreen) {
    auto* a = add<TestLayer>("A");
    auto* b = add<OtherLayer>("B");
    auto* c = add<DerivedLayer>("C");
    logs.clear();
    lc->ShowLayerOnTop(c, false);  // already current
    lc->ShowLayerOnTop(nullptr, false);
    // Both calls pass the guard but return before the first log line, so an empty log shows that
    // nothing was started.
    EXPECT_TRUE(logs.entries().empty()) << logs.dump();

    lc->ShowLayerOnTop(a, false);
    settle();
    auto* pool = engine::ObjectPool::get("Layer");
    // B and C go back to the pool, while A is kept because it is the target, although it was
    // listed at the bottom.
    EXPECT_FALSE(pool->isSpawned(b->transform()));
    EXPECT_FALSE(pool->isSpawned(c->transform()));
    ASSERT_EQ(lc->layers.size(), 1u);
    EXPECT_EQ(lc->layers[0].get(), a);
    EXPECT_EQ(lc->currentLayer.get(), a);
    EXPECT_EQ(lc->previousLayer, nullptr);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    logs.clear();
    lc->removeLayer();
    EXPECT_TRUE(logs.contains("previousLayer or currentLayer Not Found"));
}

TEST_F(LayerControllerTest, LookupIsByExactTypeAndTheCurrentLayerReadsTheList) {
    add<TestLayer>("A");
    auto* d = add<DerivedLayer>("D");
    EXPECT_EQ(lc->GetLayer<DerivedLayer>(), d);
    EXPECT_EQ(lc->GetLayer<OtherLayer>(), nullptr);
    // D is a TestLayer by inheritance, but the lookup compares exact types and so finds A.
    EXPECT_NE(lc->GetLayer<TestLayer>(), d);
    lc->init();
    EXPECT_EQ(lc->getCurrentLayer(), nullptr);
    // init empties only the list, so getCurrentLayer finds nothing while the currentLayer
    // reference still points to D.
    EXPECT_EQ(lc->currentLayer.get(), d);
}

TEST_F(LayerControllerTest, InsertHiddenLayerGivesTheBackButtonATarget) {
    auto* b = add<OtherLayer>("B");
    // CreateLayer alone neither lists nor shows the screen. Its state is still the initial
    // SHOWING, which is why the first insertion is refused.
    auto* a = lc->CreateLayer<TestLayer>(screenTemplate<TestLayer>("A"), nullptr);
    ASSERT_NE(a, nullptr);
    logs.clear();
    lc->InsertHiddenLayerAt(0, a);  // never hidden
    EXPECT_TRUE(logs.contains("Insert layer is not hidden yet", engine::LogLevel::Error));
    EXPECT_EQ(lc->layers.size(), 1u);
    // A was never shown, so no fade is assigned to it, and this Hide takes it straight to HIDDEN.
    a->Hide();
    a->gameObject()->setActive(false);
    // -5 is clamped to 0. B, the current screen, moves to index 1, so A becomes previous and
    // removeLayer can go back to it.
    lc->InsertHiddenLayerAt(-5, a);
    ASSERT_EQ(lc->layers.size(), 2u);
    EXPECT_EQ(lc->layers[0].get(), a);
    EXPECT_EQ(lc->previousLayer.get(), a);
    lc->removeLayer();
    settle();
    EXPECT_EQ(lc->currentLayer.get(), a);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_FALSE(engine::ObjectPool::get("Layer")->isSpawned(b->transform()));
}

// The hook is called from Layer::Show, so it sees one call for each show, in order, and none for
// A's hide when B arrives.
TEST_F(LayerControllerTest, TheTourHookSeesEveryShow) {
    std::vector<Layer*> seen;
    lc->onLayerShow = [&](Layer* l) { seen.push_back(l); };
    auto* a = add<TestLayer>("A");
    auto* b = add<OtherLayer>("B");
    EXPECT_EQ(seen, (std::vector<Layer*>{a, b}));
}

// CreateLayer finds no Layer component and returns null, so addLayer stops before it touches the
// list or currentLayer.
TEST_F(LayerControllerTest, ATemplateWithoutAScreenAddsNothing) {
    auto plain = engine::PoolTemplate::fromFactory("Plain", [](engine::Transform* p) { return GameObject::create("Plain", p); });
    lc->addLayer(plain, nullptr, false);
    EXPECT_TRUE(lc->layers.empty());
    EXPECT_EQ(lc->currentLayer, nullptr);
}

}  // namespace
