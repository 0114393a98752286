/*
 * Runs two requests in a row from one component and then changes scene. start sends the
 * completion, and actionSuccess receives the success of both requests, using the stored pointer to
 * tell which one has arrived. The completion leads to the checkpoint save, and the save leads to
 * the scene load.
 */
#include "tutorial/Tuto_MapSceneStandIn.h"

#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "net/ActionCompleteTutorial.h"
#include "net/InfoController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "shell/StartupSceneController.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/TutorialProgress.h"
#include "ui/Loading.h"

namespace {

constexpr int32_t kZodiac = 1;

// The hero of the zodiac sign in the settings' mapping; 0 when the settings have none.
int32_t heroOfZodiac(int32_t zodiac) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!settings) {
        // Before the first login pass nothing has read the settings rows yet.
        settings = std::make_shared<LocalSettingData>();
        settings->setupLocalSettingData();
    }
    // Missing settings, a missing mapping or a mapping that is not a JSON object all count as no
    // hero.
    if (!settings || !settings->zodiacHeroDict || !settings->zodiacHeroDict->is_object()) return 0;
    auto it = settings->zodiacHeroDict->find(std::to_string(zodiac));
    if (it == settings->zodiacHeroDict->end()) return 0;
    int32_t id = 0;
    // The mapping may hold the id as a number or as text: 7 and "7" both give 7. Text that does
    // not parse, or a value of another type, gives 0.
    if (it->is_number_integer()) return it->get<int32_t>();
    if (it->is_string() && ObjectExtensions::tryParseInt32(it->get<std::string>(), id)) return id;
    return 0;
}

}  // namespace

void Tuto_MapSceneStandIn::start() {
    int32_t hero = heroOfZodiac(kZodiac);
    if (hero == 0) engine::Log::warning("Tuto_MapScene: the settings map no hero to the first zodiac sign");
    engine::Log::log("Tuto_MapScene: a stand-in; finishing the tutorial with hero " + std::to_string(hero));
    Loading::Show(false, true, true);
    // Kept in the member because actionSuccess recognises this request by its address.
    actionCompleteTutorial = std::make_shared<ActionCompleteTutorial>();
    actionCompleteTutorial->setCallback(engine::Ref<Tuto_MapSceneStandIn>(this));
    actionCompleteTutorial->layerToCall = engine::Ref<engine::Behaviour>(this);
    actionCompleteTutorial->setParams(kPlayerName, 1, kZodiac, hero, "");
    actionCompleteTutorial->send();
}

void Tuto_MapSceneStandIn::actionSuccess(ActionBase& action) {
    // True for the completion only. The success of the checkpoint save fails this comparison and
    // falls through to the scene load.
    if (&action == actionCompleteTutorial.get()) {
        // The checkpoint is saved as every tutorial checkpoint is: the next profile block
        // would otherwise put the server's mask back over a local-only bit.
        if (!InfoController::GetInstance()->getInstanceInfo<Tuto_Data>()) {
            // Created only when none is held, so a progress mask already in memory is not replaced
            // by an empty one.
            InfoController::GetInstance()->setInstanceInfo(std::make_shared<Tuto_Data>());
        }
        actionUpdateTutorialStep = TutorialProgress::saveCheckpoint(Tuto_Data::Finished_BATTLE, std::string("6.1"),
                                                                    engine::Ref<Tuto_MapSceneStandIn>(this));
        // With a save under way, its success calls this method again. A null result means there is
        // no request to wait for, so the scene loads at once.
        if (actionUpdateTutorialStep) return;
    }
    engine::Log::log("Tuto_MapScene: the tutorial is complete; loading DownloadScene");
    Loading::LoadScene("DownloadScene", false, true, true, nullptr);
}

void Tuto_MapSceneStandIn::registerScene() {
    engine::SceneManager::registerScene("Tuto_MapScene", [](const engine::Scene&) {
        StartupSceneController::buildUIRoot();
        engine::GameObject::create("Tuto_MapSceneStandIn")->addComponent<Tuto_MapSceneStandIn>();
    });
}
