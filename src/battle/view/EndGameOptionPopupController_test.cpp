#include "battle/view/EndGameOptionPopupController.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIRoot.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {

using engine::GameObject;

struct Answers : IPopupCallBack {
    std::vector<PopupButton> buttons;
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton b) override { buttons.push_back(b); }
};

class EndGameOptionPopupTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        PopupGManager::GetInstance();
        engine::SceneManager::registerScene("LobbyScene", [](const engine::Scene&) { GameObject::create("lobby"); });
        gui::Localization::set("English", {{"[[common_ok_button]]", "OK"}, {"[[dialog_gameover]]", "Train harder"}});
        gui::Localization::setLanguage("English");
        EndGameOptionPopupController::registerTemplate();
    }
    EndGameOptionPopupController* create() {
        auto* p = PopupGManager::Create<EndGameOptionPopupController>("EndGameOptionPopup");
        EXPECT_NE(p, nullptr);
        return p;
    }
    bool open(EndGameOptionPopupController* p) {
        PopupGManager::ShowPopUp(p, true);
        return stepUntil([p] { return p->getPopStatus() == PopupState::NORMAL; }, 100);
    }
    static void click(const engine::Ref<gui::UIButton>& b) {
        ASSERT_TRUE(b);
        gui::EventDelegate::execute(b->onClick);
    }
    std::vector<std::string> loads() const {
        std::vector<std::string> out;
        for (const auto& l : Loading::sceneLoads()) out.push_back(l.sceneName);
        return out;
    }
};

TEST_F(EndGameOptionPopupTest, TheTemplateDrawsTheAdviceTheOkButtonAndThreeSuggestions) {
    auto* p = create();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->uiDesc && p->okPanel && p->confirmPanel && p->centerBtnLabel);
    EXPECT_EQ(p->centerBtnLabel->text(), "OK");
    EXPECT_EQ(p->centerButtonText(), "OK");
    p->setDescription("Train harder");
    EXPECT_EQ(p->uiDesc->text(), "Train harder");
    EXPECT_EQ(p->description(), "Train harder");
    p->reset();
    EXPECT_EQ(p->uiDesc->text(), "");
}

TEST_F(EndGameOptionPopupTest, HandlersAreAddedAndRemovedByTokenAndReceiveThePopup) {
    auto* p = create();
    ASSERT_TRUE(open(p));
    std::vector<std::string> calls;
    std::vector<EndGameOptionPopupController*> seen;
    auto record = [&](const std::string& name) {
        return EndGameOptionPopupController::onClickCallBack([&calls, &seen, name](EndGameOptionPopupController* popup) {
            calls.push_back(name);
            seen.push_back(popup);
        });
    };
    const int32_t a1 = p->clickUpgradeCallBack.add(record("a"));
    const int32_t a2 = p->clickUpgradeCallBack.add(record("a"));  // the same handler twice runs twice
    const int32_t b = p->clickUpgradeCallBack.add(std::function<void()>([&calls] { calls.push_back("b"); }));
    const int32_t t = p->clickTeamCallBack.add(record("team"));
    const int32_t s = p->clickSummonCallBack.add(record("summon"));
    EXPECT_NE(a1, a2);

    click(p->upgradeBtn);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
    EXPECT_EQ(seen, (std::vector<EndGameOptionPopupController*>{p, p}));

    calls.clear();
    p->clickUpgradeCallBack.remove(a1);  // one copy away
    click(p->upgradeBtn);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    p->clickUpgradeCallBack.remove(a2);
    p->clickUpgradeCallBack.remove(b);
    p->clickUpgradeCallBack.remove(9999);  // unknown tokens are ignored
    EXPECT_EQ(p->clickUpgradeCallBack.size(), 0u);
    click(p->upgradeBtn);
    EXPECT_TRUE(calls.empty());

    click(p->teamBtn);
    click(p->summonBtn);
    EXPECT_EQ(calls, (std::vector<std::string>{"team", "summon"}));
    p->clickTeamCallBack.remove(t);
    p->clickSummonCallBack.remove(s);
    EXPECT_EQ(p->clickTeamCallBack.size() + p->clickSummonCallBack.size(), 0u);
}

TEST_F(EndGameOptionPopupTest, AHandlerMayUnsubscribeTheOthersWhileTheEventRuns) {
    auto* p = create();
    ASSERT_TRUE(p);
    int first = 0, second = 0;
    int32_t secondToken = 0;
    p->clickTeamCallBack.add(std::function<void()>([&] {
        ++first;
        p->clickTeamCallBack.remove(secondToken);
    }));
    secondToken = p->clickTeamCallBack.add(std::function<void()>([&] { ++second; }));
    p->OnHeroBtnClick();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1) << "the running event keeps its list";
    p->OnHeroBtnClick();
    EXPECT_EQ(second, 1);
}

TEST_F(EndGameOptionPopupTest, ASuggestionWithNoHandlerStillLoadsTheLobby) {
    struct Case {
        const char* name;
        void (EndGameOptionPopupController::*press)();
    };
    for (const Case& c : {Case{"upgrade", &EndGameOptionPopupController::OnHeroUpgradeBtnClick},
                          Case{"team", &EndGameOptionPopupController::OnHeroBtnClick},
                          Case{"summon", &EndGameOptionPopupController::OnSummonBtnClick}}) {
        SCOPED_TRACE(c.name);
        Loading::resetForTests();
        auto* p = create();
        ASSERT_TRUE(p);
        (p->*c.press)();
        ASSERT_EQ(loads(), std::vector<std::string>{"LobbyScene"});
        const Loading::SceneLoad load = Loading::sceneLoads()[0];
        EXPECT_FALSE(load.opaque);
        EXPECT_TRUE(load.fadeIn);
        EXPECT_TRUE(load.fadeOut);
        PopupGManager::DespawnPopup(p);
    }
    EXPECT_TRUE(stepUntil([] { return engine::SceneManager::activeScene().name == "LobbyScene"; }, 200, 0.02f));
}

TEST_F(EndGameOptionPopupTest, OkAndTheBackKeyAnswerThePopupCallback) {
    auto answers = std::make_shared<Answers>();
    auto* p = create();
    ASSERT_TRUE(p);
    p->popupCallBack = PopupCallBackRef(answers);
    ASSERT_TRUE(open(p));
    click(p->centerBtn);
    ASSERT_TRUE(stepUntil([p] { return p->getPopStatus() == PopupState::INACTIVE; }, 100));
    ASSERT_TRUE(open(p));
    p->onBackBtnClick();
    ASSERT_TRUE(stepUntil([p] { return p->getPopStatus() == PopupState::INACTIVE; }, 100));
    EXPECT_EQ(answers->buttons, (std::vector<PopupButton>{PopupButton::CENTER, PopupButton::BACK}));
    EXPECT_TRUE(Loading::sceneLoads().empty()) << "the opener decides where OK leads";
}

TEST_F(EndGameOptionPopupTest, ReopenedAfterADespawnTheAdviceIsEmptyUntilSet) {
    auto* p = create();
    ASSERT_TRUE(p);
    p->setDescription("Train harder");
    ASSERT_TRUE(open(p));
    PopupGManager::ClosePopUp(p, true);
    ASSERT_TRUE(stepUntil([p] { return p->getPopStatus() == PopupState::INACTIVE; }, 100));
    EndGameOptionPopupController* first = p;
    PopupGManager::DespawnPopup(p);
    auto* again = create();
    ASSERT_TRUE(again);
    EXPECT_EQ(again, first) << "the pooled popup comes back";
    EXPECT_EQ(again->description(), "");
    EXPECT_EQ(again->uiDesc->text(), "");
    ASSERT_TRUE(open(again));
    EXPECT_EQ(again->description(), "");
    again->setDescription("Train harder");
    EXPECT_EQ(again->uiDesc->text(), "Train harder");
}

}  // namespace
