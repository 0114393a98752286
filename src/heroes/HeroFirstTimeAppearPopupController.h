#pragma once
// The popup that presents heroes the player meets for the first time (stand-in until hero
// collection builds it behind the same names): it keeps the heroes it was given and
// reports its answer (CENTER or BACK) to its callback. Made from the template
// "HeroFirstTimeAppearPopup".
#include <memory>
#include <vector>

#include "foundation/HeroData.h"
#include "ui/PopupBaseControllerV2.h"
#include "ui/PopupButton.h"

class HeroFirstTimeAppearPopupController : public PopupBaseControllerV2 {
public:
    std::vector<std::shared_ptr<HeroData>> heroDataList;

    void init() override {}
    // The player's answer: the callback hears it.
    void answer(PopupButton button) {
        if (auto* cb = popupCallBack.get()) cb->onPopupBtnClick(this, button);
    }
    static void registerTemplate();
};
