#pragma once
// Reports a shared screenshot ("h"/"f"); nothing to send or apply.
#include "net/ActionBase.h"

class ActionFacebookShare : public ActionBase {
public:
    void setParams();
    void send();
};
