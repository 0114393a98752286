#pragma once
// The device's push token and notification settings ("n"/"n"): the token alone when it
// arrives, with the kinds and the time range when the player changes them.
#include <cstdint>
#include <optional>
#include <string>

#include "net/ActionBase.h"

class ActionUpdateNotificationToken : public ActionBase {
public:
    enum class ReceiveTimeRange : int32_t { Nil = -1, AnyTime = 0, None = 1, DayTime_8_am_12_pm = 2 };

    // token: none to leave "n" out; receiveTypeListStr: the JSON text of a list of kinds,
    // none to leave "y" out; a range of Nil leaves "r" out.
    void setParams(const std::optional<std::string>& token, const std::optional<std::string>& receiveTypeListStr,
                   ReceiveTimeRange receiveTimeRange);
    void send();
};
