// Taps through the engine's input and the UI camera, as a player's finger gives them, on a
// screen under an open popup: the popup's own buttons answer, nothing under the popup does,
// and the popup's blocker counts in no layout bounds.
#include <gtest/gtest.h>

#include <optional>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupBlocker.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"

using engine::GameObject;

namespace {

// Keeps the answers in the order they arrive, so a test can compare the whole list and a second
// answer fails it as surely as a wrong one.
class PopupTouchAnswers : public IPopupCallBack {
public:
    std::vector<PopupButton> got;
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton b) override { got.push_back(b); }
};

// An older, queued popup with one button of its own.
class PopupTouchQueued : public PopupBaseController {
public:
    int presses = 0;
    static void buildTemplate(GameObject* root) {
        root->addComponent<gui::UIPanel>();
        auto* p = root->addComponent<PopupTouchQueued>();
        GameObject* b = GameObject::create("OwnButton", root->transform());
        b->transform()->setLocalPosition(engine::Vector3(0, -160, 0));
        b->addComponent<gui::UISprite>()->setDimensions(200, 80);
        b->addComponent<engine::BoxCollider>()->size = engine::Vector3(200, 80, 1);
        // The button's callback holds a Ref and tests it before counting, so a press that comes
        // after the popup is destroyed does nothing.
        engine::Ref<PopupTouchQueued> self(p);
        b->addComponent<gui::UIButton>()->onClick.push_back(gui::EventDelegate([self] {
            if (self) ++self->presses;
        }));
    }
};

class PopupTouchTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        auto* root = engine::findObjectsOfType<gui::UIRoot>().front();
        gui::testing::UITestScene::pixelScreen(root);
        camera = gui::testing::UITestScene::addCamera(root->transform());
        // A screen with a button away from where the popups put theirs.
        GameObject* screen = GameObject::create("Screen", root->transform());
        screen->addComponent<gui::UIPanel>()->setDepth(5);
        GameObject* b = GameObject::create("ScreenButton", screen->transform());
        // Centred at (-400, 200) and 120 by 60, the button covers x from -460 to -340 and y from
        // 170 to 230. The queued popup's button, 200 by 80 at (0, -160), covers x from -100 to
        // 100, so a tap on one can't land on the other.
        b->transform()->setLocalPosition(engine::Vector3(-400, 200, 0));
        b->addComponent<gui::UISprite>()->setDimensions(120, 60);
        // The collider has the sprite's size because the UI camera finds what a finger touches by
        // collider, not by picture.
        b->addComponent<engine::BoxCollider>()->size = engine::Vector3(120, 60, 1);
        screenButton = b;
        b->addComponent<gui::UIButton>()->onClick.push_back(gui::EventDelegate([this] { ++screenClicks; }));
        answers = std::make_shared<PopupTouchAnswers>();
    }
    // One finger down and up on the object, a frame each.
    void tap(GameObject* go) {
        // The helper calls the lambda whenever it needs a frame to pass, so each of its frames is
        // 0.02 s of game time.
        gui::testing::UITestScene::tapOn(camera, go, [this] { step(1, 0.02f); });
    }
    engine::Camera* camera = nullptr;
    GameObject* screenButton = nullptr;
    int screenClicks = 0;
    std::shared_ptr<PopupTouchAnswers> answers;
};

TEST_F(PopupTouchTest, UnderAnOpenPopupATapReachesNothingAndThePopupsOwnButtonsAnswer) {
    // This first tap proves the button works. Without it, the zero counts below could come from a
    // button that never answers.
    tap(screenButton);
    ASSERT_EQ(screenClicks, 1) << "with no popup up the tap reaches the screen";
    struct Case {
        const char* name;
        PopupName kind;
        const char* button;
        PopupButton answer;
    };
    // The confirm popup appears twice, once for each of its buttons, because one answer closes it.
    // The button paths are relative to the popup's own transform.
    const Case cases[] = {
        {"one button", PopupName::POPUP_GENERAL_OK, "OkPanel/CenterButton", PopupButton::CENTER},
        {"confirm", PopupName::POPUP_GENERAL_CONFIRM, "ConfirmPanel/RightButton", PopupButton::RIGHT},
        {"cancel", PopupName::POPUP_GENERAL_CONFIRM, "ConfirmPanel/LeftButton", PopupButton::LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        ASSERT_NE(popup, nullptr);
        popup->popupName = c.kind;
        popup->popupCallBack = PopupCallBackRef(answers);
        // The previous pass leaves one click and one answer behind, so both records are emptied
        // before the popup is shown.
        screenClicks = 0;
        answers->got.clear();
        PopupGManager::ShowPopUp(popup, true);
        // This tap follows the show directly, before the wait for NORMAL, so the screen must be
        // blocked from the start of the opening and not only at its end.
        tap(screenButton);
        EXPECT_EQ(screenClicks, 0) << "while it pops up";
        // Waits at most 60 frames of 0.02 s, which is 1.2 s. The popup's own button can't be
        // tapped earlier, since buttons answer only in NORMAL.
        ASSERT_TRUE(stepUntil([&] { return popup->getPopStatus() == PopupState::NORMAL; }, 60, 0.02f));
        tap(screenButton);
        EXPECT_EQ(screenClicks, 0) << "while it is shown";
        EXPECT_TRUE(answers->got.empty()) << "a tap outside the popup's buttons answers nothing";
        EXPECT_TRUE(popup->isShown());
        engine::Transform* own = popup->transform()->find(c.button);
        ASSERT_NE(own, nullptr);
        tap(own->gameObject());
        // Comparing with a list of one checks both which button answered and that it answered
        // once.
        EXPECT_EQ(answers->got, std::vector<PopupButton>{c.answer});
        // Nothing here calls ClosePopUp: the answer itself has to start the closing, and the popup
        // must be inactive within 1.2 s.
        ASSERT_TRUE(stepUntil([&] { return !popup->isActive(); }, 60, 0.02f));
        tap(screenButton);
        EXPECT_EQ(screenClicks, 1) << "once the popup is gone the screen answers again";
        // Given back only after the last check, because the popup pointer is used until then. The
        // next pass creates its popup by the same name.
        PopupGManager::DespawnPopup(popup);
    }
}

TEST_F(PopupTouchTest, UnderAQueuedPopupATapReachesNothingAndItsOwnButtonAnswers) {
    // The template has to be registered under this name before Create asks for it.
    PopupGManager::registerPopupTemplate("PopupTouchQueued", &PopupTouchQueued::buildTemplate);
    auto* popup = PopupGManager::Create<PopupTouchQueued>("PopupTouchQueued");
    ASSERT_NE(popup, nullptr);
    PopupQueueController::GetInstance()->addPopupController(popup, false, false);
    // Thirty frames of 0.02 s give the queue 0.6 s to bring the popup up. The status checked next
    // is a PopupStatus, whose NORMAL is 1, where PopupState has 2.
    step(30, 0.02f);
    ASSERT_EQ(popup->popStatus, PopupStatus::POPUP_STATUS_NORMAL);
    tap(screenButton);
    EXPECT_EQ(screenClicks, 0);
    tap(popup->transform()->find("OwnButton")->gameObject());
    EXPECT_EQ(popup->presses, 1);
    // The popup's own button only counts presses, so the test closes it through the queue that
    // showed it.
    PopupQueueController::GetInstance()->closePopup(popup, false);
    step(2, 0.02f);
    tap(screenButton);
    EXPECT_EQ(screenClicks, 1);
}

TEST_F(PopupTouchTest, TheBlockerLiesUnderThePopupsWidgetsAndCountsInNoBounds) {
    auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
    ASSERT_NE(popup, nullptr);
    popup->popupName = PopupName::POPUP_GENERAL_CONFIRM;
    // A popup has no blocker until it is shown for the first time; the show makes it.
    EXPECT_EQ(popup->blocker(), nullptr);
    PopupGManager::ShowPopUp(popup, false);
    gui::UIWidget* blocker = popup->blocker();
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->panel(), popup->basePanel.get());
    EXPECT_EQ(blocker->width(), PopupBlocker::kCoverSize);
    EXPECT_FALSE(blocker->countsInBounds());
    for (gui::UIWidget* w : popup->gameObject()->getComponentsInChildren<gui::UIWidget>(true)) {
        if (w != blocker) {
            // The comparison is strict: a widget at the blocker's own depth would fail, as the
            // order of the two would then be undecided.
            EXPECT_LT(blocker->depth(), w->depth()) << w->gameObject()->name();
        }
    }
    // The popup's bounds are those of its parts other than the blocker.
    std::optional<gui::UIBounds> parts;
    for (engine::Transform* child : popup->transform()->children()) {
        if (child == blocker->transform()) continue;
        auto b = gui::UIMath::calculateRelativeWidgetBounds(popup->transform(), child);
        // A child without widgets that count has no bounds and is left out.
        if (!b) continue;
        // The first bounds found start the union. Starting from a zero box instead would pull the
        // origin into the result.
        if (!parts) parts = b;
        parts->min = glm::min(parts->min, b->min);
        parts->max = glm::max(parts->max, b->max);
    }
    ASSERT_TRUE(parts.has_value());
    const auto all = gui::UIMath::calculateRelativeWidgetBounds(popup->transform());
    ASSERT_TRUE(all.has_value());
    for (int axis = 0; axis < 2; ++axis) {  // the two ways round differ in the last bit
        EXPECT_NEAR(all->min[axis], parts->min[axis], 1e-3f);
        EXPECT_NEAR(all->max[axis], parts->max[axis], 1e-3f);
    }
    // Were the blocker counted, the width would be at least kCoverSize, so this fails even if both
    // ways of measuring took it in.
    EXPECT_LT(all->size().x, float(PopupBlocker::kCoverSize));
    // A second showing keeps the one blocker.
    PopupGManager::ClosePopUp(popup, false);
    PopupGManager::ShowPopUp(popup, false);
    // Counts the direct children by name, since blocker() returns a single pointer and would not
    // reveal a second one.
    int blockers = 0;
    for (engine::Transform* child : popup->transform()->children())
        if (child->gameObject()->name() == PopupBlocker::ObjectName) ++blockers;
    EXPECT_EQ(blockers, 1);
}

}  // namespace
