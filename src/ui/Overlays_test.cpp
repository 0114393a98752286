// Tap feedback, frame-rate readout, render order and the debug console.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/PoolHelper.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UITestScene.h"
#include "ui/FPSDisplay.h"
#include "ui/RenderQueueModifier.h"
#include "ui/TapDisplayController.h"
#include "ui/UI_DebugConsole.h"

using engine::GameObject;

namespace {

class OverlaysTest : public qbtest::EngineTest {};

void registerTapEffect() {
    engine::Templates::registerTemplate("Template_GFX_0069", [](GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = 0.5f;
        root->addComponent<engine::ParticleSystemRenderer>();
        root->addComponent<FXLManager>();
    });
    TemplateGManager::GetInstance()->addTemplate("Template_GFX_0069", engine::PoolTemplate::registered("Template_GFX_0069"));
}

TEST_F(OverlaysTest, ThreeTapsPlayThreeEffectsThatCanBeRemovedAtOnce) {
    gui::testing::UITestScene ui;
    registerTapEffect();
    TapDisplayController* tap = TapDisplayController::GetInstance();
    // One frame passes before the first touch so that the new controller is running when input
    // arrives.
    step();
    const engine::Vector2 points[] = {{100, 100}, {640, 360}, {1000, 600}};
    // Began and Ended get a frame each, so the three taps are separate touches and not one moving
    // finger.
    for (auto p : points) {
        engine::Input::injectTouch(engine::TouchPhase::Began, p);
        step();
        engine::Input::injectTouch(engine::TouchPhase::Ended, p);
        step();
    }
    ASSERT_EQ(tap->tapGFXCount(), 3u);
    // The list is compared with the points index by index, so the effects must stand in the order
    // of the taps. Each position is converted back to screen pixels and may be off by half a
    // pixel.
    for (size_t i = 0; i < 3; ++i) {
        FXLManager* fx = tap->tapGFXList()[i].get();
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->transform()->parent(), ui.root->transform());
        engine::Vector2 screen = ui.screenOf(fx->transform());
        EXPECT_NEAR(screen.x, points[i].x, 0.5f);
        EXPECT_NEAR(screen.y, points[i].y, 0.5f);
        EXPECT_EQ(fx->getComponent<engine::Renderer>()->sortingOrder(), 10000);
    }
    tap->forceRemoveAllTapGFX();
    EXPECT_EQ(tap->tapGFXCount(), 0u);
    // An empty list alone would not show that the effects went back to the pool; the spawned count
    // of 0 does.
    EXPECT_EQ(PoolHelper::pool(PoolHelper::PoolType::FX)->spawnedCount("Template_GFX_0069"), 0);
}

TEST_F(OverlaysTest, FinishedTapEffectLeavesTheListAndMovingOrSecondFingersMakeNone) {
    gui::testing::UITestScene ui;
    registerTapEffect();
    TapDisplayController* tap = TapDisplayController::GetInstance();
    step();
    engine::Input::injectTouch(engine::TouchPhase::Began, {10, 10}, 0);
    step();
    // The first finger moves and a second one lands in the same frame; the count must stay at the
    // one effect from the first finger's landing.
    engine::Input::injectTouch(engine::TouchPhase::Moved, {50, 50}, 0);
    engine::Input::injectTouch(engine::TouchPhase::Began, {300, 300}, 1);
    step();
    EXPECT_EQ(tap->tapGFXCount(), 1u);
    // 40 frames at 60 a second are about 0.67 s, past the effect's 0.5 s, so it must have left the
    // list by itself.
    step(40, 1.0f / 60);
    EXPECT_EQ(tap->tapGFXCount(), 0u);
    tap->acceptInput = false;
    // Both fingers are lifted first, so the touch that follows is a fresh first finger, and only
    // acceptInput can explain why it makes no effect.
    engine::Input::injectTouch(engine::TouchPhase::Ended, {50, 50}, 0);
    engine::Input::injectTouch(engine::TouchPhase::Ended, {300, 300}, 1);
    step();
    engine::Input::injectTouch(engine::TouchPhase::Began, {20, 20}, 0);
    step();
    EXPECT_EQ(tap->tapGFXCount(), 0u);
}

TEST_F(OverlaysTest, FrameRateTextIsWholeAndCappedAt60) {
    // 1/0.0167 is 59.9 and must read 60, so the value is rounded and not cut off; 1/0.008 is 125
    // and meets the cap; 1/0.0333 is 30.03 and reads 30.
    struct Case {
        float dt;
        const char* text;
    } cases[] = {{0.0167f, "(60 fps)"}, {0.008f, "(60 fps)"}, {0.0333f, "(30 fps)"}, {0.05f, "(20 fps)"}};
    for (auto c : cases) EXPECT_EQ(FPSDisplay::text(c.dt), c.text) << c.dt;

    engine::Screen::setResolution(1000, 800);
    auto* fps = GameObject::create("fps")->addComponent<FPSDisplay>();
    // 200 equal frames give deltaTime room to settle, so the check holds even if the readout
    // approaches the frame time gradually.
    step(200, 1.0f / 30);
    EXPECT_NEAR(fps->deltaTime, 1.0f / 30, 1e-4);
    auto found = engine::DebugGui::find("(30 fps)");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].style.fontSize, 16);
    EXPECT_EQ(found[0].style.alignment, engine::TextAnchor::LowerLeft);
}

TEST_F(OverlaysTest, RenderersFollowTheWidgetsDrawCall) {
    gui::testing::UITestScene ui;
    auto* widget = GameObject::create("target", ui.root->transform())->addComponent<gui::UILabel>();
    widget->setText("target");
    // StartAt pins the panel's draw call to a known queue number, from which the expected values
    // are counted.
    ui.rootPanel->setRenderQueue(gui::UIPanel::RenderQueue::StartAt);
    ui.rootPanel->setStartingRenderQueue(3005);
    GameObject* fxRoot = GameObject::create("fx", ui.root->transform());
    auto shared = engine::Material::create("fxMat");
    auto* r1 = fxRoot->addComponent<engine::MeshRenderer>();
    r1->setSharedMaterial(shared);
    // The second renderer sits on a child with its own material, so the test also covers renderers
    // below the modifier's object.
    auto* r2 = GameObject::create("child", fxRoot->transform())->addComponent<engine::ParticleSystemRenderer>();
    r2->setSharedMaterial(engine::Material::create("other"));
    auto* rq = fxRoot->addComponent<RenderQueueModifier>();
    rq->m_target = widget;
    rq->sortingOrder = 4;
    step(2);
    // The draw call exists only after the panel has drawn, hence the two steps above and this stop
    // before it is dereferenced.
    ASSERT_NE(widget->drawCall(), nullptr);
    EXPECT_EQ(widget->drawCall()->renderQueue, 3005);
    // In the default mode the materials land one above the widget's draw call, 3005 + 1. Reading
    // the original material shows that the shared one is changed and not a copy.
    EXPECT_EQ(shared->renderQueue(), 3006);
    EXPECT_EQ(r2->sharedMaterial()->renderQueue(), 3006);
    EXPECT_EQ(r2->sortingOrder(), 4);
    EXPECT_EQ(rq->currentRenderQueue(), 3006);

    // Moving the panel afterwards shows that the number is followed and not just read once: 3010 +
    // 1 is 3011.
    ui.rootPanel->setStartingRenderQueue(3010);
    step(2);
    EXPECT_EQ(shared->renderQueue(), 3011);

    // BACK puts the renderers one below the draw call instead, 3005 - 1.
    rq->m_type = RenderQueueModifier::RenderType::BACK;
    ui.rootPanel->setStartingRenderQueue(3005);
    step(2);
    EXPECT_EQ(shared->renderQueue(), 3004);
}

TEST_F(OverlaysTest, ConsoleCutsTheOldestTextToStayWithinTheLimit) {
    // With no console registered the call must simply return; the test passes this line by not
    // crashing.
    UI_DebugConsole::updateConsoleWithString("nobody listens");  // nothing registered

    GameObject* go = GameObject::create("console");
    auto* label = GameObject::create("label", go->transform())->addComponent<gui::UILabel>();
    auto* console = go->addComponent<UI_DebugConsole>();
    console->consoleLabel = label;
    UI_DebugConsole::regDebugConsole(console);
    EXPECT_EQ(console->consoleString(), "");

    std::string old;
    // Cycling letters make each stretch of text differ from its neighbours, so a cut of the wrong
    // length shows up in the comparison.
    for (int i = 0; i < 15990; ++i) old += static_cast<char>('a' + i % 26);
    console->updateConsole(old.substr(0, 15989));  // 15989 + "\n" = 15990
    ASSERT_EQ(console->consoleString().size(), 15990u);
    std::string before = console->consoleString();
    const std::string t(20, 'Z');
    // The limit of 16000 is checked against the text without its line break: 15990 + 20 is 10
    // over, so 10 characters go from the front. With the break the console then holds 15980 + 21 =
    // 16001.
    UI_DebugConsole::updateConsoleWithString(t);
    EXPECT_EQ(console->consoleString(), before.substr(10) + t + "\n");
    EXPECT_EQ(label->text(), console->consoleString());

    // A single text longer than the limit goes in whole.
    const std::string huge(17000, 'q');
    console->updateConsole(huge);
    // Nothing is cut for a text that is over the limit by itself: the 16001 already there stay,
    // and 17000 plus a break are added.
    EXPECT_EQ(console->consoleString().size(), 15980 + 21 + 17001u);

    console->clearDebugConsole();
    EXPECT_EQ(console->consoleString(), "");
    EXPECT_EQ(label->text(), "");
    console->onHideDebugConsoleBtnClick();
    EXPECT_FALSE(go->activeSelf());
}

// The limit counts characters as UTF-16 code units, not bytes, and a cut never leaves half
// a character behind.
TEST_F(OverlaysTest, ConsoleCountsCharactersNotBytesAndNeverSplitsOne) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string e = "\xc3\xa9";          // one unit, two bytes
    const std::string smile = "\xf0\x9f\x98\x80";  // two units, four bytes
    struct Case {
        const char* what;
        std::string current;  // appended first (with its line break)
        std::string text;
        std::string expected;
        size_t length;
    };
    // Case one holds 15999 + 1 = 16000 units; two more are 2 over, so two characters go. Case two
    // holds 15999, and "xy" is 1 over, but the first character is a pair, so 2 units go and 16000
    // remain with the break. In case three 4 + 15998 is 2 over, which removes "ab". Case four adds
    // 16002 units, more than the limit, so nothing is cut. Case five reaches exactly 16000, which
    // still fits.
    const std::vector<Case> cases = {
        {"two-byte characters: two units over, two characters go", repeat(e, 15999), "ab",
         repeat(e, 15997) + "\n" + "ab\n", 16001},
        {"a cut that ends inside a pair takes the whole pair", repeat(smile, 7999), "xy",
         repeat(smile, 7998) + "\n" + "xy\n", 16000},
        {"a text of fewer units than the limit but more bytes is no single long text", "abc", repeat(e, 15998),
         "c\n" + repeat(e, 15998) + "\n", 16001},
        {"a text of more units than the limit goes in whole", "abc", repeat(smile, 8001),
         "abc\n" + repeat(smile, 8001) + "\n", 4 + 16002 + 1},
        {"within the limit nothing is cut", repeat(smile, 7999), "x", repeat(smile, 7999) + "\n" + "x\n", 16001},
    };
    GameObject* go = GameObject::create("console");
    auto* label = GameObject::create("label", go->transform())->addComponent<gui::UILabel>();
    auto* console = go->addComponent<UI_DebugConsole>();
    console->consoleLabel = label;
    for (const auto& c : cases) {
        // The cases share one console, so each starts by clearing what the last one left.
        console->clearDebugConsole();
        console->updateConsole(c.current);
        console->updateConsole(c.text);
        // The strings are compared inside EXPECT_TRUE so that a failure prints their sizes and not
        // two texts of some 16000 characters.
        EXPECT_TRUE(console->consoleString() == c.expected)
            << c.what << ": " << console->consoleString().size() << " bytes, expected " << c.expected.size();
        // consoleLength counts UTF-16 units, unlike consoleString().size(), which counts bytes.
        EXPECT_EQ(console->consoleLength(), c.length) << c.what;
        EXPECT_EQ(label->text(), console->consoleString()) << c.what;
    }
}

}  // namespace
