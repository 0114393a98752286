#pragma once
// The mail-box popup. Stand-in until rewards and tasks build it behind the same name: the
// mission bonus rows only hold one and give it back to the popup pool.
#include "platform/engine/GameObject.h"
#include "ui/PopupBaseControllerV2.h"

class MailBoxPopupController : public PopupBaseControllerV2 {
public:
    void init() override {}
    static void buildTemplate(engine::GameObject* root) { root->addComponent<MailBoxPopupController>(); }
};
