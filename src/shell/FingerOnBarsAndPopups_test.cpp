// Taps through the engine's input and the UI event system, as a player's finger gives them, on
// the lobby's bars and on the popups of the lobby and the title menu, each built from its
// template as the client builds it: every control (button, check box, text field) answers a
// tap on its face, and a tap just beside the face reaches no control.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "heroes/HeroLimitPopupController.h"
#include "missions/MissionBonusPopupController.h"
#include "net/InfoController.h"
#include "net/MessageData.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UITestScene.h"
#include "rewards/LoginBonusPopupController.h"
#include "rewards/MailBoxPopupController.h"
#include "shell/AccountLoginPopupController.h"
#include "shell/BindAccountPopupController.h"
#include "shell/BotBarController.h"
#include "shell/ChooseLoginPopupController.h"
#include "shell/CreateAccountPopupController.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "shell/LobbyWorldFixture_test.h"
#include "shell/TopBarController.h"
#include "shell/WebviewPopupController.h"
#include "shop/summon/HeroSummonPopupController.h"
#include "social/MessagePopupController.h"
#include "ui/FingerTaps_test.h"
#include "ui/PopupGManager.h"
#include "ui/UI_DropUpButton.h"

using engine::GameObject;
using gui::Vector2;
using gui::testing::UITestScene;

namespace {

// A template from a builder of its object tree, as the client makes the bars' and screens'.
std::shared_ptr<engine::PoolTemplate> built(const std::string& name, void (*build)(GameObject*)) {
    return engine::PoolTemplate::fromFactory(name, [name, build](engine::Transform* parent) {
        GameObject* go = GameObject::create(name, parent);
        build(go);
        return go;
    });
}

class FingerOnControlsTest : public qbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        root = gui::UIRoot::first();
        UITestScene::pixelScreen(root);
        camera = UITestScene::addCamera(root->transform());
    }
    void settle() { step(30, 0.02f); }
    void tapAt(Vector2 p) {
        UITestScene::tapAt(p, [this] { step(1, 0.02f); });
        step(3, 0.02f);
    }
    static Vector2 screen() { return {float(engine::Screen::width()), float(engine::Screen::height())}; }
    // Taps the centre of the control's face (where it stands, when it has none): it answers,
    // alone.
    void expectAnswersOnItsFace(const GameObject* control) {
        const gui::UIWidget* face = fingertaps::faceOf(control);
        EXPECT_NE(face, nullptr) << "a control with no face";
        presses.reset();
        tapAt(face ? fingertaps::screenRectOf(camera, face).centre()
                   : Vector2(camera->worldToScreenPoint(control->transform()->position())));
        EXPECT_EQ(presses.of(control), 1) << "answered: " << presses.answered();
        EXPECT_EQ(presses.total(), 1) << "answered: " << presses.answered();
    }
    // Taps just beside the control's face, where no other face lies: nothing answers.
    void expectNothingBesideIt(const GameObject* control, const std::vector<const gui::UIWidget*>& faces) {
        const gui::UIWidget* face = fingertaps::faceOf(control);
        ASSERT_NE(face, nullptr);
        auto beside = fingertaps::besideOf(camera, face, faces, screen());
        ASSERT_TRUE(beside.has_value()) << "no free point beside the face";
        presses.reset();
        tapAt(*beside);
        EXPECT_EQ(presses.total(), 0) << "answered: " << presses.answered();
    }

    gui::UIRoot* root = nullptr;
    engine::Camera* camera = nullptr;
    fingertaps::Presses presses;
};

// ------------------------------------------------------------------- the lobby's bars

TEST_F(FingerOnControlsTest, EveryControlOfTheLobbyBarsAnswersATapOnItAndNoneBesideIt) {
    InfoController::GetInstance()->setInstanceInfo(lobbyworld::lobbySettings());
    lobbyworld::storeFinishedTutorial();
    LobbySceneController* lobby = lobbyworld::makeLobby();
    lobby->topBarTemplate = built("TopBar", &TopBarController::buildTemplate);
    lobby->botBarTemplate = built("BotBar", &BotBarController::buildTemplate);
    lobby->lobbyLayerTemplate = built("LobbyLayer", &LobbyLayer::buildTemplate);
    settle();
    BotBarController* bot = lobby->GetBotBarController();
    TopBarController* top = lobby->GetTopBarController();
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(dynamic_cast<LobbyLayer*>(lobbyworld::current())) << "the home screen under the bars";
    presses.watch(bot->gameObject());
    presses.watch(top->gameObject());
    // Where each button leads is the lobby's routing (its own tests): here the buttons lead
    // nowhere, so that the bars stay over the home screen from one tap to the next.
    for (auto* callback :
         {&bot->lobbyBtnClickCallback, &bot->missionBtnClickCallBack, &bot->lockedMissionBtnClickCallBack,
          &bot->heroBtnClickCallBack, &bot->heroUpgradeBtnClickCallBack, &bot->heroMergeBtnClickCallBack,
          &bot->heroTalentBtnClickCallBack, &bot->constellationBtnClickCallBack, &bot->cooperationBtnClickCallBack,
          &bot->extractionBtnClickCallBack, &bot->summonBtnClickCallBack, &bot->friendBtnClickCallBack,
          &bot->friendSearchBtnClickCallBack, &bot->friendEntertainBtnClickCallBack})
        *callback = nullptr;
    top->optionBtnClickCallback = [] {};
    struct Case {
        GameObject* bar;
        const char* control;
        const char* menu;  // the drop-up menu the control is in, opened first
    };
    const Case cases[] = {
        {top->gameObject(), "BackBtn", nullptr},
        {top->gameObject(), "OptionBtn", nullptr},
        {bot->gameObject(), "Body/LobbyBtn", nullptr},
        {bot->gameObject(), "Body/BattleBtn", nullptr},
        {bot->gameObject(), "Body/HeroBtn", nullptr},
        {bot->gameObject(), "Body/ConstellationBtn", nullptr},
        {bot->gameObject(), "Body/SummonBtn", nullptr},
        {bot->gameObject(), "Body/FriendBtn", nullptr},
        {bot->gameObject(), "Body/BattlePanel/Panel/MainMissionBtn", "Body/BattlePanel"},
        {bot->gameObject(), "Body/BattlePanel/Panel/LockedMissionBtn", "Body/BattlePanel"},
        {bot->gameObject(), "Body/HeroPanel/Panel/HeroListBtn", "Body/HeroPanel"},
        {bot->gameObject(), "Body/HeroPanel/Panel/HeroUpgradeBtn", "Body/HeroPanel"},
        {bot->gameObject(), "Body/HeroPanel/Panel/HeroMergeBtn", "Body/HeroPanel"},
        {bot->gameObject(), "Body/HeroPanel/Panel/HeroTalentBtn", "Body/HeroPanel"},
        {bot->gameObject(), "Body/ConstellationPanel/Panel/ConstellationEntryBtn", "Body/ConstellationPanel"},
        {bot->gameObject(), "Body/ConstellationPanel/Panel/CoopBtn", "Body/ConstellationPanel"},
        {bot->gameObject(), "Body/ConstellationPanel/Panel/ExtractionBtn", "Body/ConstellationPanel"},
        {bot->gameObject(), "Body/FriendPanel/Panel/FriendListBtn", "Body/FriendPanel"},
        {bot->gameObject(), "Body/FriendPanel/Panel/FriendSearchBtn", "Body/FriendPanel"},
        {bot->gameObject(), "Body/FriendPanel/Panel/FriendEntertainBtn", "Body/FriendPanel"},
    };
    // Every face of both bars, for the points beside a face.
    std::vector<const gui::UIWidget*> faces;
    for (const Case& c : cases) {
        engine::Transform* t = c.bar->transform()->find(c.control);
        ASSERT_NE(t, nullptr) << c.control;
        faces.push_back(fingertaps::faceOf(t->gameObject()));
    }
    // Back to the home screen with the menus closed, as the lobby button leaves it.
    // The home screen under the bars with the menus closed, as a press of a menu entry leaves it.
    auto home = [&] {
        bot->closeAllBtnPanel();
        settle();
        ASSERT_TRUE(dynamic_cast<LobbyLayer*>(lobbyworld::current()));
    };
    auto openMenu = [&](const Case& c) {
        if (!c.menu) return;
        auto* menu = c.bar->transform()->find(c.menu)->gameObject()->getComponent<UI_DropUpButton>();
        ASSERT_NE(menu, nullptr);
        if (!menu->isShowing()) {
            // The menu's own button on the row opens it.
            const std::string row = std::string(c.menu).substr(0, std::string(c.menu).find("Panel"));
            engine::Transform* opener = c.bar->transform()->find(row + "Btn");
            ASSERT_NE(opener, nullptr) << row;
            tapAt(fingertaps::screenRectOf(camera, fingertaps::faceOf(opener->gameObject())).centre());
        }
        settle();
        ASSERT_TRUE(menu->isShowing()) << c.menu;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        GameObject* control = c.bar->transform()->find(c.control)->gameObject();
        // The back button answers on the screens that give it a way back.
        if (control == top->backBtn->gameObject()) lobby->setTopBarBackBtnEnabled(true, [] {});
        openMenu(c);
        expectAnswersOnItsFace(control);
        home();
        if (control == top->backBtn->gameObject()) lobby->setTopBarBackBtnEnabled(true, [] {});
        openMenu(c);
        expectNothingBesideIt(control, faces);
        home();
    }
}

// ---------------------------------------------------------------------------- popups

class PopupAnswers : public IPopupCallBack {
  public:
    void onPopupBtnClick(PopupBaseControllerV2*, PopupButton b) override { got.push_back(b); }
    std::vector<PopupButton> got;
};

TEST_F(FingerOnControlsTest, EveryControlOfThePopupsAnswersATapOnItAndNoneBesideIt) {
    InfoController::GetInstance()->setInstanceInfo(lobbyworld::lobbySettings());
    auto answers = std::make_shared<PopupAnswers>();
    auto message = [](MessageData::MessageType type) {
        return [type](PopupBaseControllerV2* p) {
            auto m = std::make_shared<MessageData>();
            m->type = type;
            m->title = "A message";
            m->content = "Its text";
            static_cast<MessagePopupController*>(p)->messageData = m;
        };
    };
    auto kind = [](PopupName name) { return [name](PopupBaseControllerV2* p) { p->popupName = name; }; };
    struct Case {
        const char* name;
        std::function<void()> registerIt;
        std::function<void(PopupBaseControllerV2*)> prepare;  // what the opener sets before showing
        std::vector<const char*> controls;
    };
    const std::vector<Case> cases = {
        {MailBoxPopupController::kTemplateName,
         &MailBoxPopupController::registerTemplate,
         nullptr,
         {"CenterButton"}},
        {LoginBonusPopupController::kTemplateName,
         &LoginBonusPopupController::registerTemplate,
         nullptr,
         {"CloseButton"}},
        {MissionBonusPopupController::kTemplateName,
         &MissionBonusPopupController::registerTemplate,
         nullptr,
         {"ClaimAllButton"}},
        {HeroLimitPopupController::kTemplateName,
         &HeroLimitPopupController::registerTemplate,
         nullptr,
         {"LeftButton", "CenterButton", "RightButton"}},
        {HeroSummonPopupController::kTemplateName,
         &HeroSummonPopupController::registerTemplate,
         nullptr,
         {HeroSummonPopupController::kCancelObjectName, HeroSummonPopupController::kConfirmObjectName}},
        {MessagePopupController::kTemplateName,
         &MessagePopupController::registerTemplate,
         message(MessageData::MessageType::General),
         {"ButtonStyle1/DeleteButton"}},
        {MessagePopupController::kTemplateName,
         &MessagePopupController::registerTemplate,
         message(MessageData::MessageType::Gift),
         {"ButtonStyle2/DeleteButton", "ButtonStyle2/ClaimButton"}},
        {MessagePopupController::kTemplateName,
         &MessagePopupController::registerTemplate,
         message(MessageData::MessageType::Constellation),
         {"ButtonStyle3/DeleteButton", "ButtonStyle3/JoinButton"}},
        {"WebviewPopup", &WebviewPopupController::registerTemplate, nullptr, {"BtnClose"}},
        {"ChooseLoginPopup",
         &ChooseLoginPopupController::registerTemplate,
         nullptr,
         {"FBLogInButton", "AccountLogInButton", "CloseButton"}},
        {"BindAccountPopup",
         &BindAccountPopupController::registerTemplate,
         nullptr,
         {"FBLoginButton", "GameAccountButton", "DirectPlayButton"}},
        {"AccountLoginPopup",
         &AccountLoginPopupController::registerTemplate,
         nullptr,
         {"AccountIDInput", "PasswordInput", "OkButton", "CancelButton"}},
        {"CreateAccountPopup",
         &CreateAccountPopupController::registerTemplate,
         nullptr,
         {"AccountIDInput", "PasswordInput", "ConfirmPasswordInput", "PrivacyCheckbox", "OkButton",
          "CancelButton"}},
        {"GeneralCheckBoxPopup",
         [] {},
         kind(PopupName::POPUP_GENERAL_CONFIRM),
         {"CheckBox", "ConfirmPanel/LeftButton", "ConfirmPanel/RightButton"}},
    };
    // A fresh popup from the template, shown and settled, its buttons counted.
    auto open = [&](const Case& c) -> PopupBaseControllerV2* {
        auto* p = PopupGManager::Create<PopupBaseControllerV2>(c.name);
        if (!p) return nullptr;
        p->popupCallBack = PopupCallBackRef(answers);
        if (c.prepare) c.prepare(p);
        PopupGManager::ShowPopUp(p, true);
        stepUntil([p] { return p->getPopStatus() == PopupState::NORMAL; }, 120, 0.02f);
        presses = fingertaps::Presses();
        presses.watch(p->gameObject());
        return p;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.registerIt();
        for (const char* path : c.controls) {
            SCOPED_TRACE(path);
            for (bool onIt : {true, false}) {
                PopupBaseControllerV2* p = open(c);
                ASSERT_NE(p, nullptr);
                ASSERT_EQ(p->getPopStatus(), PopupState::NORMAL);
                // The faces of the popup's controls that are up, for the points beside a face.
                std::vector<const gui::UIWidget*> faces;
                for (const char* other : c.controls)
                    if (engine::Transform* t = p->transform()->find(other))
                        faces.push_back(fingertaps::faceOf(t->gameObject()));
                engine::Transform* t = p->transform()->find(path);
                ASSERT_NE(t, nullptr);
                // Some come a moment after the popup (the web page's close button within 3 s).
                ASSERT_TRUE(stepUntil([t] { return t->gameObject()->activeInHierarchy(); }, 250, 0.02f))
                    << "shown as the opener leaves it";
                if (onIt)
                    expectAnswersOnItsFace(t->gameObject());
                else
                    expectNothingBesideIt(t->gameObject(), faces);
                PopupGManager::ClosePopUp(p, false);
                step(2, 0.02f);
                PopupGManager::DespawnPopup(p);
                step(2, 0.02f);
            }
        }
    }
}

}  // namespace
