#pragma once
// A guided-tour lesson inside a screen's own test world: the tour's template registered for
// the lobby to make, its checkpoint requests answered, the tutorial ids of the content, the
// first stage map completed, and the older popup queue off so the tests read and close the
// tour's dialogs themselves.
#include <memory>

#include "foundation/LocalSettingData.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "shell/LobbyWorldFixture_test.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/PopupQueueController.h"

template <class World>
class TutoTourLessonWorld : public World {
protected:
    void SetUp() override {
        World::SetUp();
        keptQueue = PopupQueueController::ENABLE_POPUP;
        PopupQueueController::ENABLE_POPUP = false;
        this->server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
        this->server->reply("t/a", qbtest::GameServer::ok(qbtest::GameServer::success()));
        Tuto_Part2Controller::registerTemplates();
        lobbyworld::tourTemplate() = Tuto_Part2Controller::poolTemplate();
        auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
        settings->enableNewbieUserTracking = 1;
        settings->tutorialIDInfoDict = std::make_shared<Value>(Value{{"stage_1", 362}, {"stage_2", 363},
                                                                    {"stage_3", 364}, {"stage_4", 41},
                                                                    {"theme_1", 3},   {"theme_2", 12},
                                                                    {"achievement_id", 2}});
        InfoController::GetInstance()->setInstanceInfo(settings);
        UserDefaultGManager::GetInstance()->Save(true, "362", UserDefaultFileType::MapCompletion);
    }
    void TearDown() override {
        PopupQueueController::ENABLE_POPUP = keptQueue;
        lobbyworld::tourTemplate().reset();
        World::TearDown();
    }

    bool keptQueue = true;
};
