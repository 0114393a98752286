#pragma once
// One newbie-funnel tracking step ("t"/"a"), per device or per user.
#include <cstdint>

#include "net/ActionBase.h"

class ActionAddTrack : public ActionBase {
public:
    enum class TrackType : int32_t { Device = 0, User = 1 };

    void setParams(TrackType track_type, int32_t step);
    void send();
};
