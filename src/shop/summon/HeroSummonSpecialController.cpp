/*
 * Adds an expiry check to the base tab. At activation an ended offer only brings up the notice,
 * after the base has run; before a summon it also stops the request.
 */
#include "shop/summon/HeroSummonSpecialController.h"

#include "shop/summon/HeroSummonLayer.h"

void HeroSummonSpecialController::onActivated() {
    HeroSummonBaseController::onActivated();
    if (!summonPromo || !summonPromo->eventValid())
        if (auto* host = heroSummonLayer.get()) host->showTimeOutPopup();
}

// A missing offer counts as ended.
bool HeroSummonSpecialController::offerStillValid() {
    if (summonPromo && summonPromo->eventValid()) return true;
    if (auto* host = heroSummonLayer.get()) host->showTimeOutPopup();
    return false;
}

void HeroSummonSpecialController::onSummon1Click() {
    if (offerStillValid()) requestSummon(GachaLayer::GaChaType::One);
}

void HeroSummonSpecialController::onSummon10Click() {
    if (offerStillValid()) requestSummon(GachaLayer::GaChaType::Ten);
}
