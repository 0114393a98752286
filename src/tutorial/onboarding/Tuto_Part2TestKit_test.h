#pragma once
// A lobby for the guided tour's tests: the UI root, the tour's finger and panel templates,
// the settings with the tutorial ids, the real bottom bar, a lobby controller whose start
// routine does not run (only its services and its tour creation are used), the loopback game
// server answering the step saves ("u/c") and the funnel steps ("t/a"), and helpers that
// show screens through the stack's hook and click controls through the global click event.
//
//     TutoPart2Kit: storeTutorial(mask); auto* tour = startTour();
//     show(screen<LobbyLayer>()); EXPECT_EQ(tour->currentDialogPopupTag, "7.1");
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameServer.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "shell/BotBarController.h"
#include "shell/LobbySceneController.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/Tuto_Templates.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/DialogPopup.h"
#include "ui/Layer.h"
#include "ui/LayerController.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/UIEventGManager.h"

namespace tutopart2kit {

// The lobby without its start routine; the tour's creation step is reachable.
class KitLobby : public LobbySceneController {
public:
    void start() override {}
    bool createTour() { return startTutorialStep(); }
};

// A screen the tour has no step for.
class TutoPart2KitPlainLayer : public Layer {
public:
    void init(std::shared_ptr<LayerInfo>) override {}
};

inline bool shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

class TutoPart2Kit : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        keptQueue = PopupQueueController::ENABLE_POPUP;
        // The dialogs are recorded by the tour and answered by the tests.
        PopupQueueController::ENABLE_POPUP = false;
        server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
        server->reply("t/a", qbtest::GameServer::ok(qbtest::GameServer::success()));
        uiRoot = engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        LayerController::GetInstance();
        registerTourTemplates();
        storeSettings(defaultIds());
        lobby = engine::GameObject::create("Lobby")->addComponent<KitLobby>();
        engine::GameObject* barGo = engine::GameObject::create("BotBar", lobby->transform());
        BotBarController::buildTemplate(barGo);
        bar = barGo->getComponent<BotBarController>();
        lobby->botBarController = engine::Ref<BotBarController>(bar);
        lobby->tuto_Part2ControllerTemplate = Tuto_Part2Controller::poolTemplate();
        Tuto_Part2Controller::s_isBlockingTouch = false;
        LobbySceneController::enableBackKey = true;
        PopupBaseController::enableBackKey = true;
        PopupGManager::enableBackKey = true;
    }
    void TearDown() override {
        PopupQueueController::ENABLE_POPUP = keptQueue;
        Tuto_Part2Controller::s_isBlockingTouch = false;
        LoopbackTest::TearDown();
    }

    virtual void registerTourTemplates() { Tuto_Part2Controller::registerTemplates(); }

    static Value defaultIds() {
        return Value{{"stage_1", 362}, {"stage_2", 363}, {"stage_3", 364}, {"stage_4", 41},
                     {"theme_1", 3},   {"theme_2", 12},  {"achievement_id", 2}};
    }
    static void storeSettings(const Value& ids) {
        auto s = std::make_shared<LocalSettingData>();
        s->tutorialIDInfoDict = std::make_shared<Value>(ids);
        s->gameFeatureUnlockedDict = std::make_shared<Value>(Value::object());
        s->enableNewbieUserTracking = 1;
        InfoController::GetInstance()->setInstanceInfo(s);
    }
    static void storeTutorial(int32_t mask) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = mask;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    static std::shared_ptr<Tuto_Data> stored() { return InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(); }
    static void completeMap(int mapId) {
        UserDefaultGManager::GetInstance()->Save(true, std::to_string(mapId), UserDefaultFileType::MapCompletion);
    }
    static std::string setting(const std::string& key) {
        return UserDefaultGManager::GetInstance()->Load<std::string>(key, UserDefaultFileType::UserDefault, "");
    }
    static std::vector<int32_t> funnel() { return TrackingHelper::sentSteps(ActionAddTrack::TrackType::User); }

    // The lobby's own creation step, then the tour it made (none when it made none).
    Tuto_Part2Controller* startTour() {
        lobby->createTour();
        auto tours = engine::findObjectsOfType<Tuto_Part2Controller>();
        return tours.empty() ? nullptr : tours.back();
    }

    template <typename T>
    T* screen(const std::string& name = "Screen") {
        engine::GameObject* go = engine::GameObject::create(name, uiRoot->transform());
        go->addComponent<gui::UIPanel>();
        return go->addComponent<T>();
    }
    // The stack reports a shown screen through its installed hook.
    static void show(Layer* layer) {
        auto& hook = LayerController::GetInstance()->onLayerShow;
        ASSERT_TRUE(hook) << "the tour's screen hook is not installed";
        hook(layer);
    }
    static void click(engine::GameObject* go) { UIEventGManager::onClickCallback(go); }
    template <typename C>
    static void click(const engine::Ref<C>& c) {
        ASSERT_TRUE(c);
        click(c->gameObject());
    }
    static void click(const engine::Ref<engine::GameObject>& go) {
        ASSERT_TRUE(go);
        click(go.get());
    }
    // The dialog the player has just read to its end.
    static void closeDialog(Tuto_Part2Controller* tour) { tour->onLeftBtnClick(tour->lastDialog()); }

    static gui::UIWidget* finger() { return Tuto_Part2Controller::_arrow.get(); }
    static bool fingerShown() { return finger() && finger()->gameObject()->activeSelf(); }
    static engine::Vector3 fingerAt() { return finger() ? finger()->transform()->localPosition() : engine::Vector3(-1); }
    static gui::UISprite* fingerSprite() {
        return finger() ? finger()->gameObject()->getComponentInChildren<gui::UISprite>(true) : nullptr;
    }
    static std::string panelName(Tuto_Part2Controller* tour) {
        auto* p = tour->_blockTouchPanelTrans.get();
        return p ? p->gameObject()->name() : "";
    }
    // What the tour showed: "<finger tag or ->|<panel template or ->".
    static bool keys(bool lobbyKey, bool popupKey, bool popupGKey) {
        return LobbySceneController::enableBackKey == lobbyKey && PopupBaseController::enableBackKey == popupKey &&
               PopupGManager::enableBackKey == popupGKey;
    }
    // The masks the server received on "u/c", in order.
    std::vector<std::string> sentMasks() const {
        std::vector<std::string> out;
        for (const auto& r : server->requests())
            if (r.route == "u/c") out.push_back(r.field("s"));
        return out;
    }
    bool saved(size_t n) {
        return pump([&] { return sentMasks().size() >= n; });
    }

    bool keptQueue = true;
    gui::UIRoot* uiRoot = nullptr;
    KitLobby* lobby = nullptr;
    BotBarController* bar = nullptr;
};

}  // namespace tutopart2kit
