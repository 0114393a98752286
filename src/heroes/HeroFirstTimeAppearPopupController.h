#pragma once
// The popup that presents newly obtained heroes ("HeroFirstTimeAppearPopup").
// Stand-in until the hero collection builds it behind the same names: it keeps the heroes
// it presents; a tap on it answers CENTER, the back key BACK.
#include <memory>
#include <vector>

#include "foundation/HeroData.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupBaseControllerV2.h"
#include "ui/PopupGManager.h"

class HeroFirstTimeAppearPopupController : public PopupBaseControllerV2 {
public:
    std::vector<std::shared_ptr<HeroData>> heroDataList;

    void init() override {}
    // A tap anywhere on the popup.
    void onTap() { onCenterBtnClick(); }
    void onDespawned() override {
        heroDataList.clear();
        PopupBaseControllerV2::onDespawned();
    }

    static void buildTemplate(engine::GameObject* root) {
        root->addComponent<gui::UIPanel>();
        root->addComponent<HeroFirstTimeAppearPopupController>();
    }
    // Makes "HeroFirstTimeAppearPopup" known to the popup manager (idempotent).
    static void registerTemplate() { PopupGManager::registerPopupTemplate("HeroFirstTimeAppearPopup", buildTemplate); }
};
