#pragma once
// The hero detail popup as the growth screens open it ("HeroDetailPopup", locking offered).
// The one place where the growth screens reach the hero collection's detail popup: the popup
// is made from its template by name (the collection's own template is registered when no
// other is) and handed its hero through `setHero`. A test may put its own template and
// setter in place. Without a popup nothing opens (logged), so a flow that waits for the
// detail goes on.
#include <functional>
#include <memory>

#include "ui/IPopupCallBack.h"
#include "ui/PopupBaseControllerV2.h"

class UserHero;

class HeroGrowthDetail {
public:
    using HeroSetter = std::function<void(PopupBaseControllerV2*, const std::shared_ptr<UserHero>&, bool enableLock)>;
    // Gives the popup its hero and whether it offers the lock toggle; when empty, the
    // collection's detail popup gets them directly.
    static HeroSetter& setHero();
    // A detail popup answered by callBack, or none when there is no such template.
    static PopupBaseControllerV2* create(PopupCallBackRef callBack);
    // Hands the popup its hero through the setter, or directly to the collection's popup.
    static void give(PopupBaseControllerV2* popup, const std::shared_ptr<UserHero>& hero, bool enableLock);
};
