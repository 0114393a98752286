/*
 * Runs the card against the UI pool with two small particle effects registered under the names it
 * plays. The tests open a card, advance time in tenths of a second, and compare its alpha, popup
 * state and place in the pool with the timeline of the show and close routines. Others cover a
 * card taken back early, popups switched off and a missing template.
 */
#include "tutorial/Tuto_StartUpPopupController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "tutorial/Tuto_Templates.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"

namespace {

// The digits "0106" register "Template_GFX_0106", which serves the effect id "GFX0106". The
// renderer starts at sorting order 3 so that a later reading of 100 can only come from a change
// made after the build.
void tutoStartUpRegisterEffect(const std::string& digits) {
    engine::Templates::registerTemplate("Template_GFX_" + digits, [](engine::GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = 1.0f;
        ps->playOnAwake = false;
        root->addComponent<engine::ParticleSystemRenderer>()->setSortingOrder(3);
        root->addComponent<FXLManager>();
    });
}

class TutoStartUpPopupTest : public qbtest::EngineTest {
  protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        uiRoot = engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>()->transform();
        PopupGManager::GetInstance();
        Tuto_Templates::registerTemplates();
        tutoStartUpRegisterEffect("0106");
        tutoStartUpRegisterEffect("0109");
    }
    static std::vector<FXLManager*> effects() { return engine::findObjectsOfType<FXLManager>(); }
    // True once the UI pool no longer counts the card as spawned. The object itself still exists,
    // so its fields can still be read.
    bool inPool(Tuto_StartUpPopupController* card) const {
        return !PoolHelper::pool(PoolHelper::PoolType::UI)->isSpawned(card->transform());
    }
    engine::Transform* uiRoot = nullptr;
};

TEST_F(TutoStartUpPopupTest, ThePhaseChoosesTheEffect) {
    // The empty phase checks that anything other than "1.1" takes the second effect.
    const std::pair<std::string, std::string> cases[] = {
        {"1.1", "GFX0106"}, {"9.8", "GFX0109"}, {"", "GFX0109"}};
    for (const auto& [phase, effect] : cases) {
        SCOPED_TRACE(phase);
        EXPECT_EQ(Tuto_StartUpPopupController::effectFor(phase), effect);
        // Effects from earlier rounds may still exist, so the new one is found as the difference
        // from this list.
        auto before = effects();
        auto* card = Tuto_StartUpPopupController::open(phase);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->popupName, PopupName::POPUP_TUTO_STARTUP);
        EXPECT_EQ(card->forPhase, phase);
        step();
        std::vector<FXLManager*> fx;
        for (auto* f : effects())
            if (std::find(before.begin(), before.end(), f) == before.end()) fx.push_back(f);
        ASSERT_EQ(fx.size(), 1u);
        EXPECT_EQ(fx[0]->fxId(), effect);
        EXPECT_EQ(fx[0]->transform()->parent(), uiRoot);
        EXPECT_EQ(fx[0]->gameObject()->layer(), engine::Layers::nameToLayer("UI"));
        EXPECT_EQ(fx[0]->getComponent<engine::ParticleSystemRenderer>()->sortingOrder(), 100);
        // Six seconds outlast the card's 5.3 s, so it is back in the pool before the next round
        // opens one.
        step(60, 0.1f);
        EXPECT_TRUE(inPool(card));
    }
}

TEST_F(TutoStartUpPopupTest, TheCardHoldsFadesAndIsBackInThePool5Point3SecondsAfterTheShow) {
    auto* card = Tuto_StartUpPopupController::open("9.8");
    ASSERT_TRUE(card);
    engine::Ref<Tuto_StartUpPopupController> ref(card);
    auto* bg = card->bgSprite.get();
    auto* label = card->displayLabel.get();
    ASSERT_TRUE(bg && label);
    EXPECT_EQ(card->getPopStatus(), PopupState::POPING);
    // Opaque before any step: the show routine has already run up to its first wait when open
    // returns.
    EXPECT_EQ(bg->alpha(), 1);
    // Each tenth of a second: the background's alpha, the state and the label's look.
    struct Mark {
        int tenth;
        float bgAlpha;
        PopupState state;
    } marks[] = {{5, 1, PopupState::POPING},         {10, 1, PopupState::POPING},
                 {12, 1, PopupState::CLOSING},       {40, 1, PopupState::CLOSING},
                 {47, 1, PopupState::CLOSING},       {50, 0.5f, PopupState::CLOSING},
                 {52, 1.0f / 6, PopupState::CLOSING}};
    // The marks are times since the show, so each round steps only the difference: from 12 to 40
    // it takes 28 steps. The show ends at 1.1 s, hence CLOSING at 12. The background's fade starts
    // at 4.7 s and lasts 0.6 s, so half is left at 5.0 s and a sixth at 5.2 s.
    int at = 0;
    for (const auto& m : marks) {
        SCOPED_TRACE(m.tenth);
        step(m.tenth - at, 0.1f);
        at = m.tenth;
        EXPECT_NEAR(bg->alpha(), m.bgAlpha, 1e-3);
        EXPECT_EQ(card->getPopStatus(), m.state);
        EXPECT_FALSE(label->gameObject()->activeSelf());
        EXPECT_EQ(label->alpha(), 0);
        EXPECT_FALSE(inPool(card));
    }
    step(1, 0.1f);  // 5.3 s
    EXPECT_TRUE(inPool(card));
    EXPECT_EQ(card->getPopStatus(), PopupState::INACTIVE);
    EXPECT_TRUE(ref);  // pooled, not destroyed
}

TEST_F(TutoStartUpPopupTest, TheBackKeyDoesNothing) {
    auto* card = Tuto_StartUpPopupController::open("1.1");
    ASSERT_TRUE(card);
    step(12, 0.1f);
    ASSERT_EQ(card->getPopStatus(), PopupState::CLOSING);
    // The handler is called directly and the key is also injected, so both ways in are covered.
    // The later checks at 5.2 and 5.3 s show that neither shortened the card's time.
    card->onBackBtnClick();
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    step(1, 0.1f);
    EXPECT_EQ(card->getPopStatus(), PopupState::CLOSING);
    step(39, 0.1f);  // 5.2 s
    EXPECT_FALSE(inPool(card));
    step(1, 0.1f);
    EXPECT_TRUE(inPool(card));
}

TEST_F(TutoStartUpPopupTest, TakenBackByThePoolMidwayItsRoutinesStop) {
    auto* card = Tuto_StartUpPopupController::open("9.8");
    ASSERT_TRUE(card);
    step(20, 0.1f);  // holding in its close
    ASSERT_EQ(card->getPopStatus(), PopupState::CLOSING);
    // The call gets a pointer variable of its own, so card keeps its value for the checks below
    // whatever happens to the argument.
    Tuto_StartUpPopupController* held = card;
    PopupGManager::DespawnPopup(held);
    EXPECT_TRUE(inPool(card));
    float bg = card->bgSprite->alpha();
    // Left running from 2.0 s, the close would have needed 3.3 s more. Six seconds would therefore
    // reveal any fade that survived.
    step(60, 0.1f);
    EXPECT_EQ(card->bgSprite->alpha(), bg);  // no fade ran on
    EXPECT_EQ(card->getPopStatus(), PopupState::INACTIVE);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

TEST_F(TutoStartUpPopupTest, WithPopupsSwitchedOffItIsNotShownAndTheOpenerGoesOn) {
    PopupGManager::ENABLE_POPUP = false;
    EXPECT_EQ(Tuto_StartUpPopupController::open("1.1"), nullptr);
    step(10, 0.1f);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(PopupGManager::popupControllers().empty());
    // open creates the card before it looks at the switch, so a count of zero shows that the
    // instance was given back.
    EXPECT_TRUE(PoolHelper::pool(PoolHelper::PoolType::UI)->spawnedCount("TutoStartUpPopup") == 0);
}

TEST_F(TutoStartUpPopupTest, AMissingTemplateIsLoggedAndTheOpenerGoesOn) {
    // The reset drops the templates registered in SetUp, so open finds none. The UI root has to be
    // created again, and the log is cleared so that the count below covers only this call.
    engine::Engine::resetForTests();
    QB_Setting::SHOW_DEBUG_LOG = true;
    engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    logs.clear();
    EXPECT_EQ(Tuto_StartUpPopupController::open("9.8"), nullptr);
    EXPECT_EQ(logs.count("no template \"TutoStartUpPopup\"", engine::LogLevel::Error), 1) << logs.dump();
}

}  // namespace
