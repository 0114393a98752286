#pragma once
// Stand-in: the battle's pause popup ("PausePopup") as the HUD needs it until the real
// one (team pages, boss info, help check box layout) is built behind the same names: it
// keeps the run state and the scene flag it was opened with, carries the match-help
// check box, and answers LEFT (quit), RIGHT (resume), CENTER and BACK through its
// callback like every popup.
#include <memory>

#include "platform/engine/Object.h"
#include "platform/gui/UIToggle.h"
#include "ui/PopupBaseControllerV2.h"

class InGameData;

class PausePopupController : public PopupBaseControllerV2 {
public:
    static constexpr const char* kTemplateName = "PausePopup";

    engine::Ref<gui::UIToggle> helpCheckBox;
    std::shared_ptr<InGameData> inGameData;
    bool isInGameScene = false;

    void init() override {}
    void init(PopupCallBackRef callBack, std::shared_ptr<InGameData> data, bool inGameScene);
    // The match-help check box's value (on when the popup has none).
    bool helpCheckBoxValue() const { return !helpCheckBox || helpCheckBox->value(); }

    static void buildTemplate(engine::GameObject* root);
    // Makes "PausePopup" known to the popup manager (idempotent).
    static void registerTemplate();
};
