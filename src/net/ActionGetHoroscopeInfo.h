#pragma once
// Fetches the horoscope text of the mailbox's horoscope tab.
#include <optional>
#include <string>

#include "net/ActionBase.h"

class ActionGetHoroscopeInfo : public ActionBase {
public:
    std::optional<std::string> description;  // none until a reply carries "uz"

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};
