#pragma once
// The hero detail popup as the growth screens open it ("HeroDetailPopup", locking offered).
// The one place where the hero collection's detail popup gets wired: until it lands, the
// popup is made from its template by name and handed its hero through `setHero`, which the
// detail popup's owner sets. Without the template nothing opens (logged), so a flow that
// waits for the detail goes on.
#include <functional>
#include <memory>

#include "ui/IPopupCallBack.h"
#include "ui/PopupBaseControllerV2.h"

class UserHero;

class HeroGrowthDetail {
public:
    using HeroSetter = std::function<void(PopupBaseControllerV2*, const std::shared_ptr<UserHero>&, bool enableLock)>;
    // Gives the popup its hero and whether it offers the lock toggle.
    static HeroSetter& setHero();
    // A detail popup answered by callBack, or none when there is no such template.
    static PopupBaseControllerV2* create(PopupCallBackRef callBack);
};
