/*
 * Changes the stored tutorial progress and decides when a battle on the stage map is the scripted
 * one. Both ways of changing it share one order: take a copy, edit it, store it, then tell the
 * observer of a new phase. A checkpoint goes on to build the mask and send the request, so the
 * local model is ahead of the server until the reply comes. The stage-map rule stands apart: it
 * reads the settings and the completion file and changes nothing.
 */
#include "tutorial/TutorialProgress.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionCallBack.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "tutorial/Tuto_Data.h"

namespace {

// The tutorial id under the key, or none (logged) when it is missing or not a number.
std::optional<int32_t> tutorialProgressStageId(const char* key) {
    auto* store = InfoController::GetInstance();
    auto settings = store ? store->getInstanceInfo<LocalSettingData>() : nullptr;
    const auto& dict = settings ? settings->tutorialIDInfoDict : nullptr;
    if (dict && dict->is_object()) {
        auto it = dict->find(key);
        if (it != dict->end()) {
            // ToInt throws on text such as "three". Catching it here turns a bad setting into "no
            // stage map", and the return keeps it to one logged error.
            try {
                return ObjectExtensions::ToInt(*it);
            } catch (const std::exception& e) {
                DebugHelper::LogError(std::string("Tutorial stage map: the tutorial id \"") + key +
                                      "\" is not a number (" + e.what() + "); no stage map.");
                return std::nullopt;
            }
        }
    }
    DebugHelper::LogError(std::string("Tutorial stage map: no tutorial id \"") + key + "\"; no stage map.");
    return std::nullopt;
}

}  // namespace

std::shared_ptr<Tuto_Data> TutorialProgress::read() {
    auto* store = InfoController::GetInstance();
    // With true the store hands out a copy, so edits to it stay unseen until setInstanceInfo puts
    // it back.
    return store ? store->getInstanceInfo<Tuto_Data>(true) : nullptr;
}

bool TutorialProgress::setPhase(const std::string& phase) {
    auto tuto = read();
    if (!tuto) {
        DebugHelper::LogError("TutorialProgress: no tutorial progress is stored; the phase \"" + phase +
                              "\" is not set.");
        return false;
    }
    tuto->current_phase = phase;
    InfoController::GetInstance()->setInstanceInfo(tuto);
    // Told after the store, so an observer that reads the progress finds the new phase there.
    if (phaseStored()) phaseStored()(phase);
    return true;
}

std::function<void(const std::string&)>& TutorialProgress::phaseStored() {
    // One observer for the whole process, empty until someone assigns through the reference, hence
    // the check before each call.
    static std::function<void(const std::string&)> observer;
    return observer;
}

int32_t TutorialProgress::maskToSend(const Tuto_Data& model) {
    auto* store = InfoController::GetInstance();
    auto user = store ? store->getInstanceInfo<User>() : nullptr;
    // A missing profile adds no bits. With a model of 1 and a profile of 3 the result is 3; the
    // model itself stays 1.
    return model.tutor_step | (user ? user->tutor_step : 0);
}

std::shared_ptr<ActionUpdateTutorialStep> TutorialProgress::saveCheckpoint(
    int32_t checkpoint, const std::optional<std::string>& phase, std::shared_ptr<ActionCallBack> callback) {
    return save(checkpoint, phase, [callback](ActionBase& a) {
        if (callback) a.setCallback(callback);
    });
}

std::shared_ptr<ActionUpdateTutorialStep> TutorialProgress::save(
    int32_t checkpoint, const std::optional<std::string>& phase,
    const std::function<void(ActionBase&)>& attach) {
    auto tuto = read();
    if (!tuto) {
        DebugHelper::LogError("TutorialProgress: no tutorial progress is stored; checkpoint " +
                              std::to_string(checkpoint) + " is not saved.");
        return nullptr;
    }
    tuto->FinishTutor(checkpoint);
    if (phase) tuto->current_phase = *phase;
    InfoController::GetInstance()->setInstanceInfo(tuto);
    if (phase && phaseStored()) phaseStored()(*phase);

    auto action = std::make_shared<ActionUpdateTutorialStep>();
    // The callback has to be in place before send, or the answer could have nobody to go to.
    if (attach) attach(*action);
    action->setParams(maskToSend(*tuto));
    action->send();
    return action;
}

std::string TutorialProgress::stageMapPhase(int32_t mapId, int32_t districtId, int32_t tutorStep) {
    const bool stageBattleDone =
        (tutorStep & Tuto_Step::Finished_STAGE_BATTLE) == Tuto_Step::Finished_STAGE_BATTLE;
    bool scripted = false;
    if (!stageBattleDone) {
        auto stage1 = tutorialProgressStageId("stage_1");
        scripted = stage1 && mapId == *stage1;
    } else {
        // Just the id that the mask calls for is looked up, so a missing "stage_2" logs nothing
        // while the stage battle is open.
        auto stage2 = tutorialProgressStageId("stage_2");
        if (stage2 && mapId == *stage2) {
            auto* prefs = UserDefaultGManager::GetInstance();
            bool completed =
                prefs && prefs->Load<bool>(std::to_string(*stage2),
                                           UserDefaultGManager::FileType::MapCompletion, false, true);
            scripted = !completed;
        }
    }
    if (!scripted) return {};
    return std::to_string(mapId) + "_" + std::to_string(districtId);
}
