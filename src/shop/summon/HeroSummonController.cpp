/*
 * Passes the promotion data, the date check and the reset straight to the base controller, and
 * turns the two buttons into summon requests of type One and Ten.
 */
#include "shop/summon/HeroSummonController.h"

std::shared_ptr<SummonPromoData> HeroSummonController::getSummonPromoteData() {
    return HeroSummonBaseController::getSummonPromoteData();
}

bool HeroSummonController::showPromotionDate() { return HeroSummonBaseController::showPromotionDate(); }

void HeroSummonController::reset() { HeroSummonBaseController::reset(); }

void HeroSummonController::onSummon1Click() { requestSummon(GachaLayer::GaChaType::One); }

void HeroSummonController::onSummon10Click() { requestSummon(GachaLayer::GaChaType::Ten); }
