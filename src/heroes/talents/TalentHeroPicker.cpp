/*
 * Opens the hero picker for a talent tab: it creates the popup when the caller's reference is
 * empty, refills it with the heroes that qualify at this moment, then rebuilds and shows it.
 */
#include "heroes/talents/TalentHeroPicker.h"

#include <utility>

#include "foundation/DebugHelper.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "net/UserHero.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"

bool OfferTalentHeroes(engine::Ref<HeroSingleSelectorPopupController>& picker, PopupCallBackRef owner,
                       const std::shared_ptr<std::vector<std::shared_ptr<UserHero>>>& heroes,
                       const std::shared_ptr<UserHero>& shown, const std::string& who) {
    // `owner` is stored only when the popup is created; later calls reuse the popup with the
    // callback it already has.
    if (!picker) {
        auto* p = PopupGManager::Create<HeroSingleSelectorPopupController>(HeroSingleSelectorPopupController::kTemplateName);
        if (!p) {
            DebugHelper::LogError(who + ": no \"HeroSingleSelectorPopup\" template");
            return false;
        }
        p->popupName = PopupName::POPUP_HERO_SELECTOR;
        p->popupCallBack = std::move(owner);
        picker = engine::Ref<HeroSingleSelectorPopupController>(p);
    }
    HeroSingleSelectorPopupController* p = picker.get();
    // The popup is reused, so marks from an earlier showing must go before the rebuild.
    p->heroesInUse.clear();
    auto offered = std::make_shared<UserHeroList>();
    if (heroes)
        for (const auto& h : *heroes) {
            // A slot count below one opens no slot, whatever the sign.
            if (!h || h->talentSlot <= 0 || h->talentDict.empty()) continue;
            // Compared by id, so another object for the same hero is left out too.
            if (shown && h->userHeroId == shown->userHeroId) continue;
            offered->push_back(h);
        }
    p->userHeroList = offered;
    p->rebuild();
    PopupGManager::ShowPopUp(p, true);
    return true;
}
