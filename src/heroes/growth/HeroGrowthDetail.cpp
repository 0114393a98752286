#include "heroes/growth/HeroGrowthDetail.h"

#include "foundation/DebugHelper.h"
#include "foundation/TemplateGManager.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"

HeroGrowthDetail::HeroSetter& HeroGrowthDetail::setHero() {
    static HeroSetter setter;
    return setter;
}

PopupBaseControllerV2* HeroGrowthDetail::create(PopupCallBackRef callBack) {
    TemplateGManager* registry = TemplateGManager::GetInstance();
    if (!registry || !registry->getTemplate<engine::PoolTemplate>("HeroDetailPopup")) {
        DebugHelper::LogError("HeroGrowthDetail: no \"HeroDetailPopup\" template; the hero detail is not shown");
        return nullptr;
    }
    auto* popup = PopupGManager::Create<PopupBaseControllerV2>("HeroDetailPopup");
    if (!popup) return nullptr;
    popup->popupName = PopupName::POPUP_HERODETAIL;
    popup->popupCallBack = std::move(callBack);
    return popup;
}
