/*
 * Opens the hero detail popup in two steps: create makes it from its template and sets its name
 * and callback, then give passes it the hero and the lock choice. A setter in place takes over the
 * second step completely.
 */
#include "heroes/growth/HeroGrowthDetail.h"

#include "foundation/DebugHelper.h"
#include "heroes/HeroDetailPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"

HeroGrowthDetail::HeroSetter& HeroGrowthDetail::setHero() {
    // One instance serves the whole program, so a setter stays until it is replaced or emptied.
    static HeroSetter setter;
    return setter;
}

PopupBaseControllerV2* HeroGrowthDetail::create(PopupCallBackRef callBack) {
    HeroDetailPopupController::registerTemplate();  // keeps a template registered before it
    auto* popup = PopupGManager::Create<PopupBaseControllerV2>(HeroDetailPopupController::kTemplateName);
    if (!popup) {
        DebugHelper::LogError("HeroGrowthDetail: no \"HeroDetailPopup\" template; the hero detail is not shown");
        return nullptr;
    }
    popup->popupName = PopupName::POPUP_HERODETAIL;
    popup->popupCallBack = std::move(callBack);
    return popup;
}

void HeroGrowthDetail::give(PopupBaseControllerV2* popup, const std::shared_ptr<UserHero>& hero, bool enableLock) {
    if (!popup) return;
    if (setHero()) {
        setHero()(popup, hero, enableLock);
        return;
    }
    // A popup of another type gets no hero here and needs a setter.
    if (auto* detail = dynamic_cast<HeroDetailPopupController*>(popup)) {
        detail->userHero = hero;
        detail->enableLock(enableLock);
    }
}
