/*
 * Sends a newbie step to the server unless the stored list of its type already holds it, then
 * saves the list with the step added. checkUserPlayProgress is the static way in and trackProgress
 * does the work, using stepKey and sentSteps to find and read the list. The device and user lists
 * are separate, so the same step number can be sent once for each.
 */
#include "shell/TrackingHelper.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "foundation/Value.h"
#include "net/InfoController.h"
#include "platform/engine/Log.h"

void TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType type, int32_t step) {
    if (auto* helper = GetInstance()) helper->trackProgress(type, step);
}

// Any type other than User falls to the device list.
const char* TrackingHelper::stepKey(ActionAddTrack::TrackType type) {
    return type == ActionAddTrack::TrackType::User ? "user_newbie_step" : "device_newbie_step";
}

std::vector<int32_t> TrackingHelper::sentSteps(ActionAddTrack::TrackType type) {
    std::string text =
        UserDefaultGManager::GetInstance()->Load<std::string>(stepKey(type), UserDefaultGManager::FileType::UserDefault, "", true);
    std::vector<int32_t> steps;
    if (text.empty()) return steps;
    try {
        Value list = Value::parse(text);
        // Thrown inside the try, so valid JSON of the wrong kind takes the same path as text that
        // does not parse.
        if (!list.is_array()) throw std::runtime_error("not a list");
        for (const auto& v : list) steps.push_back(ObjectExtensions::ToInt(v));
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("Tracking: the stored ") + stepKey(type) + " is unreadable (" + e.what() +
                             "); it is started again");
        // Drops the numbers read before the failing element, so the result is never half a list.
        // The next trackProgress then saves a list holding just its own step.
        steps.clear();
    }
    return steps;
}

void TrackingHelper::trackProgress(ActionAddTrack::TrackType type, int32_t step) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    DebugHelper::Log(StringFormat::format("<color=orange>[Tracking] TrackType : {0}, step : {1}</color>",
                                          type == ActionAddTrack::TrackType::User ? "User" : "Device", step));
    // Only a setting of 0 turns tracking off; missing settings leave it on. The step is not
    // recorded here, so it can still be sent later.
    if (settings && settings->enableNewbieUserTracking == 0) return;

    std::vector<int32_t> steps = sentSteps(type);
    if (std::find(steps.begin(), steps.end(), step) != steps.end()) return;

    auto request = std::make_shared<ActionAddTrack>();
    request->setCallback(engine::Ref<TrackingHelper>(this));
    engine::Ref<TrackingHelper> self(this);
    // Failures need their own hook, which tests the Ref because the answer can arrive after the
    // helper is gone.
    request->actionFailCallback = [self](ActionBase& action, const std::string& code, const std::string& msg) {
        if (auto* helper = self.get()) helper->actionFail(action, code, msg);
    };
    request->setParams(type, step);
    request->send();

    // Recorded at once, without waiting for the answer.
    Value list = Value::array();
    // The old steps go first to keep the sending order: a stored [1,2] and step 3 become [1,2,3].
    for (int32_t s : steps) list.push_back(s);
    list.push_back(step);
    UserDefaultGManager::GetInstance()->Save(list.dump(), stepKey(type), UserDefaultGManager::FileType::UserDefault);
}

void TrackingHelper::actionSuccess(ActionBase&) {}

void TrackingHelper::actionFail(ActionBase&, const std::string&, const std::string&) {}
