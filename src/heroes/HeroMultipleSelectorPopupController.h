#pragma once
// Asks the player for up to maxSelection heroes out of the opener's list. Taps add and
// remove heroes; the badges number them in pick order and the count label shows the
// count against the maximum. The confirm button answers RIGHT with selectedHeroList in pick
// order, the cancel button LEFT (the list as given). Heroes the opener names in
// heroesInUse, and (with enableLock) locked heroes, are marked and cannot be picked; a
// hero locked in its detail popup leaves the selection.
// Made once per opener from the template "HeroMultipleSelectorPopup".
#include <memory>
#include <vector>

#include "heroes/HeroSelectorPopupBaseController.h"
#include "net/UserHero.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}  // namespace gui

class HeroMultipleSelectorPopupController : public HeroSelectorPopupBaseController {
public:
    HeroMultipleSelectorPopupController();

    engine::Ref<gui::UILabel> okBtnLabel, cancelBtnLabel;
    engine::Ref<gui::UILabel> selectedValueLabel;
    // In: the preselected heroes (the opener's copy); one not offered leaves an empty place in
    // _selectedIconNodes until the recount drops it. Out, after RIGHT: the picked heroes.
    UserHeroList selectedHeroList;

    void init() override;
    void onDespawned() override;
    void onLeftBtnClick() override;
    void onRightBtnClick() override;
    // The confirm button.
    void onConfirm() { onRightBtnClick(); }

    // Also shows the count against the maximum.
    void updateSelection() override;

    static constexpr const char* kTemplateName = "HeroMultipleSelectorPopup";
    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();

protected:
    void preselectIcons() override;
};
