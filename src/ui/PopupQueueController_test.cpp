/*
 * Drives the queue through its public calls with a counting popup in place of the real dialog, and
 * checks three things after each step: which popup is current, what the list holds and whether the
 * pool still counts the object as spawned. The fixture registers the substitute template and
 * creates a UI root before each test. A listener records button answers, so tests can tell a close
 * by button from a silent one.
 */
#include "ui/PopupQueueController.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "foundation/RoutineHelper.h"
#include "platform/engine/Input.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/UIRoot.h"
#include "ui/DialogPopup.h"
#include "ui/PopupGManager.h"

using engine::GameObject;

namespace {

// Overrides init and the back handler with counters, so the show and close behaviour under test
// stays that of PopupBaseController.
class TestDialog : public PopupBaseController {
public:
    int inits = 0, backs = 0;
    void init() override { ++inits; }
    void onBackBtnClick() override { ++backs; }
};

class Listener : public PopupCallBack {
public:
    std::vector<std::string> got;
    // Kept for comparing identity only. Shared pointers here would form a cycle, payload to
    // listener and back, and neither would be freed.
    std::vector<const Popup*> payloads;  // not owned: a payload holds its listener
    void onLeftBtnClick(std::shared_ptr<Popup> p) override { record("left", p); }
    void onRightBtnClick(std::shared_ptr<Popup> p) override { record("right", p); }
    void onCenterBtnClick(std::shared_ptr<Popup> p) override { record("center", p); }
    void record(const char* what, const std::shared_ptr<Popup>& p) {
        got.push_back(what);
        payloads.push_back(p.get());
    }
};

std::vector<std::shared_ptr<DialogData>> oneEntry() {
    return {DialogData::setDialogData("#npc_002-spine", "Guide", {"Hello"}, {DialogData::Emotion::None}, true,
                                      DialogData::Position::P_1, false)};
}

class PopupQueueTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        PopupGManager::registerPopupTemplate("DialogPopup", [](GameObject* root) { root->addComponent<TestDialog>(); });
        q = PopupQueueController::GetInstance();
        listener = std::make_shared<Listener>();
    }
    // Null when nothing is current or when the current popup is not a TestDialog, so tests
    // dereference it only while a dialog is up.
    TestDialog* current() const { return dynamic_cast<TestDialog*>(q->getCurrentPopup()); }
    PopupQueueController* q = nullptr;
    std::shared_ptr<Listener> listener;
};

TEST_F(PopupQueueTest, ADialogIsShownAndItsButtonClosesItAndAnswers) {
    int closed = 0;
    auto* p = DialogPopup::ShowDialog(oneEntry(), true, [&] { ++closed; }, listener);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(current(), p);
    EXPECT_EQ(current()->inits, 1);
    EXPECT_EQ(p->popStatus, PopupStatus::POPUP_STATUS_NORMAL);  // no panel: shown at once
    auto payload = std::dynamic_pointer_cast<DialogPopup>(p->popupObject);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->popupName, PopupName::POPUP_DIALOG);
    EXPECT_TRUE(payload->enableSkipBtn);
    // The close completes within this call, with no frame stepped, so the queue and pool can be
    // checked right after it.
    p->onLeftBtnClick();
    EXPECT_EQ(q->getCurrentPopup(), nullptr);
    EXPECT_TRUE(q->popupControllers.empty());
    EXPECT_FALSE(engine::ObjectPool::get("UI")->isSpawned(p->transform()));
    ASSERT_EQ(listener->got, std::vector<std::string>{"left"});
    EXPECT_EQ(listener->payloads[0], payload.get());
    EXPECT_EQ(closed, 0);  // the dialog itself reports onDialogClose, not the base
}

TEST_F(PopupQueueTest, ANewDialogClosesTheCurrentOneSilently) {
    int closed = 0;
    auto* first = DialogPopup::ShowDialog(oneEntry(), true, [&] { ++closed; }, listener);
    auto* second = DialogPopup::ShowDialog(oneEntry(), false, nullptr, listener);
    EXPECT_EQ(current(), second);
    // The pool may hand the closed instance out again, making first and second the same object;
    // being spawned is then correct, so only a distinct first must be back in the pool.
    EXPECT_FALSE(engine::ObjectPool::get("UI")->isSpawned(first->transform()) && first != second);
    // The first dialog was unlisted when its close completed, leaving just the second.
    EXPECT_EQ(q->popupControllers.size(), 1u);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(listener->got.empty());
}

TEST_F(PopupQueueTest, ButtonsWithoutACallbackDoNothingUntilTheQueueCloses) {
    auto* p = DialogPopup::ShowDialog(oneEntry(), true, nullptr, nullptr);
    p->onLeftBtnClick();
    p->onCenterBtnClick();
    EXPECT_EQ(current(), p);
    // The first call fetches the close function and the second runs it, which reaches CloseDialog
    // through the hook set in awake().
    RoutineHelper::closeStoryDialog()();  // a dialog wait that ran out of time
    EXPECT_EQ(q->getCurrentPopup(), nullptr);

    auto* again = DialogPopup::ShowDialog(oneEntry(), true, nullptr, nullptr);
    q->Clear();
    EXPECT_EQ(q->getCurrentPopup(), nullptr);
    EXPECT_FALSE(engine::ObjectPool::get("UI")->isSpawned(again->transform()));
}

TEST_F(PopupQueueTest, TheBackKeyReachesOnlyTheCurrentPopupWhileAllowed) {
    auto* p = DialogPopup::ShowDialog(oneEntry(), true, nullptr, listener);
    // Each press is a key down, one frame, a key up and another frame, so the next press counts as
    // a new one.
    auto press = [&] {
        engine::Input::injectKeyDown(engine::KeyCode::Escape);
        step(1);
        engine::Input::injectKeyUp(engine::KeyCode::Escape);
        step(1);
    };
    press();
    EXPECT_EQ(current()->backs, 1);
    PopupBaseController::enableBackKey = false;
    press();
    // Still 1 from the first press: the second came while enableBackKey was false.
    EXPECT_EQ(static_cast<TestDialog*>(p)->backs, 1);
    PopupBaseController::enableBackKey = true;
    q->hidePopup();  // still current, but its object sleeps
    press();
    EXPECT_EQ(static_cast<TestDialog*>(p)->backs, 1);
}

TEST_F(PopupQueueTest, ASwitchedOffQueueShowsNothingButStillReportsTheEnd) {
    // The flag is static and outlives the test body; resetForTests is what turns it back on.
    PopupQueueController::ENABLE_POPUP = false;
    int closed = 0;
    EXPECT_EQ(DialogPopup::ShowDialog(oneEntry(), true, [&] { ++closed; }, listener), nullptr);
    EXPECT_EQ(q->getCurrentPopup(), nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(listener->got.empty());
}

TEST_F(PopupQueueTest, HiddenPopupsComeBackLastHiddenFirstShown) {
    auto a = std::make_shared<DialogPopup>();
    auto b = std::make_shared<DialogPopup>();
    auto* pa = q->addPopupNow(a, false, true);
    // Showing b hides a, which stays listed from its own showing, so the list becomes [a, b] and
    // its size is 2.
    auto* pb = q->addPopupNow(b, false, true);
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_FALSE(pa->gameObject()->activeSelf());
    EXPECT_EQ(q->popupControllers.size(), 2u);
    // Emptied so that the error found below can only come from the reveal attempt.
    logs.clear();
    q->RevealLastHiddenPopup();
    EXPECT_TRUE(logs.contains("Current Popup is showing, cannot reveal hidden popup.", engine::LogLevel::Error));
    // Closing b unlists it and clears the current popup, then the check pops a from the list,
    // wakes it and makes it current again.
    q->closePopup(pb, true);  // closing with the check reveals the hidden one
    EXPECT_EQ(q->getCurrentPopup(), pa);
    EXPECT_TRUE(pa->gameObject()->activeSelf());
}

TEST_F(PopupQueueTest, APayloadOfAnotherKindShowsItsOwnTemplateOrNothing) {
    // A local type unrelated to DialogPopup, so the typeid test fails and popupName alone has to
    // select the template.
    struct ExtractOptionsPopup : Popup {};
    auto options = std::make_shared<ExtractOptionsPopup>();
    options->popupName = PopupName::POPUP_EXTRACT_OPTIONS;
    EXPECT_EQ(PopupQueueController::templateNameFor(*options), "ExtractOptionsPopup");
    PopupGManager::registerPopupTemplate("ExtractOptionsPopup", [](GameObject* root) { root->addComponent<TestDialog>(); });
    auto* shown = q->addPopupNow(options, true, true);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->popupObject, options);
    auto plain = std::make_shared<Popup>();
    // A plain payload maps to an empty template name, so showPopup returns null, but addPopupNow
    // has already closed the options popup.
    EXPECT_EQ(q->addPopupNow(plain, true, true), nullptr);
    EXPECT_EQ(q->getCurrentPopup(), nullptr);  // the current one was closed all the same
}

}  // namespace
