#pragma once
// The newbie funnel: each numbered step of a device's or a player's first steps is sent
// to the game server once, as a tracking request. The steps sent are kept in the per-user
// settings file ("device_newbie_step", "user_newbie_step": JSON lists in sending order),
// so a log-out, which deletes that file, lets them be sent again.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "net/ActionAddTrack.h"
#include "net/ActionCallBack.h"

class TrackingHelper : public Singleton<TrackingHelper>, public ActionCallBack {
public:
    static void checkUserPlayProgress(ActionAddTrack::TrackType type, int32_t step);
    void trackProgress(ActionAddTrack::TrackType type, int32_t step);

    // The tracking request's answers: a failed step is not retried and stays recorded.
    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);

    // The settings key of a type's sent-step list.
    static const char* stepKey(ActionAddTrack::TrackType type);
    // The steps of a type already sent, in order; a text that is no list of numbers reads
    // as empty, with a warning.
    static std::vector<int32_t> sentSteps(ActionAddTrack::TrackType type);
};
