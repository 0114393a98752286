#pragma once
// Asks the player for one hero out of the opener's list: a tap on an allowed hero picks it,
// closes the popup and answers RIGHT with selectedHero. Heroes the opener names in
// heroesInUse, and (with enableLock) locked heroes, are marked and cannot be picked. The
// back button and the device back key answer LEFT and leave selectedHero as preset.
// Made once per opener from the template "HeroSingleSelectorPopup".
#include <memory>
#include <vector>

#include "heroes/HeroSelectorPopupBaseController.h"
#include "net/UserHero.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
}  // namespace gui
class UI_HeroIconNode;

class HeroSingleSelectorPopupController : public HeroSelectorPopupBaseController {
public:
    HeroSingleSelectorPopupController();

    engine::Ref<gui::UIButton> backBtn;
    std::shared_ptr<UserHero> selectedHero;

    void onDespawned() override;
    void onBackBtnClick() override;
    void createTable() override;

    void OnHeroSelected(UI_HeroIconNode* iconNode) override;

    static constexpr const char* kTemplateName = "HeroSingleSelectorPopup";
    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();
};
